#include "Fonaments/CanviDia.h"
#include "Fonaments/Moneda.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
const QString ratlla = QStringLiteral("\u2014");
const QLocale ca(QStringLiteral("ca_ES"));
const QLocale en(QStringLiteral("en_US"));
using Opt = std::optional<double>;
} // namespace

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(Moneda)
Q_DECLARE_METATYPE(SigneVariacio)
Q_DECLARE_METATYPE(EscalaEixDates)
Q_DECLARE_METATYPE(std::optional<VariacioDia>)

class TestMoneda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nombre_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("catala") << 12000.5 << 2 << ca << "12.000,50";
        QTest::newRow("angles") << 12000.5 << 2 << en << "12,000.50";
        QTest::newRow("sense decimals") << 12.0 << 0 << ca << "12";
        QTest::newRow("tres zeros") << 1.0 << 3 << en << "1.000";
    }
    void nombre()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(QLocale, locale);
        QFETCH(QString, esperat);
        QCOMPARE(::nombre(x, decimals, locale), esperat);
    }

    void formataDiners_data()
    {
        QTest::addColumn<Opt>("x");
        QTest::addColumn<Moneda>("moneda");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("esperat");
        const Moneda usd{QStringLiteral("USD"), QStringLiteral("$"), std::nullopt};
        const Moneda x11{QStringLiteral("X"), QStringLiteral("X"), 1.1};
        const Moneda zero{QStringLiteral("Z"), QStringLiteral("Z"), 0.0};
        QTest::newRow("absent") << Opt() << Moneda::eur << 2 << ratlla;
        QTest::newRow("NaN") << Opt(NaN) << usd << 2 << ratlla;
        QTest::newRow("infinit") << Opt(-inf) << usd << 2 << ratlla;
        QTest::newRow("euros") << Opt(345.678) << Moneda::eur << 2 << "345,68 €";
        QTest::newRow("amb factor") << Opt(-12.5) << x11 << 0 << "\u221214 X";
        QTest::newRow("sense factor") << Opt(12.5) << usd << 1 << "12,5 $";
        QTest::newRow("factor zero") << Opt(99.0) << zero << 2 << "0,00 Z";
        QTest::newRow("negatiu que arrodoneix a zero") << Opt(-0.004) << Moneda::eur << 2 << "0,00 €";
        // halves go away from zero before the locale sees them
        QTest::newRow("mig amunt") << Opt(1.25) << Moneda::eur << 1 << "1,3 €";
        QTest::newRow("mig avall") << Opt(-1.25) << Moneda::eur << 1 << "\u22121,3 €";
        QTest::newRow("mig a zero decimals") << Opt(2.5) << Moneda::eur << 0 << "3 €";
        QTest::newRow("agrupat") << Opt(1234.5) << Moneda::eur << 0 << "1.235 €";
    }
    void formataDiners()
    {
        QFETCH(Opt, x);
        QFETCH(Moneda, moneda);
        QFETCH(int, decimals);
        QFETCH(QString, esperat);
        QCOMPARE(::formataDiners(x, moneda, decimals, ca), esperat);
    }

    void formataPct_data()
    {
        QTest::addColumn<Opt>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("signe");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("amb signe") << Opt(3.456) << 1 << true << "+3,5 %";
        QTest::newRow("arrodoneix a zero") << Opt(-0.04) << 1 << false << "0,0 %";
        QTest::newRow("arrodoneix a zero amb signe") << Opt(-0.04) << 1 << true << "+0,0 %";
        QTest::newRow("zero amb signe") << Opt(0.0) << 2 << true << "+0,00 %";
        QTest::newRow("zero sense signe") << Opt(0.0) << 2 << false << "0,00 %";
        QTest::newRow("negatiu") << Opt(-1.25) << 1 << true << "\u22121,3 %";
        QTest::newRow("mig") << Opt(1.25) << 1 << false << "1,3 %";
        QTest::newRow("absent") << Opt() << 2 << true << ratlla;
        QTest::newRow("NaN") << Opt(NaN) << 2 << true << ratlla;
    }
    void formataPct()
    {
        QFETCH(Opt, x);
        QFETCH(int, decimals);
        QFETCH(bool, signe);
        QFETCH(QString, esperat);
        QCOMPARE(::formataPct(x, decimals, signe, ca), esperat);
    }

    void colorCalor_data()
    {
        QTest::addColumn<Opt>("x");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("alfa");
        QTest::newRow("zero") << Opt(0.0) << 145.0 << 0.0;
        QTest::newRow("-2.5") << Opt(-2.5) << 8.0 << 0.14;
        QTest::newRow("12") << Opt(12.0) << 145.0 << 0.28;
        QTest::newRow("absent") << Opt() << 0.0 << 0.0;
        QTest::newRow("NaN") << Opt(NaN) << 0.0 << 0.0;
    }
    void colorCalor()
    {
        QFETCH(Opt, x);
        QFETCH(double, to);
        QFETCH(double, alfa);
        const auto t = ::colorCalor(x);
        QCOMPARE(t.to, to);
        QVERIFY(qAbs(t.alfa - alfa) < 1e-12);
    }

    void variacioDia_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("canvi");
        QTest::addColumn<std::optional<VariacioDia>>("esperat");
        QTest::newRow("puja") << 110.0 << 10.0 << std::optional(VariacioDia{10, 10});
        QTest::newRow("baixa") << 90.0 << -10.0 << std::optional(VariacioDia{-10, -10});
        QTest::newRow("zero") << 50.0 << 0.0 << std::optional(VariacioDia{0, 0});
        QTest::newRow("preu zero") << 0.0 << 5.0 << std::optional<VariacioDia>();
        QTest::newRow("preu negatiu") << -1.0 << 5.0 << std::optional<VariacioDia>();
        QTest::newRow("preu infinit") << inf << 5.0 << std::optional<VariacioDia>();
        QTest::newRow("canvi NaN") << 10.0 << NaN << std::optional<VariacioDia>();
        QTest::newRow("canvi -100") << 10.0 << -100.0 << std::optional<VariacioDia>();
        QTest::newRow("canvi per sota") << 10.0 << -150.0 << std::optional<VariacioDia>();
    }
    void variacioDia()
    {
        QFETCH(double, preu);
        QFETCH(double, canvi);
        QFETCH(std::optional<VariacioDia>, esperat);
        const auto v = VariacioDia::crea(preu, canvi);
        QCOMPARE(v.has_value(), esperat.has_value());
        if (v) {
            QCOMPARE(v->pct, esperat->pct);
            QVERIFY(qAbs(v->diferencia - esperat->diferencia) < 1e-9);
        }
    }

    void signe_data()
    {
        QTest::addColumn<Opt>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<SigneVariacio>("esperat");
        QTest::newRow("0.004 a 2") << Opt(0.004) << 2 << SigneVariacio::neutre;
        QTest::newRow("0.004 a 3") << Opt(0.004) << 3 << SigneVariacio::puja;
        QTest::newRow("0.005 a 2") << Opt(0.005) << 2 << SigneVariacio::puja;
        QTest::newRow("-0.005 a 2") << Opt(-0.005) << 2 << SigneVariacio::baixa;
        QTest::newRow("-0.004 a 2") << Opt(-0.004) << 2 << SigneVariacio::neutre;
        QTest::newRow("absent") << Opt() << 2 << SigneVariacio::neutre;
        QTest::newRow("infinit") << Opt(inf) << 2 << SigneVariacio::neutre;
    }
    void signe()
    {
        QFETCH(Opt, x);
        QFETCH(int, decimals);
        QFETCH(SigneVariacio, esperat);
        QCOMPARE(signeVariacio(x, decimals), esperat);
        if (decimals == 2 && x && std::isfinite(*x))
            QCOMPARE((VariacioDia{*x, 1}.signe()), esperat);
    }
    void signeDeNaN() { QCOMPARE((VariacioDia{NaN, 1}.signe()), SigneVariacio::neutre); }

    void variacioDeDiaValor_data()
    {
        QTest::addColumn<DiaValor>("dia");
        QTest::addColumn<std::optional<VariacioDia>>("esperat");
        QTest::newRow("completa") << DiaValor{1, 2, 3.5, 0.4, {}} << std::optional(VariacioDia{3.5, 0.4});
        QTest::newRow("sense diferencia") << DiaValor{10, 9, 3.5, {}, {}} << std::optional<VariacioDia>();
        QTest::newRow("sense canvi") << DiaValor{10, 9, {}, 1, {}} << std::optional<VariacioDia>();
        QTest::newRow("canvi NaN") << DiaValor{10, 9, NaN, 1, {}} << std::optional<VariacioDia>();
    }
    void variacioDeDiaValor()
    {
        QFETCH(DiaValor, dia);
        QFETCH(std::optional<VariacioDia>, esperat);
        QCOMPARE(dia.variacio(), esperat);
    }

    void formataVariacio_data()
    {
        QTest::addColumn<std::optional<VariacioDia>>("v");
        QTest::addColumn<QString>("divisa");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("esperat");
        using OV = std::optional<VariacioDia>;
        QTest::newRow("amb divisa") << OV(VariacioDia{1.234, 0.4567}) << "USD" << 2 << "+1,23 % · +0,46 USD";
        QTest::newRow("sense divisa") << OV(VariacioDia{1.234, 0.4567}) << "" << 2 << "+1,23 % · +0,46";
        QTest::newRow("zero") << OV(VariacioDia{0, 0}) << "" << 2 << "0,00 % · 0,00";
        QTest::newRow("signe del percentatge") << OV(VariacioDia{0.004, 0.01}) << "" << 2 << "0,00 % · 0,01";
        QTest::newRow("baixa") << OV(VariacioDia{-2.5, -1.25}) << "EUR" << 1
                               << "\u22122,50 % · \u22121,3 EUR";
        QTest::newRow("absent") << OV() << "USD" << 2 << ratlla;
        QTest::newRow("NaN") << OV(VariacioDia{NaN, 1}) << "USD" << 2 << ratlla;
        QTest::newRow("diferencia infinita") << OV(VariacioDia{1, inf}) << "USD" << 2 << ratlla;
    }
    void formataVariacio()
    {
        QFETCH(std::optional<VariacioDia>, v);
        QFETCH(QString, divisa);
        QFETCH(int, decimals);
        QFETCH(QString, esperat);
        QCOMPARE(::formataVariacio(v, divisa, decimals, ca), esperat);
    }

    void puntMesProper_data()
    {
        QTest::addColumn<QList<int>>("segons");
        QTest::addColumn<int>("objectiu");
        QTest::addColumn<int>("esperat"); // -1: absent
        const QList<int> tres{10, 20, 30};
        QTest::newRow("empat al mig") << tres << 15 << 0;
        QTest::newRow("mes a prop del seguent") << tres << 16 << 1;
        QTest::newRow("despres de l'ultim") << tres << 40 << 2;
        QTest::newRow("abans del primer") << tres << 5 << 0;
        QTest::newRow("exacte") << tres << 20 << 1;
        QTest::newRow("empat entre 20 i 30") << tres << 25 << 1;
        QTest::newRow("buida") << QList<int>{} << 5 << -1;
        QTest::newRow("una") << QList<int>{100} << 5 << 0;
    }
    void puntMesProper()
    {
        QFETCH(QList<int>, segons);
        QFETCH(int, objectiu);
        QFETCH(int, esperat);
        QList<QDateTime> dates;
        for (int s : segons)
            dates << QDateTime::fromSecsSinceEpoch(s, QTimeZone::utc());
        const auto i = ::puntMesProper(dates, QDateTime::fromSecsSinceEpoch(objectiu, QTimeZone::utc()));
        QCOMPARE(i ? int(*i) : -1, esperat);
    }

    void escala_data()
    {
        QTest::addColumn<qint64>("segons");
        QTest::addColumn<EscalaEixDates>("esperat");
        const qint64 dia = 86400;
        QTest::newRow("100 dies") << 100 * dia << EscalaEixDates::diaMes;
        QTest::newRow("100 dies i un segon") << 100 * dia + 1 << EscalaEixDates::mesAny;
        QTest::newRow("730 dies") << 730 * dia << EscalaEixDates::mesAny;
        QTest::newRow("731 dies") << 731 * dia << EscalaEixDates::any;
        QTest::newRow("al reves") << -1000 * dia << EscalaEixDates::diaMes;
    }
    void escala()
    {
        QFETCH(qint64, segons);
        QFETCH(EscalaEixDates, esperat);
        const QDateTime d1(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
        QCOMPARE(escalaEixDates(d1, d1.addSecs(segons)), esperat);
    }
};

QTEST_GUILESS_MAIN(TestMoneda)
#include "tst_moneda.moc"
