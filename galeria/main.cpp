// The gallery of the UI kit: every widget of the kit on sample data, in one
// window, or grabbed page by page to PNG in a light and a dark palette:
//
//   quorvel-galeria                    shows the window (dark palette)
//   quorvel-galeria --clar             the same in the light palette
//   quorvel-galeria --captura <folder> writes kit-<page>-clar.png and
//                                      kit-<page>-fosc.png into <folder>

#include "BlocsFitxa/BlocsPerfil.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Disposicions.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/GraficBarres.h"
#include "Kit/GraficBarresAgrupades.h"
#include "Kit/Grafics.h"
#include "Kit/GrupPlegable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/RodaProgres.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaParam.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Temes/TemaAplicada.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

// ---- sample data ----

struct Accio {
    QString tiquer;
    QString nom;
    QString sector;
    double preu;
    // Percentage, between -4.2 and 4.2 in the sample data.
    double canvi;
    // Whole currency units, from 1e9 up to less than 91e9; the parametric tables divide by 1e9
    // before showing or adding it.
    double capitalitzacio;
};

// Builds n rows from arithmetic on the index, with no randomness, so two runs give the same
// pictures. Row 23, for example, has k = 3 and becomes "Delta Freight 2" with ticker DFN and a
// price of 20 + 388.71 = 408.71.
QList<Accio> accions(int n)
{
    static const char *noms[] = {"Aurora Systems", "Brightwell Foods", "Cobalt Mining", "Delta Freight",
        "Evergreen Power", "Fjord Telecom", "Granite Bank", "Harbor Health", "Ionic Labs", "Juniper Retail"};
    // Read with the same index as the names, so both arrays must keep ten entries in step. Two
    // sectors appear twice, which is what gives the grouped table a group with more than one row.
    static const char *sectors[] = {"Tecnologia", "Consum", "Materials", "Indústria", "Energia", "Telecom",
        "Finances", "Salut", "Tecnologia", "Consum"};
    QList<Accio> r;
    for (int i = 0; i < n; ++i) {
        const int k = i % 10;
        // The three letters depend on the index modulo 10, 26 and 2, so tickers start to repeat at
        // row 130. In the list of 240 rows they are therefore not unique and cannot serve as a
        // key.
        const QString t = QString(QChar(u'A' + k)) + QString(QChar(u'A' + (i * 7) % 26))
            + QString(QChar(u'A' + (i * 13) % 26));
        r.append({t, QString::fromUtf8(noms[k]) + (i >= 10 ? QStringLiteral(" %1").arg(i / 10) : QString()),
            QString::fromUtf8(sectors[k]), 20 + std::fmod(i * 37.77, 480.0), std::sin(i * 1.7) * 4.2,
            1e9 * (1 + std::fmod(i * 13.1, 90.0))});
    }
    return r;
}

// Makes one value per calendar day, weekends included, by multiplying the previous one by a small
// wave plus a drift. The seed only shifts the phase of the wave. Because the steps are products, a
// start of 0 stays 0 for the whole series, which the flat chart relies on.
SerieTemporal serie(int dies, double inici, double deriva, double amplitud, int llavor)
{
    SerieTemporal s;
    const QDate d0(2023, 1, 2);
    double v = inici;
    for (int i = 0; i < dies; ++i) {
        // Dates and values are appended in pairs, so both lists end up with the same length.
        s.dates.append(d0.addDays(i).toString(Qt::ISODate));
        v *= 1 + deriva + amplitud * std::sin(i * 0.21 + llavor) * std::cos(i * 0.047 + llavor * 0.5);
        s.valors.append(v);
    }
    return s;
}

// Stacks the blocks from top to bottom in the order given and becomes their parent, so deleting
// the page deletes them. The page itself has no parent: whoever asked for it must own it.
QWidget *pagina(const QList<QWidget *> &fills, int ample = 900)
{
    auto *w = new QWidget();
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(18, 12, 18, 18);
    l->setSpacing(10);
    for (QWidget *f : fills)
        l->addWidget(f);
    // Takes the spare height, so a short page keeps its blocks together at the top instead of
    // spreading them out.
    l->addStretch(1);
    // The default of 900 is also the width main uses for the captures; changing one without the
    // other alters what is grabbed.
    w->setMinimumWidth(ample);
    return w;
}

// ---- pages ----

QWidget *paginaTaules(const Entorn *e)
{
    // Static, so the lambdas below can read it without a capture and it is still there when the
    // table calls them after this function has returned. It also survives from the light capture
    // to the dark one.
    static const QList<Accio> dades = accions(40);
    auto *t = new TaulaSimple(e);
    // The position of a column here is the c that the two lambdas below switch on; moving one
    // means renumbering both switches.
    t->setColumnes({Columna{QStringLiteral("Tiquer"), 70, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Nom"), {}, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Sector"), 110, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Preu"), 120, Alineacio::inici, true, {}},
        Columna{QStringLiteral("Canvi"), 80, Alineacio::inici, true, {}}});
    t->setFiles(dades.size(), [](qsizetype f, int c) {
        const Accio &a = dades.at(f);
        Cela cela;
        switch (c) {
        case 0:
            cela.text = a.tiquer;
            cela.pes = QFont::DemiBold;
            // One row in four (3, 7, 11...) gets an empty path, so the table also shows cells that
            // have just the initial.
            cela.logo = f % 4 == 3 ? QString() : QStringLiteral("/logo/%1.png").arg(a.tiquer);
            cela.inicial = a.tiquer.left(1);
            break;
        case 1:
            cela.text = a.nom;
            cela.segona = a.sector;
            // Rows 1, 6, 11 and so on carry a warning chip with its own tooltip, next to rows
            // without any.
            if (f % 5 == 1)
                cela.xips = {XipCela{QStringLiteral("preu vell"), EstilKit::taronja(),
                    QStringLiteral("Preu de fa més d'un dia"), false, QFont::Normal}};
            break;
        case 2: cela.text = a.sector; cela.tenue = true; break;
        case 3: cela.text = formataFix(a.preu, 2); cela.nota = QStringLiteral("USD"); break;
        case 4:
            cela.text = formataFix(a.canvi, 2) + QStringLiteral(" %");
            // The number goes along with the formatted text, so the sign does not have to be read
            // back from a string.
            cela.signe = a.canvi;
            break;
        }
        return cela;
    });
    // Gives the bare values behind the cells. Prices and changes go as numbers because their texts
    // would compare badly: as text, "100" comes before "20".
    t->setValor([](qsizetype f, int c) {
        const Accio &a = dades.at(f);
        switch (c) {
        case 0: return ValorOrdre::t(a.tiquer);
        case 1: return ValorOrdre::t(a.nom);
        case 2: return ValorOrdre::t(a.sector);
        case 3: return ValorOrdre::n(a.preu);
        default: return ValorOrdre::n(a.canvi);
        }
    });
    // Acts on the Canvi column as a click on its header would. It comes after setFiles and
    // setValor, once the table has both its rows and their values.
    t->clicaCapcalera(4);
    t->setMinimumHeight(300);
    // The rows vary in their optional parts: two are plain, one has a colour and one has a link.
    auto *mini = new MiniTaula(e, QStringLiteral("Dades del valor"),
        {{QStringLiteral("Capitalització"), QStringLiteral("2,41 bn"), {}, {}},
            {QStringLiteral("PER"), QStringLiteral("18,4"), {}, {}},
            {QStringLiteral("Dividend"), QStringLiteral("1,20 %"), Color::puja(), {}},
            {QStringLiteral("Web"), QStringLiteral("aurora.example"), {},
                QUrl(QStringLiteral("https://aurora.example"))}});
    mini->setMaximumWidth(360);
    return pagina({new Seccio(e, QStringLiteral("Taula simple")), t, new Seccio(e, QStringLiteral("Mini taula")),
        mini});
}

// Shows the parametric table twice: 240 rows with a column clicked and compact density, and a
// short list grouped by sector. Each table gets three functions per row set: the bare value of a
// cell, the text that stands for the whole row, and the cell as drawn.
QWidget *paginaTaulaParam(const Entorn *e)
{
    static const QList<Accio> dades = accions(240);
    auto *t = new TaulaParam(e, nullptr, QStringLiteral("galeria"));
    t->setColumnes({Columna{QStringLiteral("Tiquer"), 70, Alineacio::inici, false, QStringLiteral("t")},
        Columna{QStringLiteral("Nom"), {}, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Sector"), 110, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Preu"), 90, Alineacio::inici, true, {}},
        Columna{QStringLiteral("Capitalització"), 150, Alineacio::inici, true, {}}});
    t->setAgrupables({2});
    // Column 4 is the capitalisation here; the second table has no price column, so there the same
    // figure is column 3.
    t->setSuma(4);
    t->setFiles(
        dades.size(),
        [](qsizetype f, int c) {
            const Accio &a = dades.at(f);
            switch (c) {
            case 0: return ValorCela::text(a.tiquer);
            case 1: return ValorCela::text(a.nom);
            case 2: return ValorCela::text(a.sector);
            case 3: return ValorCela::numero(a.preu);
            // Divided by 1e9 exactly as in the drawn cell below, so that a total is in the same
            // unit as the figures above it. Row 1 gives 14.1 in both places.
            default: return ValorCela::numero(a.capitalitzacio / 1e9);
            }
        },
        [](qsizetype f) { return dades.at(f).tiquer + QLatin1Char(' ') + dades.at(f).nom; },
        [](qsizetype f, int c) {
            const Accio &a = dades.at(f);
            Cela cela;
            switch (c) {
            case 0: cela.text = a.tiquer; cela.pes = QFont::DemiBold; break;
            case 1: cela.text = a.nom; break;
            case 2: cela.text = a.sector; cela.tenue = true; break;
            case 3: cela.text = formataFix(a.preu, 2); break;
            default: cela.text = formataFix(a.capitalitzacio / 1e9, 1); break;
            }
            return cela;
        });
    EstatTaula estat;
    // The state names columns by strings, not by numbers: c4 is position 4, the capitalisation,
    // and c2 further down is position 2, the sector. They have to follow any change in the order
    // of the columns.
    estat.clica(QStringLiteral("c4"), false);
    estat.dens = QStringLiteral("compacta");
    t->setEstat(estat);
    t->setMinimumHeight(330);

    auto *g = new TaulaParam(e, nullptr, QStringLiteral("galeria-grups"));
    g->setColumnes({Columna{QStringLiteral("Tiquer"), 70, Alineacio::inici, false, QStringLiteral("t")},
        Columna{QStringLiteral("Nom"), {}, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Sector"), 110, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Capitalització"), 120, Alineacio::inici, true, {}}});
    // Nine rows reach index 8, the second technology company, so the grouping yields one group of
    // two rows and seven of one.
    static const QList<Accio> poques = accions(9);
    g->setAgrupables({2});
    g->setSuma(3);
    g->setFiles(
        poques.size(),
        [](qsizetype f, int c) {
            const Accio &a = poques.at(f);
            // Columns 0 and 1 share the last branch, so a new text column would need its own case
            // here and in the cell function below.
            return c == 2 ? ValorCela::text(a.sector)
                : c == 3  ? ValorCela::numero(a.capitalitzacio / 1e9)
                          : ValorCela::text(c == 0 ? a.tiquer : a.nom);
        },
        [](qsizetype f) { return poques.at(f).nom; },
        [](qsizetype f, int c) {
            const Accio &a = poques.at(f);
            Cela cela;
            cela.text = c == 0 ? a.tiquer : c == 1 ? a.nom : c == 2 ? a.sector : formataFix(a.capitalitzacio / 1e9, 1);
            cela.tenue = c == 2;
            return cela;
        });
    EstatTaula eg;
    eg.grup = QStringLiteral("c2");
    g->setEstat(eg);
    g->setMinimumHeight(330);
    return pagina({new Seccio(e, QStringLiteral("Taula paramètrica")), t,
        new Seccio(e, QStringLiteral("Agrupada per sector, amb sumes")), g});
}

QWidget *paginaTargetes(const Entorn *e)
{
    auto *fila = new FilaKPI(12);
    // The cards differ in which optional parts they fill: subtitle, value colour, day change and
    // currency. The main figure arrives as finished text, while the day change is passed as
    // numbers.
    fila->afegeix(new TargetaKPI(e,
                      {QStringLiteral("Valor de la cartera"), QStringLiteral("48.210,55 €"),
                          QStringLiteral("4 plataformes"), {}, true, true, VariacioDia{1.24, 590.2},
                          QStringLiteral("EUR"), 2}),
        1);
    fila->afegeix(new TargetaKPI(e,
                      {QStringLiteral("Rendiment"), QStringLiteral("+12,4 %"), {}, Color::puja(), false, false, {},
                          {}, 2}),
        1);
    fila->afegeix(new TargetaKPI(e,
                      {QStringLiteral("Avui"), QStringLiteral("−310,10 €"), QStringLiteral("des de l'obertura"),
                          Color::baixa(), false, true, VariacioDia{-0.64, -310.1}, QStringLiteral("EUR"), 2}),
        1);
    fila->afegeix(new TargetaKPI(
                      e, {QStringLiteral("Efectiu"), QStringLiteral("3.020 €"), {}, {}, false, true, {}, {}, 2}),
        1);

    auto *etiquetes = new FilaAdaptable(Qt::AlignVCenter, 8);
    etiquetes->afegeix(new Etiqueta(e, QStringLiteral("ETF"), false));
    etiquetes->afegeix(new Etiqueta(e, QStringLiteral("Risc alt"), true));
    etiquetes->afegeix(new Pista(e, QStringLiteral("Les dades s'actualitzen cada 15 minuts.")), 1);

    auto *calor = new FilaAdaptable(Qt::AlignVCenter, 6);
    // Values on both sides of zero, with zero itself, so that the colours for falls, rises and no
    // change can be compared side by side.
    for (double v : {-7.0, -2.5, -0.4, 0.0, 0.8, 2.5, 6.1})
        calor->afegeix(new CelCalor(e, formataFix(v, 1) + QStringLiteral(" %"), v), 1);
    // A missing value is passed as nullopt with a dash for text; a 0 would be drawn as a real
    // change of zero.
    calor->afegeix(new CelCalor(e, QStringLiteral("—"), std::nullopt), 1);

    auto *contingut = new Pista(e, QStringLiteral("El contingut d'un bloc amb títol va aquí."));
    return pagina({new Seccio(e, QStringLiteral("Targetes KPI")), fila, new Seccio(e, QStringLiteral("Etiquetes")),
        etiquetes, new Figura(e, QStringLiteral("Bloc amb títol"), QStringLiteral("subtítol"), contingut),
        new Seccio(e, QStringLiteral("Cel·les de calor")), calor, new Seccio(e, QStringLiteral("Llista buida")),
        new Buit(e, ::tr("Encara no hi ha prou dades."))});
}

QWidget *paginaXips(const Entorn *e, NavegacioClosa *nav)
{
    auto *flux = new QWidget();
    auto *fl = new FluxLayout(8, false, flux);
    // Wrapping the name in a QByteArray makes the comparison one of contents. Two bare char
    // pointers would be compared by address, and which chip comes out selected would depend on how
    // the literals are stored.
    for (const char *n : {"Totes", "Accions", "ETF", "Fons", "Cripto", "Bons", "Divises", "Matèries primeres"})
        fl->addWidget(new Xip(e, QString::fromUtf8(n), QByteArray(n) == "Accions", {}));
    // The two notices differ in their last arguments: this one has a callback that does nothing
    // and no tooltip text, the next has a text and an empty callback.
    fl->addWidget(new XipAvis(e, QStringLiteral("3 posicions sense preu"), EstilKit::taronja(), {}, [] {}));
    fl->addWidget(new XipAvis(e, QStringLiteral("Sincronització fallida"), Color::baixa(),
        QStringLiteral("L'última sincronització ha fallat"), {}));
    fl->addWidget(new BotoMesXips(e, 2, [] {}));

    auto *tiquers = new FilaAdaptable(Qt::AlignVCenter, 12);
    // Covers a lower-case ticker, an upper-case one and an empty one.
    tiquers->afegeix(new Tiquer(e, QStringLiteral("aapl"), nav));
    tiquers->afegeix(new Tiquer(e, QStringLiteral("MSFT"), nav));
    tiquers->afegeix(new Tiquer(e, QString(), nav));
    tiquers->afegeix(new EtiquetaSessio(e, SessioTic::pre));
    tiquers->afegeix(new EtiquetaSessio(e, SessioTic::post));
    tiquers->afegeix(new EtiquetaSessio(e, SessioTic::regular));
    tiquers->afegeix(new QWidget(), 1);

    auto *logos = new FilaAdaptable(Qt::AlignVCenter, 10);
    // Goes through the cases of a logo: a path that loads, one that the sample downloader refuses
    // because it contains "falla", an empty first path with a usable second one, and no path at
    // all at two sizes. Each has a different initial, so it is clear which one is being looked at.
    logos->afegeix(new Logo(e, QStringLiteral("/static/logo/AUR.svg"), QStringLiteral("A"), 32));
    logos->afegeix(new Logo(e, QStringLiteral("/static/logo/falla.svg"), QStringLiteral("B"), 32));
    logos->afegeix(new Logo(e, QString(), QStringLiteral("/static/logo/COB.svg"), QStringLiteral("C"), 32));
    logos->afegeix(new Logo(e, QString(), QString(), QStringLiteral("D"), 24));
    logos->afegeix(new Logo(e, QString(), QStringLiteral("E"), 14));
    logos->afegeix(new QWidget(), 1);

    auto *retols = new QWidget();
    auto *rl = new QVBoxLayout(retols);
    rl->setContentsMargins(0, 0, 0, 0);
    // One label per state of the feed: live, closed under two different timetables, and
    // reconnecting, the last with a count of 0.
    rl->addWidget(new RetolDirecte(e, EstatDirecte::enDirecte(12), QStringLiteral("valors"), HorariDirecte::eua, 12));
    rl->addWidget(new RetolDirecte(
        e, EstatDirecte::tancat(QStringLiteral("dl. 15:30")), QStringLiteral("valors"), HorariDirecte::eua, 12));
    rl->addWidget(
        new RetolDirecte(e, EstatDirecte::tancat(QStringLiteral("dl. 15:30")), QStringLiteral("valors"), HorariDirecte::mixt, 5));
    rl->addWidget(new RetolDirecte(e, EstatDirecte::reconnectant(), QStringLiteral("valors"), HorariDirecte::eua, 0));

    auto *espurnes = new FilaAdaptable(Qt::AlignVCenter, 16);
    // Thirty points from a base of 100. The wave adds up to less than 8 either way, while a drift
    // of 0.8 adds 24 over the series, so the drift decides whether the line ends higher or lower.
    auto punts = [](int llavor, double deriva) {
        QList<double> r;
        double v = 100;
        for (int i = 0; i < 30; ++i) {
            v += deriva + 2.5 * std::sin(i * 0.7 + llavor);
            r.append(v);
        }
        return r;
    };
    // The flag agrees with the drift: true for the rising line, false for the falling one. It is
    // passed apart from the points, so changing a drift means checking its flag.
    espurnes->afegeix(new Espurna(e, punts(1, 0.8), true, 80, 24));
    espurnes->afegeix(new Espurna(e, punts(2, -0.8), false, 80, 24));
    espurnes->afegeix(new Espurna(e, punts(3, 0), std::nullopt, 80, 24));
    // All points are equal, so the highest minus the lowest is 0 and the drawing cannot scale by
    // that range.
    espurnes->afegeix(new Espurna(e, {5, 5, 5}, true, 80, 24));
    espurnes->afegeix(new QWidget(), 1);

    auto *cols = new Columnes(16);
    auto *c1 = new Pista(e, QStringLiteral("Primera columna, alineada a dalt."));
    auto *c2 = new Pista(e, QStringLiteral("Segona columna, amb un text més llarg que ocupa més d'una línia quan l'espai és estret."));
    cols->afegeix(c1, 1);
    cols->afegeix(c2, 1);

    return pagina({new Seccio(e, QStringLiteral("Xips en flux")), flux,
        new Seccio(e, QStringLiteral("Tiquers i sessions")), tiquers, new Seccio(e, QStringLiteral("Logos")), logos,
        new Seccio(e, QStringLiteral("Preus en directe")), retols, new Seccio(e, QStringLiteral("Espurnes")),
        espurnes, new Seccio(e, QStringLiteral("Columnes")), cols});
}

QWidget *paginaGrafics(const Entorn *e)
{
    const auto format = [](double v) { return formataFix(v, 0); };
    // The guide value 10000 is also the start of the series, so the line can be read against its
    // opening level.
    auto *una = new GraficLinia(e, {{QStringLiteral("Cartera"), serie(420, 10000, 0.0006, 0.012, 1)}}, 220, {10000},
        format, 610.0, QStringLiteral("EUR"));
    // Both series start at 100 and cover the same 150 days, which makes them comparable on one
    // axis; the different seeds keep the waves from overlapping.
    auto *dues = new GraficLinia(e,
        {{QStringLiteral("Cartera"), serie(150, 100, 0.001, 0.01, 2)},
            {QStringLiteral("Índex"), serie(150, 100, 0.0004, 0.008, 5)}},
        220, {}, [](double v) { return formataFix(v, 1); }, 240.0, {});
    // The 900 days go well beyond the 365 passed with them, which leaves data to navigate to.
    auto *nav = new GraficLiniaNavegable(
        e, {{QStringLiteral("Preu"), serie(900, 54, 0.0004, 0.015, 3)}}, 365, QStringLiteral("USD"), format);
    // Starting from 0, the series holds forty zeros: a chart with no vertical range at all.
    auto *plana = new GraficLinia(e, {{QStringLiteral("Pla"), serie(40, 0, 0, 0, 0)}}, 120, {},
        [](double v) { return formataFix(v, 1); }, {}, {});
    return pagina({new Seccio(e, QStringLiteral("Línia amb guia i creu")), una,
        new Seccio(e, QStringLiteral("Dues sèries")), dues, new Seccio(e, QStringLiteral("Navegable")), nav,
        new Seccio(e, QStringLiteral("Sèrie plana a zero")), plana});
}

QWidget *paginaAnella(const Entorn *e)
{
    QList<GeometriaKit::Tros> trossos;
    const char *noms[] = {"Aurora Systems", "Brightwell Foods", "Cobalt Mining", "Delta Freight", "Evergreen Power",
        "Fjord Telecom", "Granite Bank", "Harbor Health", "Ionic Labs", "Juniper Retail", "Kestrel Air",
        "Lumen Media"};
    // Slices shrink as 3000, 1500, 1000 down to 250, so the ring has both wide and very thin ones.
    // Only the first three carry a logo path. The explicit std::optional in the conditional is
    // needed because a QString and nullopt have no common type.
    for (int i = 0; i < 12; ++i)
        trossos.append({QString::fromUtf8(noms[i]), QStringLiteral("T%1").arg(i),
            std::optional<double>(3000.0 / (i + 1)), i < 3 ? std::optional<QString>(QStringLiteral("/static/logo/L%1.svg").arg(i)) : std::nullopt});
    auto *fila = new Columnes(24);
    fila->afegeix(new Anella(e, trossos, 200, true, [](double v) { return formataFix(v, 0) + QStringLiteral(" €"); }));
    // The three values add up to 100, so each slice's share in percent equals its value.
    fila->afegeix(new Anella(e,
        {{QStringLiteral("Accions"), {}, 50.0, {}}, {QStringLiteral("Bons"), {}, 30.0, {}},
            {QStringLiteral("Efectiu"), {}, 20.0, {}}},
        150, false, [](double v) { return formataFix(v, 0); }));
    QList<double> caiguda;
    double maxim = 0, v = 0;
    for (int i = 0; i < 300; ++i) {
        v += std::sin(i * 0.09) * 1.3 + std::cos(i * 0.031) * 0.9;
        // The maximum is raised before the subtraction, so the result is 0 at a new high and
        // negative below it, never positive. Values of 3, 5 and 4 would give 0, 0 and -1.
        maxim = std::max(maxim, v);
        caiguda.append(v - maxim);
    }
    // The last ring has a single slice of 0, so its total is 0 and there is nothing to divide a
    // share by.
    return pagina({new Seccio(e, QStringLiteral("Anelles")), fila, new Seccio(e, QStringLiteral("Caiguda")),
        new Caiguda(e, caiguda, 120), new Seccio(e, QStringLiteral("Anella buida")),
        new Anella(e, {{QStringLiteral("Res"), {}, 0.0, {}}}, 120, false, {})});
}

QWidget *paginaControls(const Entorn *e)
{
    // Each segment pairs the visible text with a tag, and the selection is given by tag. That is
    // why "Resultats 12" below can carry a count in its text and still be chosen as "resultats".
    const QList<SelectorSegmentat::Segment> periodes{{QStringLiteral("Dia"), QStringLiteral("dia")},
        {QStringLiteral("Setmana"), QStringLiteral("setmana")},
        {QStringLiteral("Mes"), QStringLiteral("mes")}, {QStringLiteral("Any"), QStringLiteral("any")}};
    auto *selectors = new FilaAdaptable(Qt::AlignVCenter, 16);
    selectors->afegeix(new SelectorSegmentat(e, periodes, QStringLiteral("setmana")));
    selectors->afegeix(new SelectorSegmentat(e,
        {{QStringLiteral("Resultats 12"), QStringLiteral("resultats")},
            {QStringLiteral("Dividends 4"), QStringLiteral("dividends")},
            {QStringLiteral("Splits"), QStringLiteral("splits")},
            {QStringLiteral("OPV"), QStringLiteral("opv")}},
        QStringLiteral("resultats"), SelectorSegmentat::Mida::gran));
    selectors->afegeix(new QWidget(), 1);
    auto *anys = new FilaAdaptable(Qt::AlignVCenter, 16);
    // The chosen tag, 2021, is deliberately absent from the list, to show the control with no
    // segment selected.
    anys->afegeix(new SelectorSegmentat(e,
        {{QStringLiteral("2022"), QStringLiteral("2022")}, {QStringLiteral("2023"), QStringLiteral("2023")},
            {QStringLiteral("2024"), QStringLiteral("2024")}},
        QStringLiteral("2021")));
    anys->afegeix(new Pista(e, QStringLiteral("Cap segment triat: l'etiqueta no és a la llista.")), 1);

    // Builds a new form on each call because a widget can have only one parent: the closed and the
    // open group cannot share the same one.
    const auto formulari = [e] {
        auto *w = new QWidget();
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(20, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(new Pista(e, QStringLiteral("Correu: inversor@quorvel.example")));
        l->addWidget(new Pista(e, QStringLiteral("Els avisos arriben un cop al dia, a les 8 del matí.")));
        return w;
    };
    auto *grups = new QWidget();
    auto *gl = new QVBoxLayout(grups);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(10);
    gl->addWidget(new GrupPlegable(e, QStringLiteral("Correu de contacte (tancat)"), formulari(), false));
    gl->addWidget(new GrupPlegable(e, QStringLiteral("Correu de contacte (obert)"), formulari(), true));

    auto *icones = new FilaAdaptable(Qt::AlignVCenter, 14);
    const Paleta &pal = Entorn::paletaDe(e);
    // Outlined symbols go in the faint colour and filled ones in the accent, the way an off and an
    // on state would look together.
    for (const auto &[simbol, color] : QList<std::pair<QString, QColor>>{{QStringLiteral("pin"), pal.tenue},
             {QStringLiteral("pin.fill"), EstilKit::accent()}, {QStringLiteral("star"), pal.tenue},
             {QStringLiteral("star.fill"), EstilKit::accent()}}) {
        // Each symbol is made at both sizes, eight labels in all. The icon is built and rasterised
        // at the same side length, so the small one is not a scaled copy of the large one.
        for (int costat : {14, 24}) {
            auto *l = new QLabel();
            l->setPixmap(iconaSimbol(simbol, color, costat).pixmap(costat, costat));
            l->setToolTip(simbol);
            icones->afegeix(l);
        }
    }
    icones->afegeix(new QWidget(), 1);

    return pagina({new Seccio(e, QStringLiteral("Selectors segmentats")), selectors, anys,
        new Seccio(e, QStringLiteral("Grups plegables")), grups,
        new Seccio(e, QStringLiteral("Icones: fixa i estrella")), icones});
}

QWidget *paginaBarres(const Entorn *e)
{
    // Turns short pairs of ticker and change into full rows. NaN marks a missing change, since the
    // pairs hold plain doubles; it becomes nullopt for the bar and a dash for the text. The price
    // is made up from the change: 6.2 gives 40 + 43.4 = 83.40.
    const auto files = [](const QList<std::pair<const char *, double>> &v) {
        QList<FilaGraficBarres> r;
        for (const auto &[t, c] : v)
            r.append({QString::fromUtf8(t), QStringLiteral("Aurora Systems"),
                std::isnan(c) ? std::nullopt : std::optional(c),
                std::isnan(c) ? QStringLiteral("—") : formataFix(c, 1) + QStringLiteral(" %"),
                QStringLiteral("%1").arg(formataFix(40 + std::abs(c) * 7, 2)), QString::fromUtf8(t)});
        return r;
    };
    auto *graella = new QWidget();
    auto *g = new GraellaAdaptable(340, 28, 18, Qt::AlignLeft | Qt::AlignTop, graella);
    g->addWidget(new GraficBarres(e, QStringLiteral("El que més puja"),
        files({{"AUR", 6.2}, {"BRW", 4.1}, {"COB", 2.9}, {"DLT", 1.2}, {"EVG", 0.3}}), false, 140));
    g->addWidget(new GraficBarres(e, QStringLiteral("El que més baixa"),
        files({{"FJT", -5.4}, {"GRB", -3.3}, {"HRB", -1.9}, {"ION", -0.8}, {"JNP", qQNaN()}}), false, 140));
    QList<FilaGraficBarres> sectors;
    // Only rises get a plus added by hand; a fall brings its minus from the formatted number, and
    // 0.0 stays without a sign.
    for (const auto &[nom, n, c] : QList<std::tuple<const char *, int, double>>{{"Tecnologia", 68, 1.8},
             {"Salut", 61, 0.9}, {"Finances", 72, 0.2}, {"Energia", 22, 0.0}, {"Consum", 54, -0.6},
             {"Materials", 28, -1.4}, {"Indústria", 77, -2.2}})
        sectors.append({QString::fromUtf8(nom), QStringLiteral("%1 valors").arg(n), c,
            (c > 0 ? QStringLiteral("+") : QString()) + formataFix(c, 1) + QStringLiteral(" %"), {},
            QStringLiteral("Mapa del S&P 500 · ") + QString::fromUtf8(nom)});
    g->addWidget(new GraficBarres(e, QStringLiteral("Sectors"), sectors, true, 64));

    auto *estreta = new QWidget();
    // With columns of at least 190 and gaps of 8, two need 388 and fit in 430, while three would
    // need 586. The wide grid below, in a page of 900 less its margins of 18 on each side, has
    // room for four.
    estreta->setFixedWidth(430);
    auto *ge = new GraellaAdaptable(190, 8, 8, Qt::AlignLeft | Qt::AlignTop, estreta);
    auto *ampla = new QWidget();
    auto *ga = new GraellaAdaptable(190, 8, 8, Qt::AlignLeft | Qt::AlignTop, ampla);
    const char *divises[] = {"EUR", "USD", "GBP", "CHF", "JPY"};
    for (int i = 0; i < 5; ++i)
        for (GraellaAdaptable *gg : {ge, ga})
            gg->addWidget(new TargetaKPI(e,
                {QStringLiteral("Efectiu en %1").arg(QString::fromLatin1(divises[i])),
                    formataFix(1250.0 * (i + 1), 2), {}, {}, false, false, {}, {}, 2}));
    return pagina({new Seccio(e, QStringLiteral("Barres horitzontals en una graella adaptable")), graella,
        new Seccio(e, QStringLiteral("Graella adaptable: 430 punts, columnes d'almenys 190")), estreta,
        new Seccio(e, QStringLiteral("La mateixa graella a tota l'amplada")), ampla});
}

// The security sheet's blocks fed by its record, with sample records.
QWidget *paginaBlocsFitxa(const Entorn *e, NavegacioClosa *nav)
{
    PerfilValor p;
    // Includes a fall, an exact zero and a three-digit rise, so signs, colours and widths can all
    // be checked in one block.
    for (const auto &[clau, pct] : QList<std::pair<const char *, double>>{
             {"1 mes", 2.4}, {"6 mesos", -3.1}, {"1 any", 14.2}, {"3 anys", 0.0}, {"5 anys", 61.5}, {"10 anys", 240.8}})
        p.terminis.append({QString::fromUtf8(clau), pct});
    // These records are filled by position, not by field name, so a field added or moved in their
    // types would shift the values here.
    p.anys = PerfilValor::Anys{12.3, {2019, 35.2}, {2022, -18.4}, 7, 10};
    p.caigudes = PerfilValor::Caigudes{PerfilValor::Caiguda{-32.5, QStringLiteral("2021-12-28"),
                                           QStringLiteral("2022-10-12"), QStringLiteral("2023-06-05")},
        -4.2, 231.4, QStringLiteral("2025-12-02"), 524};
    p.desDe = QStringLiteral("2015-01-02");
    FonsQueLaTenen f;
    f.files = {{QStringLiteral("ES0000000001"), QStringLiteral("Aurelia Renda Variable Global"), QStringLiteral("Aurelia Gestió"),
                   4.12, 18.4e6, QStringLiteral("EUR"), QStringLiteral("202506")},
        {QStringLiteral("ES0000000002"), QStringLiteral("Borealis Tecnologia FI"), QStringLiteral("Borealis AM"), 3.05,
            6.2e6, QStringLiteral("USD"), QStringLiteral("202412")}};
    // The total is set separately from the list: 37 funds with only two rows given, so the block
    // cannot take the count from the rows.
    f.n = 37;
    auto *roda = new RodaProgres(24);
    roda->setActiva(true);
    QList<GrupBarres> grups;
    const QColor gris = EstilKit::ambOpacitat(Entorn::paletaDe(e).tenue, 0.5);
    // Each group has a forecast in grey and a result coloured by comparison. 1.64 against 1.52 is
    // drawn as a rise and 1.38 against 1.41 as a fall; an equal result counts as a rise.
    for (const auto &[etiqueta, previst, real] : QList<std::tuple<const char *, double, double>>{
             {"3/25", 1.52, 1.64}, {"6/25", 1.41, 1.38}, {"9/25", 1.60, 1.71}, {"12/25", 2.31, 2.40}})
        grups.append({QString::fromLatin1(etiqueta), {previst, real},
            {gris, real >= previst ? Color::puja() : Color::baixa()}});
    return pagina({new Seccio(e, QStringLiteral("Barres agrupades")), new GraficBarresAgrupades(e, grups),
        new Seccio(e, QStringLiteral("Roda de progrés")), roda, new BlocPerfil(p, e),
        new BlocFonsQueLaTenen(f, nav, e)});
}

// A page and the way to build it. The name becomes both the tab title and part of the PNG file
// name, so it should stay short, unique and valid in a path. The function must return a new widget
// without a parent on every call, as the captures build each page once per palette.
struct Pagina {
    const char *nom;
    std::function<QWidget *(const Entorn *, NavegacioClosa *)> fes;
};

// The one list behind both modes: its order is that of the tabs and of the captures, and a page
// added here appears in both. The lambdas give the builders a common signature, dropping the
// navigation where the page has no use for it.
QList<Pagina> pagines()
{
    return {{"taules", [](const Entorn *e, NavegacioClosa *) { return paginaTaules(e); }},
        {"taulaparam", [](const Entorn *e, NavegacioClosa *) { return paginaTaulaParam(e); }},
        {"targetes", [](const Entorn *e, NavegacioClosa *) { return paginaTargetes(e); }},
        {"xips", [](const Entorn *e, NavegacioClosa *n) { return paginaXips(e, n); }},
        {"grafics", [](const Entorn *e, NavegacioClosa *) { return paginaGrafics(e); }},
        {"anella", [](const Entorn *e, NavegacioClosa *) { return paginaAnella(e); }},
        {"controls", [](const Entorn *e, NavegacioClosa *) { return paginaControls(e); }},
        {"barres", [](const Entorn *e, NavegacioClosa *) { return paginaBarres(e); }},
        {"blocsfitxa", [](const Entorn *e, NavegacioClosa *n) { return paginaBlocsFitxa(e, n); }}};
}

// Sample logos, drawn here: no network in the gallery.
void logosDeMostra()
{
    // The loader is a shared instance, so this has to run before any page with logos is built.
    auto &c = CarregadorLogos::shared();
    // The sample paths are relative and need a base to become full URLs; the function below looks
    // only at the path and never contacts the host.
    c.setBase(QUrl(QStringLiteral("https://quorvel.example/")));
    c.setDescarrega([](QUrl u, bool) -> QCoro::Task<std::optional<QByteArray>> {
        // Plays the part of a failed download, so the gallery can show what a logo looks like
        // without its image.
        if (u.path().contains(QLatin1String("falla")))
            co_return std::nullopt;
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The hue comes from the path, so the same logo keeps its colour through a run and
        // different ones can usually be told apart. The modulo keeps it within the 0 to 359 that
        // fromHsv accepts.
        const uint h = qHash(u.path());
        p.setBrush(QColor::fromHsv(int(h % 360), 160, 220));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 12, 12);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 32), 9, 9);
        // Painting must be over before the image is saved.
        p.end();
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        // The bytes are PNG whatever extension the path has, including the .svg ones.
        img.save(&buf, "PNG");
        co_return b;
    });
}

// The colours go by position. The third and fourth, a green and a red, are the same in both
// themes; the other three change between light and dark.
TemaAplicada temaClar()
{
    return TemaAplicada(ColorsBasics{QStringLiteral("#f7f8fa"), QStringLiteral("#e3e6eb"), QStringLiteral("#2fbf71"),
        QStringLiteral("#e5484d"), QStringLiteral("#1f2430")});
}

TemaAplicada temaFosc()
{
    return TemaAplicada(ColorsBasics{QStringLiteral("#0f1218"), QStringLiteral("#1c212b"), QStringLiteral("#2fbf71"),
        QStringLiteral("#e5484d"), QStringLiteral("#d6dae2")});
}

// Waits without freezing the interface: a nested event loop runs until the timer stops it, so
// painting, timers and the logo coroutines go on meanwhile. A plain sleep would leave the widgets
// unpainted. It needs the QApplication to exist already.
void espera(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt works out the default place for settings from these two names, so they are set before any
    // widget is built.
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Texts are translated while the pages are being built, so the language has to be in place
    // first.
    Idioma::instal·la();
    logosDeMostra();
    // The callback ignores its destination: tickers and funds can be clicked in the gallery
    // without leading anywhere.
    NavegacioClosa nav([](const QString &) {});
    const QStringList args = app.arguments();

    const int captura = int(args.indexOf(QStringLiteral("--captura")));
    if (captura >= 0) {
        // Without a folder after the option, the pictures go to the current one. The folder is not
        // created here, so a missing one makes the first save fail. Both palettes are captured
        // whether or not --clar is given.
        const QDir desti(args.value(captura + 1, QStringLiteral(".")));
        for (const bool clar : {true, false}) {
            // One environment per palette, declared outside the page loop so that it outlives the
            // pages that were given its address.
            Entorn entorn;
            entorn.setTema(clar ? temaClar() : temaFosc());
            for (const auto &pg : pagines()) {
                // The page has no parent, so the scoped pointer owns it and deletes it before the
                // next one is built, also on the early return.
                QScopedPointer<QWidget> w(pg.fes(&entorn, &nav));
                aplicaPaleta(w.data(), entorn.paleta());
                w->setAutoFillBackground(true);
                // Some layouts wrap, so their height depends on the width and the size hint alone
                // could cut them off. The tallest of three wins: a hint of 640 with 910 needed at
                // width 900 gives 910, and a very short page still gets 500.
                auto alt = [&w] {
                    const int h = w->hasHeightForWidth() ? w->heightForWidth(900) : 0;
                    return std::max({500, w->sizeHint().height(), h});
                };
                w->resize(900, alt());
                w->show();
                espera(120); // logos load through the event loop
                // Measured again because the layout may need another height once the page has been
                // shown and its logos have arrived.
                w->resize(900, alt());
                // The picture shows the widgets at rest, without a focus ring.
                if (QWidget *f = QApplication::focusWidget())
                    f->clearFocus();
                // Gives the widget that lost the focus time to repaint before the grab.
                espera(30);
                const QString fitxer = desti.filePath(
                    QStringLiteral("kit-%1-%2.png").arg(QString::fromLatin1(pg.nom), clar ? QStringLiteral("clar") : QStringLiteral("fosc")));
                if (!w->grab().save(fitxer))
                    return 1;
            }
        }
        return 0;
    }

    // Declared before the window, so it is destroyed after the pages, which hold its address for
    // as long as the window is open.
    Entorn entorn;
    entorn.setTema(args.contains(QStringLiteral("--clar")) ? temaClar() : temaFosc());
    QTabWidget finestra;
    aplicaPaleta(&finestra, entorn.paleta());
    for (const auto &pg : pagines()) {
        auto *area = new QScrollArea();
        // Lets a page grow with the window. Below the minimum width set in pagina the area scrolls
        // sideways instead of squeezing the widgets.
        area->setWidgetResizable(true);
        QWidget *w = pg.fes(&entorn, &nav);
        w->setAutoFillBackground(true);
        // Ownership passes along: the area takes the page and the tab widget takes the area, so
        // nothing here is deleted by hand.
        area->setWidget(w);
        finestra.addTab(area, QString::fromLatin1(pg.nom));
    }
    // Wider than the 900 a page needs, which leaves room for the vertical scroll bar.
    finestra.resize(980, 760);
    finestra.setWindowTitle(QStringLiteral("Quorvel · galeria del kit"));
    finestra.show();
    return app.exec();
}
