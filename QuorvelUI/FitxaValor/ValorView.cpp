/*
 * Builds the sheet for one stock or crypto-asset from its loaded record and keeps the price card
 * following live quotes. The loader hands a record to contingut, which stores it in m_p and
 * returns a redirect text, an error, the coin sheet or the stock sheet. The follow, error and
 * statement flags live in ValorView and not in the widgets, so content built again starts from the
 * same state. XifresClauValor borrows the DirecteVM that ValorView owns and must be destroyed
 * before it.
 */
#include "FitxaValor/ValorView.h"

#include "BlocsFitxa/BlocLectura.h"
#include "BlocsFitxa/BlocResultats.h"
#include "BlocsFitxa/BlocsFitxa.h"
#include "BlocsFitxa/BlocsPerfil.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/DirecteVM.h"
#include "FitxaValor/SeccionsValor.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/Grafics.h"
#include "Kit/GrupPlegable.h"
#include "Kit/LletraXifres.h"
#include "Pantalles/Mercats/CriptoFitxaView.h"
#include "Pantalles/TextosFitxaValor.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QVBoxLayout *columna(QWidget *w, int espai)
{
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espai);
    return v;
}

TextKit *textTaronja(const Entorn *e, const QString &text, int dalt)
{
    auto *t = new TextKit(e, text, 13);
    t->setColor(EstilKit::taronja());
    t->setMultilinia(true);
    t->setContentsMargins(0, dalt, 0, 0);
    return t;
}

// The year's range as a bar: the price's share of it, clamped to 0…100.
class BarraAny : public WidgetKit {
public:
    // The fraction is what paintEvent multiplies the width by: 37.5 gives 0.375, so a bar 200
    // pixels wide gets 75 pixels of accent over the track, while 120 gives 1 and -5 gives 0.
    BarraAny(const Entorn *e, double pct)
        : WidgetKit(e)
        , m_fraccio(std::clamp(pct, 0.0, 100.0) / 100)
    {
        setObjectName(QStringLiteral("barraAny"));
        setFixedHeight(6);
        setMaximumWidth(240);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraccio() const { return m_fraccio; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r(rect());
        p.setBrush(paleta().vora);
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(EstilKit::accent());
        p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * m_fraccio, r.height()), 3, 3);
    }

private:
    double m_fraccio;
};

} // namespace

// ---- key figures ----

XifresClauValor::XifresClauValor(
    const PantallaValor &p, const QString &ticker, DirecteVM &directe, const Entorn *e, QWidget *parent)
    : WidgetKit(e, parent)
    , m_p(p)
    , m_ticker(ticker)
    , m_directe(directe)
{
    setObjectName(QStringLiteral("xifresClau"));
    QVBoxLayout *v = columna(this, 10);
    setContentsMargins(0, 14, 0, 0);
    auto *kpi = new FilaKPI(10);
    kpi->setObjectName(QStringLiteral("filaKpi"));
    const DadesValor &d = p.d;
    // This has to come before the card is added: the first call finds m_preu null and creates the
    // card that the next line hands to the row.
    posaPreu();
    kpi->afegeix(m_preu, 1);
    const auto targeta = [&](const char *titol, const QString &valor, std::optional<QString> detall) {
        TargetaKPI::Dades x;
        x.titol = ::tr(titol);
        x.valor = valor;
        x.detall = std::move(detall);
        kpi->afegeix(new TargetaKPI(e, x), 1);
    };
    targeta("Capitalització", TextosValor::gros(d.capitalitzacio), d.divisa);
    targeta("PER", formataFix(d.per, 1),
        d.perFutur && *d.perFutur != 0 ? std::optional(::tr("%@ amb el benefici esperat", formataFix(d.perFutur, 1)))
                                       : std::nullopt);
    targeta("Marge net", formataPct(d.margeNet, 1, false, QLocale()), std::nullopt);
    targeta("Rendibilitat dels fons propis", formataPct(d.roe, 1, false, QLocale()), QStringLiteral("ROE"));
    // The only card that is left out when its figure is missing or zero, so the row has five or
    // six cards with the price. The payout line has a test of its own: a yield without a payout
    // ratio still gets its card, just with no detail.
    if (d.rendimentDiv && *d.rendimentDiv != 0)
        targeta("Dividend", formataPct(d.rendimentDiv, 2, false, QLocale()),
            d.repartiment && *d.repartiment != 0
                ? std::optional(::tr("reparteix el %@%% del que guanya", formataFix(d.repartiment, 0)))
                : std::nullopt);
    v->addWidget(kpi);

    if (d.alt52 && d.baix52 && d.dins52) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("rangAny"));
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto *any = new TextKit(e, ::tr("Any"), 13);
        any->setTo(TextKit::To::tenue);
        h->addWidget(any, 0, Qt::AlignVCenter);
        auto *baix = new TextKit(e, formataFix(d.baix52, 2), 13);
        baix->setDisseny(DissenyLletra::monospai);
        h->addWidget(baix, 0, Qt::AlignVCenter);
        h->addWidget(new BarraAny(e, *d.dins52), 1, Qt::AlignVCenter);
        auto *alt = new TextKit(e, formataFix(d.alt52, 2), 13);
        alt->setDisseny(DissenyLletra::monospai);
        h->addWidget(alt, 0, Qt::AlignVCenter);
        h->addStretch(1);
        v->addWidget(fila);
    }
    connect(&m_directe, &DirecteVM::ticsCanviat, this, &XifresClauValor::posaPreu);
}

// Covers deletion while visible. The QWidget destructor does hide the widget, but by then the
// hideEvent override no longer runs, and the model, which belongs to the sheet, would go on
// streaming.
XifresClauValor::~XifresClauValor()
{
    m_directe.atura();
}

void XifresClauValor::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. hideEvent ignores them as well, so the stream was not stopped then and needs no
    // new start.
    if (e->spontaneous())
        return;
    // The stock stream for the sheet ticker, on US market hours.
    m_directe.segueix({{m_ticker, m_ticker}}, FontDirecte::yahoo, {}, HorariDirecte::eua);
}

void XifresClauValor::hideEvent(QHideEvent *e)
{
    WidgetKit::hideEvent(e);
    if (e->spontaneous())
        return;
    m_directe.atura();
}

// m_preu decides between two modes. The first call, from the constructor, builds the card; later
// calls, from ticsCanviat, rewrite its texts in place and return early, so the row's layout is
// left alone. With no price the value is a dash without the currency.
void XifresClauValor::posaPreu()
{
    const auto it = m_directe.tics().constFind(m_ticker);
    const Tic *tic = it == m_directe.tics().cend() ? nullptr : &*it;
    const TextosValor::PreuKpi preu = TextosValor::preu(m_p, tic);
    const QString divisa = TextosValor::divisa(m_p);
    const QString valor = preu.preu ? formataFix(preu.preu, 2) + QLatin1Char(' ') + divisa : QStringLiteral("—");
    if (m_preu) {
        // A publication: only the price card's two lines change, in place.
        m_preu->setValor(valor, QColor());
        // The change line is the card's third text (title, value, change).
        const QList<TextKit *> linies = m_preu->findChildren<TextKit *>(Qt::FindDirectChildrenOnly);
        // value(2) gives null and not a failure when the card has fewer than three direct texts.
        // The index depends on the order in which TargetaKPI creates its children, so a change
        // there has to be followed here.
        if (TextKit *v = linies.value(2)) {
            v->setText(formataVariacio(preu.variacio, divisa, 2, QLocale()));
            const SigneVariacio s = preu.variacio ? preu.variacio->signe() : SigneVariacio::neutre;
            if (s == SigneVariacio::puja)
                v->setColor(Color::puja());
            else if (s == SigneVariacio::baixa)
                v->setColor(Color::baixa());
            else
                v->setTo(TextKit::To::tenue);
        }
        ++m_redibuixos;
        return;
    }
    TargetaKPI::Dades d;
    d.titol = ::tr("Preu");
    d.valor = valor;
    // The position in the year's range is written only when the card is created: the in-place
    // branch does not touch it, so it stays at the record's figure while the live price moves. A
    // dins52 of 73 reads "73% de l'any".
    if (m_p.d.dins52)
        d.detall = ::tr("%@%% de l'any", formataFix(m_p.d.dins52, 0));
    d.ambVariacio = true;
    d.variacio = preu.variacio;
    d.divisaVariacio = divisa;
    d.decimalsVariacio = 2;
    m_preu = new TargetaKPI(entorn(), d);
    m_preu->setObjectName(QStringLiteral("preu"));
}

QStringList XifresClauValor::targetaPreu() const
{
    return m_preu ? m_preu->linies() : QStringList();
}

// ---- the sheet ----

ValorView::ValorView(
    QuorvelAPI &api, const QString &t, NavegacioClosa &navegacio, const Entorn *e, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_t(t)
    , m_navegacio(&navegacio)
    , m_entorn(e)
    , m_directe(std::make_unique<DirecteVM>(std::move(config)))
{
    setObjectName(QStringLiteral("valorView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // Both callbacks are kept by the loader. The first holds a pointer to the client and its own
    // copy of the ticker, so the client has to outlive the sheet; the second uses this, which the
    // destructor keeps valid by deleting the loader first.
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaValor>(
        [a, t](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaValor>(QStringLiteral("valor"), {{QStringLiteral("t"), t}}, politica);
        },
        PantallaBase<PantallaValor>::cada(std::nullopt),
        [this](const PantallaValor &p, std::function<void()>) { return contingut(p); }, &navegacio, this);
    v->addWidget(m_carregador);
}

// A QWidget deletes its children in its base destructor, after the members of this class are gone.
// Deleting the loader by hand lets the key figures still call atura on a live model. The flag is
// cleared before that, so a follow reply that comes later leaves the sheet alone.
ValorView::~ValorView()
{
    *m_viva = false;
    // The key figures hold the live model: they go before it does.
    delete m_carregador;
    m_directe->atura();
}

// Can run more than once in the life of a sheet. The record is copied because the header's buttons
// read it long after this call. The tests go by precedence: a redirect wins over an error, and an
// error over any content.
QWidget *ValorView::contingut(const PantallaValor &p)
{
    m_p = p;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("fitxa"));
    QVBoxLayout *v = columna(w, 0);
    w->setContentsMargins(24, 16, 24, 24);
    if (p.redirigeix) {
        auto *t = new TextKit(m_entorn, ::tr("Obrint la fitxa del fons…"), 14);
        t->setObjectName(QStringLiteral("redirigint"));
        t->setTo(TextKit::To::tenue);
        v->addWidget(t);
        // Handed over once, after the text is on screen; the shell then
        // closes this sheet and opens the fund's.
        QTimer::singleShot(0, this, [this, ticker = TextosValor::ticker(p, m_t)] {
            if (m_redirigit || !m_navegacio)
                return;
            m_redirigit = true;
            // valorObert is cleared last because that closes the sheet; the local pointer spares
            // the later calls from reading a member.
            NavegacioClosa *n = m_navegacio;
            n->setFonsObert(FonsObert{ticker, QString()});
            n->setRutaWeb(std::nullopt);
            n->setValorObert(std::nullopt);
        });
        return w;
    }
    if (p.error) {
        auto *b = new Buit(m_entorn, *p.error);
        b->setObjectName(QStringLiteral("buit"));
        v->addWidget(b);
        return w;
    }
    v->addWidget(p.cripto ? fitxaCripto(p) : fitxaAccio(p));
    return w;
}

// Serves both kinds of sheet: cripto is null for a stock and otherwise replaces the record's name
// and symbol and adds the rank. The button and the error line are kept in guarded pointers, so the
// newest header is the one that actualitzaCapcalera updates.
QWidget *ValorView::capcalera(const PantallaValor &p, const FitxaCripto *cripto)
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("capcalera"));
    QVBoxLayout *v = columna(w, 6);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    auto *nom = new TextKit(e, cripto ? cripto->nom : p.nom, 22, QFont::DemiBold);
    nom->setObjectName(QStringLiteral("nom"));
    nom->setMinim(0.6);
    fila->addWidget(nom, 0, Qt::AlignBaseline);
    auto *tic = new TextKit(e, cripto ? cripto->simbol : p.t, 14);
    tic->setObjectName(QStringLiteral("ticker"));
    tic->setDisseny(DissenyLletra::monospai);
    tic->setTo(TextKit::To::tenue);
    fila->addWidget(tic, 0, Qt::AlignBaseline);
    const auto etiqueta = [&](const QString &text, const char *nomObjecte) {
        auto *x = new Etiqueta(e, text, false);
        x->setObjectName(QString::fromLatin1(nomObjecte));
        fila->addWidget(x, 0, Qt::AlignVCenter);
    };
    if (cripto && cripto->rang)
        etiqueta(QStringLiteral("#") + QString::number(*cripto->rang), "rang");
    if (p.d.sector && !p.d.sector->isEmpty())
        etiqueta(*p.d.sector, "sector");
    if (p.d.pais && !p.d.pais->isEmpty())
        etiqueta(*p.d.pais, "pais");
    fila->addStretch(1);
    auto *segueix = new QPushButton;
    segueix->setObjectName(QStringLiteral("segueix"));
    segueix->setAutoDefault(false);
    segueix->setToolTip(::tr("L'afegeix a la llista de Seguiment"));
    connect(segueix, &QPushButton::clicked, this, &ValorView::segueix);
    fila->addWidget(segueix);
    m_botoSegueix = segueix;
    auto *terminal = new QPushButton(::tr("Obre'l al terminal →"));
    terminal->setObjectName(QStringLiteral("terminal"));
    terminal->setAutoDefault(false);
    connect(terminal, &QPushButton::clicked, this, &ValorView::obreTerminal);
    fila->addWidget(terminal);
    v->addLayout(fila);
    auto *error = new TextKit(e, QString(), 13);
    error->setObjectName(QStringLiteral("errorSegueix"));
    error->setColor(Color::baixa());
    error->setMultilinia(true);
    v->addWidget(error);
    m_textError = error;
    actualitzaCapcalera();
    return w;
}

void ValorView::actualitzaCapcalera()
{
    // Either source is enough: the record's flag or a request that succeeded in this sheet. A
    // later record that still says otherwise does not bring the button back.
    const bool seguit = (m_p && m_p->seguit) || m_seguint;
    if (m_botoSegueix) {
        m_botoSegueix->setText(seguit ? ::tr("Ja el segueixes") : ::tr("Segueix"));
        habilitaSenseSaltFocus(m_botoSegueix, !seguit && !m_ocupat);
    }
    if (m_textError) {
        m_textError->setText(m_error.value_or(QString()));
        m_textError->setVisible(m_error.has_value());
    }
}

// Lets one request run at a time and returns without waiting for the reply; the coroutine reports
// back through the members. An error from an earlier try stays visible until this one ends.
void ValorView::segueix()
{
    if (!m_p || m_ocupat || m_p->seguit || m_seguint)
        return;
    m_ocupat = true;
    actualitzaCapcalera();
    // The record's own ticker, or the one asked for when the record has none.
    const QString ticker = TextosValor::ticker(*m_p, m_t);
    // The lambda must capture nothing: its closure is destroyed at the end of this statement,
    // while parameters are copied into the coroutine's frame and survive the wait. What is needed
    // after co_await is therefore passed in.
    [](QPointer<ValorView> jo, std::shared_ptr<bool> viva, QuorvelAPI *api, QString t, QString nom,
        QPointer<NavegacioClosa> navegacio) -> QCoro::Task<void> {
        std::optional<QString> error;
        try {
            co_await api->afegeixWatch(t, nom, QStringLiteral("Altres"));
        } catch (const APIError &e) {
            // Runs before the check on the sheet, so an expired session is reported even if the
            // sheet was closed during the wait.
            if (e.cas() == APIError::Cas::notAuthenticated && navegacio && navegacio->onSessioCaducada)
                navegacio->onSessioCaducada();
            error = textAmable(e);
        } catch (const std::exception &e) {
            error = textAmable(e);
        }
        // No member may be touched before this test. The flag turns false at the start of the
        // ValorView destructor, earlier than the guarded pointer becomes null, and covers the time
        // between the two.
        if (!*viva || !jo)
            co_return;
        if (!error) {
            jo->m_seguint = true;
            jo->m_error.reset();
        } else {
            jo->m_error = error;
        }
        // Cleared on success and on failure, otherwise a failed try would leave the button
        // disabled.
        jo->m_ocupat = false;
        jo->actualitzaCapcalera();
    }(this, m_viva, &m_api, ticker, m_p->nom, m_navegacio);
}

void ValorView::obreTerminal()
{
    if (!m_p || !m_navegacio)
        return;
    const QString simbol = m_p->cripto ? m_p->cripto->simbol + QStringLiteral("USDT") : TextosValor::ticker(*m_p, m_t);
    m_navegacio->obreTerminal(simbol);
}

QWidget *ValorView::grafic(const PantallaValor &p, const QString &nom)
{
    QList<SerieNomenada> series;
    if (p.graficCru)
        series.append({nom, *p.graficCru});
    auto *g = new GraficLiniaNavegable(m_entorn, series, 365, TextosValor::divisa(p), [](double x) {
        return std::isfinite(x) ? formataFix(x, 2) : QStringLiteral("—");
    });
    g->setObjectName(QStringLiteral("grafic"));
    auto *f = new Figura(m_entorn, ::tr("Preu"), ::tr("Deu anys, o tot el que n'hi hagi"), g);
    f->setObjectName(QStringLiteral("figuraPreu"));
    return f;
}

// The column shows the sections in the order they are added. Parts such as the holding, the
// profile or the dividend are tested first and left out when missing, and a provider error adds a
// notice without stopping the rest.
QWidget *ValorView::fitxaAccio(const PantallaValor &p)
{
    const Entorn *e = m_entorn;
    const QString ticker = TextosValor::ticker(p, m_t);
    const DadesValor &d = p.d;
    auto *w = new QWidget;
    QVBoxLayout *v = columna(w, 0);
    QPointer<NavegacioClosa> nav = m_navegacio;
    const std::function<void()> sessio = [nav] {
        if (nav && nav->onSessioCaducada)
            nav->onSessioCaducada();
    };
    v->addWidget(capcalera(p, nullptr));
    v->addWidget(new BlocResultats(m_api, ticker, p.nom, true, e));
    if (d.teError())
        v->addWidget(textTaronja(e,
            ::tr("Yahoo no ha contestat: %@ Sol ser que ha limitat les peticions; d'aquí a una estona torna a anar.",
                *d.error),
            10));
    // A price from either source is enough. With neither, the row is left out and no live stream
    // starts, since XifresClauValor is what starts it.
    if (d.preu || (p.dia && p.dia->preu))
        v->addWidget(new XifresClauValor(p, ticker, *m_directe, e));
    if (p.teu)
        v->addWidget(SeccionsValor::elTeu(*p.teu, p.moneda, e));
    v->addWidget(grafic(p, p.nom));
    if (p.perfil)
        v->addWidget(new BlocPerfil(*p.perfil, e));
    if (!p.propers.isEmpty())
        v->addWidget(SeccionsValor::propers(m_api, p, ticker, e, sessio));
    if (p.dividend)
        v->addWidget(SeccionsValor::dividend(*p.dividend, TextosValor::divisa(p), e));
    v->addWidget(new BlocResultats(m_api, ticker, p.nom, false, e));
    v->addWidget(SeccionsValor::taulesRatios(d, e));
    if (p.lecturaPot || p.lectura)
        v->addWidget(new BlocLectura(m_api, ticker, p.lectura, e, sessio));
    // The yearly accounts give way to the statements once they arrive: two
    // tables of one year's figures from two sources would disagree.
    QWidget *comptes = d.compte && !d.compte->isEmpty() ? SeccionsValor::comptes(*d.compte, d, e) : nullptr;
    // The answer may arrive after this content has been replaced or the sheet closed, so both
    // targets are guarded. qc is also null when the record has no yearly accounts.
    QPointer<ValorView> jo(this);
    QPointer<QWidget> qc(comptes);
    v->addWidget(blocFinancers(m_api, e, ticker, nullptr, [jo, qc](bool hi) {
        if (jo)
            jo->m_ambEdgar = hi;
        if (qc)
            qc->setVisible(!hi);
    }));
    if (comptes) {
        comptes->setVisible(!m_ambEdgar);
        v->addWidget(comptes);
    }
    v->addWidget(new BlocComparables(m_api, ticker, m_navegacio, e));
    if (p.fonsQueLaTenen)
        v->addWidget(new BlocFonsQueLaTenen(*p.fonsQueLaTenen, m_navegacio, e));
    v->addWidget(blocHistorial(m_api, e, ticker));
    v->addWidget(blocTecnic(m_api, e, ticker));
    if (d.objectiu && *d.objectiu != 0)
        v->addWidget(SeccionsValor::analistes(d, *d.objectiu, e));
    if (d.resum && !d.resum->isEmpty()) {
        auto *pista = new Pista(e, *d.resum);
        pista->setContentsMargins(0, 4, 0, 0);
        auto *g = new GrupPlegable(e, ::tr("A què es dedica"), pista, false);
        g->setObjectName(QStringLiteral("resum"));
        g->setContentsMargins(0, 18, 0, 0);
        v->addWidget(g);
    }
    if (d.duesMonedes.value_or(false)) {
        auto *t = textTaronja(e,
            ::tr("Compte: cotitza en %@ i presenta els comptes en %@. Els imports dels comptes van en la moneda dels "
               "comptes i el preu en la de la cotització; dividir-los entre ells no dona res que vulgui dir alguna "
               "cosa.",
                d.divisa.value_or(QString()), d.divisaComptes.value_or(QString())),
            14);
        t->setObjectName(QStringLiteral("duesMonedes"));
        v->addWidget(t);
    }
    return w;
}

// p.cripto must hold a value; contingut tests it before calling. The holding and the chart go into
// mig, which is passed to BlocsCripto and not added to this column here.
QWidget *ValorView::fitxaCripto(const PantallaValor &p)
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    QVBoxLayout *v = columna(w, 0);
    v->addWidget(capcalera(p, &*p.cripto));
    auto *mig = new QWidget;
    QVBoxLayout *m = columna(mig, 0);
    if (p.teu)
        m->addWidget(SeccionsValor::elTeu(*p.teu, p.moneda, e));
    m->addWidget(grafic(p, p.cripto->nom));
    auto *blocs = new BlocsCripto(m_api, *p.cripto, mig, e, m_navegacio);
    blocs->setContentsMargins(0, 10, 0, 0);
    v->addWidget(blocs);
    auto *t = new TextKit(e,
        ::tr("Això descriu, no recomana. Cap xifra d'aquesta pàgina és un consell ni sap res de tu: ni què tens, ni "
           "quan ho necessites, ni què pagues d'impostos."),
        13);
    t->setTo(TextKit::To::tenue);
    t->setMultilinia(true);
    t->setContentsMargins(0, 14, 0, 0);
    v->addWidget(t);
    return w;
}

#include "moc_ValorView.cpp"
