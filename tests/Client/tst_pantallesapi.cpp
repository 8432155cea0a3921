// The backend calls of the market screens, lists, portfolios, imports,
// settings and the welcome sheet, against the in-process stand-in over HTTPS:
// what each sends, what each makes of the replies, and the stand-in's own
// behaviour where a screen depends on it (coherent portfolios, the password
// check of the account deletion, secrets kept out of its log and replies).

#include "Pantalles/Mapa.h"
#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Comu/EsperaTasca.h"
#include "Comu/PortTancat.h"
#include "Multipart.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <QCoroTask>

#include <functional>

namespace {

using Crida = std::function<QCoro::Task<void>(QuorvelAPI &)>;
// A call whose outcome is written as a short text: its value, "bad" for a
// reply that does not decode, "server:<text>" for a refusal, "decode" for a
// decoding error passed through.
using CridaResum = std::function<QCoro::Task<QString>(QuorvelAPI &)>;

QString resum(const Resultat<QString> &r)
{
    if (r.ok())
        return *r.valor;
    if (const auto e = r.errorDe<APIError>()) {
        switch (e->cas()) {
        case APIError::Cas::server:
            return QStringLiteral("server:") + e->text();
        case APIError::Cas::badResponse:
            return QStringLiteral("bad");
        case APIError::Cas::notAuthenticated:
            return QStringLiteral("401");
        }
    }
    if (r.errorDe<ErrorDescodificacio>())
        return QStringLiteral("decode");
    return QStringLiteral("other");
}

QJsonObject json(const QByteArray &b)
{
    return QJsonDocument::fromJson(b).object();
}

QByteArray B(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

// Logs in a network manager with the given account.
bool entra(QNetworkAccessManager &nam, const QUrl &base, const QString &correu, const QString &contrasenya)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(base, QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(correu) + "&password="
        + QUrl::toPercentEncoding(contrasenya);
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    return r.valor && r.valor->status == 200;
}

QStringList missatges;
void recull(QtMsgType, const QMessageLogContext &, const QString &m)
{
    missatges.append(m);
}

} // namespace

Q_DECLARE_METATYPE(Crida)
Q_DECLARE_METATYPE(CridaResum)

class TestPantallesApi : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

    PeticioRegistrada darrera(const QString &cami) { return m_servidor.darrera(cami); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("pantalles-api"));
        QVERIFY(m_servidor.inicia());
        QVERIFY(entra(m_nam, m_servidor.adreca(), ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo()));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        m_servidor.registraCossos(true);
    }

    // ---- what goes out ----

    void cossos_data()
    {
        QTest::addColumn<Crida>("crida");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QByteArray>("esperat"); // JSON compared as objects, or exact bytes when not an object

        auto fila = [](const char *nom, Crida c, const char *cami, const QByteArray &cos) {
            QTest::newRow(nom) << c << QString::fromLatin1(cami) << cos;
        };
        fila("refresc insiders", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaInsiders(); },
            "api/insiders-refresca", "{}");
        fila("refresc congres", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaCongres(); },
            "api/congres-refresca", "{}");
        fila("refresc mapa", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaMapa(); },
            "api/mapa-refresca", "{}");
        fila("refresc cripto", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaCripto(); },
            "api/cripto-refresca", "{}");
        fila("moneders", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.sincronitzaMoneders(); },
            "api/moneders-sincronitza", "{}");
        fila("prova avisos", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.provaAvisos(); },
            "api/avisos-prova", "{}");
        fila("benvinguda vista", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.marcaBenvinguda(); },
            "api/benvinguda", "{}");
        fila("watch amb textos buits",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.afegeixWatch(QStringLiteral("AAPL"), {}, {}); },
            "api/watchlist", B("{'ticker':'AAPL','label':'','grup':''}"));
        fila("avis calendari",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                co_await a.posaAvisCalendari(QStringLiteral("IPC"), QString(), 30);
            },
            "api/calendari-avis", B("{'titol':'IPC','moneda':'','minuts':30}"));
        fila("perfil",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                QMap<QString, QString> r;
                r.insert(QStringLiteral("horitzo"), QStringLiteral("3"));
                co_await a.desaPerfil(r, QStringLiteral("Anna"));
            },
            "api/perfil", B("{'respostes':{'horitzo':'3'},'autor':'Anna'}"));
        fila("contacte sec",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaContacteEdgar(QStringLiteral("a@b.cat")); },
            "api/edgar-contacte", B("{'contact':'a@b.cat'}"));
        fila("llista tria",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                co_await a.accioLlista(QStringLiteral("tria"), QStringLiteral("l1"), {}, {});
            },
            "api/llista", B("{'accio':'tria','id':'l1','nom':'','text':''}"));
        fila("llista importa",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                co_await a.accioLlista(QStringLiteral("importa"), {}, QStringLiteral("Tech"), QStringLiteral("NASDAQ:AAPL"));
            },
            "api/llista", B("{'accio':'importa','id':'','nom':'Tech','text':'NASDAQ:AAPL'}"));
        fila("segueix un congressista",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                co_await a.segueixCongressistes(QStringList(QStringLiteral("Marta Vilalta")), false);
            },
            "api/congres-segueix", B("{'membres':['Marta Vilalta'],'vendes':false}"));
        fila("deixa congressista",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.deixaCongressista(QStringLiteral("Marta Vilalta")); },
            "api/congres-deixa", B("{'membre':'Marta Vilalta'}"));
        fila("cartera sense nom", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.novaCartera({}); },
            "api/cartera-nova", B("{'name':''}"));
        fila("ordre buit", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.ordenaCarteres({}); },
            "api/carteres-ordre", B("{'ids':[]}"));
        fila("obre moviments",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.obreMoviments(9, QStringLiteral("2024-02-29")); },
            "api/moviment-obre", B("{'posicio':9,'data':'2024-02-29'}"));
        fila("posicio nova sense id",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                PeticioPosicio p;
                p.ticker = QStringLiteral("T");
                p.quantity = 2;
                p.avgPrice = 1.5;
                co_await a.desaPosicio(p);
            },
            "api/posicio",
            B("{'platform':'','ticker':'T','label':'','quantity':2,'avg_price':1.5,'currency':'','asset_type':'',"
              "'tokenized':false,'isin':'','cost_currency':''}"));
        fila("connector sincronitza buit",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.sincronitzaConnector({}); },
            "api/connector-sincronitza", B("{'ident':''}"));
        fila("claus sense cartera",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                QMap<QString, QString> c;
                c.insert(QStringLiteral("key"), QStringLiteral("k"));
                co_await a.desaClausConnector(QStringLiteral("binance"), c, std::nullopt);
            },
            "api/connector-claus", B("{'ident':'binance','camps':{'key':'k'}}"));
        fila("claus amb cartera 3",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                co_await a.desaClausConnector(QStringLiteral("binance"), {}, 3);
            },
            "api/connector-claus", B("{'ident':'binance','camps':{},'cartera':3}"));
        fila("trade sense cartera",
            [](QuorvelAPI &a) -> QCoro::Task<void> {
                QMap<QString, bool> per;
                per.insert(QStringLiteral("kraken"), true);
                co_await a.desaTradeConfig(true, 250, per, std::nullopt);
            },
            "api/trade-config", B("{'actiu':true,'max_eur':250,'per_exchange':{'kraken':true}}"));
        fila("llindars",
            [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaLlindars(10, 25, 5); }, "api/llindars",
            B("{'max_position_pct':10,'max_platform_pct':25,'max_tokenized_pct':5}"));
        fila("pols", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaPols(2.5); }, "api/pols-llindar",
            B("{'pols_eur':2.5}"));
    }
    void cossos()
    {
        QFETCH(Crida, crida);
        QFETCH(QString, cami);
        QFETCH(QByteArray, esperat);
        espera(crida(*m_api)); // the reply does not matter here
        const PeticioRegistrada r = darrera(cami);
        QCOMPARE(r.metode, QByteArray("POST"));
        QVERIFY2(r.consulta.isEmpty(), qPrintable(r.consulta));
        QVERIFY(r.tipus.startsWith("application/json"));
        if (esperat == "{}")
            QCOMPARE(r.cos, esperat); // exactly the two bytes
        else
            QCOMPARE(json(r.cos), json(esperat));
    }

    // A non-finite number is refused before anything is sent.
    void nombreNoFinitNoSurt()
    {
        const auto r = espera(m_api->desaPols(std::numeric_limits<double>::infinity()));
        QVERIFY(r.errorDe<ErrorCodificacio>());
        QCOMPARE(darrera(QStringLiteral("api/pols-llindar")).metode, QByteArray());
    }

    void consultes_data()
    {
        QTest::addColumn<Crida>("crida");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("cerca buida") << Crida([](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.cercaGuru({}); })
                                     << QStringLiteral("gurus-cerca") << QStringLiteral("q=");
        QTest::newRow("cerca amb espai")
            << Crida([](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.cercaGuru(QStringLiteral("a&b c")); })
            << QStringLiteral("gurus-cerca") << QStringLiteral("q=a%26b%20c");
        QTest::newRow("logos en ordre i amb repetits")
            << Crida([](QuorvelAPI &a) -> QCoro::Task<void> {
                   QStringList s;
                   s << QStringLiteral("ETH") << QStringLiteral("BTC") << QStringLiteral("ETH");
                   co_await a.logosCripto(s);
               })
            << QStringLiteral("api/logos-cripto") << QStringLiteral("s=ETH%2CBTC%2CETH");
        QTest::newRow("rendiments")
            << Crida([](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.rendimentsCripto(QStringLiteral("BTC")); })
            << QStringLiteral("api/rendiments-cripto") << QStringLiteral("s=BTC");
        QTest::newRow("seguiment sense consulta")
            << Crida([](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.carregaSeguiment(); })
            << QStringLiteral("api/seguiment") << QString();
    }
    void consultes()
    {
        QFETCH(Crida, crida);
        QFETCH(QString, cami);
        QFETCH(QString, consulta);
        QVERIFY(espera(crida(*m_api)).ok());
        const PeticioRegistrada r = darrera(cami);
        QCOMPARE(r.metode, QByteArray("GET"));
        QCOMPARE(r.consulta, consulta);
    }

    void logosLlistaBuidaNoEnvia()
    {
        const auto r = espera(m_api->logosCripto({}));
        QVERIFY(r.ok());
        QVERIFY(r.valor->isEmpty());
        QVERIFY(m_servidor.registre().isEmpty());
    }

    // The heat map's path is one more path under the base address: a "?" is
    // part of the path, never a query; a path that climbs out is not sent.
    void camiDelMapa()
    {
        QVERIFY(espera(m_api->carregaCanvisMapa(QStringLiteral("api/mapa-canvis/sp500?x=1"))).ok());
        const PeticioRegistrada r = m_servidor.registre().last();
        QCOMPARE(r.cami, QStringLiteral("api/mapa-canvis/sp500?x=1"));
        QVERIFY(r.consulta.isEmpty());

        m_servidor.buidaRegistre();
        for (const char *dolent : {"api/../logout", "//altre.exemple/api", "../api"})
            QCOMPARE(resum(espera([](QuorvelAPI &a, QString c) -> QCoro::Task<QString> {
                co_await a.carregaCanvisMapa(c);
                co_return QStringLiteral("ok");
            }(*m_api, QString::fromLatin1(dolent)))),
                QStringLiteral("bad"));
        QVERIFY(m_servidor.registre().isEmpty());
    }

    // ---- what comes back ----

    void respostes_data()
    {
        QTest::addColumn<CridaResum>("crida");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat");

        const CridaResum ia = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return QString::number((co_await a.explicacionsFonsPerfil()).size());
        };
        QTest::newRow("ia buida") << ia << "api/fons-perfil/ia" << 200 << B("{'ia':{}}") << "0";
        QTest::newRow("ia absent") << ia << "api/fons-perfil/ia" << 200 << B("{}") << "bad";
        QTest::newRow("ia no textos") << ia << "api/fons-perfil/ia" << 200 << B("{'ia':{'a':1}}") << "bad";

        const CridaResum guru = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            QStringList r;
            for (const auto &g : co_await a.cercaGuru(QStringLiteral("x")))
                r.append(g.cik + QLatin1Char('/') + g.last.value_or(QStringLiteral("-")));
            co_return r.join(QLatin1Char(','));
        };
        QTest::newRow("cerca buida") << guru << "gurus-cerca" << 200 << B("[]") << "";
        QTest::newRow("cerca sense cik") << guru << "gurus-cerca" << 200
                                        << B("[{'cik':'1','name':'A'},{'name':'B'},{'cik':'3','name':'C','last':'d'}]")
                                        << "1/-,3/d";
        QTest::newRow("cerca no llista") << guru << "gurus-cerca" << 200 << B("{}") << "bad";
        QTest::newRow("cerca 500") << guru << "gurus-cerca" << 500 << B("{'error':'caigut'}") << "server:caigut";

        const CridaResum posicio = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return QString::number(co_await a.desaPosicio(PeticioPosicio{}));
        };
        QTest::newRow("posicio amb id") << posicio << "api/posicio" << 200 << B("{'ok':true,'id':7}") << "7";
        QTest::newRow("posicio sense id") << posicio << "api/posicio" << 200 << B("{'ok':true}") << "bad";
        QTest::newRow("posicio id nul") << posicio << "api/posicio" << 200 << B("{'ok':true,'id':null}") << "bad";
        const CridaResum nova = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return QString::number(co_await a.novaCartera(QStringLiteral("n")));
        };
        QTest::newRow("cartera nova sense id") << nova << "api/cartera-nova" << 200 << B("{'ok':true}") << "bad";

        const CridaResum esborraPos = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.esborraPosicio(1);
            co_return QStringLiteral("ok");
        };
        QTest::newRow("esborra posicio buit") << esborraPos << "api/posicio-esborra" << 200 << B("{}") << "bad";
        QTest::newRow("esborra posicio refusada")
            << esborraPos << "api/posicio-esborra" << 200 << B("{'ok':true,'error':'x'}") << "server:x";
        const CridaResum tria = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.triaCartera(1);
            co_return QStringLiteral("ok");
        };
        QTest::newRow("tria sense ok") << tria << "api/cartera-tria" << 200 << B("{}") << "bad";
        const CridaResum esborraCartera = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return (co_await a.esborraCartera(1)) ? QStringLiteral("true") : QStringLiteral("false");
        };
        QTest::newRow("cartera no esborrada") << esborraCartera << "api/cartera-esborra" << 200
                                              << B("{'ok':true,'esborrada':false}") << "false";
        const CridaResum ordre = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            QStringList r;
            QList<qint64> ids;
            ids << 1 << 2;
            for (qint64 id : co_await a.ordenaCarteres(ids))
                r.append(QString::number(id));
            co_return r.join(QLatin1Char(','));
        };
        QTest::newRow("ordre de la resposta") << ordre << "api/carteres-ordre" << 200 << B("{'ids':[2,9,1]}") << "2,9,1";
        QTest::newRow("ordre sense ids") << ordre << "api/carteres-ordre" << 200 << B("{}") << "bad";
        const CridaResum lectura = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return (co_await a.lecturaValor(QStringLiteral("AAPL"))).paragrafs.join(QLatin1Char('|'));
        };
        QTest::newRow("lectura") << lectura << "api/valor-lectura" << 200
                                 << B("{'lectura':{'paragrafs':['a','b'],'fet':'avui'}}") << "a|b";
        QTest::newRow("lectura dolenta") << lectura << "api/valor-lectura" << 200
                                         << B("{'lectura':{'paragrafs':'a'}}") << "bad";

        const CridaResum moviment = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            const auto m = co_await a.afegeixMoviment(PeticioMoviment{});
            co_return m.posicio ? QString::number(m.posicio->id) : QStringLiteral("-");
        };
        QTest::newRow("llibre amb error") << moviment << "api/moviment" << 200
                                          << B("{'posicio':{'id':4},'moviments':[],'error':'x'}") << "server:x";
        QTest::newRow("llibre amb error buit")
            << moviment << "api/moviment" << 200 << B("{'posicio':{'id':4},'moviments':[],'error':''}") << "server:";
        QTest::newRow("llibre amb error nul")
            << moviment << "api/moviment" << 200 << B("{'posicio':{'id':4},'moviments':[],'error':null}") << "4";

        const CridaResum fitxer = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            const auto p = co_await a.importaFitxer("x", QStringLiteral("f.csv"));
            co_return QStringLiteral("%1 files, error %2").arg(p.files.size()).arg(p.error.value_or(QStringLiteral("-")));
        };
        QTest::newRow("proposta nomes error") << fitxer << "api/cartera-fitxer" << 200 << B("{'error':'ilegible'}")
                                              << "0 files, error ilegible";
        QTest::newRow("proposta no objecte") << fitxer << "api/cartera-fitxer" << 200 << B("[]") << "bad";
        const CridaResum connector = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            const auto p = co_await a.sincronitzaConnector(QStringLiteral("k"));
            co_return p.error.value_or(QStringLiteral("-"));
        };
        QTest::newRow("sincronitza amb error") << connector << "api/connector-sincronitza" << 200
                                               << B("{'error':'sense claus'}") << "sense claus";
        QTest::newRow("sincronitza 500") << connector << "api/connector-sincronitza" << 500 << B("{'error':'x'}")
                                         << "server:x";
        const CridaResum importa = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return QString::number(co_await a.importaCartera(PeticioImporta{}));
        };
        QTest::newRow("importa error") << importa << "api/cartera-importa" << 200 << B("{'error':'x'}") << "server:x";
        QTest::newRow("importa zero") << importa << "api/cartera-importa" << 200 << B("{'ok':true,'desades':0}") << "0";
        QTest::newRow("importa sense desades") << importa << "api/cartera-importa" << 200 << B("{'ok':true}") << "bad";

        const CridaResum provaConnector = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return co_await a.provaConnector(QStringLiteral("k"), std::nullopt);
        };
        QTest::newRow("prova connector") << provaConnector << "api/connector-prova" << 200
                                         << B("{'ok':true,'estat':'ok'}") << "ok";
        QTest::newRow("prova connector sense estat") << provaConnector << "api/connector-prova" << 200
                                                     << B("{'ok':true}") << "bad";
        QTest::newRow("config amb tipus dolent") << provaConnector << "api/connector-prova" << 200
                                                 << B("{'estat':3}") << "bad";
        const CridaResum provaAvisos = [](QuorvelAPI &a) -> QCoro::Task<QString> { co_return co_await a.provaAvisos(); };
        QTest::newRow("prova avisos") << provaAvisos << "api/avisos-prova" << 200
                                      << B("{'estat':'no','avisos_estat':'enviat'}") << "enviat";
        QTest::newRow("prova avisos sense estat") << provaAvisos << "api/avisos-prova" << 200 << B("{'estat':'no'}")
                                                  << "bad";
        const CridaResum compte = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.esborraCompte(QStringLiteral("x"));
            co_return QStringLiteral("ok");
        };
        QTest::newRow("compte no esborrat") << compte << "api/esborra-compte" << 200 << B("{'esborrat':false}") << "bad";
        QTest::newRow("compte contrasenya") << compte << "api/esborra-compte" << 403 << B("{'error':'no'}")
                                            << "server:no";
        const CridaResum beta = [](QuorvelAPI &a) -> QCoro::Task<QString> { co_return (co_await a.betaIOS()).estat; };
        QTest::newRow("beta") << beta << "api/beta-ios" << 200 << B("{'estat':'convidat','correu':'a@b'}") << "convidat";
        QTest::newRow("beta sense correu") << beta << "api/beta-ios" << 200 << B("{'estat':'pendent'}") << "bad";
        const CridaResum suggeriment = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.enviaSuggeriment(QStringLiteral("t"), {}, {});
            co_return QStringLiteral("ok");
        };
        QTest::newRow("suggeriment buit") << suggeriment << "api/suggeriment" << 200 << B("{}") << "bad";
        const CridaResum benvinguda = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.marcaBenvinguda();
            co_return QStringLiteral("ok");
        };
        QTest::newRow("benvinguda objecte buit") << benvinguda << "api/benvinguda" << 200 << B("{}") << "ok";
        QTest::newRow("benvinguda llista") << benvinguda << "api/benvinguda" << 200 << B("[]") << "bad";
        const CridaResum logos = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_return QString::number((co_await a.logosCripto(QStringList(QStringLiteral("BTC")))).size());
        };
        QTest::newRow("logos") << logos << "api/logos-cripto" << 200
                               << B("{'logos':{'BTC':{'logo':'a','logo2':'b','inicial':'B'}}}") << "1";
        QTest::newRow("logo sense logo2") << logos << "api/logos-cripto" << 200
                                          << B("{'logos':{'BTC':{'logo':'a','inicial':'B'}}}") << "decode";
        const CridaResum rendiments = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            const auto r = co_await a.rendimentsCripto(QStringLiteral("BTC"));
            const auto &f = r.mensual.anys.first();
            co_return QStringLiteral("%1 %2 %3 %4")
                .arg(f.valors.size())
                .arg(f.valors.at(1) ? QStringLiteral("v") : QStringLiteral("nul"))
                .arg(f.total ? QStringLiteral("total") : QStringLiteral("sense total"))
                .arg(r.mesos ? QString::number(*r.mesos) : QStringLiteral("sense mesos"));
        };
        const char *taula = "{'anys':[{'any':2025,'valors':[1.5,null]}],'mitjana':[1.5,null],'mediana':[null,null]}";
        QTest::newRow("rendiments amb nuls")
            << rendiments << "api/rendiments-cripto" << 200
            << B(QByteArray("{'simbol':'BTC','error':'','mensual':%T,'trimestral':%T}").replace("%T", taula).constData())
            << "2 nul sense total sense mesos";
        QTest::newRow("rendiments fila sense any")
            << rendiments << "api/rendiments-cripto" << 200
            << B("{'simbol':'BTC','error':'','mensual':{'anys':[{'valors':[]}],'mitjana':[],'mediana':[]},"
                 "'trimestral':{'anys':[],'mitjana':[],'mediana':[]}}")
            << "bad";

        const CridaResum massa = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.segueixCongressistes(QStringList(QStringLiteral("Marta Vilalta")), true);
            co_return QStringLiteral("ok");
        };
        QTest::newRow("massa congressistes") << massa << "api/congres-segueix" << 429 << B("{'error':'massa'}")
                                             << "server:massa";
        const CridaResum mapa = [](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.carregaCanvisMapa(QStringLiteral("api/mapa-canvis/sp500"));
            co_return QStringLiteral("ok");
        };
        QTest::newRow("mapa 500 sense text") << mapa << "api/mapa-canvis/sp500" << 500 << B("") << "server:HTTP 500";
        QTest::newRow("mapa 401") << mapa << "api/mapa-canvis/sp500" << 401 << B("") << "401";
    }
    void respostes()
    {
        QFETCH(CridaResum, crida);
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        m_servidor.forcaEstat(cami, estat, cos);
        QCOMPARE(resum(espera(crida(*m_api))), esperat);
    }

    // ---- the uploads ----

    void nomDeLaCaptura_data()
    {
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("nom");
        QTest::newRow("png") << "image/png" << "captura.png";
        QTest::newRow("jpeg") << "image/jpeg" << "captura.jpeg";
        QTest::newRow("sense barra") << "png" << "captura.png";
        QTest::newRow("buit") << "" << "captura.png";
        QTest::newRow("barra final") << "image/" << "captura.image";
        QTest::newRow("nomes barres") << "//" << "captura.png";
    }
    void nomDeLaCaptura()
    {
        QFETCH(QString, tipus);
        QFETCH(QString, nom);
        QCOMPARE(QuorvelAPI::nomCaptura(tipus), nom);
        const auto r = espera(m_api->importaImatge(QByteArrayLiteral("\x89PNG dades"), tipus));
        QVERIFY(r.ok());
        const PeticioRegistrada p = darrera(QStringLiteral("api/cartera-imatge"));
        const auto parts = llegeixMultipart(p.tipus, p.cos);
        QVERIFY(parts);
        QCOMPARE(parts->size(), 1);
        QCOMPARE(parts->first().camp, QStringLiteral("imatge"));
        QCOMPARE(parts->first().nomFitxer, nom);
        QCOMPARE(parts->first().tipus, tipus.toUtf8()); // as the caller gave it, also when empty
        QCOMPARE(r.valor->font, QStringLiteral("captura"));
    }

    // A broker's file goes out as bytes with a fixed type, and the stand-in
    // proposes the rows it can read.
    void importaUnFitxer()
    {
        const QByteArray csv = "Symbol;Quantity;Price;Currency\nAAPL;10;180.5;USD\nMALAMENT;x;1;EUR\nSAN.MC;300;4.1;EUR\n";
        const auto r = espera(m_api->importaFitxer(csv, QStringLiteral("posicions.csv")));
        QVERIFY(r.ok());
        const PeticioRegistrada p = darrera(QStringLiteral("api/cartera-fitxer"));
        const auto parts = llegeixMultipart(p.tipus, p.cos);
        QVERIFY(parts);
        QCOMPARE(parts->first().camp, QStringLiteral("fitxer"));
        QCOMPARE(parts->first().nomFitxer, QStringLiteral("posicions.csv"));
        QCOMPARE(parts->first().tipus, QByteArray("application/octet-stream"));
        QCOMPARE(parts->first().dades, csv);
        // A line that cannot be read stays, marked and named, for the user to fix.
        QCOMPARE(r.valor->files.size(), 3);
        QCOMPARE(r.valor->files.at(1).quantity, std::nullopt);
        QVERIFY(r.valor->files.at(1).proposat);
        QCOMPARE(r.valor->files.at(2).ticker, QStringLiteral("SAN.MC"));
        QVERIFY(r.valor->error && r.valor->error->contains(QStringLiteral("línia 3")));
    }

    // ---- the stand-in's own behaviour ----

    // A new portfolio filled by an import and a hand-entered ledger: what the
    // backend holds adds up, and the welcome state follows the positions.
    void carteraCoherent()
    {
        QNetworkAccessManager nam;
        const QString correu = QStringLiteral("nou@quorvel.local");
        m_servidor.afegeixCompte(correu, QStringLiteral("una-contrasenya-llarga"));
        QVERIFY(entra(nam, m_servidor.adreca(), correu, QStringLiteral("una-contrasenya-llarga")));
        QuorvelAPI api(m_servidor.adreca(), &nam);

        auto benvinguda = espera(api.estatBenvinguda());
        QVERIFY(benvinguda.ok());
        QCOMPARE(*benvinguda.valor, (EstatBenvinguda{false, 0}));

        const auto nova = espera(api.novaCartera(QStringLiteral("Proves")));
        QVERIFY(nova.ok());
        QVERIFY(espera(api.triaCartera(*nova.valor)).ok());
        const auto proposta = espera(api.importaFitxer("ticker,quantity,price\nMSFT,4,400\n", QStringLiteral("a.csv")));
        QVERIFY(proposta.ok());
        PeticioImporta peticio;
        for (const auto &f : proposta.valor->files)
            peticio.files.append(FilaImporta::de(f));
        const auto desades = espera(api.importaCartera(peticio));
        QVERIFY(desades.ok());
        QCOMPARE(*desades.valor, 1);

        PeticioPosicio pos;
        pos.ticker = QStringLiteral("ETH");
        pos.label = QStringLiteral("Ethereum");
        pos.quantity = 2;
        pos.avgPrice = 3000;
        const auto id = espera(api.desaPosicio(pos));
        QVERIFY(id.ok());
        PeticioMoviment m{*id.valor, QStringLiteral("2026-01-10"), QStringLiteral("compra"), 1, 1800.0,
            QStringLiteral("USD"), {}, {}, {}};
        const auto llibre = espera(api.afegeixMoviment(m));
        QVERIFY(llibre.ok());
        QVERIFY(llibre.valor->estat);
        QCOMPARE(llibre.valor->estat->quantitat, 3.0);
        QCOMPARE(llibre.valor->estat->preuMitja, 2600.0);
        const qint64 primer = llibre.valor->moviments.first().id;
        const auto despres = espera(api.esborraMoviment(primer));
        QVERIFY(despres.ok());
        QCOMPARE(despres.valor->estat->quantitat, 2.0);

        benvinguda = espera(api.estatBenvinguda());
        QCOMPARE(benvinguda.valor->posicions, 2);
        QVERIFY(espera(api.marcaBenvinguda()).ok());
        QVERIFY(espera(api.estatBenvinguda()).valor->vista);

        // the last portfolio of an account is never deleted
        QCOMPARE(*espera(api.esborraCartera(*nova.valor)).valor, true);
        const auto ordre = espera(api.ordenaCarteres({}));
        QCOMPARE(ordre.valor->size(), 1);
        QCOMPARE(*espera(api.esborraCartera(ordre.valor->first())).valor, false);
    }

    void llistesIImportacio()
    {
        const auto r = espera(m_api->accioLlista(QStringLiteral("importa"), {}, QStringLiteral("Tech"),
            QStringLiteral("###Accions\nNASDAQ:AAPL,nasdaq:msft,XYZ:RES")));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->fora, QStringList{QStringLiteral("XYZ:RES")});
        for (const auto &l : r.valor->llistes)
            if (l.id == r.valor->activa)
                QCOMPARE(l.n, 2);
        // the tracking screen is fetched every time
        QVERIFY(espera(m_api->carregaSeguiment()).ok());
        QVERIFY(espera(m_api->carregaSeguiment()).ok());
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == QLatin1String("api/seguiment");
        QCOMPARE(n, 2);
    }

    // One alert per release key whatever the letter case: posting it again
    // changes its lead time, and removing it clears its key.
    void avisosCalendariPerClau()
    {
        const auto u = espera(m_api->posaAvisCalendari(QStringLiteral("IPC"), QStringLiteral("EUR"), 30));
        QVERIFY(u.ok());
        QVERIFY(u.valor->ok);
        const qsizetype n = u.valor->subscrits().size();
        const qint64 id = u.valor->subscritsClaus.value(QStringLiteral("ipc|eur"), -1);
        QVERIFY(id >= 0);
        const auto d = espera(m_api->posaAvisCalendari(QStringLiteral("ipc"), QStringLiteral("eur"), 1440));
        QVERIFY(d.ok());
        QCOMPARE(d.valor->subscrits().size(), n);
        QCOMPARE(d.valor->subscritsClaus.value(QStringLiteral("ipc|eur")), id);
        for (const AvisCalendari &a : d.valor->subscrits())
            if (a.id == id)
                QCOMPARE(a.minuts, 1440);
        const auto t = espera(m_api->treuAvisCalendari(id));
        QVERIFY(t.ok());
        QCOMPARE(t.valor->subscrits().size(), n - 1);
        QVERIFY(!t.valor->subscritsClaus.contains(QStringLiteral("ipc|eur")));
    }

    void esborrarElCompteDemanaLaContrasenya()
    {
        QNetworkAccessManager nam;
        const QString correu = QStringLiteral("marxa@quorvel.local");
        const QString contrasenya = QStringLiteral("contrasenya-bona-1");
        m_servidor.afegeixCompte(correu, contrasenya);
        QVERIFY(entra(nam, m_servidor.adreca(), correu, contrasenya));
        QuorvelAPI api(m_servidor.adreca(), &nam);
        QCOMPARE(resum(espera([](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.esborraCompte(QStringLiteral("dolenta"));
            co_return QStringLiteral("ok");
        }(api))),
            QStringLiteral("server:La contrasenya no és correcta."));
        QVERIFY(espera(api.esborraCompte(contrasenya)).ok());
        QNetworkAccessManager altre;
        QVERIFY(!entra(altre, m_servidor.adreca(), correu, contrasenya));
        QCOMPARE(resum(espera([](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.estatBenvinguda();
            co_return QStringLiteral("ok");
        }(api))),
            QStringLiteral("401"));
    }

    // Secrets reach the stand-in but never its output, its replies, its
    // request log (without body recording) or any file.
    void secretsNoSurten()
    {
        m_servidor.registraCossos(false);
        const QString clau = QStringLiteral("SECRETCLAUEXCHANGE0123456789abcd");
        const QString secret = QStringLiteral("SECRETSIGNATURA9876543210");
        const QString clauIa = QStringLiteral("SECRETIA-sk-000111222");
        const QString token = QStringLiteral("SECRETBOT:123456:abcdef");
        missatges.clear();
        const auto anterior = qInstallMessageHandler(recull);
        QMap<QString, QString> camps;
        camps.insert(QStringLiteral("key"), clau);
        camps.insert(QStringLiteral("secret"), secret);
        QList<RespostaConfig> respostes;
        auto desa = [&](QCoro::Task<RespostaConfig> t) {
            auto r = espera(std::move(t));
            QVERIFY(r.ok());
            respostes.append(*r.valor);
        };
        desa(m_api->desaClausConnector(QStringLiteral("binance"), camps, std::nullopt));
        desa(m_api->desaClauAnthropic(clauIa));
        desa(m_api->desaAvisos(token, QStringLiteral("42")));
        QVERIFY(espera(m_api->provaConnector(QStringLiteral("binance"), std::nullopt)).valor->startsWith(QLatin1String("OK")));
        QVERIFY(espera(m_api->provaAvisos()).valor->startsWith(QLatin1String("OK")));
        espera(m_api->esborraCompte(QStringLiteral("SECRETCONTRASENYA-dolenta")));
        qInstallMessageHandler(anterior);

        const QStringList secrets{clau, secret, clauIa, token, QStringLiteral("SECRETCONTRASENYA")};
        // The record says only that keys are held; no key, not even masked.
        QVERIFY(respostes.last().teClau.value_or(false));
        const QByteArray registre = m_servidor.respostaInterna(
            QStringLiteral("api/pantalla/configuracio"), ServidorLocal::correuDemo()).cos;
        QVERIFY(registre.contains("\"configurat\":true"));
        QVERIFY(!registre.contains("\xe2\x80\xa2"));
        for (const auto &s : secrets) {
            QVERIFY2(!registre.contains(s.toUtf8()), qPrintable(s));
            QVERIFY2(!registre.contains(s.right(4).toUtf8()), qPrintable(s));
        }
        for (const auto &m : missatges)
            for (const auto &s : secrets)
                QVERIFY2(!m.contains(s), qPrintable(m));
        for (const auto &p : m_servidor.registre()) {
            QVERIFY(p.cos.isEmpty());
            for (const auto &[nom, valor] : p.capcaleres)
                for (const auto &s : secrets)
                    QVERIFY(!valor.contains(s.toUtf8()));
        }
        QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.size() > 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray dades = f.readAll();
            for (const auto &s : secrets)
                QVERIFY2(!dades.contains(s.toUtf8()), qPrintable(f.fileName()));
        }
    }

    // The two diagnostics reports never throw, even with no backend at all.
    void informesSenseServidor()
    {
        const quint16 port = portSenseEscoltar();
        QNetworkAccessManager nam;
        QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)), &nam);
        QVERIFY(espera(api.registraError(QStringLiteral("natiu"), QStringLiteral("1"), QStringLiteral("p"),
                           QStringLiteral("m"), QStringLiteral("d")))
                    .ok());
        const auto us = espera(api.registraUs(QStringLiteral("1"), {}));
        QVERIFY(us.ok());
        QCOMPARE(*us.valor, false);
    }
};

QTEST_GUILESS_MAIN(TestPantallesApi)
#include "tst_pantallesapi.moc"
