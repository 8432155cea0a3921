/*
 * Shows one fund as a sheet that is loaded as a record and turned into widgets. The outer view
 * owns the loader and the follow state, and for each record the loader builds either an error
 * message or the content widget, which keeps its own copy of the record. The content calls the
 * outer view to follow the fund and redraws its header when estatCanviat arrives. Free functions
 * turn the record into cards and rows of text. The chosen tab and range live in the application
 * settings, so sheets share them, while the follow state belongs to one view.
 */
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Kit/FocusSegur.h"
#include "Pantalles/Fons/PecesFonsFitxa.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Advertiment.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/SelectorSegmentat.h"
#include "Pantalles/Fons/PestanyesFons.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Gives an invalid colour for a missing, zero or non-finite value, which callers pass on as no
// colour of its own.
QColor perSigne(std::optional<double> x)
{
    if (x && std::isfinite(*x) && *x > 0)
        return Color::puja();
    if (x && std::isfinite(*x) && *x < 0)
        return Color::baixa();
    return {};
}

QString pct(std::optional<double> x, bool signe)
{
    return formataPct(x, 1, signe, QLocale());
}

TargetaKPI::Dades targeta(
    const QString &titol, const QString &valor, const QString &detall, const QColor &color)
{
    TargetaKPI::Dades d;
    d.titol = titol;
    d.valor = valor;
    d.detall = detall;
    d.color = color;
    return d;
}

} // namespace

// ---- rows and cards ----

namespace PecesFonsFitxa {

// The returns are coloured by their sign, whereas the maximum fall always takes the falling
// colour. Volatility is the one percentage formatted without a sign. The history length keeps one
// decimal, so 7.26 years reads as 7.3.
QList<TargetaKPI::Dades> kpis(const Metriques &m)
{
    return {targeta(::tr("1 any"), pct(m.ret1y, true), ::tr("últims 12 mesos"), perSigne(m.ret1y)),
        targeta(::tr("3 anys"), pct(m.ret3y, true), ::tr("anualitzat"), perSigne(m.ret3y)),
        targeta(::tr("5 anys"), pct(m.ret5y, true), ::tr("anualitzat"), perSigne(m.ret5y)),
        targeta(::tr("Volatilitat"), pct(m.vol, false), ::tr("anualitzada"), {}),
        targeta(::tr("Caiguda màxima"), pct(m.maxDd, true), ::tr("des d'un màxim"), Color::baixa()),
        targeta(QStringLiteral("Sharpe"), formataFix(m.sharpe, 2),
            ::tr("històric de %@ anys", formataFix(m.years, 1)), {})};
}

// Sortino, Calmar, the time under water and the current fall get a row only when they have a
// value. Best month, worst month and months in the green are always listed, so their formatting
// has to cope with a missing value.
QList<FilaMini> filesRisc(const RiscFons &r, const Metriques &m)
{
    QList<FilaMini> f;
    if (r.sortino)
        f.append({QStringLiteral("Sortino"), formataFix(r.sortino, 2), {}, {}});
    if (r.calmar)
        f.append({QStringLiteral("Calmar"), formataFix(r.calmar, 2), {}, {}});
    f.append({::tr("Millor mes"), pct(r.millorMes, true), Color::puja(), {}});
    f.append({::tr("Pitjor mes"), pct(r.pitjorMes, true), Color::baixa(), {}});
    // A missing month count is written as 0, because the text needs a number.
    f.append(
        {::tr("Mesos en verd"), ::tr("%@ de %d", pct(r.mesosVerds, false), r.mesos.value_or(0)), {}, {}});
    if (m.recuperacio) {
        // A value that is no whole number of months shows as absent.
        const std::optional<qint64> mesos = FonsFitxa::mesosSencers(*m.recuperacio);
        QString text = QStringLiteral("—");
        if (mesos)
            text = *mesos == 1 ? ::tr("1 mes") : ::tr("%d mesos", *mesos);
        f.append({::tr("Més temps sota l'aigua"), text, {}, {}});
    }
    // The falling colour starts strictly below -0.05: a value of -0.04 keeps the default colour
    // and -0.06 takes the falling one. The row itself is shown in both cases.
    if (r.sotaAiguaAra)
        f.append({::tr("Ara mateix, sota el seu màxim"), pct(r.sotaAiguaAra, true),
            *r.sotaAiguaAra < -0.05 ? Color::baixa() : QColor(), {}});
    return f;
}

// The two sources are independent, so the list may hold rows from both, from one or from neither.
// The category row needs a position and a category name, and counts the neighbours as its total:
// position 3 among 12 reads 3 de 12.
QList<FilaMini> llocFiles(const PantallaFonsFitxa &p)
{
    QList<FilaMini> f;
    if (p.posicio && !p.categoria.isEmpty())
        f.append({::tr(p.categoria), ::tr("%@ de %d", QString::number(*p.posicio), qint64(p.veins.size())),
            {}, {}});
    if (p.cnmv && p.cnmv->posicio) {
        const PosicioCnmv &x = *p.cnmv->posicio;
        f.append({::tr("Posició a 1 any") + QStringLiteral(" · ") + p.cnmv->vocacio,
            ::tr("%@ de %d", QString::number(x.pos), x.n), {}, {}});
        f.append({::tr("Per sobre de"), QString::number(x.percentil) + QStringLiteral(" %"), {}, {}});
    }
    return f;
}

// The rows appear in the order of the calls below. Missing and empty values are filtered in posa,
// so the checks at the calls guard only what must be read or calculated first.
QList<FilaMini> dades(const PantallaFonsFitxa &p)
{
    QList<FilaMini> f;
    // Translates the label here, so callers pass the untranslated key. A value that is absent or
    // empty adds no row.
    auto posa = [&f](const char *clau, const std::optional<QString> &valor, const QColor &color = {}) {
        if (valor && !valor->isEmpty())
            f.append({::tr(clau), *valor, color, {}});
    };
    const DadesFons &d = p.d;
    const std::optional<DadesCnmv> &c = p.cnmv;
    // The fund's own family name comes first; the manager in the CNMV record is used only when
    // that name is missing or empty.
    std::optional<QString> gestora;
    if (d.familia && !d.familia->isEmpty())
        gestora = d.familia;
    else if (c)
        gestora = FonsFitxa::capitalitza(c->gestora);
    posa(perTraduir("Gestora"), gestora);
    if (c)
        posa(perTraduir("Dipositari"), FonsFitxa::capitalitza(c->depositari));
    if (c && !c->vocacio.isEmpty())
        posa(perTraduir("Vocació inversora"), c->vocacio);
    posa(perTraduir("Categoria Morningstar"), d.categoria);
    posa(perTraduir("Divisa"), d.divisa);
    posa(perTraduir("ISIN"), p.isin);
    if (!p.domicili.isEmpty())
        posa(perTraduir("Domicili"), ::tr(p.domicili));
    // Zero assets count as unknown and add no row. The same rule holds for the class assets, the
    // annual fee and the beta below.
    if (d.patrimoni && *d.patrimoni != 0)
        posa(perTraduir("Patrimoni"), formataMilions(*d.patrimoni, d.divisa.value_or(QString())));
    if (c && c->patrimoni && *c->patrimoni != 0)
        posa(perTraduir("Patrimoni de la classe"), formataMilions(*c->patrimoni, c->divisa));
    // The fee comes as a fraction: 0.0125 * 100 gives 1.25, shown with two decimals and a percent
    // sign.
    if (d.comissio && *d.comissio != 0)
        posa(perTraduir("Comissió anual"), formataFix(*d.comissio * 100, 2) + QLatin1Char('%'));
    if (d.inici)
        posa(perTraduir("En marxa des de"), FonsFitxa::data(*d.inici));
    posa(perTraduir("Estrelles Morningstar"), FonsFitxa::estrelles(d.estrelles));
    if (d.beta && *d.beta != 0)
        posa(perTraduir("Beta a 3 anys"), formataFix(d.beta, 2));
    if (c && c->participes)
        posa(perTraduir("Partícips"), formataFix(c->participes, 0));
    // Here zero is a real result, so only a missing value drops the row; a zero return is shown
    // without a colour of its own.
    if (d.ytd)
        posa(perTraduir("Enguany"), pct(d.ytd, true), perSigne(d.ytd));
    return f;
}

// With a reference the value loses its decimals: 1234.56 becomes 1235 instead of keeping both,
// with the separators of the default locale. Values that are not finite show a dash.
QString formatValor(double v, bool ambReferencia)
{
    if (!std::isfinite(v))
        return QStringLiteral("—");
    return QLocale().toString(v, 'f', ambReferencia ? 0 : 2);
}

} // namespace PecesFonsFitxa

// ---- the view ----

FonsFitxaView::FonsFitxaView(QuorvelAPI &api, const QString &t, const QString &isin,
    NavegacioClosa &navegacio, const Entorn *entorn, bool compacte, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_t(t)
    , m_isin(isin)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_compacte(compacte)
{
    setObjectName(QStringLiteral("fonsFitxa"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    // The builder below may be called whenever a record arrives, so it holds the view through a
    // guarded pointer instead of a bare this.
    QPointer<FonsFitxaView> jo(this);
    m_carregador = new PantallaBase<PantallaFonsFitxa>(
        [a, t, isin](CauPantalles::Politica politica) {
            // The ticker and ISIN are sent as the sheet was opened, and both are part of each load
            // under the policy the loader asks for.
            return a->carregaPantalla<PantallaFonsFitxa>(QStringLiteral("fons-fitxa"),
                {{QStringLiteral("t"), t}, {QStringLiteral("isin"), isin}}, politica);
        },
        PantallaBase<PantallaFonsFitxa>::cada(std::nullopt),
        [jo, entorn](const PantallaFonsFitxa &p, std::function<void()>) -> QWidget * {
            // A record with an error yields only the message; no header, cards or tabs are built
            // for it.
            if (p.error) {
                auto *b = new Buit(entorn, *p.error);
                b->setObjectName(QStringLiteral("errorFons"));
                return b;
            }
            return new FitxaFons(p, jo);
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

QString FonsFitxaView::pestanya()
{
    // Falls back to the summary tab when nothing has been stored yet.
    return QSettings().value(clauPestanya, QStringLiteral("resum")).toString();
}

void FonsFitxaView::setPestanya(const QString &codi)
{
    QSettings().setValue(clauPestanya, codi);
}

QString FonsFitxaView::rang()
{
    return QSettings().value(clauRang, QStringLiteral("5A")).toString();
}

void FonsFitxaView::setRang(const QString &codi)
{
    QSettings().setValue(clauRang, codi);
}

void FonsFitxaView::setRendPerAnys(bool si)
{
    // Setting the same value again emits nothing, so listeners don't rebuild for no change.
    if (m_rendPerAnys == si)
        return;
    m_rendPerAnys = si;
    Q_EMIT rendPerAnysCanviat();
}

void FonsFitxaView::canviaSeguit(const PantallaFonsFitxa &p, bool seguir)
{
    // The busy flag is raised before the request starts and announced at once, so the header can
    // disable the button. Further calls are ignored until the reply or failure clears it.
    if (m_ocupat)
        return;
    m_ocupat = true;
    Q_EMIT estatCanviat();
    // The actions name the fund as the sheet was opened when the record
    // carries no ticker.
    const QString t = tickerDe(p);
    const QString nom = p.nom;
    // The lambda captures nothing and takes all it needs as parameters, by value. Those are copied
    // into the coroutine, while captures would die with the temporary lambda at the end of this
    // statement, before the reply comes.
    [](QPointer<FonsFitxaView> v, QuorvelAPI *api, QString t, QString nom, bool seguir) -> QCoro::Task<void> {
        std::optional<RespostaMeus> r;
        std::exception_ptr error;
        try {
            // Two awaits in one conditional expression miscompile on GCC 12.
            if (seguir)
                r = co_await api->afegeixFons(t, nom, QString());
            else
                r = co_await api->treuFonsTicker(t);
        } catch (...) {
            // The exception is kept and dealt with after the block, so that success and failure
            // share the check that the view still exists and the release of the busy flag.
            error = std::current_exception();
        }
        if (!v)
            co_return; // the sheet closed meanwhile
        v->m_ocupat = false;
        if (r) {
            const QString T = t.toUpper();
            // The new state is read from the list in the reply, not assumed from the action asked
            // for. Both sides are put in capitals, so abc in the list matches the ticker ABC.
            v->m_seguitAra = std::any_of(
                r->meus.begin(), r->meus.end(), [&T](const QString &x) { return x.toUpper() == T; });
            v->m_error.reset();
        } else if (PantallaBaseNucli::sessioCaducada(error)) {
            Q_EMIT v->estatCanviat();
            if (v->m_navegacio && v->m_navegacio->onSessioCaducada)
                v->m_navegacio->onSessioCaducada();
            co_return;
        } else {
            v->m_error = PantallaBaseNucli::missatge(error);
        }
        Q_EMIT v->estatCanviat();
    }(this, m_api, t, nom, seguir);
}

// ---- the content ----

FitxaFons::FitxaFons(const PantallaFonsFitxa &p, FonsFitxaView *vista, QWidget *parent)
    : WidgetKit(vista ? vista->entorn() : nullptr, parent)
    , m_p(p)
    , m_vista(vista)
{
    // The header is built first because it creates the follow button and the error text, which
    // actualitzaCapcalera needs; the signal that calls it is connected last.
    setObjectName(QStringLiteral("fitxaFons"));
    const Entorn *e = entorn();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(0);
    v->addWidget(capcalera());
    // An error inside the fund's data is only a warning: the cards and tabs are still built below
    // it.
    if (p.d.teError()) {
        v->addSpacing(10);
        auto *a = new Advertiment(e, *p.d.error);
        a->setObjectName(QStringLiteral("advertiment"));
        v->addWidget(a);
    }
    v->addSpacing(14);
    auto *kpis = new FilaKPI(10);
    kpis->setObjectName(QStringLiteral("kpis"));
    for (const TargetaKPI::Dades &d : PecesFonsFitxa::kpis(p.m))
        kpis->afegeix(new TargetaKPI(e, d), 1);
    v->addWidget(kpis);
    v->addSpacing(18);

    QList<SelectorSegmentat::Segment> segments;
    for (FonsFitxa::Pestanya x : FonsFitxa::pestanyes(p))
        segments.append({::tr(FonsFitxa::info(x).titol), QString::fromLatin1(FonsFitxa::info(x).codi)});
    // The stored code passes through pestanyaMostrada together with the record, since it may come
    // from another fund with other tabs. The result is not written back, so the user's stored
    // choice stays as it was.
    m_mostrada = FonsFitxa::pestanyaMostrada(p, FonsFitxaView::pestanya());
    m_selector = new SelectorSegmentat(e, segments, QString::fromLatin1(FonsFitxa::info(m_mostrada).codi));
    m_selector->setObjectName(QStringLiteral("pestanyes"));
    v->addWidget(m_selector, 0, Qt::AlignLeft);
    connect(m_selector, &SelectorSegmentat::activat, this, [this](const QString &codi) {
        // Only a pick by the user reaches the settings. It is stored before the tab is built.
        FonsFitxaView::setPestanya(codi);
        mostra(FonsFitxa::pestanyaMostrada(m_p, codi));
    });
    m_pestanya = pestanyaDe(m_mostrada);
    v->addWidget(m_pestanya);
    v->addStretch(1);
    if (vista)
        connect(vista, &FonsFitxaView::estatCanviat, this, &FitxaFons::actualitzaCapcalera);
}

// Builds the new tab from the same record and puts it in the old one's place in the layout.
// m_pestanya must point to the widget in the layout on entry, or there is nothing to replace.
void FitxaFons::mostra(FonsFitxa::Pestanya p)
{
    m_mostrada = p;
    m_selector->setTriat(QString::fromLatin1(FonsFitxa::info(p).codi));
    QWidget *nou = pestanyaDe(p);
    // The layout's item for the old tab is the caller's to delete.
    delete layout()->replaceWidget(m_pestanya, nou);
    // The old tab is still a child of this widget after the swap, so it is hidden at once to keep
    // it from showing over the new one. Deletion waits for the event loop, as the call may come
    // from a signal raised inside that tab.
    m_pestanya->hide();
    m_pestanya->deleteLater();
    m_pestanya = nou;
}

// There is no default case, so a new tab value needs its own case here: w would otherwise stay
// null and be used just below. The holdings tab is the only one that takes the surroundings
// instead of the view.
QWidget *FitxaFons::pestanyaDe(FonsFitxa::Pestanya x)
{
    using P = FonsFitxa::Pestanya;
    QWidget *w = nullptr;
    switch (x) {
    case P::resum:
        w = PestanyesFons::resum(m_p, m_vista);
        break;
    case P::rendiment:
        w = PestanyesFons::rendiment(m_p, m_vista);
        break;
    case P::risc:
        w = PestanyesFons::risc(m_p, m_vista);
        break;
    case P::cartera:
        w = PestanyesFons::composicio(m_p, entorn());
        break;
    case P::categoria:
        w = PestanyesFons::veins(m_p, m_vista);
        break;
    case P::documents:
        w = PestanyesFons::documents(m_p, m_vista);
        break;
    }
    w->setObjectName(QStringLiteral("pestanya_") + QString::fromLatin1(FonsFitxa::info(x).codi));
    return w;
}

QWidget *FitxaFons::capcalera()
{
    const Entorn *e = entorn();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("capcalera"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto *fila = new FilaAdaptable(Qt::AlignVCenter, 10);
    auto *nom = new TextKit(e, m_p.nom, 22, QFont::DemiBold);
    nom->setObjectName(QStringLiteral("nomFons"));
    nom->setMinim(0.6);
    fila->afegeix(nom, 1);
    m_seguir = new QPushButton;
    m_seguir->setObjectName(QStringLiteral("seguir"));
    m_seguir->setAutoDefault(false);
    // Reads the follow state at the moment of the click, so it reverses what the last reply said
    // and not what the record held when the header was built.
    connect(m_seguir, &QPushButton::clicked, this, [this] {
        if (m_vista)
            m_vista->canviaSeguit(m_p, !m_vista->seguit(m_p));
    });
    fila->afegeix(m_seguir);
    auto *terminal = new QPushButton(EstilKit::textLiteral(::tr("Obre'l al terminal →")));
    terminal->setObjectName(QStringLiteral("terminal"));
    terminal->setAutoDefault(false);
    connect(terminal, &QPushButton::clicked, this, [this] {
        if (m_vista && m_vista->navegacio())
            m_vista->navegacio()->obreTerminal(m_vista->tickerDe(m_p));
    });
    fila->afegeix(terminal);
    v->addWidget(fila);

    auto *linia = new FilaAdaptable(Qt::AlignVCenter, 8);
    auto *t = new TextKit(e, m_p.t, 13, QFont::Normal);
    t->setDisseny(DissenyLletra::monospai);
    t->setTo(TextKit::To::tenue);
    linia->afegeix(t);
    if (m_p.d.tipus && !m_p.d.tipus->isEmpty())
        linia->afegeix(new Etiqueta(e, FonsFitxa::nomTipusFons(*m_p.d.tipus), false));
    if (m_p.actiu)
        linia->afegeix(new Etiqueta(e, ::tr("gestió activa"), false));
    QStringList parts;
    for (const std::optional<QString> &x : {m_p.d.familia, m_p.d.categoria})
        if (x && !x->isEmpty())
            parts.append(*x);
    if (!parts.isEmpty()) {
        auto *detall = new TextKit(e, parts.join(QStringLiteral(" · ")), 13);
        detall->setTo(TextKit::To::tenue);
        linia->afegeix(detall, 1);
    } else {
        // With no family or category, an empty widget takes the stretch in their place, so the
        // ticker and labels stay packed at the start.
        linia->afegeix(new QWidget, 1);
    }
    v->addWidget(linia);

    m_error = new TextKit(e, QString(), 13);
    m_error->setObjectName(QStringLiteral("errorSeguir"));
    m_error->setColor(Color::baixa());
    m_error->setTo(TextKit::To::propi);
    v->addWidget(m_error);
    // Sets the button's text and the visibility of the error line for the first time; both have
    // been created just above, as the call requires.
    actualitzaCapcalera();
    return w;
}

// Brings the header in line with the view's follow state, on building and after each estatCanviat.
// Without a view it leaves everything as it is.
void FitxaFons::actualitzaCapcalera()
{
    if (!m_vista)
        return;
    const bool seguit = m_vista->seguit(m_p);
    m_seguir->setText(seguit ? ::tr("Deixa de seguir-lo") : ::tr("Segueix-lo"));
    habilitaSenseSaltFocus(m_seguir, !m_vista->ocupat());
    const std::optional<QString> &error = m_vista->error();
    m_error->setText(error.value_or(QString()));
    // The line is hidden when there is no error, so an empty text takes no room under the header.
    m_error->setVisible(error.has_value());
}

#include "moc_FonsFitxaView.cpp"
