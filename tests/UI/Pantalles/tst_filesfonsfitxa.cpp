// The rows the fund sheet and its blocks build from a record: key-figure
// colours, risk rows, category and data rows, the regulator's cost and
// standing rows, and the benchmark table. Values are compared as the
// Catalan interface writes them.

#include "Comu/IdiomaProva.h"

#include "BlocsFitxa/BlocCnmv.h"
#include "BlocsFitxa/VsReferenciaTaula.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"
#include "Pantalles/Fons/PecesFonsFitxa.h"

#include <QLocale>
#include <QTest>

// Builds small records by hand, passes them to the row builders and compares the keys, values and
// colours that come back; no window is opened. Rows are mostly found by their Catalan label, so a
// changed label fails here as surely as a changed value. The slots share the interface language
// and default locale set in initTestCase(), and the two that switch to English must put Catalan
// back for the ones after them.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Returns the first row whose whole key matches, or nullptr, which the tests use to prove that a
// row is left out. The pointer goes into the caller's list, so the list must be a named variable
// that outlives it.
const FilaMini *fila(const QList<FilaMini> &files, const QString &clau)
{
    for (const FilaMini &f : files)
        if (f.clau == clau)
            return &f;
    return nullptr;
}

// Keeps order and repeats, so one comparison checks which rows exist and where they stand.
QStringList claus(const QList<FilaMini> &files)
{
    QStringList r;
    for (const FilaMini &f : files)
        r.append(f.clau);
    return r;
}

} // namespace

class TestFilesFonsFitxa : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        // The expected decimal commas, as in "60,0 %", go with this locale; the language set above
        // only brings the texts.
        QLocale::setDefault(QLocale(QStringLiteral("ca")));
    }

    // The return cards by sign, the drawdown always down, the years' "—".
    void kpis()
    {
        Metriques m;
        m.ret1y = 0;
        m.ret3y = -1;
        // Given as a positive number, so the down colour checked below can't come from its sign.
        m.maxDd = 5;
        const QList<TargetaKPI::Dades> k = PecesFonsFitxa::kpis(m);
        QCOMPARE(k.size(), 6);
        // An invalid colour means the card keeps its normal one: a return of exactly 0 is neither
        // up nor down.
        QVERIFY(!k.at(0).color.isValid());
        QCOMPARE(k.at(1).color, Color::baixa());
        QVERIFY(!k.at(2).color.isValid());
        QCOMPARE(k.at(2).valor, QStringLiteral("—"));
        QCOMPARE(k.at(4).color, Color::baixa());
        QVERIFY(k.at(5).detall->contains(QStringLiteral("—")));
    }

    // The two values hold the limit from both sides: at -0.05 the row stays plain, at -0.06 it
    // takes the down colour.
    void filesRisc_data()
    {
        QTest::addColumn<std::optional<double>>("ara");
        QTest::addColumn<bool>("baixa");
        QTest::newRow("-0.05") << std::optional<double>(-0.05) << false;
        QTest::newRow("-0.06") << std::optional<double>(-0.06) << true;
    }
    void filesRisc()
    {
        QFETCH(std::optional<double>, ara);
        RiscFons r;
        r.mesosVerds = 60;
        r.sotaAiguaAra = ara;
        Metriques m;
        m.recuperacio = -2.5;
        const QList<FilaMini> f = PecesFonsFitxa::filesRisc(r, m);
        // No Sortino or Calmar: the table starts with the best month.
        QCOMPARE(f.first().clau, QStringLiteral("Millor mes"));
        // The 60 is already a percentage, not a count of months; the total after "de" is a
        // separate figure, 0 in this record.
        QCOMPARE(fila(f, QStringLiteral("Mesos en verd"))->valor, QStringLiteral("60,0 % de 0"));
        // -2.5 gives -3, so halves round away from zero; cutting off the decimals would give -2.
        // The sign is a plain hyphen, unlike the "−" of the returns in posicioCnmv().
        QCOMPARE(fila(f, QStringLiteral("Més temps sota l'aigua"))->valor, QStringLiteral("-3 mesos"));
        QTEST(fila(f, QStringLiteral("Ara mateix, sota el seu màxim"))->color == Color::baixa(), "baixa");
    }

    // The longest time under water: one month in the singular, in either
    // language.
    void mesosSotaLAigua_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("recuperacio");
        QTest::addColumn<QString>("valor");
        QTest::newRow("un en català") << "ca" << 1.2 << "1 mes";
        QTest::newRow("dos en català") << "ca" << 2.0 << "2 mesos";
        // The plural is chosen after rounding: 0.6 goes up to 1 and 1.2 down to 1, and both read
        // as one month. Zero takes the plural.
        QTest::newRow("one in English") << "en" << 0.6 << "1 month";
        QTest::newRow("none in English") << "en" << 0.0 << "0 months";
    }
    void mesosSotaLAigua()
    {
        QFETCH(QString, idioma);
        QFETCH(double, recuperacio);
        Metriques m;
        m.recuperacio = recuperacio;
        m_idioma.posa(idioma);
        const QList<FilaMini> f = PecesFonsFitxa::filesRisc(RiscFons{}, m);
        // Row keys are translated too, so the label has to be looked up while the row's language
        // is still set; in Catalan it would not match the English rows.
        const QString clau = ::tr("Més temps sota l'aigua");
        // Comes before the first check because a failing QVERIFY leaves the slot at once, and
        // later slots would then run in English.
        m_idioma.posa(QStringLiteral("ca"));
        const FilaMini *r = fila(f, clau);
        QVERIFY(r);
        QTEST(r->valor, "valor");
    }

    void dades()
    {
        PantallaFonsFitxa p;
        p.isin = QStringLiteral("ES0000000001");
        p.d.familia = QString();
        // A fund size of 0 gives no row. The regulator's figure has its own key, "Patrimoni de la
        // classe", which a search for "Patrimoni" does not match.
        p.d.patrimoni = 0;
        // A fraction, so 0.015 reads as 1,50%; the regulator's fees in costosCnmv() are
        // percentages already, and 1.2 reads as 1,20 %.
        p.d.comissio = 0.015;
        // Half a star rounds up: 3.5 shows four filled stars out of five.
        p.d.estrelles = 3.5;
        p.d.ytd = -1;
        // Text that is not a date is shown as it came.
        p.d.inici = QStringLiteral("paraula");
        p.cnmv = DadesCnmv{};
        // Names in capitals get one capital per word, company suffix included: "SA" becomes "Sa".
        p.cnmv->gestora = QStringLiteral("GESTORA DE FONS SA");
        p.cnmv->depositari = QStringLiteral("BANC");
        p.cnmv->patrimoni = 12300000;
        // The lower-case code still gives the € sign, and 12300000 is written in millions as 12,3.
        p.cnmv->divisa = QStringLiteral("eur");
        const QList<FilaMini> f = PecesFonsFitxa::dades(p);
        QCOMPARE(fila(f, QStringLiteral("Gestora"))->valor, QStringLiteral("Gestora De Fons Sa"));
        QCOMPARE(fila(f, QStringLiteral("Dipositari"))->valor, QStringLiteral("Banc"));
        QVERIFY(!fila(f, QStringLiteral("Vocació inversora")));
        QVERIFY(!fila(f, QStringLiteral("Patrimoni")));
        QCOMPARE(fila(f, QStringLiteral("Patrimoni de la classe"))->valor, QStringLiteral("12,3 M€"));
        QCOMPARE(fila(f, QStringLiteral("Comissió anual"))->valor, QStringLiteral("1,50%"));
        QCOMPARE(fila(f, QStringLiteral("Estrelles Morningstar"))->valor, QStringLiteral("★★★★☆"));
        QCOMPARE(fila(f, QStringLiteral("En marxa des de"))->valor, QStringLiteral("paraula"));
        QCOMPARE(f.last().clau, QStringLiteral("Enguany"));
        QCOMPARE(f.last().color, Color::baixa());
    }

    void llocFiles()
    {
        PantallaFonsFitxa p;
        p.categoria = QStringLiteral("Mixt");
        // A category alone makes no row; it needs a position in it.
        QVERIFY(PecesFonsFitxa::llocFiles(p).isEmpty());
        p.posicio = 3;
        // The total in "3 de 7" is the size of this list.
        p.veins.resize(7);
        p.cnmv = DadesCnmv{};
        p.cnmv->vocacio = QStringLiteral("RV");
        // Likewise a vocation without the regulator's position adds nothing.
        QCOMPARE(claus(PecesFonsFitxa::llocFiles(p)), QStringList{QStringLiteral("Mixt")});
        QCOMPARE(PecesFonsFitxa::llocFiles(p).first().valor, QStringLiteral("3 de 7"));
        // Place, total and the percentage left behind: 4 of 40 has 36 below it, which is 90 %.
        p.cnmv->posicio = PosicioCnmv{4, 40, 90};
        const QList<FilaMini> f = PecesFonsFitxa::llocFiles(p);
        QCOMPARE(f.at(1).clau, QStringLiteral("Posició a 1 any · RV"));
        QCOMPARE(f.at(1).valor, QStringLiteral("4 de 40"));
        QCOMPARE(f.at(2).valor, QStringLiteral("90 %"));
    }

    // The management fee's label by its base; fees of 0.
    void costosCnmv_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("clau");
        QTest::newRow("patrimoni") << QStringLiteral("Patrimoni") << QStringLiteral("Comissió de gestió");
        QTest::newRow("buida") << QString() << QStringLiteral("Comissió de gestió");
        QTest::newRow("resultats") << QStringLiteral("Patrimoni i resultats")
                                   << QStringLiteral("Comissió de gestió (inclou la d'èxit)");
    }
    void costosCnmv()
    {
        QFETCH(QString, base);
        DadesCnmv c;
        c.comGestio = 1.2;
        c.baseGestio = base;
        c.comDipositari = 0;
        c.comSubscripcio = 0;
        c.comReemborsament = 0;
        const QList<FilaMini> f = filesCostosCnmv(c);
        QTEST(f.first().clau, "clau");
        QCOMPARE(f.first().valor, QStringLiteral("1,20 %"));
        QCOMPARE(f.size(), 2); // the custody fee of 0 shows; the other two do not
        // Fees that are not set give no rows at all, unlike a custody fee of 0.
        QVERIFY(filesCostosCnmv(DadesCnmv{}).isEmpty());
    }

    void posicioCnmv()
    {
        DadesCnmv c;
        RendCnmv r;
        r.r1 = -2.345;
        r.r3 = 0;
        c.rend = r;
        // The returns are already in the record, yet the block stays empty until there is a
        // position.
        QVERIFY(BlocCnmv::posicio(c).isEmpty());
        c.posicio = PosicioCnmv{4, 40, 90};
        const QList<FilaMini> f = BlocCnmv::posicio(c);
        QCOMPARE(claus(f),
            (QStringList{QStringLiteral("Posició a 1 any"), QStringLiteral("Per sobre de"),
                QStringLiteral("1 any"), QStringLiteral("3 anys")}));
        QCOMPARE(f.at(2).valor, QStringLiteral("−2,3 %"));
        QCOMPARE(f.at(2).color, Color::baixa());
        // Zero takes a plus sign but no colour.
        QCOMPARE(f.at(3).valor, QStringLiteral("+0,0 %"));
        QVERIFY(!f.at(3).color.isValid());
    }

    // Six digits are read as year and month, so 202406 becomes 06/2024. Another shape is written
    // unchanged, and no period leaves the gap between the two dots empty.
    void titolCartera_data()
    {
        QTest::addColumn<std::optional<QString>>("periode");
        QTest::addColumn<QString>("titol");
        QTest::newRow("sis") << std::optional<QString>(QStringLiteral("202406"))
                             << QStringLiteral("Cartera · 06/2024 · 5 posicions");
        QTest::newRow("data") << std::optional<QString>(QStringLiteral("2024-06-30"))
                              << QStringLiteral("Cartera · 2024-06-30 · 5 posicions");
        QTest::newRow("cap") << std::optional<QString>() << QStringLiteral("Cartera ·  · 5 posicions");
    }
    void titolCartera()
    {
        QFETCH(std::optional<QString>, periode);
        CarteraCnmv c;
        c.periode = periode;
        c.n = 5;
        QTEST(BlocCnmv::titolCartera(c), "titol");
    }

    // One holding in the singular, in either language.
    void titolCarteraDUna_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("titol");
        // The casts are needed: a cell must have exactly its column's type, and a bare 1 is an
        // int. Quoted literals fit because Qt Test stores them as QString.
        QTest::newRow("una en català") << "ca" << qint64(1) << "Cartera · 06/2024 · 1 posició";
        QTest::newRow("one in English") << "en" << qint64(1) << "Portfolio · 06/2024 · 1 position";
        QTest::newRow("two in English") << "en" << qint64(2) << "Portfolio · 06/2024 · 2 positions";
    }
    void titolCarteraDUna()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, n);
        CarteraCnmv c;
        c.periode = QStringLiteral("202406");
        c.n = n;
        m_idioma.posa(idioma);
        const QString titol = BlocCnmv::titolCartera(c);
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(titol, "titol");
    }

    void vsReferencia()
    {
        // The three optional figures start unset and make no row; setting two of them further down
        // takes the table from 4 rows to 6.
        VsReferencia v{1, -0.04, 95.4, 2.0, std::nullopt, std::nullopt, std::nullopt};
        TaulaMini t = taulaVsReferencia(v, QString());
        // Without an index name the title keeps its separator and trailing space.
        QCOMPARE(t.titol, QStringLiteral("Contra el seu índex · "));
        QCOMPARE(t.files.size(), 4);
        // The sign follows the rounded value, the colour the value itself.
        QCOMPARE(t.files.at(0).valor, QStringLiteral("+0,0 %"));
        QCOMPARE(t.files.at(0).color, Color::baixa());
        QCOMPARE(t.files.at(2).valor, QStringLiteral("95"));
        v.capturaPuja = 104.6;
        v.info = 0.5;
        t = taulaVsReferencia(v, QStringLiteral("MSCI"));
        QCOMPARE(t.files.size(), 6);
        // 104.6 rounds to 105, and a capture above 100 gets no colour.
        QCOMPARE(t.files.last().valor, QStringLiteral("105 %"));
        QVERIFY(!t.files.last().color.isValid());
    }
};

QTEST_MAIN(TestFilesFonsFitxa)
#include "tst_filesfonsfitxa.moc"
