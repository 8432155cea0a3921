// Managing portfolios on the portfolio screen against the stand-in and its
// request log: the header's menus and their delayed actions, the prompts,
// the add options and upload routes, the empty state, the all-portfolios
// sheet with its reorder by drop, and the distribution, returns and
// movements tabs.

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Directe/ExchangeFeed.h"
#include "Kit/Entorn.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/Grafics.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Cartera/CapcaleraCartera.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/CarteresView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/DialegsCartera.h"
#include "Pantalles/Cartera/EstatBuitCartera.h"
#include "Pantalles/Cartera/MenusCartera.h"
#include "Pantalles/Cartera/PestanyesCartera.h"
#include "Pantalles/Carteres/ImportaView.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace GestioCarteres;

namespace {

ConfigDirecte senseFluxos()
{
    ConfigDirecte c;
    c.yahoo = c.binance = portTancat();
    // The codes come from the feed's own table, so an exchange added there is covered here without
    // an edit.
    for (const QString &codi : ExchangeFeed::table().keys())
        c.exchanges.insert(codi, c.yahoo);
    return c;
}

// A record with only what the header and tabs read, plus `extra`.
PantallaCartera registre(const QJsonObject &extra = {})
{
    // The record goes through the same JSON decoding as a reply does. Its active portfolio is 7,
    // which the menu tests rely on when they look for the row "cartera-7", and "buit" marks the
    // returns as empty.
    QJsonObject o{{"rows", QJsonArray{}}, {"by_platform", QJsonArray{}}, {"by_type", QJsonArray{}},
        {"by_currency", QJsonArray{}}, {"alerts", QJsonArray{}},
        {"grafs",
            QJsonObject{{"series", QJsonObject{}}, {"guanys_crus", QJsonArray{}},
                {"composicio_crua", QJsonArray{}}, {"per_tipus_crua", QJsonArray{}},
                {"rendiment", QJsonObject{}}}},
        {"rend", QJsonObject{{"buit", true}}}, {"cartera_id", 7}, {"carteres", QJsonArray{}},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
    // Insertion replaces a whole top-level key and does not merge. A caller that passes "carteres"
    // swaps the empty list for its own, but one that passes "grafs" has to give the complete
    // object.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return descodificaJson<PantallaCartera>(QJsonDocument(o).toJson());
}

QJsonObject cartera(qint64 id, const char *nom)
{
    return QJsonObject{{"id", id}, {"name", nom}, {"n", 1}};
}

// The names keep the order of files(), so comparing the result with a list checks the sequence of
// the rows as well as their presence.
QStringList nomsFiles(FullMenu *m)
{
    QStringList r;
    for (FilaMenu *f : m->files())
        r.append(f->objectName());
    return r;
}

} // namespace

class TstGestioCarteresView : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    Entorn m_entorn;
    NavegacioClosa m_nav;
    IdiomaDeProva m_idioma;

    // The caller owns the view, so it is destroyed at the end of the test, before the members it
    // refers to. The fixed size keeps the layout the same from run to run.
    std::unique_ptr<CarteraView> obre()
    {
        auto v = std::make_unique<CarteraView>(*m_s.api, m_nav, &m_entorn, nullptr, senseFluxos());
        v->resize(1400, 900);
        v->show();
        return v;
    }

    // The active portfolio's id and every id, as the stand-in has them.
    PantallaCarteres carteres()
    {
        return descodificaJson<PantallaCarteres>(
            m_s.servidor.respostaInterna(QStringLiteral("api/pantalla/carteres"), ServidorLocal::correuDemo())
                .cos);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_s.inicia());
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // This runs before each test and before each data row. The clock has to return to 1000 because
    // retardDelMenu and canviaDeCartera speed it up, and the key switch has to be cleared because
    // menuAfegeix sets it. Removing "cartera" from the settings also removes the keys grouped
    // under it.
    void init()
    {
        QSettings().remove(QStringLiteral("cartera"));
        m_s.servidor.treuFalles();
        m_s.servidor.setInterruptor(QStringLiteral("cartera.te-clau"), QString());
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // The portfolio menu's rows with none, one or two portfolios: "Esborra…"
    // only from two on; an active row shows the check mark.
    void menuCarteres_data()
    {
        QTest::addColumn<QJsonArray>("llista");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("cap") << QJsonArray{} << QStringList{"totes", "nova", "reanomena"};
        QTest::newRow("una") << QJsonArray{cartera(7, "A")}
                             << QStringList{"cartera-7", "totes", "nova", "reanomena"};
        QTest::newRow("dues") << QJsonArray{cartera(7, "A"), cartera(8, "B")}
                              << QStringList{
                                     "cartera-7", "cartera-8", "totes", "nova", "reanomena", "esborra"};
    }
    void menuCarteres()
    {
        QFETCH(QJsonArray, llista);
        QFETCH(QStringList, files);
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        CapcaleraCartera *cap = v->contingut()->capcalera();
        cap->mostra(registre({{"carteres", llista}}), {});
        // With no portfolio the selector shows a dash, U+2014. Otherwise it shows the name of
        // portfolio 7, the active one in registre(), which is "A" in both filled rows.
        QCOMPARE(cap->selector()->nom(), llista.isEmpty() ? QString(QChar(0x2014)) : QStringLiteral("A"));
        cap->obreCarteres();
        QVERIFY(cap->menuCarteres());
        QCOMPARE(nomsFiles(cap->menuCarteres()), files);
        // Only the row of the active portfolio may carry the mark. In the "cap" case there is no
        // such row, so this checks that the action rows are all unmarked.
        for (FilaMenu *f : cap->menuCarteres()->files())
            QCOMPARE(f->activa(), f->objectName() == QLatin1String("cartera-7"));
        cap->menuCarteres()->close();
    }

    // A row's action waits until the menu has closed: 350 ms on the scaled
    // clock, never at once.
    void retardDelMenu()
    {
        // At 200 ms per second the 350 ms delay becomes 350 × 200 / 1000 = 70 ms, the number used
        // in the checks below.
        PantallaBaseNucli::setMsPerSegon(200);
        QCOMPARE(CarteraView::retardMenuMs(), 70);
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        CapcaleraCartera *cap = v->contingut()->capcalera();
        cap->obreCarteres();
        // The row has to be fetched while the menu is open, since menuCarteres() gives null once
        // it has closed.
        auto *nova = cap->menuCarteres()->findChild<FilaMenu *>(QStringLiteral("nova"));
        QElapsedTimer t;
        t.start();
        nova->click();
        // Not at once: the menu closes first. Checked right after the click,
        // since a loaded machine may take the whole delay to close it.
        QVERIFY(!v->dialeg());
        QTRY_VERIFY(!cap->menuCarteres());
        QTRY_VERIFY(qobject_cast<DialegNom *>(v->dialeg()));
        // The timer started before the click, so a slow machine can only make this value larger.
        // The check fails only if the dialog came too early.
        QVERIFY(t.elapsed() >= 70);
        // Without an open menu an action runs at once.
        bool fet = false;
        // There is no wait between the call and the check, so the action has to run inside
        // desDelMenu itself and not through a timer.
        cap->desDelMenu([&fet] { fet = true; });
        QVERIFY(fet);
    }

    // Switching through the menu: controls off while the call runs, then the
    // new active portfolio; a click on the active row sends nothing.
    void canviaDeCartera()
    {
        // At this scale the menu's delay is 35 ms, so the 100 ms wait after the click on the
        // active row is long enough for an unwanted request to show up in the log.
        PantallaBaseNucli::setMsPerSegon(100);
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        CapcaleraCartera *cap = v->contingut()->capcalera();
        const PantallaCartera d = v->contingut()->registre();
        // A second portfolio is needed, or the search below would leave the target id at 0 and
        // find no row to click.
        QVERIFY(d.carteres().size() >= 2);
        const qsizetype abans = m_s.cossos(QStringLiteral("api/cartera-tria")).size();
        cap->obreCarteres();
        cap->menuCarteres()->findChild<FilaMenu *>(QStringLiteral("cartera-%1").arg(d.carteraId))->click();
        QTest::qWait(100);
        QCOMPARE(m_s.cossos(QStringLiteral("api/cartera-tria")).size(), abans);

        qint64 altra = 0;
        for (const CarteraResum &c : d.carteres())
            if (c.id != d.carteraId)
                altra = c.id;
        // Holding back one answer for 400 ms keeps the call running long enough to observe the
        // busy state and the disabled controls.
        m_s.servidor.retarda(QStringLiteral("api/cartera-tria"), 400, 1);
        cap->obreCarteres();
        cap->menuCarteres()->findChild<FilaMenu *>(QStringLiteral("cartera-%1").arg(altra))->click();
        // The click only starts the menu's delay, so the busy state has to be waited for and
        // cannot be checked at once.
        QTRY_VERIFY(v->ocupat());
        QVERIFY(!cap->selector()->isEnabled());
        QVERIFY(!cap->botoAfegeix()->isEnabled());
        // A second action meanwhile is dropped.
        v->demanaNova();
        QVERIFY(!v->dialeg());
        QTRY_VERIFY(!v->ocupat());
        QVERIFY(cap->selector()->isEnabled());
        QTRY_COMPARE(v->contingut()->registre().carteraId, altra);
        QCOMPARE(m_s.cossos(QStringLiteral("api/cartera-tria")).last().value("id").toInteger(), altra);
        // Back, for the other tests.
        QuorvelAPI *a = m_s.api.get();
        const qint64 id = d.carteraId;
        v->executa({}, [a, id]() -> QCoro::Task<void> { co_await a->triaCartera(id); });
        QTRY_VERIFY(!v->ocupat());
    }

    // A new portfolio whose answer was lost, asked for again under the same
    // name, is created once: both sends carry the same Idempotency-Key. A
    // later portfolio of that name is a new one.
    void novaDespresDUnaRespostaPerduda()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        const QString nom = QStringLiteral("Client perdut");
        const auto quantes = [&] {
            int n = 0;
            for (const CarteraResum &c : v->contingut()->registre().carteres())
                n += c.name == nom;
            return n;
        };
        // A failed check inside this lambda returns from the lambda and not from the test, so the
        // lines after a call still run. The 10 s limit replaces the default of 5 s because one of
        // these calls loses its answer.
        const auto nova = [&] {
            v->demanaNova();
            auto *d = qobject_cast<DialegNom *>(v->dialeg());
            QVERIFY(d);
            d->camp()->setText(nom);
            d->boto()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!v->ocupat(), 10000);
        };
        // The loop goes through the whole log and overwrites its result, so the key of the latest
        // send wins. Header names are compared without regard to case, as HTTP requires.
        const auto clau = [&] {
            QByteArray k;
            for (const auto &p : m_s.servidor.registre())
                if (p.cami == QLatin1String("api/cartera-nova"))
                    for (const auto &[nomCap, valor] : p.capcaleres)
                        if (nomCap.compare("Idempotency-Key", Qt::CaseInsensitive) == 0)
                            k = valor;
            return k;
        };
        m_s.servidor.perdResposta(QStringLiteral("api/cartera-nova"), 1);
        nova();
        QVERIFY(v->error());
        // The key has to be kept now, because after the next send clau() returns the newer one.
        const QByteArray primera = clau();
        QVERIFY(!primera.isEmpty());
        nova();
        QVERIFY(!v->error());
        QCOMPARE(clau(), primera);
        // The screen reloads after the success. Counting before that ends could read the old list.
        QTRY_VERIFY(!v->carregador()->recarregant());
        QTRY_COMPARE(quantes(), 1);

        nova();
        QVERIFY(clau() != primera);
        QTRY_COMPARE(quantes(), 2);
    }

    // New, rename and delete through their prompts: names trimmed, blanks
    // send nothing, the backend's refusal shows instead of success.
    void prompts()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        const auto nova = [&](const QString &text) {
            v->demanaNova();
            auto *d = qobject_cast<DialegNom *>(v->dialeg());
            QVERIFY(d);
            QCOMPARE(d->camp()->placeholderText(), QStringLiteral("Client X"));
            d->camp()->setText(text);
            d->boto()->click();
        };
        const qsizetype abans = m_s.cossos(QStringLiteral("api/cartera-nova")).size();
        // Spaces and a tab trim down to nothing, so no request may go out. An absence cannot be
        // polled for, hence the fixed 50 ms wait before the log is counted again.
        nova(QStringLiteral(" \t "));
        QTest::qWait(50);
        QCOMPARE(m_s.cossos(QStringLiteral("api/cartera-nova")).size(), abans);
        // Only the outer spaces go: "  Client  X  " is sent as "Client  X", with the two spaces in
        // the middle kept.
        nova(QStringLiteral("  Client  X  "));
        QTRY_COMPARE(m_s.cossos(QStringLiteral("api/cartera-nova")).size(), abans + 1);
        QCOMPARE(m_s.cossos(QStringLiteral("api/cartera-nova")).last().value("name").toString(),
            QStringLiteral("Client  X"));
        // An action asked for while another runs is dropped, so the rename prompt would not open
        // without this wait.
        QTRY_VERIFY(!v->ocupat());

        v->demanaNom();
        auto *r = qobject_cast<DialegNom *>(v->dialeg());
        QVERIFY(r);
        QCOMPARE(r->camp()->text(), *nomActiva(v->contingut()->registre()));
        r->camp()->setText(QStringLiteral(" Principal "));
        r->boto()->click();
        QTRY_VERIFY(!m_s.cossos(QStringLiteral("api/cartera-reanomena")).isEmpty());
        QCOMPARE(m_s.cossos(QStringLiteral("api/cartera-reanomena")).last().value("name").toString(),
            QStringLiteral("Principal"));
        QTRY_VERIFY(!v->ocupat());

        // The stand-in keeps an account's last portfolio: answered
        // "esborrada": false, the screen says so.
        m_s.servidor.forcaEstat(QStringLiteral("api/cartera-esborra"), 200,
            R"({"ok": true, "esborrada": false})", "application/json", 1);
        QTRY_VERIFY(v->contingut()->registre().carteres().size() >= 2);
        v->demanaEsborrarCartera();
        auto *m = qobject_cast<QMessageBox *>(v->dialeg());
        QVERIFY(m);
        auto *esborra = m->findChild<QPushButton *>(QStringLiteral("esborra"));
        // The delete button is neither the default nor an automatic default, so pressing Enter by
        // habit does not delete the portfolio.
        QVERIFY(esborra && !esborra->autoDefault());
        QVERIFY(m->defaultButton() != esborra);
        esborra->click();
        QTRY_COMPARE(v->error(), std::optional<QString>(QStringLiteral("No s'ha esborrat la cartera.")));
        // "ok": false is a refusal too.
        m_s.servidor.forcaEstat(
            QStringLiteral("api/cartera-reanomena"), 200, R"({"ok": false})", "application/json", 1);
        QuorvelAPI *a = m_s.api.get();
        // The call goes straight through executa, without a prompt. The portfolio id does not
        // matter because the reply is forced; what is tested is that a reply with status 200 can
        // still end as an error text.
        v->executa({}, [a]() -> QCoro::Task<void> { co_await a->reanomenaCartera(1, QStringLiteral("x")); });
        QTRY_VERIFY(!v->ocupat());
        QCOMPARE(v->error(), std::optional<QString>(QStringLiteral("El servidor no ha acceptat l'acció.")));
    }

    // The add menu follows the record's connectors, wallets and key.
    void menuAfegeix()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        CapcaleraCartera *cap = v->contingut()->capcalera();
        cap->obreAfegeix();
        const QStringList files = nomsFiles(cap->menuAfegeix());
        // The first five options have a fixed order. What follows depends on the record, so those
        // rows are checked only for being present or absent.
        QCOMPARE(files.mid(0, 5),
            (QStringList{"opcio-ma", "opcio-fitxer", "opcio-inversis", "opcio-ibkr", "opcio-captura"}));
        // The demo's first portfolio: three configured connectors and wallets.
        QVERIFY(files.contains(QStringLiteral("opcio-conn-binance")));
        QVERIFY(files.contains(QStringLiteral("opcio-moneders")));
        QVERIFY(!files.contains(QStringLiteral("opcio-connecta")));
        // init() cleared the key switch, so the screenshot row is listed but cannot be chosen yet.
        QVERIFY(!cap->menuAfegeix()->findChild<FilaMenu *>(QStringLiteral("opcio-captura"))->isEnabled());
        cap->menuAfegeix()->close();

        // With the key the screenshot opens its notice; its button the picker.
        m_s.servidor.setInterruptor(QStringLiteral("cartera.te-clau"), QStringLiteral("1"));
        // The key's state reaches the screen inside the record, so changing the switch has no
        // effect until a reload has brought a new one. The flag is optional, and a missing one
        // counts as no key.
        v->carregador()->recarrega();
        QTRY_VERIFY(v->contingut()->registre().teClau.value_or(false));
        const QList<OpcioAfegir> o = opcionsAfegir(v->contingut()->registre());
        // Index 4 is the screenshot option, the fifth in the order checked above. A change to that
        // order would make this open another option.
        v->afegeix(o.at(4));
        auto *avis = qobject_cast<QMessageBox *>(v->dialeg());
        QVERIFY(avis);
        avis->findChild<QPushButton *>(QStringLiteral("Tria la captura"))->click();
        QTRY_VERIFY(v->dialeg() && v->dialeg()->objectName() == QLatin1String("triaFitxer"));
        v->dialeg()->reject();

        // "Connecta un exchange" opens the settings on their connections.
        OpcioAfegir connecta;
        // The option is built by hand because the demo's first portfolio does not offer it, as the
        // menu check above shows.
        connecta.mena = OpcioAfegir::Mena::connecta;
        // A security is opened first so that the check below proves that choosing the option
        // closes it.
        m_nav.setValorObert(QStringLiteral("AAPL"));
        v->afegeix(connecta);
        QCOMPARE(m_nav.seleccio(), QStringLiteral("configuracio"));
        QVERIFY(!m_nav.valorObert());
        QCOMPARE(QSettings().value(QStringLiteral("configuracio.seccio")).toString(),
            QStringLiteral("connexions"));
        // The navigation is shared by the tests, so it goes back to the portfolio screen.
        m_nav.setSeleccio(QStringLiteral("cartera"));
    }

    // Picked files: the route decides the upload; an image on the broker's
    // route, a file over the limit and an unreadable one send nothing.
    void pujades_data()
    {
        // An empty "cami" means that no upload is expected and an error must show. An empty "nom"
        // means that the file is not created at all.
        QTest::addColumn<bool>("captura");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<qint64>("mida");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QByteArray>("part");
        QTest::newRow("csv") << false << "posicions.csv" << 40LL << "api/cartera-fitxer"
                             << QByteArray(R"(name="fitxer"; filename="posicions.csv")");
        QTest::newRow("xml") << false << "flex.xml" << 40LL << "api/cartera-fitxer"
                             << QByteArray(R"(name="fitxer"; filename="flex.xml")");
        QTest::newRow("png") << true << "captura.png" << 40LL << "api/cartera-imatge"
                             << QByteArray(R"(name="imatge"; filename="captura.png")");
        // The picked file is foto.jpg but the upload is named captura.jpeg, so the name sent for
        // an image comes from its type and not from the user's file.
        QTest::newRow("jpeg") << true << "foto.jpg" << 40LL << "api/cartera-imatge"
                              << QByteArray(R"(name="imatge"; filename="captura.jpeg")");
        QTest::newRow("imatge pel bròquer") << false << "posicions.png" << 40LL << "" << QByteArray();
        // One byte over the limit is the smallest size that has to be refused.
        QTest::newRow("massa gran") << false << "gran.csv" << midaMaxima + 1 << "" << QByteArray();
        QTest::newRow("no es llegeix") << false << "" << 0LL << "" << QByteArray();
    }
    void pujades()
    {
        QFETCH(bool, captura);
        QFETCH(QString, nom);
        QFETCH(qint64, mida);
        QFETCH(QString, cami);
        QFETCH(QByteArray, part);
        QTemporaryDir dir;
        QString fitxer = dir.filePath(nom.isEmpty() ? QStringLiteral("no-hi-es.csv") : nom);
        // The file object lives only in this block, so it is closed and its content written out
        // before the view reads it.
        if (!nom.isEmpty()) {
            QFile f(fitxer);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A sparse file stands for a large one.
            QVERIFY(f.resize(mida));
            // The text goes over the start of the resized file. Its 33 bytes fit into the 40 of
            // the small cases, so the size stays as the data row gives it.
            f.seek(0);
            f.write("ticker,quantity,price\nAAPL,1,100\n");
        }
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        // Opening the screen has already made requests. Emptying the log here leaves only those
        // that follow the pick.
        m_s.servidor.buidaRegistre();
        v->pujaFitxer(captura ? MenaImport::captura : MenaImport::fitxer, fitxer);
        QTRY_VERIFY(!v->ocupat());
        // Both routes are counted together, so a file sent to the wrong one is noticed even when
        // nothing should be sent.
        qsizetype pujades = 0;
        for (const auto &p : m_s.servidor.registre())
            pujades += p.cami.contains(QLatin1String("cartera-fitxer"))
                || p.cami.contains(QLatin1String("cartera-imatge"));
        if (cami.isEmpty()) {
            QCOMPARE(pujades, 0);
            QVERIFY(v->error().has_value());
            return;
        }
        QCOMPARE(pujades, 1);
        // The upload has to be the last entry in the log, so this also fails if the screen makes
        // another request after it.
        QVERIFY(m_s.servidor.registre().last().cami.endsWith(cami));
        QVERIFY(m_s.servidor.registre().last().cos.contains(part));
        QVERIFY(!v->error());
        QTRY_VERIFY(qobject_cast<ImportaView *>(v->dialeg()));
        v->dialeg()->reject();
    }

    // The empty portfolio: its name in the title, one card per option; a
    // double click on a synchronise card sends once.
    void estatBuit()
    {
        const PantallaCarteres c = carteres();
        qint64 buida = 0, activa = c.carteraId;
        // The zero check on "buida" keeps the first portfolio without positions. The active id is
        // saved before the switch so that the end of the test can restore it.
        for (const TargetaCartera &t : c.carteres())
            if (t.n == 0 && !buida)
                buida = t.id;
        QVERIFY(buida);
        // The switch comes before the screen opens, so its first load already brings the empty
        // portfolio.
        QVERIFY(espera(m_s.api->triaCartera(buida)).ok());
        auto v = obre();
        QTRY_VERIFY(v->contingut() && v->contingut()->estatBuit());
        EstatBuitCartera *e = v->contingut()->estatBuit();
        QVERIFY(e->titol().startsWith(QStringLiteral("«")));
        QVERIFY(e->titol().endsWith(QStringLiteral("» encara és buida")));
        TargetaOpcio *moneders = nullptr;
        for (TargetaOpcio *t : e->targetes()) {
            // Sizes are settled by the layout after the window is shown, so they are retried and
            // not read once.
            QTRY_VERIFY(t->height() >= 110 && t->width() >= 210);
            if (t->opcio().id == QLatin1String("moneders"))
                moneders = t;
        }
        QVERIFY(moneders);
        // The answer is held for 300 ms so that the clicks below arrive while the first request is
        // still running. Without the delay a second request might be legitimate.
        m_s.servidor.retarda(QStringLiteral("api/moneders-sincronitza"), 300, 1);
        const qsizetype abans = m_s.peticions(QStringLiteral("api/moneders-sincronitza"));
        // The double click and the extra click try to start the action several times. The card has
        // to disable itself within the first click, because a disabled button ignores the rest.
        QTest::mouseDClick(moneders, Qt::LeftButton);
        moneders->click();
        QVERIFY(!moneders->isEnabled());
        QTRY_VERIFY(qobject_cast<ImportaView *>(v->dialeg()));
        QCOMPARE(m_s.peticions(QStringLiteral("api/moneders-sincronitza")), abans + 1);
        v->dialeg()->reject();
        QVERIFY(espera(m_s.api->triaCartera(activa)).ok());
    }

    // The sheet: A onto C and D onto B shown at once and sent whole; refused
    // drops send nothing; a failed save returns to the reply's order;
    // closing after a success reloads the screen.
    void fullCarteres()
    {
        // Four portfolios are the least that the two moves below need. The number already there
        // depends on the earlier tests, so only the missing ones are created.
        while (carteres().carteres().size() < 4)
            QVERIFY(espera(m_s.api->novaCartera(QStringLiteral("Extra"))).ok());
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        v->obreTotes();
        CarteresView *full = v->totes();
        QVERIFY(full);
        QVERIFY(full->minimumWidth() >= 640 && full->minimumHeight() >= 520);
        QTRY_VERIFY(full->contingut());
        ContingutCarteres *c = full->contingut();
        QVERIFY(c->pista()->isVisibleTo(full));
        const QList<qint64> inici = c->mostrades();
        QVERIFY(inici.size() >= 4);
        const qint64 A = inici.at(0), B = inici.at(1), C = inici.at(2), D = inici.at(3);
        const QList<qint64> resta = inici.mid(4);

        const qsizetype enviats = m_s.cossos(QStringLiteral("api/carteres-ordre")).size();
        // The refused drops are a card onto itself, a text that is no number, an unknown id, an id
        // with a leading space and an empty text. The shown order must not change for any of them.
        for (const QString &dolent : {QString::number(A), QStringLiteral("x"), QStringLiteral("999999"),
                 QStringLiteral(" 1"), QString()})
            QVERIFY(!full->deixa(dolent, A));
        QCOMPARE(c->mostrades(), inici);

        // A dropped card takes the position of its target. Moving A from 0 to C's position 2 gives
        // B, C, A, D; moving D from 3 to B's position 0 then gives D, B, C, A.
        QVERIFY(full->deixa(QString::number(A), C));
        QCOMPARE(c->mostrades(), (QList<qint64>{B, C, A, D} + resta));
        QTRY_VERIFY(m_s.cossos(QStringLiteral("api/carteres-ordre")).size() > enviats);
        // The reload after the first save has to end before the second drop, or its reply could
        // arrive in the middle of the next move.
        QTRY_VERIFY(!full->carregador()->recarregant());
        QVERIFY(full->deixa(QString::number(D), B));
        QCOMPARE(c->mostrades(), (QList<qint64>{D, B, C, A} + resta));
        QTRY_VERIFY(!full->desant());
        QCOMPARE(m_s.cossos(QStringLiteral("api/carteres-ordre"))
                     .last()
                     .value("ids")
                     .toArray()
                     .first()
                     .toInteger(),
            D);
        QTRY_VERIFY(!full->carregador()->recarregant());

        // A failed save: the text under the title, the reply's order back.
        m_s.servidor.forcaErrorAccio(QStringLiteral("api/carteres-ordre"), QStringLiteral("No desat"), 1);
        const QList<qint64> abans = c->mostrades();
        // The last card goes to the front, so the moved order surely differs from the saved one.
        // It is shown at once, before the failure is known.
        QVERIFY(full->deixa(QString::number(abans.last()), abans.first()));
        QCOMPARE(c->mostrades().first(), abans.last());
        QTRY_COMPARE(full->error(), std::optional<QString>(QStringLiteral("No desat")));
        // The sheet's own order has to be dropped after the failure, so that the list follows the
        // reply again.
        QVERIFY(!full->ordre());
        QTRY_COMPARE(full->contingut()->mostrades(), abans);

        // Closing after the successes reloads the portfolio screen.
        const qsizetype cargues = m_s.peticions(QStringLiteral("api/pantalla/cartera"));
        full->reject();
        QTRY_VERIFY(m_s.peticions(QStringLiteral("api/pantalla/cartera")) > cargues);
    }

    // One portfolio: no hint, no handle, no "Esborra…"; clicking the active
    // card only closes the sheet, without a call and without a reload.
    void unaSolaCartera()
    {
        const PantallaCarteres una = descodificaJson<PantallaCarteres>(
            R"({"cartera_id": 3, "moneda": {"codi": "EUR", "simbol": "€"},
                "carteres": [{"id": 3, "name": "Sola", "activa": true, "dia_eur": 5}]})");
        // The counter is declared before the sheet because the sheet's callback refers to it and
        // must not outlive it.
        int canvis = 0;
        CarteresView full(*m_s.api, m_nav, &m_entorn, [&canvis] { ++canvis; }, nullptr,
            [una](CauPantalles::Politica) -> QCoro::Task<PantallaCarteres> { co_return una; });
        full.show();
        QTRY_VERIFY(full.contingut());
        QWidget *t = full.contingut()->targeta(3);
        QVERIFY(t);
        QVERIFY(!full.contingut()->pista()->isVisibleTo(&full));
        QVERIFY(!t->findChild<QWidget *>(QStringLiteral("nansa")));
        QVERIFY(!t->findChild<QPushButton *>(QStringLiteral("esborra")));
        QVERIFY(t->findChild<QPushButton *>(QStringLiteral("reanomena")));
        const qsizetype abans = m_s.peticions(QStringLiteral("api/cartera-tria"));
        // The sheet has to close inside this call, since the next line checks it without waiting.
        // The unchanged request count and the callback counter at 0 show that nothing was switched
        // or reloaded.
        full.tria(full.contingut()->registre().carteres().first());
        QVERIFY(!full.isVisible());
        QCOMPARE(m_s.peticions(QStringLiteral("api/cartera-tria")), abans);
        QCOMPARE(canvis, 0);
    }

    // Deleting the account's last portfolio is refused and said so.
    void ultimaCartera()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        v->obreTotes();
        CarteresView *full = v->totes();
        QTRY_VERIFY(full->contingut());
        // The refusal comes from the forced reply, not from the number of portfolios, so the
        // account need not be reduced to one for this test.
        m_s.servidor.forcaEstat(QStringLiteral("api/cartera-esborra"), 200,
            R"({"ok": true, "esborrada": false})", "application/json", 1);
        full->demanaEsborrar(full->contingut()->registre().carteres().first());
        auto *m = qobject_cast<QMessageBox *>(full->dialeg());
        QVERIFY(m);
        m->findChild<QPushButton *>(QStringLiteral("esborra"))->click();
        QTRY_COMPARE(full->error(), std::optional<QString>(QStringLiteral("No s'ha esborrat la cartera.")));
        full->reject();
    }

    // The distribution grid: one column below 940, two from 940, three
    // from 1,420; twelve slices become nine and "Altres (3)".
    void distribucio_data()
    {
        QTest::addColumn<int>("ample");
        QTest::addColumn<int>("columnes");
        // 939 and 940 lie on either side of the first threshold, so a comparison off by one would
        // fail one of the two rows.
        QTest::newRow("939") << 939 << 1;
        QTest::newRow("940") << 940 << 2;
        QTest::newRow("1420") << 1420 << 3;
    }
    void distribucio()
    {
        QFETCH(int, ample);
        QFETCH(int, columnes);
        QJsonArray sector;
        // The twelve values run from 100 down to 89. The nine largest, 100 to 92, keep their own
        // slice, and 91, 90 and 89 are joined into a tenth worth 270.
        for (int i = 0; i < 12; ++i)
            sector.append(QJsonObject{{"nom", QStringLiteral("S%1").arg(i)}, {"valor", 100 - i}});
        PestanyaDistribucio t(&m_entorn);
        t.mostra(registre({{"distribucio",
            QJsonObject{{"plataforma", QJsonArray{}}, {"tipus", QJsonArray{}}, {"moneda", QJsonArray{}},
                {"sector", sector}}}}));
        t.resize(ample, 900);
        t.show();
        // The cast is unchecked, so the grid's layout has to stay a GraellaAdaptable for this line
        // to be valid.
        auto *g = static_cast<GraellaAdaptable *>(t.graella()->layout());
        QTRY_COMPARE(g->columnesAra(), columnes);
        const QList<Anella *> anelles = t.findChildren<Anella *>();
        QCOMPARE(anelles.size(), 4);
        // The other three breakdowns are empty. The test counts on the sector ring being the last
        // child found, so reordering the rings in the tab would break it.
        const auto &p = anelles.last()->pintats();
        QCOMPARE(p.size(), 10);
        QCOMPARE(p.last().nom, QStringLiteral("Altres (3)"));
        QCOMPARE(p.last().valor, 89.0 + 90 + 91);
    }

    // The contributors' bars: all zero draw only the centre line; one loss
    // fills its left half; of 100 and 50 the second fills half its half.
    void barres_data()
    {
        QTest::addColumn<QList<double>>("pnls");
        QTest::addColumn<QList<double>>("perdues"); // part of the half, -1: none
        QTest::addColumn<QList<double>>("guanys");
        QTest::newRow("tot zero") << QList<double>{0, 0} << QList<double>{-1, -1} << QList<double>{-1, -1};
        QTest::newRow("una pèrdua") << QList<double>{-30} << QList<double>{1} << QList<double>{-1};
        QTest::newRow("100 i 50") << QList<double>{100, 50} << QList<double>{-1, -1} << QList<double>{1, 0.5};
        // Gains and losses share one scale, set by the largest amount without its sign. Here that
        // is 80, so the loss fills its half and the gain of 40 fills 40 / 80 = 0.5 of the other.
        QTest::newRow("guany i pèrdua")
            << QList<double>{40, -80} << QList<double>{-1, 1} << QList<double>{0.5, -1};
    }
    void barres()
    {
        QFETCH(QList<double>, pnls);
        QFETCH(QList<double>, perdues);
        QFETCH(QList<double>, guanys);
        QList<RendimentPosicio> items;
        for (double x : pnls) {
            RendimentPosicio r;
            r.ticker = QStringLiteral("abc");
            r.nom = QStringLiteral("ABC");
            r.pnl = x;
            items.append(r);
        }
        BarresRendiment b(
            &m_entorn, items, Moneda{QStringLiteral("EUR"), QStringLiteral("€"), std::nullopt}, &m_nav);
        // The widget is not shown. Its geometry is worked out from its size, so it has to be
        // resized before fila() is asked.
        b.resize(900, b.sizeHint().height());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const BarresRendiment::FilaPintada f = b.fila(i);
            // The centre line takes one pixel and the rest is split evenly. A bar 201 wide would
            // have two halves of 100.
            const double meitat = (f.barra.width() - 1) / 2;
            QVERIFY(qAbs(f.centre.left() - (f.barra.left() + meitat)) < 1e-6);
            QCOMPARE(f.perdua.isEmpty(), perdues.at(i) < 0);
            QCOMPARE(f.guany.isEmpty(), guanys.at(i) < 0);
            if (perdues.at(i) >= 0) {
                QVERIFY(qAbs(f.perdua.width() - perdues.at(i) * meitat) < 1e-6);
                // The loss ends at the left edge of the centre line and the gain starts at its
                // right edge, so neither covers the line.
                QVERIFY(qAbs(f.perdua.right() - f.centre.left()) < 1e-6);
            }
            if (guanys.at(i) >= 0) {
                QVERIFY(qAbs(f.guany.width() - guanys.at(i) * meitat) < 1e-6);
                QVERIFY(qAbs(f.guany.left() - f.centre.right()) < 1e-6);
            }
        }
        // A click opens the upper-cased ticker; a cash row opens nothing.
        m_nav.setValorObert(std::nullopt);
        // The ticker was given in lower case as "abc", so the result shows that the click itself
        // converts it.
        b.clica(0);
        QCOMPARE(m_nav.valorObert(), std::optional<QString>(QStringLiteral("ABC")));
        m_nav.setValorObert(std::nullopt);
    }

    // A movement row opens its position's ledger and closes the security
    // sheet; one operation is "1 operacions" by the table's own text.
    void moviments()
    {
        // The ids differ from the position numbers on purpose of the click check below: the
        // dividend has id 1 but position 7. It also leaves out its quantity, which the sorting
        // check needs.
        const QJsonArray ops{
            QJsonObject{{"id", 1}, {"posicio", 7}, {"nom", "Coca-Cola"}, {"data", "2025-11-14"},
                {"tipus", "dividend"}, {"tipus_nom", "Dividend"}, {"preu", 0.49}},
            QJsonObject{{"id", 2}, {"posicio", 9}, {"nom", "Apple"}, {"data", "2025-01-02"},
                {"tipus", "venda"}, {"tipus_nom", "Venda"}, {"quantitat", 3}, {"preu", 190}}};
        PestanyaMoviments t(&m_entorn, &m_nav);
        t.mostra(registre(
            {{"operacions", ops}, {"realitzat", QJsonObject{{"realitzat_eur", -5}, {"amb_moviments", 0}}}}));
        QCOMPARE(t.titol(), QStringLiteral("2 operacions"));
        // The totals depend on the number of positions with movements, not on the amount: -5 with
        // a count of 0 shows none, while the same -5 with a count of 2 does.
        QVERIFY(!t.totals());
        // Only the first four characters are compared, so anything the header adds after its title
        // does not matter.
        QCOMPARE(t.taula()->textCapcalera(0).left(4), QStringLiteral("DATA"));
        // The dividend has no quantity: it sorts with the empty keys.
        t.taula()->clicaCapcalera(3);
        // Column 3 sorts the sale with its quantity of 3 first and the dividend without one after
        // it, which reverses the original order.
        QCOMPARE(t.taula()->filesVistes(), (QList<qsizetype>{1, 0}));
        m_nav.setValorObert(QStringLiteral("KO"));
        PestanyaMoviments u(&m_entorn, &m_nav);
        u.mostra(registre(
            {{"operacions", ops}, {"realitzat", QJsonObject{{"realitzat_eur", -5}, {"amb_moviments", 2}}}}));
        QVERIFY(u.totals());
        u.resize(900, 600);
        u.show();
        // The click position comes from the table's real layout, so the window has to be on the
        // screen before the row's rectangle is read.
        QVERIFY(QTest::qWaitForWindowExposed(&u));
        QTableView *vista = u.taula()->vista();
        const QRect fila = vista->visualRect(vista->model()->index(0, 1));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, fila.center());
        // The first row is the dividend, so 7 is its position number and not its operation id. The
        // security set earlier has to be closed by the same click.
        QTRY_COMPARE(m_nav.movimentsObert(), std::optional<qint64>(7));
        QVERIFY(!m_nav.valorObert());
        m_nav.setMovimentsObert(std::nullopt);
    }
};

// The macro creates the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstGestioCarteresView)
#include "tst_gestiocarteresview.moc"
