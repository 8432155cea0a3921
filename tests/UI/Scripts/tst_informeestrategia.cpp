// The strategy report: the equity points (thinned, the last one kept), the
// quote currency of a symbol, the key figures and trade rows in their
// edge cases (short times, the price never cut), the order of the trades,
// and the sheet without trades.

#include "Comu/IdiomaProva.h"

#include "Indicadors/InformeEstrategia.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/LletraXifres.h"
#include "Scripts/InformeEstrategiaView.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

// Passed explicitly to the formatting functions, so expected texts such as "1,250.00" do not
// depend on the machine's locale. The interface language is set apart from it, through `m_idioma`.
const QLocale en(QLocale::English, QLocale::UnitedStates);
// The true minus sign, not the keyboard hyphen: an amount written with "-" would fail the
// comparisons.
const QString menys = QStringLiteral("\u2212");

// A long trade whose figures agree: 2 units bought at 100 and sold at 105 one hour later (3600 s)
// earn 10, which is 5 % of the 200 invested. An open trade leaves the exit time and price as the
// structure sets them by default.
ResultatPine::Estrategia::Operacio operacio(qint64 num, bool oberta = false)
{
    ResultatPine::Estrategia::Operacio o;
    o.num = num;
    o.costat = QStringLiteral("llarg");
    o.tempsEntrada = 1700000000;
    o.preuEntrada = 100;
    o.qty = 2;
    o.pnl = 10;
    o.pnlPct = 5;
    if (oberta)
        o.oberta = true;
    else {
        o.tempsSortida = 1700003600;
        o.preuSortida = 105;
    }
    return o;
}

} // namespace

// Three layers are tested: the free functions that turn a result into points, cards and rows, then
// the text fitting of the trade table, and last the whole view built from a result. The functions
// take plain values, so most cases need no window.
class TstInformeEstrategia : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // The expected texts are in Catalan, so the language is fixed before the first test.
    // guanyadoresIPerdedores changes it for a moment and puts it back.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // The expected counts fit a step of n / 1500 in whole numbers, and at least 1: 2999 gives 1,
    // 3000 gives 2 and 5000 gives 3. Points are taken from index 0 onwards, so 5000 values give 0,
    // 3, ... 4998, which is 1667 points.
    void zipTemps_data()
    {
        QTest::addColumn<int>("temps");
        QTest::addColumn<int>("equity");
        QTest::addColumn<int>("buitsCada"); // every n-th equity value absent (0: none)
        QTest::addColumn<int>("punts");
        QTest::addColumn<double>("darrer"); // time of the last point
        QTest::newRow("1.499 tots") << 1499 << 1499 << 0 << 1499 << 1498.0;
        QTest::newRow("2.999, pas 1") << 2999 << 2999 << 0 << 2999 << 2998.0;
        // The last point is the last one on the step, not the last value given: with 3000 values
        // and step 2 the series ends at index 2998, and 2999 is left out.
        QTest::newRow("3.000, pas 2, el darrer no cau al pas") << 3000 << 3000 << 0 << 1500 << 2998.0;
        QTest::newRow("5.000, pas 3") << 5000 << 5000 << 0 << 1667 << 4998.0;
        QTest::newRow("4.501, pas 3, el darrer cau al pas") << 4501 << 4501 << 0 << 1501 << 4500.0;
        // Lists of different length are paired up to the end of the shorter one.
        QTest::newRow("capital més curt que els temps") << 100 << 40 << 0 << 40 << 39.0;
        QTest::newRow("temps més curts que el capital") << 30 << 100 << 0 << 30 << 29.0;
        // With every second value absent from index 0, indices 1, 3, 5, 7 and 9 remain: five
        // points, the last at 9.
        QTest::newRow("valors absents no fan punt") << 10 << 10 << 2 << 5 << 9.0;
        QTest::newRow("res") << 0 << 0 << 0 << 0 << 0.0;
    }
    void zipTemps()
    {
        QFETCH(int, temps);
        QFETCH(int, equity);
        QFETCH(int, buitsCada);
        QFETCH(int, punts);
        QFETCH(double, darrer);
        QList<double> t;
        // Each time equals its index in seconds and each equity value is 1000 plus its index. A
        // point therefore tells which input it came from, and a time paired with the wrong value
        // would show.
        for (int i = 0; i < temps; ++i)
            t << double(i);
        QList<std::optional<double>> e;
        for (int i = 0; i < equity; ++i)
            e << (buitsCada && i % buitsCada == 0 ? std::nullopt : std::optional<double>(1000 + i));
        // The `::` is needed because this slot has the same name as the free function and would
        // hide it.
        const auto r = ::zipTemps(t, e);
        QCOMPARE(r.size(), qsizetype(punts));
        // The case with no points stops at the size check, since `constFirst()` and `constLast()`
        // need a list that is not empty.
        if (punts) {
            // A gap falls on index 0 whenever gaps are used, so the first point then comes from
            // index 1.
            QCOMPARE(r.constFirst().first.toSecsSinceEpoch(), qint64(buitsCada ? 1 : 0));
            QCOMPARE(double(r.constLast().first.toSecsSinceEpoch()), darrer);
            QCOMPARE(r.constLast().second, 1000 + darrer);
        }
    }

    // The exchange before the colon, a slash between the two sides and a ".P" at the end must not
    // get in the way of finding the currency. A symbol that is nothing but a currency has no base,
    // so it names no pair.
    void monedaCotitzada_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("moneda"); // empty: none
        QTest::newRow("parell de futurs") << QStringLiteral("BINANCEF:BTCUSDT") << QStringLiteral("USDT");
        QTest::newRow("USDC abans que USD") << QStringLiteral("ETHUSDC") << QStringLiteral("USDC");
        QTest::newRow("amb barra") << QStringLiteral("FX:EUR/USD") << QStringLiteral("USD");
        QTest::newRow("en BTC") << QStringLiteral("ETHBTC") << QStringLiteral("BTC");
        QTest::newRow("perpetu") << QStringLiteral("BYBIT:SOLUSDT.P") << QStringLiteral("USDT");
        QTest::newRow("acció") << QStringLiteral("NASDAQ:AAPL") << QString();
        QTest::newRow("només la moneda") << QStringLiteral("USDT") << QString();
        QTest::newRow("buit") << QString() << QString();
    }
    void monedaCotitzada()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, moneda);
        // `value_or` folds "no currency" into an empty string, so the table can express both
        // outcomes in one column.
        QCOMPARE(::monedaCotitzada(simbol).value_or(QString()), moneda);
        // The report writes every amount with a currency: "$" where the
        // pair names none (a stock).
        QCOMPARE(monedaInforme(simbol), moneda.isEmpty() ? QStringLiteral("$") : moneda);
        QCOMPARE(formataResultatInforme(-498.44, monedaInforme(simbol), QLocale::c()),
            QStringLiteral("\u2212498.44 ") + (moneda.isEmpty() ? QStringLiteral("$") : moneda));
    }

    // Winners and losers each take the number of their own count.
    void guanyadoresIPerdedores_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("guanyadores");
        QTest::addColumn<qint64>("perdedores");
        QTest::addColumn<QString>("detall");
        // The two words are inflected separately: 1 takes the singular, while 0 takes the plural
        // just as 2 does.
        QTest::newRow("una i una") << "ca" << qint64(1) << qint64(1) << "1 guanyadora · 1 perdedora";
        QTest::newRow("cap i dues") << "ca" << qint64(0) << qint64(2) << "0 guanyadores · 2 perdedores";
        QTest::newRow("one and three") << "en" << qint64(1) << qint64(3) << "1 winner · 3 losers";
        QTest::newRow("two and one") << "en" << qint64(2) << qint64(1) << "2 winners · 1 loser";
    }
    void guanyadoresIPerdedores()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, guanyadores);
        QFETCH(qint64, perdedores);
        QFETCH(QString, detall);
        ResultatPine::Estrategia e;
        e.operacions = guanyadores + perdedores;
        e.guanyadores = guanyadores;
        e.perdedores = perdedores;
        // The language must be set before the cards are built, because their texts are made in
        // that call. It goes back to Catalan before the comparison: a failing QCOMPARE leaves the
        // slot at once and would leave later tests in English.
        m_idioma.posa(idioma);
        const auto t = targetesInforme(e, QStringLiteral("USDT"), en);
        m_idioma.posa(QStringLiteral("ca"));
        // `value(1)` gives a default card if the list is too short, so a missing card fails the
        // comparison instead of reading out of range.
        QCOMPARE(t.value(1).detall.value_or(QString()), detall);
    }

    // Several figures are left unset on purpose, to separate "unknown", shown as a dash, from a
    // real zero, shown as "+0.00".
    void targetes()
    {
        ResultatPine::Estrategia e;
        e.beneficiNet = 0;
        e.maxCaiguda = 1250;
        e.maxCaigudaPct = 12.5;
        e.operacions = 3;
        e.guanyadores = 2;
        e.perdedores = 1;
        const auto t = targetesInforme(e, QStringLiteral("USDT"), en);
        // Must come before the indexed reads below: if the count is wrong the slot ends here.
        QCOMPARE(t.size(), 8);
        QCOMPARE(t[0].valor, QStringLiteral("+0.00 USDT"));
        // Zero carries a plus sign but is neither gain nor loss, so its tone is neutral.
        QCOMPARE(t[0].to, ToInforme::neutre);
        QCOMPARE(t[1].detall, QStringLiteral("2 guanyadores · 1 perdedora"));
        QCOMPARE(t[2].valor, QStringLiteral("—"));
        QCOMPARE(t[3].valor, QStringLiteral("—"));
        // The maximum fall is stored as a positive size, 1250, and shown as a loss with a minus
        // sign. Its percentage is treated the same way.
        QCOMPARE(t[4].valor, menys + QStringLiteral("1,250.00 USDT"));
        QCOMPARE(t[4].detall, menys + QStringLiteral("12.5 %"));
        QCOMPARE(t[4].to, ToInforme::perdua);
        QCOMPARE(t[5].valor, QStringLiteral("—"));
        QCOMPARE(t[5].to, ToInforme::neutre);
        QCOMPARE(t[7].valor, QStringLiteral("—"));
        QCOMPARE(t[7].to, ToInforme::neutre);
        // Without a known currency the amounts carry none.
        const auto s = targetesInforme(e, std::nullopt, en);
        QCOMPARE(s[0].valor, QStringLiteral("+0.00"));
        QCOMPARE(s[6].valor, QStringLiteral("+0.00"));
    }

    // Covers the texts that stand in for something absent. One closed trade is changed step by
    // step, so each check builds on the fields set before it.
    void files()
    {
        auto oberta = operacio(0, true);
        // Without an exit price the detail of an open trade has to end in a dash.
        oberta.preuSortida.reset();
        auto f = filaInforme(oberta, std::nullopt, en);
        // Trade number 0 is shown as a dot, not as a figure.
        QCOMPARE(f.num, QStringLiteral("·"));
        QCOMPARE(f.sortida, QStringLiteral("oberta"));
        QVERIFY(f.sortidaDetall.endsWith(QStringLiteral("—")));
        auto tancada = operacio(4);
        tancada.costat = QStringLiteral("curt");
        tancada.pnl = -3;
        f = filaInforme(tancada, QStringLiteral("USD"), en);
        QCOMPARE(f.num, QStringLiteral("4"));
        QVERIFY(!f.llarg);
        // The separator stays even with no exit id before it. Once the id "TP" is set, the same
        // line reads "TP · 105.00".
        QCOMPARE(f.sortidaDetall, QStringLiteral(" · 105.00"));
        QCOMPARE(f.resultat, menys + QStringLiteral("3.00 USD"));
        QCOMPARE(f.toResultat, ToInforme::perdua);
        tancada.idSortida = QStringLiteral("TP");
        tancada.comentariSortida = QStringLiteral("");
        QCOMPARE(filaInforme(tancada, std::nullopt, en).sortidaDetall, QStringLiteral("TP · 105.00"));
        // A quantity that is not a number must show as a dot, so that "nan" does not reach the
        // table.
        tancada.qty = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(filaInforme(tancada, std::nullopt, en).quantitat, QStringLiteral("·"));
    }

    // Entry and exit times: the locale's short numeric date and the time
    // without seconds, whatever the locale's own short form spells.
    void dataICurta_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << en;
        QTest::newRow("ca_ES") << QLocale(QLocale::Catalan, QLocale::Spain);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
    }
    void dataICurta()
    {
        QFETCH(QLocale, locale);
        auto o = operacio(1);
        // 21:58:57 on 3 March 2024, UTC: seconds that show if left in.
        o.tempsEntrada = 1709503137;
        // Exactly one day later, so the exit has the same minutes and seconds as the entry and
        // both texts can go through the same checks.
        o.tempsSortida = 1709503137 + 86400;
        const FilaInforme f = filaInforme(o, std::nullopt, locale);
        for (const QString &t : {f.entrada, f.sortida}) {
            QVERIFY2(!t.contains(QLatin1String(":57")), qPrintable(t));
            // Three Latin letters in a row would mean a spelled-out month or zone. Two are
            // allowed, which lets "AM" and "PM" through.
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))), qPrintable(t));
            QVERIFY2(t.contains(QLatin1String("58")), qPrintable(t));
        }
    }

    // A detail line too long for its column loses its ids, never the price.
    void detallSenseTallarElPreu_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ample");
        QTest::addColumn<QString>("esperat"); // empty: elided before the price
        QTest::newRow("hi cap") << "Llarg · 34.70" << 300.0 << "Llarg · 34.70";
        // Too long for 120, so the ids in the middle are shortened while the tail after the last "
        // · " stays whole.
        QTest::newRow("ids llargs") << "Llarg · Surt per canvi de tendència · 34,70" << 120.0 << "";
        QTest::newRow("sense preu") << "—" << 120.0 << "—";
    }
    void detallSenseTallarElPreu()
    {
        QFETCH(QString, text);
        QFETCH(double, ample);
        QFETCH(QString, esperat);
        const QFontMetricsF fm(lletraXifres(nullptr, 12));
        const QString r = TaulaOperacions::textDetall(text, fm, ample);
        // Widths are fractional, so half a unit is allowed for rounding.
        QVERIFY(fm.horizontalAdvance(r) <= ample + 0.5);
        if (!esperat.isEmpty()) {
            QCOMPARE(r, esperat);
            return;
        }
        // Only the shortened row gets this far: it must still end in the separator and the full
        // price, with the ellipsis (U+2026) somewhere before them.
        QVERIFY2(r.endsWith(QStringLiteral(" · 34,70")), qPrintable(r));
        QVERIFY(r.contains(QChar(0x2026)));
    }

    // Open trades come first, in the order given. Closed ones follow in reverse, so the last to be
    // closed stands on top: 1, 2, 3 becomes 3, 2, 1.
    void ordreDeLesOperacions()
    {
        ResultatPine::Estrategia e;
        e.tancades = {operacio(1), operacio(2), operacio(3)};
        e.obertes = {operacio(10, true), operacio(11, true)};
        QList<qint64> nums;
        for (const auto &o : operacionsInforme(e))
            nums << *o.num;
        QCOMPARE(nums, (QList<qint64>{10, 11, 3, 2, 1}));
    }

    // On a narrow sheet a card's title and its detail (figures included)
    // take more lines rather than losing their end.
    void targetesSenseTallar()
    {
        // Large counts and amounts make the texts long enough to strain the narrow cards.
        ResultatPine::Estrategia e;
        e.capitalInicial = 10000;
        e.operacions = 1234;
        e.guanyadores = 617;
        e.perdedores = 617;
        e.maxCaiguda = 123456.78;
        e.maxCaigudaPct = 12.5;
        InformeEstrategiaView v(
            nullptr, QStringLiteral("Estratègia"), e, {}, QStringLiteral("USDT"), TemaAplicada());
        v.resize(560, 700);
        v.show();
        // Widths mean nothing until the window has been laid out, so the measuring below waits for
        // it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.targetes().size(), 8);
        for (TargetaKPI *k : v.targetes()) {
            // Only direct children are taken, so that text nested deeper does not shift the
            // positions: the first is the title and, when there are more than two, the last is the
            // detail.
            const auto linies = k->findChildren<TextKit *>(Qt::FindDirectChildrenOnly);
            QVERIFY(linies.size() >= 2);
            QList<TextKit *> text{linies.first()};
            if (linies.size() > 2)
                text << linies.last();
            for (TextKit *t : text) {
                // Both lines are drawn at 13 points; the title in capitals.
                const int ample = QFontMetrics(lletra(13)).horizontalAdvance(t->text().toUpper());
                // A text passes if it can wrap, which is what having a height for its width means
                // here, or if it fits on one line. Measuring the detail in capitals as well makes
                // the check stricter, as capitals are usually wider.
                QVERIFY2(t->hasHeightForWidth() || ample <= t->width(),
                    qPrintable(QStringLiteral("%1: %2 > %3").arg(t->text()).arg(ample).arg(t->width())));
            }
        }
    }

    // Separates two kinds of "nothing": a strategy that made no trades keeps its cards, a curve
    // without points and a message, while a result with no strategy gets none of these.
    void fullSenseOperacions()
    {
        ResultatPine::Estrategia e;
        e.capitalInicial = 1000;
        InformeEstrategiaView v(nullptr, QStringLiteral("Estratègia"), e, {}, std::nullopt, TemaAplicada());
        QCOMPARE(v.targetes().size(), 8);
        QVERIFY(v.senseOperacions());
        QCOMPARE(v.senseOperacions()->text(), QStringLiteral("Cap operació amb aquestes espelmes."));
        // The message takes the place of the table, so the accessor gives null and callers have to
        // check it.
        QVERIFY(!v.taula());
        QVERIFY(v.corba()->punts().isEmpty());
        // Painting with no points draws the rule alone, without failing.
        QVERIFY(!v.grab().isNull());
        // A result that is not a strategy's: an empty sheet.
        InformeEstrategiaView buit(
            nullptr, QStringLiteral("RSI"), std::nullopt, {}, std::nullopt, TemaAplicada());
        QVERIFY(buit.targetes().isEmpty());
        QVERIFY(!buit.corba() && !buit.taula() && !buit.senseOperacions());
    }
};

QTEST_MAIN(TstInformeEstrategia)
#include "tst_informeestrategia.moc"
