/*
 * Switches between the economic calendar, drawn here, and the market calendars of
 * CalendariMercatView, with one of the two alive at a time. CalendariView keeps the chosen week,
 * importance and date range, turns them into a query and loads the record; SeccioEconomica draws
 * the reply and sends the user's choices back to the view, so the state outlives a redraw. Alert
 * changes run one at a time: executa marks the view busy, corre waits for the backend, and a
 * success reloads the calendar. The section learns of the busy state and the error through
 * refrescaAccions, which reads both from the view.
 */
#include "Pantalles/Calendari/CalendariView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/Numerats.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Calendari/CalendariMercatView.h"
#include "Pantalles/TextosCalendari.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A cell of plain text.
Cela celaText(const QString &text)
{
    Cela c;
    c.text = text;
    return c;
}

Columna col(const QString &titol, std::optional<double> ample = std::nullopt, bool numerica = false)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

// Plain digits with no locale grouping: the result has to equal the segment keys "-1", "0" and "1"
// for a picker to select it, and it also goes into the query.
QString numero(qint64 n)
{
    return QString::number(n);
}

QList<SelectorSegmentat::Segment> segmentsSetmana()
{
    return {{::tr("Setmana passada"), QStringLiteral("-1")}, {::tr("Aquesta setmana"), QStringLiteral("0")},
        {::tr("La que ve"), QStringLiteral("1")}};
}

QList<SelectorSegmentat::Segment> segmentsImportancia()
{
    return {{::tr("Només les grosses"), QStringLiteral("1")}, {::tr("De mitjana amunt"), QStringLiteral("0")},
        {::tr("Tot"), QStringLiteral("-1")}};
}

// The date a picker shows: the one picked, else the reply's day, else today.
QDate dataMostrada(const std::optional<QDate> &triada, const QString &delRegistre)
{
    if (triada)
        return *triada;
    if (const auto d = diaDe(delRegistre))
        return d->date();
    return QDate::currentDate();
}

QString isoDe(const QDate &d)
{
    return iso(QDateTime(d, QTime(0, 0)));
}

// The lead times an alert's picker offers: the usual ones, and one set
// elsewhere still shows as it is.
QList<qint64> opcionsAntelacio(const AvisCalendari &a)
{
    // A copy of the shared list, so the append stays local. With 45 minutes the result is 5, 15,
    // 30, 60, 120, 1440, 45; an alert without minutes counts as 30, which is already there. The
    // cell and the edit handler in avisos must both use this list, or a picked index would mean
    // different lead times.
    QList<qint64> opcions = CalendariView::antelacions();
    const qint64 actual = a.minuts.value_or(30);
    if (!opcions.contains(actual))
        opcions.append(actual);
    return opcions;
}

Cela celaTenue(const QString &text)
{
    Cela c = celaText(text);
    c.tenue = true;
    return c;
}

} // namespace

// ---- the screen ----

const QList<qint64> &CalendariView::antelacions()
{
    // Minutes, with 1440 being a whole day (24 × 60). The bell's menu lists them in this order,
    // and the alert pickers start from the same list.
    static const QList<qint64> l{5, 15, 30, 60, 120, 1440};
    return l;
}

QString CalendariView::textAntelacio(qint64 minuts)
{
    return minuts >= 1440 ? ::tr("un dia abans") : ::tr("%d min abans", minuts);
}

// Turns the record's importance word into a weight from 3 down to 1, with 0 for none or an unknown
// word. The weight is both the number of bars drawn and the sort value, so the column sorts by
// importance and not by the alphabet, where "baixa" would fall between "alta" and "mitjana".
int CalendariView::barres(const std::optional<QString> &importancia)
{
    if (!importancia)
        return 0;
    if (*importancia == QLatin1String("alta"))
        return 3;
    if (*importancia == QLatin1String("mitjana"))
        return 2;
    if (*importancia == QLatin1String("baixa"))
        return 1;
    return 0;
}

CalendariView::CalendariView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("calendari"));
    segueixPaleta(this, entorn);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(16, 16, 16, 0);
    m_selector = new SelectorSegmentat(entorn,
        {{::tr("Econòmic"), QStringLiteral("economic")}, {::tr("Resultats"), QStringLiteral("resultats")},
            {::tr("Dividends"), QStringLiteral("dividends")},
            {::tr("Desdoblaments"), QStringLiteral("splits")},
            {::tr("Sortides a borsa"), QStringLiteral("opv")}},
        m_vista);
    m_selector->setObjectName(QStringLiteral("vista"));
    fila->addWidget(m_selector);
    fila->addStretch(1);
    v->addLayout(fila);
    m_cos = new QVBoxLayout;
    m_cos->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_cos, 1);
    connect(m_selector, &SelectorSegmentat::activat, this, &CalendariView::setVista);
    construeix();
}

CalendariView::~CalendariView() = default;

void CalendariView::setVista(const QString &vista)
{
    // Choosing the view already shown must not rebuild it: that would throw away the loaded page.
    if (vista == m_vista)
        return;
    m_vista = vista;
    {
        const QSignalBlocker b(m_selector);
        m_selector->setTriat(vista);
    }
    construeix();
}

void CalendariView::construeix()
{
    // Each change of the picker builds its calendar anew: the market view
    // starts over on this week, the economic one loads again with the
    // state kept here.
    delete m_carregador;
    // Cleared at once because recarrega, setOcupat and corre test this pointer, and they can run
    // while a market calendar is shown and there is no loader.
    m_carregador = nullptr;
    delete m_mercat;
    m_mercat = nullptr;
    if (m_vista != QLatin1String("economic")) {
        m_mercat = new CalendariMercatView(*m_api, *m_navegacio, m_entorn, m_vista, this);
        m_cos->addWidget(m_mercat);
        return;
    }
    QuorvelAPI *a = m_api;
    m_carregador = new PantallaBase<PantallaCalendari>(
        [this, a](CauPantalles::Politica politica) {
            // consulta is called at load time, so a reload picks up whatever the view holds then.
            // The request goes to the same "calendari" screen as the market views, but without
            // their "v" key.
            return a->carregaPantalla<PantallaCalendari>(QStringLiteral("calendari"), consulta(), politica);
        },
        PantallaBase<PantallaCalendari>::cada(std::nullopt),
        [this](const PantallaCalendari &r, std::function<void()>) -> QWidget * {
            return new SeccioEconomica(this, m_entorn, r);
        },
        m_navegacio, this);
    m_cos->addWidget(m_carregador);
}

// Week and importance go out even with a free range; the range only adds its two ends. Without one
// the map is just "s" and "i", for example "0" and "1" for this week's big releases.
QMap<QString, QString> CalendariView::consulta() const
{
    QMap<QString, QString> q{
        {QStringLiteral("s"), numero(m_setmana)}, {QStringLiteral("i"), numero(m_minim)}};
    if (m_rang) {
        q.insert(QStringLiteral("desde"), m_rang->first);
        q.insert(QStringLiteral("fins"), m_rang->second);
    }
    return q;
}

// Does nothing while a market calendar is shown. The fields changed before the call are kept, and
// the economic calendar reads them when it is built again.
void CalendariView::recarrega()
{
    if (m_carregador)
        m_carregador->recarrega();
}

// Choosing a week ends a free range, so the range is dropped before the reload builds its query.
// The days picked in the date fields are left alone here; tornaALaSetmana clears those too.
void CalendariView::triaSetmana(qint64 s)
{
    m_setmana = s;
    m_rang.reset();
    recarrega();
}

void CalendariView::triaMinim(qint64 i)
{
    m_minim = i;
    m_rang.reset();
    recarrega();
}

void CalendariView::mostra(const QDate &desde, const QDate &fins)
{
    // A range picked backwards is the same period: the earlier day first.
    const bool alReves = fins < desde;
    // From 20 March to 10 March becomes 10 to 20 March. Equal days are not swapped and ask for
    // that single day.
    m_rang = std::pair{isoDe(alReves ? fins : desde), isoDe(alReves ? desde : fins)};
    recarrega();
}

// Clearing the picked days as well as the range lets the date fields follow the reply again, since
// dataMostrada prefers a picked day to the record's. Week and importance stay as they were.
void CalendariView::tornaALaSetmana()
{
    m_rang.reset();
    m_triaDesde.reset();
    m_triaFins.reset();
    recarrega();
}

void CalendariView::obreConfiguracio()
{
    if (m_navegacio)
        m_navegacio->setSeleccio(QStringLiteral("configuracio"));
}

void CalendariView::setOcupat(bool si)
{
    if (si == m_ocupat)
        return;
    m_ocupat = si;
    if (m_carregador)
        if (auto *s = dynamic_cast<SeccioEconomica *>(m_carregador->contingut()))
            s->refrescaAccions();
    Q_EMIT estatAccionsCanviat();
}

// Serves both a new alert and a new lead time for an existing one, which is sent with the same
// title and currency. The texts are captured by value because the call goes on after this method
// has returned.
void CalendariView::posaAvis(const QString &titol, const QString &moneda, qint64 minuts)
{
    QuorvelAPI *a = m_api;
    executa([a, titol, moneda, minuts] { return a->posaAvisCalendari(titol, moneda, minuts); });
}

void CalendariView::treuAvis(qint64 id)
{
    QuorvelAPI *a = m_api;
    executa([a, id] { return a->treuAvisCalendari(id); });
}

void CalendariView::executa(std::function<QCoro::Task<RespostaAvisos>()> accio)
{
    // The disabled controls are the guard; a call that slips through (a
    // queued click) is dropped rather than run beside the other.
    if (m_ocupat)
        return;
    // Busy is set before the coroutine starts, as QCoro runs it at once up to its first wait. The
    // returned task can be dropped: the coroutine goes on to its end without it.
    setOcupat(true);
    corre(std::move(accio));
}

// Runs one alert action and settles its outcome. accio is taken by value so that it lives in the
// coroutine's frame, and with it the texts it captured, for as long as the backend takes.
QCoro::Task<void> CalendariView::corre(std::function<QCoro::Task<RespostaAvisos>()> accio)
{
    // The view can be destroyed during the wait. Members may only be touched after viu has been
    // checked, so the exception is held in a local until then.
    QPointer<CalendariView> viu(this);
    std::exception_ptr error;
    try {
        QCoro::Task<RespostaAvisos> t = accio();
        co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        // The message is stored before the busy state ends, because setOcupat refreshes the
        // section and that reads the error. No reload follows a failure, so the page keeps the
        // alerts it had.
        m_error = PantallaBaseNucli::missatge(error);
        setOcupat(false);
        if (auto *s = m_carregador ? dynamic_cast<SeccioEconomica *>(m_carregador->contingut()) : nullptr)
            s->refrescaAccions();
        Q_EMIT estatAccionsCanviat();
        // An expired log-in ends the session, as a failed load does.
        if (PantallaBaseNucli::sessioCaducada(error) && m_navegacio && m_navegacio->onSessioCaducada)
            m_navegacio->onSessioCaducada();
        co_return;
    }
    // A message stays up until an action succeeds or another failure replaces it. The reload is
    // started, not waited for, so the controls can come back before the new alerts arrive.
    m_error.reset();
    recarrega();
    setOcupat(false);
}

// ---- the economic calendar ----

SeccioEconomica::SeccioEconomica(CalendariView *vista, const Entorn *entorn, const PantallaCalendari &r)
    : m_vista(vista)
    , m_entorn(entorn)
    , m_r(r)
{
    setObjectName(QStringLiteral("economic"));
    m_capsa = new QVBoxLayout(this);
    m_capsa->setContentsMargins(0, 0, 0, 0);
    construeix();
}

bool SeccioEconomica::actualitza(const PantallaCalendari &r)
{
    // Compares the fields behind the filters, headings and day tables, and must do so before m_r
    // is overwritten. The subscriptions and avisosActius are left out because the alerts section
    // is rebuilt in either case. A field newly drawn outside that section has to be added here, or
    // a change to it would not show.
    const bool nomesAvisos = r.dies == m_r.dies && r.setmana == m_r.setmana && r.minim == m_r.minim
        && r.desde == m_r.desde && r.fins == m_r.fins && r.avui == m_r.avui && r.error == m_r.error
        && r.lliure == m_r.lliure && m_avisos;
    m_r = r;
    if (!nomesAvisos) {
        construeix();
        return true;
    }
    // Only the alerts changed (a bell): the day tables stay and repaint
    // their bells from the new keys; the alerts section is built again.
    m_subscrits = m_r.subscrits();
    auto *v = static_cast<QVBoxLayout *>(m_interior->layout());
    // The position is read before the delete, as the old widget leaves the layout with it. Putting
    // the new one at the same index keeps it after the day tables and before the closing stretch.
    const int i = v->indexOf(m_avisos);
    delete m_avisos;
    m_taulaAvisos = nullptr;
    m_avisos = avisos();
    v->insertWidget(i, m_avisos);
    refrescaAccions();
    return true;
}

QList<TaulaSimple *> SeccioEconomica::taules() const
{
    return m_taules;
}

void SeccioEconomica::construeix()
{
    // Deleting m_interior takes its child widgets along, so the pointers and lists that refer to
    // them are emptied before anything new is built.
    delete m_interior;
    m_avisos = nullptr;
    m_taules.clear();
    m_taulaAvisos = nullptr;
    m_fets.clear();
    m_subscrits = m_r.subscrits();
    const Entorn *e = m_entorn;
    m_interior = new QWidget(this);
    auto *v = new QVBoxLayout(m_interior);
    v->setContentsMargins(16, 14, 16, 18);
    v->setSpacing(0);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new TextKit(e, ::tr("Calendari econòmic"), 22, QFont::DemiBold), 0, Qt::AlignBaseline);
    auto *periode = new Pista(e, ::tr("%@ – %@ · hora d'aquí", diaCurt(m_r.desde), diaCurt(m_r.fins)));
    periode->setObjectName(QStringLiteral("periode"));
    cap->addWidget(periode, 1, Qt::AlignBaseline);
    v->addLayout(cap);

    v->addSpacing(14);
    v->addWidget(filtres());

    m_error = new TextKit(e, QString(), 13);
    m_error->setObjectName(QStringLiteral("error-accio"));
    m_error->setColor(Color::baixa());
    m_error->setMultilinia(true);
    m_error->setContentsMargins(0, 8, 0, 0);
    v->addWidget(m_error);

    if (m_r.error) {
        auto *t = new TextKit(e, *m_r.error, 13);
        t->setObjectName(QStringLiteral("error-calendari"));
        t->setColor(Color::baixa());
        t->setMultilinia(true);
        t->setContentsMargins(0, 14, 0, 0);
        v->addWidget(t);
    } else if (m_r.dies.isEmpty()) {
        auto *b = new Buit(e,
            m_r.lliure ? ::tr("Cap publicació d'aquesta importància en aquest període.")
                       : ::tr("Cap publicació d'aquesta importància en aquesta setmana."));
        b->setObjectName(QStringLiteral("buit"));
        b->setContentsMargins(0, 14, 0, 0);
        v->addWidget(b);
    }

    for (qsizetype k = 0; k < m_r.dies.size(); ++k) {
        const DiaCalendari &dia = m_r.dies.at(k);
        QString titol = diaLlarg(dia.dia);
        if (dia.dia == m_r.avui)
            titol += QStringLiteral(" · ") + ::tr("avui");
        v->addWidget(new Seccio(e, titol));
        const QList<Esdeveniment> fets = dia.fets();
        // m_fets gets one entry per day, in step with k, so the bell handler finds the row again
        // with m_fets.at(k). Skipping a day in this loop would break that match.
        m_fets.append(fets);
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("dia-") + dia.dia);
        t->setAlCompletAlContingut(true);
        t->setPadVertical(5);
        t->setColumnes({col(::tr("Hora"), 44, true), col(::tr("Divisa"), 70),
            col(::tr("Pes#importancia"), 30), col(::tr("Publicació")), col(::tr("Dada"), 80, true),
            col(::tr("Previst"), 80, true), col(::tr("Anterior"), 80, true)});
        // The rows are the day's releases by position, so equal releases
        // stay two rows.
        const auto files = numerats(fets);
        t->setFiles(files.size(), [this, files](qsizetype i, int col) -> Cela {
            const Esdeveniment &f = files.at(i).valor;
            switch (col) {
            case 0:
                return celaText(f.hora.value_or(QString()));
            case 1: {
                Cela c = celaText(f.moneda ? *f.moneda : f.pais.value_or(QString()));
                if (f.bandera && !f.bandera->isEmpty())
                    c.logo = *f.bandera;
                c.ajuda = f.pais.value_or(QString());
                return c;
            }
            case 2: {
                Cela c;
                c.barres = CalendariView::barres(f.importancia);
                c.ajuda = ::tr("Importància: %@", ::tr(f.importancia.value_or(QString())));
                return c;
            }
            case 3: {
                Cela c = celaText(f.titol.value_or(QString()));
                c.tenue = f.real.has_value();
                if (f.periode && !f.periode->isEmpty())
                    c.nota = *f.periode;
                const QString titol = f.titol.value_or(QString());
                // Looked up in m_r while painting, not captured: after actualitza replaces m_r, a
                // plain repaint is enough to turn the bell. clicaCampana uses the same key, so the
                // icon and the click agree. A release without a title gets no bell unless its key
                // is already subscribed, as there is no name to subscribe to.
                const auto id = m_r.subscritsClaus.constFind(clauAvis(f.titol, f.moneda));
                const bool actiu = !m_vista->ocupat();
                if (id != m_r.subscritsClaus.cend())
                    c.botons.append(BotoCela{QStringLiteral("bell.fill"), EstilKit::taronja(),
                        ::tr("Deixa d'avisar-me"), actiu, false});
                else if (!titol.isEmpty())
                    c.botons.append(BotoCela{QStringLiteral("bell.slash"), QColor(),
                        ::tr("Avisa'm abans que surti"), actiu, true});
                return c;
            }
            case 4: {
                // The colour follows the record's own verdict, not a comparison of the two figures
                // here; any word other than these two, or none, leaves it plain.
                Cela c = celaText(xifra(f.real, f.unitat));
                if (f.desviacio == QStringLiteral("sobre"))
                    c.color = Color::puja();
                else if (f.desviacio == QStringLiteral("sota"))
                    c.color = Color::baixa();
                return c;
            }
            case 5:
                return celaTenue(xifra(f.previst, f.unitat));
            default:
                return celaTenue(xifra(f.anterior, f.unitat));
            }
        });
        t->setValor([files](qsizetype i, int col) -> ValorOrdre {
            const Esdeveniment &f = files.at(i).valor;
            switch (col) {
            case 0:
                return ValorOrdre::t(f.hora);
            case 1:
                return ValorOrdre::t(f.moneda ? f.moneda : f.pais);
            case 2:
                return ValorOrdre::n(CalendariView::barres(f.importancia));
            case 3:
                return ValorOrdre::t(f.titol);
            case 4:
                return ValorOrdre::n(f.real);
            case 5:
                return ValorOrdre::n(f.previst);
            default:
                return ValorOrdre::n(f.anterior);
            }
        });
        connect(t, &TaulaSimple::botoCela, this,
            [this, k](qsizetype fila, int, int, bool menu, QPoint on) { clicaCampana(k, fila, menu, on); });
        m_taules.append(t);
        v->addWidget(t);
    }

    m_avisos = avisos();
    v->addWidget(m_avisos);
    v->addStretch(1);
    m_capsa->addWidget(m_interior);
    refrescaAccions();
}

QWidget *SeccioEconomica::filtres()
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("filtres"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *fila = new QWidget;
    col->addWidget(fila);
    // One line when it fits, wrapped like words on a narrow window.
    auto *f = new FluxLayout(14, false, fila);
    f->setContentsMargins(0, 0, 0, 0);
    // The pickers show what the reply covers; a choice reloads, and the
    // selection moves when the reply reports it.
    auto *setmana = new SelectorSegmentat(e, segmentsSetmana(), numero(m_r.setmana));
    setmana->setObjectName(QStringLiteral("setmana"));
    auto *importancia = new SelectorSegmentat(e, segmentsImportancia(), numero(m_r.minim));
    importancia->setObjectName(QStringLiteral("importancia"));
    CalendariView *vista = m_vista;
    connect(setmana, &SelectorSegmentat::activat, this,
        [vista, setmana, actual = m_r.setmana](const QString &triat) {
            // The signal passes the picker's own text: read it before the reset.
            const qint64 valor = triat.toLongLong();
            {
                const QSignalBlocker b(setmana);
                setmana->setTriat(numero(actual));
            }
            vista->triaSetmana(valor);
        });
    connect(importancia, &SelectorSegmentat::activat, this,
        [vista, importancia, actual = m_r.minim](const QString &triat) {
            // The signal passes the picker's own text: read it before the reset.
            const qint64 valor = triat.toLongLong();
            {
                const QSignalBlocker b(importancia);
                importancia->setTriat(numero(actual));
            }
            vista->triaMinim(valor);
        });
    f->addWidget(setmana);
    f->addWidget(importancia);

    // Label and field share one box so the flow layout moves them to the next line together. The
    // captures by reference hold because data is only called inside this method.
    auto data = [&](const QString &etiqueta, const QString &nom, const QDate &d) {
        auto *caixa = new QWidget;
        auto *h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new TextKit(e, etiqueta, 13));
        auto *de = new QDateEdit(d);
        de->setObjectName(nom);
        de->setCalendarPopup(true);
        de->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        h->addWidget(de);
        f->addWidget(caixa);
        return de;
    };
    auto *desde = data(::tr("Del"), QStringLiteral("desde"), dataMostrada(m_vista->triaDesde(), m_r.desde));
    auto *fins = data(::tr("al"), QStringLiteral("fins"), dataMostrada(m_vista->triaFins(), m_r.fins));
    // Connected after the fields have their first date, so only a later change counts as a pick.
    // The view keeps the pick, and a half-made choice is still there when a reload builds these
    // fields anew.
    connect(desde, &QDateEdit::dateChanged, this, [vista](const QDate &d) { vista->setTriaDesde(d); });
    connect(fins, &QDateEdit::dateChanged, this, [vista](const QDate &d) { vista->setTriaFins(d); });
    auto *mostra = new QPushButton(::tr("Mostra"));
    mostra->setObjectName(QStringLiteral("mostra"));
    mostra->setAutoDefault(false);
    // Reads the fields, not the stored picks, so an untouched field counts with the day it shows:
    // with 10 to 16 March on screen and only the end moved to 20, the range is 10 to 20 March.
    connect(mostra, &QPushButton::clicked, this,
        [vista, desde, fins] { vista->mostra(desde->date(), fins->date()); });
    f->addWidget(mostra);
    if (m_r.lliure) {
        auto *torna = new QPushButton(::tr("Torna a la setmana"));
        torna->setObjectName(QStringLiteral("torna"));
        torna->setFlat(true);
        torna->setCursor(Qt::PointingHandCursor);
        torna->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; }").arg(EstilKit::accent().name()));
        connect(torna, &QPushButton::clicked, this, [vista] { vista->tornaALaSetmana(); });
        f->addWidget(torna);
    }
    // The backend answers a bounded range: when it covers fewer days than
    // were asked for, the days it covers are said under the range.
    if (m_r.lliure && m_vista->rang()) {
        const auto demanatDesde = diaDe(m_vista->rang()->first);
        const auto demanatFins = diaDe(m_vista->rang()->second);
        const auto desdeR = diaDe(m_r.desde);
        const auto finsR = diaDe(m_r.fins);
        // Asked for 1 March to 30 June and answered up to 31 March, the end falls short and the
        // note appears. A reply that covers more than was asked gives none, and neither does a day
        // that can't be read.
        if (demanatDesde && demanatFins && desdeR && finsR
            && (desdeR->date() > demanatDesde->date() || finsR->date() < demanatFins->date())) {
            const QString format = QLocale().dateFormat(QLocale::ShortFormat);
            auto *retall = new Pista(e,
                ::tr("El rang s'ha retallat: es mostra del %@ al %@.",
                    QLocale().toString(desdeR->date(), format), QLocale().toString(finsR->date(), format)));
            retall->setObjectName(QStringLiteral("rangRetallat"));
            retall->setMultilinia(true);
            col->addWidget(retall);
        }
    }
    return w;
}

QWidget *SeccioEconomica::avisos()
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("avisos"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QString titol = ::tr("Publicacions que t'avisen");
    if (!m_subscrits.isEmpty())
        titol += QStringLiteral(" · ") + QString::number(m_subscrits.size());
    auto *s = new Seccio(e, titol);
    s->setObjectName(QStringLiteral("titol-avisos"));
    v->addWidget(s);
    if (!m_r.avisosActius) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(4);
        fila->addStretch(1);
        auto *t = new TextKit(e,
            ::tr("Els avisos del Telegram encara no estan configurats: es guarda la subscripció, però no "
                 "arribarà "
                 "enlloc fins que hi posis el bot a la portada."),
            13);
        t->setObjectName(QStringLiteral("sense-canal"));
        t->setColor(EstilKit::taronja());
        t->setMultilinia(true);
        fila->addWidget(t, 1);
        auto *b = new QPushButton(::tr("Munta'ls a Configuració →"));
        b->setObjectName(QStringLiteral("configuracio"));
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; }").arg(EstilKit::accent().name()));
        CalendariView *vista = m_vista;
        connect(b, &QPushButton::clicked, this, [vista] { vista->obreConfiguracio(); });
        fila->addWidget(b);
        fila->addStretch(1);
        v->addLayout(fila);
    }
    auto *pista = new Pista(e,
        ::tr("Es guarda el nom de la publicació, no la data: l'IPC t'avisarà cada mes amb la dada nova. "
             "L'avís arriba "
             "abans que surti, no després."));
    pista->setMultilinia(true);
    pista->setContentsMargins(0, 4, 0, 0);
    v->addWidget(pista);
    // Without alerts there is no table, and m_taulaAvisos stays null as the callers left it.
    if (m_subscrits.isEmpty())
        return w;
    v->addSpacing(8);
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("taula-avisos"));
    m_taulaAvisos = t;
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    t->setColumnes(
        {col(::tr("Publicació")), col(::tr("Divisa"), 60), col(::tr("Avís"), 160, true), col(QString(), 40)});
    // The table works on its own copy, so its row numbers stay tied to the alerts it was built
    // from even after m_subscrits has been replaced.
    const QList<AvisCalendari> subscrits = m_subscrits;
    CalendariView *vista = m_vista;
    t->setFiles(subscrits.size(), [subscrits, vista](qsizetype i, int col) -> Cela {
        const AvisCalendari &a = subscrits.at(i);
        switch (col) {
        case 0:
            return celaText(a.titol);
        case 1:
            return celaText(a.moneda.value_or(QString()));
        case 2: {
            // The lead-time picker is the table's own editor: it belongs to
            // the alert of its row through every sort.
            const QList<qint64> opcions = opcionsAntelacio(a);
            EditorCela ed;
            ed.mena = EditorCela::Mena::llista;
            for (qint64 m : opcions)
                ed.opcions.append(CalendariView::textAntelacio(m));
            // Never -1, because opcionsAntelacio adds a missing lead time: 60 gives index 3, and
            // 45 gives 6.
            ed.actual = int(opcions.indexOf(a.minuts.value_or(30)));
            ed.accessible = ::tr("Avís");
            Cela c;
            c.editor = ed;
            return c;
        }
        default: {
            Cela c;
            c.accions.append(AccioCela{::tr("treu"), QString(), Color::baixa(), !vista->ocupat()});
            return c;
        }
        }
    });
    t->setValor([subscrits](qsizetype i, int col) -> ValorOrdre {
        const AvisCalendari &a = subscrits.at(i);
        switch (col) {
        case 0:
            return ValorOrdre::t(a.titol);
        case 1:
            return ValorOrdre::t(a.moneda);
        case 2:
            return ValorOrdre::n(a.minuts.value_or(30));
        default:
            return ValorOrdre::cap();
        }
    });
    connect(t, &TaulaSimple::accioCela, this,
        [subscrits, vista](qsizetype fila, int, int) { vista->treuAvis(subscrits.at(fila).id); });
    connect(t, &TaulaSimple::editaCela, this, [subscrits, vista](qsizetype fila, int col, const QVariant &v) {
        // The editor reports an index, turned back into minutes through the same options as the
        // cell. Choosing the lead time already set sends nothing: for an alert of 30, index 2 is
        // ignored and index 3 sends 60.
        if (col != 2 || fila < 0 || fila >= subscrits.size() || vista->ocupat())
            return;
        const AvisCalendari &a = subscrits.at(fila);
        const QList<qint64> opcions = opcionsAntelacio(a);
        const int i = v.toInt();
        if (i < 0 || i >= opcions.size())
            return;
        const qint64 m = opcions.at(i);
        if (m != a.minuts.value_or(30))
            vista->posaAvis(a.titol, a.moneda.value_or(QString()), m);
    });
    v->addWidget(t);
    return w;
}

// Brings the error line and the controls in step with the view without rebuilding. Bells and the
// remove action read the busy state when their cells are made, so repainting is enough; the
// lead-time pickers are real widgets and have to be enabled or disabled one by one.
void SeccioEconomica::refrescaAccions()
{
    if (m_error) {
        m_error->setText(m_vista->error().value_or(QString()));
        m_error->setVisible(m_vista->error().has_value());
    }
    for (TaulaSimple *t : std::as_const(m_taules))
        t->vista()->viewport()->update();
    if (m_taulaAvisos) {
        m_taulaAvisos->vista()->viewport()->update();
        // The pickers are the table's editors, kept by alert through sorts.
        for (QComboBox *c : m_taulaAvisos->findChildren<QComboBox *>())
            habilitaSenseSaltFocus(c, !m_vista->ocupat());
    }
}

void SeccioEconomica::clicaCampana(qsizetype dia, qsizetype fila, bool menu, QPoint on)
{
    if (dia < 0 || dia >= m_fets.size() || fila < 0 || fila >= m_fets.at(dia).size() || m_vista->ocupat())
        return;
    // A copy, because the calls below can lead to a reload that replaces m_fets.
    const Esdeveniment f = m_fets.at(dia).at(fila);
    const auto id = m_r.subscritsClaus.constFind(clauAvis(f.titol, f.moneda));
    CalendariView *vista = m_vista;
    // An alert already set is removed on either kind of click; the lead-time menu is only for a
    // new one.
    if (id != m_r.subscritsClaus.cend()) {
        vista->treuAvis(*id);
        return;
    }
    const QString titol = f.titol.value_or(QString());
    if (titol.isEmpty())
        return;
    const QString moneda = f.moneda.value_or(QString());
    if (!menu) {
        vista->posaAvis(titol, moneda, 30);
        return;
    }
    auto *m = new QMenu(this);
    m->setObjectName(QStringLiteral("menu-campana"));
    m->setAttribute(Qt::WA_DeleteOnClose);
    for (qint64 minuts : CalendariView::antelacions())
        m->addAction(CalendariView::textAntelacio(minuts), this,
            [vista, titol, moneda, minuts] { vista->posaAvis(titol, moneda, minuts); });
    // popup returns at once, so the choice arrives later. The actions hold their texts by value
    // and are tied to this section: if it is destroyed first, the menu goes with it and nothing is
    // sent.
    m->popup(on);
}

#include "moc_CalendariView.cpp"
