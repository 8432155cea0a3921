// The stand-in's FIFO engine and the routes over it: the tax year worked by
// hand comes out of the ledger routes and the report, fees go into cost and
// off proceeds, splits and transfers keep cost, a loss is deferred by a
// repurchase within two months, and a request repeated with its
// Idempotency-Key changes nothing. And the import: a broker's CSV read with
// its bad lines named, nothing saved until the chosen rows are sent, the
// same file saved twice giving one position.

#include "Comu/EsperaTasca.h"

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "FiscalLocal.h"
#include "Pantalles/Carteres.h"
#include "Pantalles/Fiscal.h"
#include "Pantalles/Moviments.h"
#include "ServidorLocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrl>

using FiscalLocal::Operacio;

namespace {

Operacio op(const char *data, const char *tipus, double q, std::optional<double> preu = std::nullopt,
    std::optional<double> comissio = std::nullopt)
{
    static qint64 id = 0;
    Operacio o;
    o.id = ++id;
    o.data = QString::fromLatin1(data);
    o.tipus = QString::fromLatin1(tipus);
    o.quantitat = q;
    o.preu = preu;
    o.comissio = comissio;
    return o;
}

// The year worked by hand (EUR).
QList<Operacio> exemple()
{
    return {op("2023-01-10", "compra", 10, 100, 5), op("2023-06-01", "compra", 10, 120, 5),
        op("2024-03-01", "venda", 15, 130, 5), op("2024-09-02", "venda", 5, 90), op("2024-10-15", "compra", 5, 92),
        op("2024-12-10", "dividend", 5, 2.5)};
}

bool entra(QNetworkAccessManager &nam, const QUrl &base, const QString &correu, const QString &contrasenya)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(base, QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form
        = "correu=" + QUrl::toPercentEncoding(correu) + "&password=" + QUrl::toPercentEncoding(contrasenya);
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    return r.ok() && r.valor->status == 200;
}

} // namespace

Q_DECLARE_METATYPE(QList<Operacio>)

class TestLlibresLocal : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

    qsizetype posicionsDelCompte()
    {
        const QJsonObject c = QJsonDocument::fromJson(
            m_servidor.respostaInterna(QStringLiteral("api/benvinguda"), QStringLiteral("fiscal@quorvel.local")).cos)
                                  .object();
        return qsizetype(c.value(QStringLiteral("posicions")).toInteger());
    }

    QByteArray posta(const QString &cami, const QJsonObject &cos, const QByteArray &clau)
    {
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_servidor.adreca(), cami));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!clau.isEmpty())
            req.setRawHeader("Idempotency-Key", clau);
        const auto r = espera(Xarxa::envia(&m_nam, req, "POST", QJsonDocument(cos).toJson(QJsonDocument::Compact)));
        return r.ok() ? r.valor->cos : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        m_servidor.afegeixCompte(QStringLiteral("fiscal@quorvel.local"), QStringLiteral("una-contrasenya-llarga"));
        QVERIFY(entra(m_nam, m_servidor.adreca(), QStringLiteral("fiscal@quorvel.local"),
            QStringLiteral("una-contrasenya-llarga")));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void estat_data()
    {
        QTest::addColumn<QList<Operacio>>("ops");
        QTest::addColumn<QString>("esperat"); // quantity, cost, lots, realised, dividends, fees; then the sales
        QTest::newRow("exemple") << exemple() << "5 460 1 337.5 12.5 15 | 2024-03-01 337.5 | 2024-09-02 -152.5 ajornada 2024-10-15";
        QTest::newRow("comissions al cost i fora de l'ingrés")
            << QList<Operacio>{op("2024-01-02", "compra", 2, 50, 1), op("2024-02-01", "venda", 2, 60, 1)}
            << "0 0 0 18 0 2 | 2024-02-01 18";
        QTest::newRow("desdoblament manté el cost")
            << QList<Operacio>{op("2023-01-02", "compra", 10, 100), op("2023-06-01", "split", 2),
                   op("2024-01-02", "venda", 5, 60)}
            << "15 750 1 50 0 0 | 2024-01-02 50";
        QTest::newRow("traspàs manté el cost i no realitza")
            << QList<Operacio>{op("2023-01-02", "traspas_entrada", 10, 20), op("2023-05-02", "traspas_sortida", 4)}
            << "6 120 1 0 0 0";
        QTest::newRow("pèrdua sense recompra")
            << QList<Operacio>{op("2023-01-02", "compra", 10, 20), op("2024-01-02", "venda", 10, 15)}
            << "0 0 0 -50 0 0 | 2024-01-02 -50";
        QTest::newRow("recompra abans de la venda")
            << QList<Operacio>{op("2023-01-02", "compra", 10, 20), op("2023-12-20", "compra", 5, 14),
                   op("2024-01-10", "venda", 10, 15)}
            << "5 70 1 0 0 0 | 2024-01-10 -50 ajornada 2023-12-20";
        QTest::newRow("la pèrdua ajornada compta en vendre la recompra")
            << QList<Operacio>{op("2023-01-02", "compra", 10, 20), op("2023-02-01", "venda", 10, 15),
                   op("2023-03-01", "compra", 10, 15), op("2023-08-01", "venda", 10, 15)}
            << "0 0 0 -50 0 0 | 2023-02-01 -50 ajornada 2023-03-01 | 2023-08-01 -50";
        QTest::newRow("comissió solta")
            << QList<Operacio>{op("2023-01-02", "compra", 1, 10), op("2023-02-02", "comissio", 0, 3)}
            << "1 10 1 0 0 3";
    }
    void estat()
    {
        QFETCH(QList<Operacio>, ops);
        QFETCH(QString, esperat);
        const auto e = FiscalLocal::calcula(ops);
        const auto n = [](double v) { return QString::number(std::round(v * 100) / 100); };
        QStringList trossos{QStringLiteral("%1 %2 %3 %4 %5 %6")
                                .arg(n(e.quantitat), n(e.costEur))
                                .arg(e.lots)
                                .arg(n(e.realitzatEur), n(e.dividendsEur), n(e.comissionsEur))};
        for (const auto &v : e.vendes)
            trossos.append(QStringLiteral("%1 %2%3").arg(v.dia, n(v.resultat),
                v.bloqueig ? QStringLiteral(" ajornada ") + *v.bloqueig : QString()));
        QCOMPARE(trossos.join(QStringLiteral(" | ")), esperat);
    }

    void vendaDeMesDelQueHiHa()
    {
        const auto e = FiscalLocal::calcula({op("2023-01-02", "compra", 2, 10), op("2023-02-02", "venda", 3, 10)});
        QCOMPARE(e.quantitat, 0.0);
        QCOMPARE(e.avisos.size(), 1);
    }

    void quota_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("quota");
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("primer tram") << 350.0 << 66.5;
        QTest::newRow("límit del primer") << 6000.0 << 1140.0;
        QTest::newRow("segon tram") << 10000.0 << 1140.0 + 840.0;
        QTest::newRow("la resta") << 400000.0 << 1140.0 + 9240.0 + 34500.0 + 27000.0 + 28000.0;
    }
    void quota()
    {
        QFETCH(double, base);
        QFETCH(double, quota);
        QCOMPARE(FiscalLocal::quota(base), quota);
    }

    // A net loss offsets dividends up to a quarter of them; net is always
    // the sum of the results that are not deferred.
    void informeAmbPerdua()
    {
        const QList<FiscalLocal::PosicioFiscal> p{{QStringLiteral("A"), QStringLiteral("A"),
                                                      {op("2023-01-02", "compra", 10, 20), op("2024-01-02", "venda", 10, 15),
                                                          op("2024-06-01", "dividend", 10, 4)}},
            {QStringLiteral("Escrita a mà"), QStringLiteral("M"), {}}};
        const QJsonObject r = FiscalLocal::informe(p, 2024, QDate(2025, 1, 1));
        const QJsonObject s = r.value(QStringLiteral("r")).toObject();
        QCOMPARE(s.value(QStringLiteral("net")).toDouble(), -50.0);
        QCOMPARE(s.value(QStringLiteral("base")).toDouble(), 30.0);
        QCOMPARE(r.value(QStringLiteral("amb")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("sense")).toInt(), 1);
    }

    // The hand-worked year, entered through the ledger routes as a user would.
    void exempleALaMa()
    {
        PeticioPosicio pos;
        pos.platform = QStringLiteral("Broker");
        pos.ticker = QStringLiteral("EXM");
        pos.label = QStringLiteral("Exemple");
        pos.currency = QStringLiteral("EUR");
        pos.assetType = QStringLiteral("accio");
        const auto id = espera(m_api->desaPosicio(pos));
        QVERIFY(id.ok());
        // A balance written by hand has no ledger yet.
        auto llibre = espera(m_api->carregaPantalla<PantallaMoviments>(
            QStringLiteral("moviments"), {{QStringLiteral("posicio"), QString::number(*id.valor)}}));
        QVERIFY(llibre.ok());
        QVERIFY(llibre.valor->posicio && !llibre.valor->estat);
        QCOMPARE(llibre.valor->ordreTipus(), PantallaMoviments::ordreWeb);
        for (const Operacio &o : exemple()) {
            const auto r = espera(m_api->afegeixMoviment(
                PeticioMoviment{*id.valor, o.data, o.tipus, o.quantitat, o.preu, QStringLiteral("eur"), {}, o.comissio, {}}));
            QVERIFY(r.ok());
        }
        llibre = espera(m_api->carregaPantalla<PantallaMoviments>(
            QStringLiteral("moviments"), {{QStringLiteral("posicio"), QString::number(*id.valor)}}));
        QVERIFY(llibre.ok() && llibre.valor->estat);
        const EstatMoviments &e = *llibre.valor->estat;
        QCOMPARE(e.quantitat, 5.0);
        QCOMPARE(e.costEur, 460.0);
        QCOMPARE(e.lots, 1);
        QCOMPARE(e.comissionsEur, 15.0);
        QCOMPARE(e.preuMitja, 92.0);
        QCOMPARE(llibre.valor->moviments.size(), 6);

        const auto f = espera(
            m_api->carregaPantalla<PantallaFiscal>(QStringLiteral("fiscal"), {{QStringLiteral("a"), QStringLiteral("2024")}}));
        QVERIFY(f.ok() && f.valor->r);
        const ResumFiscal &r = *f.valor->r;
        QCOMPARE(f.valor->anyTriat, 2024);
        QCOMPARE(f.valor->anys, (QList<qint64>{2024}));
        QCOMPARE(r.guanys, 337.5);
        QCOMPARE(r.perdues, 0.0);
        QCOMPARE(r.ajornades, -152.5);
        QCOMPARE(r.net, 337.5);
        QCOMPARE(r.dividends, 12.5);
        QCOMPARE(r.base, 350.0);
        QCOMPARE(r.quota, 66.5);
        QCOMPARE(r.files.size(), 3);
        QCOMPARE(r.files.at(1).bloqueig, QStringLiteral("2024-10-15"));
        QCOMPARE(r.files.at(2).nomesDividend, 12.5);
        // net is the sum of the rows that are not deferred
        double suma = 0;
        for (const auto &x : r.files)
            if (!x.bloqueig && !x.nomesDividend)
                suma += *x.resultat;
        QCOMPARE(suma, *r.net);
    }

    void repeticioAmbClau()
    {
        PeticioPosicio pos;
        pos.ticker = QStringLiteral("REP");
        pos.currency = QStringLiteral("EUR");
        const auto id = espera(m_api->desaPosicio(pos));
        QVERIFY(id.ok());
        const QJsonObject cos = PeticioMoviment{*id.valor, QStringLiteral("2024-01-02"), QStringLiteral("compra"), 3,
            10.0, QStringLiteral("EUR"), {}, {}, {}}
                                    .json();
        const QByteArray primera = posta(QStringLiteral("api/moviment"), cos, "clau-1");
        const QByteArray segona = posta(QStringLiteral("api/moviment"), cos, "clau-1");
        QCOMPARE(segona, primera);
        posta(QStringLiteral("api/moviment"), cos, "clau-2");
        const auto llibre = espera(m_api->carregaPantalla<PantallaMoviments>(
            QStringLiteral("moviments"), {{QStringLiteral("posicio"), QString::number(*id.valor)}}));
        QVERIFY(llibre.ok() && llibre.valor->estat);
        QCOMPARE(llibre.valor->moviments.size(), 2);
        QCOMPARE(llibre.valor->estat->quantitat, 6.0);
    }

    void moviments_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("acceptat");
        QTest::newRow("sense preu") << QByteArray(R"({"data":"2024-01-02","tipus":"split","quantitat":2,"moneda":"EUR","nota":""})") << true;
        QTest::newRow("tipus desconegut") << QByteArray(R"({"data":"2024-01-02","tipus":"regal","quantitat":2,"moneda":"EUR","nota":""})") << false;
        QTest::newRow("data dolenta") << QByteArray(R"({"data":"2024-02-30","tipus":"compra","quantitat":2,"preu":1,"moneda":"EUR","nota":""})") << false;
        QTest::newRow("sense divisa") << QByteArray(R"({"data":"2024-01-02","tipus":"compra","quantitat":2,"preu":1,"moneda":" ","nota":""})") << false;
        QTest::newRow("preu negatiu") << QByteArray(R"({"data":"2024-01-02","tipus":"compra","quantitat":2,"preu":-1,"moneda":"EUR","nota":""})") << false;
    }
    void moviments()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, acceptat);
        PeticioPosicio pos;
        pos.ticker = QStringLiteral("MV");
        pos.quantity = 1;
        pos.avgPrice = 1;
        const auto id = espera(m_api->desaPosicio(pos));
        QVERIFY(id.ok());
        QJsonObject o = QJsonDocument::fromJson(cos).object();
        o.insert(QStringLiteral("posicio"), *id.valor);
        const QJsonObject r = QJsonDocument::fromJson(posta(QStringLiteral("api/moviment"), o, {})).object();
        QCOMPARE(!r.contains(QStringLiteral("error")), acceptat);
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("fitxer");
        QTest::addColumn<QString>("esperat"); // rows as ticker:quantity:price, then the error
        QTest::newRow("cometes i BOM") << QByteArray("\xEF\xBB\xBFticker,name,quantity,price\nAAA,\"Alfa, Inc.\",2,10.5\n")
                                       << "AAA:2:10.5:Alfa, Inc. | -";
        QTest::newRow("punt i coma europeu") << QByteArray("ticker;quantitat;preu\nSAN.MC;1.234,5;3,9\n")
                                             << "SAN.MC:1234.5:3.9:SAN.MC | -";
        QTest::newRow("línia dolenta anomenada")
            << QByteArray("ticker,quantity,price\nAAA,2,10\nBBB,dos,10\n")
            << "AAA:2:10:AAA BBB:-:10:BBB | No s'ha pogut llegir del tot la línia 3; revisa-la abans de desar.";
    }
    void csv()
    {
        QFETCH(QByteArray, fitxer);
        QFETCH(QString, esperat);
        const qsizetype abans = posicionsDelCompte();
        const auto p = espera(m_api->importaFitxer(fitxer, QStringLiteral("f.csv")));
        QVERIFY(p.ok());
        QStringList files;
        for (const auto &f : p.valor->files)
            files.append(QStringLiteral("%1:%2:%3:%4")
                             .arg(f.ticker, f.quantity ? QString::number(*f.quantity) : QStringLiteral("-"),
                                 f.avgPrice ? QString::number(*f.avgPrice) : QStringLiteral("-"), f.name));
        QCOMPARE(files.join(QLatin1Char(' ')) + QStringLiteral(" | ") + p.valor->error.value_or(QStringLiteral("-")),
            esperat);
        QCOMPARE(posicionsDelCompte(), abans); // reading saves nothing
    }

    // The chosen rows are stored whole; the same file again updates them;
    // a request repeated with its key after the answer was lost saves once.
    void importa()
    {
        const qsizetype abans = posicionsDelCompte();
        const auto p = espera(m_api->importaFitxer(
            "ticker,name,quantity,price,isin,type\nIMP,Importada,3,7,ES0000000001,etf\n", QStringLiteral("f.csv")));
        QVERIFY(p.ok());
        PeticioImporta peticio{QStringLiteral("fitxer"), {}};
        for (const auto &f : p.valor->files)
            peticio.files.append(FilaImporta::de(f));
        QCOMPARE(*espera(m_api->importaCartera(peticio, "imp-1")).valor, 1);
        QCOMPARE(posicionsDelCompte(), abans + 1);
        QCOMPARE(*espera(m_api->importaCartera(peticio, "imp-1")).valor, 1); // the first answer again
        QCOMPARE(*espera(m_api->importaCartera(peticio, "imp-2")).valor, 1); // the same holding, updated
        QCOMPARE(posicionsDelCompte(), abans + 1);
        const QJsonObject cartera = QJsonDocument::fromJson(
            m_servidor.respostaInterna(QStringLiteral("api/pantalla/cartera"), QStringLiteral("fiscal@quorvel.local")).cos)
                                        .object();
        bool trobada = false;
        for (const QJsonValue &r : cartera.value(QStringLiteral("rows")).toArray())
            if (r[QStringLiteral("ticker")].toString() == QLatin1String("IMP")) {
                trobada = true;
                QCOMPARE(r[QStringLiteral("asset_type")].toString(), QStringLiteral("etf"));
                QCOMPARE(r[QStringLiteral("isin")].toString(), QStringLiteral("ES0000000001"));
            }
        QVERIFY(trobada);
    }

    // Speed of the report lives in the benchmarks; here only that the
    // synthetic ledgers give a report that decodes.
    void informeSintetic()
    {
        const auto p = FiscalLocal::posicionsSintetiques(3, 10, 2025);
        const QJsonObject r = FiscalLocal::informe(p, std::nullopt, QDate(2026, 1, 1));
        const auto f = descodifica<PantallaFiscal>(r);
        QCOMPARE(f.anys.size(), 10);
        QCOMPARE(f.anyTriat, 2025);
        QVERIFY(f.r && !f.r->files.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLlibresLocal)
#include "tst_llibreslocal.moc"
