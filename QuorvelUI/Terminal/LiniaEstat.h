#pragma once

// The two small views over the top of the chart: the status line (the
// symbol's title, which opens symbol search, and the figures of one candle)
// and the source badge (where the candles came from, how many, live or not,
// or the last error). Both only display: apart from the title button, clicks
// and hovers reach the chart under them.

#include "Grafic/Candle.h"
#include "Llistes/GrupSimbols.h"
#include "Temes/TemaAplicada.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CursorEspelma;
class Entorn;
class Logo;
class QHBoxLayout;
class TitolLinia;

// The colours of the status line and the badge, by the theme's light flag.
struct ColorsLinia {
    QColor titol, puja, baixa, tenue, error;
    static ColorsLinia per(bool fonsClar);
};

// What the status line shows, worked out without widgets.
struct ContingutLinia {
    enum class Rol { tenue, puja, baixa };
    struct Tros {
        QString text;
        Rol rol = Rol::tenue;
        bool espai = false; // 7 points of space before it
        bool operator==(const Tros &) const = default;
    };

    // Short ticker (or the symbol), timeframe label and, outside the compact
    // layout, the exchange; joined by " · ".
    static QString titol(const std::optional<FilaSimbol> &info, const QString &simbol, const QString &marc,
        bool compacte);
    struct Opcions {
        bool volum = false;
        bool ohlc = true;
        bool canviEspelma = true;
        std::optional<double> dia;
        bool compacte = false;
        int decimals = 2;
    };
    // The figures of one candle, in order; empty without a candle.
    static QList<Tros> dades(const std::optional<Candle> &ultima, const Opcions &o);
    // The title's context-menu item: its text and the value it sets.
    static std::pair<QString, bool> itemNumeros(bool ohlc, bool canviEspelma);
};

class StatusLineView : public QWidget {
    Q_OBJECT
public:
    explicit StatusLineView(const Entorn *entorn = nullptr, QWidget *parent = nullptr);

    void setInfo(const std::optional<FilaSimbol> &info);
    void setSimbolIMarc(const QString &simbol, const QString &marc);
    void setUltima(const std::optional<Candle> &c);
    const std::optional<Candle> &ultima() const { return m_ultima; }
    void setDecimals(int d);
    void setTema(const TemaAplicada &t);
    void setOpcions(bool volum, bool ohlc, bool canviEspelma, std::optional<double> dia);
    void setCompacte(bool c);
    // Absent: the title is a plain label.
    void setOnTitol(std::function<void()> f) { m_onTitol = std::move(f); refesTitol(); }
    // Absent: the title's menu is empty.
    void setOnNumeros(std::function<void(bool)> f) { m_onNumeros = std::move(f); }
    // The share button of the symbol card, placed after the title; none
    // hides it.
    void setBotoComparteix(QWidget *boto);
    // The width the line may take (0: any). Outside the compact layout the
    // figures wrap onto more lines rather than run past it; a figure and its
    // label are never split.
    void setAmpleMaxim(int ample);

    // For tests: the texts on show.
    QString textTitol() const;
    QString textDades() const;
    int reconstruccions() const { return m_reconstruccions; }

private:
    void refesTitol();
    void refesDades();
    void aplicaAmple();
    void menuTitol(const QPoint &p);

    const Entorn *m_entorn;
    std::optional<FilaSimbol> m_info;
    QString m_simbol, m_marc;
    std::optional<Candle> m_ultima;
    int m_decimals = 2;
    TemaAplicada m_tema = TemaAplicada::defecte();
    ContingutLinia::Opcions m_opcions;
    std::function<void()> m_onTitol;
    std::function<void(bool)> m_onNumeros;

    QHBoxLayout *m_fila = nullptr;
    TitolLinia *m_titol = nullptr;
    Logo *m_logo = nullptr;
    QLabel *m_textTitol = nullptr;
    QPointer<QWidget> m_boto;
    QWidget *m_espaiBoto = nullptr;
    QLabel *m_dades = nullptr;
    int m_ampleMaxim = 0;
    int m_ampleTros = 0; // the widest figure with its label
    int m_reconstruccions = 0;
};

// The source badge.
class EstatView : public QLabel {
    Q_OBJECT
public:
    static constexpr int ampleMaxim = 360;
    explicit EstatView(const Entorn *entorn = nullptr, QWidget *parent = nullptr);

    // The badge's line: the error when there is one, else the source with
    // the candle count and, while live, "en directe"; empty otherwise.
    static QString linia(const QString &font, qsizetype nEspelmes, bool enDirecte, const std::optional<QString> &error);

    void setEstat(const QString &font, qsizetype nEspelmes, bool enDirecte, const std::optional<QString> &error);
    // While the chart's drawings could not be loaded, edits are not saved:
    // the badge says so under its line.
    void setAvisDibuixos(bool avis);
    // A warning about the applied theme, under the badge's line; none clears it.
    void setAvisTema(const std::optional<QString> &avis);
    void setTema(const TemaAplicada &t);
    bool teError() const { return m_error.has_value(); }
    // An error or a warning: shown even where the badge is narrow.
    bool teAvis() const { return m_error || m_avisDibuixos || m_avisTema; }

private:
    void refes();

    QString m_font;
    qsizetype m_n = 0;
    bool m_enDirecte = false;
    std::optional<QString> m_error;
    bool m_avisDibuixos = false;
    std::optional<QString> m_avisTema;
    TemaAplicada m_tema = TemaAplicada::defecte();
};

// Feeds the status line the candle it shows: the crosshair candle, or the
// last candle when there is none or it stands on the last bar. It follows
// the crosshair itself, so a crosshair move rebuilds the status line alone.
class LiniaEstatViva : public QObject {
    Q_OBJECT
public:
    LiniaEstatViva(CursorEspelma *cursor, StatusLineView *linia, QObject *parent = nullptr);
    void setUltima(const std::optional<Candle> &ultima);

private:
    void refes();

    QPointer<CursorEspelma> m_cursor;
    QPointer<StatusLineView> m_linia;
    std::optional<Candle> m_ultima;
};
