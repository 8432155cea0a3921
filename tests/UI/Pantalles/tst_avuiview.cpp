// The today screen: live totals against the stand-in and its quote
// simulator, the page built from small records (chips, empty states,
// hint), the treemap's geometry, labels and colours in pixels, and the
// freshness panel.

#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Avui/ReglesAvui.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/ExchangeFeed.h"
#include "Directe/RecalculCartera.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Mercats/ColorsMapa.h"
#include "Pantalles/Avui/AvuiView.h"
#include "Pantalles/Avui/ContingutAvui.h"
#include "Pantalles/Avui/Frescor.h"
#include "Pantalles/Avui/MapaCartera.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Points every endpoint at a closed local port except the quote stream, which goes to the
// simulator. A test therefore gets quotes from one source only, and connections to the others fail
// on this machine.
ConfigDirecte config(const SimuladorYahoo &sim)
{
    ConfigDirecte c;
    c.yahoo = c.binance = portTancat();
    // The exchanges copy the address held in yahoo while it is still the closed port. Setting the
    // simulator's address before this loop would send every exchange to the simulator too and
    // upset the connection count in totalsEnDirecte.
    for (const QString &codi : ExchangeFeed::table().keys())
        c.exchanges.insert(codi, c.yahoo);
    c.yahoo = sim.base();
    c.publicacio = 50ms;
    c.reintentInicial = 20ms;
    c.graciaTancament = 500ms;
    return c;
}

const QJsonObject moneda{{"codi", "EUR"}, {"simbol", "€"}};

// The figures agree with the totals in registre for a single row: 2 × 10 = 20 of value, less 15 of
// cost, leaves 5 of gain, which is 33.3 % of the cost.
QJsonObject fila(qint64 id, const char *ticker)
{
    return {{"id", id}, {"ticker", ticker}, {"quantity", 2}, {"price", 10}, {"value", 20}, {"cost", 15}};
}

// The number k fills the {} of the phrase, so alerts with different k give different chip texts.
// It carries no name, percentage or amount, so the chip falls back to the phrase.
QJsonObject avis(int k, bool amunt)
{
    return {{"mena", "moviment"}, {"frase", "Avís {}"}, {"valors", QJsonArray{k}}, {"amunt", amunt}};
}

// Builds a whole record as JSON and decodes it like a server answer, so tests state only the keys
// they care about. The totals are fixed for one row from fila and are not recomputed when rows is
// empty or longer.
PantallaAvui registre(QJsonArray rows, QJsonArray avisos = {}, QJsonArray mapa = {}, QJsonObject extra = {})
{
    QJsonObject o{{"rows", rows}, {"mogudes", QJsonArray{}}, {"propers", QJsonArray{}},
        {"agenda", QJsonObject{{"fets", QJsonArray{}}}}, {"menes_agenda", QJsonObject{}},
        {"fonts", QJsonArray{}}, {"menes", QJsonObject{}}, {"avisos", avisos}, {"moneda", moneda},
        {"mapa", mapa}, {"total", 20}, {"pnl", 5}, {"pnl_pct", 33.3}, {"cost", 15}, {"dia_eur", 0}};
    // Runs after the defaults because insert replaces an existing key. This is how a test
    // overrides "fonts" or adds "que_ve".
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return descodificaJson<PantallaAvui>(QJsonDocument(o).toJson());
}

// Position and size are percentages of the map, not pixels. The name, key and ticker share one
// text, and the amount of the day is ten times its percentage; without a percentage both are
// absent, which makes a box with no price today.
PeçaMapaCartera caixa(
    double x, double y, double w, double h, std::optional<double> diaPct, const char *nom = "ABCDEF")
{
    PeçaMapaCartera p;
    p.clau = QString::fromLatin1(nom);
    p.nom = p.clau;
    p.ticker = p.clau;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    // The weight is the share of the map's area: a box of 50 by 50 gives 2500 / 100 = 25 percent.
    p.pes = w * h / 100;
    p.diaPct = diaPct;
    p.diaEur = diaPct ? std::optional<double>(*diaPct * 10) : std::nullopt;
    return p;
}

// Pixels of `r` that differ from `c` by more than a rounding.
int diferents(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside the rectangle. The rectangle must lie within the image, as pixelColor has no valid
    // colour outside it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) > 6 || std::abs(p.green() - c.green()) > 6
                || std::abs(p.blue() - c.blue()) > 6)
                ++n;
        }
    return n;
}

// Paints c over an opaque fons and returns the opaque result, channel by channel. With alpha 0.25,
// a channel of 1.0 over 0.2 gives 0.25 + 0.15 = 0.4. Needed because a grab holds the blended
// colour, not the translucent one.
QColor sobre(const QColor &c, const QColor &fons)
{
    const double a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + fons.redF() * (1 - a), c.greenF() * a + fons.greenF() * (1 - a),
        c.blueF() * a + fons.blueF() * (1 - a));
}

} // namespace

// The server, simulator and navigation live for the whole run, while each test builds its own view
// or widgets as locals that go away before them. Counters and the navigation state therefore carry
// over from test to test, which is why tests compare counts with a value read beforehand.
class TstAvuiView : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    // Empty until initTestCase creates it; vista() dereferences it without a check, so no view can
    // be built earlier.
    std::unique_ptr<SimuladorYahoo> m_sim;
    Entorn m_entorn;
    NavegacioClosa m_nav;

    std::unique_ptr<AvuiView> vista()
    {
        return std::make_unique<AvuiView>(*m_s.api, m_nav, &m_entorn, nullptr, config(*m_sim));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts from empty settings, so nothing stored by an earlier run can change what the page
        // shows. A failed check in this function makes Qt Test skip all the tests, so they can
        // rely on both servers.
        QSettings().clear();
        QVERIFY(m_s.inicia());
        m_sim = std::make_unique<SimuladorYahoo>();
        QVERIFY(m_sim->escolta());
    }

    // Before the first tick the cards show the record's totals; after it,
    // the totals of the repriced rows; leaving closes the stream (1001).
    void totalsEnDirecte()
    {
        // Read before the view exists, since earlier tests have already opened connections on the
        // same simulator. The later check for one more also catches a view that connects twice.
        const int abans = m_sim->connexionsTotals();
        auto v = vista();
        v->resize(1300, 900);
        v->show();
        // The content is null until the first load has been shown, so the pointer is taken only
        // after this wait.
        QTRY_VERIFY(v->contingut());
        ContingutAvui *c = v->contingut();
        // A copy of the loaded record, kept as the base for the expected totals. If there is no
        // value, the empty record fails the check on rows below instead of dereferencing null.
        const PantallaAvui carregat
            = v->carregador()->estat().valor() ? *v->carregador()->estat().valor() : PantallaAvui{};
        QVERIFY(!carregat.rows.isEmpty());
        const QLocale loc;
        // A tick may already have arrived by now and changed the card, so the record's own total
        // is compared only while there are none.
        if (v->directe().tics().isEmpty())
            QCOMPARE(c->valorsKpi().value(0), formataDiners(carregat.total, carregat.moneda, 2, loc));
        QTRY_COMPARE(m_sim->connexionsTotals(), abans + 1);
        m_sim->setPeriode(100ms);
        QTRY_VERIFY(!v->directe().tics().isEmpty());
        // Reprices the loaded rows with the ticks received and sums them, giving the expected
        // total apart from the page. The page publishes at intervals, so the comparison that
        // follows retries until it catches up.
        const auto files = RecalculCartera::aplicaTics(carregat.rows, v->directe().tics());
        const TotalsCartera t = RecalculCartera::totalsCartera(files);
        QTRY_COMPARE(c->mostrat().total, std::optional<double>(t.total));
        QCOMPARE(c->valorsKpi().value(0), formataDiners(t.total, carregat.moneda, 2, loc));
        // Ticks change the totals but leave the list of movers as it was loaded.
        QCOMPARE(c->mostrat().mogudes, carregat.mogudes);
        // Destroys the view and with it the content that c points to, so c must not be used after
        // this line.
        v.reset();
        QTRY_VERIFY(m_sim->codisTancament().contains(1001));
    }

    // Over the "What's coming" strip a vertical wheel scrolls the page; a
    // sideways one scrolls the strip, not the page.
    void rodaSobreLaTira_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("pagina");
        // Wheel angles count 120 per notch, so this is two notches. The sign matters: both scroll
        // bars start at 0, and a positive delta would have nowhere to go and look like a wheel
        // that was ignored.
        QTest::newRow("vertical") << QPoint(0, -240) << true;
        QTest::newRow("sideways") << QPoint(-240, 0) << false;
    }
    void rodaSobreLaTira()
    {
        QFETCH(QPoint, delta);
        QFETCH(bool, pagina);
        auto v = vista();
        // Small enough for both the page and the strip to overflow; the waits on maximum() below
        // confirm it, since a bar without range could not move in either case.
        v->resize(700, 500);
        v->show();
        QTRY_VERIFY(v->contingut());
        auto *tira = v->findChild<QScrollArea *>(QStringLiteral("tiraQueVe"));
        QVERIFY(tira);
        QScrollArea *pag = nullptr;
        // Climbs from the strip's parent, not the strip itself, because the strip is a scroll area
        // too and would be found first.
        for (QWidget *w = tira->parentWidget(); w && !pag; w = w->parentWidget())
            pag = qobject_cast<QScrollArea *>(w);
        QVERIFY(pag);
        QTRY_VERIFY(pag->verticalScrollBar()->maximum() > 0);
        QTRY_VERIFY(tira->horizontalScrollBar()->maximum() > 0);
        const int abansPag = pag->verticalScrollBar()->value();
        const int abansTira = tira->horizontalScrollBar()->value();
        QWidget *vp = tira->viewport();
        const QPointF on(vp->width() / 2.0, vp->height() / 2.0);
        QWheelEvent roda(
            on, vp->mapToGlobal(on), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the window system delivers it: only such a wheel goes on to the
        // parents when a widget leaves it; a synthesized one stops there
        // (and sendEvent would mark it synthesized).
        QSpontaneKeyEvent::setSpontaneous(&roda);
        qApp->notify(vp, &roda);
        // Each row checks both bars: the expected one must have moved and the other must have
        // stayed still.
        QCOMPARE(pag->verticalScrollBar()->value() != abansPag, pagina);
        QCOMPARE(tira->horizontalScrollBar()->value() != abansTira, !pagina);
    }

    void xips_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("abans");
        QTest::addColumn<bool>("boto");
        QTest::addColumn<QString>("textMes"); // the button's text
        QTest::newRow("cap") << 0 << 0 << false << QString();
        // Three alerts are the edge: all of them fit, so there is no button.
        QTest::newRow("tres") << 3 << 3 << false << QString();
        // The label counts the hidden chips and has its own singular form: 4 − 3 leaves one, 5 − 3
        // leaves two.
        QTest::newRow("quatre") << 4 << 3 << true << ::tr("+1 avís més");
        QTest::newRow("cinc") << 5 << 3 << true << ::tr("+%d avisos més", 2);
    }

    // At most three chips until the user asks for the rest; a risk detail
    // of two lines makes the chip a button.
    void xips()
    {
        QFETCH(int, n);
        QFETCH(int, abans);
        QFETCH(bool, boto);
        QFETCH(QString, textMes);
        QJsonArray avisos;
        for (int k = 0; k < n; ++k)
            avisos.append(avis(k, k % 2 == 0));
        auto v = vista();
        // The content is built straight from a record, without waiting for a load. The view is
        // declared first so that it outlives the content, which is destroyed before it.
        ContingutAvui c(*v, registre(QJsonArray{fila(1, "A")}, avisos));
        QCOMPARE(c.textosXips().size(), abans);
        auto *mes = c.findChild<BotoMesXips *>();
        QCOMPARE(mes != nullptr, boto);
        if (mes) {
            QCOMPARE(mes->boto()->text(), textMes);
            mes->boto()->click();
            QCOMPARE(c.textosXips().size(), n);
            // No event loop runs between the click and this check, so the button must have left
            // the content's children by the time click() returns; a deletion merely put off would
            // still be found.
            QVERIFY(!c.findChild<BotoMesXips *>());
        }
    }

    // A reload whose alerts, map, what comes and sources carry new figures
    // updates the page in place: the chips the user expanded stay
    // expanded, the open sources panel stays open, and the figures are the
    // new ones.
    void recarregaConservaElQueSObri()
    {
        // One number drives every figure that changes on a reload: the alerts' values run from
        // base to base + 4, and the day's move, the age of the source and the event's detail
        // follow it too.
        auto record = [](int base) {
            QJsonArray avisos;
            for (int k = 0; k < 5; ++k)
                avisos.append(avis(base + k, k % 2 == 0));
            const QJsonArray mapa{QJsonObject{{"clau", "A"}, {"nom", "A"}, {"ticker", "A"}, {"valor", 20},
                {"pes", 100}, {"dia_pct", base / 10.0}, {"x", 0}, {"y", 0}, {"w", 100}, {"h", 100}}};
            const QJsonObject extra{{"fonts",
                                        QJsonArray{QJsonObject{{"nom", "Borsa"}, {"estat", "fresc"},
                                            {"edat", QJsonArray{"fa {} min", QJsonArray{base}}}}}},
                {"que_ve",
                    QJsonArray{QJsonObject{{"data", "2026-01-05"}, {"hora", "14:30"}, {"titol", "IPC"},
                        {"mena", "macro"}, {"detall", QString::number(base)}}}}};
            return registre(QJsonArray{fila(1, "A")}, avisos, mapa, extra);
        };
        auto v = vista();
        ContingutAvui c(*v, record(10));
        c.resize(1200, 900);
        auto *mes = c.findChild<BotoMesXips *>();
        QVERIFY(mes);
        mes->boto()->click();
        QVERIFY(c.frescor());
        c.frescor()->grup()->setObert(true);
        // Kept to compare addresses after the update: the same pointers mean the widgets were
        // updated and not rebuilt, so the state the user left in them survives.
        MapaCartera *mapa = c.mapa();
        Frescor *frescor = c.frescor();
        QVERIFY(mapa);

        const PantallaAvui nou = record(20);
        // A true result is required here: the content has taken the new record in place.
        QVERIFY(c.actualitza(nou));
        QCOMPARE(c.mapa(), mapa);
        QCOMPARE(c.frescor(), frescor);
        QVERIFY(c.totsElsAvisos());
        QVERIFY(c.frescor()->grup()->obert());
        QStringList esperats;
        // All five alerts are expected, not the first three, because the chips were expanded
        // before the update. Their texts come from the new record, so stale chips would fail.
        for (const Avis &a : nou.avisos())
            esperats << ReglesAvui::textXip(a, nou.moneda, QLocale());
        QCOMPARE(c.textosXips(), esperats);
        QVERIFY(!c.findChild<BotoMesXips *>());
        // With base 20 the day's move is 20 / 10 = 2.0; the first record had 1.0.
        QCOMPARE(c.mostrat().mapa().value(0).diaPct, std::optional<double>(2.0));
    }

    // The picture of the screen after a reload with the chips expanded and
    // the sources open: set QUORVEL_CAPTURES to a folder.
    void capturaRecarregada()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        auto v = vista();
        v->resize(1280, 800);
        v->show();
        // Waits for any refresh in progress as well, so that its request is not taken for the
        // reload that is counted below.
        QTRY_VERIFY(v->contingut() && !v->carregador()->refrescant());
        ContingutAvui *c = v->contingut();
        if (auto *mes = c->findChild<BotoMesXips *>())
            mes->boto()->click();
        c->frescor()->grup()->setObert(true);
        const qsizetype abans = m_s.peticions(QStringLiteral("api/pantalla/avui"));
        v->carregador()->recarrega();
        // The end of loading alone proves nothing, as it also holds before the reload starts. The
        // higher request count shows that the server was really asked.
        QTRY_VERIFY(m_s.peticions(QStringLiteral("api/pantalla/avui")) > abans && !v->carregador()->recarregant());
        // The same content object must survive the reload, or the expanded chips and the open
        // panel would be lost.
        QCOMPARE(v->contingut(), c);
        QVERIFY(c->frescor()->grup()->obert());
        QTest::qWait(800); // the map's fade-in, for the picture only
        QVERIFY(v->grab().save(carpeta + QStringLiteral("/avui-recarregat.png")));
    }

    // A macro card of "What's coming" carries its country's flag; a card
    // without one has none.
    void banderaQueVe()
    {
        auto cosa = [](const char *titol, std::optional<QString> bandera) {
            QJsonObject o{{"data", "2026-01-05"}, {"hora", "14:30"}, {"titol", titol}, {"mena", "macro"},
                {"detall", ""}};
            // Without a flag the key is left out altogether, not sent as an empty text.
            if (bandera)
                o.insert("bandera", *bandera);
            return o;
        };
        auto v = vista();
        ContingutAvui c(*v,
            registre(QJsonArray{fila(1, "A")}, {}, {},
                QJsonObject{{"que_ve",
                    QJsonArray{
                        cosa("IPC", QStringLiteral("https://exemple.test/us.png")), cosa("PIB", {})}}}));
        auto *tira = c.findChild<QScrollArea *>(QStringLiteral("tiraQueVe"));
        QVERIFY(tira);
        const QList<Logo *> banderes = tira->findChildren<Logo *>(QStringLiteral("bandera"));
        // Two cards and a single flag: the card without one must not even hold an empty logo. The
        // size is read from the hint, so the page need not be shown nor the picture arrive.
        QCOMPARE(banderes.size(), 1);
        QCOMPARE(banderes.first()->sizeHint(), QSize(14, 14));
    }

    void textXip_data()
    {
        QTest::addColumn<QJsonObject>("avis");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accio");
        // The other cases start from this object and add or remove one thing, so each row shows
        // what a single field changes.
        const QJsonObject base{{"mena", "moviment"}, {"frase", "Es mou {}"}, {"valors", QJsonArray{"A"}}};
        QJsonObject complet = base;
        complet.insert("nom", "Acme");
        complet.insert("pct", 2.345);
        complet.insert("eur", 35.4);
        complet.insert("amunt", true);
        QJsonObject senseAmunt = complet;
        senseAmunt.remove("amunt");
        QJsonObject senseNom = complet;
        senseNom.remove("nom");
        QJsonObject risc = base;
        risc.insert("detall", QJsonArray{"posicio", "A"});
        QJsonObject tres = base;
        tres.insert("detall", QJsonArray{"a", "b", "c"});
        // With name, percentage, amount and direction the chip leaves the phrase aside: 2.345
        // becomes +2.3 and 35.4 becomes 35.
        QTest::newRow("complet") << complet << "▲ Acme +2.3 % · 35 €" << false;
        // The arrow follows the "amunt" field, not the sign of the percentage: when the field is
        // missing it points down even beside +2.3 %.
        QTest::newRow("sense amunt") << senseAmunt << "▼ Acme +2.3 % · 35 €" << false;
        // Without a name the figures are not used, and the phrase is shown with its {} filled from
        // "valors".
        QTest::newRow("sense nom") << senseNom << "Es mou A" << false;
        // Only a detail of exactly two entries counts as a risk that can be opened; three entries
        // give a plain chip.
        QTest::newRow("risc") << risc << "Es mou A" << true;
        QTest::newRow("tres linies") << tres << "Es mou A" << false;
    }

    void textXip()
    {
        QFETCH(QJsonObject, avis);
        QFETCH(QString, text);
        QFETCH(bool, accio);
        const Avis a = descodificaJson<Avis>(QJsonDocument(avis).toJson());
        const QLocale c(QLocale::C);
        Moneda m;
        m.codi = QStringLiteral("EUR");
        m.simbol = QStringLiteral("€");
        // The text contains no-break spaces, which are turned into plain ones so that the expected
        // strings stay readable. The C locale fixes the decimal point whatever the machine's
        // language.
        QCOMPARE(ReglesAvui::textXip(a, m, c).replace(QChar(0x00A0), QLatin1Char(' ')), text);
        QCOMPARE(ReglesAvui::detallRisc(a).has_value(), accio);
    }

    // No rows: the header and the empty state only, whatever else comes.
    void senseFiles()
    {
        auto v = vista();
        // The record still carries a total of 20 and an alert, so the checks show that the missing
        // rows alone decide the empty state.
        ContingutAvui c(*v, registre({}, QJsonArray{avis(1, true)}, QJsonArray{}));
        QVERIFY(c.valorsKpi().isEmpty());
        QVERIFY(!c.mapa() && !c.frescor());
        QPushButton *afegeix = nullptr;
        // The button is looked up by its translated text, through the same tr call, so the test
        // holds in any interface language.
        for (auto *b : c.findChildren<QPushButton *>())
            if (b->text() == ::tr("Afegeix-ne una"))
                afegeix = b;
        QVERIFY(afegeix);
        afegeix->click();
        QCOMPARE(m_nav.seleccio(), QStringLiteral("cartera"));
    }

    // Only cash in the map: the section's empty text, no map.
    void mapaNomesEfectiu()
    {
        // A cash box has no ticker and no move of the day, unlike the boxes from caixa.
        QJsonObject efectiu{{"clau", "e"}, {"nom", "Efectiu"}, {"valor", 5}, {"pes", 100}, {"x", 0}, {"y", 0},
            {"w", 100}, {"h", 100}};
        auto v = vista();
        ContingutAvui c(*v, registre(QJsonArray{fila(1, "A")}, {}, QJsonArray{efectiu}));
        QVERIFY(!c.mapa());
        // The missing map does not empty the page: there is one row, so the four cards stay.
        QCOMPARE(c.valorsKpi().size(), 4);
    }

    void geometria()
    {
        const PeçaMapaCartera dreta = caixa(50, 0, 50, 100, 1);
        // Percentages become pixels on each axis separately: 50 % of 800 is 400 for both left edge
        // and width, and 100 % of 500 is the full height.
        QCOMPARE(MapaCartera::rectPeca(dreta, QSizeF(800, 500)), QRectF(400, 0, 400, 500));
        MapaCartera m(&m_entorn);
        m.resize(800, 900);
        // The height comes from the width, not from the 900 available: 800 × 5 / 8 = 500. In
        // narrow mode it is 800 × 3 / 4 = 600, and heightForWidth must agree or the layout would
        // cut the map or leave a gap.
        QCOMPARE(m.rectMapa(), QRectF(0, 0, 800, 500));
        m.setEstret(true);
        QCOMPARE(m.rectMapa(), QRectF(0, 0, 800, 600));
        QCOMPARE(m.heightForWidth(800), 600);
    }

    // The arrows walk between neighbouring boxes and Return opens one; a
    // screen reader sees the same boxes as children it can press, kept in
    // step when the boxes change.
    void teclatIAccessibilitat()
    {
        MapaCartera m(&m_entorn);
        m.resize(800, 900);
        // One box fills the left half and two share the right half, upper and lower. Moving right
        // from the first meets two neighbours, and the upper one is expected.
        m.setPeces({caixa(0, 0, 50, 100, 1, "ESQ"), caixa(50, 0, 50, 50, -1, "DALT"),
                       caixa(50, 50, 50, 50, 2, "BAIX")},
            Moneda{});
        QStringList oberts;
        m.alObrir = [&](const PeçaMapaCartera &p) { oberts << p.nom; };
        QTest::keyClick(&m, Qt::Key_Right); // the first arrow lands on the first box
        QCOMPARE(m.focus(), 0);
        QTest::keyClick(&m, Qt::Key_Right);
        QCOMPARE(m.focus(), 1);
        QTest::keyClick(&m, Qt::Key_Down);
        QCOMPARE(m.focus(), 2);
        QTest::keyClick(&m, Qt::Key_Return);
        QCOMPARE(oberts, QStringList{QStringLiteral("BAIX")});

        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&m);
        QVERIFY(a);
        QCOMPARE(a->childCount(), 3);
        QAccessibleInterface *dalt = a->child(1);
        QVERIFY(dalt);
        QCOMPARE(dalt->text(QAccessible::Name), QStringLiteral("DALT"));
        QCOMPARE(dalt->role(), QAccessible::Button);
        QVERIFY(dalt->text(QAccessible::Description).startsWith(QStringLiteral("DALT")));
        // Half of the 800 × 500 map on each axis, not half of the widget's 900 of height.
        QCOMPARE(dalt->rect().size(), QSize(400, 250));
        QCOMPARE(a->child(1), dalt); // the same object each time
        QCOMPARE(a->indexOfChild(dalt), 1);
        // The centre of the lower right box, which spans 400 to 800 across and 250 to 500 down.
        // childAt takes screen coordinates, hence the mapping.
        const QPoint centre = m.mapToGlobal(QPoint(600, 375));
        QCOMPARE(a->childAt(centre.x(), centre.y()), a->child(2));
        // Pressing through accessibility must end in the same alObrir callback as Return.
        dalt->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(oberts.last(), QStringLiteral("DALT"));

        // The new set has a single box, so the old child interfaces no longer stand for anything:
        // dalt must not be used from here on, and child(1) must give null.
        m.setPeces({caixa(0, 0, 100, 100, 1, "SOLA")}, Moneda{});
        QCOMPARE(a->childCount(), 1);
        QCOMPARE(a->child(0)->text(QAccessible::Name), QStringLiteral("SOLA"));
        QVERIFY(!a->child(1));
    }

    void etiquetes_data()
    {
        QTest::addColumn<QSizeF>("mida");
        QTest::addColumn<bool>("gris");
        QTest::addColumn<bool>("nom");
        QTest::addColumn<bool>("pct");
        QTest::addColumn<bool>("eur");
        // Width alone rules out the name here, however tall the box. The next rows add the name,
        // then the percentage, then the amount as the box grows.
        QTest::newRow("45") << QSizeF(45, 100) << false << false << false << false;
        QTest::newRow("46x26") << QSizeF(46, 26) << false << true << false << false;
        QTest::newRow("70x44") << QSizeF(70, 44) << false << true << true << false;
        QTest::newRow("70x64") << QSizeF(70, 64) << false << true << true << true;
        // There is room for everything, but without a move of the day there is nothing to write
        // except the name.
        QTest::newRow("gris gran") << QSizeF(300, 300) << true << true << false << false;
    }

    void etiquetes()
    {
        QFETCH(QSizeF, mida);
        QFETCH(bool, gris);
        QFETCH(bool, nom);
        QFETCH(bool, pct);
        QFETCH(bool, eur);
        const PeçaMapaCartera p = caixa(0, 0, 10, 10, gris ? std::nullopt : std::optional<double>(1.5));
        QCOMPARE(MapaCartera::etiquetes(p, mida), (MapaCartera::Etiquetes{nom, pct, eur}));
    }

    // Pixels: a move of 0 takes the scale's middle colour, no price today is
    // grey; a box 45 wide draws no label, one of 46 × 26 draws its name.
    void pixels()
    {
        MapaCartera m(&m_entorn);
        // Set before the boxes so that they appear at full opacity at once. During a fade the
        // grabbed pixels would be blends and match none of the expected colours.
        m.setReduitMoviment(true);
        m.resize(1000, 625); // 10 points per percent across, 6.25 down
        Moneda mon;
        mon.codi = QStringLiteral("EUR");
        mon.simbol = QStringLiteral("€");
        // In pixels the third box is 45 wide and starts at y = 312.5; the fourth spans 100 to 146
        // across and is 4.16 × 6.25 = 26 high.
        m.setPeces({caixa(0, 0, 50, 50, 0.0), caixa(50, 0, 50, 50, std::nullopt), caixa(0, 50, 4.5, 50, 2.0),
                       caixa(10, 50, 4.6, 4.16, 2.0)},
            mon);
        m.show();
        QCOMPARE(m.opacitat(), 1.0);
        const QImage img = m.grab().toImage();
        const Paleta &pal = m.paleta();
        const RGB mig = colorMapa(0.0, 3);
        QCOMPARE(img.pixelColor(20, 20), QColor(mig.r, mig.g, mig.b));
        // The grey is translucent, so the expected pixel is that colour laid over the page's
        // background. The tolerance of 2 below absorbs rounding in the blend.
        const QColor gris = sobre(MapaCartera::fons(caixa(0, 0, 1, 1, std::nullopt), pal), pal.fons);
        const QColor g = img.pixelColor(520, 20);
        QVERIFY2(std::abs(g.red() - gris.red()) <= 2 && std::abs(g.green() - gris.green()) <= 2,
            qPrintable(g.name() + QLatin1Char(' ') + gris.name()));
        const RGB verd = colorMapa(2.0, 3);
        const QColor cv(verd.r, verd.g, verd.b);
        // The sampled area, 3 to 41 across and 320 to 599 down, keeps clear of the box's edges, so
        // a single differing pixel would mean that text was drawn.
        QCOMPARE(diferents(img, QRect(3, 320, 39, 280), cv), 0);
        // Here the opposite is wanted: inside the fourth box some pixels must differ from the
        // fill, because the name is painted over it.
        QVERIFY(diferents(img, QRect(103, 315, 40, 20), cv) > 0);
    }

    void ajuda()
    {
        const QLocale c(QLocale::C);
        Moneda mon;
        mon.codi = QStringLiteral("EUR");
        mon.simbol = QStringLiteral("€");
        PeçaMapaCartera p = caixa(0, 0, 10, 10, std::nullopt, "Acme");
        p.pes = 12.34;
        // Without a move of the day the help holds only the name and the weight, rounded to one
        // decimal: 12.34 gives 12.3%.
        QCOMPARE(MapaCartera::ajuda(p, mon, c), QStringLiteral("Acme · 12.3%"));
        // A box without a ticker is named as cash in the user's language, even though its own name
        // is still "Acme".
        p.ticker.reset();
        QCOMPARE(MapaCartera::nom(p), ::tr("Efectiu"));
    }

    void puntFrescor_data()
    {
        QTest::addColumn<QString>("estat");
        QTest::addColumn<QColor>("color");
        QTest::newRow("fresc") << "fresc" << Color::puja();
        QTest::newRow("vell") << "vell" << EstilKit::groc();
        QTest::newRow("ranci") << "ranci" << Color::baixa();
        // The state is matched with its exact case: a capital letter makes it unknown, and unknown
        // states are grey.
        QTest::newRow("Fresc") << "Fresc" << EstilKit::gris();
    }

    void puntFrescor()
    {
        QFETCH(QString, estat);
        QFETCH(QColor, color);
        QCOMPARE(PuntFrescor::color(estat), color);
    }

    // Without sources: the title, an empty table and the link.
    void frescorBuit()
    {
        // The panel must cope with an empty list of sources. The link works while the group is
        // still closed, and its click leaves the route in the shared navigation object.
        Frescor f(&m_entorn, {}, &m_nav);
        QVERIFY(!f.grup()->obert());
        QVERIFY(f.taula()->filesVistes().isEmpty());
        f.enllac()->click();
        QCOMPARE(m_nav.rutaWeb(), std::optional<QString>(QStringLiteral("condiciones")));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(TstAvuiView)
#include "tst_avuiview.moc"
