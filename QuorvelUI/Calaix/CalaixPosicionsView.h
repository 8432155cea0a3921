#pragma once

// The positions drawer under the chart: a rule, a header that folds it, a
// strip over the header's top edge that resizes it, and a body with a row
// of tabs over the content of the chosen tab. The state and the loops live
// in ModelCalaix; this view shows them. Each tab's content is one widget
// kept for the drawer's life and fed new data: a refresh never rebuilds a
// form or a table whose rows did not change.

#include "Calaix/FilesCalaix.h"
#include "Calaix/ModelCalaix.h"
#include "Calaix/PaletaCalaix.h"
#include "Calaix/TargetaPosicioSheet.h"
#include "Temes/TemaAplicada.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;
class QuorvelAPI;
class Rellotge;
class TaulaCalaix;
class CapcaleraCalaix;
class FranjaCalaix;
class CalculadoraRiscView;
class OperarView;
class AlarmesView;

class CalaixPosicionsView : public QWidget {
    Q_OBJECT
public:
    struct Entrades {
        QuorvelAPI *api = nullptr;
        TemaAplicada tema;
        QString simbolActiu;
        std::function<std::optional<double>()> preuActual;
        std::function<void(const QString &)> onSelect;
        double altFinestra = 800;
        std::function<void()> onAlarmesCanviades;
        QString marc;
        Rellotge *rellotge = nullptr; // tests: a hand-driven clock
    };

    explicit CalaixPosicionsView(Entrades e, QWidget *parent = nullptr);
    ~CalaixPosicionsView() override;

    ModelCalaix *model() const { return m_model; }
    void setTema(const TemaAplicada &t);
    void setSimbolActiu(const QString &s);
    void setAltFinestra(double a);
    double altFinestra() const { return m_e.altFinestra; }
    // The open body's height now (0 while folded).
    int altCos() const;
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &l);

    // Parts for tests and screenshots.
    CapcaleraCalaix *capcalera() const { return m_capcalera; }
    FranjaCalaix *franja() const { return m_franja; }
    QWidget *filaPestanyes() const { return m_pestanyes; }
    // The tab buttons shown, by id.
    QHash<QString, QWidget *> pestanyes() const { return m_botons; }
    TaulaCalaix *taulaFuturs() const { return m_taulaFuturs; }
    TaulaCalaix *taulaSpot() const { return m_taulaSpot; }
    TaulaCalaix *taulaPetits() const { return m_taulaPetits; }
    TaulaCalaix *taulaOrdres() const { return m_taulaOrdres; }
    TaulaCalaix *taulaHistorial() const { return m_taulaHistorial; }
    QList<TaulaCalaix *> taulesExchanges() const;
    CalculadoraRiscView *calculadora() const { return m_risc; }
    OperarView *operar() const { return m_operar; }
    AlarmesView *alarmes() const { return m_alarmes; }
    TargetaPosicioSheet *full() const { return m_full; }
    // The text of the body's message (loading, error, no account), if shown.
    QString textCos() const;
    QWidget *paginaActual() const;
    // The logo image of a coin code, once loaded.
    std::pair<QImage, QString> logoDe(const QString &codi);

Q_SIGNALS:
    // The drawer hid itself (the terminal stops showing it).
    void amagat();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void canvi(int parts);
    void refesPaleta();
    void refesPestanyes();
    void refesCos();
    void refesPosicions();
    void refesSpot();
    void refesOrdres();
    void refesHistorial();
    void refesAlcada();
    void obreFull();
    ContextFiles context() const;
    TaulaCalaix *novaTaula(ModelCalaix::Taula t, QWidget *pare);

    Entrades m_e;
    ModelCalaix *m_model;
    PaletaCalaix m_paleta;
    QLocale m_locale;

    CapcaleraCalaix *m_capcalera;
    FranjaCalaix *m_franja;
    QWidget *m_cos;
    QWidget *m_pestanyes;
    QHBoxLayout *m_capsaPestanyes;
    QHash<QString, QWidget *> m_botons;
    QString m_firmaPestanyes;
    QLabel *m_missatge;
    QScrollArea *m_desplaca;
    QWidget *m_contingut;
    QLabel *m_error, *m_avis;
    QHash<QString, QWidget *> m_pagines;

    // Positions tab.
    QLabel *m_buitFuturs;
    TaulaCalaix *m_taulaFuturs;
    QLabel *m_titolSpot;
    TaulaCalaix *m_taulaSpotPla;
    TaulaCalaix *m_taulaSpot;
    QLabel *m_buitSpot;
    QWidget *m_botoPetits;
    QLabel *m_textPols;
    TaulaCalaix *m_taulaPetits;
    CauFiles<PosicioCalaix> m_cauFuturs;
    CauFiles<PosicioSpot> m_cauSpot, m_cauPetits;
    QList<PosicioCalaix> m_futursMostrats;
    QList<PosicioSpot> m_spotMostrats, m_petitsMostrats;

    // Orders tab.
    QLabel *m_buitOrdres;
    TaulaCalaix *m_taulaOrdres;
    CauFiles<OrdrePendent> m_cauOrdres;
    QList<OrdrePendent> m_ordresMostrades;

    // History tab.
    QLabel *m_buitHistorial;
    TaulaCalaix *m_taulaHistorial;
    CauFiles<OrdreHistorial> m_cauHistorial;
    QWidget *m_blocsEx;
    QVBoxLayout *m_capsaBlocs;
    QLabel *m_estatEx;
    struct BlocEx {
        QWidget *w;
        QLabel *titol, *error, *buit;
        TaulaCalaix *taula;
        std::shared_ptr<CauFiles<HistorialExchanges::Fila>> cau;
    };
    QList<BlocEx> m_blocs;

    CalculadoraRiscView *m_risc = nullptr;
    OperarView *m_operar = nullptr;
    AlarmesView *m_alarmes = nullptr;
    QPointer<TargetaPosicioSheet> m_full;

    // Logos by reference: loaded images, and those asked for.
    QHash<QString, QImage> m_imatgesLogo;
    QSet<QString> m_logosDemanats;
};
