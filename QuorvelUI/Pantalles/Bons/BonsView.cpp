/*
 * Builds the page of yield curves, ten-year government debt and official rates from one
 * PantallaBons record. The constructor gives PantallaBase one function that asks the API for the
 * record and one that turns it into widgets through pagina. pagina stacks the sections from top to
 * bottom and leaves out those without data. The helpers before it each build one piece and return
 * it without a parent, for a layout or container to take. Nothing is kept in BonsView between
 * records: the table callbacks carry their own copy of the rows.
 */
#include "Pantalles/Bons/BonsView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/Grafics.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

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

// Basis points of a change in percentage points, coloured by its sign.
Cela celaCanvi(std::optional<double> canvi)
{
    // A change of 0.25 percentage points is shown as 25 pb in the colour for rises. Exactly zero
    // keeps the default colour, and a missing change gives a dash, so that it is not taken for
    // zero.
    Cela c;
    if (!canvi)
        return celaText(QStringLiteral("—"));
    c.text = ::tr("%@ pb", formataFix(*canvi * 100, 0));
    if (*canvi > 0)
        c.color = Color::puja();
    else if (*canvi < 0)
        c.color = Color::baixa();
    return c;
}

QWidget *corba(const Entorn *e, const QString &titol, const CorbaTipus &c)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    QStringList terminis;
    SerieCategories ara{::tr("Avui"), {}}, mes{::tr("Fa un mes"), {}}, any{::tr("Fa un any"), {}};
    // Each point adds one entry to the terms and one to each series, missing values included, so
    // index i is the same term in all four lists. Skipping a missing value would shift the later
    // ones under the wrong term.
    for (const PuntCorba &p : c.punts) {
        terminis.append(p.termini);
        ara.valors.append(p.ara);
        mes.valors.append(p.faUnMes);
        any.valors.append(p.faUnAny);
    }
    // A series with no value at all is left out, legend included.
    QList<SerieCategories> series;
    // No value, NaN and infinity count alike as missing. One finite value is enough to keep a
    // series, with its gaps.
    for (const auto &s : {ara, mes, any})
        if (std::any_of(
                s.valors.cbegin(), s.valors.cend(), [](const auto &x) { return x && std::isfinite(*x); }))
            series.append(s);
    auto *g = new GraficCategories(e, terminis, series, 220, [](double x) { return formataFix(x, 2); });
    g->setObjectName(QStringLiteral("corba"));
    v->addWidget(g);
    if (const auto p = BonsView::pendent(c)) {
        auto *t = new TextKit(e, p->text, 13);
        t->setObjectName(QStringLiteral("pendent"));
        t->setMultilinia(true);
        if (p->invertida)
            t->setColor(Color::baixa());
        else
            t->setTo(TextKit::To::tenue);
        v->addWidget(t);
    }
    return new Figura(e, titol, ::tr("avui, fa un mes i fa un any · %@", c.data), w);
}

QWidget *taulaPaisos(const Entorn *e, const QList<DeutePais> &paisos)
{
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("paisos"));
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    t->setColumnes(
        {col(::tr("País")), col(::tr("Rendiment#bo"), 90, true), col(::tr("Canvi en un mes"), 110, true),
            col(::tr("Canvi en un any"), 110, true), col(::tr("Diferencial amb Alemanya"), 150, true)});
    // The callbacks capture the list by value because the table calls them after this function has
    // returned. Inside them col is the column index and hides the helper of that name.
    t->setFiles(paisos.size(), [paisos](qsizetype i, int col) -> Cela {
        const DeutePais &p = paisos.at(i);
        // The cases follow the order given to setColumnes; a column moved there has to be moved
        // here and in setValor too.
        switch (col) {
        case 0:
            return celaText(::tr(p.nom));
        case 1:
            return celaText(formataFix(p.ara, 2) + QStringLiteral(" %"));
        case 2:
            return celaCanvi(p.canviMes);
        case 3:
            return celaCanvi(p.canviAny);
        // A country without prima is the one the others are measured against, so it shows a word
        // instead of a figure.
        default:
            return celaText(p.prima ? ::tr("%@ pb", formataFix(*p.prima, 0)) : ::tr("referència"));
        }
    });
    // Hands over the bare numbers, not the cell texts with their units, so 9.5 comes before 10.2
    // as it would not in text.
    t->setValor([paisos](qsizetype i, int col) -> ValorOrdre {
        const DeutePais &p = paisos.at(i);
        switch (col) {
        case 0:
            return ValorOrdre::t(::tr(p.nom));
        case 1:
            return ValorOrdre::n(p.ara);
        case 2:
            return ValorOrdre::n(p.canviMes);
        case 3:
            return ValorOrdre::n(p.canviAny);
        default:
            return ValorOrdre::n(p.prima);
        }
    });
    return t;
}

QWidget *grafPrima(const Entorn *e, const QMap<QString, SerieTemporal> &historia)
{
    QList<SerieNomenada> series;
    // The fixed list sets the order of the lines, whatever the map's own order; a country without
    // history is passed over.
    for (const char *codi : {"ES", "IT", "FR"}) {
        const QString c = QString::fromLatin1(codi);
        if (historia.contains(c))
            series.append({c, historia.value(c)});
    }
    auto *g = new GraficLinia(
        e, series, 220, {},
        // Whole basis points, with the minus sign of the table's figures.
        [](double v) { return formataFix(std::round(v), 0); }, std::nullopt, QString());
    g->setObjectName(QStringLiteral("prima"));
    return new Figura(
        e, ::tr("Prima de risc"), ::tr("diferencial amb Alemanya, en punts bàsics, deu anys"), g);
}

} // namespace

std::optional<BonsView::Pendent> BonsView::pendent(const CorbaTipus &c)
{
    if (!c.pendent)
        return std::nullopt;
    Pendent p;
    // The slope comes in percentage points: -0.35 gives -35 basis points and the added sentence on
    // inversion. A slope of exactly 0 is not inverted.
    p.invertida = *c.pendent < 0;
    p.text = ::tr("Pendent 10 anys − 2 anys: %@ punts bàsics.", formataFix(100 * *c.pendent, 0));
    if (p.invertida)
        p.text += QLatin1Char(' ') + ::tr("Corba invertida.");
    return p;
}

QWidget *BonsView::pagina(const PantallaBons &r, const Entorn *e)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new TextKit(e, ::tr("Bons i tipus"), 22, QFont::DemiBold), 0, Qt::AlignBaseline);
    auto *sub = new Pista(e, ::tr("Corbes de tipus, deute dels països europeus i tipus oficials."));
    cap->addWidget(sub, 1, Qt::AlignBaseline);
    v->addLayout(cap);

    if (!r.oficials.isEmpty()) {
        v->addSpacing(14);
        auto *targetes = new QWidget;
        targetes->setObjectName(QStringLiteral("oficials"));
        auto *g = new GraellaAdaptable(170, 10, 10, Qt::AlignHCenter | Qt::AlignTop, targetes);
        g->setContentsMargins(0, 0, 0, 0);
        for (const TipusOficial &t : r.oficials) {
            TargetaKPI::Dades d;
            d.titol = ::tr(t.nom);
            d.valor = formataFix(t.valor, 2) + QStringLiteral(" %");
            d.detall = t.data;
            g->addWidget(new TargetaKPI(e, d));
        }
        v->addWidget(targetes);
    }

    // One curve is enough for the block; each is dereferenced only behind its own check.
    if (r.eur || r.usd) {
        auto *corbes = new DuesColumnes(28);
        corbes->setObjectName(QStringLiteral("corbes"));
        if (r.eur)
            corbes->afegeix(corba(e, ::tr("Corba de l'euro (bons AAA)"), *r.eur), 1);
        if (r.usd)
            corbes->afegeix(corba(e, ::tr("Corba dels EUA (Tresor)"), *r.usd), 1);
        v->addWidget(corbes);
    }

    if (!r.paisos.isEmpty()) {
        // first() needs a list that is not empty, which the check above grants. The first
        // country's month stands for the whole section.
        v->addWidget(
            new Seccio(e, ::tr("Deute a 10 anys per país") + QStringLiteral(" · ") + r.paisos.first().mes));
        auto *dues = new DuesColumnes(28);
        dues->setObjectName(QStringLiteral("deute"));
        dues->afegeix(taulaPaisos(e, r.paisos), 1);
        // Tied to the table: without countries the chart is left out too, even if there is
        // history.
        dues->afegeix(grafPrima(e, r.historiaPrima), 1);
        v->addWidget(dues);
    }

    v->addSpacing(14);
    auto *fonts = new Pista(e,
        ::tr("Fonts: Banc Central Europeu (corba de l'euro, tipus a 10 anys de cada país —mensuals—, tipus "
             "oficials i "
             "€STR), Tresor dels EUA i Reserva Federal de St. Louis (FRED)."));
    fonts->setMultilinia(true);
    v->addWidget(fonts);
    // Takes up the spare height, so the sections stay together at the top.
    v->addStretch(1);
    return w;
}

BonsView::BonsView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bons"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The loader keeps its functions for later calls, so api and entorn, both held by pointer,
    // must outlive this view.
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaBons>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaBons>(QStringLiteral("bons"), {}, politica);
        },
        PantallaBase<PantallaBons>::cada(std::nullopt),
        [entorn](const PantallaBons &r, std::function<void()>) { return pagina(r, entorn); }, &navegacio,
        this);
    c->addWidget(m_carregador);
}

#include "moc_BonsView.cpp"
