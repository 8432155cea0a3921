#pragma once

// The heat-map screen of the S&P 500 ("mapa") and of the crypto-assets
// ("cripto"): the record through the screen loader, a header with the day's
// summary, filters, live badge, age and refresh, and the map, kept moving by
// the live-changes feed and by live ticks (which also make boxes flash).

#include "Directe/ConfigDirecte.h"
#include "Directe/DirecteVM.h"
#include "Kit/PantallaBase.h"
#include "Mercats/ReglesMapa.h"
#include "Pantalles/Mercats/RendimentsCriptoView.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QTimer;
class TreemapMapa;
class ContingutMapa;

enum class MenaMapa { sp500, cripto };

class MapaView : public QWidget {
    Q_OBJECT
public:
    MapaView(QuorvelAPI &api, MenaMapa mena, NavegacioClosa &navegacio, const Entorn *entorn,
        QWidget *parent = nullptr, ConfigDirecte config = ConfigDirecte::perDefecte());
    ~MapaView() override;

    MenaMapa mena() const { return m_mena; }
    PantallaBase<PantallaMapa> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return m_directe; }
    // The map of the record shown, if any.
    TreemapMapa *treemap() const;
    ContingutMapa *contingut() const;
    // The crypto map's returns table (none for the S&P 500).
    RendimentsCriptoView *rendiments() const { return m_rendiments; }
    const QHash<QString, Flaix> &flaixos() const { return m_flaixos; }
    const std::optional<QString> &error() const { return m_error; }
    bool ocupat() const { return m_ocupat; }
    // Fetches of the live changes started so far (for tests).
    int fetchesCanvis() const { return m_fetches; }
    // The live-changes loop waits this many seconds, 0 when it is not running.
    double periodeCanvis() const;
    // The flashes' clock, in Unix seconds (tests set their own).
    std::function<double()> rellotge;

    // What the header and the map read.
    QHash<QString, double> canvisVius() const;
    double tsDades() const;
    QString edatText() const;

    // The header's actions.
    void refresca();
    void triaArea(const QString &area);
    void treuSector();
    void obre(const QString &tiquer);

Q_SIGNALS:
    void estatCanviat();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class ContingutMapa;
    double ara() const;
    void connectaDirecte(const PantallaMapa &r);
    void seguiCanvis(const PantallaMapa &r);
    void programaCanvis();
    void enTics();
    void actualitzaMapa();
    void posaOcupat(bool si);
    int altMapa() const;
    const PantallaMapa *registre() const;

    QuorvelAPI &m_api;
    MenaMapa m_mena;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    DirecteVM m_directe;
    PantallaBase<PantallaMapa> *m_carregador = nullptr;
    QPointer<RendimentsCriptoView> m_rendiments;

    QHash<QString, double> m_canvis;
    double m_tsCanvis = 0;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    QHash<QString, Flaix> m_flaixos;
    QHash<QString, double> m_preusTic;

    // The live-changes loop: the path it reads and its wait.
    QTimer *m_timerCanvis;
    std::optional<QString> m_urlCanvis;
    double m_cadaCanvis = 60;
    int m_fetches = 0;
    std::shared_ptr<int> m_generacio = std::make_shared<int>(0);
};

// The content for one record: the header and the map. A newer record is
// shown in place, so that the map and the pointer's tooltip stay.
class ContingutMapa : public QWidget, public ContingutPantalla<PantallaMapa> {
    Q_OBJECT
public:
    ContingutMapa(MapaView &vista, const PantallaMapa &r, std::function<void()> recarrega);
    ~ContingutMapa() override;
    bool actualitza(const PantallaMapa &r) override;

    TreemapMapa *treemap() const { return m_treemap; }
    QWidget *capcalera() const { return m_capcalera; }
    // Redraws the parts that follow live data (badge, age, map inputs).
    void refresca();
    void posaAltMapa(int alt);

private:
    void construeixCapcalera(const PantallaMapa &r);

    MapaView &m_vista;
    std::function<void()> m_recarrega;
    PantallaMapa m_registre;
    QWidget *m_capcalera = nullptr;
    QWidget *m_textError = nullptr;
    TreemapMapa *m_treemap = nullptr;
    QWidget *m_buit = nullptr;
    QTimer *m_segon;
};
