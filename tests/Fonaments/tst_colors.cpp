#include "Fonaments/CodisColor.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QColor negre(0, 0, 0);
const QColor blanc(255, 255, 255);
const QColor recanvi = QColor::fromRgbF(0.91f, 0.71f, 0.30f);
} // namespace

class TestColors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codiColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("esperat");
        const std::optional<QString> cap;
        QTest::newRow("buit") << "" << cap;
        QTest::newRow("nom") << "red" << cap;
        QTest::newRow("cinc xifres") << "#abcde" << cap;
        QTest::newRow("no hex") << "#ggg000" << cap;
        QTest::newRow("tres amb espais") << "  #FFF \n" << std::optional<QString>("#ffffff");
        QTest::newRow("sis sense coixinet") << "0a0B0c" << std::optional<QString>("#0a0b0c");
        QTest::newRow("vuit") << "#0a0b0cff" << std::optional<QString>("#0a0b0c");
        QTest::newRow("dos coixinets") << "##abc" << cap;
        QTest::newRow("rgb") << "rgb(255, 0, 10)" << std::optional<QString>("#ff000a");
        QTest::newRow("rgba") << "rgba(255,0,10,0.5)" << std::optional<QString>("#ff000a");
        QTest::newRow("rgb 0 128 255") << "rgb(0, 128, 255)" << std::optional<QString>("#0080ff");
        QTest::newRow("fora de rang") << "rgb(256, 0, 0)" << cap;
        QTest::newRow("dues peces") << "rgb(0, 0)" << cap;
        QTest::newRow("cinc peces") << "1,2,3,4,5" << cap;
        QTest::newRow("no enter") << "rgb(0, 128, 10.5)" << cap;
        QTest::newRow("sense funcio") << "1,2,3" << std::optional<QString>("#010203");
        QTest::newRow("signe davant") << "rgb(-5, 1, 2)" << std::optional<QString>("#050102");
        QTest::newRow("signe mes") << "1,+2,3" << std::optional<QString>("#010203");
        QTest::newRow("negatiu al mig") << "1,-2,3" << cap;
        QTest::newRow("peces buides") << "rgb(1,,2,,3)" << std::optional<QString>("#010203");
        QTest::newRow("sense nombres") << "rgb(a,b)" << cap;
        QTest::newRow("zeros al davant") << "rgb(000000000255, 0, 0)" << std::optional<QString>("#ff0000");
        QTest::newRow("molt gran") << "rgb(99999999999999999999, 0, 0)" << cap;
    }
    void codiColor()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, esperat);
        QCOMPARE(::codiColor(text), esperat);
    }

    void toHex_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("negre") << negre << "#000000";
        QTest::newRow("blanc") << blanc << "#ffffff";
        QTest::newRow("enters") << QColor(18, 171, 52) << "#12ab34";
        QTest::newRow("mig amunt") << QColor::fromRgbF(0.5f, 0.0f, 1.0f) << "#8000ff";
        QTest::newRow("alfa ignorat") << QColor(1, 2, 3, 4) << "#010203";
        QTest::newRow("hsv") << QColor::fromHsv(0, 255, 255) << "#ff0000";
    }
    void toHex()
    {
        QFETCH(QColor, color);
        QFETCH(QString, esperat);
        QCOMPARE(::toHex(color), esperat);
    }

    void colorFigura_data()
    {
        QTest::addColumn<std::optional<QString>>("codi");
        QTest::addColumn<bool>("fonsClar");
        QTest::addColumn<QColor>("esperat");
        QTest::newRow("absent, clar") << std::optional<QString>() << true << negre;
        QTest::newRow("absent, fosc") << std::optional<QString>() << false << blanc;
        QTest::newRow("buit") << std::optional<QString>("") << true << negre;
        QTest::newRow("blanc curt") << std::optional<QString>("#fff") << true << negre;
        QTest::newRow("negre llarg") << std::optional<QString>("#000000") << false << blanc;
        QTest::newRow("blanc en majuscules") << std::optional<QString>("#FFFFFF") << true << negre;
        QTest::newRow("color") << std::optional<QString>("#12AB34") << true << QColor(18, 171, 52);
        QTest::newRow("sense coixinet") << std::optional<QString>("12ab34") << false << QColor(18, 171, 52);
        QTest::newRow("tres xifres") << std::optional<QString>("#abc") << true << recanvi;
        QTest::newRow("brossa") << std::optional<QString>("vermell") << true << recanvi;
    }
    void colorFigura()
    {
        QFETCH(std::optional<QString>, codi);
        QFETCH(bool, fonsClar);
        QFETCH(QColor, esperat);
        QCOMPARE(colorFigureHex(codi, fonsClar), esperat);
    }

    void binding()
    {
        std::optional<QString> codi;
        const Vincle<std::optional<QString>> v{
            [&] { return codi; }, [&](const std::optional<QString> &c) { codi = c; }};
        const auto b = bindingColor(v, QStringLiteral("#12ab34"), true);
        QCOMPARE(b.llegeix(), QColor(18, 171, 52)); // the fallback while absent
        b.escriu(QColor(1, 2, 3));
        QCOMPARE(codi, std::optional<QString>("#010203"));
        QCOMPARE(b.llegeix(), QColor(1, 2, 3)); // the fallback no longer used
        b.escriu(negre);
        QCOMPARE(codi, std::optional<QString>("#010101")); // not the automatic colour
        QCOMPARE(b.llegeix(), QColor(1, 1, 1));
        b.escriu(blanc);
        QCOMPARE(codi, std::optional<QString>("#fefefe"));
        codi = QString();
        QCOMPARE(b.llegeix(), negre); // a present empty code is automatic, not the fallback
    }
};

QTEST_GUILESS_MAIN(TestColors)
#include "tst_colors.moc"
