// The chart settings' bindings without the sheet: what each control writes
// into the live options or colours and the partial update it reports.

#include "Terminal/AjustosGrafic.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject json(const AjustosGrafic::Canvis &c)
{
    QJsonObject o;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        o.insert(it.key(), it.value().json());
    return o;
}

} // namespace

class TestAjustosGrafic : public QObject {
    Q_OBJECT

    OpcionsGrafic m_o;
    TemaColors m_c;
    QList<QJsonObject> m_opcions;
    QList<TemaColors> m_colors;

    AjustosGrafic::Vincles vincles()
    {
        AjustosGrafic::Vincles v;
        v.opcions = {[this] { return m_o; }, [this](const OpcionsGrafic &o) { m_o = o; }};
        v.colors = {[this] { return m_c; }, [this](const TemaColors &c) { m_c = c; }};
        v.onCanviOpcio = [this](const AjustosGrafic::Canvis &c) { m_opcions.append(json(c)); };
        v.onCanviColors = [this](const TemaColors &c) { m_colors.append(c); };
        return v;
    }

private Q_SLOTS:
    void init()
    {
        m_o = OpcionsGrafic();
        m_c = TemaColors();
        m_c.fons = QStringLiteral("#101418");
        m_c.puja = QStringLiteral("#26a69a");
        m_c.baixa = QStringLiteral("#ef5350");
        m_opcions.clear();
        m_colors.clear();
    }

    void interruptors_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<bool>("valor");
        QTest::addColumn<QByteArray>("informe");
        QTest::newRow("compte enrere fora")
            << "compte_enrere" << false << QByteArray("{\"compte_enrere\":0}");
        QTest::newRow("compte enrere dins") << "compte_enrere" << true << QByteArray("{\"compte_enrere\":1}");
        QTest::newRow("volum") << "e_volum" << true << QByteArray("{\"e_volum\":1}");
        QTest::newRow("reixa vertical") << "reixa_v" << false << QByteArray("{\"reixa_v\":0}");
    }
    void interruptors()
    {
        QFETCH(QString, clau);
        QFETCH(bool, valor);
        QFETCH(QByteArray, informe);
        const QHash<QString, bool OpcionsGrafic::*> camps{
            {QStringLiteral("compte_enrere"), &OpcionsGrafic::compteEnrere},
            {QStringLiteral("e_volum"), &OpcionsGrafic::eVolum},
            {QStringLiteral("reixa_v"), &OpcionsGrafic::reixaV}};
        const auto b = vincles().bindingBool(camps.value(clau), clau);
        b.escriu(valor);
        QCOMPARE(m_o.*camps.value(clau), valor);
        QCOMPARE(b.llegeix(), valor);
        // An integer, never a JSON boolean.
        QCOMPARE(m_opcions, QList<QJsonObject>{QJsonDocument::fromJson(informe).object()});
        QVERIFY(m_opcions.first().value(clau).isDouble());
        QVERIFY(m_colors.isEmpty());
    }

    void triesITextos_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QByteArray>("informe");
        QTest::newRow("logarítmica") << "escala"
                                     << "log" << QByteArray("{\"escala\":\"log\"}");
        QTest::newRow("només la línia") << "linia_preu"
                                        << "nomes" << QByteArray("{\"linia_preu\":\"nomes\"}");
        QTest::newRow("la del dispositiu") << "zona"
                                           << "" << QByteArray("{\"zona\":\"\"}");
        QTest::newRow("Tòquio") << "zona"
                                << "Asia/Tokyo" << QByteArray("{\"zona\":\"Asia/Tokyo\"}");
    }
    void triesITextos()
    {
        QFETCH(QString, control);
        QFETCH(QString, valor);
        QFETCH(QByteArray, informe);
        const auto v = vincles();
        const Vincle<QString> b = control == QLatin1String("escala") ? v.bindingEscala()
            : control == QLatin1String("linia_preu")                 ? v.bindingLiniaPreu()
                                                                     : v.bindingZona();
        m_o.zona = QStringLiteral("Europe/Oslo");
        b.escriu(valor);
        QCOMPARE(b.llegeix(), valor);
        QCOMPARE(m_opcions, QList<QJsonObject>{QJsonDocument::fromJson(informe).object()});
    }

    void metxaSenseColorPropi()
    {
        const auto v = vincles();
        const auto metxa = v.bindingVoraMetxa(&OpcionsGrafic::metxaPuja, QStringLiteral("metxa_puja"),
            QStringLiteral("metxes"), &TemaColors::puja);
        const auto cos = v.bindingColorCamp(&TemaColors::puja);
        // No colour of its own: the body's, following it, reporting nothing.
        QCOMPARE(metxa.llegeix(), QColor(QStringLiteral("#26a69a")));
        cos.escriu(QColor(QStringLiteral("#00ff00")));
        QCOMPARE(metxa.llegeix(), QColor(QStringLiteral("#00ff00")));
        QVERIFY(m_opcions.isEmpty());
        QCOMPARE(m_colors.size(), 1);
        QCOMPARE(m_colors.first().puja, QStringLiteral("#00ff00"));
        // Picked: two entries, and the body no longer drives it.
        metxa.escriu(QColor(QStringLiteral("#123456")));
        QCOMPARE(m_opcions,
            QList<QJsonObject>{
                QJsonDocument::fromJson("{\"metxa_puja\":\"#123456\",\"metxes\":1}").object()});
        cos.escriu(QColor(QStringLiteral("#abcdef")));
        QCOMPARE(metxa.llegeix(), QColor(QStringLiteral("#123456")));
        QCOMPARE(m_opcions.size(), 1);
    }

    void colorsIOpcionsSeparats()
    {
        const auto v = vincles();
        v.bindingColorCamp(&TemaColors::fons).escriu(QColor(QStringLiteral("#FFFFFF")));
        QVERIFY(m_opcions.isEmpty());
        QCOMPARE(m_colors.size(), 1);
        QCOMPARE(m_c.fons, QStringLiteral("#ffffff"));
        v.bindingCreuat().escriu(QColor(QStringLiteral("#AA0000")));
        QCOMPARE(m_colors.size(), 1);
        QCOMPARE(m_opcions, QList<QJsonObject>{QJsonDocument::fromJson("{\"creuat\":\"#aa0000\"}").object()});
    }

    void colorIllegible()
    {
        m_o.creuat = QStringLiteral("vermellós");
        QCOMPARE(vincles().bindingCreuat().llegeix(), QColor(Qt::gray));
        QVERIFY(m_opcions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAjustosGrafic)
#include "tst_ajustosgrafic.moc"
