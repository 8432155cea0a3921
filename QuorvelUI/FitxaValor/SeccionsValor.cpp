/*
 * Builds the blocks of a single stock's page as ready-made Qt widgets. The work is split in two:
 * one set of functions turns the data structures into lists of label and value rows, leaving out
 * those that have nothing to say, and another wraps such lists, or longer tables, in a titled
 * column. Widgets are returned without a parent, so the caller must put them in a layout or own
 * them. Nothing is shared between calls; the long tables fill their cells through callbacks that
 * carry their own copies of the data.
 */
#include "FitxaValor/SeccionsValor.h"

#include "BlocsFitxa/BotoCalendari.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Disposicions.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/TextosFitxaValor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace SeccionsValor {

namespace {

// Only the label is translated here; `valor` must arrive already formatted and, if it is words,
// already translated. The default colour is an invalid QColor, which stands for no colour of its
// own. The link stays empty, and `quiEs` sets it afterwards on the one row that can have it.
FilaMini fila(const char *clau, const QString &valor, QColor color = {})
{
    return {::tr(clau), valor, color, std::nullopt};
}

// Gives a colour only to a finite figure with a sign: 3.2 takes the rising colour and -0.5 the
// falling one. Absent, infinite, NaN and exactly 0 all give an invalid QColor, the same value
// `fila` has by default.
QColor colorCreixement(std::optional<double> x)
{
    if (!x || !std::isfinite(*x) || *x == 0)
        return {};
    return *x > 0 ? Color::puja() : Color::baixa();
}

// Decides whether an optional row is shown at all, with 0 treated like a missing figure. `elTeu`
// and `filesTeu2` both rely on it for the dividend.
bool noZero(std::optional<double> x)
{
    return x && *x != 0; // NaN counts as not zero
}

// The layout is installed by its constructor, so callers reach it through `w->layout()`, and
// adding a widget there also hands over its ownership.
QWidget *columna(int espai)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espai);
    return w;
}

} // namespace

// The rows here do not depend on which figures are present, unlike those of `quiEs`: a missing one
// keeps its row and is left to the formatter.
QList<FilaMini> valoracio(const DadesValor &d)
{
    return {fila("PER", formataFix(d.per, 1)), fila("PER amb el benefici esperat", formataFix(d.perFutur, 1)),
        fila("Preu / valor comptable", formataFix(d.preuValor, 2)), fila("Preu / vendes", formataFix(d.preuVendes, 2)),
        fila("Valor d'empresa / EBITDA", formataFix(d.evEbitda, 1)), fila("Benefici per acció", formataFix(d.bpa, 2)),
        fila("Valor comptable per acció", formataFix(d.valorComptable, 2))};
}

// Only the two growth rows are coloured by sign; margins and returns keep the default colour even
// when negative.
QList<FilaMini> rendibilitat(const DadesValor &d)
{
    const auto pct = [](std::optional<double> x) { return formataPct(x, 1, false, QLocale()); };
    return {fila("Marge brut", pct(d.margeBrut)), fila("Marge d'explotació", pct(d.margeExplotacio)),
        fila("Marge net", pct(d.margeNet)), fila("Rendibilitat dels fons propis", pct(d.roe)),
        fila("Rendibilitat de l'actiu", pct(d.roa)),
        fila("Creixement dels ingressos", pct(d.creixIngressos), colorCreixement(d.creixIngressos)),
        fila("Creixement del benefici", pct(d.creixBenefici), colorCreixement(d.creixBenefici))};
}

QList<FilaMini> fortalesa(const DadesValor &d)
{
    return {fila("Caixa", TextosValor::gros(d.caixa)), fila("Deute", TextosValor::gros(d.deute)),
        fila("Deute sobre fons propis", formataPct(d.deuteFons, 1, false, QLocale())),
        fila("Actiu corrent sobre passiu corrent", formataFix(d.liquiditat, 2)),
        fila("Caixa lliure", TextosValor::gros(d.caixaLliure)), fila("Beta", formataFix(d.beta, 2))};
}

// Each row needs its own figure, so the list may come back empty and its length varies from one
// stock to another.
QList<FilaMini> quiEs(const DadesValor &d)
{
    QList<FilaMini> r;
    if (d.industria && !d.industria->isEmpty())
        r.append(fila("Activitat#sector", *d.industria));
    if (d.borsa && !d.borsa->isEmpty())
        r.append(fila("Borsa", *d.borsa));
    if (noZero(d.plantilla))
        r.append(fila("Plantilla#empleats", formataFix(d.plantilla, 0)));
    if (noZero(d.accions))
        r.append(fila("Accions en circulació", TextosValor::gros(d.accions)));
    if (noZero(d.valorEmpresa))
        r.append(fila("Valor d'empresa", TextosValor::gros(d.valorEmpresa)));
    if (noZero(d.baix52))
        r.append(fila("Any: mínim i màxim", formataFix(d.baix52, 2) + QStringLiteral(" – ") + formataFix(d.alt52, 2)));
    if (d.web && !d.web->isEmpty()) {
        // The row is added whether or not the address qualifies as a link; when it does not, the
        // text is still shown, without one. Strict parsing matters because Qt's default tolerant
        // mode would repair a malformed address instead of giving an invalid URL.
        FilaMini f = fila("Web", TextosValor::webVisible(*d.web));
        // Only an absolute web address with a host becomes a link.
        const QUrl url(*d.web, QUrl::StrictMode);
        if (enllacSegur(url))
            f.enllac = url;
        r.append(f);
    }
    return r;
}

QWidget *taulesRatios(const DadesValor &d, const Entorn *e)
{
    // Two equal columns, 24 points apart, rows 18 points apart.
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("taulesRatios"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 18, 0, 0);
    g->setHorizontalSpacing(24);
    g->setVerticalSpacing(18);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    const std::pair<const char *, QList<FilaMini>> taules[] = {{"Com de cara està", valoracio(d)},
        {"Com guanya diners", rendibilitat(d)}, {"Com és de fort", fortalesa(d)}, {"Qui és", quiEs(d)}};
    int k = 0;
    for (const auto &[titol, files] : taules) {
        // Fills the grid row by row: table 0 goes to row 0, column 0, and table 3 to 3 / 2 = 1, 3
        // % 2 = 1. Top alignment keeps a short table level with the start of a taller neighbour
        // instead of stretched to its height.
        g->addWidget(new MiniTaula(e, ::tr(titol), files), k / 2, k % 2, Qt::AlignTop);
        ++k;
    }
    return w;
}

QList<FilaMini> filesTeu1(const ElTeu &t, const Moneda &m)
{
    QList<FilaMini> r{fila("Quantitat", formataFix(t.quantitat, 2)),
        fila("Valor", formataDiners(t.valor, m, 2, QLocale()))};
    if (t.pes)
        r.append(fila("Pes a la cartera", formataPct(t.pes, 1, false, QLocale())));
    return r;
}

QList<FilaMini> filesTeu2(const ElTeu &t, const Moneda &m)
{
    QList<FilaMini> r;
    if (t.cost)
        r.append(fila("Cost", formataDiners(t.cost, m, 2, QLocale())));
    // A gain of exactly 0 keeps its row, unlike the dividend below, but takes no colour. A NaN
    // fails both comparisons and ends up without colour too.
    if (t.guany)
        r.append(fila("Plusvàlua latent",
            formataDiners(t.guany, m, 2, QLocale()) + QStringLiteral("  ") + formataPct(t.guanyPct, 1, true, QLocale()),
            *t.guany > 0 ? Color::puja() : *t.guany < 0 ? Color::baixa() : QColor()));
    if (noZero(t.dividendAny))
        r.append(fila("Dividend d'un any", formataFix(t.dividendAny, 2) + QLatin1Char(' ') + t.divisa.value_or(QString())));
    return r;
}

QWidget *elTeu(const ElTeu &t, const Moneda &m, const Entorn *e)
{
    QWidget *w = columna(0);
    w->setObjectName(QStringLiteral("elTeu"));
    w->layout()->addWidget(new Seccio(e, ::tr("El que hi tens tu")));
    auto *c = new Columnes(24);
    c->afegeix(new MiniTaula(e, QString(), filesTeu1(t, m)), 1);
    c->afegeix(new MiniTaula(e, QString(), filesTeu2(t, m)), 1);
    w->layout()->addWidget(c);
    // The same test as in `filesTeu2`, so that the note appears exactly when the row it explains
    // does. Change both together.
    if (noZero(t.dividendAny)) {
        auto *p = new Pista(e, ::tr("El dividend d'un any és el d'ara aplicat al que tens: no és una promesa, i canvia "
                                  "cada cop que l'empresa el revisa o el preu es mou."));
        p->setContentsMargins(0, 6, 0, 0);
        w->layout()->addWidget(p);
    }
    return w;
}

QWidget *propers(QuorvelAPI &api, const PantallaValor &p, const QString &ticker, const Entorn *e,
    std::function<void()> sessioCaducada)
{
    QWidget *w = columna(0);
    w->setObjectName(QStringLiteral("propers"));
    w->layout()->addWidget(new Seccio(e, ::tr("Els dies que li venen")));
    auto *taula = new TaulaSimple(e);
    taula->setObjectName(QStringLiteral("taulaPropers"));
    taula->setAlCompletAlContingut(true);
    taula->setPadVertical(5);
    // The date column is a little wider than 90 points: the kit's 13-point
    // cells would cut a full date.
    taula->setColumnes({Columna{QString(), 100.0, Alineacio::inici, false, std::nullopt},
        Columna{QString(), 160.0, Alineacio::inici, false, std::nullopt},
        Columna{QString(), std::nullopt, Alineacio::inici, true, std::nullopt}});
    const QList<FetAgenda> fets = p.propers;
    // Both callbacks capture by value because the table can call them after this function has
    // returned, when references to its arguments would dangle. This one gives the bare value
    // behind a cell, a date or a number rather than its formatted text. Column numbers must follow
    // the order given to `setColumnes`.
    taula->setValor([fets, p](qsizetype f, int c) {
        const FetAgenda &x = fets.at(f);
        if (c == 0)
            return ValorOrdre::d(x.dia);
        if (c == 1)
            return ValorOrdre::t(TextosValor::menaFet(p, x.mena));
        const auto n = TextosValor::figura(x).nombre;
        return n ? ValorOrdre::n(*n) : ValorOrdre::cap();
    });
    taula->setFiles(fets.size(), [fets, p](qsizetype f, int c) {
        const FetAgenda &x = fets.at(f);
        Cela cela;
        if (c == 0) {
            cela.text = TextosValor::dataSencera(x.dia);
            cela.tenue = true;
        } else if (c == 1) {
            cela.text = TextosValor::menaFet(p, x.mena);
            cela.pes = QFont::DemiBold;
        } else {
            const TextosValor::FiguraFet fig = TextosValor::figura(x);
            cela.text = fig.text;
            cela.tenue = fig.tenue;
        }
        return cela;
    });
    w->layout()->addWidget(taula);
    w->layout()->addWidget(new BotoCalendari(api, ticker, e, std::move(sessioCaducada)));
    return w;
}

// The last dividend is the one row that is always present. A streak below one year is left out;
// one of 12 years reads as 12, or inside the "almenys" phrase when `almenys` is set.
QList<FilaMini> filesDividend(const DividendValor &d, const QString &divisa)
{
    QList<FilaMini> r;
    if (d.anysPujant >= 1)
        r.append(fila("Anys seguits pujant-lo",
            d.almenys ? ::tr("almenys %@", QString::number(d.anysPujant)) : QString::number(d.anysPujant)));
    // The frequency is itself a text to translate, and `fila` translates only labels, so it goes
    // through `::tr` here.
    if (!d.frequencia.isEmpty())
        r.append(fila("Freqüència", ::tr(d.frequencia)));
    if (d.repartiment)
        r.append(fila("Part del benefici que reparteix", formataPct(d.repartiment, 0, false, QLocale())));
    r.append(fila("Últim dividend", TextosValor::dataDividend(d.ultim, divisa, false)));
    if (d.proper)
        r.append(fila("Proper dividend", TextosValor::dataDividend(*d.proper, QString(), true)));
    return r;
}

QWidget *dividend(const DividendValor &d, const QString &divisa, const Entorn *e)
{
    QWidget *w = columna(6);
    w->setObjectName(QStringLiteral("dividend"));
    w->layout()->addWidget(new Seccio(e, ::tr("Dividend")));
    auto *t = new MiniTaula(e, QString(), filesDividend(d, divisa));
    t->setMaximumWidth(560);
    w->layout()->addWidget(t);
    w->layout()->addWidget(new Pista(e,
        ::tr("De l'historial de dividends de Yahoo: la data ex (l'últim dia per tenir-les i cobrar-lo) i l'import per "
           "acció, ajustat pels desdoblaments. Anys seguits pujant-lo: anys naturals sencers en què el pagament mitjà "
           "(sense extraordinaris) ha estat més alt que el de l'any anterior; «almenys» vol dir que l'historial no va "
           "més enrere. Les dates que venen, del calendari de Yahoo.")));
    return w;
}

QWidget *comptes(const QList<QMap<QString, AnyCodableValue>> &files, const DadesValor &d, const Entorn *e)
{
    QWidget *w = columna(0);
    w->setObjectName(QStringLiteral("comptes"));
    auto *cap = new QWidget;
    auto *h = new QHBoxLayout(cap);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(new Seccio(e, ::tr("Els comptes, exercici a exercici")), 0, Qt::AlignBottom);
    auto *milions = new TextKit(e, ::tr("en milions de %@", TextosValor::divisaComptes(d)), 13);
    milions->setTo(TextKit::To::tenue);
    milions->setContentsMargins(0, 0, 0, 6);
    h->addWidget(milions, 0, Qt::AlignBottom);
    h->addStretch(1);
    w->layout()->addWidget(cap);

    // The order matches columns 1 to 4, read as `claus[c - 1]`: column 3 is "Operating Income".
    // Being static, the array outlives this call and the callbacks can use it without capturing
    // it.
    static const char *const claus[] = {"Total Revenue", "Gross Profit", "Operating Income", "Net Income"};
    auto *taula = new TaulaSimple(e);
    taula->setObjectName(QStringLiteral("taulaComptes"));
    taula->setAlCompletAlContingut(true);
    taula->setPadVertical(5);
    taula->setColumnes({Columna{::tr("Exercici"), 100.0, Alineacio::inici, false, std::nullopt},
        Columna{::tr("Ingressos"), std::nullopt, Alineacio::inici, true, std::nullopt},
        Columna{::tr("Marge brut"), std::nullopt, Alineacio::inici, true, std::nullopt},
        Columna{::tr("Resultat d'explotació"), std::nullopt, Alineacio::inici, true, std::nullopt},
        Columna{::tr("Benefici net"), std::nullopt, Alineacio::inici, true, std::nullopt},
        Columna{::tr("Marge net"), 80.0, Alineacio::inici, true, std::nullopt}});
    // A key missing from the year's map gives no value rather than 0, so the cell shows a dash and
    // not a false zero.
    const auto nombre = [](const QMap<QString, AnyCodableValue> &f, const QString &k) -> std::optional<double> {
        const auto it = f.constFind(k);
        return it == f.cend() ? std::nullopt : nombreCompte(*it);
    };
    const auto any = [](const QMap<QString, AnyCodableValue> &f) -> std::optional<QString> {
        const auto it = f.constFind(QStringLiteral("any"));
        return it == f.cend() ? std::nullopt : textCompte(*it);
    };
    taula->setValor([files, nombre, any](qsizetype f, int c) {
        // This local name hides the function `fila` inside the callback.
        const auto &fila = files.at(f);
        if (c == 0)
            return ValorOrdre::t(any(fila));
        const auto n = nombre(fila, c == 5 ? QStringLiteral("marge") : QString::fromLatin1(claus[c - 1]));
        return n ? ValorOrdre::n(*n) : ValorOrdre::cap();
    });
    taula->setFiles(files.size(), [files, nombre, any](qsizetype f, int c) {
        const auto &fila = files.at(f);
        Cela cela;
        if (c == 0) {
            cela.text = any(fila).value_or(QStringLiteral("—"));
            cela.pes = QFont::DemiBold;
        } else if (c == 5) {
            const auto m = nombre(fila, QStringLiteral("marge"));
            // The margin is printed as it comes, without scaling: 12.5 reads 12.5%.
            cela.text = m ? formataFix(*m, 1) + QLatin1Char('%') : QStringLiteral("—");
        } else {
            // The same key serves twice: "Net Income" finds the amount and "Net Income %" its
            // percentage. Without an amount the percentage is not looked up.
            const QString k = QString::fromLatin1(claus[c - 1]);
            const auto n = nombre(fila, k);
            if (!n) {
                cela.text = QStringLiteral("—");
                cela.tenue = true;
            } else {
                // Scaled only for display: 2,500,000,000 shows as 2500 million, while the callback
                // above returns the full amount.
                cela.text = formataFix(*n / 1e6, 0);
                // The backend's companion percentage, coloured by its sign;
                // the amount keeps the ink.
                if (const auto pct = nombre(fila, k + QStringLiteral(" %"))) {
                    XipCela x;
                    x.text = formataFix(*pct, 1) + QLatin1Char('%');
                    x.color = colorCreixement(*pct);
                    cela.xips.append(x);
                }
            }
        }
        return cela;
    });
    w->layout()->addWidget(taula);
    return w;
}

// The target price is a plain number, so the caller must have settled that there is one before
// asking for this block.
QWidget *analistes(const DadesValor &d, double objectiu, const Entorn *e)
{
    QWidget *w = columna(0);
    w->setObjectName(QStringLiteral("analistes"));
    w->layout()->addWidget(new Seccio(e, ::tr("Què en diuen els analistes")));
    auto *t = new TextKit(e, TextosValor::analistes(d, objectiu), 14);
    t->setObjectName(QStringLiteral("textAnalistes"));
    t->setMultilinia(true);
    w->layout()->addWidget(t);
    return w;
}

} // namespace SeccionsValor
