// Drawings saved to the stand-in backend and loaded back keep every member
// they could not read, as they came.

#include "Comu/EsperaTasca.h"
#include "Comu/SessioDemo.h"

#include "Client/QuorvelAPI.h"
#include "Figures/Figure.h"
#include "ServidorLocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

#include <limits>
#include <memory>

namespace {
Figure llegeix(const QByteArray &json)
{
    return Figure::deJson(QJsonDocument::fromJson(json).object());
}
} // namespace

class TestDibuixosServidor : public QObject {
    Q_OBJECT
    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        QVERIFY(entraComDemo(m_servidor, &m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void anadaITornada()
    {
        const QList<Figure> figures{
            llegeix(R"({"mena":"tendencia","p":[{"t":1773800000,"preu":190.5},{"t":1773900000,"preu":195}],)"
                    R"("gruix":" 2","etiquetes":"true","color":null,"zzz":{"a":[1,"x",null],"b":false},)"
                    R"("id":"de-fora","nivells":[0.5,"1"]})"),
            llegeix(R"({"mena":"eina_nova","p":[],"text":"hola","versio":3,"tps":[{"preu":1}]})"),
            llegeix(R"({"mena":"llarg","p":[{"t":1,"preu":100},{"t":2,"preu":95},{"t":2,"preu":110}],)"
                    R"("tps":[{"preu":105,"pct":50}],"compte":"10000","preus":1})"),
        };
        QVERIFY(!figures[0].extra.isEmpty());
        const QString simbol = QStringLiteral("NASDAQ:AAPL");
        QVERIFY(espera(m_api->desaDibuixos(simbol, figures)).ok());
        const auto llegides = espera(m_api->carregaDibuixos(simbol));
        QVERIFY(llegides.ok());
        QCOMPARE(llegides.valor->size(), figures.size());
        for (qsizetype i = 0; i < figures.size(); ++i) {
            const Figure &g = llegides.valor->at(i);
            QCOMPARE(g.extra, figures[i].extra);
            QCOMPARE(g.json(), figures[i].json());
            QVERIFY(g.id != figures[i].id);
        }
        QCOMPARE(llegides.valor->at(0).extra.value(QStringLiteral("gruix")), AnyCodableValue(" 2"));
        QCOMPARE(llegides.valor->at(2).compte, std::optional<double>(10000));
    }

    // A non-finite number refuses the save before anything is sent.
    void noFinitNoEsEnvia()
    {
        m_servidor.buidaRegistre();
        Figure f(QStringLiteral("tendencia"), {{1, std::numeric_limits<double>::infinity()}}, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        const auto r = espera(m_api->desaDibuixos(QStringLiteral("NASDAQ:AAPL"), {f}));
        QVERIFY(r.errorDe<ErrorCodificacio>());
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/dibuixos")).estat, 0);
    }
};

QTEST_GUILESS_MAIN(TestDibuixosServidor)
#include "tst_dibuixosservidor.moc"
