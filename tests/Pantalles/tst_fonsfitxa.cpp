// The fund sheet's record, the regulator data and the benchmark comparison
// it carries, and the pure rules of the sheet: lenient decoding with its
// whole-record failures and ignored parts, the tabs and chart ranges a fund
// has, the cut and rebasing of the value chart, the month grid and the
// texts of the data rows.

#include "Comu/IdiomaProva.h"

#include "Pantalles/FonsFitxa.h"

#include <QTest>

// Decodes fund sheets from short JSON texts and checks both the record and the functions of
// FonsFitxa that work on it. One group of slots settles what a malformed value costs: the whole
// record, one optional part or a single list entry. The other group feeds decoded records, or
// series built by serie and diaria, to the functions that choose tabs, ranges, curves and texts.
// Tables filled by the _data slots drive most of it. Catalan is set once at the start and stays in
// force, which the date check near the end needs.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Lets JSON be written with apostrophes, each of which becomes a double quote. It reads up to the
// first zero byte and returns its own copy, so the argument may be a temporary.
QByteArray B(const char *s)
{
    QByteArray b(s);
    b.replace('\'', '"');
    return b;
}

// Takes the bytes as they are: single-quoted text must go through B first, while a plain "{}"
// needs no change.
PantallaFonsFitxa llegeix(const QByteArray &json)
{
    return descodificaJson<PantallaFonsFitxa>(json);
}

// Reports a decoding failure as true and lets other exceptions through, so the table below can
// hold good and bad replies side by side.
bool falla(const QByteArray &json)
{
    try {
        llegeix(json);
        return false;
    } catch (const ErrorDescodificacio &) {
        return true;
    }
}

// Doesn't require lists of equal length. The window test uses this to build a series with fewer
// values than dates.
SerieTemporal serie(const QStringList &dates, const QList<std::optional<double>> &valors)
{
    return {dates, valors};
}

// `n` consecutive days from `inici`, each worth `valor` (rising by 1).
SerieTemporal diaria(const QDate &inici, int n, double valor = 10)
{
    SerieTemporal s;
    for (int i = 0; i < n; ++i) {
        s.dates.append(inici.addDays(i).toString(Qt::ISODate));
        // Each day gets a different value, so a wrong cut also shows in the values: starting at
        // 10, the fourth day is worth 13.
        s.valors.append(valor + i);
    }
    return s;
}

} // namespace

class TestFonsFitxa : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void buit()
    {
        const PantallaFonsFitxa p = llegeix("{}");
        // Decoding an empty object must give exactly the default record, so a new field needs the
        // same default in the type and in the decoder.
        QCOMPARE(p, PantallaFonsFitxa{});
        QVERIFY(p.nom.isEmpty());
        QCOMPARE(p.moneda.simbol, QStringLiteral("€"));
        // The default euro has a factor of 1, and amounts multiplied by it don't change.
        QCOMPARE(p.moneda.factor, std::optional<double>(1.0));
        QCOMPARE(p.d, DadesFons{});
        QCOMPARE(p.m, Metriques{});
    }

    // Whether a reply fails the whole record, or decodes.
    void fallades_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("falla");
        // Null stands for a missing value, but the number 1 isn't accepted as a boolean.
        QTest::newRow("seguit null") << B("{'seguit':null}") << false;
        QTest::newRow("seguit 1") << B("{'seguit':1}") << true;
        // These lists skip nulls, as llistesTolerants shows, but a text among the numbers fails
        // the record.
        QTest::newRow("text a sota l'aigua") << B("{'sota_aigua_cru':[1,'x']}") << true;
        QTest::newRow("text a espurna") << B("{'espurna_punts':['x']}") << true;
        // The same malformed chart has two outcomes: as the benchmark it is ignored, and as the
        // fund's own chart, in the next row, it fails the record.
        QTest::newRow("ref mal tipada") << B("{'grafic_ref_cru':{'dates':1}}") << false;
        QTest::newRow("gràfic mal tipat") << B("{'grafic_cru':{'dates':1}}") << true;
        // Dates alone aren't enough for the fund's chart; the list of values is required too.
        QTest::newRow("gràfic sense valors") << B("{'grafic_cru':{'dates':[]}}") << true;
        QTest::newRow("mesos no enter") << B("{'risc':{'mesos':2.5}}") << true;
        QTest::newRow("moneda sense codi") << B("{'moneda':{'simbol':'$'}}") << true;
        QTest::newRow("veins no llista") << B("{'veins':{}}") << true;
        QTest::newRow("posicions no llista") << B("{'d':{'posicions':{}}}") << true;
        QTest::newRow("d mal tipat") << B("{'d':{'ytd':'1'}}") << true;
        QTest::newRow("m mal tipat") << B("{'m':{'ret_1y':'1'}}") << true;
        QTest::newRow("mes de text") << B("{'per_mes':{'2020':{'1':'x'}}}") << true;
        QTest::newRow("any no objecte") << B("{'per_mes':{'2020':[1]}}") << true;
        // The regulator data, the benchmark comparison and the cost are optional blocks. An error
        // inside one of them doesn't reach the rest of the sheet.
        QTest::newRow("cnmv mal tipat") << B("{'cnmv':{'gestora':3}}") << false;
        QTest::newRow("vs_ref sense beta") << B("{'vs_ref':{'alfa':1,'r2':2,'seguiment':3}}") << false;
        QTest::newRow("cost text") << B("{'cost':'x'}") << false;
        // The list itself must have the right type, even though bad entries inside it are merely
        // dropped.
        QTest::newRow("papers objecte") << B("{'papers':{}}") << true;
    }
    void fallades()
    {
        QFETCH(QByteArray, json);
        // QTEST reads the expected column by its name, so no local variable hides the function
        // falla here.
        QTEST(falla(json), "falla");
    }

    void nom_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("nom");
        // The ticker replaces a name that is missing or null. An empty name was sent on purpose as
        // far as the decoder can tell, and it stays empty.
        QTest::newRow("sense nom") << B("{'t':'ABC'}") << QStringLiteral("ABC");
        QTest::newRow("nom null") << B("{'t':'ABC','nom':null}") << QStringLiteral("ABC");
        QTest::newRow("nom buit") << B("{'t':'ABC','nom':''}") << QString();
        QTest::newRow("nom") << B("{'t':'ABC','nom':'Fons'}") << QStringLiteral("Fons");
    }
    void nom()
    {
        QFETCH(QByteArray, json);
        QTEST(llegeix(json).nom, "nom");
    }

    void llistesTolerants()
    {
        const PantallaFonsFitxa p
            = llegeix(B("{"
                        "'per_mes':{'2020':{'1':2.0,'2':null},'2021':{'3':null}},"
                        "'sota_aigua_cru':[0,null,-3.5,-1],"
                        "'espurna_punts':[null,1,2],"
                        "'papers':[['A','http://a.example','x'],{'titol':'B'},['C','u'],"
                        "['D','http://d.example','y','z']],"
                        "'pdfs':[{'nom':'P','ordre':2,'url':'http://p.example'},{'nom':'Q'}],"
                        "'per_any':[{'any':'2020','pct':1},{'any':2021,'pct':2}],"
                        "'d':{'posicions':[{'simbol':'A','pes':5},{'nom':'sense'}],"
                        "'sectors':null}"
                        "}"));
        // A month with null is left out, while a year whose months are all null keeps its key with
        // an empty map. The year grid can therefore still list 2021.
        QCOMPARE(p.perMes.value(QStringLiteral("2020")), (QMap<QString, double>{{QStringLiteral("1"), 2.0}}));
        QVERIFY(p.perMes.contains(QStringLiteral("2021")));
        QVERIFY(p.perMes.value(QStringLiteral("2021")).isEmpty());
        // Skipped nulls close up, so four entries give three values, and a position in this list
        // no longer matches the position in the JSON.
        QCOMPARE(p.sotaAiguaCru, (QList<double>{0, -3.5, -1}));
        QCOMPARE(p.espurnaPunts, (QList<double>{1, 2}));
        // A paper is an array whose first three items are name, link and description. The object
        // and the array of two are dropped, and the fourth item of the last one is ignored.
        QCOMPARE(p.papers.size(), 2);
        QCOMPARE(p.papers.at(0),
            (PaperFons{QStringLiteral("A"), QStringLiteral("http://a.example"), QStringLiteral("x")}));
        QCOMPARE(p.papers.at(1).que, QStringLiteral("y"));
        // The entry that has only a name is dropped. The one that stays has no "on", which reads
        // as unset.
        QCOMPARE(p.pdfs.size(), 1);
        QCOMPARE(p.pdfs.at(0).ordre, std::optional<qint64>(2));
        QVERIFY(!p.pdfs.at(0).on);
        // The two entries write "any" with different types, text and number, and only one of them
        // is kept. Without "complet" a year counts as not complete.
        QCOMPARE(p.perAny.size(), 1);
        QVERIFY(!p.perAny.at(0).complet);
        QCOMPARE(p.d.posicions().size(), 1);
        // The raw list keeps both entries, and posicions() returns only the usable one, so the two
        // sizes may differ.
        QCOMPARE(p.d.posicionsCrues->size(), 2);
        // A null list leaves the raw field unset, yet sectors() still returns an empty list, so
        // callers can loop without checking.
        QVERIFY(!p.d.sectorsCrus);
        QVERIFY(p.d.sectors().isEmpty());
    }

    // The four parts whose failure leaves only them absent.
    void partsIgnorades_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("cnmv");
        QTest::addColumn<bool>("vsRef");
        QTest::addColumn<bool>("cost");
        // A complete cost block, shared so that the first row can join it to the other two parts.
        // The rows further down each break one of its fields.
        const char *cost = "'cost':{'ter':1.2,'rendiment':5,'capital':10000,'anys':10,'any':120,'menys':1500,"
                           "'font':'KIID'}";
        QTest::newRow("tot") << B((QByteArray("{") + cost
            + ",'cnmv':{'gestora':'G'},'vs_ref':{'beta':1,'alfa':0.5,'r2':90,'seguiment':2}}")
                                      .constData())
                             << true << true << true;
        // The sheet keeps the regulator block only if it names a manager. DadesCnmv on its own has
        // no such rule: in the cnmv slot it decodes from an empty object.
        QTest::newRow("gestora buida") << B("{'cnmv':{'gestora':''}}") << false << false << false;
        QTest::newRow("sense gestora") << B("{'cnmv':{'vocacio':'RV'}}") << false << false << false;
        QTest::newRow("cost sense font")
            << B("{'cost':{'ter':1.2,'rendiment':5,'capital':10000,'anys':10,'any':120,'menys':1500}}")
            << false << false << false;
        // The number of years must be whole; 10.5 discards the cost block but not the record.
        QTest::newRow("anys no enter") << B(
            "{'cost':{'ter':1.2,'rendiment':5,'capital':10000,'anys':10.5,'any':120,'menys':1,'font':'f'}}")
                                       << false << false << false;
        // A number written as text isn't converted, so '1' for beta removes the comparison.
        QTest::newRow("beta text") << B("{'vs_ref':{'beta':'1','alfa':1,'r2':2,'seguiment':3}}") << false
                                   << false << false;
    }
    void partsIgnorades()
    {
        QFETCH(QByteArray, json);
        const PantallaFonsFitxa p = llegeix(json);
        QTEST(p.cnmv.has_value(), "cnmv");
        QTEST(p.vsRef.has_value(), "vsRef");
        QTEST(p.cost.has_value(), "cost");
    }

    void vsReferencia()
    {
        const VsReferencia v
            = descodificaJson<VsReferencia>(B("{'beta':1,'alfa':-0.5,'r2':90,'seguiment':2,'info':null}"));
        QCOMPARE(v.beta, 1.0);
        // The four figures beta, alfa, r2 and seguiment are required, as the rows above show. The
        // note and the two capture ratios are optional and stay unset when null or missing.
        QVERIFY(!v.info && !v.capturaPuja && !v.capturaBaixa);
    }

    void cnmv()
    {
        const DadesCnmv d
            = descodificaJson<DadesCnmv>(B("{'gestora':'G',"
                                           "'posicio':{'pos':3,'n':40},"
                                           "'rend':{},"
                                           "'trimestres':[{'periode':'202403','rent':1},{'rent':2}],"
                                           "'classes_germanes':null,"
                                           "'cartera':{'actius':[['Accions',60],['sol'],[12,5],"
                                           "['a','b'],[true,3]]}}"));
        // A position that gives only "pos" and "n" is incomplete and reads as absent, without
        // failing the block.
        QVERIFY(!d.posicio);
        // An empty object isn't the same as a missing one: the returns are present, with each
        // field at its default.
        QCOMPARE(d.rend, std::optional<RendCnmv>(RendCnmv{}));
        // The quarter without a period is dropped, since etiqueta has nothing to build its label
        // from.
        QCOMPARE(d.trimestres.size(), 1);
        QVERIFY(d.classesGermanes.isEmpty());
        QVERIFY(d.cartera);
        QCOMPARE(d.cartera->n, 0);
        // Of five pairs two remain. A numeric label is turned into text, so 12 becomes "12",
        // whereas a boolean label, a text weight or a missing weight drops the pair.
        QCOMPARE(
            d.cartera->actius, (QList<GrupPes>{{QStringLiteral("Accions"), 60}, {QStringLiteral("12"), 5}}));
        // A mistyped count removes the portfolio alone. The next check shows the opposite case,
        // where a wrong type for the sister classes throws.
        QVERIFY(!descodificaJson<DadesCnmv>(B("{'cartera':{'n':'3'}}")).cartera);
        QVERIFY_THROWS_EXCEPTION(
            ErrorDescodificacio, descodificaJson<DadesCnmv>(B("{'classes_germanes':{}}")));
        QCOMPARE(descodificaJson<DadesCnmv>("{}"), DadesCnmv{});
    }

    void etiquetaTrimestre_data()
    {
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("etiqueta");
        // The last two digits are a month, and the quarter is the month divided by three, rounded
        // up: 03 gives 1, 06 gives 2 and 12 gives 4.
        QTest::newRow("març") << QStringLiteral("202403") << QStringLiteral("2024·T1");
        QTest::newRow("juny") << QStringLiteral("202406") << QStringLiteral("2024·T2");
        QTest::newRow("desembre") << QStringLiteral("202412") << QStringLiteral("2024·T4");
        QTest::newRow("quatre") << QStringLiteral("2024") << QStringLiteral("2024");
        QTest::newRow("lletres") << QStringLiteral("2024ab") << QStringLiteral("2024ab");
        // Six characters aren't enough, all must be digits. A sign that a number parser would
        // accept leaves the text unchanged, as letters do.
        QTest::newRow("signe") << QStringLiteral("2024+3") << QStringLiteral("2024+3");
        // The month isn't checked against 1 to 12, so 00 gives quarter 0 and 13 gives quarter 5.
        QTest::newRow("00") << QStringLiteral("202400") << QStringLiteral("2024·T0");
        QTest::newRow("13") << QStringLiteral("202413") << QStringLiteral("2024·T5");
    }
    void etiquetaTrimestre()
    {
        QFETCH(QString, periode);
        const TrimestreCnmv q{periode, {}, {}, {}};
        QTEST(q.etiqueta(), "etiqueta");
    }

    void pestanyes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("desada");
        QTest::addColumn<int>("quantes");
        QTest::addColumn<int>("mostrada");
        using P = FonsFitxa::Pestanya;
        // There are four fixed tabs and the category adds a fifth. The saved tab isn't among them
        // for this fund, so the summary is shown instead.
        QTest::newRow("cartera sense posicions")
            << B("{'categoria':'X'}") << QStringLiteral("cartera") << 5 << int(P::resum);
        QTest::newRow("cartera amb posicions") << B("{'anella_posicions_crua':[{'nom':'A'}]}")
                                               << QStringLiteral("cartera") << 5 << int(P::cartera);
        // Sectors alone are enough to add the portfolio tab, which makes six together with the
        // category.
        QTest::newRow("només sectors") << B("{'anella_sectors_crua':[{'nom':'A'}],'categoria':'X'}")
                                       << QStringLiteral("categoria") << 6 << int(P::categoria);
        // An unknown or empty saved name falls back to the summary in the same way as a tab the
        // fund lacks.
        QTest::newRow("desconeguda") << B("{}") << QStringLiteral("xyz") << 4 << int(P::resum);
        QTest::newRow("buida") << B("{}") << QString() << 4 << int(P::resum);
        QTest::newRow("documents") << B("{}") << QStringLiteral("documents") << 4 << int(P::documents);
    }
    void pestanyes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, desada);
        const PantallaFonsFitxa p = llegeix(json);
        QTEST(int(FonsFitxa::pestanyes(p).size()), "quantes");
        QTEST(int(FonsFitxa::pestanyaMostrada(p, desada)), "mostrada");
    }

    // Which ranges a history of that many days allows, and which is shown.
    void rangs_data()
    {
        QTest::addColumn<int>("dies"); // span; -1: no series
        QTest::addColumn<QString>("desat");
        QTest::addColumn<QStringList>("disponibles");
        QTest::addColumn<QString>("triat");
        const QString max = QStringLiteral("Màx");
        QTest::newRow("sense gràfic") << -1 << QStringLiteral("1A") << QStringList{max} << max;
        // A range is offered from nine tenths of its length: for 365 days that is 328.5, so 328
        // days aren't enough and 329 are. For five years it is 1642.5, which explains the 1643
        // below.
        QTest::newRow("328") << 328 << QStringLiteral("1A") << QStringList{max} << max;
        QTest::newRow("329") << 329 << QStringLiteral("1A") << QStringList{QStringLiteral("1A"), max}
                             << QStringLiteral("1A");
        // A saved range that isn't available becomes "Màx", not the longest one that fits, which
        // would be "3A" here.
        QTest::newRow("1500 amb 5A") << 1500 << QStringLiteral("5A")
                                     << QStringList{QStringLiteral("1A"), QStringLiteral("3A"), max} << max;
        QTest::newRow("1643") << 1643 << QStringLiteral("5A")
                              << QStringList{QStringLiteral("1A"), QStringLiteral("3A"), QStringLiteral("5A"),
                                     max}
                              << QStringLiteral("5A");
        QTest::newRow("Màx desat") << 4000 << max
                                   << QStringList{QStringLiteral("1A"), QStringLiteral("3A"),
                                          QStringLiteral("5A"), max}
                                   << max;
    }
    void rangs()
    {
        QFETCH(int, dies);
        QFETCH(QString, desat);
        std::optional<SerieTemporal> s;
        // Two points are enough, because the ranges depend on the span between dates and not on
        // how many values there are. A span of -1 leaves the series unset.
        if (dies >= 0)
            s = serie({QStringLiteral("2020-01-01"), QDate(2020, 1, 1).addDays(dies).toString(Qt::ISODate)},
                {1.0, 2.0});
        const QList<FonsFitxa::Rang> d = FonsFitxa::rangsDisponibles(s);
        QStringList codis;
        // The code is stored as UTF-8 bytes and "Màx" has an accent, so it must be converted as
        // UTF-8 to match the table.
        for (const auto &r : d)
            codis.append(QString::fromUtf8(r.codi));
        QTEST(codis, "disponibles");
        QTEST(QString::fromUtf8(FonsFitxa::rangTriat(d, desat).codi), "triat");
    }

    void finestraIEntre()
    {
        // 2023-06-25 .. 2024-06-30, with an unreadable last value.
        SerieTemporal s = diaria(QDate(2023, 6, 25), 372);
        // This last date has no value. The window has to be counted back from the last day that
        // has one, and this entry makes the difference visible.
        s.dates.append(QStringLiteral("2024-07-05"));
        s.valors.append(std::nullopt);
        QCOMPARE(s.dates.at(371), QStringLiteral("2024-06-30"));
        const SerieTemporal f = FonsFitxa::finestra(s, 365);
        // Going 365 days back from 2024-06-30 gives 2023-07-01. Counting from the empty entry of
        // 2024-07-05 would give 2023-07-06. That entry is still kept at the end of the result.
        QCOMPARE(f.dates.first(), QStringLiteral("2023-07-01"));
        QCOMPARE(f.dates.last(), QStringLiteral("2024-07-05"));
        // Zero days means no cut at all.
        QCOMPARE(FonsFitxa::finestra(s, 0), s);
        // Values shorter than the dates: only positions both lists have.
        SerieTemporal curta = serie({QStringLiteral("2020-01-01"), QStringLiteral("2020-01-02")}, {1.0});
        QCOMPARE(FonsFitxa::entre(curta, QStringLiteral("2000"), QStringLiteral("9999")).dates.size(), 1);
        // Both ends are included and a bound is reduced to its date. Compared as plain text,
        // "2024-06-29" would sort before "2024-06-29T10:00" and the first day would be lost.
        QCOMPARE(FonsFitxa::entre(s, QStringLiteral("2024-06-29T10:00"), QStringLiteral("2024-06-30")).dates,
            (QStringList{QStringLiteral("2024-06-29"), QStringLiteral("2024-06-30")}));
    }

    void base100()
    {
        // The base is the first value that is neither missing nor zero. Here it is 50, so 50
        // becomes 100 and 75 becomes 150, while the earlier entries keep their places.
        const SerieTemporal s = serie({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                          QStringLiteral("d"), QStringLiteral("e")},
            {std::nullopt, 0.0, 0.0, 50.0, 75.0});
        QCOMPARE(FonsFitxa::base100(s).valors,
            (QList<std::optional<double>>{std::nullopt, 0.0, 0.0, 100.0, 150.0}));
        const SerieTemporal zeros = serie({QStringLiteral("a")}, {0.0});
        // With no usable base the series comes back unchanged, which avoids dividing by zero.
        QCOMPARE(FonsFitxa::base100(zeros), zeros);
    }

    void seriesGrafic_data()
    {
        QTest::addColumn<int>("puntsRef");
        QTest::addColumn<int>("series");
        // The benchmark is drawn from 20 points on. With 19 the fund stands alone, even though the
        // 31 earlier days bring the benchmark's total to 50.
        QTest::newRow("19") << 19 << 1;
        QTest::newRow("20") << 20 << 2;
    }
    void seriesGrafic()
    {
        QFETCH(int, puntsRef);
        PantallaFonsFitxa p;
        p.nom = QStringLiteral("F");
        p.nomReferencia = QStringLiteral("R");
        // Sixty days from the first of January, long enough to cover all the benchmark points
        // added inside the period.
        p.graficCru = diaria(QDate(2024, 1, 1), 60, 20);
        // The benchmark starts before the fund: only its days inside count.
        SerieTemporal ref = diaria(QDate(2023, 12, 1), 31, 5);
        ref.dates.append(diaria(QDate(2024, 1, 1), puntsRef, 40).dates);
        ref.valors.append(diaria(QDate(2024, 1, 1), puntsRef, 40).valors);
        p.graficRefCru = ref;
        const QList<FonsFitxa::SerieNom> s = FonsFitxa::seriesGrafic(p, 0);
        QTEST(int(s.size()), "series");
        // Two curves are comparable only from a common start, so each is rebased to 100 at its
        // first value.
        if (s.size() == 2) {
            QCOMPARE(s.at(0).serie.valors.first(), std::optional<double>(100));
            QCOMPARE(s.at(1).serie.valors.first(), std::optional<double>(100));
            QCOMPARE(s.at(1).nom, QStringLiteral("R"));
        } else {
            // A fund drawn alone keeps its real values, starting at 20, and isn't rebased.
            QCOMPARE(s.at(0).serie, *p.graficCru);
        }
        p.graficCru.reset();
        // The benchmark is still set at this point, but it is never drawn without the fund.
        QVERIFY(FonsFitxa::seriesGrafic(p, 0).isEmpty());
    }

    void mesAMes()
    {
        const PantallaFonsFitxa p = llegeix(
            B("{'per_mes':{'2020':{'1':2.0,'2':3.0},'2021':{},'x':{'12':-2.0},'2019':{'01':10,'1':10}}}"));
        // Years run from newest to oldest, and a key that isn't a year goes last. A plain
        // descending text sort would put "x" first.
        QCOMPARE(FonsFitxa::anysMesAMes(p.perMes),
            (QStringList{QStringLiteral("2021"), QStringLiteral("2020"), QStringLiteral("2019"),
                QStringLiteral("x")}));
        QCOMPARE(FonsFitxa::compost(p.perMes.value(QStringLiteral("2021"))), 0.0);
        // Monthly returns are compounded, not added: 1.02 times 1.03 is 1.0506, so 2 and 3 give
        // 5.06 and not 5. The comparison allows a tiny rounding error.
        QVERIFY(qAbs(FonsFitxa::compost(p.perMes.value(QStringLiteral("2020"))) - 5.06) < 1e-9);
        // The keys "01" and "1" are different entries and both count: 1.1 times 1.1 gives 21.
        QVERIFY(qAbs(FonsFitxa::compost(p.perMes.value(QStringLiteral("2019"))) - 21.0) < 1e-9);
    }

    void estrelles_data()
    {
        QTest::addColumn<std::optional<double>>("e");
        QTest::addColumn<std::optional<QString>>("text");
        // The rating is rounded, with halves going up, and the rest of the five places is filled
        // with empty stars. Values above five, such as 7, stop at five.
        QTest::newRow("3.5") << std::optional<double>(3.5) << std::optional<QString>(QStringLiteral("★★★★☆"));
        QTest::newRow("7") << std::optional<double>(7) << std::optional<QString>(QStringLiteral("★★★★★"));
        // A positive rating that rounds to zero still shows five empty stars, while an exact zero
        // counts as no rating and gives no text.
        QTest::newRow("0.4") << std::optional<double>(0.4) << std::optional<QString>(QStringLiteral("☆☆☆☆☆"));
        QTest::newRow("0") << std::optional<double>(0) << std::optional<QString>();
        QTest::newRow("inf") << std::optional<double>(qInf()) << std::optional<QString>();
        QTest::newRow("cap") << std::optional<double>() << std::optional<QString>();
    }
    void estrelles()
    {
        QFETCH(std::optional<double>, e);
        QTEST(FonsFitxa::estrelles(e), "text");
    }

    void textos()
    {
        // Halves round away from zero in both directions. A number too large for 64 bits, or one
        // that isn't a number, gives no value instead of an undefined conversion.
        QCOMPARE(FonsFitxa::mesosSencers(2.5), std::optional<qint64>(3));
        QCOMPARE(FonsFitxa::mesosSencers(-2.5), std::optional<qint64>(-3));
        QVERIFY(!FonsFitxa::mesosSencers(1e30));
        QVERIFY(!FonsFitxa::mesosSencers(qQNaN()));
        // The remaining letters go to lower case and short words aren't treated apart, so "DE"
        // becomes "De".
        QCOMPARE(FonsFitxa::capitalitza(QStringLiteral("GESTORA DE FONS SA")),
            QStringLiteral("Gestora De Fons Sa"));
        // The type is matched in any case. An unknown type is returned as it came, and for a known
        // one the test requires only that the raw name is replaced.
        QCOMPARE(FonsFitxa::nomTipusFons(QStringLiteral("eTf")), QStringLiteral("ETF"));
        QCOMPARE(FonsFitxa::nomTipusFons(QStringLiteral("Altre")), QStringLiteral("Altre"));
        QVERIFY(FonsFitxa::nomTipusFons(QStringLiteral("MutualFund")) != QStringLiteral("MutualFund"));
        // Text that isn't a date is returned unchanged. For a real one the time is ignored, and
        // the checks look for its parts so that they don't depend on the exact layout.
        QCOMPARE(FonsFitxa::data(QStringLiteral("paraula")), QStringLiteral("paraula"));
        const QString d = FonsFitxa::data(QStringLiteral("2010-03-15T00:00:00"));
        QVERIFY2(d.contains(QStringLiteral("15")) && d.contains(QStringLiteral("2010")), qPrintable(d));
        QVERIFY2(d.contains(QStringLiteral("març")), qPrintable(d));
    }

    void enllacos_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("segur");
        QTest::newRow("https") << QStringLiteral("https://www.example.org/a.pdf") << true;
        QTest::newRow("http") << QStringLiteral("http://example.org") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("relativa") << QStringLiteral("/docs/a.pdf") << false;
        QTest::newRow("sense host") << QStringLiteral("https:///a") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("buida") << QString() << false;
    }
    void enllacos()
    {
        QFETCH(QString, url);
        QTEST(FonsFitxa::enllacSegur(url), "segur");
    }
};

// Starts the slots on a core application, without a GUI. The generated moc source has to be
// included below because the class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFonsFitxa)
#include "tst_fonsfitxa.moc"
