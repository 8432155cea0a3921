// The shell's models without a backend: navigation state, connectivity
// watch, release-notes rule and version comparison, kit formatting.

#include "Closca/Connexio.h"
#include "Kit/FormatsKit.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/Novetats.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <QCoroTask>

#include <limits>

namespace {

// Applies one operation written as text to the navigation state.
void aplica(NavegacioClosa &n, const QString &op)
{
    const QString arg = op.section(QLatin1Char(':'), 1);
    if (op.startsWith(QLatin1String("web:")))
        n.setRutaWeb(arg);
    else if (op.startsWith(QLatin1String("valor:")))
        n.setValorObert(arg);
    else if (op.startsWith(QLatin1String("fons:")))
        n.obreFons(arg, std::nullopt);
    else if (op.startsWith(QLatin1String("risc:")))
        n.obreRisc(arg.section(QLatin1Char('/'), 0, 0), arg.section(QLatin1Char('/'), 1));
    else if (op.startsWith(QLatin1String("mov:")))
        n.obreMoviments(arg.toInt());
    else if (op == QLatin1String("diag"))
        n.setDiagnosticObert(true);
    else if (op == QLatin1String("tancaWeb"))
        n.setRutaWeb(std::nullopt);
    else if (op == QLatin1String("tancaValor"))
        n.setValorObert(std::nullopt);
    else if (op == QLatin1String("tancaFons"))
        n.setFonsObert(std::nullopt);
    else if (op == QLatin1String("buida"))
        n.buida();
    else if (op.startsWith(QLatin1String("terminal:")))
        n.obreTerminal(arg);
    else
        QFAIL(qPrintable(op));
}

QString oberts(const NavegacioClosa &n)
{
    QStringList r;
    if (n.rutaWeb())
        r << QStringLiteral("web");
    if (n.valorObert())
        r << QStringLiteral("valor");
    if (n.fonsObert())
        r << QStringLiteral("fons");
    if (n.riscObert())
        r << QStringLiteral("risc");
    if (n.movimentsObert())
        r << QStringLiteral("mov");
    if (n.diagnosticObert())
        r << QStringLiteral("diag");
    return r.join(QLatin1Char(','));
}

// A source of network updates that the test drives.
class FontProva : public FontXarxa {
public:
    void informa(bool usable) { Q_EMIT estat(usable); }
};

QCoro::Task<QList<VersioNovetats>> llista(QList<VersioNovetats> v, bool falla, int *crides)
{
    ++*crides;
    if (falla)
        throw std::runtime_error("sense xarxa");
    co_return v;
}

VersioNovetats versio(const QString &v)
{
    return {v, QStringLiteral("2026-01-01"), QStringLiteral("1 de gener"), {QStringLiteral("punt")}};
}

} // namespace

class TestClosca : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("closca-models"));
    }
    void init() { QSettings().clear(); }

    // ---- navigation state ----

    void seleccioInicial_data()
    {
        QTest::addColumn<QString>("desada"); // empty: nothing stored
        QTest::addColumn<QString>("esperada");
        QTest::newRow("res desat") << ""
                                   << "terminal";
        QTest::newRow("desada") << "fons"
                                << "fons";
        QTest::newRow("id desconegut es queda") << "xyz"
                                                << "xyz";
    }
    void seleccioInicial()
    {
        QFETCH(QString, desada);
        QFETCH(QString, esperada);
        if (!desada.isEmpty())
            QSettings().setValue(NavegacioClosa::clauSeleccio, desada);
        QStringList visites;
        NavegacioClosa n([&](const QString &id) { visites << id; });
        QCOMPARE(n.seleccio(), esperada);
        QCoreApplication::processEvents();
        QVERIFY(visites.isEmpty());
        // reading the stored id does not write it back
        QCOMPARE(QSettings().contains(NavegacioClosa::clauSeleccio), !desada.isEmpty());
    }

    void seleccioIVisites()
    {
        QStringList visites;
        NavegacioClosa n([&](const QString &id) { visites << id; });
        QSignalSpy canvis(&n, &NavegacioClosa::canviat);
        n.setSeleccio(QStringLiteral("fons"));
        // the visit is counted after the assignment has returned
        QVERIFY(visites.isEmpty());
        QCOMPARE(QSettings().value(NavegacioClosa::clauSeleccio).toString(), QStringLiteral("fons"));
        QTRY_COMPARE(visites, QStringList{QStringLiteral("fons")});
        QCOMPARE(canvis.size(), 1);

        // the same id again: stored again, no visit, no change
        QSettings().setValue(NavegacioClosa::clauSeleccio, QStringLiteral("altra"));
        n.setSeleccio(QStringLiteral("fons"));
        QCOMPARE(QSettings().value(NavegacioClosa::clauSeleccio).toString(), QStringLiteral("fons"));
        QCoreApplication::processEvents();
        QCOMPARE(visites.size(), 1);
        QCOMPARE(canvis.size(), 1);

        n.setSeleccio(QStringLiteral("avui"));
        n.setSeleccio(QStringLiteral("fons"));
        QTRY_COMPARE(visites.size(), 3);
        QCOMPARE(
            visites, (QStringList{QStringLiteral("fons"), QStringLiteral("avui"), QStringLiteral("fons")}));
    }

    void capes_data()
    {
        QTest::addColumn<QString>("operacions");
        QTest::addColumn<QString>("oberts");
        QTest::addColumn<int>("capa");
        using C = NavegacioClosa::Capa;
        QTest::newRow("res") << ""
                             << "" << int(C::cap);
        QTest::newRow("fons davant de moviments") << "mov:3 fons:T"
                                                  << "fons,mov" << int(C::fons);
        QTest::newRow("tancar el fons torna als moviments") << "mov:3 fons:T tancaFons"
                                                            << "mov" << int(C::moviments);
        QTest::newRow("fons tanca web i valor") << "web:a valor:X fons:T"
                                                << "fons" << int(C::fons);
        QTest::newRow("risc tanca web, valor i fons") << "web:a valor:X fons:T risc:m/c"
                                                      << "risc" << int(C::risc);
        QTest::newRow("risc deixa els moviments") << "mov:2 risc:m/c"
                                                  << "risc,mov" << int(C::risc);
        QTest::newRow("moviments ho tanquen tot menys diag") << "web:a fons:T risc:m/c diag mov:1"
                                                             << "mov,diag" << int(C::moviments);
        QTest::newRow("web davant de tot") << "mov:1 risc:m/c diag valor:X web:r"
                                           << "web,valor,risc,mov,diag" << int(C::web);
        QTest::newRow("valor davant del fons") << "fons:T valor:X"
                                               << "valor,fons" << int(C::valor);
        QTest::newRow("tancar el web mostra el valor") << "fons:T valor:X web:r tancaWeb"
                                                       << "valor,fons" << int(C::valor);
        QTest::newRow("diag darrere de tot") << "diag"
                                             << "diag" << int(C::diagnostic);
        QTest::newRow("buida") << "web:a valor:X fons:T mov:1 risc:m/c diag buida"
                               << "" << int(C::cap);
        QTest::newRow("terminal tanca fins i tot diag") << "diag mov:1 valor:X terminal:BTC"
                                                        << "" << int(C::cap);
    }
    void capes()
    {
        QFETCH(QString, operacions);
        QFETCH(QString, oberts);
        QFETCH(int, capa);
        NavegacioClosa n([](const QString &) {});
        for (const auto &op : operacions.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            aplica(n, op);
        QCOMPARE(::oberts(n), oberts);
        QCOMPARE(int(n.capaVisible()), capa);
    }

    void obreFonsSenseIsin()
    {
        NavegacioClosa n([](const QString &) {});
        n.obreFons(QStringLiteral("T"), std::nullopt);
        QCOMPARE(n.fonsObert(), std::optional(FonsObert{QStringLiteral("T"), QString()}));
        n.obreFons(QStringLiteral("U"), QStringLiteral("ES01"));
        QCOMPARE(n.fonsObert(), std::optional(FonsObert{QStringLiteral("U"), QStringLiteral("ES01")}));
    }

    void obreTerminal()
    {
        QStringList visites;
        NavegacioClosa n([&](const QString &id) { visites << id; });
        n.setSeleccio(QStringLiteral("fons"));
        n.setFonsQ(QStringLiteral("cerca"));
        n.setDiagnosticObert(true);
        n.obreTerminal(QStringLiteral("BINANCE:ETHUSDT"));
        QCOMPARE(n.seleccio(), QStringLiteral("terminal"));
        QCOMPARE(n.simbolDemanat(), std::optional(QStringLiteral("BINANCE:ETHUSDT")));
        QVERIFY(!n.diagnosticObert());
        QCOMPARE(n.fonsQ(), QStringLiteral("cerca"));
        QTRY_COMPARE(visites, (QStringList{QStringLiteral("fons"), QStringLiteral("terminal")}));
        // already on the terminal: selected again, no visit
        n.setSimbolDemanat(std::nullopt);
        n.obreTerminal(QStringLiteral("X"));
        QCoreApplication::processEvents();
        QCOMPARE(visites.size(), 2);
        QCOMPARE(n.simbolDemanat(), std::optional(QStringLiteral("X")));
    }

    void buidaDeixaElsFiltres()
    {
        NavegacioClosa n([](const QString &) {});
        n.setInsidersMinim(5e5);
        n.setLiqSimbol(QStringLiteral("ETHUSDT"));
        n.setMapaSector(QStringLiteral("Energia"));
        n.setValorObert(QStringLiteral("AAPL"));
        n.setSimbolDemanat(QStringLiteral("S"));
        QSignalSpy canvis(&n, &NavegacioClosa::canviat);
        n.buida();
        QCOMPARE(canvis.size(), 1);
        QCOMPARE(n.insidersMinim(), 5e5);
        QCOMPARE(n.liqSimbol(), QStringLiteral("ETHUSDT"));
        QCOMPARE(n.mapaSector(), std::optional(QStringLiteral("Energia")));
        QCOMPARE(n.simbolDemanat(), std::optional(QStringLiteral("S")));
        QCOMPARE(n.insidersFamilia(), QStringLiteral("decidides"));
        QCOMPARE(n.gurusVista(), QStringLiteral("junta"));
        n.buida();
        QCOMPARE(canvis.size(), 1);
    }

    // ---- connectivity ----

    void connexio()
    {
        auto *font = new FontProva;
        Connexio c{std::unique_ptr<FontXarxa>(font)};
        QSignalSpy canvis(&c, &Connexio::enLiniaCanviat);
        QVERIFY(c.enLinia());
        font->informa(false);
        // applied later, on the main thread
        QVERIFY(c.enLinia());
        QTRY_VERIFY(!c.enLinia());
        font->informa(false);
        font->informa(false);
        QCoreApplication::processEvents();
        QCOMPARE(canvis.size(), 1);
        font->informa(true);
        QTRY_VERIFY(c.enLinia());
        QCOMPARE(canvis.size(), 2);
        QCOMPARE(canvis.at(1).at(0).toBool(), true);
    }

    // ---- release notes ----

    void comparaVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("esperat");
        QTest::newRow("1.10 > 1.9") << "1.10"
                                    << "1.9" << 1;
        QTest::newRow("2.0 > 1.12") << "2.0"
                                    << "1.12" << 1;
        QTest::newRow("1.4.1 > 1.4") << "1.4.1"
                                     << "1.4" << 1;
        QTest::newRow("1.4 < 1.4.1") << "1.4"
                                     << "1.4.1" << -1;
        QTest::newRow("iguals") << "1.4.2"
                                << "1.4.2" << 0;
        QTest::newRow("zeros a l'esquerra") << "1.04"
                                            << "1.4" << 0;
        QTest::newRow("1.9 < 1.10") << "1.9"
                                    << "1.10" << -1;
        QTest::newRow("lletres") << "1.4b"
                                 << "1.4a" << 1;
        QTest::newRow("xifres molt llargues") << "1.100000000000000000001"
                                              << "1.99999999999999999999" << 1;
    }
    void comparaVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, esperat);
        QCOMPARE(::comparaVersions(a, b), esperat);
        QCOMPARE(::comparaVersions(b, a), -esperat);
    }

    void novetatsPendents_data()
    {
        QTest::addColumn<QString>("vista"); // empty: nothing stored
        QTest::addColumn<QString>("actual"); // empty: unknown
        QTest::addColumn<bool>("benvinguda");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("desada"); // empty: nothing stored
        QTest::addColumn<int>("crides");
        QTest::newRow("primer inici") << ""
                                      << "1.10" << false << false << ""
                                      << "1.10" << 0;
        QTest::newRow("versio nova") << "1.9"
                                     << "1.10" << false << false << "1.10"
                                     << "1.10" << 1;
        QTest::newRow("amb la benvinguda") << "1.9"
                                           << "1.10" << true << false << ""
                                           << "1.10" << 0;
        QTest::newRow("mateixa versio") << "1.10"
                                        << "1.10" << false << false << ""
                                        << "1.10" << 0;
        QTest::newRow("versio mes antiga") << "1.10"
                                           << "1.9" << false << false << ""
                                           << "1.9" << 0;
        QTest::newRow("no es a la llista") << "1.9"
                                           << "1.11" << false << false << ""
                                           << "1.11" << 1;
        QTest::newRow("el servidor falla") << "1.9"
                                           << "1.10" << false << true << ""
                                           << "1.9" << 1;
        QTest::newRow("versio desconeguda") << ""
                                            << "" << false << false << ""
                                            << "" << 0;
    }
    void novetatsPendents()
    {
        QFETCH(QString, vista);
        QFETCH(QString, actual);
        QFETCH(bool, benvinguda);
        QFETCH(bool, falla);
        QFETCH(QString, mostra);
        QFETCH(QString, desada);
        QFETCH(int, crides);
        if (!vista.isEmpty())
            QSettings().setValue(NovetatsVistes::clau, vista);
        int n = 0;
        const QList<VersioNovetats> versions{versio(QStringLiteral("1.9")), versio(QStringLiteral("1.10"))};
        const auto f
            = QCoro::waitFor(::novetatsPendents(actual.isEmpty() ? std::nullopt : std::optional(actual),
                benvinguda, [&] { return llista(versions, falla, &n); }));
        QCOMPARE(f ? f->nomes->versio : QString(), mostra);
        if (f)
            QCOMPARE(f->id(), mostra);
        QCOMPARE(QSettings().value(NovetatsVistes::clau).toString(), desada);
        QCOMPARE(n, crides);
        QCOMPARE(FullNovetats{}.id(), QStringLiteral("totes"));
    }

    // ---- kit formatting ----

    void textNumero_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("esperat");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("0.1+0.2") << "en_US" << 0.1 + 0.2 << "0.3";
        QTest::newRow("enter") << "en_US" << 5.0 << "5";
        QTest::newRow("sense agrupar en") << "en_US" << 1234.5 << "1234.5";
        QTest::newRow("sense agrupar ca") << "ca_ES" << 1234.5 << "1234,5";
        QTest::newRow("vuit decimals") << "en_US" << 0.123456789 << "0.12345679";
        QTest::newRow("negatiu") << "en_US" << -2.25 << "-2.25";
        QTest::newRow("infinit") << "en_US" << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("NaN") << "en_US" << nan << "";
    }
    void textNumero()
    {
        QFETCH(QString, locale);
        QFETCH(double, x);
        QFETCH(QString, esperat);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(::textNumero(x), esperat);
        QCOMPARE(::textNumero(std::nullopt), QString());
    }

    void formataFix_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("en") << "en_US" << 1234.5 << 2 << "1,234.50";
        QTest::newRow("ca") << "ca_ES" << 1234.5 << 2 << "1.234,50";
        QTest::newRow("zero decimals") << "en_US" << 2.0 << 0 << "2";
        QTest::newRow("arrodonit") << "en_US" << 0.126 << 2 << "0.13";
        QTest::newRow("infinit") << "en_US" << std::numeric_limits<double>::infinity() << 2 << "—";
        QTest::newRow("NaN") << "en_US" << std::numeric_limits<double>::quiet_NaN() << 2 << "—";
        QTest::newRow("no negative zero") << "en_US" << -0.004 << 0 << "0";
        QTest::newRow("no negative zero with decimals") << "ca_ES" << -0.0004 << 2 << "0,00";
        QTest::newRow("small negative kept") << "en_US" << -0.6 << 0 << "\u22121";
        QTest::newRow("negative in Catalan") << "ca_ES" << -1234.5 << 2 << "\u22121.234,50";
    }
    void formataFix()
    {
        QFETCH(QString, locale);
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(QString, esperat);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(::formataFix(x, decimals), esperat);
        QCOMPARE(::formataFix(std::nullopt, 2), QStringLiteral("—"));
    }

    void formataMilions_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("divisa");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("one decimal below 100") << 99'000'000.0 << "USD" << "99.0 M$";
        QTest::newRow("none from 100") << 100'000'000.0 << "USD" << "100 M$";
        QTest::newRow("lower-case code") << 12'300'000.0 << "eur" << "12.3 M€";
        QTest::newRow("pound") << 1'500'000'000.0 << "GBP" << "1,500 M£";
        QTest::newRow("empty code") << 5'000'000.0 << "" << "5.0 M";
        QTest::newRow("other code kept as written") << 250'000'000.0 << "chf" << "250 M chf";
        QTest::newRow("negative") << -150'000'000.0 << "EUR"
                                  << "\u2212150 M€";
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "EUR" << "— M€";
    }
    void formataMilions()
    {
        QFETCH(double, v);
        QFETCH(QString, divisa);
        QFETCH(QString, esperat);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(::formataMilions(v, divisa), esperat);
    }

    void diaDe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dia"); // empty: nothing
        QTest::newRow("dia") << "2024-03-05"
                             << "2024-03-05";
        QTest::newRow("amb hora") << "2024-03-05T22:30:00Z"
                                  << "2024-03-05";
        QTest::newRow("lletra al mes") << "2024-0a-05"
                                       << "";
        QTest::newRow("any i mes") << "2024-03"
                                   << "";
        QTest::newRow("buit") << ""
                              << "";
        QTest::newRow("any de traspas") << "2024-02-29"
                                        << "2024-02-29";
    }
    void diaDe()
    {
        QFETCH(QString, text);
        QFETCH(QString, dia);
        const auto d = ::diaDe(text);
        QCOMPARE(d.has_value(), !dia.isEmpty());
        if (!d)
            return;
        QCOMPARE(d->time(), QTime(0, 0));
        QCOMPARE(d->timeSpec(), Qt::LocalTime);
        QCOMPARE(iso(*d), dia);
    }

    void perQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("espai, & i =") << "a b&c=d"
                                      << "a%20b%26c%3Dd";
        QTest::newRow("+ ? #") << "1+1?#"
                               << "1%2B1%3F%23";
        QTest::newRow("lletres i xifres") << "AbC123"
                                          << "AbC123";
        QTest::newRow("permesos") << "a/b:c@d-e.f_g~h"
                                  << "a/b:c@d-e.f_g~h";
        QTest::newRow("no ASCII") << "é"
                                  << "%C3%A9";
    }
    void perQuery()
    {
        QFETCH(QString, text);
        QFETCH(QString, esperat);
        QCOMPARE(::perQuery(text), esperat);
    }

    void colors()
    {
        QCOMPARE(Color::puja().name(), QStringLiteral("#2fbf71"));
        QCOMPARE(Color::baixa().name(), QStringLiteral("#e5484d"));
        QCOMPARE(Color::puja().alpha(), 255);
    }
};

QTEST_GUILESS_MAIN(TestClosca)
#include "tst_closcamodels.moc"
