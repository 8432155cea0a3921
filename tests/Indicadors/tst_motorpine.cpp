/*
 * Drives the script engine host from outside: sources go in as a list of texts, calls return
 * futures, and the tests wait for them and look at the decoded result. Small JavaScript stubs in
 * place of the last source provoke the failures, such as a throw, a wrong type or a missing
 * object, while the later tests load the default sources and run real scripts. Running a script
 * reports its failures as a result that holds errors; checking one returns a list of errors, which
 * is empty when the engine itself fails. Tests that need a particular engine build their own host,
 * and the heavier ones share one made on first use.
 */
#include "CaminsBuild.h"
#include "Comu/EsperaTasca.h"
#include "Fonaments/Idioma.h"
#include "Indicadors/MotorPine.h"
#include "Indicadors/ResultatPine.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Lets the tables write JSON with single quotes to avoid escapes. Every apostrophe is replaced, so
// a text inside the JSON cannot contain one.
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

// The same count gives the same candles on every run, and a longer list starts with the shorter
// one, so expected values can be worked out from the candles themselves.
QList<Candle> espelmes(int n)
{
    // a random walk with a fixed seed, two-decimal prices
    QList<Candle> r;
    double p = 100;
    quint32 llavor = 12345;
    // A linear congruential generator: the unsigned product wraps at 32 bits, which is well
    // defined. The low 8 bits are dropped and the rest becomes a step of 0.0001 in [0, 1).
    auto atzar = [&llavor]() {
        llavor = llavor * 1103515245u + 12345u;
        return double((llavor >> 8) % 10000) / 10000;
    };
    for (int i = 0; i < n; ++i) {
        // The open is the price before the move, so it equals the close of the candle before.
        const double o = std::round(p * 100) / 100;
        // One step changes the price by at most 2 per cent: a draw of 0 takes 100 to 98, a draw of
        // 0.5 leaves it. The floor of 1 keeps prices positive on long walks.
        p = std::max(1.0, p * (1 + (atzar() - 0.5) * 0.04));
        const double c = std::round(p * 100) / 100;
        // High and low start from the larger and the smaller of open and close and move outwards
        // by less than 1, so a candle contains its own body.
        const double h = std::round((std::max(o, c) + atzar()) * 100) / 100;
        const double l = std::round((std::min(o, c) - atzar()) * 100) / 100;
        // Candles are 3600 seconds apart, in line with the "60" minutes passed as the timeframe.
        r.append(Candle{1700000000 + qint64(i) * 3600, o, h, l, c, 1000.0 + i});
    }
    return r;
}

// Six trivial sources and a seventh given by the test.
QStringList fontsAmb(const QString &darrera)
{
    // The sources come to seven, the number of names the host looks for. The first six just define
    // x0 to x5, so the behaviour under test lies in the last one.
    QStringList f;
    for (int i = 0; i < 6; ++i)
        f.append(QStringLiteral("var x%1 = %1;").arg(i));
    f.append(darrera);
    return f;
}

// Runs a script with no input values and waits for the result, so that a test reads as a plain
// call. Tests that need input values call the host directly.
ResultatPine executa(MotorPine &m, const QString &codi, const QList<Candle> &e = espelmes(3))
{
    return espera(m.executa(codi, e, {}, QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), false));
}

// QVERIFY leaves just this helper when it fails: the test is marked as failed, but the caller goes
// on. The file is flushed and closed when f goes out of scope.
void escriu(const QString &cami, const QByteArray &text)
{
    QFile f(cami);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Tests of the host and of the records it returns, from decoding alone up to whole scripts.
class TestMotorPine : public QObject {
    Q_OBJECT
    // destroyed with the test object, while the application still runs, so
    // that its thread and engine end properly
    std::unique_ptr<MotorPine> m_compartit;

private Q_SLOTS:
    void initTestCase()
    {
        Idioma::setArrelTaules(QStringLiteral(QUORVEL_SOURCE_DIR "/recursos/idiomes"));
        Idioma::setCodi(QStringLiteral("en"));
    }

    // ---- the result record ----

    void descodificaResultat_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        // No top-level field is required, so an empty object is a valid result. The rows below are
        // about what a nested record must hold once it is present.
        QTest::newRow("buit") << J("{}") << true;
        QTest::newRow("plot sense valors") << J("{'plots':[{'titol':'a'}]}") << false;
        QTest::newRow("taula sense celles") << J("{'taules':[{'posicio':'position.top_right'}]}") << false;
        QTest::newRow("input sense tipus") << J("{'inputs':[{'clau':'a'}]}") << false;
        // A null is refused among the times but accepted among plot values and backgrounds, where
        // it means that the bar has nothing to show.
        QTest::newRow("temps amb nul") << J("{'temps':[1,null]}") << false;
        QTest::newRow("valors amb nul") << J("{'plots':[{'valors':[1,null]}]}") << true;
        QTest::newRow("fons amb nul") << J("{'fons':['#ffffff',null]}") << true;
        QTest::newRow("tipus equivocat") << J("{'titol':3}") << false;
        // A column is a whole number: 1.5 must fail rather than be cut to 1.
        QTest::newRow("cella amb columna decimal")
            << J("{'taules':[{'celles':[{'col':1.5,'fila':0}]}]}") << false;
        QTest::newRow("estrategia incompleta") << J("{'estrategia':{'capitalInicial':1}}") << false;
        QTest::newRow("error sense text") << J("{'errors':[{'linia':1}]}") << false;
        // Options may mix texts, numbers and booleans, and a null default is accepted too.
        QTest::newRow("opcions lliures")
            << J("{'inputs':[{'clau':'a','tipus':'llista','opcions':['x',1,true],'defecte':null}]}") << true;
    }
    void descodificaResultat()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        bool ok = true;
        // Catches the decoder's own exception and no other, so a different one still shows up as a
        // failure instead of passing for "not valid".
        try {
            descodificaJson<ResultatPine>(json);
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }

    void resultatBuitNoTeCamps()
    {
        const auto r = descodificaJson<ResultatPine>("{}");
        QCOMPARE(r, ResultatPine{});
        QVERIFY(!r.primerError());
        // An empty error list must behave like an absent one: primerError gives nothing in both
        // cases.
        const auto v = descodificaJson<ResultatPine>(J("{'plots':[{'valors':[1,null]}],'errors':[]}"));
        // The null keeps its place as an empty optional. Dropping it would shift later values onto
        // the wrong candles.
        QCOMPARE(v.plots->first().valors, (QList<std::optional<double>>{1.0, std::nullopt}));
        QVERIFY(!v.primerError());
    }

    void descripcioError()
    {
        const ResultatPine::ErrorScript zero{0, 4, QStringLiteral("malament")};
        QCOMPARE(zero.descripcio(), QStringLiteral("malament"));
        const ResultatPine::ErrorScript tres{3, 4, QStringLiteral("malament")};
        QCOMPARE(tres.descripcio(), QStringLiteral("Line 3: malament"));
        // The two errors differ in the line alone, so the line has to take part in the hash.
        QVERIFY(qHash(zero) != qHash(tres));
    }

    void identitatOperacio()
    {
        // The identity joins number, entry time, entry id and open flag with bars. With the other
        // fields untouched the number reads 0 and the entry id is empty, which leaves two bars
        // together.
        ResultatPine::Estrategia::Operacio o;
        o.tempsEntrada = 1700000000.5;
        QCOMPARE(o.id(), QStringLiteral("0|1700000000.5||false"));
        o.num = 7;
        o.idEntrada = QStringLiteral("L");
        o.oberta = true;
        // The time must be written in its shortest form: 0.1 without a tail of binary digits and,
        // below, 1700000000 without decimals or exponent. Otherwise the identity would not match
        // the expected text.
        o.tempsEntrada = 0.1;
        QCOMPARE(o.id(), QStringLiteral("7|0.1|L|true"));
        o.tempsEntrada = 1700000000;
        QCOMPARE(o.id(), QStringLiteral("7|1700000000|L|true"));
    }

    void nomesError()
    {
        // Such a result holds one error without a position and leaves the other fields checked
        // here absent, so code that draws must expect plots and times to be missing.
        const auto r = ResultatPine::nomesError(QStringLiteral("JSON"));
        QVERIFY(!r.sobrePreu && !r.plots && !r.temps);
        QCOMPARE(r.errors->size(), 1);
        QCOMPARE(r.primerError()->text, QStringLiteral("JSON"));
        QVERIFY(!r.primerError()->linia && !r.primerError()->columna);
    }

    // ---- finding the sources ----

    void fontsDeCarpetes()
    {
        QTemporaryDir sis, set;
        for (const QString &nom : MotorPine::nomsFonts()) {
            if (nom != QStringLiteral("estrategia"))
                escriu(sis.filePath(nom + QStringLiteral(".js")), "// sis " + nom.toUtf8());
            // Outside the condition, so the second folder gets all seven files while the first
            // lacks "estrategia".
            escriu(set.filePath(nom + QStringLiteral(".js")), "// set " + nom.toUtf8());
        }
        // a folder with six of the seven files does not count
        const QStringList f = MotorPine::fontsDeCarpetes({sis.path(), set.path()});
        QCOMPARE(f.size(), 7);
        // The texts say which folder they came from, so this shows both that the second was chosen
        // whole, with no mixing, and that the order starts with the lexer and ends with "pine".
        QCOMPARE(f.first(), QStringLiteral("// set lexer"));
        QCOMPARE(f.last(), QStringLiteral("// set pine"));
        // With no complete folder the list is empty, not partial, and a folder that does not exist
        // is passed over without an error.
        QVERIFY(MotorPine::fontsDeCarpetes({sis.path(), QStringLiteral("/no/existeix")}).isEmpty());
    }

    void fontsPerDefecteSonLesSet()
    {
        const QStringList f = MotorPine::fontsPerDefecte();
        QCOMPARE(f.size(), 7);
        QVERIFY(f.last().contains(QStringLiteral("Pine")));
    }

    // ---- the failure table ----

    void senseFonts()
    {
        // With no sources, running reports that the engine could not be loaded, whereas checking
        // returns an empty list. An empty list alone therefore does not tell that a script was
        // checked.
        MotorPine m({});
        const auto r = executa(m, QStringLiteral("plot(close)"));
        QCOMPARE(r, ResultatPine::nomesError(QStringLiteral("The script engine could not be loaded")));
        QVERIFY(espera(m.comprova(QStringLiteral("plot(close)"))).isEmpty());
    }

    void pineSenseDefinir()
    {
        // The sources load without error but leave no Pine object, which must end in the same
        // message as having no sources.
        MotorPine m(fontsAmb(QStringLiteral("var Quasi = {};")));
        // The second round shows that a failed load keeps giving one error, neither piling them up
        // nor turning into another failure.
        for (int i = 0; i < 2; ++i) {
            const auto r = executa(m, QStringLiteral("plot(close)"));
            QCOMPARE(r.errors->size(), 1);
            QCOMPARE(r.primerError()->text, QStringLiteral("The script engine could not be loaded"));
        }
        QVERIFY(espera(m.comprova(QStringLiteral("x"))).isEmpty());
    }

    void fontQueLlencaNoAtura_data()
    {
        QTest::addColumn<QString>("trencada");
        QTest::newRow("a script") << QStringLiteral("throw new Error('font trencada');");
        // sources that say so run as function bodies
        QTest::newRow("a function body")
            << QStringLiteral("// @function-body: none\nthrow new Error('font trencada');");
        // The body cannot even be parsed, so the error comes while the function is being built,
        // not while it runs; loading must go on here as well.
        QTest::newRow("a function body that does not parse")
            << QStringLiteral("// @function-body: none\nvar = ;");
    }
    void fontQueLlencaNoAtura()
    {
        // an exception in one source does not stop the loading of the others
        QFETCH(QString, trencada);
        QStringList f = fontsAmb(QStringLiteral("var Pine = { executa: function () { return {titol: 't'}; }, "
                                                "comprova: function () { return []; } };"));
        // The broken source is the third of seven, so the title can come back just if the sources
        // after it were still loaded.
        f[2] = trencada;
        MotorPine m(f);
        QCOMPARE(executa(m, QStringLiteral("x")).titol, std::optional<QString>(QStringLiteral("t")));
    }

    void fontsComCossosDeFuncio()
    {
        // a function body reaches the global object through globalThis, and
        // a later script source sees what it left there
        QStringList f
            = fontsAmb(QStringLiteral("var Pine = { executa: function () { return {titol: Prefix + 't'}; }, "
                                      "comprova: function () { return []; } };"));
        // Works out as Prefix = "a" + "Object", to which the run adds "t". It needs "this" to be
        // the global object inside the body; the variable named local stays inside the function,
        // so globalThis is the way out.
        f[0] = QStringLiteral(
            "// @function-body: none\nvar local = 'a'; globalThis.Prefix = local + this.Object.name;");
        MotorPine m(f);
        QCOMPARE(executa(m, QStringLiteral("x")).titol, std::optional<QString>(QStringLiteral("aObjectt")));
    }

    void entradaQueLlenca()
    {
        MotorPine m(fontsAmb(QStringLiteral("var Pine = { executa: function () { throw new Error('boom'); }, "
                                            "comprova: function () { throw new Error('boom'); } };")));
        const auto r = executa(m, QStringLiteral("x"));
        // The exception's own text becomes the error, with the "Error: " that JavaScript puts
        // before the message. The same throw from the check gives an empty list.
        QCOMPARE(r, ResultatPine::nomesError(QStringLiteral("Error: boom")));
        QVERIFY(espera(m.comprova(QStringLiteral("x"))).isEmpty());
    }

    void excepcioNoPassaAlSeguent()
    {
        // The counter n lives in the engine, so the second call returns 42 just because the engine
        // is kept between calls. Loading the sources again would reset n and throw "primer" once
        // more.
        MotorPine m(fontsAmb(QStringLiteral("var n = 0; var Pine = { executa: function () { n++; "
                                            "if (n === 1) throw new Error('primer'); return 42; }, "
                                            "comprova: function () { return 42; } };")));
        QCOMPARE(executa(m, QStringLiteral("x")).primerError()->text, QStringLiteral("Error: primer"));
        // a number is not a result; no exception this time
        QCOMPARE(executa(m, QStringLiteral("x")),
            ResultatPine::nomesError(QStringLiteral("Internal error of the script engine")));
        // not an array of errors: none
        QVERIFY(espera(m.comprova(QStringLiteral("x"))).isEmpty());
    }

    void respostaQueNoEsDescodifica()
    {
        // A plot without its values does not decode, and the whole result is replaced by the
        // internal error instead of being passed on in part. The check is decoded on its own and
        // still works.
        MotorPine m(fontsAmb(
            QStringLiteral("var Pine = { executa: function () { return {plots: [{}]}; }, "
                           "comprova: function () { return [{linia: 2, columna: 5, text: 'x'}]; } };")));
        QCOMPARE(executa(m, QStringLiteral("x")),
            ResultatPine::nomesError(QStringLiteral("Internal error of the script engine")));
        const auto errs = espera(m.comprova(QStringLiteral("x")));
        QCOMPARE(errs, (QList<ResultatPine::ErrorScript>{{2, 5, QStringLiteral("x")}}));
    }

    void volumNoFinit()
    {
        MotorPine m(MotorPine::fontsPerDefecte());
        auto e = espelmes(3);
        // JSON has no way to write NaN or infinity, so the data cannot be handed over and the run
        // ends with the bare text "JSON". One bad volume is enough, and an infinite input value
        // does the same below.
        e[1].volume = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(
            executa(m, QStringLiteral("plot(close)"), e), ResultatPine::nomesError(QStringLiteral("JSON")));
        QMap<QString, AnyCodableValue> valors{
            {QStringLiteral("a"), AnyCodableValue(std::numeric_limits<double>::infinity())}};
        QCOMPARE(espera(m.executa(QStringLiteral("plot(close)"), espelmes(3), valors, QStringLiteral("60"),
                     QStringLiteral("X"), false)),
            ResultatPine::nomesError(QStringLiteral("JSON")));
    }

    void hostDestruitAmbCridesPendents()
    {
        // calls still queued when the host goes away end with a value, not a cancelled future
        QFuture<ResultatPine> a, b;
        QFuture<QList<ResultatPine::ErrorScript>> c;
        {
            // The first run keeps the engine busy for 200 ms, while the host is destroyed as soon
            // as the three calls have been made. The later two are thus still waiting when the
            // block ends.
            MotorPine m(fontsAmb(QStringLiteral("var Pine = { executa: function () { var t = Date.now(); "
                                                "while (Date.now() - t < 200) {} return {titol: 'x'}; }, "
                                                "comprova: function () { return []; } };")));
            a = m.executa(
                QStringLiteral("x"), espelmes(2), {}, QStringLiteral("60"), QStringLiteral("X"), false);
            b = m.executa(
                QStringLiteral("y"), espelmes(2), {}, QStringLiteral("60"), QStringLiteral("X"), false);
            c = m.comprova(QStringLiteral("z"));
        }
        // A cancelled future also counts as finished, so the number of results is checked too: one
        // value means that a caller waiting on it gets something to read.
        for (const auto &f : {a, b}) {
            QVERIFY(f.isFinished());
            QCOMPARE(f.resultCount(), 1);
        }
        QVERIFY(c.isFinished());
        QCOMPARE(c.resultCount(), 1);
    }

    // ---- the real engine ----

    void scriptReal()
    {
        MotorPine m(MotorPine::fontsPerDefecte());
        const QString codi = QStringLiteral("//@version=5\n"
                                            "indicator('Mitjanes', overlay=true)\n"
                                            "len = input.int(3, 'Longitud', minval=1)\n"
                                            "plot(ta.sma(close, len), 'SMA', color=color.red)\n"
                                            "hline(100)\n"
                                            "plotshape(close > open, style=shape.triangleup)\n"
                                            "f(x) => ta.sma(x, len)\n"
                                            "plot(f(close), 'Bar by bar')\n"
                                            "bgcolor(close > open ? color.green : na)\n");
        const auto e = espelmes(10);
        // The value is keyed by the input's title and replaces the script's default of 3, so the
        // averages below run over 2 candles.
        QMap<QString, AnyCodableValue> valors{{QStringLiteral("Longitud"), AnyCodableValue(2)}};
        const auto r = espera(
            m.executa(codi, e, valors, QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), true));
        QVERIFY(!r.errors);
        QCOMPARE(r.titol, std::optional<QString>(QStringLiteral("Mitjanes")));
        QCOMPARE(r.sobrePreu, std::optional<bool>(true));
        QCOMPARE(r.temps->size(), 10);
        QCOMPARE(r.temps->at(4), double(e[4].time));
        const auto &p = r.plots->first();
        QCOMPARE(p.titol, std::optional<QString>(QStringLiteral("SMA")));
        // An average over 2 has no value on the first candle, and on the second it is the mean of
        // the first two closes. With the default of 3 the second would be empty as well.
        QVERIFY(!p.valors[0]);
        QCOMPARE(*p.valors[1], (e[0].close + e[1].close) / 2);
        // the same series computed over the whole run and bar by bar
        const auto &pb = r.plots->at(1).valors;
        // The second plot wraps the same average in a user function. Both must have values on the
        // same candles, and these are compared with a tolerance because the two ways of adding up
        // may round differently.
        QCOMPARE(pb.size(), p.valors.size());
        for (qsizetype i = 0; i < pb.size(); ++i) {
            QCOMPARE(pb[i].has_value(), p.valors[i].has_value());
            if (pb[i])
                QVERIFY(std::abs(*pb[i] - *p.valors[i]) < 1e-9);
        }
        QCOMPARE(r.fons->size(), 10);
        // The script gives na when the candle does not rise, and na arrives as an absent colour.
        // The list still has one entry per candle.
        QCOMPARE(r.fons->at(0).has_value(), e[0].close > e[0].open);
        QCOMPARE(r.hlines->first().preu, std::optional<double>(100));
        QCOMPARE(r.inputs->first().clau, QStringLiteral("Longitud"));
        QCOMPARE(r.inputs->first().tipus, QStringLiteral("int"));
        QVERIFY(!r.formes->first().punts.isEmpty());
    }

    void estrategiaReal()
    {
        MotorPine m(MotorPine::fontsPerDefecte());
        // An order given on one bar is filled at the open of the next: the entry of bar 1 at the
        // open of bar 2, the exit of bar 3 at the open of bar 4. The run therefore needs at least
        // five candles.
        const QString codi = QStringLiteral("strategy('S', initial_capital=1000)\n"
                                            "if bar_index == 1\n"
                                            "    strategy.entry('L', strategy.long, qty=2)\n"
                                            "if bar_index == 3\n"
                                            "    strategy.close('L')\n");
        const auto e = espelmes(6);
        const auto r = executa(m, codi, e);
        QVERIFY2(!r.errors, qPrintable(r.primerError() ? r.primerError()->text : QString()));
        QVERIFY(r.estrategia);
        const auto &s = *r.estrategia;
        QCOMPARE(s.operacions, 1);
        QCOMPARE(s.tancades.first().preuEntrada, e[2].open);
        QCOMPARE(s.tancades.first().preuSortida, e[4].open);
        // Two units times the difference between the fills, with no commission or slippage taken
        // off.
        QCOMPARE(s.beneficiNet, 2 * (e[4].open - e[2].open));
        QCOMPARE(s.equity.size(), 6);
    }

    // Shared scripts, run by the engine of the application rather than by Node:
    // they must decode, carry no error and draw something.
    void scriptsCompartits_data()
    {
        QTest::addColumn<QString>("fitxer");
        const QDir dir(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/pine/scripts"));
        const auto noms = dir.entryList({QStringLiteral("*.pine")}, QDir::Files, QDir::Name);
        // An empty or missing folder would leave no rows and so nothing tested; it has to count as
        // a failure.
        QVERIFY(!noms.isEmpty());
        for (const QString &n : noms)
            QTest::newRow(qPrintable(n)) << dir.filePath(n);
    }
    void scriptsCompartits()
    {
        QFETCH(QString, fitxer);
        QFile f(fitxer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString codi = QString::fromUtf8(f.readAll());
        // one host for every shared script, as the terminal keeps one
        if (!m_compartit)
            m_compartit = std::make_unique<MotorPine>(MotorPine::fontsPerDefecte());
        const auto e = espelmes(400);
        const auto r = executa(*m_compartit, codi, e);
        QVERIFY2(!r.errors, qPrintable(r.primerError() ? r.primerError()->text : QString()));
        QCOMPARE(r.temps->size(), e.size());
        QCOMPARE(r.temps->last(), double(e.last().time));
        // A script passes if it closes a trade or plots at least one value. One that draws just
        // labels or tables would fail here, and the list of plots must be present even for a
        // strategy.
        bool algun = r.estrategia && r.estrategia->operacions > 0;
        for (const auto &p : *r.plots)
            for (const auto &v : p.valors)
                algun = algun || v.has_value();
        QVERIFY(algun);
    }

    // Texts the engine writes where the program's engine once differed from
    // Node: thousands groups, named time zones, line separators in literals.
    void textosDelMotor_data()
    {
        QTest::addColumn<QString>("expressio");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("thousands, str.tostring")
            << QStringLiteral("str.tostring(1003040344, \"#,###\")") << QStringLiteral("1,003,040,344");
        QTest::newRow("thousands, str.format")
            << QStringLiteral("str.format(\"{0,number,#,###.00}\", 98765.4321)")
            << QStringLiteral("98,765.43");
        // The instant is 22:13:20 UTC on 14 November 2023. New York is five hours behind in
        // winter, hence 17.
        QTest::newRow("named zone, standard time")
            << QStringLiteral("str.tostring(hour(1700000000000, \"America/New_York\"))")
            << QStringLiteral("17");
        // Noon UTC on 1 July 2023, when New York is four hours behind: both the hour and the
        // offset must follow summer time.
        QTest::newRow("named zone, summer time")
            << QStringLiteral("str.format_time(1688212800000, \"HH:mm Z\", \"America/New_York\")")
            << QStringLiteral("08:00 -0400");
        // The opposite direction: 23:13:20 in Madrid is 22:13:20 UTC in November, which is the
        // round number of milliseconds expected.
        QTest::newRow("named zone, timestamp")
            << QStringLiteral("str.tostring(timestamp(\"Europe/Madrid\", 2023, 11, 14, 23, 13, 20))")
            << QStringLiteral("1700000000000");
        QTest::newRow("a matrix") << QStringLiteral("str.tostring(matrix.new<float>(2, 2, 1))")
                                  << QStringLiteral("[1, 1]\n[1, 1]");
        // JavaScript before ES2019 treats these two characters as line ends even inside a string
        // literal, so a script text that holds them can break when it is turned into code.
        QTest::newRow("line and paragraph separators in a literal")
            << QString::fromUtf8("\"a\u2028b\u2029c\"") << QString::fromUtf8("a\u2028b\u2029c");
    }
    void textosDelMotor()
    {
        QFETCH(QString, expressio);
        QFETCH(QString, esperat);
        if (!m_compartit)
            m_compartit = std::make_unique<MotorPine>(MotorPine::fontsPerDefecte());
        // The expression becomes the text of a label made on the last bar alone, so the run yields
        // exactly one label to read the result from.
        const QString codi
            = QStringLiteral("indicator('t')\nif barstate.islast\n    label.new(bar_index, 0, ") + expressio
            + QStringLiteral(")\nplot(close)");
        QVERIFY(espera(m_compartit->comprova(codi)).isEmpty());
        const auto r = executa(*m_compartit, codi);
        QVERIFY2(!r.errors, qPrintable(r.primerError() ? r.primerError()->text : QString()));
        QVERIFY(r.etiquetes && r.etiquetes->size() == 1);
        QCOMPARE(r.etiquetes->first().text, std::optional<QString>(esperat));
    }

    // Values that are not finite cross the binary bridge as they cross the
    // JSON text: absent.
    void valorsNoFinitsAbsents()
    {
        if (!m_compartit)
            m_compartit = std::make_unique<MotorPine>(MotorPine::fontsPerDefecte());
        // The logarithm of 0 is minus infinity and 1e308 * 10 overflows to infinity. The third
        // plot is ordinary and shows that finite values still get through in the same run.
        const auto r
            = executa(*m_compartit, QStringLiteral("plot(math.log(0))\nplot(1e308 * 10)\nplot(close)"));
        QVERIFY(!r.errors);
        QCOMPARE(r.plots->size(), 3);
        for (int p = 0; p < 2; ++p)
            for (const auto &v : r.plots->at(p).valors)
                QVERIFY2(!v, qPrintable(QStringLiteral("plot %1 holds %2").arg(p).arg(v.value_or(0))));
        QVERIFY(r.plots->at(2).valors.first());
    }

    // A zone the system does not know stops the run with an error that
    // names it, rather than reading it as UTC.
    void zonaDesconeguda_data()
    {
        QTest::addColumn<QString>("zona");
        QTest::newRow("a name no system has") << QStringLiteral("Mars/Olympus_Mons");
        // Qt would read it as a rule of a zone at UTC
        QTest::newRow("a word") << QStringLiteral("constructor");
    }
    void zonaDesconeguda()
    {
        QFETCH(QString, zona);
        if (!m_compartit)
            m_compartit = std::make_unique<MotorPine>(MotorPine::fontsPerDefecte());
        // The zone is resolved while the script runs, so the failure arrives as an error in the
        // result.
        const auto r = executa(*m_compartit, QStringLiteral("plot(hour(time, \"%1\"))").arg(zona));
        QVERIFY(r.errors && r.errors->size() == 1);
        // The name must appear in quotes, so that the user can see which text in the script was
        // not understood.
        QVERIFY2(r.primerError()->text.contains(QLatin1Char('"') + zona + QLatin1Char('"')),
            qPrintable(r.primerError()->text));
    }

    void errorsAmbPosicio()
    {
        MotorPine m(MotorPine::fontsPerDefecte());
        // The parenthesis on the second line is never closed. The check must report this once,
        // with a line, and not add further errors for what follows.
        const auto errs = espera(m.comprova(QStringLiteral("x = 1\ny = (x +\nplot(y")));
        QCOMPARE(errs.size(), 1);
        QVERIFY(errs.first().linia);
        QVERIFY(espera(m.comprova(QStringLiteral("plot(close)"))).isEmpty());
        const auto r = executa(m, QStringLiteral("a = array.new_float(2)\nplot(array.get(a, 5))"));
        QCOMPARE(r.errors->size(), 1);
        QCOMPARE(r.primerError()->linia, std::optional<qint64>(2));
        QVERIFY(r.primerError()->text.contains(QStringLiteral("out of bounds")));
    }
};

// Needs no display: it starts a QCoreApplication, which is still alive when the test object and
// its shared host are destroyed.
QTEST_GUILESS_MAIN(TestMotorPine)
#include "tst_motorpine.moc"
