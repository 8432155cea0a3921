// The shell's backend calls, the reporter, the sidebar-order store and the
// saved views, against the in-process stand-in over HTTPS.

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/Diagnostic.h"
#include "Closca/Novetats.h"
#include "Closca/OrdreMenu.h"
#include "Closca/RegistrePantalles.h"
#include "Comu/EsperaTasca.h"
#include "Kit/ModelVistes.h"
#include "Kit/VistesTaula.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

namespace {

std::optional<APIError::Cas> casAPI(std::exception_ptr e)
{
    if (!e)
        return std::nullopt;
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.cas();
    } catch (...) {
    }
    return std::nullopt;
}

QJsonObject cosJson(const PeticioRegistrada &p)
{
    return QJsonDocument::fromJson(p.cos).object();
}

} // namespace

class TestClosca : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

    QList<PeticioRegistrada> peticions(const QString &cami, const QByteArray &metode = "POST") const
    {
        QList<PeticioRegistrada> r;
        for (const auto &p : m_servidor.registre())
            if (p.cami == cami && p.metode == metode)
                r.append(p);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("closca-api"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("login")));
        req.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
            + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
        const auto r = espera(Xarxa::envia(&m_nam, req, "POST", form));
        QVERIFY(r.valor);
        QCOMPARE(r.valor->status, 200);
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        QSettings().clear();
    }

    // ---- sidebar order ----

    void ordreMenuAnadaITornada()
    {
        auto r = espera(m_api->carregaOrdreMenu());
        QVERIFY(!r.error);
        QVERIFY(!*r.valor);

        const QList<OrdreGrup> o{
            {QStringLiteral("Recerca"), {QStringLiteral("fons")}}, {QStringLiteral("Cartera"), {}}};
        QVERIFY(espera(m_api->desaOrdreMenu(o)).ok());
        r = espera(m_api->carregaOrdreMenu());
        QCOMPARE(r.valor->value(), o);

        QVERIFY(espera(m_api->desaOrdreMenu(QList<OrdreGrup>{})).ok());
        QCOMPARE(cosJson(peticions(QStringLiteral("api/menu-ordre")).last()),
            (QJsonObject{{QStringLiteral("ordre"), QJsonArray()}}));

        // nothing: the body is "{}", back to the default order
        QVERIFY(espera(m_api->desaOrdreMenu(std::nullopt)).ok());
        QCOMPARE(peticions(QStringLiteral("api/menu-ordre")).last().cos, QByteArray("{}"));
        r = espera(m_api->carregaOrdreMenu());
        QVERIFY(!*r.valor);
    }

    void ordreMenuRespostes_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("grups"); // -1: nothing, -2: badResponse
        QTest::newRow("objecte buit") << QByteArray("{}") << -1;
        QTest::newRow("ordre nul") << QByteArray(R"({"ordre":null})") << -1;
        QTest::newRow("un grup") << QByteArray(R"({"ordre":[{"g":"Cartera","e":["avui"]}]})") << 1;
        QTest::newRow("un grup dolent") << QByteArray(R"({"ordre":[{"g":"A","e":[]},{"g":"B"}]})") << -2;
        QTest::newRow("no es objecte") << QByteArray("[]") << -2;
    }
    void ordreMenuRespostes()
    {
        QFETCH(QByteArray, cos);
        QFETCH(int, grups);
        m_servidor.forcaEstat(QStringLiteral("api/menu-ordre"), 200, cos);
        const auto r = espera(m_api->carregaOrdreMenu());
        if (grups == -2) {
            QCOMPARE(casAPI(r.error), APIError::Cas::badResponse);
            return;
        }
        QVERIFY(!r.error);
        QCOMPARE(r.valor->has_value(), grups >= 0);
        if (grups >= 0)
            QCOMPARE(r.valor->value().size(), grups);
    }

    // The last change wins: while one save runs, only the newest waits.
    void ordreMenuDesaEnSerie()
    {
        OrdreMenu store;
        m_servidor.retarda(QStringLiteral("api/menu-ordre"), 300, 1);
        const QList<OrdreGrup> a{{QStringLiteral("Operar"), {}}};
        const QList<OrdreGrup> b{{QStringLiteral("Mercats"), {}}};
        const QList<OrdreGrup> c{{QStringLiteral("Recerca"), {}}};
        store.desa(a, *m_api);
        store.desa(b, *m_api);
        store.desa(c, *m_api);
        QCOMPARE(store.ordre(), std::optional(c));
        QTRY_COMPARE(peticions(QStringLiteral("api/menu-ordre")).size(), 2);
        QTest::qWait(50);
        const auto posts = peticions(QStringLiteral("api/menu-ordre"));
        QCOMPARE(posts.size(), 2);
        QCOMPARE(cosJson(posts.at(0)).value(QStringLiteral("ordre")).toArray(), jsonOrdre(a));
        QCOMPARE(cosJson(posts.at(1)).value(QStringLiteral("ordre")).toArray(), jsonOrdre(c));
        QCOMPARE(espera(m_api->carregaOrdreMenu()).valor->value(), c);

        // stored locally, and read back by a new store
        QCOMPARE(OrdreMenu().ordre(), std::optional(c));
        store.desa(std::nullopt, *m_api);
        QVERIFY(!QSettings().contains(OrdreMenu::clau));
        QTRY_VERIFY(!espera(m_api->carregaOrdreMenu()).valor->has_value());
    }

    // A failed save does not stop the newest waiting one.
    void ordreMenuDesaDespresDUnaFallada()
    {
        OrdreMenu store;
        m_servidor.forcaEstat(QStringLiteral("api/menu-ordre"), 503, {}, "application/json", 1);
        m_servidor.retarda(QStringLiteral("api/menu-ordre"), 200, 1);
        const QList<OrdreGrup> a{{QStringLiteral("Operar"), {}}};
        const QList<OrdreGrup> b{{QStringLiteral("Mercats"), {}}};
        store.desa(a, *m_api);
        store.desa(b, *m_api);
        QTRY_COMPARE(peticions(QStringLiteral("api/menu-ordre")).size(), 2);
        QTRY_COMPARE(espera(m_api->carregaOrdreMenu()).valor->value(), b);
        QCOMPARE(store.ordre(), std::optional(b));
    }

    void ordreMenuCarrega()
    {
        const QList<OrdreGrup> servidor{{QStringLiteral("Recerca"), {QStringLiteral("congres")}}};
        QVERIFY(espera(m_api->desaOrdreMenu(servidor)).ok());

        OrdreMenu store;
        QVERIFY(espera(store.carrega(*m_api)).ok());
        QCOMPARE(store.ordre(), std::optional(servidor));

        // the backend holds no order: the local one goes too
        QVERIFY(espera(m_api->desaOrdreMenu(std::nullopt)).ok());
        QVERIFY(espera(store.carrega(*m_api)).ok());
        QVERIFY(!store.ordre());
        QVERIFY(!QSettings().contains(OrdreMenu::clau));

        // a failed load changes nothing
        store.desa(servidor, *m_api);
        QTRY_COMPARE(peticions(QStringLiteral("api/menu-ordre")).size(), 3);
        m_servidor.forcaEstat(QStringLiteral("api/menu-ordre"), 503);
        QVERIFY(espera(store.carrega(*m_api)).ok());
        QCOMPARE(store.ordre(), std::optional(servidor));
    }

    // A load that answers after the user reordered must not bring back the
    // older order.
    void ordreMenuCarregaSuperada()
    {
        const QList<OrdreGrup> vell{{QStringLiteral("Recerca"), {}}};
        const QList<OrdreGrup> nou{{QStringLiteral("Operar"), {}}};
        QVERIFY(espera(m_api->desaOrdreMenu(vell)).ok());
        OrdreMenu store;
        m_servidor.retarda(QStringLiteral("api/menu-ordre"), 200, 1);
        auto carrega = captura(store.carrega(*m_api));
        store.desa(nou, *m_api);
        QVERIFY(QCoro::waitFor(std::move(carrega)).ok());
        QCOMPARE(store.ordre(), std::optional(nou));
        QTRY_COMPARE(espera(m_api->carregaOrdreMenu()).valor->value(), nou);
    }

    // A load that starts while a save is still on its way may be answered
    // with the order from before that save: the local order stays.
    void ordreMenuCarregaDuranteUnDesament()
    {
        const QList<OrdreGrup> vell{{QStringLiteral("Recerca"), {}}};
        const QList<OrdreGrup> nou{{QStringLiteral("Operar"), {}}};
        QVERIFY(espera(m_api->desaOrdreMenu(vell)).ok());
        OrdreMenu store;
        m_servidor.retarda(QStringLiteral("api/menu-ordre"), 300, 1);
        store.desa(nou, *m_api);
        // the save has reached the backend, its answer has not come back yet
        QTRY_COMPARE(peticions(QStringLiteral("api/menu-ordre")).size(), 2);
        // the load is answered from before the save
        m_servidor.forcaEstat(QStringLiteral("api/menu-ordre"), 200,
            QJsonDocument(QJsonObject{{QStringLiteral("ordre"), jsonOrdre(vell)}}).toJson(),
            "application/json", 1);
        QVERIFY(espera(store.carrega(*m_api)).ok());
        QCOMPARE(store.ordre(), std::optional(nou));
        QTRY_COMPARE(espera(m_api->carregaOrdreMenu()).valor->value(), nou);
    }

    void ordreMenuLocalIllegible()
    {
        QSettings().setValue(OrdreMenu::clau, QByteArray("[{\"g\":3}]"));
        QVERIFY(!OrdreMenu().ordre());
        QVERIFY(QSettings().contains(OrdreMenu::clau));
    }

    // ---- release notes ----

    void novetats()
    {
        const auto r = espera(m_api->novetats());
        QVERIFY(!r.error);
        QCOMPARE(r.valor->size(), 3);
        QCOMPARE(r.valor->first().versio, ServidorLocal::versionsNovetats().first());
        QVERIFY(r.valor->last().punts.isEmpty());

        m_servidor.forcaEstat(
            QStringLiteral("api/novetats"), 200, R"({"versions":[{"versio":"1.0","data":"d","punts":[]}]})");
        QCOMPARE(casAPI(espera(m_api->novetats()).error), APIError::Cas::badResponse);
    }

    void novetatsPendentsAmbServidor_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("desada");
        // The stand-in's newest and the one before it.
        const QStringList vs = ServidorLocal::versionsNovetats();
        QTest::newRow("versio nova a la llista") << vs.at(1) << vs.at(0) << false << vs.at(0) << vs.at(0);
        QTest::newRow("versio nova fora de la llista") << vs.at(0) << "99.0.0" << false << ""
                                                       << "99.0.0";
        QTest::newRow("el servidor falla") << vs.at(1) << vs.at(0) << true << "" << vs.at(1);
    }
    void novetatsPendentsAmbServidor()
    {
        QFETCH(QString, vista);
        QFETCH(QString, actual);
        QFETCH(bool, falla);
        QFETCH(QString, mostra);
        QFETCH(QString, desada);
        QSettings().setValue(NovetatsVistes::clau, vista);
        if (falla)
            m_servidor.forcaEstat(QStringLiteral("api/novetats"), 502);
        const auto f = QCoro::waitFor(novetatsPendents(actual, false, [this] { return m_api->novetats(); }));
        QCOMPARE(f ? f->nomes.value().versio : QString(), mostra);
        QCOMPARE(QSettings().value(NovetatsVistes::clau).toString(), desada);
    }

    // The running version is the application's own.
    void novetatsPendentsDeLAplicacio_data()
    {
        QTest::addColumn<QString>("versioApp"); // empty: unknown
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("desada");
        const QStringList vs = ServidorLocal::versionsNovetats();
        QTest::newRow("versio de l'aplicacio") << vs.at(0) << vs.at(0) << vs.at(0);
        QTest::newRow("sense versio: res i res desat") << ""
                                                       << "" << vs.at(1);
    }
    void novetatsPendentsDeLAplicacio()
    {
        QFETCH(QString, versioApp);
        QFETCH(QString, mostra);
        QFETCH(QString, desada);
        QCoreApplication::setApplicationVersion(versioApp);
        QSettings().setValue(NovetatsVistes::clau, ServidorLocal::versionsNovetats().at(1));
        const auto f = QCoro::waitFor(novetatsPendents(*m_api, false));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        QCOMPARE(f ? f->nomes.value().versio : QString(), mostra);
        QCOMPARE(QSettings().value(NovetatsVistes::clau).toString(), desada);
    }

    // ---- saved table views ----

    void vistes()
    {
        auto r = espera(m_api->vistes(QStringLiteral("fons")));
        QVERIFY(!r.error);
        QVERIFY(r.valor->vistes.isEmpty());
        QVERIFY(r.valor->potDesar);

        VistesTaula v;
        EstatTaula e;
        e.clica(QStringLiteral("preu"), false);
        e.dens = QStringLiteral("compacta");
        v.vistes.insert(QStringLiteral("Meva"), e);
        v.actual = QStringLiteral("Meva");
        v.potDesar = true;
        QVERIFY(espera(m_api->desaVistes(QStringLiteral("fons"), v)).ok());
        const auto post = peticions(QStringLiteral("api/vistes")).last();
        QCOMPARE(post.consulta, QStringLiteral("taula=fons"));
        QCOMPARE(cosJson(post).keys(), (QStringList{QStringLiteral("actual"), QStringLiteral("vistes")}));
        r = espera(m_api->vistes(QStringLiteral("fons")));
        QCOMPARE(*r.valor, v);
        // another table has its own views
        QVERIFY(espera(m_api->vistes(QStringLiteral("altra"))).valor->vistes.isEmpty());
    }

    void desaVistesResposta_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("exit");
        QTest::newRow("ok fals") << QByteArray(R"({"ok":false})") << true;
        QTest::newRow("sense ok") << QByteArray("{}") << false;
        QTest::newRow("ok no booleà") << QByteArray(R"({"ok":"si"})") << false;
    }
    void desaVistesResposta()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, exit);
        m_servidor.forcaEstat(QStringLiteral("api/vistes"), 200, cos);
        const auto e = espera(m_api->desaVistes(QStringLiteral("t"), VistesTaula{}));
        QCOMPARE(e.ok(), exit);
        if (!exit)
            QCOMPARE(casAPI(e.error), APIError::Cas::badResponse);
    }

    void modelVistes()
    {
        ModelVistes model(m_api.get(), QStringLiteral("model"));
        QVERIFY(!QCoro::waitFor(model.carrega()));
        QVERIFY(model.vistes().potDesar);

        EstatTaula a;
        a.clica(QStringLiteral("nom"), false);
        EstatTaula b = a;
        b.clica(QStringLiteral("nom"), false);
        m_servidor.retarda(QStringLiteral("api/vistes"), 300, 1);
        QVERIFY(model.desa(QStringLiteral("b"), b));
        QVERIFY(model.desa(QStringLiteral("a"), a));
        QCOMPARE(model.tria(QStringLiteral("b")), std::optional(b));
        QVERIFY(!model.tria(QStringLiteral("z")));
        QCOMPARE(model.noms(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // the first save, then only the newest state
        QTRY_COMPARE(peticions(QStringLiteral("api/vistes")).size(), 2);
        QTest::qWait(50);
        QCOMPARE(peticions(QStringLiteral("api/vistes")).size(), 2);

        ModelVistes altre(m_api.get(), QStringLiteral("model"));
        QCOMPARE(QCoro::waitFor(altre.carrega()), std::optional(b));
        QVERIFY(altre.esborra());
        QTRY_COMPARE(peticions(QStringLiteral("api/vistes")).size(), 3);
        QCOMPARE(QCoro::waitFor(model.carrega()), std::nullopt);
        QCOMPARE(model.noms(), QStringList{QStringLiteral("a")});
        QVERIFY(model.vistes().actual.isEmpty());
    }

    void modelVistesSenseDret()
    {
        m_servidor.forcaEstat(
            QStringLiteral("api/vistes"), 200, R"({"vistes":{"x":{}},"actual":"x"})", "application/json", 1);
        ModelVistes model(m_api.get(), QStringLiteral("t"));
        QCOMPARE(QCoro::waitFor(model.carrega()), std::optional(EstatTaula{}));
        QVERIFY(!model.desa(QStringLiteral("y"), EstatTaula{}));
        QVERIFY(!model.esborra());
        QVERIFY(peticions(QStringLiteral("api/vistes")).isEmpty());
    }

    // ---- reports ----

    void registraErrorIUs()
    {
        QVERIFY(espera(m_api->registraError(QStringLiteral("o"), QStringLiteral("v"), QStringLiteral("p"),
                           QStringLiteral("m"), QStringLiteral("d")))
                    .ok());
        QCOMPARE(cosJson(peticions(QStringLiteral("api/error")).last()),
            (QJsonObject{{QStringLiteral("origen"), QStringLiteral("o")},
                {QStringLiteral("versio"), QStringLiteral("v")},
                {QStringLiteral("pantalla"), QStringLiteral("p")},
                {QStringLiteral("missatge"), QStringLiteral("m")},
                {QStringLiteral("detall"), QStringLiteral("d")}}));
        QMap<QString, qint64> us;
        us.insert(QStringLiteral("fons"), 3);
        QCOMPARE(espera(m_api->registraUs(QStringLiteral("v"), us)).valor, std::optional(true));

        m_servidor.forcaEstat(QStringLiteral("*"), 401);
        QVERIFY(espera(m_api->registraError(QStringLiteral("o"), QString(), QString(), QString(), QString()))
                    .ok());
        QCOMPARE(espera(m_api->registraUs(QStringLiteral("v"), us)).valor, std::optional(false));
    }

    void errorsDeLaplicacio_data()
    {
        QTest::addColumn<int>("cas"); // 0 server, 1 401, 2 badResponse, 3 cancelled, 4 time-out, 5 other,
        // 6 no error at all
        QTest::addColumn<bool>("arrencat");
        QTest::addColumn<QString>("missatge"); // empty: nothing sent
        QTest::newRow("servidor") << 0 << true << "Servidor: Massa peticions";
        QTest::newRow("sessio caducada") << 1 << true << "";
        QTest::newRow("resposta inesperada") << 2 << true << "Resposta inesperada del servidor";
        QTest::newRow("cancel·lada") << 3 << true << "";
        QTest::newRow("temps esgotat") << 4 << true << "Temps esgotat";
        QTest::newRow("altre") << 5 << true << "Falla interna";
        QTest::newRow("sense arrencar") << 0 << false << "";
        QTest::newRow("cap error") << 6 << true << "";
    }
    void errorsDeLaplicacio()
    {
        QFETCH(int, cas);
        QFETCH(bool, arrencat);
        QFETCH(QString, missatge);
        std::exception_ptr e;
        switch (cas) {
        case 0:
            e = std::make_exception_ptr(APIError::server(QStringLiteral("Massa peticions")));
            break;
        case 1:
            e = std::make_exception_ptr(APIError::notAuthenticated());
            break;
        case 2:
            e = std::make_exception_ptr(APIError::badResponse());
            break;
        case 3:
            e = std::make_exception_ptr(
                ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("x")));
            break;
        case 4:
            e = std::make_exception_ptr(
                ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("Temps esgotat"), true));
            break;
        case 5:
            e = std::make_exception_ptr(std::runtime_error("Falla interna"));
            break;
        default:
            break;
        }
        Diagnostic d;
        d.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        if (arrencat)
            d.arrenca(m_api.get());
        d.error(QStringLiteral("PantallaFons"), e);
        if (missatge.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(peticions(QStringLiteral("api/error")).isEmpty());
            return;
        }
        QTRY_COMPARE(peticions(QStringLiteral("api/error")).size(), 1);
        const QJsonObject cos = cosJson(peticions(QStringLiteral("api/error")).first());
        QCOMPARE(cos.value(QStringLiteral("origen")).toString(), QStringLiteral("natiu"));
        QCOMPARE(cos.value(QStringLiteral("versio")).toString(), QStringLiteral("1.2.0"));
        QCOMPARE(cos.value(QStringLiteral("pantalla")).toString(), QStringLiteral("PantallaFons"));
        QCOMPARE(cos.value(QStringLiteral("missatge")).toString(), missatge);
        QVERIFY(!cos.value(QStringLiteral("detall")).toString().isEmpty());
    }

    // Visits counted while a send runs stay counted.
    void usDuranteLEnviament()
    {
        Diagnostic d;
        d.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        d.arrenca(m_api.get());
        for (int i = 0; i < 3; ++i)
            d.apunta(QStringLiteral("fons"));
        d.apunta(QStringLiteral("avui"));
        d.apunta(QString());
        m_servidor.retarda(QStringLiteral("api/us"), 200, 1);
        auto envia = captura(d.enviaUs());
        d.apunta(QStringLiteral("fons"));
        QVERIFY(QCoro::waitFor(std::move(envia)).ok());

        const auto posts = peticions(QStringLiteral("api/us"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(cosJson(posts.first()).value(QStringLiteral("pantalles")).toObject(),
            (QJsonObject{{QStringLiteral("avui"), 1}, {QStringLiteral("fons"), 3}}));
        QMap<QString, qint64> esperat;
        esperat.insert(QStringLiteral("fons"), 1);
        QCOMPARE(d.pendents(), esperat);
        // the stored copy follows, and a new start reads it back
        Diagnostic altre;
        altre.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        altre.arrenca(m_api.get());
        QCOMPARE(altre.pendents(), esperat);
    }

    void usQueFalla()
    {
        Diagnostic d;
        d.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        d.arrenca(m_api.get());
        d.apunta(QStringLiteral("fons"));
        d.apunta(QStringLiteral("fons"));
        const QVariant abans = QSettings().value(Diagnostic::clauUs);
        m_servidor.forcaEstat(QStringLiteral("api/us"), 500);
        QVERIFY(espera(d.enviaUs()).ok());
        QCOMPARE(d.pendents().value(QStringLiteral("fons")), 2);
        QCOMPARE(QSettings().value(Diagnostic::clauUs), abans);
        m_servidor.treuFalles();
        QVERIFY(espera(d.enviaUs()).ok());
        QVERIFY(d.pendents().isEmpty());
    }

    void usEmmagatzematIllegible()
    {
        QVariantMap m;
        m.insert(QStringLiteral("fons"), 2);
        m.insert(QStringLiteral("avui"), QStringLiteral("x"));
        QSettings().setValue(Diagnostic::clauUs, m);
        Diagnostic d;
        d.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        d.arrenca(m_api.get());
        QVERIFY(d.pendents().isEmpty());
    }

    void caigudes()
    {
        QTemporaryDir dir;
        auto escriu = [&](const QString &nom, const QByteArray &text, qint64 segons) {
            QFile f(dir.filePath(nom));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(segons), QFileDevice::FileModificationTime));
        };
        QSettings().setValue(Diagnostic::clauDarreraCaiguda, 1000.0);
        escriu(QStringLiteral("QuorvelApp_b.ips"), "\n\nSenyal 11\nTraça:\n", 3000);
        escriu(QStringLiteral("QuorvelApp_a.ips"), QByteArray(500, 'x'), 2000);
        escriu(QStringLiteral("QuorvelApp_vell.ips"), "vell", 900);
        escriu(QStringLiteral("QuorvelApp_c.ips"), "\xff\xfe no utf-8", 4000);
        escriu(QStringLiteral("Altre_d.ips"), "altre", 5000);
        escriu(QStringLiteral("QuorvelApp_e.txt"), "altre", 5000);

        Diagnostic d;
        d.setCarpetaCaigudes(dir.path());
        d.setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        d.arrenca(m_api.get());
        QVERIFY(espera(d.enviaCaigudes()).ok());
        const auto posts = peticions(QStringLiteral("api/error"));
        QCOMPARE(posts.size(), 2);
        const QJsonObject a = cosJson(posts.at(0)), b = cosJson(posts.at(1));
        QCOMPARE(a.value(QStringLiteral("origen")).toString(), QStringLiteral("natiu-caiguda"));
        QCOMPARE(a.value(QStringLiteral("pantalla")).toString(), QStringLiteral("QuorvelApp_a.ips"));
        QCOMPARE(a.value(QStringLiteral("missatge")).toString(),
            QStringLiteral("Caiguda: ") + QString(400, QLatin1Char('x')));
        QCOMPARE(a.value(QStringLiteral("detall")).toString(), QString(500, QLatin1Char('x')));
        QCOMPARE(b.value(QStringLiteral("pantalla")).toString(), QStringLiteral("QuorvelApp_b.ips"));
        QCOMPARE(b.value(QStringLiteral("missatge")).toString(), QStringLiteral("Caiguda: Senyal 11"));
        // the undecodable newest one is skipped, and the stored time is the
        // newest sent
        QCOMPARE(QSettings().value(Diagnostic::clauDarreraCaiguda).toDouble(), 3000.0);

        m_servidor.buidaRegistre();
        QVERIFY(espera(d.enviaCaigudes()).ok());
        QVERIFY(peticions(QStringLiteral("api/error")).isEmpty());

        // a sandboxed build sends none, but still sends errors and usage
        QSettings().setValue(Diagnostic::clauDarreraCaiguda, 0.0);
        qputenv("APP_SANDBOX_CONTAINER_ID", "x");
        QVERIFY(espera(d.enviaCaigudes()).ok());
        d.apunta(QStringLiteral("fons"));
        QVERIFY(espera(d.enviaUs()).ok());
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
        QVERIFY(peticions(QStringLiteral("api/error")).isEmpty());
        QCOMPARE(peticions(QStringLiteral("api/us")).size(), 1);
    }

    // The loop: crash reports and counts after the first wait, then the
    // counts every period; a new start restarts it.
    void bucle()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("QuorvelApp_x.ips")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Senyal 6 (SIGABRT)\n");
        f.close();

        Diagnostic d;
        d.setCarpetaCaigudes(dir.path());
        d.setEsperes(std::chrono::milliseconds(10), std::chrono::milliseconds(100));
        d.apunta(QStringLiteral("fons"));
        d.arrenca(m_api.get());
        QTRY_COMPARE(peticions(QStringLiteral("api/us")).size(), 1);
        QCOMPARE(peticions(QStringLiteral("api/error")).size(), 1);
        d.apunta(QStringLiteral("avui"));
        QTRY_COMPARE(peticions(QStringLiteral("api/us")).size(), 2);
        QCOMPARE(
            cosJson(peticions(QStringLiteral("api/us")).last()).value(QStringLiteral("pantalles")).toObject(),
            (QJsonObject{{QStringLiteral("avui"), 1}}));
        QTRY_VERIFY(d.pendents().isEmpty());
        d.oblida(m_api.get());
        d.apunta(QStringLiteral("fons"));
        QTest::qWait(250);
        QCOMPARE(peticions(QStringLiteral("api/us")).size(), 2);
    }

    // The reporter follows the session: a second window closed leaves the
    // first reporting through its own client; it stops with the last one.
    void reporterSegueixLaSessio_data()
    {
        QTest::addColumn<QList<int>>("oblidats"); // windows closed, in order: 0 first, 1 second
        QTest::addColumn<bool>("envia");
        QTest::newRow("second window closed") << QList<int>{1} << true;
        QTest::newRow("first window closed") << QList<int>{0} << true;
        QTest::newRow("both closed") << QList<int>{1, 0} << false;
    }
    void reporterSegueixLaSessio()
    {
        QFETCH(QList<int>, oblidats);
        QFETCH(bool, envia);
        QuorvelAPI segona(m_servidor.adreca(), &m_nam);
        QuorvelAPI *finestres[] = {m_api.get(), &segona};
        Diagnostic d;
        d.setEsperes(std::chrono::milliseconds(50), std::chrono::hours(1));
        d.arrenca(finestres[0]);
        d.arrenca(finestres[1]);
        for (int i : oblidats)
            d.oblida(finestres[i]);
        d.error(QStringLiteral("PantallaFons"), std::make_exception_ptr(APIError::badResponse()));
        d.apunta(QStringLiteral("fons"));
        if (!envia) {
            QTest::qWait(250);
            QVERIFY(peticions(QStringLiteral("api/error")).isEmpty());
            QVERIFY(peticions(QStringLiteral("api/us")).isEmpty());
            return;
        }
        QTRY_COMPARE(peticions(QStringLiteral("api/error")).size(), 1);
        // the loop goes on too: the counts still go out
        QTRY_COMPARE(peticions(QStringLiteral("api/us")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestClosca)
#include "tst_closcaapi.moc"
