#include "tst_pantallesapi_files.h"

// Every record the rows' calls return must be complete here, as in the test
// itself: awaiting a call whose record is only declared still compiles.
#include "Client/QuorvelAPI.h"
#include "Pantalles/Mapa.h"

#include <QTest>

namespace FilesPantallesApi {

QByteArray B(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

void filesCossos()
{
    QTest::addColumn<Crida>("crida");
    QTest::addColumn<QString>("cami");
    QTest::addColumn<QByteArray>("esperat"); // JSON compared as objects, or exact bytes when not an object

    auto fila = [](const char *nom, Crida c, const char *cami, const QByteArray &cos) {
        QTest::newRow(nom) << c << QString::fromLatin1(cami) << cos;
    };
    fila(
        "refresc insiders", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaInsiders(); },
        "api/insiders-refresca", "{}");
    fila(
        "refresc congres", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaCongres(); },
        "api/congres-refresca", "{}");
    fila(
        "refresc mapa", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaMapa(); },
        "api/mapa-refresca", "{}");
    fila(
        "refresc cripto", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.refrescaCripto(); },
        "api/cripto-refresca", "{}");
    fila(
        "moneders", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.sincronitzaMoneders(); },
        "api/moneders-sincronitza", "{}");
    fila(
        "prova avisos", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.provaAvisos(); },
        "api/avisos-prova", "{}");
    fila(
        "benvinguda vista", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.marcaBenvinguda(); },
        "api/benvinguda", "{}");
    fila(
        "watch amb textos buits",
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.afegeixWatch(QStringLiteral("AAPL"), {}, {}); },
        "api/watchlist", B("{'ticker':'AAPL','label':'','grup':''}"));
    fila(
        "avis calendari",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.posaAvisCalendari(QStringLiteral("IPC"), QString(), 30);
        },
        "api/calendari-avis", B("{'titol':'IPC','moneda':'','minuts':30}"));
    fila(
        "perfil",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            QMap<QString, QString> r;
            r.insert(QStringLiteral("horitzo"), QStringLiteral("3"));
            co_await a.desaPerfil(r, QStringLiteral("Anna"));
        },
        "api/perfil", B("{'respostes':{'horitzo':'3'},'autor':'Anna'}"));
    fila(
        "contacte sec",
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaContacteEdgar(QStringLiteral("a@b.cat")); },
        "api/edgar-contacte", B("{'contact':'a@b.cat'}"));
    fila(
        "llista tria",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.accioLlista(QStringLiteral("tria"), QStringLiteral("l1"), {}, {});
        },
        "api/llista", B("{'accio':'tria','id':'l1','nom':'','text':''}"));
    fila(
        "llista importa",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.accioLlista(
                QStringLiteral("importa"), {}, QStringLiteral("Tech"), QStringLiteral("NASDAQ:AAPL"));
        },
        "api/llista", B("{'accio':'importa','id':'','nom':'Tech','text':'NASDAQ:AAPL'}"));
    fila(
        "segueix un congressista",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.segueixCongressistes(QStringList(QStringLiteral("Marta Vilalta")), false);
        },
        "api/congres-segueix", B("{'membres':['Marta Vilalta'],'vendes':false}"));
    fila(
        "deixa congressista",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.deixaCongressista(QStringLiteral("Marta Vilalta"));
        },
        "api/congres-deixa", B("{'membre':'Marta Vilalta'}"));
    fila(
        "cartera sense nom", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.novaCartera({}); },
        "api/cartera-nova", B("{'name':''}"));
    fila(
        "ordre buit", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.ordenaCarteres({}); },
        "api/carteres-ordre", B("{'ids':[]}"));
    fila(
        "obre moviments",
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.obreMoviments(9, QStringLiteral("2024-02-29")); },
        "api/moviment-obre", B("{'posicio':9,'data':'2024-02-29'}"));
    fila(
        "posicio nova sense id",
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
    fila(
        "connector sincronitza buit",
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.sincronitzaConnector({}); },
        "api/connector-sincronitza", B("{'ident':''}"));
    fila(
        "claus sense cartera",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            QMap<QString, QString> c;
            c.insert(QStringLiteral("key"), QStringLiteral("k"));
            co_await a.desaClausConnector(QStringLiteral("binance"), c, std::nullopt);
        },
        "api/connector-claus", B("{'ident':'binance','camps':{'key':'k'}}"));
    fila(
        "claus amb cartera 3",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            co_await a.desaClausConnector(QStringLiteral("binance"), {}, 3);
        },
        "api/connector-claus", B("{'ident':'binance','camps':{},'cartera':3}"));
    fila(
        "trade sense cartera",
        [](QuorvelAPI &a) -> QCoro::Task<void> {
            QMap<QString, bool> per;
            per.insert(QStringLiteral("kraken"), true);
            co_await a.desaTradeConfig(true, 250, per, std::nullopt);
        },
        "api/trade-config", B("{'actiu':true,'max_eur':250,'per_exchange':{'kraken':true}}"));
    fila(
        "llindars", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaLlindars(10, 25, 5); },
        "api/llindars", B("{'max_position_pct':10,'max_platform_pct':25,'max_tokenized_pct':5}"));
    fila(
        "pols", [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.desaPols(2.5); }, "api/pols-llindar",
        B("{'pols_eur':2.5}"));
}

void filesConsultes()
{
    QTest::addColumn<Crida>("crida");
    QTest::addColumn<QString>("cami");
    QTest::addColumn<QString>("consulta");
    QTest::newRow("cerca buida") << Crida(
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.cercaGuru({}); })
                                 << QStringLiteral("gurus-cerca") << QStringLiteral("q=");
    QTest::newRow("cerca amb espai") << Crida(
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.cercaGuru(QStringLiteral("a&b c")); })
                                     << QStringLiteral("gurus-cerca") << QStringLiteral("q=a%26b%20c");
    QTest::newRow("logos en ordre i amb repetits") << Crida([](QuorvelAPI &a) -> QCoro::Task<void> {
        QStringList s;
        s << QStringLiteral("ETH") << QStringLiteral("BTC") << QStringLiteral("ETH");
        co_await a.logosCripto(s);
    }) << QStringLiteral("api/logos-cripto") << QStringLiteral("s=ETH%2CBTC%2CETH");
    QTest::newRow("rendiments") << Crida(
        [](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.rendimentsCripto(QStringLiteral("BTC")); })
                                << QStringLiteral("api/rendiments-cripto") << QStringLiteral("s=BTC");
    QTest::newRow("seguiment sense consulta")
        << Crida([](QuorvelAPI &a) -> QCoro::Task<void> { co_await a.carregaSeguiment(); })
        << QStringLiteral("api/seguiment") << QString();
}

void filesRespostes()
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
    QTest::newRow("cerca sense cik")
        << guru << "gurus-cerca" << 200
        << B("[{'cik':'1','name':'A'},{'name':'B'},{'cik':'3','name':'C','last':'d'}]") << "1/-,3/d";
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
    QTest::newRow("cartera no esborrada")
        << esborraCartera << "api/cartera-esborra" << 200 << B("{'ok':true,'esborrada':false}") << "false";
    const CridaResum ordre = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        QStringList r;
        QList<qint64> ids;
        ids << 1 << 2;
        for (qint64 id : co_await a.ordenaCarteres(ids))
            r.append(QString::number(id));
        co_return r.join(QLatin1Char(','));
    };
    QTest::newRow("ordre de la resposta")
        << ordre << "api/carteres-ordre" << 200 << B("{'ids':[2,9,1]}") << "2,9,1";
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
        << moviment << "api/moviment" << 200 << B("{'posicio':{'id':4},'moviments':[],'error':''}")
        << "server:";
    QTest::newRow("llibre amb error nul")
        << moviment << "api/moviment" << 200 << B("{'posicio':{'id':4},'moviments':[],'error':null}") << "4";

    const CridaResum fitxer = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        const auto p = co_await a.importaFitxer("x", QStringLiteral("f.csv"));
        co_return QStringLiteral("%1 files, error %2")
            .arg(p.files.size())
            .arg(p.error.value_or(QStringLiteral("-")));
    };
    QTest::newRow("proposta nomes error")
        << fitxer << "api/cartera-fitxer" << 200 << B("{'error':'ilegible'}") << "0 files, error ilegible";
    QTest::newRow("proposta no objecte") << fitxer << "api/cartera-fitxer" << 200 << B("[]") << "bad";
    const CridaResum connector = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        const auto p = co_await a.sincronitzaConnector(QStringLiteral("k"));
        co_return p.error.value_or(QStringLiteral("-"));
    };
    QTest::newRow("sincronitza amb error")
        << connector << "api/connector-sincronitza" << 200 << B("{'error':'sense claus'}") << "sense claus";
    QTest::newRow("sincronitza 500") << connector << "api/connector-sincronitza" << 500 << B("{'error':'x'}")
                                     << "server:x";
    const CridaResum importa = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        co_return QString::number(co_await a.importaCartera(PeticioImporta{}));
    };
    QTest::newRow("importa error") << importa << "api/cartera-importa" << 200 << B("{'error':'x'}")
                                   << "server:x";
    QTest::newRow("importa zero") << importa << "api/cartera-importa" << 200 << B("{'ok':true,'desades':0}")
                                  << "0";
    QTest::newRow("importa sense desades")
        << importa << "api/cartera-importa" << 200 << B("{'ok':true}") << "bad";

    const CridaResum provaConnector = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        co_return co_await a.provaConnector(QStringLiteral("k"), std::nullopt);
    };
    QTest::newRow("prova connector") << provaConnector << "api/connector-prova" << 200
                                     << B("{'ok':true,'estat':'ok'}") << "ok";
    QTest::newRow("prova connector sense estat")
        << provaConnector << "api/connector-prova" << 200 << B("{'ok':true}") << "bad";
    QTest::newRow("config amb tipus dolent")
        << provaConnector << "api/connector-prova" << 200 << B("{'estat':3}") << "bad";
    const CridaResum provaAvisos
        = [](QuorvelAPI &a) -> QCoro::Task<QString> { co_return co_await a.provaAvisos(); };
    QTest::newRow("prova avisos") << provaAvisos << "api/avisos-prova" << 200
                                  << B("{'estat':'no','avisos_estat':'enviat'}") << "enviat";
    QTest::newRow("prova avisos sense estat")
        << provaAvisos << "api/avisos-prova" << 200 << B("{'estat':'no'}") << "bad";
    const CridaResum compte = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        co_await a.esborraCompte(QStringLiteral("x"));
        co_return QStringLiteral("ok");
    };
    QTest::newRow("compte no esborrat")
        << compte << "api/esborra-compte" << 200 << B("{'esborrat':false}") << "bad";
    QTest::newRow("compte contrasenya")
        << compte << "api/esborra-compte" << 403 << B("{'error':'no'}") << "server:no";
    const CridaResum beta
        = [](QuorvelAPI &a) -> QCoro::Task<QString> { co_return (co_await a.betaIOS()).estat; };
    QTest::newRow("beta") << beta << "api/beta-ios" << 200 << B("{'estat':'convidat','correu':'a@b'}")
                          << "convidat";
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
    const char *taula
        = "{'anys':[{'any':2025,'valors':[1.5,null]}],'mitjana':[1.5,null],'mediana':[null,null]}";
    QTest::newRow("rendiments amb nuls")
        << rendiments << "api/rendiments-cripto" << 200
        << B(QByteArray("{'simbol':'BTC','error':'','mensual':%T,'trimestral':%T}")
                   .replace("%T", taula)
                   .constData())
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
    QTest::newRow("massa congressistes")
        << massa << "api/congres-segueix" << 429 << B("{'error':'massa'}") << "server:massa";
    const CridaResum mapa = [](QuorvelAPI &a) -> QCoro::Task<QString> {
        co_await a.carregaCanvisMapa(QStringLiteral("api/mapa-canvis/sp500"));
        co_return QStringLiteral("ok");
    };
    QTest::newRow("mapa 500 sense text")
        << mapa << "api/mapa-canvis/sp500" << 500 << B("") << "server:HTTP 500";
    QTest::newRow("mapa 401") << mapa << "api/mapa-canvis/sp500" << 401 << B("") << "401";
}

} // namespace FilesPantallesApi
