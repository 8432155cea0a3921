/*
 * Loads the heat-map record, builds its content and keeps the changes shown up to date between
 * records. The loader calls back with a record. ContingutMapa is then built or updated in place,
 * and it hands the record to seguiCanvis(), which arms a timed fetch of newer changes, while
 * connectaDirecte() starts the tick feed. Fetch replies, ticks, state changes and errors all end
 * in actualitzaMapa(), which makes the content read the view's state again. A shared generation
 * counter ties each fetch to the loop that started it, so stopping or replacing a loop has to
 * raise the counter.
 */
#include "Pantalles/Mercats/MapaView.h"

#include "Kit/FocusSegur.h"
#include "Pantalles/Mercats/RendimentsCriptoView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TextPintat.h"
#include "Kit/Xips.h"
#include "Pantalles/Mapa.h"
#include "Pantalles/Mercats/TreemapMapa.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace {

QString nomPantalla(MenaMapa m)
{
    return m == MenaMapa::sp500 ? QStringLiteral("mapa") : QStringLiteral("cripto");
}

// Fetches the live changes once; writes nothing when the view or its loop
// is gone meanwhile.
QCoro::Task<void> llegeixCanvis(QPointer<MapaView> vista, QuorvelAPI *api, QString url,
    std::function<void(const CanvisMapa &)> rep, std::function<void()> despres)
{
    // Stays empty when the fetch throws. The reply is then skipped but `despres` still runs, so
    // one failure does not end the loop.
    std::optional<CanvisMapa> r;
    try {
        QCoro::Task<CanvisMapa> t = api->carregaCanvisMapa(url);
        r = co_await std::move(t);
    } catch (...) {
        // a failed fetch changes nothing: the next one comes after the wait
    }
    // The view can be destroyed while the coroutine is suspended, and both callbacks hold a bare
    // `this`, so this test has to come before either is called.
    if (!vista)
        co_return;
    if (r)
        rep(*r);
    despres();
}

// Runs the refresh request that belongs to `mena` and gives `fi` either the reply or the
// exception, the other being empty. `fi` is not called if the view has gone by then.
QCoro::Task<void> refrescaServidor(QPointer<MapaView> vista, QuorvelAPI *api, MenaMapa mena,
    std::function<void(std::optional<RespostaBaixant>, std::exception_ptr)> fi)
{
    std::optional<RespostaBaixant> r;
    std::exception_ptr e;
    try {
        // Named, not a conditional expression: GCC 12 mishandles a
        // temporary task chosen by ?: under co_await.
        if (mena == MenaMapa::sp500) {
            QCoro::Task<RespostaBaixant> t = api->refrescaMapa();
            r = co_await std::move(t);
        } else {
            QCoro::Task<RespostaBaixant> t = api->refrescaCripto();
            r = co_await std::move(t);
        }
    } catch (...) {
        // Kept as a pointer so that `fi` runs after the handler has ended, on the same path as a
        // success.
        e = std::current_exception();
    }
    if (vista)
        fi(r, e);
}

} // namespace

// Wires the parts together in an order that matters: the changes timer and the returns table exist
// before the loader, because the content the loader creates uses both in its own constructor.
MapaView::MapaView(QuorvelAPI &api, MenaMapa mena, NavegacioClosa &navegacio, const Entorn *entorn,
    QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_mena(mena)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_directe(std::move(config))
    , m_timerCanvis(new QTimer(this))
{
    setObjectName(nomPantalla(mena));
    segueixPaleta(this, entorn);
    // The crypto map's returns table outlives the content built from each
    // record, so that the replies it holds are asked for once.
    if (mena == MenaMapa::cripto)
        m_rendiments = new RendimentsCriptoView(
            api, {QStringLiteral("BTC"), QStringLiteral("ETH")}, entorn, &navegacio);
    // Single shot, so the next wait begins once a reply has been dealt with; a slow fetch delays
    // its loop rather than overlapping with the next one.
    m_timerCanvis->setSingleShot(true);
    connect(m_timerCanvis, &QTimer::timeout, this, [this] {
        if (!m_urlCanvis)
            return;
        ++m_fetches;
        // The number is copied and the counter shared. If the loop starts as generation 4 and
        // hiding the screen makes it 5, the late reply compares 5 with 4, writes nothing and does
        // not arm the timer again.
        const int g = *m_generacio;
        const std::shared_ptr<int> gen = m_generacio;
        llegeixCanvis(
            this, &m_api, *m_urlCanvis,
            [this, g, gen](const CanvisMapa &c) {
                if (*gen != g)
                    return;
                m_canvis = c.rows;
                m_tsCanvis = c.ts;
                actualitzaMapa();
            },
            [this, g, gen] {
                // Without the generation test, a reply from an older loop would restart the timer
                // that a newer loop is already waiting on.
                if (*gen == g && m_urlCanvis)
                    programaCanvis();
            });
    });

    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaMapa>(
        [this, a](CauPantalles::Politica politica) {
            // The filters are read from the navigation object at each load, which is why
            // triaArea() and treuSector() store their choice there and then reload. The crypto map
            // sends an area in every case, falling back to the compressed one when the navigation
            // object is gone.
            QuorvelAPI::Params params;
            if (m_mena == MenaMapa::sp500) {
                if (m_navegacio && m_navegacio->mapaSector())
                    params.insert(QStringLiteral("sector"), *m_navegacio->mapaSector());
            } else {
                params.insert(QStringLiteral("area"),
                    m_navegacio ? m_navegacio->criptoArea() : QStringLiteral("comprimida"));
            }
            return a->carregaPantalla<PantallaMapa>(nomPantalla(m_mena), params, politica);
        },
        PantallaBase<PantallaMapa>::segons([](const PantallaMapa &r) -> std::optional<double> {
            // Gives the loader an interval while the record says `baixant`, and none otherwise.
            return r.baixant ? std::optional<double>(ReglesMapa::segonsBaixant) : std::nullopt;
        }),
        [this](const PantallaMapa &r, std::function<void()> recarrega) -> QWidget * {
            return new ContingutMapa(*this, r, std::move(recarrega));
        },
        &navegacio, this);
    m_carregador->alCarregarDades = [this](const PantallaMapa &r) { connectaDirecte(r); };
    // The screen's live work stops while it is hidden; the sector filter
    // lasts only while the map is shown.
    m_carregador->pausaAmbLaPantalla(
        this,
        [this] {
            m_directe.atura();
            m_timerCanvis->stop();
            ++*m_generacio;
            // Clearing the path is what lets the loop start again: on showing, seguiCanvis() gets
            // the record already held, and with the old path still stored it would take the loop
            // as running and return.
            m_urlCanvis.reset();
            if (m_navegacio)
                m_navegacio->setMapaSector(std::nullopt);
        },
        [this] {
            if (const PantallaMapa *r = registre()) {
                connectaDirecte(*r);
                seguiCanvis(*r);
            }
        });
    c->addWidget(m_carregador);

    // Ticks take a longer way, through the flash marking; a change of state or timetable just
    // redraws.
    connect(&m_directe, &DirecteVM::ticsCanviat, this, &MapaView::enTics);
    connect(&m_directe, &DirecteVM::estatCanviat, this, &MapaView::actualitzaMapa);
    connect(&m_directe, &DirecteVM::horariCanviat, this, &MapaView::actualitzaMapa);
}

// Tears down in a fixed order. Raising the generation first makes replies still in flight stale,
// and the pointer to the loader is cleared so that registre() and contingut() return null to
// whatever still calls them during the teardown.
MapaView::~MapaView()
{
    ++*m_generacio;
    // The loader goes first: hiding it on the way out runs its pause,
    // which reaches the live model still alive here.
    delete m_carregador;
    m_carregador = nullptr;
    // Comes after the loader, as the content's destructor hands the table back. The pointer is
    // null for the S&P 500, where this does nothing.
    delete m_rendiments;
    m_directe.atura();
    // The shell deletes the screen it leaves: the sector filter goes with it.
    if (m_navegacio)
        m_navegacio->setMapaSector(std::nullopt);
}

// The loader's current record, or null when there is no value yet or the loader has been deleted;
// callers have to test it.
const PantallaMapa *MapaView::registre() const
{
    return m_carregador ? m_carregador->estat().valor() : nullptr;
}

// The cast gives null when the loader is showing something other than a map content, for instance
// before the first record.
ContingutMapa *MapaView::contingut() const
{
    return m_carregador ? dynamic_cast<ContingutMapa *>(m_carregador->contingut()) : nullptr;
}

TreemapMapa *MapaView::treemap() const
{
    ContingutMapa *c = contingut();
    return c ? c->treemap() : nullptr;
}

double MapaView::ara() const
{
    return rellotge ? rellotge() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

double MapaView::periodeCanvis() const
{
    return m_urlCanvis ? m_cadaCanvis : 0;
}

// Passes both timestamps along with the fetched rows and the ticks, so that ReglesMapa can weigh
// the rows against the record; a missing record counts as time 0.
QHash<QString, double> MapaView::canvisVius() const
{
    const PantallaMapa *r = registre();
    return ReglesMapa::canvisVius(m_canvis, m_tsCanvis, r ? r->ts : 0, m_directe.tics());
}

// The later of the two times: a record from 1000 with changes from 1060 gives 1060, and a record
// reloaded at 1100 gives 1100 until newer changes arrive.
double MapaView::tsDades() const
{
    const PantallaMapa *r = registre();
    const double ts = r ? r->ts : 0;
    return m_tsCanvis >= ts ? m_tsCanvis : ts;
}

// Reads the system clock directly rather than ara(), so replacing `rellotge` moves the flashes but
// not the age.
QString MapaView::edatText() const
{
    return ReglesMapa::edat(tsDades(), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

// Restarts the tick feed for a record's symbols. The reference prices come from the company boxes
// that have both a ticker and a `ref`; if a ticker appears twice, the last box wins. The map's
// kind picks the source and its timetable: Binance, open at all hours, or Yahoo with the American
// one.
void MapaView::connectaDirecte(const PantallaMapa &r)
{
    QHash<QString, double> refs;
    for (const Caixa &c : r.caixes)
        if (c.tipus == QLatin1String("empresa") && c.ticker && c.ref)
            refs.insert(*c.ticker, *c.ref);
    const bool cripto = m_mena == MenaMapa::cripto;
    m_directe.segueix(r.directe, cripto ? FontDirecte::binance : FontDirecte::yahoo, refs,
        cripto ? HorariDirecte::sempre : HorariDirecte::eua);
}

// Starts, keeps or stops the changes loop to suit a record. The content calls it when built and
// when updated, and the view calls it on being shown again. The first fetch comes after one full
// wait, since the record has just brought its own figures.
void MapaView::seguiCanvis(const PantallaMapa &r)
{
    if (r.caixes.isEmpty()) {
        m_timerCanvis->stop();
        ++*m_generacio;
        m_urlCanvis.reset();
        return;
    }
    // A record with the same path leaves the running loop alone.
    if (m_urlCanvis == r.urlJson)
        return;
    // Raised before the new path is stored, so that a reply still on its way for the old path
    // cannot overwrite the new map's changes.
    ++*m_generacio;
    m_urlCanvis = r.urlJson;
    m_cadaCanvis = ReglesMapa::segonsCanvis(r.cada);
    programaCanvis();
}

void MapaView::programaCanvis()
{
    // Seconds become milliseconds through the loader's factor: with 1000, the initial 60 gives
    // 60000. Starting a timer that is already running begins its wait anew.
    m_timerCanvis->start(int(std::lround(m_cadaCanvis * PantallaBaseNucli::msPerSegon())));
}

// Marks flashes from the new ticks before redrawing, so that prices and flashes change together.
// When something was marked, one later pass clears the flashes and redraws; it is bound to `this`,
// so it is dropped if the view dies first.
void MapaView::enTics()
{
    if (ReglesMapa::marcaFlaixos(m_directe.tics(), m_preusTic, m_flaixos, ara())) {
        QTimer::singleShot(ReglesMapa::msNetejaFlaixos, this, [this] {
            ReglesMapa::netejaFlaixos(m_flaixos, ara());
            actualitzaMapa();
        });
    }
    actualitzaMapa();
}

// The common last step of each change of state. The signal goes out even when there is no content
// to redraw.
void MapaView::actualitzaMapa()
{
    if (ContingutMapa *c = contingut())
        c->refresca();
    Q_EMIT estatCanviat();
}

void MapaView::posaOcupat(bool si)
{
    m_ocupat = si;
    actualitzaMapa();
}

int MapaView::altMapa() const
{
    // A share of the screen with a floor. At a height of 900 the S&P 500 map gets 800 and the
    // crypto map 558; at 600 they would get 500 and 372, so the floors of 520 and 420 apply.
    const double h = height();
    return m_mena == MenaMapa::sp500 ? int(std::max(h - 100, 520.0)) : int(std::max(0.62 * h, 420.0));
}

void MapaView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (ContingutMapa *c = contingut())
        c->posaAltMapa(altMapa());
}

void MapaView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
}

void MapaView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
}

// Asks the server to gather the data again, then reloads the record if it agrees. A call made
// while one is pending is ignored. An expired session goes to the navigation object's handler
// instead of being shown as an error.
void MapaView::refresca()
{
    if (m_ocupat)
        return;
    posaOcupat(true);
    refrescaServidor(this, &m_api, m_mena, [this](std::optional<RespostaBaixant> r, std::exception_ptr e) {
        if (e) {
            if (PantallaBaseNucli::sessioCaducada(e)) {
                m_error.reset();
                if (m_navegacio && m_navegacio->onSessioCaducada)
                    m_navegacio->onSessioCaducada();
            } else {
                m_error = PantallaBaseNucli::missatge(e);
            }
        } else if (r && !r->ok) {
            // The server said no: nothing is being gathered again.
            m_error = ::tr("El servidor no ha pogut actualitzar el mapa.");
        } else {
            m_error.reset();
            m_carregador->recarrega();
        }
        // Last on purpose: setting `m_error` draws nothing by itself, and this call both frees the
        // button and shows or hides the message.
        posaOcupat(false);
    });
}

void MapaView::triaArea(const QString &area)
{
    if (m_navegacio)
        m_navegacio->setCriptoArea(area);
    m_carregador->recarrega();
}

void MapaView::treuSector()
{
    if (m_navegacio)
        m_navegacio->setMapaSector(std::nullopt);
    m_carregador->recarrega();
}

// Opens the terminal on a box's symbol. The crypto map builds a pair first, so BTC becomes
// BINANCE:BTCUSDT; S&P 500 tickers go as they are.
void MapaView::obre(const QString &tiquer)
{
    if (!m_navegacio || tiquer.isEmpty())
        return;
    m_navegacio->obreTerminal(
        m_mena == MenaMapa::cripto ? QStringLiteral("BINANCE:") + tiquer + QStringLiteral("USDT") : tiquer);
}

// ---- content ----

ContingutMapa::ContingutMapa(MapaView &vista, const PantallaMapa &r, std::function<void()> recarrega)
    : m_vista(vista)
    , m_recarrega(std::move(recarrega))
    , m_registre(r)
    , m_segon(new QTimer(this))
{
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(18, 14, 18, 18);
    c->setSpacing(12);
    // The layout is still empty here, so the header adds itself as the first item.
    construeixCapcalera(r);
    auto *err = new TextKit(vista.m_entorn, QString(), 13);
    err->setColor(Color::baixa());
    err->setMultilinia(true);
    err->hide();
    m_textError = err;
    c->addWidget(err);
    if (r.caixes.isEmpty()) {
        m_buit = new Buit(vista.m_entorn, r.buitText, this);
        c->addWidget(m_buit);
    } else {
        m_treemap = new TreemapMapa(vista.m_entorn, this);
        m_treemap->rellotge = [v = &vista] { return v->ara(); };
        m_treemap->alClicar = [v = &vista](const QString &t) { v->obre(t); };
        m_treemap->setMoneda(vista.m_mena == MenaMapa::sp500 ? QStringLiteral("$") : QStringLiteral("€"));
        m_treemap->setAmbCap(r.area != QStringLiteral("comprimida"));
        m_treemap->setCaixes(r.caixes, r.escala);
        m_treemap->setFixedHeight(vista.altMapa());
        c->addWidget(m_treemap);
    }
    // Adding the table makes it a child of this content. It has to be shown explicitly because the
    // content that held it before hid it.
    if (QWidget *r = vista.m_rendiments) {
        c->addWidget(r);
        r->show();
    }
    c->addStretch(1);
    m_segon->setInterval(1000);
    connect(m_segon, &QTimer::timeout, this, [this] {
        // Looked up on each tick instead of stored, as actualitza() replaces the header and its
        // labels.
        if (auto *edat = m_capcalera->findChild<TextKit *>(QStringLiteral("edat")))
            edat->setText(m_vista.edatText());
    });
    m_segon->start();
    vista.seguiCanvis(r);
    // Called directly because the loader does not have this content until the constructor returns,
    // so actualitzaMapa() could not reach it yet.
    refresca();
}

// Lets go of the table before Qt deletes the children. The parent test matters when a newer
// content has already adopted it: it must then be left where it is.
ContingutMapa::~ContingutMapa()
{
    // The returns table belongs to the screen, not to this content.
    if (QWidget *r = m_vista.m_rendiments; r && r->parent() == this) {
        r->hide();
        r->setParent(nullptr);
    }
}

// Shows a newer record in the existing widgets. It returns false, with nothing touched, when one
// record has boxes and the other has none, since the map and the empty notice are created in the
// constructor alone.
bool ContingutMapa::actualitza(const PantallaMapa &r)
{
    if (r.caixes.isEmpty() != m_registre.caixes.isEmpty())
        return false;
    // Stored first because refresca() below reads the record from here.
    m_registre = r;
    auto *c = static_cast<QVBoxLayout *>(layout());
    // The old header may be the sender of the action that led here.
    c->removeWidget(m_capcalera);
    m_capcalera->hide();
    m_capcalera->deleteLater();
    construeixCapcalera(r);
    // The header does not add itself this time, as the layout already has items, so it is put back
    // at the top by hand.
    c->insertWidget(0, m_capcalera);
    if (m_treemap) {
        m_treemap->setAmbCap(r.area != QStringLiteral("comprimida"));
        m_treemap->setCaixes(r.caixes, r.escala);
    } else if (auto *b = qobject_cast<Buit *>(m_buit)) {
        b->setText(r.buitText);
    }
    m_vista.seguiCanvis(r);
    refresca();
    return true;
}

void ContingutMapa::posaAltMapa(int alt)
{
    if (m_treemap)
        m_treemap->setFixedHeight(alt);
}

// Builds the header row and points `m_capcalera` at it. The badge holder stays empty and the
// button has no text until refresca() fills them in, so both callers run that afterwards.
void ContingutMapa::construeixCapcalera(const PantallaMapa &r)
{
    const Entorn *e = m_vista.m_entorn;
    auto *fila = new FilaAdaptable(Qt::AlignVCenter, 12, this);
    m_capcalera = fila;
    if (auto *c = static_cast<QVBoxLayout *>(layout()); c && c->indexOf(fila) < 0 && c->count() == 0)
        c->addWidget(fila);
    // The title, the summary and the badge keep their whole text; the hint
    // wraps instead.
    const auto sencer = [](QWidget *w) {
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return w;
    };
    fila->afegeix(sencer(new TextKit(e, ::tr(r.titol), 19, QFont::DemiBold)));
    if (r.resum) {
        auto *resum = new FilaAdaptable(Qt::AlignVCenter, 8);
        // Figures that change in place: digits of one advance.
        auto *mitjana = new TextPintat(e, formataPct(r.resum->mitjana, 1, true, QLocale()), 13, QFont::Bold);
        // Coloured by the sign of what is shown: a mean that shows as 0.0
        // is neither a rise nor a fall.
        const double mostrada = arrodoneixLluny(r.resum->mitjana, 1);
        // A mean of 0.04 shows as 0.0 and keeps the default colour, while 0.06 shows as 0.1 and
        // counts as a rise.
        if (mostrada > 0)
            mitjana->setColor(Color::puja());
        else if (mostrada < 0)
            mitjana->setColor(Color::baixa());
        mitjana->setObjectName(QStringLiteral("mitjana"));
        resum->afegeix(sencer(mitjana));
        auto *pugen = new TextPintat(e, QStringLiteral("▲ ") + QString::number(r.resum->pugen), 13);
        pugen->setColor(Color::puja());
        resum->afegeix(sencer(pugen));
        auto *baixen = new TextPintat(e, QStringLiteral("▼ ") + QString::number(r.resum->baixen), 13);
        baixen->setColor(Color::baixa());
        resum->afegeix(sencer(baixen));
        fila->afegeix(resum);
    }
    auto *pista = new Pista(e, r.subtitolText + r.subtitol2Text.value_or(QString()));
    pista->setMultilinia(true);
    fila->afegeix(pista, 1);
    if (r.sectorNom && !r.sectorNom->isEmpty()) {
        auto *x = new Xip(e, ::tr("Només %@", *r.sectorNom) + QStringLiteral(" ✕"), true,
            [v = &m_vista] { v->treuSector(); });
        x->setObjectName(QStringLiteral("sector"));
        x->setToolTip(::tr("Treu el filtre i ensenya tot l'índex"));
        fila->afegeix(x);
    }
    if (m_vista.mena() == MenaMapa::cripto) {
        const bool comprimida = r.area == QStringLiteral("comprimida");
        for (const auto &[clau, nom] :
            {std::pair{"comprimida", "Àrea comprimida"}, std::pair{"real", "Àrea real"}}) {
            const QString k = QString::fromLatin1(clau);
            // True for one chip of the two: with the area `comprimida` the first matches, and with
            // any other value the second does.
            const bool actiu = comprimida == (k == QLatin1String("comprimida"));
            auto *x = new Xip(e, ::tr(nom), actiu, [v = &m_vista, k] { v->triaArea(k); });
            x->setObjectName(QStringLiteral("area-") + k);
            fila->afegeix(x);
        }
    }
    auto *retol = new QWidget;
    retol->setObjectName(QStringLiteral("retol"));
    auto *rl = new QHBoxLayout(retol);
    rl->setContentsMargins(0, 0, 0, 0);
    retol->setVisible(!r.directe.isEmpty());
    fila->afegeix(retol);
    auto *edat = new Pista(e, m_vista.edatText());
    edat->setObjectName(QStringLiteral("edat"));
    fila->afegeix(edat);
    auto *boto = new QPushButton;
    boto->setObjectName(QStringLiteral("actualitza"));
    QObject::connect(boto, &QPushButton::clicked, this, [v = &m_vista] { v->refresca(); });
    fila->afegeix(boto);
}

// Brings the widgets in line with the stored record and the view's state. It finds the header's
// parts by object name, so those names must match the ones set in construeixCapcalera().
void ContingutMapa::refresca()
{
    const PantallaMapa &r = m_registre;
    if (auto *boto = m_capcalera->findChild<QPushButton *>(QStringLiteral("actualitza"))) {
        boto->setText(r.baixant ? ::tr("Llegint…") : ::tr("Actualitza"));
        // Blocked both while the server is gathering data and while this view's own request is
        // pending.
        habilitaSenseSaltFocus(boto, !r.baixant && !m_vista.ocupat());
    }
    if (auto *retol = m_capcalera->findChild<QWidget *>(QStringLiteral("retol"));
        retol && !r.directe.isEmpty()) {
        const QString etiqueta = m_vista.mena() == MenaMapa::sp500 ? ::tr("valors") : ::tr("monedes");
        const DirecteVM &d = m_vista.m_directe;
        const QString text = RetolDirecte::text(d.estat(), etiqueta, d.horari(), int(d.tics().size()));
        auto *actual = retol->findChild<RetolDirecte *>();
        // This runs on each batch of ticks, so the badge is rebuilt only if its text would differ;
        // the text it was made from is kept as a property for this comparison.
        if (!actual || actual->property("text").toString() != text) {
            delete actual;
            auto *nou
                = new RetolDirecte(m_vista.m_entorn, d.estat(), etiqueta, d.horari(), int(d.tics().size()));
            nou->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            nou->setProperty("text", text);
            retol->layout()->addWidget(nou);
        }
    }
    if (auto *edat = m_capcalera->findChild<TextKit *>(QStringLiteral("edat")))
        edat->setText(m_vista.edatText());
    auto *err = static_cast<TextKit *>(m_textError);
    err->setText(m_vista.error().value_or(QString()));
    err->setVisible(m_vista.error().has_value());
    if (m_treemap) {
        m_treemap->setCanvis(m_vista.canvisVius());
        m_treemap->setFlaixos(m_vista.flaixos());
    }
}

#include "moc_MapaView.cpp"
