// The bonds page built from small records: which blocks show, the slope
// line, the countries' cells and the curves' series; and the README's
// pictures from the stand-in.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/Grafics.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Bons/BonsView.h"
#include "Temes/TemaAplicada.h"

#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Lets the tests write JSON in single quotes without escapes. Each single quote becomes a double
// one before decoding, so no value in these records may hold an apostrophe.
PantallaBons llegeix(const char *json)
{
    return descodificaJson<PantallaBons>(QByteArray(json).replace('\'', '"'));
}

} // namespace

// QTest passes data columns through the meta-type system, so the optional must be declared here,
// outside the class, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(std::optional<double>)

class TestBonsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    // Shared by the tests of this class. captures() changes its theme, and being the last slot it
    // runs after the tests that read colours from it.
    Entorn m_entorn;

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        // Texts are checked in Catalan but figures with a decimal point, as in "3.25 %", so the
        // number locale is fixed apart from the language and the machine's own settings.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    // The slope comes in percentage points and is shown in basis points, a hundred times larger:
    // 0.42 reads 42 and -0.1 reads −10, with the typographic minus sign.
    void pendent_data()
    {
        QTest::addColumn<std::optional<double>>("pendent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invertida");
        QTest::newRow("positive") << std::optional<double>(0.42)
                                  << "Pendent 10 anys − 2 anys: 42 punts bàsics." << false;
        QTest::newRow("inverted") << std::optional<double>(-0.1)
                                  << "Pendent 10 anys − 2 anys: −10 punts bàsics. Corba invertida." << true;
        QTest::newRow("flat is not inverted")
            << std::optional<double>(0.0) << "Pendent 10 anys − 2 anys: 0 punts bàsics." << false;
        // -0.001 is -0.1 basis points, which rounds to 0 and must not read "−0". The curve still
        // counts as inverted, because the flag follows the unrounded value.
        QTest::newRow("a tiny fall rounds to a plain zero")
            << std::optional<double>(-0.001) << "Pendent 10 anys − 2 anys: 0 punts bàsics. Corba invertida."
            << true;
        QTest::newRow("none") << std::optional<double>() << QString() << false;
    }
    void pendent()
    {
        QFETCH(std::optional<double>, pendent);
        CorbaTipus c;
        c.pendent = pendent;
        const auto p = BonsView::pendent(c);
        // No slope must give no line at all. The return below then keeps the empty result from
        // being dereferenced, so the text and flag of the "none" row are not compared.
        QCOMPARE(bool(p), bool(pendent));
        if (!p)
            return;
        QTEST(p->text, "text");
        QTEST(p->invertida, "invertida");
    }

    // Only the US curve: it stands alone; its points without a year-ago
    // value draw two lines; no countries, no section.
    void blocs()
    {
        const PantallaBons r = llegeix("{'usd':{'punts':[{'termini':'2Y','ara':4.1,'fa_un_mes':4.2},"
                                       "{'termini':'10Y','ara':3.9,'fa_un_mes':4.0}],'pendent':-0.2}}");
        // The page is built without a parent, so the pointer frees it with its children even when
        // a failed check returns early.
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &m_entorn));
        const auto corbes = w->findChildren<GraficCategories *>(QStringLiteral("corba"));
        QCOMPARE(corbes.size(), 1);
        QCOMPARE(corbes.first()->series().size(), 2);
        QCOMPARE(corbes.first()->categories(), (QStringList{"2Y", "10Y"}));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("oficials")));
        QVERIFY(!w->findChild<TaulaSimple *>(QStringLiteral("paisos")));
        QVERIFY(!w->findChild<GraficLinia *>(QStringLiteral("prima")));
    }

    // The countries' cells and the spread chart's series.
    void paisos()
    {
        // Germany has no 'prima' and shows as the reference. Spain's change of -0.05 points reads
        // −5 pb, while Germany's 0 reads "0 pb" without a sign.
        const PantallaBons r = llegeix(
            "{'paisos':[{'pais':'DE','nom':'Alemanya','mes':'2026-11','ara':2.6,'canvi_mes':0},"
            "{'pais':'ES','nom':'Espanya','mes':'2026-11','ara':3.25,'canvi_mes':-0.05,'prima':65}],"
            "'historia_prima':{'DE':{'2026-11':0},'PT':{'2026-11':58}}}");
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &m_entorn));
        auto *t = w->findChild<TaulaSimple *>(QStringLiteral("paisos"));
        QVERIFY(t);
        w->resize(1100, 800);
        w->show();
        // Gives the shown page a turn of the event loop to lay itself out before the cells' layout
        // is read.
        QTest::qWait(10);
        QCOMPARE(t->disposicio(0, 4).textMostrat, QStringLiteral("referència"));
        QCOMPARE(t->disposicio(1, 4).textMostrat, QStringLiteral("65 pb"));
        QCOMPARE(t->disposicio(1, 2).textMostrat, QStringLiteral("\u22125 pb"));
        QCOMPARE(t->disposicio(0, 2).textMostrat, QStringLiteral("0 pb"));
        QCOMPARE(t->disposicio(1, 1).textMostrat, QStringLiteral("3.25 %"));
        // Neither ES, IT nor FR in the history: the chart is empty.
        auto *g = w->findChild<GraficLinia *>(QStringLiteral("prima"));
        // The chart widget exists even with nothing to draw, since there are countries. In
        // blocs(), without countries, it is not created.
        QVERIFY(g && g->buit());
    }

    // A spread below Germany's reads on the chart with the minus sign of
    // the table's figures; one that rounds to zero has none.
    void primaNegativa_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("text");
        QTest::newRow("per sota") << -12.4 << "−12";
        QTest::newRow("arrodoneix a zero") << -0.3 << "0";
        QTest::newRow("per sobre") << 85.6 << "86";
    }
    void primaNegativa()
    {
        QFETCH(double, valor);
        QFETCH(QString, text);
        // The one country is there to bring up the section that holds the chart. The tested value
        // goes in France's last month, the one the crosshair lands on.
        const QByteArray json
            = "{'paisos':[{'pais':'DE','nom':'Alemanya','mes':'2026-11','ara':2.6,'canvi_mes':0}],"
              "'historia_prima':{'FR':{'2026-10':40,'2026-11':"
            + QByteArray::number(valor) + "}}}";
        const PantallaBons r = llegeix(json.constData());
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &m_entorn));
        w->resize(1100, 800);
        w->show();
        QTest::qWait(10);
        auto *g = w->findChild<GraficLinia *>(QStringLiteral("prima"));
        QVERIFY(g && !g->buit());
        // the crosshair on the last month
        g->setCursorX(g->width() - 2);
        const auto creu = g->creu();
        QVERIFY(creu);
        // The figure is the second line's text up to its first space. If that line were missing,
        // value(1) would give an empty string and the comparison would fail without a crash.
        QCOMPARE(creu->linies.value(1).section(QLatin1Char(' '), 0, 0), text);
    }

    // Pixels of the importance bars (three lit in orange, two muted, none)
    // and of a curve's line.
    void pixels()
    {
        auto *t = new TaulaSimple(&m_entorn);
        std::unique_ptr<QWidget> propietari(t);
        t->setAlCompletAlContingut(true);
        t->setColumnes({Columna{QStringLiteral("P"), 40, Alineacio::inici, false, std::nullopt}});
        const QList<int> encesos{3, 2, 0};
        // The list is captured by copy because the table, declared earlier, outlives the local one
        // and may still call this function.
        t->setFiles(3, [encesos](qsizetype i, int) {
            Cela c;
            c.barres = encesos.at(i);
            return c;
        });
        t->resize(200, 200);
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        const QImage img = t->vista()->viewport()->grab().toImage();
        const qreal dpr = img.devicePixelRatio();
        // Samples a point inside a bar, 2 above its bottom: bars 0, 1 and 2 are read at 1.5, 6 and
        // 10.5 from the left. The layout is in logical units and the image in device pixels, hence
        // the product by dpr.
        auto color = [&](int fila, int barra) {
            const QRectF b = t->disposicio(fila, 0).barres;
            const QPointF q(b.left() + barra * 4.5 + 1.5, b.bottom() - 2);
            return img.pixelColor((q * dpr).toPoint());
        };
        const QColor fons
            = img.pixelColor((QPointF(t->disposicio(0, 0).barres.right() + 12, 5) * dpr).toPoint());
        // Sum of the three channel differences, from 0 for equal colours to 765 for black against
        // white. The limits below leave room for smoothed edges.
        auto distancia = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                + std::abs(a.blue() - b.blue());
        };
        for (int k = 0; k < 3; ++k)
            QVERIFY2(distancia(color(0, k), EstilKit::taronja()) < 40, qPrintable(color(0, k).name()));
        const QColor tenue = Entorn::paletaDe(&m_entorn).tenue;
        QVERIFY(distancia(color(1, 0), tenue) < 40);
        QVERIFY(distancia(color(1, 1), tenue) < 40);
        // An unlit bar is a faint trace over the background.
        for (const QColor &c : {color(1, 2), color(2, 0), color(2, 2)}) {
            // Checked from both sides: far enough from the lit muted colour not to pass for it,
            // yet different from the bare background.
            QVERIFY(distancia(c, tenue) > 40);
            QVERIFY(distancia(c, fons) > 5);
        }

        GraficCategories g(&m_entorn, {QStringLiteral("2Y"), QStringLiteral("10Y")},
            {SerieCategories{QStringLiteral("Avui"), {1.0, 2.0}}}, 220, nullptr);
        g.resize(400, 220);
        QImage corba(g.size(), QImage::Format_ARGB32_Premultiplied);
        corba.fill(Qt::transparent);
        // Rendered at the widget's own size into a plain image, so the points from linies() can be
        // used directly as pixel positions.
        g.render(&corba);
        const QPolygonF linia = g.linies().first();
        QCOMPARE(linia.size(), 2);
        // Rising: the 10Y point above the 2Y one.
        QVERIFY(linia.at(1).y() < linia.at(0).y());
        // Halfway between two points the pixel can only belong to the joining line, not to a
        // marker. The second check, 30 pixels higher, shows that the colour is not simply
        // everywhere.
        const QPointF mig = (linia.at(0) + linia.at(1)) / 2;
        QVERIFY(distancia(corba.pixelColor(mig.toPoint()), EstilKit::paletaLinia(0)) < 60);
        QVERIFY(
            distancia(corba.pixelColor((mig + QPointF(0, -30)).toPoint()), EstilKit::paletaLinia(0)) > 100);
    }

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav([](const QString &) {});
        for (const bool clar : {true, false}) {
            // The theme is set before the view is built, and each round builds a new view. The
            // default theme comes last, so the shared environment ends on it.
            m_entorn.setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            BonsView v(*s.api, nav, &m_entorn);
            v.resize(1200, 1100);
            v.show();
            // Data may already be on screen while a refresh is still running, so both conditions
            // must hold before the picture is taken.
            QTRY_VERIFY_WITH_TIMEOUT(
                v.carregador()->estat().esDades() && !v.carregador()->refrescant(), 20000);
            QTest::qWait(150);
            // Writes bons-clar.png and bons-fosc.png. The folder must already exist: save() does
            // not create it, and its failure fails the test.
            QVERIFY(v.grab().save(carpeta + QStringLiteral("/bons")
                + (clar ? QStringLiteral("-clar") : QStringLiteral("-fosc")) + QStringLiteral(".png")));
        }
    }
};

QTEST_MAIN(TestBonsView)
#include "tst_bonsview.moc"
