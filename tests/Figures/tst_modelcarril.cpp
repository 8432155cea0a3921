/*
 * Checks the logic behind a drawing toolbar without showing a window: cursor and hiding modes,
 * which drawing lies under a point, the time range of a zoom drag, the rows of the drawing tree
 * and the stored preferences. Drawings are built from pane pixels and tested against the same kind
 * of transform that placed them, so expected hits can be read straight from the coordinates. Most
 * tests pair a data table with a slot that runs once per row. The preferences test works on the
 * real settings store, which is why the application names are set before anything else runs.
 */
#include "Comu/PanellProva.h"
#include "Figures/GrupsEines.h"
#include "Figures/ModelCarril.h"
#include "Figures/PreferenciesCarril.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <optional>

// Test table columns travel through QVariant, so QFETCH can give back these types only once they
// are declared as metatypes.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)

namespace {
using Sota = std::optional<std::pair<int, FigureHit>>;

// Leaving the fill unset is not the same as 0: an unset fill can still be hit inside the
// rectangle, while 0 leaves just the outline.
Figure rectangle(QPointF a, QPointF b, std::optional<double> ompliment = std::nullopt)
{
    Figure f = figuraEnPx(QStringLiteral("rectangle"), {a, b});
    f.ompliment = ompliment;
    return f;
}

Figure tendencia(QPointF a, QPointF b)
{
    return figuraEnPx(QStringLiteral("tendencia"), {a, b});
}

// No name and a blank name are separate inputs here, which is why the parameter is optional and
// not an empty string.
Figure ambNom(std::optional<QString> nom, const QString &mena = QStringLiteral("tendencia"))
{
    Figure f = figuraDe(mena);
    f.nom = std::move(nom);
    return f;
}

// Hourly bars on weekdays only: Friday's last bar is followed by Monday's
// first, so a window across the weekend spans 48 real hours more than its
// bar count says.
QList<Candle> setmanes(int dies)
{
    QList<Candle> r;
    const qint64 dilluns = 1704067200; // Monday 2024-01-01 00:00 UTC
    for (int d = 0; d < dies; ++d) {
        // Day 0 is a Monday, so remainders 5 and 6 are Saturday and Sunday. For 14 days this
        // leaves 10 days of 24 bars, 240 in all.
        const int diaSetmana = d % 7;
        if (diaSetmana >= 5)
            continue;
        for (int h = 0; h < 24; ++h)
            r << Candle{dilluns + qint64(d) * 86400 + h * 3600, 10, 11, 9, 10, 1};
    }
    return r;
}
} // namespace

class TestModelCarril : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // These names choose where a default QSettings keeps its values. The preferences test clears
    // that store, so it must be one that belongs to this test program alone.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProvesCarril"));
        QCoreApplication::setApplicationName(QStringLiteral("QuorvelProvesCarril"));
    }

    // The last column says whether the strict deRawValue() accepts the text. The lenient desat()
    // takes the same text and falls back to creu when it is not known; the match is
    // case-sensitive, so PUNT is not known either.
    void modeCursor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("desat");
        QTest::addColumn<bool>("raw");
        QTest::newRow("creu") << "creu"
                              << "creu" << true;
        QTest::newRow("goma") << "goma"
                              << "goma" << true;
        QTest::newRow("demo") << "demo"
                              << "demo" << true;
        QTest::newRow("buit") << ""
                              << "creu" << false;
        QTest::newRow("desconegut") << "llapis"
                                    << "creu" << false;
        QTest::newRow("majuscules") << "PUNT"
                                    << "creu" << false;
    }
    void modeCursor()
    {
        QFETCH(QString, text);
        QFETCH(QString, desat);
        QFETCH(bool, raw);
        QCOMPARE(ModeCursor::desat(text).rawValue(), desat);
        QCOMPARE(ModeCursor::deRawValue(text).has_value(), raw);
        // The modes goma and demo must answer false here; a text that fell back to creu answers
        // true like creu itself.
        QCOMPARE(ModeCursor::desat(text).ambCreuat(), desat == QLatin1String("creu"));
    }

    // Unlike the cursor table, the row buit is an accepted value here: it is the stored form of
    // the mode that hides nothing. The word cap is the name of that mode in code and not its
    // stored form, so the strict reading refuses it.
    void modeAmagat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("desat");
        QTest::addColumn<bool>("raw");
        QTest::newRow("buit") << ""
                              << "" << true;
        QTest::newRow("cap pel nom") << "cap"
                                     << "" << false;
        QTest::newRow("tot") << "tot"
                             << "tot" << true;
        QTest::newRow("dibuixos") << "dibuixos"
                                  << "dibuixos" << true;
        QTest::newRow("desconegut") << "res"
                                    << "" << false;
    }
    void modeAmagat()
    {
        QFETCH(QString, text);
        QFETCH(QString, desat);
        QFETCH(bool, raw);
        QCOMPARE(ModeAmagat::desat(text).rawValue(), desat);
        QCOMPARE(ModeAmagat::deRawValue(text).has_value(), raw);
        // The optional is dereferenced only for accepted texts; for the other rows it is empty.
        if (raw)
            QCOMPARE(ModeAmagat::deRawValue(text)->rawValue(), desat);
    }

    // The order of allCases() is part of the contract, since names, icons and effects are compared
    // as whole lists. Adding or moving a mode means changing these lists in step.
    void modesEnTaula()
    {
        const auto cursors = ModeCursor::allCases();
        QCOMPARE(cursors.size(), 5);
        QStringList noms, icones;
        for (const ModeCursor &m : cursors) {
            noms << m.nom();
            icones << m.icona();
        }
        QCOMPARE(noms, (QStringList{"Creu#cursor", "Punt#cursor", "Fletxa", "Demostració", "Goma"}));
        QCOMPARE(icones, (QStringList{"cursor", "cursor_punt", "cursor_fletxa", "cursor_demo", "goma"}));
        const auto amagats = ModeAmagat::allCases();
        QStringList a;
        QList<std::pair<bool, bool>> efectes;
        for (const ModeAmagat &m : amagats) {
            a << m.nom();
            efectes << std::pair{m.amagaDibuixos(), m.amagaIndicadors()};
        }
        QCOMPARE(a, (QStringList{"", "Dibuixos", "Indicadors", "Tot#amaga"}));
        // The pairs are drawings hidden, then indicators hidden: the four modes cover the four
        // combinations.
        QCOMPARE(efectes,
            (QList<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}, {true, true}}));
        const ModeAmagat cap{ModeAmagat::cap}, dib{ModeAmagat::dibuixos}, tot{ModeAmagat::tot};
        // Choosing the mode already in force switches back to cap, and choosing another one
        // replaces it. With cap in force both rules agree, so it stays as it is.
        QCOMPARE(dib.triant(dib), cap);
        QCOMPARE(dib.triant(tot), tot);
        QCOMPARE(cap.triant(cap), cap);
        // The toggle has two outcomes here: from cap it goes to hiding the drawings, and from tot
        // it returns to cap, not to its opposite half.
        QCOMPARE(cap.alternat(), dib);
        QCOMPARE(tot.alternat(), cap);
    }

    // List order is stacking order, the last drawing being on top. The rows fix the priorities:
    // the outline of a lower drawing beats the fill of a higher one, and between fills the higher
    // one wins.
    void figuraSota_data()
    {
        QTest::addColumn<QList<Figure>>("figures");
        QTest::addColumn<QPointF>("punt");
        QTest::addColumn<int>("triada"); // -1: none
        QTest::addColumn<bool>("amagatTot");
        QTest::addColumn<int>("index"); // -1: nothing
        QTest::addColumn<FigureHit>("hit");

        const Figure linia = tendencia({100, 200}, {500, 200});
        QTest::newRow("llista buida")
            << QList<Figure>{} << QPointF(200, 200) << -1 << false << -1 << FigureHit();
        QTest::newRow("tot amagat") << QList<Figure>{linia} << QPointF(200, 200) << -1 << true << -1
                                    << FigureHit();
        // A filled rectangle over the line: the line's outline wins over the
        // rectangle's fill.
        const Figure ple = rectangle({150, 150}, {450, 300}, 20);
        // The point lies on the line at y 200 and 50 px from the nearest edge of the rectangle, so
        // it touches the rectangle by its fill alone.
        QTest::newRow("linia sota un ple")
            << QList<Figure>{linia, ple} << QPointF(300, 200) << -1 << false << 0 << FigureHit::body();
        // Two overlapping fills: the upper one.
        const Figure ple2 = rectangle({200, 180}, {480, 320});
        // The second rectangle has no fill value set and still counts as filled, which makes index
        // 1 the answer.
        QTest::newRow("dos plens") << QList<Figure>{ple, ple2} << QPointF(300, 250) << -1 << false << 1
                                   << FigureHit::body();
        // A fill opacity of 0: only the outline.
        const Figure buit = rectangle({150, 150}, {450, 300}, 0);
        QTest::newRow("buit al mig") << QList<Figure>{buit} << QPointF(300, 220) << -1 << false << -1
                                     << FigureHit();
        // One pixel inside the top edge at y 150, close enough to count as the outline.
        QTest::newRow("buit a la vora")
            << QList<Figure>{buit} << QPointF(300, 151) << -1 << false << 0 << FigureHit::body();
        // The selected drawing under three others, hit on its outline or
        // handle.
        const QList<Figure> pila{linia, ple, ple2, rectangle({120, 120}, {490, 330})};
        QTest::newRow("triada a sota, vora")
            << pila << QPointF(300, 200) << 0 << false << 0 << FigureHit::body();
        // The point is the line's first anchor. Being selected is what makes its handle available;
        // the nearest rectangle starts 20 px further right.
        QTest::newRow("triada a sota, nansa")
            << pila << QPointF(100, 200) << 0 << false << 0 << FigureHit::handle(0);
        QTest::newRow("sense triar, la de dalt")
            << pila << QPointF(300, 250) << -1 << false << 3 << FigureHit::body();
        // An index out of range tests nothing first and skips nothing.
        QTest::newRow("triada fora de rang")
            << pila << QPointF(300, 250) << 4 << false << 3 << FigureHit::body();
        Figure amagada = linia;
        amagada.amagada = true;
        QTest::newRow("amagada") << QList<Figure>{amagada} << QPointF(300, 200) << -1 << false << -1
                                 << FigureHit();
        Figure altreMarc = linia;
        // The drawing asks for a daily chart at least, and the search below runs on 1h, so it is
        // treated as not there.
        altreMarc.marcMin = QStringLiteral("1D");
        QTest::newRow("fora del marc")
            << QList<Figure>{altreMarc} << QPointF(300, 200) << -1 << false << -1 << FigureHit();
    }
    void figuraSota()
    {
        QFETCH(QList<Figure>, figures);
        QFETCH(QPointF, punt);
        QFETCH(int, triada);
        QFETCH(bool, amagatTot);
        QFETCH(int, index);
        QFETCH(FigureHit, hit);
        const ChartTransform t = panellProva();
        // The table uses -1 for no selection, while the function takes an empty optional; an index
        // past the end, such as 4 in a list of 4, is passed on as it is.
        const std::optional<int> sel = triada >= 0 ? std::optional<int>(triada) : std::nullopt;
        const Sota esperat = index >= 0 ? Sota(std::pair{index, hit}) : Sota();
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::figuraSota(figures, punt, t, QStringLiteral("1h"), sel, amagatTot), esperat);
        // The prepared search answers the same.
        const FiguraSotaPreparada preparada(figures, t, QStringLiteral("1h"), sel, amagatTot);
        QCOMPARE(preparada.troba(punt), esperat);
    }

    // A drag shorter than 4 px gives no range, so a click with a slight slip does not zoom.
    // Direction does not matter.
    void rangLupa_data()
    {
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<bool>("hiHa");
        QTest::newRow("3 punts") << 100.0 << 103.0 << false;
        QTest::newRow("4 punts") << 100.0 << 104.0 << true;
        QTest::newRow("endavant") << 100.0 << 300.0 << true;
        QTest::newRow("enrere") << 300.0 << 100.0 << true;
    }
    void rangLupa()
    {
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(bool, hiHa);
        const ChartTransform t = panellProva();
        // A minimum of 0 switches the widening off, so the ends must be exactly the times under
        // the two dragged points.
        const auto r = ::rangLupa(x0, x1, t, 0);
        QCOMPARE(r.has_value(), hiHa);
        if (!hiHa)
            return;
        QCOMPARE(r, ::rangLupa(std::min(x0, x1), std::max(x0, x1), t, 0));
        QCOMPARE(r->inici, *t.time(std::min(x0, x1)));
        QCOMPARE(r->final, *t.time(std::max(x0, x1)));
    }

    // Five bars dragged on an hourly chart with a 20-bar minimum: 20 bars
    // centred on the drag, counted on the gapless axis, so that a window
    // across a weekend still holds 20 bars.
    void rangLupaMinimSobreForats()
    {
        const QList<Candle> c = setmanes(14);
        const EixTemps eix(c, 3600);
        // Without a gap on the axis the rest would prove nothing, as real time and axis time would
        // agree.
        QVERIFY(!eix.senseForats());
        // Friday 21:00 … Monday 02:00 is 5 bars on the axis.
        const double divendres21 = 1704067200 + 4 * 86400 + 21 * 3600;
        const double dilluns2 = 1704067200 + 7 * 86400 + 2 * 3600;
        // From 21:00 to 02:00 is 5 hours on the axis, although 53 real hours pass.
        QCOMPARE(eix.comprimit(dilluns2) - eix.comprimit(divendres21), 5 * 3600.0);
        // The window reaches 20 hours past the drag on both sides, leaving room for the widened
        // range.
        const ViewportZoom finestra{divendres21 - 20 * 3600, dilluns2 + 20 * 3600};
        const ChartTransform t(c, {1000, 500}, RangPreu{0, 20}, finestra, EscalaPreu::normal, eix);
        const auto x0 = t.x(divendres21), x1 = t.x(dilluns2);
        QVERIFY(x0 && x1);
        // The 5-hour drag lacks 15 hours, so 7.5 go on either side: Friday 13:30 to Monday 09:30,
        // which is 20 hours on the axis and 68 in real time.
        const auto r = ::rangLupa(*x0, *x1, t, 20 * 3600);
        QVERIFY(r);
        const double a = eix.comprimit(r->inici), b = eix.comprimit(r->final);
        QVERIFY(std::abs((b - a) - 20 * 3600) < 1);
        QVERIFY(std::abs((a + b) / 2 - (eix.comprimit(divendres21) + eix.comprimit(dilluns2)) / 2) < 1);
        // More than 20 bars of real time: the weekend lies inside.
        QVERIFY(r->final - r->inici > 60 * 3600);
    }

    void filesArbre_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("propi");
        // If the tool had no name this would be empty, and the QVERIFY in filesArbre() would stop
        // the row instead of comparing two empty names.
        const QString eina = nomEina(QStringLiteral("tendencia")).value_or(QString());
        QTest::newRow("sense nom") << ambNom(std::nullopt) << eina << false;
        QTest::newRow("dos espais") << ambNom(QStringLiteral("  ")) << eina << false;
        QTest::newRow("tabulador") << ambNom(QStringLiteral("\t ")) << eina << false;
        // A real name is kept with its outer spaces. Names of just spaces or tabs count as
        // missing, but a line break counts as a name.
        QTest::newRow("espais al voltant") << ambNom(QStringLiteral(" Suport ")) << " Suport " << true;
        QTest::newRow("salt de linia") << ambNom(QStringLiteral("\n")) << "\n" << true;
        QTest::newRow("mena desconeguda")
            << ambNom(std::nullopt, QStringLiteral("invent")) << "invent" << false;
    }
    void filesArbre()
    {
        QFETCH(Figure, f);
        QFETCH(QString, nom);
        QFETCH(bool, propi);
        QVERIFY(!nom.isEmpty());
        QCOMPARE(::filesArbre({f}), (QList<FilaArbre>{{0, nom, propi}}));
    }

    void filesArbreDeDaltAbaix()
    {
        // Rows come out topmost first, so the index kept in each row runs 2, 1, 0. It still points
        // into the original list, which lets a row find its drawing.
        const QList<Figure> abc{
            ambNom(QStringLiteral("A")), ambNom(QStringLiteral("B")), ambNom(QStringLiteral("C"))};
        QCOMPARE(::filesArbre(abc), (QList<FilaArbre>{{2, "C", true}, {1, "B", true}, {0, "A", true}}));
    }

    // Every write reaches the store at once and is signalled with its key,
    // so that another object reading the store sees it.
    void preferenciesSenyalenCadaEscriptura()
    {
        // Cleared at the start as well as at the end: a failed check returns early and would leave
        // values behind for the next run.
        QSettings().clear();
        // Writes go through a and reads through b, so b passes only if it looks in the store when
        // asked and keeps no copy from its creation.
        PreferenciesCarril a, b;
        QSignalSpy spy(&a, &PreferenciesCarril::canviat);
        QCOMPARE(b.modeCursor().rawValue(), QStringLiteral("creu"));
        QCOMPARE(b.modeAmagat().rawValue(), QString());
        QCOMPARE(b.favoritsVisibles(), true);
        a.setModeCursor({ModeCursor::goma});
        a.setModeAmagat({ModeAmagat::tot});
        // Writing the same value again still signals, which makes four signals for four writes.
        a.setModeAmagat({ModeAmagat::tot});
        a.setEinaDeGrup(QStringLiteral("linies"), QStringLiteral("ray"));
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("eina.cursor"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("dibuix.amagat"));
        QCOMPARE(spy.at(3).at(0).toString(), QStringLiteral("eina.linies"));
        QCOMPARE(b.modeCursor().rawValue(), QStringLiteral("goma"));
        QCOMPARE(b.modeAmagat().rawValue(), QStringLiteral("tot"));
        QCOMPARE(QSettings().value(QStringLiteral("eina.linies")).toString(), QStringLiteral("ray"));
        // This write goes around the class, so the getter itself has to turn an unknown text into
        // creu.
        QSettings().setValue(QStringLiteral("eina.cursor"), QStringLiteral("raro"));
        QCOMPARE(b.modeCursor().rawValue(), QStringLiteral("creu"));
        QVERIFY(PreferenciesCarril::compartides() == PreferenciesCarril::compartides());
        QSettings().clear();
    }
};

QTEST_MAIN(TestModelCarril)
#include "tst_modelcarril.moc"
