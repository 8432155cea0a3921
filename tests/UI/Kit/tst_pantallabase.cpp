// The screen loader against the in-process stand-in: cache first, the
// back-off schedule, reload when the network returns, an expired session,
// failures shown and reported, superseded loads dropped, a refresh that
// keeps the reader's place, a hidden screen that makes no traffic. The
// loader's clock is scaled (one second = 2 ms).

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/Connexio.h"
#include "Closca/Diagnostic.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/DirecteVM.h"
#include "Directe/RellotgeMercat.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"
#include "Kit/PantallaBase.h"
#include "Kit/TaulaSimple.h"
#include "ServidorLocal.h"

#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"
#include "Comu/PortTancat.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

// The record of the test screen the stand-in serves: a counter of its loads.
struct PantallaProva {
    int n = 0;
    bool operator==(const PantallaProva &) const = default;
    static PantallaProva descodifica(const Lector &l) { return {l.requerit<int>("n")}; }
};

// A screen of rows: what a reader sorts, scrolls and filters. The values
// change with every load.
struct PantallaFiles {
    int n = 0; // the load that answered
    QList<double> valors;
    bool operator==(const PantallaFiles &) const = default;
    static PantallaFiles descodifica(const Lector &l)
    {
        return {l.requerit<int>("n"), l.requerit<QList<double>>("valors")};
    }
};

namespace {

// How the test screen's content takes a newer record.
enum class MenaContingut {
    senseActualitza, // a plain widget: the loader can only rebuild it
    demanaReconstruir, // takes records in place, but refuses this one
    enLloc, // takes records in place
};

// The test screen's content: a filter field, a menu, the load's number and a
// table of the rows, tall enough to make the loader scroll.
class VistaFiles : public QWidget, public ContingutPantalla<PantallaFiles> {
    Q_OBJECT
public:
    VistaFiles(const PantallaFiles &r, bool enLloc)
        : m_enLloc(enLloc)
    {
        auto *columna = new QVBoxLayout(this);
        filtre = new QLineEdit(this);
        versio = new QLabel(this);
        menu = new QMenu(this);
        menu->addAction(QStringLiteral("Exporta"));
        taula = new TaulaSimple(nullptr, this);
        Columna fila;
        fila.titol = QStringLiteral("Fila");
        Columna valor;
        valor.titol = QStringLiteral("Valor");
        valor.ample = 80;
        valor.numerica = true;
        taula->setColumnes({fila, valor});
        taula->setAlCompletAlContingut(true);
        columna->addWidget(filtre);
        columna->addWidget(versio);
        columna->addWidget(taula);
        mostra(r);
    }
    bool actualitza(const PantallaFiles &r) override
    {
        if (!m_enLloc)
            return false;
        mostra(r);
        return true;
    }
    const PantallaFiles &registre() const { return m_r; }

    QLineEdit *filtre;
    QLabel *versio;
    QMenu *menu;
    TaulaSimple *taula;

private:
    void mostra(const PantallaFiles &r)
    {
        m_r = r;
        versio->setText(QString::number(r.n));
        taula->setFiles(m_r.valors.size(), [this](qsizetype f, int c) {
            Cela x;
            x.text = c == 0 ? QString::number(f) : QString::number(m_r.valors.at(f));
            return x;
        });
        taula->setValor([this](qsizetype f, int c) {
            return c == 0 ? ValorOrdre::n(double(f)) : ValorOrdre::n(m_r.valors.at(f));
        });
    }
    bool m_enLloc;
    PantallaFiles m_r;
};

// Every live endpoint on loopback: the quote stream on the simulator, the
// others on a port that refuses.
ConfigDirecte configDirecte(const SimuladorYahoo &sim)
{
    ConfigDirecte c;
    c.binance = portTancat();
    c.yahoo = sim.base();
    c.publicacio = std::chrono::milliseconds(10);
    c.reintentInicial = std::chrono::milliseconds(20);
    // Tuesday 10:00 in New York: the market is open.
    c.ara = [] { return QDateTime(QDate(2024, 3, 12), QTime(10, 0), zonaNY()); };
    return c;
}

// Counts the loads that have ended, by reply or failure.
QCoro::Task<PantallaProva> comptada(QCoro::Task<PantallaProva> t, int *acabades)
{
    try {
        PantallaProva r = co_await std::move(t);
        ++*acabades;
        co_return r;
    } catch (...) {
        ++*acabades;
        throw;
    }
}

// A reachability source the test switches by hand.
class XarxaProva : public FontXarxa {
public:
    void posa(bool usable) { Q_EMIT estat(usable); }
};

// A screen's view as the screens build one: the loader is its child, and
// the pause pair it hands over acts on the view itself. Every step goes to
// the list, the view's own end included.
class VistaAmbPausa : public QWidget {
public:
    VistaAmbPausa(QuorvelAPI *api, NavegacioClosa *nav, Connexio *connexio, QStringList *passos)
        : m_passos(passos)
    {
        auto *c = new QVBoxLayout(this);
        auto *carregador = new PantallaBase<PantallaProva>(
            [api](CauPantalles::Politica politica) {
                return api->carregaPantalla<PantallaProva>(QStringLiteral("prova"), {}, politica);
            },
            PantallaBase<PantallaProva>::cada(std::nullopt),
            [](const PantallaProva &r, std::function<void()>) -> QWidget * {
                return new QLabel(QString::number(r.n));
            },
            nav, this, connexio);
        carregador->pausaAmbLaPantalla(
            this, [this] { apunta(QStringLiteral("atura")); }, [this] { apunta(QStringLiteral("repren")); });
        c->addWidget(carregador);
    }
    ~VistaAmbPausa() override { apunta(QStringLiteral("destruida")); }

private:
    void apunta(const QString &pas) { m_passos->append(pas); }
    QStringList *m_passos;
};

} // namespace

Q_DECLARE_METATYPE(MenaContingut)

class TestPantallaBase : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;
    NavegacioClosa m_nav;
    XarxaProva *m_xarxa = nullptr;
    std::unique_ptr<Connexio> m_connexio;
    QTemporaryDir m_preferencies;

    int m_carregues = 0; // records served by the stand-in
    bool m_senseXarxa = false; // the machine has no network: the call fails before it leaves
    int m_caducades = 0;
    int m_acabades = 0; // loads ended, cache passes included
    QList<std::pair<QString, QString>> m_informes; // screen, message
    QList<int> m_mostrats; // every record the content was built from
    int m_carreguesFiles = 0; // row records served

    using Vista = PantallaBase<PantallaProva>;
    using VistaF = PantallaBase<PantallaFiles>;

    std::unique_ptr<VistaF> vistaFiles(MenaContingut mena, VistaF::Periode periode)
    {
        QuorvelAPI *api = m_api.get();
        auto v = std::make_unique<VistaF>(
            [api](CauPantalles::Politica politica) {
                return api->carregaPantalla<PantallaFiles>(QStringLiteral("files"), {}, politica);
            },
            std::move(periode),
            [mena](const PantallaFiles &r, std::function<void()>) -> QWidget * {
                auto *vista = new VistaFiles(r, mena == MenaContingut::enLloc);
                if (mena != MenaContingut::senseActualitza)
                    return vista;
                auto *embolcall = new QWidget;
                (new QVBoxLayout(embolcall))->addWidget(vista);
                return embolcall;
            },
            &m_nav, nullptr, m_connexio.get());
        v->setInformador([this](const QString &pantalla, std::exception_ptr e) {
            m_informes.append({pantalla, Diagnostic::missatge(e)});
        });
        v->resize(400, 300);
        return v;
    }
    static int versio(const VistaF &v) { return v.estat().valor() ? v.estat().valor()->n : -1; }
    int peticionsFiles()
    {
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == QLatin1String("api/pantalla/files");
        return n;
    }

    std::unique_ptr<Vista> vista(Vista::Periode periode = Vista::cada(std::nullopt))
    {
        QuorvelAPI *api = m_api.get();
        auto v = std::make_unique<Vista>(
            [this, api](CauPantalles::Politica politica) -> QCoro::Task<PantallaProva> {
                if (m_senseXarxa && politica == CauPantalles::xarxa)
                    throw ErrorXarxa(QNetworkReply::NetworkSessionFailedError, QStringLiteral("offline"));
                return comptada(
                    api->carregaPantalla<PantallaProva>(QStringLiteral("prova"), {}, politica), &m_acabades);
            },
            std::move(periode),
            [this](const PantallaProva &r, std::function<void()>) {
                m_mostrats.append(r.n);
                auto *l = new QLabel(QString::number(r.n));
                return l;
            },
            &m_nav, nullptr, m_connexio.get());
        v->setInformador([this](const QString &pantalla, std::exception_ptr e) {
            m_informes.append({pantalla, Diagnostic::missatge(e)});
        });
        v->resize(400, 300);
        return v;
    }

    static int mostrat(const Vista &v) { return v.estat().valor() ? v.estat().valor()->n : -1; }
    // The line over the content of a failed reload, as shown; empty when none.
    static QString liniaFallada(const QWidget &v)
    {
        const auto *l = v.findChild<QLabel *>(QStringLiteral("falladaRecarrega"));
        return l && l->isVisibleTo(&v) ? l->text() : QString();
    }
    static QString error(const Vista &v)
    {
        return v.estat().textError() ? *v.estat().textError() : QString();
    }

    int peticions()
    {
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == QLatin1String("api/pantalla/prova");
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        PantallaBaseNucli::setMsPerSegon(2);
        QVERIFY(m_servidor.inicia());
        m_servidor.afegeixPantalla(QStringLiteral("prova"), [this](const Peticio &) {
            return Resposta::json(QJsonObject{{QStringLiteral("n"), ++m_carregues}});
        });
        m_servidor.afegeixPantalla(QStringLiteral("files"), [this](const Peticio &) {
            const int n = ++m_carreguesFiles;
            QJsonArray valors;
            for (int i = 0; i < 60; ++i)
                valors.append((i * 37 + n * 11) % 97);
            return Resposta::json(QJsonObject{{QStringLiteral("n"), n}, {QStringLiteral("valors"), valors}});
        });
        QVERIFY(entraDemo(m_servidor, m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
        m_nav.onSessioCaducada = [this] { ++m_caducades; };
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        m_api->buidaCauPantalles();
        auto font = std::make_unique<XarxaProva>();
        m_xarxa = font.get();
        m_connexio = std::make_unique<Connexio>(std::move(font));
        m_carregues = 0;
        m_senseXarxa = false;
        m_caducades = 0;
        m_acabades = 0;
        m_informes.clear();
        m_mostrats.clear();
        m_carreguesFiles = 0;
    }

    // A record cached earlier shows at once, offline; the failed network
    // pass leaves it on screen, is reported, and is not retried without a
    // refresh period.
    void registreEnCauSenseXarxa()
    {
        QVERIFY(QCoro::waitFor(captura(m_api->carregaPantalla<PantallaProva>(QStringLiteral("prova")))).ok());
        m_servidor.buidaRegistre();
        m_senseXarxa = true;
        auto v = vista();
        v->show();
        QCOMPARE(mostrat(*v), 1);
        QVERIFY(!v->recarregant());
        QTRY_COMPARE(m_informes.size(), 1);
        QCOMPARE(m_informes.first().first, QStringLiteral("PantallaProva"));
        QCOMPARE(mostrat(*v), 1);
        QVERIFY(!v->refrescant());
        QTest::qWait(60); // 30 scaled seconds
        QVERIFY(v->esperes().isEmpty());
        QCOMPARE(peticions(), 0);
    }

    // Nothing cached and no network: the friendly text, retries after 10,
    // 20, 40, 60, 60 s; the network's return starts over at once, and only
    // the new run reaches the screen.
    void resSenseXarxaIReconnexio()
    {
        m_senseXarxa = true;
        auto v = vista();
        v->show();
        QTRY_COMPARE(error(*v), ::tr("Sense connexió. Torna-ho a provar quan tornis a tenir xarxa."));
        QTRY_VERIFY(v->esperes().size() >= 5);
        QCOMPARE(v->esperes().mid(0, 5), (QList<double>{10, 20, 40, 60, 60}));
        QVERIFY(v->estat().esError());

        m_senseXarxa = false;
        m_servidor.retarda(QStringLiteral("api/pantalla/prova"), 1000, 1);
        const int esperes = v->esperes().size();
        m_xarxa->posa(false);
        QTRY_VERIFY(!m_connexio->enLinia());
        QVERIFY(v->estat().esError()); // going offline changes nothing
        m_xarxa->posa(true);
        QTRY_VERIFY(v->estat().esCarregant()); // the skeleton at once, the reply held back
        QTRY_COMPARE(mostrat(*v), 1);
        QCOMPARE(m_mostrats, (QList<int>{1}));
        QCOMPARE(v->esperes().size(), esperes); // the waiting run never woke to retry
        QCOMPARE(v->tanda(), 1);
    }

    // What a failure shows while nothing is on screen, what the reporter
    // gets, and whether the loader retries by itself.
    void fallesDelServidor_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QByteArray>("tipus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informe");
        QTest::addColumn<bool>("reintenta");
        QTest::newRow("server text") << 500 << QByteArray(R"({"error":"Avaria al motor"})")
                                     << QByteArray("application/json") << QStringLiteral("Avaria al motor")
                                     << QStringLiteral("Servidor: Avaria al motor") << false;
        QTest::newRow("gateway down") << 503 << QByteArray("<html>down</html>") << QByteArray("text/html")
                                      << ::tr("No s'arriba al servidor d'Quorvel.") << QString() << true;
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"m":1})") << QByteArray("application/json")
                                     << ::tr("Resposta inesperada del servidor") << QString() << false;
    }
    void fallesDelServidor()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QByteArray, tipus);
        QFETCH(QString, text);
        QFETCH(QString, informe);
        QFETCH(bool, reintenta);
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), estat, cos, tipus);
        auto v = vista();
        v->show();
        QTRY_COMPARE(error(*v), text);
        QTRY_VERIFY(!m_informes.isEmpty()); // one a try
        QCOMPARE(m_informes.first().first, QStringLiteral("PantallaProva"));
        if (!informe.isEmpty())
            QCOMPARE(m_informes.first().second, informe);
        if (reintenta) {
            QTRY_VERIFY(peticions() > 1);
        } else {
            QTest::qWait(40); // 20 scaled seconds: past the first retry delay
            QCOMPARE(peticions(), 1);
            QCOMPARE(m_informes.size(), 1);
        }
        QCOMPARE(m_caducades, 0);

        // The button retries; the record replaces the error.
        m_servidor.treuFalles();
        auto *boto = v->findChild<QPushButton *>(QStringLiteral("tornaHoAProvar"));
        QVERIFY(boto);
        boto->click();
        QTRY_VERIFY(mostrat(*v) > 0);
    }

    // A reload the user asked for, or the first load over a cached record,
    // that fails or cannot be decoded: the record shown stays and a line
    // over it says the update failed; the next record removes the line. A
    // periodic refresh that fails stays silent.
    void recarregaFallida_data()
    {
        QTest::addColumn<QString>("com"); // "clic", "cau" or "periode"
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("diu");
        QTest::newRow("click, server error")
            << "clic" << 500 << QByteArray(R"({"error":"Avaria al motor"})") << true;
        QTest::newRow("click, undecodable") << "clic" << 200 << QByteArray(R"({"m":1})") << true;
        QTest::newRow("cached copy, server error")
            << "cau" << 500 << QByteArray(R"({"error":"Avaria al motor"})") << true;
        QTest::newRow("periodic refresh")
            << "periode" << 500 << QByteArray(R"({"error":"Avaria al motor"})") << false;
    }
    void recarregaFallida()
    {
        QFETCH(QString, com);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(bool, diu);
        if (com == QLatin1String("cau"))
            QVERIFY(
                QCoro::waitFor(captura(m_api->carregaPantalla<PantallaProva>(QStringLiteral("prova")))).ok());
        auto v = vista(com == QLatin1String("periode") ? Vista::cada(25) : Vista::cada(std::nullopt));
        if (com != QLatin1String("cau")) {
            v->show();
            QTRY_COMPARE(mostrat(*v), 1);
        }
        const int abans = peticions();
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), estat, cos, "application/json");
        if (com == QLatin1String("clic"))
            v->recarrega();
        else
            v->show();
        QTRY_VERIFY(peticions() > abans);
        QTRY_VERIFY(!v->recarregant() && !v->refrescant());
        QTest::qWait(20);
        QCOMPARE(mostrat(*v), 1);
        QVERIFY(v->estat().esDades());
        QCOMPARE(!liniaFallada(*v).isEmpty(), diu);
        if (!diu)
            return;
        QVERIFY(liniaFallada(*v).contains(
            estat == 200 ? ::tr("Resposta inesperada del servidor") : QStringLiteral("Avaria al motor")));
        m_servidor.treuFalles();
        v->recarrega();
        QTRY_VERIFY(mostrat(*v) > 1);
        QVERIFY(liniaFallada(*v).isEmpty());
    }

    // A refresh answered 401: the record gives way to the expired-session
    // text, the shell is told once, nothing is reported, nothing more loads.
    void sessioCaducadaEnRefrescar()
    {
        auto v = vista(Vista::cada(25));
        v->show();
        QTRY_VERIFY(mostrat(*v) >= 1);
        QTRY_VERIFY(mostrat(*v) >= 2); // the period reloads
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), 401, R"({"error":"no"})");
        QTRY_COMPARE(error(*v), ::tr("Sessió caducada"));
        QCOMPARE(m_caducades, 1);
        QVERIFY(m_informes.isEmpty());
        const int n = peticions();
        QTest::qWait(150); // three periods
        QCOMPARE(peticions(), n);
        QCOMPARE(m_caducades, 1);
    }

    // A reload while a slower load is still out: the slow reply, when it
    // comes, is dropped; the record dims only while the reload runs.
    void carregaSuperadaDescartada()
    {
        auto v = vista();
        v->show();
        QTRY_COMPARE(mostrat(*v), 1);
        m_servidor.retarda(QStringLiteral("api/pantalla/prova"), 1000, 1);
        v->recarrega(); // the slow one: record 2, held back
        QTRY_VERIFY(v->recarregant());
        QTRY_COMPARE(m_carregues, 2);
        v->recarrega(); // record 3, at once
        QTRY_COMPARE(mostrat(*v), 3);
        QVERIFY(!v->recarregant());
        const int acabades = m_acabades;
        QTRY_COMPARE(m_acabades, acabades + 1); // the held reply
        QCOMPARE(mostrat(*v), 3);
        QCOMPARE(m_mostrats, (QList<int>{1, 3}));
    }

    // A hidden view loads nothing more; shown again it starts a run with the
    // record it had.
    void amagadaNoCarrega()
    {
        auto v = vista(Vista::cada(25));
        v->show();
        QTRY_VERIFY(mostrat(*v) >= 1);
        v->hide();
        const int n = peticions();
        QTest::qWait(150);
        QCOMPARE(peticions(), n);
        v->show();
        QVERIFY(!v->estat().esCarregant());
        QTRY_VERIFY(mostrat(*v) > 1);
    }

    // A new record while the reader is at work: scrolled down, the table
    // sorted, a menu open, a filter half typed. A content that takes the
    // record in place keeps all of it; one that is rebuilt keeps at least
    // the scroll position.
    void refrescaConservaLaLectura_data()
    {
        QTest::addColumn<MenaContingut>("mena");
        QTest::addColumn<bool>("perRecarrega"); // the content's reload action, not the period
        QTest::addColumn<bool>("conserva"); // order, menu and typed text survive
        QTest::newRow("refresh, in place") << MenaContingut::enLloc << false << true;
        QTest::newRow("reload action, in place") << MenaContingut::enLloc << true << true;
        QTest::newRow("refresh, the view asks for a rebuild")
            << MenaContingut::demanaReconstruir << false << false;
        QTest::newRow("refresh, plain content") << MenaContingut::senseActualitza << false << false;
    }
    void refrescaConservaLaLectura()
    {
        QFETCH(MenaContingut, mena);
        QFETCH(bool, perRecarrega);
        QFETCH(bool, conserva);
        auto v = vistaFiles(mena, perRecarrega ? VistaF::cada(std::nullopt) : VistaF::cada(60));
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTRY_COMPARE(versio(*v), 1);
        auto *vista = v->findChild<VistaFiles *>();
        QVERIFY(vista);
        auto *desplaca = v->findChild<QScrollArea *>();
        QVERIFY(desplaca);

        vista->filtre->setFocus();
        QTest::keyClicks(vista->filtre, QStringLiteral("ab"));
        vista->taula->clicaCapcalera(1);
        QVERIFY(vista->taula->direccio(1));
        desplaca->verticalScrollBar()->setValue(300);
        QCOMPARE(desplaca->verticalScrollBar()->value(), 300); // the content is tall enough
        vista->menu->popup(vista->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(vista->menu->isVisible());
        QPointer<QMenu> menu = vista->menu;
        QPointer<VistaFiles> abans = vista;

        if (perRecarrega)
            v->recarrega();
        QTRY_COMPARE(versio(*v), 2);
        QVERIFY(!v->recarregant());
        vista = v->findChild<VistaFiles *>();
        QCOMPARE(vista->versio->text(), QStringLiteral("2"));
        QCOMPARE(vista->registre().n, 2);
        QCOMPARE(desplaca->verticalScrollBar()->value(), 300);
        if (conserva) {
            QCOMPARE(vista, abans.data());
            QVERIFY(menu && menu->isVisible());
            QCOMPARE(vista->filtre->text(), QStringLiteral("ab"));
            QVERIFY(vista->taula->direccio(1));
            // The new values in the reader's order.
            const QList<qsizetype> ordre = vista->taula->filesVistes();
            QCOMPARE(ordre.size(), vista->registre().valors.size());
            for (qsizetype i = 1; i < ordre.size(); ++i)
                QVERIFY(
                    vista->registre().valors.at(ordre.at(i - 1)) >= vista->registre().valors.at(ordre.at(i)));
            menu->close();
        } else {
            QVERIFY(abans.isNull());
            QVERIFY(menu.isNull());
            QVERIFY(vista->filtre->text().isEmpty());
        }
    }

    // A scroll copies what stays on screen and paints only the strip that
    // came in (a table grown to its rows included), and the window then
    // shows what a fresh paint shows.
    void desplacamentCopia()
    {
        auto v = vistaFiles(MenaContingut::enLloc, VistaF::cada(std::nullopt));
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTRY_COMPARE(versio(*v), 1);
        auto *vista = v->findChild<VistaFiles *>();
        auto *desplaca = v->findChild<QScrollArea *>();
        QVERIFY(vista && desplaca);
        // Every paint of the window, and the height the rows' viewport paints.
        struct Pintat : QObject {
            QWidget *files = nullptr;
            int pintures = 0;
            int alt = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Paint) {
                    ++pintures;
                    if (o == files)
                        alt += static_cast<QPaintEvent *>(e)->region().boundingRect().height();
                }
                return false;
            }
        } pintat;
        pintat.files = vista->taula->vista()->viewport();
        qApp->installEventFilter(&pintat);
        // Settled: a pass of the event loop that paints nothing (a copy is
        // refused over a part still waiting to be painted).
        const auto repos = [&pintat] {
            pintat.pintures = 0;
            QTest::qWait(20);
            return pintat.pintures == 0;
        };
        desplaca->verticalScrollBar()->setValue(200);
        QTRY_VERIFY(repos());
        pintat.alt = 0;
        desplaca->verticalScrollBar()->setValue(240);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&pintat);
        QVERIFY2(pintat.alt > 0 && pintat.alt <= 40 + 2, qPrintable(QString::number(pintat.alt)));
        const QImage mostrat = v->screen()->grabWindow(v->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage nou = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(mostrat, nou);
    }

    // Hidden (under an overlay, say), the screen makes no traffic: no
    // refresh, no live prices. Shown again, it keeps its record and content
    // and loads only when the refresh period, counted from the last load,
    // has run out, or at once when the hiding cut a load short; its live
    // prices come back on the same symbols.
    void amagadaSenseTrafic_data()
    {
        QTest::addColumn<double>("periode"); // scaled seconds; 0: none
        QTest::addColumn<bool>("tallada"); // hidden while a reload is out
        QTest::addColumn<bool>("carregaEnTornar");
        QTest::newRow("no period") << 0.0 << false << false;
        QTest::newRow("period not run out") << 1000.0 << false << false;
        QTest::newRow("period run out while hidden") << 25.0 << false << true;
        QTest::newRow("a load cut short by the hiding") << 0.0 << true << true;
    }
    void amagadaSenseTrafic()
    {
        QFETCH(double, periode);
        QFETCH(bool, tallada);
        QFETCH(bool, carregaEnTornar);
        SimuladorYahoo sim;
        QVERIFY(sim.escolta());
        DirecteVM vm(configDirecte(sim));
        const QHash<QString, QString> dos{{QStringLiteral("Apple"), QStringLiteral("AAPL")},
            {QStringLiteral("Microsoft"), QStringLiteral("MSFT")}};
        auto v = vistaFiles(
            MenaContingut::enLloc, VistaF::cada(periode > 0 ? std::optional(periode) : std::nullopt));
        v->alCarregarDades
            = [&](const PantallaFiles &) { vm.segueix(dos, FontDirecte::yahoo, {}, HorariDirecte::eua); };
        v->pausaAmbLaPantalla(&vm.client());
        v->show();
        QTRY_VERIFY(versio(*v) >= 1);
        QTRY_COMPARE(sim.connexions(), 1);
        // Prices go only to symbols the stream has been asked for.
        QTRY_VERIFY(!sim.missatges().isEmpty());
        sim.emet();
        QTRY_COMPARE(vm.tics().size(), 2);
        QPointer<QWidget> contingut = v->contingut();
        QVERIFY(contingut);

        if (tallada) {
            m_servidor.retarda(QStringLiteral("api/pantalla/files"), 300, 1);
            v->recarrega();
            QTRY_VERIFY(v->recarregant());
            QTest::qWait(20);
        }
        v->hide();
        QTRY_COMPARE(sim.connexions(), 0);
        QTest::qWait(400); // past the held reply, and 200 scaled seconds
        const int n = peticionsFiles();
        const int carregues = m_carreguesFiles;
        const int mostrada = versio(*v);
        QSignalSpy enviats(&sim, &SimuladorFlux::preuEnviat);
        sim.emet();
        QTest::qWait(150);
        QCOMPARE(peticionsFiles(), n);
        QCOMPARE(m_carreguesFiles, carregues);
        QCOMPARE(enviats.count(), 0);
        QCOMPARE(sim.connexionsTotals(), 1);
        QCOMPARE(vm.tics().size(), 2); // the last prices stay for the return

        const qsizetype missatgesAbans = sim.missatges().size();
        v->show();
        QCOMPARE(v->contingut(), contingut.data());
        QCOMPARE(versio(*v), mostrada);
        QTRY_COMPARE(sim.connexions(), 1);
        QCOMPARE(sim.connexionsTotals(), 2);
        QTRY_VERIFY(sim.missatges().size() > missatgesAbans);
        sim.emet();
        QTRY_VERIFY(enviats.count() >= 2);
        if (carregaEnTornar) {
            QTRY_COMPARE(versio(*v), carregues + 1);
            QCOMPARE(peticionsFiles(), n + 1);
        } else {
            QTest::qWait(100);
            QCOMPARE(peticionsFiles(), n);
            QCOMPARE(versio(*v), mostrada);
            if (periode > 0) // the schedule goes on where it stopped
                QTRY_VERIFY_WITH_TIMEOUT(peticionsFiles() == n + 1, 5000);
        }
        QCOMPARE(v->contingut(), contingut.data());
        QVERIFY(!v->recarregant());
    }

    // The pause pair runs on every hiding and showing of a living view,
    // never once the view's own part is gone: a window destroyed while shown
    // hides the loader inside it after the view's destructor has run.
    void pausaNoSobreviuLaVista()
    {
        QStringList passos;
        auto v = std::make_unique<VistaAmbPausa>(m_api.get(), &m_nav, m_connexio.get(), &passos);
        v->resize(400, 300);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        v->hide();
        v->show();
        QCOMPARE(passos, (QStringList{QStringLiteral("atura"), QStringLiteral("repren")}));
        v.reset();
        QCOMPARE(passos,
            (QStringList{QStringLiteral("atura"), QStringLiteral("repren"), QStringLiteral("destruida")}));
    }

    // A large record is decoded away from the window's thread; the screen,
    // or the whole client, may be gone when the decode ends: nothing is
    // touched then, and the record still reaches the cache.
    void tancadaMentreDescodifica_data()
    {
        QTest::addColumn<bool>("ambClient"); // the client goes too
        QTest::newRow("screen closed") << false;
        QTest::newRow("screen and client closed") << true;
    }
    void tancadaMentreDescodifica()
    {
        QFETCH(bool, ambClient);
        QJsonArray valors;
        for (int i = 0; i < 300000; ++i)
            valors.append(i * 0.5);
        const QByteArray cos
            = QJsonDocument(QJsonObject{{QStringLiteral("n"), 7}, {QStringLiteral("valors"), valors}})
                  .toJson(QJsonDocument::Compact);
        m_servidor.afegeixPantalla(QStringLiteral("gran"), [cos](const Peticio &) {
            Resposta r;
            r.cos = cos;
            return r;
        });
        auto api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
        QuorvelAPI *client = api.get();
        auto v = std::make_unique<VistaF>(
            [client](CauPantalles::Politica politica) {
                return client->carregaPantalla<PantallaFiles>(QStringLiteral("gran"), {}, politica);
            },
            VistaF::cada(std::nullopt),
            [](const PantallaFiles &r, std::function<void()>) -> QWidget * {
                return new VistaFiles(r, true);
            },
            &m_nav, nullptr, m_connexio.get());
        v->show();
        QTRY_VERIFY(m_servidor.darrera(QStringLiteral("api/pantalla/gran")).estat == 200);
        v.reset();
        if (ambClient)
            api.reset();
        if (ambClient) {
            // Long enough for the body to arrive; then the decode ends and
            // its continuation runs with nothing left to touch.
            QTest::qWait(500);
            QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
            QTest::qWait(50);
            return;
        }
        auto enCau = [&] {
            const auto r = QCoro::waitFor(captura(
                api->carregaPantalla<PantallaFiles>(QStringLiteral("gran"), {}, CauPantalles::nomesCau)));
            return r.ok() && r.valor->valors.size() == 300000;
        };
        QTRY_VERIFY_WITH_TIMEOUT(enCau(), 10000);
    }

    // Through the real reporter: the stand-in receives the report.
    void informeArribaAlServidor()
    {
        Diagnostic::shared().setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        Diagnostic::shared().arrenca(m_api.get());
        m_servidor.registraCossos(true);
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), 500, R"({"error":"Avaria"})");
        auto v = vista();
        v->setInformador({});
        v->show();
        QTRY_COMPARE(error(*v), QStringLiteral("Avaria"));
        QTRY_VERIFY(m_servidor.darrera(QStringLiteral("api/error")).estat == 200);
        const QJsonObject o
            = QJsonDocument::fromJson(m_servidor.darrera(QStringLiteral("api/error")).cos).object();
        QCOMPARE(o.value(QStringLiteral("pantalla")).toString(), QStringLiteral("PantallaProva"));
        QCOMPARE(o.value(QStringLiteral("missatge")).toString(), QStringLiteral("Servidor: Avaria"));
        Diagnostic::shared().oblida(m_api.get());
    }
};

QTEST_MAIN(TestPantallaBase)
#include "tst_pantallabase.moc"
