#pragma once

// The floating bar that drives a bar replay: choose another start bar, play
// and pause, one bar forward, the speed, paper trades of a typed amount with
// the position and result, and leaving. It keeps no data: it shows what it
// is given and hands every action back. While shown, Shift+Down plays or
// pauses and Shift+Right steps, unless a text field has the focus.

#include "Grafic/ReplayBarres.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TerminalGrafic;

// A button of the replay bar: an icon or a short coloured text inside a thin
// rounded border; drawn at 30 % opacity and deaf to clicks while disabled.
class BotoReplay : public QAbstractButton {
    Q_OBJECT
public:
    BotoReplay(QString ajuda, QString icona, QString text, QWidget *parent = nullptr);
    void setTema(const TemaAplicada &tema);
    void setIcona(const QString &icona);
    const QString &icona() const { return m_icona; }
    // The label text's colour; none for the bar's strong text colour.
    void setColorText(std::optional<QColor> color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TemaAplicada m_tema;
    QString m_icona;
    std::optional<QColor> m_color;
};

class BarraReplay : public QWidget {
    Q_OBJECT
public:
    struct Accions {
        std::function<void()> onTria;
        std::function<void()> onJuga;
        std::function<void()> onPas;
        // A buy, a sell, or none to close the position.
        std::function<void(std::optional<ReplayBarres::Costat>)> onOpera;
        std::function<void()> onSurt;
        // The two values the bar edits; the owner keeps them.
        std::function<void(int)> onVelocitat;
        std::function<void(QString)> onImport;
    };

    explicit BarraReplay(QWidget *parent = nullptr);
    ~BarraReplay() override;

    void setAccions(Accions a) { m_accions = std::move(a); }
    // Everything the bar shows; the amount field keeps what is being typed
    // when the text given is the one it already holds.
    void actualitza(const TemaAplicada &tema, const ReplayBarres &replay, bool jugant, int velocitat,
        const QString &importText, int decimals, bool compacte);

    // Drives the bar from the terminal's model: actions go to the model and
    // the bar follows its replay, speed and amount.
    void enllaca(TerminalGrafic *model);
    void setTema(const TemaAplicada &tema);
    void setCompacte(bool compacte);
    bool compacte() const { return m_compacte; }

    // The parts, for the terminal's layout and for tests.
    BotoReplay *botoTria() const { return m_tria; }
    BotoReplay *botoJuga() const { return m_juga; }
    BotoReplay *botoPas() const { return m_pas; }
    BotoReplay *botoCompra() const { return m_compra; }
    BotoReplay *botoVen() const { return m_ven; }
    BotoReplay *botoTanca() const { return m_tanca; }
    BotoReplay *botoSurt() const { return m_surt; }
    QToolButton *menuVelocitat() const { return m_velocitat; }
    QLineEdit *campImport() const { return m_import; }
    QLabel *etiquetaEstat() const { return m_estat; }
    QLabel *etiquetaResultat() const { return m_resultat; }
    // The size the bar takes once the result line shows: its owner places
    // it with that room kept from the start.
    QSize midaAmbResultat() const;
    // Chooses a speed as the menu does.
    void triaVelocitat(int v);

    // The monitor of Shift+Down and Shift+Right; true when the key was used.
    bool teclaPremuda(const QKeyEvent *e);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void disposa();
    void mideixEstat();
    void refresca();
    // actualitza() without the theme: a replay step leaves the colours alone.
    void mostra(const ReplayBarres &replay, bool jugant, int velocitat, const QString &importText, int decimals,
        bool compacte);
    void crida(const std::function<void()> &f);

    Accions m_accions;
    QPointer<TerminalGrafic> m_model;
    TemaAplicada m_tema;
    bool m_compacte = false;
    QString m_idiomaEstat; // the locale the status line's room was measured in
    int m_ampleEstat = 0;
    QString m_clauResultat; // the inputs the result line's room was measured for
    int m_ampleResultat = 0;
    int m_velocitatActual = 1;
    bool m_monitor = false;

    BotoReplay *m_tria;
    BotoReplay *m_juga;
    BotoReplay *m_pas;
    QToolButton *m_velocitat;
    QMenu *m_menuVelocitat;
    QLabel *m_estat;
    QWidget *m_separador;
    QLineEdit *m_import;
    BotoReplay *m_compra;
    BotoReplay *m_ven;
    BotoReplay *m_tanca;
    QLabel *m_resultat;
    BotoReplay *m_surt;
};
