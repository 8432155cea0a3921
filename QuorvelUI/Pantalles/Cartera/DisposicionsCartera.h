#pragma once

// The three layouts of the positions tab: the table (positions, totals per
// platform, futures), the cards per platform and the columns per platform.
// Each takes every new record in place, keeping its sort and scroll.

#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/TextosCartera.h"

#include <QList>
#include <QPointer>

class CarteraView;
class TaulaSimple;
class QVBoxLayout;

struct XipCela;
// The take-profit or stop-loss chip ("TP", "SL") of a level, with its hover
// text (the default ones when `ajuda` is empty).
XipCela pastillaNivell(const QString &clau, std::optional<double> valor, const QString &ajuda);

// The layout of `vista` ("taula", "columnes" or the cards).
DisposicioCartera *creaDisposicio(const QString &vista, CarteraView &v, QWidget *parent);

class TaulaCartera : public DisposicioCartera {
    Q_OBJECT
public:
    TaulaCartera(CarteraView &v, QWidget *parent = nullptr);
    bool mostra(const PantallaCartera &d) override;

    TaulaSimple *posicions() const { return m_posicions; }
    TaulaSimple *plataformes() const { return m_plataformes; }
    TaulaSimple *futurs() const { return m_futurs; }
    // The futures rows shown: (group, position) pairs.
    struct FilaFutur {
        GrupFutursCartera g;
        FuturCartera x;
        QString id() const { return g.id + QLatin1Char('|') + x.posicio.simbol; }
    };
    const QList<FilaFutur> &filesFuturs() const { return m_filesFuturs; }

private:
    void accio(qsizetype fila, int accio);

    CarteraView &m_v;
    PantallaCartera m_d;
    QList<ResumPlataforma> m_resums;
    QList<FilaFutur> m_filesFuturs;
    TaulaSimple *m_posicions;
    QWidget *m_seccioPlataformes;
    TaulaSimple *m_plataformes;
    QWidget *m_seccioFuturs;
    QWidget *m_capFuturs;
    TaulaSimple *m_futurs;
    QVBoxLayout *m_estatsFuturs;
};
