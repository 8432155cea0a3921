#pragma once

// The small display blocks of the screens: the key-figure card, section
// titles, titled blocks, hints, the empty-list text, tinted labels, the
// two-column mini table and the heat cell. All draw what they are given.

#include "Fonaments/CanviDia.h"
#include "Kit/EstilKit.h"

#include <QUrl>

#include <optional>

class TaulaSimple;

class TargetaKPI : public WidgetKit {
    Q_OBJECT
public:
    struct Dades {
        QString titol;
        QString valor; // already formatted
        std::optional<QString> detall;
        QColor color; // of the value; invalid: ink
        bool gran = false;
        bool ambVariacio = false;
        std::optional<VariacioDia> variacio;
        QString divisaVariacio;
        int decimalsVariacio = 2;
    };
    TargetaKPI(const Entorn *entorn, const Dades &dades, QWidget *parent = nullptr);
    // The texts of its lines, top to bottom (what a reader hears).
    QStringList linies() const;
    // A new value in place (live figures), without building the card again.
    void setValor(const QString &valor, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<TextKit *> m_linies;
};

// A section title: 16 pt semibold, 18 pt above and 6 below.
class Seccio : public TextKit {
    Q_OBJECT
public:
    Seccio(const Entorn *entorn, const QString &titol, QWidget *parent = nullptr);
};

// A hint line.
class Pista : public TextKit {
    Q_OBJECT
public:
    Pista(const Entorn *entorn, const QString &text, QWidget *parent = nullptr);
};

// The text in place of an empty list: italic, secondary.
class Buit : public TextKit {
    Q_OBJECT
public:
    Buit(const Entorn *entorn, const QString &text, QWidget *parent = nullptr);
};

// A small tinted label that never wraps or shrinks.
class Etiqueta : public WidgetKit {
    Q_OBJECT
public:
    Etiqueta(const Entorn *entorn, const QString &text, bool avis, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    bool m_avis;
};

// A titled block around any content.
class Figura : public WidgetKit {
    Q_OBJECT
public:
    Figura(const Entorn *entorn, const QString &titol, const QString &subtitol, QWidget *contingut,
        QWidget *parent = nullptr);
};

struct FilaMini {
    QString clau;
    QString valor;
    QColor color; // invalid: ink
    std::optional<QUrl> enllac;
};

// A two-column key/value list on the simple table.
class MiniTaula : public WidgetKit {
    Q_OBJECT
public:
    MiniTaula(const Entorn *entorn, const QString &titol, const QList<FilaMini> &files, QWidget *parent = nullptr);
    TaulaSimple *taula() const { return m_taula; }

private:
    QList<FilaMini> m_files;
    TaulaSimple *m_taula;
};

// A heat-map cell: the text at the trailing edge on a tint that follows the
// sign and size of the value.
class CelCalor : public WidgetKit {
    Q_OBJECT
public:
    CelCalor(const Entorn *entorn, const QString &text, std::optional<double> valor, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QColor fons() const;
    // The text in the secondary colour (a cell that means little, such as
    // a currency against itself).
    void setTenue(bool tenue);
    bool tenue() const { return m_tenue; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    std::optional<double> m_valor;
    bool m_tenue = false;
};
