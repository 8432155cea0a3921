#pragma once

// The page of the home screen for one record. The tiles are painted widgets
// built once per set of tickers; ticks and the period switch only change
// what they paint.

#include "Fonaments/Tic.h"
#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Inici.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class IniciView;
class RetolDirecte;
class Frescor;
class QLabel;
class QVBoxLayout;
class QLayout;

// One quoted security: name, price (live), change for the period, old-price
// and unusual-move chips, the month's sparkline. Click: the chart terminal.
class RajolaView : public WidgetKit {
    Q_OBJECT
public:
    RajolaView(const Entorn *entorn, const RajolaInici &r, QWidget *parent = nullptr);
    void setDades(const RajolaInici &r, const Tic *tic, const QString &periode);
    const RajolaInici &rajola() const { return m_r; }
    // What it shows, for readers and tests.
    QString textPreu() const;
    std::optional<double> canvi() const;
    bool preuVell() const { return m_r.vell.value_or(false) && !m_tic; }
    std::function<void(const QString &)> alClicar;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QRectF rectInusual() const;

    RajolaInici m_r;
    std::optional<Tic> m_tic;
    QString m_periode = QStringLiteral("dia");
};

class ContingutInici : public QWidget, public ContingutPantalla<PantallaInici> {
    Q_OBJECT
public:
    ContingutInici(IniciView &vista, const PantallaInici &p, QWidget *parent = nullptr);
    bool actualitza(const PantallaInici &p) override;
    const QList<RajolaView *> &rajoles() const { return m_rajoles; }
    RetolDirecte *retol() const { return m_retol; }
    Frescor *frescor() const { return m_frescor; }
    // Redraws the tiles, movers and badge with these ticks.
    void redibuixa(const QHash<QString, Tic> &tics);

private:
    void construeix();
    void refrescaRetol();
    QWidget *capcalera();
    QWidget *grups();
    // Puts `nou` where `vell` is in the page and drops `vell`.
    QWidget *substitueix(QWidget *vell, QWidget *nou);
    QWidget *seccions();
    QWidget *taulaEsdeveniments(const QList<Esdeveniment> &fets, bool avui);

    IniciView &m_vista;
    PantallaInici m_p;
    QVBoxLayout *m_cos = nullptr;
    QWidget *m_capcalera = nullptr;
    QWidget *m_grups = nullptr;
    QWidget *m_seccions = nullptr;
    Frescor *m_frescor = nullptr;
    QList<RajolaView *> m_rajoles;
    QWidget *m_mouen = nullptr;
    QLayout *m_filaMouen = nullptr;
    RetolDirecte *m_retol = nullptr;
};
