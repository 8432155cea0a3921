#pragma once

// How fresh the data sources are: the state dot of one source and the
// closed-by-default panel of every source with the age of its data and the
// link to the terms of use and data sources. Shown under the today and home
// screens.

#include "Kit/EstilKit.h"
#include "Pantalles/Avui.h"

class NavegacioClosa;
class TaulaSimple;
class GrupPlegable;
class QPushButton;

// A 7 × 7 dot: green fresh, yellow old, red stale, grey anything else
// (states compared exactly).
class PuntFrescor : public WidgetKit {
    Q_OBJECT
public:
    PuntFrescor(const Entorn *entorn, const QString &estat, QWidget *parent = nullptr);
    static QColor color(const QString &estat);
    void setEstat(const QString &estat);
    QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_estat;
};

class Frescor : public WidgetKit {
    Q_OBJECT
public:
    Frescor(const Entorn *entorn, const QList<FontFrescor> &fonts, NavegacioClosa *navegacio,
        QWidget *parent = nullptr);
    void setFonts(const QList<FontFrescor> &fonts);
    GrupPlegable *grup() const { return m_grup; }
    TaulaSimple *taula() const { return m_taula; }
    QPushButton *enllac() const { return m_enllac; }

private:
    QList<FontFrescor> m_fonts;
    GrupPlegable *m_grup;
    TaulaSimple *m_taula;
    QPushButton *m_enllac;
};

// A flat button in the accent colour, for links that lead somewhere.
QPushButton *botoEnllacAvui(const QString &text, double punts, const Entorn *entorn, QWidget *parent);
