/*
 * Draws a security's return profile, the funds that hold it and its peers. The first two are built
 * once, in their constructors, from a record passed in; the peers come from an asynchronous load
 * started by the first show or a change of ticker, and omple() rebuilds that block from m_c. The
 * BlocsPerfil functions prepare texts and touch no widget, while the larger tables pair a cell
 * function with an ordering function over the same copied rows. A click on a row ends in obre(),
 * which changes the navigation state.
 */
#include "BlocsFitxa/BlocsPerfil.h"

#include "Client/QuorvelAPI_FitxaValor.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"

#include <QGridLayout>
#include <QLocale>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString pct(std::optional<double> x)
{
    return formataPct(x, 1, true, QLocale());
}

// Rise, fall, or ink at zero and for a missing value; by the unrounded value.
QColor colorDe(std::optional<double> x)
{
    // The finite test is needed because NaN compares false with everything: it would pass the zero
    // test, fail the > 0 test and come out in the fall colour. An invalid QColor stands for ink.
    if (!x || !std::isfinite(*x) || *x == 0)
        return {};
    return *x > 0 ? Color::puja() : Color::baixa();
}

QVBoxLayout *pila(QWidget *w, int espai)
{
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 18, 0, 0);
    v->setSpacing(espai);
    return v;
}

Columna columna(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

} // namespace

namespace BlocsPerfil {

// Cuts a time off first: "2024-03-15T00:00" becomes "2024-03-15", splits into 2024, 03 and 15, and
// returns "15/03/2024". The parts are reordered as text, without passing through a date type.
QString dataPerfil(const QString &text)
{
    const QStringList peces = text.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() == 3)
        return peces.at(2) + QLatin1Char('/') + peces.at(1) + QLatin1Char('/') + text.left(4);
    return text + QLatin1Char('/') + text.left(4);
}

// BlocPerfil pairs these rows with a list of colours by index, so a row added or moved here needs
// the same change there. With 7 positive years out of 10 the last row reads "7 de 10".
QList<std::pair<QString, QString>> filesAnys(const PerfilValor::Anys &a)
{
    const QString punt = QStringLiteral(" · ");
    return {{::tr("Mitjana anual"), pct(a.mitjana)},
        {::tr("Millor any"), pct(a.millor.pct) + punt + QString::number(a.millor.any)},
        {::tr("Pitjor any"), pct(a.pitjor.pct) + punt + QString::number(a.pitjor.any)},
        {::tr("Anys en positiu"), ::tr("%@ de %@", QString::number(a.positius), QString::number(a.n))}};
}

QList<std::pair<QString, QString>> filesCaigudes(const PerfilValor::Caigudes &c)
{
    // Three outcomes: no worst fall keeps this dash, a fall without a recovery date says it is not
    // yet recovered, and otherwise the date is shown.
    QString recuperada = QStringLiteral("—");
    if (c.pitjor)
        recuperada = c.pitjor->recuperat ? dataPerfil(*c.pitjor->recuperat) : ::tr("encara no recuperada");
    return {{::tr("Des del màxim"), pct(c.ara)},
        {::tr("Pitjor caiguda"), c.pitjor ? pct(c.pitjor->pct) : QStringLiteral("—")},
        {::tr("Recuperada"), recuperada},
        {::tr("Més temps sota màxims"),
            c.diesSotaMax == 1 ? ::tr("1 dia") : ::tr("%@ dies", QString::number(c.diesSotaMax))}};
}

QString pistaPerfil(const PerfilValor &p)
{
    return p.ambDividends
        ? ::tr("Rendiment total, amb els dividends reinvertits, amb tancaments diaris ajustats des del %@.",
            dataPerfil(p.desDe))
        : ::tr("Rendiment del preu, sense dividends, amb tancaments diaris des del %@.", dataPerfil(p.desDe));
}

QString pistaFons(const FonsQueLaTenen &f)
{
    // f.n is the total and f.files the rows listed. With n = 12 and 5 rows the text says that 12
    // funds hold it and the 5 where it weighs most are shown; with n = 3 and 3 rows it gives just
    // the total.
    if (f.files.size() < f.n)
        return f.files.size() == 1
            ? ::tr(
                "%@ fons espanyols la tenen a la cartera; aquí, el fons on pesa més.", QString::number(f.n))
            : ::tr("%@ fons espanyols la tenen a la cartera; aquí, els %@ on pesa més.", QString::number(f.n),
                QString::number(f.files.size()));
    return f.n == 1 ? ::tr("1 fons espanyol la té a la cartera.")
                    : ::tr("%@ fons espanyols la tenen a la cartera.", QString::number(f.n));
}

// Takes the last two characters as the month and the first four as the year: "2024-06" and
// "202406" both give "06/2024". The text has to end in its month; a full date would put the day
// there.
QString carteraFons(const QString &periode)
{
    return periode.right(2) + QLatin1Char('/') + periode.left(4);
}

QString signeDivisa(const QString &codi)
{
    if (codi == QLatin1String("EUR"))
        return QStringLiteral("€");
    if (codi == QLatin1String("USD"))
        return QStringLiteral("$");
    return codi;
}

} // namespace BlocsPerfil

// ---- return profile ----

BlocPerfil::BlocPerfil(const PerfilValor &p, const Entorn *e, QWidget *parent)
    : WidgetKit(e, parent)
{
    setObjectName(QStringLiteral("blocPerfil"));
    QVBoxLayout *v = pila(this, 12);
    v->addWidget(new Seccio(e, ::tr("Rendiment")));
    auto *kpi = new FilaKPI(8);
    kpi->setObjectName(QStringLiteral("terminis"));
    for (const PerfilValor::Termini &t : p.terminis) {
        TargetaKPI::Dades d;
        d.titol = ::tr(t.clau);
        d.valor = pct(t.pct);
        d.color = colorDe(t.pct);
        kpi->afegeix(new TargetaKPI(e, d), 1);
    }
    v->addWidget(kpi);
    auto *graella = new QWidget;
    auto *g = new QGridLayout(graella);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(24);
    g->setVerticalSpacing(18);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    // The next free column: without p.anys the falls go to column 0 instead of leaving a gap.
    int col = 0;
    if (p.anys) {
        const PerfilValor::Anys &a = *p.anys;
        QList<FilaMini> files;
        // Follows the row order of filesAnys(). The last entry has no colour because it is a
        // count, not a return. Fewer colours than rows would make colors.at(k) go out of range.
        const QList<QColor> colors{colorDe(a.mitjana), colorDe(a.millor.pct), colorDe(a.pitjor.pct), QColor()};
        const auto textos = BlocsPerfil::filesAnys(a);
        for (qsizetype k = 0; k < textos.size(); ++k)
            files.append({textos.at(k).first, textos.at(k).second, colors.at(k), std::nullopt});
        auto *t = new MiniTaula(e, ::tr("Any a any"), files);
        t->setObjectName(QStringLiteral("anys"));
        g->addWidget(t, 0, col++, Qt::AlignTop);
    }
    if (p.caigudes) {
        const PerfilValor::Caigudes &c = *p.caigudes;
        QList<FilaMini> files;
        // Same pairing by index, here with filesCaigudes(): the two falls get a colour, the
        // recovery and the days don't.
        const QList<QColor> colors{
            colorDe(c.ara), c.pitjor ? colorDe(c.pitjor->pct) : QColor(), QColor(), QColor()};
        const auto textos = BlocsPerfil::filesCaigudes(c);
        for (qsizetype k = 0; k < textos.size(); ++k)
            files.append({textos.at(k).first, textos.at(k).second, colors.at(k), std::nullopt});
        auto *t = new MiniTaula(e, ::tr("Caigudes"), files);
        t->setObjectName(QStringLiteral("caigudes"));
        g->addWidget(t, 0, col++, Qt::AlignTop);
    }
    v->addWidget(graella);
    v->addWidget(new Pista(e, BlocsPerfil::pistaPerfil(p)));
}

// ---- funds that hold it ----

BlocFonsQueLaTenen::BlocFonsQueLaTenen(const FonsQueLaTenen &f, NavegacioClosa *navegacio, const Entorn *e,
    QWidget *parent)
    : WidgetKit(e, parent)
    , m_f(f)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("blocFonsQueLaTenen"));
    QVBoxLayout *v = pila(this, 10);
    v->addWidget(new Seccio(e, ::tr("Fons que la tenen")));
    auto *pista = new Pista(e, BlocsPerfil::pistaFons(f));
    pista->setObjectName(QStringLiteral("pistaFons"));
    v->addWidget(pista);
    auto *taula = new TaulaSimple(e);
    taula->setObjectName(QStringLiteral("taulaFons"));
    taula->setAlCompletAlContingut(true);
    taula->setPadVertical(5);
    taula->setColumnes({columna(::tr("Fons"), std::nullopt, false), columna(::tr("Gestora"), 200.0, false),
        columna(::tr("Pes"), 80.0, true), columna(::tr("Import"), 100.0, true), columna(::tr("Cartera"), 80.0, true)});
    const QList<FonsQueLaTenen::Fons> files = f.files;
    taula->setValor([files](qsizetype i, int c) {
        const FonsQueLaTenen::Fons &x = files.at(i);
        switch (c) {
        case 0: return ValorOrdre::t(x.nom);
        case 1: return ValorOrdre::t(x.gestora);
        case 2: return ValorOrdre::n(x.pes);
        case 3: return ValorOrdre::n(x.valor);
        // The raw period, not the "06/2024" of the cell: with the year first, text order is also
        // date order.
        default: return ValorOrdre::t(x.periode);
        }
    });
    taula->setFiles(files.size(), [files](qsizetype i, int c) {
        const FonsQueLaTenen::Fons &x = files.at(i);
        Cela cela;
        switch (c) {
        case 0: cela.text = x.nom; break;
        case 1:
            cela.text = x.gestora;
            cela.tenue = true;
            break;
        case 2: cela.text = formataPct(x.pes, 2, false, QLocale()); break;
        case 3: cela.text = formataVolum(x.valor) + QLatin1Char(' ') + BlocsPerfil::signeDivisa(x.divisa); break;
        default: cela.text = BlocsPerfil::carteraFons(x.periode); break;
        }
        return cela;
    });
    taula->setAlClicar([this](qsizetype i) { obre(i); });
    v->addWidget(taula);
    v->addWidget(new Pista(e,
        ::tr("Font: CNMV, carteres semestrals dels fons. El pes és sobre tota la cartera del fons; l'import, a preu "
             "de mercat del dia de la cartera.")));
}

void BlocFonsQueLaTenen::obre(qsizetype fila)
{
    if (!m_navegacio || fila < 0 || fila >= m_f.files.size())
        return;
    // The prefixed ISIN names the fund; the web route and the open security are then cleared so
    // that the fund is the one left open.
    m_navegacio->setFonsObert(FonsObert{QStringLiteral("CNMV:") + m_f.files.at(fila).isin, QString()});
    m_navegacio->setRutaWeb(std::nullopt);
    m_navegacio->setValorObert(std::nullopt);
}

// ---- peers ----

BlocComparables::BlocComparables(
    QuorvelAPI &api, const QString &t, NavegacioClosa *navegacio, const Entorn *e, QWidget *parent)
    : WidgetKit(e, parent)
    , m_api(api)
    , m_t(t)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("blocComparables"));
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(10);
}

// A running load holds its own share of m_viu, so it can still read the flag after the block is
// gone. It is lowered here, before the base destructors run, and the load then stops without
// touching the block.
BlocComparables::~BlocComparables()
{
    *m_viu = false;
}

void BlocComparables::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (!m_carregat) {
        m_carregat = true;
        carrega();
    }
}

void BlocComparables::setTicker(const QString &t)
{
    if (t == m_t)
        return;
    m_t = t;
    // The old company's peers go at once: they are not this one's.
    m_c.reset();
    omple();
    // A visible block loads now and counts as loaded; a hidden one is marked as not loaded, and
    // its next showEvent() makes the request.
    m_carregat = isVisible();
    if (m_carregat)
        carrega();
}

void BlocComparables::carrega()
{
    const quint64 generacio = ++m_generacio;
    // Everything goes in as a parameter, since a coroutine copies its parameters into its frame,
    // while captures would live in the lambda object, destroyed at the end of this statement with
    // the load still waiting. api is a plain pointer, so the object behind it has to outlive the
    // load.
    [](QPointer<BlocComparables> jo, std::shared_ptr<bool> viu, QuorvelAPI *api, QString t,
        quint64 generacio) -> QCoro::Task<void> {
        std::optional<Comparables> c;
        try {
            c = co_await carregaComparables(*api, t);
        } catch (...) {
            // No peers: the block stays empty, silently.
        }
        // A superseded load writes nothing.
        if (!*viu || !jo || jo->m_generacio != generacio)
            co_return;
        // A failure arrives here with c empty: the old peers go, omple() clears the block, and
        // carregat() is still sent.
        jo->m_c = std::move(c);
        jo->omple();
        Q_EMIT jo->carregat();
    }(this, m_viu, &m_api, m_t, generacio);
}

void BlocComparables::omple()
{
    // takeAt() hands over the layout item, which doesn't own its widget, so both are deleted; the
    // loop ends when it returns null.
    while (QLayoutItem *i = m_columna->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    if (!m_c || m_c->files.isEmpty()) {
        m_columna->setContentsMargins(0, 0, 0, 0);
        return;
    }
    const Entorn *e = entorn();
    const Comparables &c = *m_c;
    m_columna->setContentsMargins(0, 18, 0, 0);
    m_columna->addWidget(new Seccio(e, ::tr("Comparables") + QStringLiteral(" · ") + c.grup));
    if (c.posicio) {
        auto *p = new Pista(e,
            ::tr("N.º %@ per capitalització entre les empreses cotitzades de la seva %@.", QString::number(*c.posicio),
                c.per == QLatin1String("industry") ? ::tr("indústria") : ::tr("sector")));
        p->setObjectName(QStringLiteral("posicio"));
        m_columna->addWidget(p);
    }
    auto *taula = new TaulaSimple(e);
    taula->setObjectName(QStringLiteral("taulaComparables"));
    taula->setAlCompletAlContingut(true);
    taula->setPadVertical(5);
    taula->setColumnes({columna(::tr("Empresa"), std::nullopt, false), columna(::tr("Capitalització"), 110.0, true),
        columna(QStringLiteral("1M"), 70.0, true), columna(QStringLiteral("YTD"), 70.0, true),
        columna(::tr("1A"), 70.0, true), columna(::tr("3A"), 70.0, true), columna(::tr("5A"), 70.0, true)});
    const QList<Comparables::Empresa> files = c.files;
    // Maps columns 2 to 6 to a return, with default standing for column 6, the five-year one. The
    // ordering and the cell both use it, so they can't drift apart; a new return column needs a
    // case here too.
    const auto rendiment = [](const Comparables::Empresa &x, int col) {
        switch (col) {
        case 2: return x.p1m;
        case 3: return x.pYtd;
        case 4: return x.p1a;
        case 5: return x.p3a;
        default: return x.p5a;
        }
    };
    taula->setValor([files, rendiment](qsizetype i, int col) {
        const Comparables::Empresa &x = files.at(i);
        if (col == 0)
            return ValorOrdre::t(x.nom);
        if (col == 1)
            return ValorOrdre::n(x.capEur);
        const auto r = rendiment(x, col);
        // A missing return has no ordering number; 0 would place it between the rises and the
        // falls.
        return r ? ValorOrdre::n(*r) : ValorOrdre::cap();
    });
    taula->setFiles(files.size(), [files, rendiment](qsizetype i, int col) {
        const Comparables::Empresa &x = files.at(i);
        Cela cela;
        if (col == 0) {
            cela.text = x.nom;
            cela.pes = x.aquesta ? QFont::DemiBold : QFont::Normal;
        } else if (col == 1) {
            cela.text = formataVolum(x.capEur) + QStringLiteral(" €");
        } else {
            const auto r = rendiment(x, col);
            cela.text = pct(r);
            cela.color = colorDe(r);
        }
        return cela;
    });
    taula->setAlClicar([this](qsizetype i) { obre(i); });
    m_columna->addWidget(taula);
    m_columna->addWidget(new Pista(e,
        ::tr("Font: TradingView. Capitalització passada a euros de manera aproximada per poder-les ordenar; "
             "rendiment del preu en la moneda de cada cotització.")));
}

void BlocComparables::obre(qsizetype fila)
{
    if (!m_c || !m_navegacio || fila < 0 || fila >= m_c->files.size())
        return;
    const Comparables::Empresa &x = m_c->files.at(fila);
    // Clicking this same company would reopen the sheet already shown, and without a yahoo symbol
    // there is nothing to open.
    if (x.aquesta || x.yahoo.isEmpty())
        return;
    m_navegacio->setValorObert(x.yahoo.toUpper());
    m_navegacio->setRutaWeb(std::nullopt);
}

#include "moc_BlocsPerfil.cpp"
