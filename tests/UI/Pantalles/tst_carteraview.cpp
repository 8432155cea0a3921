// The portfolio screen against the stand-in and its quote simulator: the
// record shown and repriced, the live stream across refreshes, a deletion
// round trip, the one-at-a-time runner, the stored tab and layout.

#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Directe/ExchangeFeed.h"
#include "Directe/RecalculCartera.h"
#include "Fonaments/Moneda.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/FormulariPosicio.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/DisposicionsCartera.h"
#include "Pantalles/Cartera/TargetesCartera.h"
#include "Pantalles/TextosCartera.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBuffer>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

ConfigDirecte config(const SimuladorYahoo &sim)
{
    ConfigDirecte c;
    c.yahoo = c.binance = portTancat();
    for (const QString &codi : ExchangeFeed::table().keys())
        c.exchanges.insert(codi, c.yahoo);
    c.yahoo = sim.base();
    c.publicacio = 50ms;
    c.reintentInicial = 20ms;
    c.graciaTancament = 500ms;
    return c;
}

// Counts the layout passes asked for inside one widget.
class ComptaRelligats : public QObject {
public:
    explicit ComptaRelligats(QWidget *dins)
        : m_dins(dins)
    {
        qApp->installEventFilter(this);
    }
    ~ComptaRelligats() override { qApp->removeEventFilter(this); }
    int n = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w == m_dins || m_dins->isAncestorOf(w))
                ++n;
        }
        return false;
    }

private:
    QWidget *m_dins;
};

} // namespace

class TstCarteraView : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    std::unique_ptr<SimuladorYahoo> m_sim;
    Entorn m_entorn;
    NavegacioClosa m_nav;

    std::unique_ptr<CarteraView> obre()
    {
        auto v = std::make_unique<CarteraView>(*m_s.api, m_nav, &m_entorn, nullptr, config(*m_sim));
        v->resize(1400, 900);
        v->show();
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QSettings().clear();
        QVERIFY(m_s.inicia());
        m_sim = std::make_unique<SimuladorYahoo>();
        QVERIFY(m_sim->escolta());
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    void init()
    {
        QSettings().clear();
        m_s.servidor.treuFalles();
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // Ticks reprice the record; a refresh with the same symbols keeps the
    // socket and the ticks; a deletion changes the symbols, which empties
    // the ticks and opens a new socket; leaving closes it (1001).
    void directeIEsborrat()
    {
        const int abans = m_sim->connexionsTotals();
        // A minute of the loader lasts 1.2 s here.
        PantallaBaseNucli::setMsPerSegon(20);
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        ContingutCartera *c = v->contingut();
        const PantallaCartera rec = c->registre();
        QVERIFY(rec.rows.size() >= 20);
        QVERIFY(!rec.directe().isEmpty());
        QTRY_COMPARE(m_sim->connexionsTotals(), abans + 1);
        QTRY_VERIFY(m_sim->connexions() > 0);
        // Frames every 100 ms: the subscription may land after the socket opens.
        m_sim->setPeriode(100ms);
        QTRY_VERIFY(!v->directe().tics().isEmpty());
        QTRY_VERIFY(c->repricades() >= 2);
        // A repriced record keeps its totals consistent with its rows.
        double suma = 0;
        for (const FilaCartera &f : c->repricat().rows)
            suma += f.value.value_or(0);
        QCOMPARE(*c->repricat().total, suma);

        // The 60-second refresh, on a scaled clock, and a reload asked for:
        // the same content takes the new record, socket and ticks stay.
        const qsizetype cargues = m_s.peticions(QStringLiteral("api/pantalla/cartera"));
        QTRY_VERIFY(m_s.peticions(QStringLiteral("api/pantalla/cartera")) > cargues);
        QTRY_VERIFY(!v->carregador()->refrescant());
        v->carregador()->recarrega();
        QTRY_VERIFY(!v->carregador()->recarregant());
        QCOMPARE(v->contingut(), c);
        QVERIFY(!v->directe().tics().isEmpty());
        QCOMPARE(m_sim->connexionsTotals(), abans + 1);

        // Delete a live position through the confirmation.
        qsizetype k = -1;
        for (qsizetype i = 0; i < c->registre().rows.size(); ++i)
            if (c->registre().directe().contains(c->registre().rows.at(i).ticker)) {
                k = i;
                break;
            }
        QVERIFY(k >= 0);
        const FilaCartera fila = c->registre().rows.at(k);
        v->demanaEsborrar(fila);
        auto *m = qobject_cast<QMessageBox *>(v->dialeg());
        QVERIFY(m);
        QVERIFY(m->text().contains(fila.nom()));
        auto *esborra = m->findChild<QPushButton *>(QStringLiteral("esborra"));
        QVERIFY(esborra && !esborra->autoDefault());
        esborra->click();
        QTRY_COMPARE(c->registre().rows.size(), rec.rows.size() - 1);
        QTRY_COMPARE(m_sim->connexionsTotals(), abans + 2);
        QCOMPARE(m_s.cossos(QStringLiteral("api/posicio-esborra")).last().value("id").toInteger(), fila.id);

        v.reset();
        m_sim->setPeriode(0ms);
        PantallaBaseNucli::setMsPerSegon(1000);
        QTRY_VERIFY(m_sim->codisTancament().contains(1001));
    }

    // One action at a time: a second while the first runs is dropped and
    // the confirmation's button is disabled meanwhile; a refused action
    // shows the backend's text.
    void executorOcupat()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        const QList<FilaCartera> files = v->contingut()->registre().rows;
        m_s.servidor.retarda(QStringLiteral("api/posicio-esborra"), 600, 1);
        m_s.servidor.forcaErrorAccio(QStringLiteral("api/posicio-esborra"), QStringLiteral("No es pot"), 1);
        const qsizetype abans = m_s.cossos(QStringLiteral("api/posicio-esborra")).size();
        QuorvelAPI *a = m_s.api.get();
        const auto esborra
            = [a](qint64 id) { return [a, id]() -> QCoro::Task<void> { co_await a->esborraPosicio(id); }; };
        v->executa({}, esborra(files.at(0).id));
        QVERIFY(v->ocupat());
        v->executa({}, esborra(files.at(1).id));
        v->demanaEsborrar(files.at(2));
        QVERIFY(!v->dialeg());
        QTRY_VERIFY(!v->ocupat());
        QCOMPARE(m_s.cossos(QStringLiteral("api/posicio-esborra")).size(), abans + 1);
        QCOMPARE(v->error(), std::optional<QString>(QStringLiteral("No es pot")));
    }

    // A 401 from an action ends the session, as every call's does.
    void sessioCaducada()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        int caducades = 0;
        m_nav.onSessioCaducada = [&caducades] { ++caducades; };
        m_s.servidor.forcaEstat(QStringLiteral("api/posicio-esborra"), 401, "{}", "application/json", 1);
        QuorvelAPI *a = m_s.api.get();
        const qint64 id = v->contingut()->registre().rows.first().id;
        v->executa({}, [a, id]() -> QCoro::Task<void> { co_await a->esborraPosicio(id); });
        QTRY_COMPARE(caducades, 1);
        QVERIFY(v->error().has_value());
        // The position form's save too.
        m_s.servidor.forcaEstat(QStringLiteral("api/posicio"), 401, "{}", "application/json", 1);
        v->edita(v->contingut()->registre().rows.first());
        auto *form = qobject_cast<FormulariPosicio *>(v->dialeg());
        QVERIFY(form);
        form->desa();
        QTRY_COMPARE(caducades, 2);
        m_nav.onSessioCaducada = {};
    }

    // The stand-in's reply decodes and adds up; with the total as text it
    // does not decode at all.
    void respostaDelServidor()
    {
        const auto resposta = [this] {
            return m_s.servidor
                .respostaInterna(QStringLiteral("api/pantalla/cartera"), ServidorLocal::correuDemo())
                .cos;
        };
        const PantallaCartera p = descodificaJson<PantallaCartera>(resposta());
        double total = 0, cost = 0, pes = 0;
        for (const FilaCartera &f : p.rows)
            if (f.value) {
                total += *f.value;
                cost += f.cost.value_or(0);
            }
        for (const Agrupacio &g : p.byPlatform)
            pes += g.weight.value_or(0);
        QCOMPARE(*p.total, total);
        QCOMPARE(*p.cost, cost);
        QVERIFY(qAbs(pes - 100) < 1e-9);
        QVERIFY(p.alerts().size() >= 5);
        QVERIFY(!p.futurs().isEmpty());
        m_s.servidor.setInterruptor(QStringLiteral("cartera.total-text"), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<PantallaCartera>(resposta()));
        m_s.servidor.setInterruptor(QStringLiteral("cartera.total-text"), QString());
    }

    void ajustos_data()
    {
        QTest::addColumn<QString>("boto");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("disposicio");
        QTest::newRow("taula") << "vista-taula"
                               << "cartera.vista"
                               << "taula"
                               << "TaulaCartera";
        QTest::newRow("columnes") << "vista-columnes"
                                  << "cartera.vista"
                                  << "columnes"
                                  << "ColumnesCartera";
        QTest::newRow("targetes") << "vista-targetes"
                                  << "cartera.vista"
                                  << "targetes"
                                  << "TargetesCartera";
        QTest::newRow("moviments") << "pestanya-moviments"
                                   << "cartera.pestanya"
                                   << "moviments"
                                   << "";
    }

    void ajustos()
    {
        QFETCH(QString, boto);
        QFETCH(QString, clau);
        QFETCH(QString, valor);
        QFETCH(QString, disposicio);
        QSettings().setValue(QStringLiteral("cartera.vista"), QStringLiteral("desconeguda"));
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        ContingutCartera *c = v->contingut();
        // An unknown stored layout shows the cards.
        QCOMPARE(QString::fromLatin1(c->disposicio()->metaObject()->className()),
            QStringLiteral("TargetesCartera"));
        auto *b = c->findChild<QAbstractButton *>(boto);
        QVERIFY(b);
        b->click();
        QCOMPARE(QSettings().value(clau).toString(), valor);
        if (disposicio.isEmpty())
            QVERIFY(!c->disposicio());
        else
            QCOMPARE(QString::fromLatin1(c->disposicio()->metaObject()->className()), disposicio);
    }

    // Three chips and "+N" for four or more alerts; all after the click.
    void avisos()
    {
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        ContingutCartera *c = v->contingut();
        const qsizetype n = c->registre().alerts().size();
        QVERIFY(n >= 5);
        QCOMPARE(c->avisos()->findChildren<XipAvis *>().size(), 3);
        auto *mes = c->avisos()->findChild<BotoMesXips *>();
        QVERIFY(mes);
        mes->boto()->click();
        QTRY_COMPARE(c->avisos()->findChildren<XipAvis *>().size(), n);
        QVERIFY(!c->avisos()->findChild<BotoMesXips *>());
    }

    // The row actions: "operacions" opens the ledger, "edita" is off for a
    // position made of its movements, "esborra" asks first.
    void accionsDeFila()
    {
        QSettings().setValue(QStringLiteral("cartera.vista"), QStringLiteral("taula"));
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        auto *t = qobject_cast<TaulaCartera *>(v->contingut()->disposicio());
        QVERIFY(t);
        const PantallaCartera &d = v->contingut()->repricat();
        qsizetype deMoviments = -1;
        for (qsizetype i = 0; i < d.rows.size(); ++i)
            if (d.rows.at(i).origen == QStringLiteral("moviments"))
                deMoviments = i;
        QVERIFY(deMoviments >= 0);
        Q_EMIT t->posicions()->accioCela(deMoviments, 12, 1);
        QVERIFY(!v->dialeg());
        Q_EMIT t->posicions()->accioCela(deMoviments, 12, 0);
        QCOMPARE(m_nav.movimentsObert(), std::optional<qint64>(d.rows.at(deMoviments).id));
        m_nav.setMovimentsObert(std::nullopt);
        Q_EMIT t->posicions()->accioCela(0, 12, 2);
        QVERIFY(qobject_cast<QMessageBox *>(v->dialeg()));
        // TP / SL sorts by the target, else the stop; rows without either last.
        t->posicions()->clicaCapcalera(6);
        const QList<qsizetype> vistes = t->posicions()->filesVistes();
        QVERIFY(d.rows.at(vistes.first()).objectiu.has_value());
        QVERIFY(!d.rows.at(vistes.last()).objectiu && !d.rows.at(vistes.last()).stop);
    }

    // Every layout opens a row from the keyboard: arrows move the current
    // row or card, Return opens it as a click would.
    void teclat_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QList<int>>("tecles");
        QTest::addColumn<bool>("terminal"); // futures open the terminal, positions their sheet
        const QList<int> avall{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return};
        QTest::newRow("taula de posicions") << "taula" << "posicions" << avall << false;
        QTest::newRow("taula de futurs") << "taula" << "futurs" << avall << true;
        // The first card is the platform's summary, which opens nothing: the
        // first arrow lands on it, the next one on the first position.
        QTest::newRow("targetes") << "targetes" << "graella"
                                  << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << false;
        QTest::newRow("targetes, anada i tornada")
            << "targetes" << "graella"
            << QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Enter}
            << false;
        QTest::newRow("columnes") << "columnes" << "columna" << avall << false;
    }
    void teclat()
    {
        QFETCH(QString, vista);
        QFETCH(QString, on);
        QFETCH(QList<int>, tecles);
        QFETCH(bool, terminal);
        QSettings().setValue(QStringLiteral("cartera.vista"), vista);
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        const PantallaCartera &d = v->contingut()->repricat();
        m_nav.setValorObert(std::nullopt);
        m_nav.setSimbolDemanat(std::nullopt);
        QWidget *w = nullptr;
        TaulaSimple *taula = nullptr;
        GraellaTargetes *graella = nullptr;
        QString plataforma;
        if (auto *t = qobject_cast<TaulaCartera *>(v->contingut()->disposicio())) {
            taula = on == QStringLiteral("futurs") ? t->futurs() : t->posicions();
            w = taula->findChild<QAbstractItemView *>();
        } else if (auto *t = qobject_cast<TargetesCartera *>(v->contingut()->disposicio())) {
            plataforma = t->seccions().value(0);
            graella = t->graella(plataforma);
            w = graella;
        } else if (auto *t = qobject_cast<ColumnesCartera *>(v->contingut()->disposicio())) {
            plataforma = t->columnes().value(0);
            // The column's body is the widget of that column that takes focus.
            for (QWidget *x : t->findChildren<QWidget *>())
                if (x->focusPolicy() == Qt::StrongFocus && x->isVisible()
                    && QByteArray(x->metaObject()->className()) == "WidgetKit") {
                    w = x;
                    break;
                }
        }
        QVERIFY(w);
        QVERIFY(w->focusPolicy() & Qt::TabFocus);
        w->activateWindow();
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        for (int k : tecles)
            QTest::keyClick(w, Qt::Key(k));
        if (terminal) {
            QTRY_VERIFY(m_nav.simbolDemanat().has_value());
            const PosicioCalaix &p = qobject_cast<TaulaCartera *>(v->contingut()->disposicio())
                                         ->filesFuturs()
                                         .at(taula->filaActual())
                                         .x.posicio;
            QCOMPARE(*m_nav.simbolDemanat(), p.grafic.isEmpty() ? p.simbol : p.grafic);
            return;
        }
        QTRY_VERIFY(m_nav.valorObert().has_value());
        QString esperat;
        if (taula) {
            // The arrows moved off the first row and back: the second row shown is open.
            QVERIFY(taula->filaActual() >= 0);
            esperat = d.rows.at(taula->filaActual()).ticker;
        } else if (graella) {
            QCOMPARE(graella->actual(), 1);
            QVERIFY(graella->targetes().at(1).clicable);
            for (const FilaCartera &f : d.rows)
                if (QString::number(f.id) == graella->targetes().at(1).clau)
                    esperat = f.ticker;
        } else {
            // The first position of the column.
            for (const FilaCartera &f : d.rows)
                if (f.ticker.toUpper() == *m_nav.valorObert())
                    esperat = f.plataforma() == plataforma ? f.ticker : QString();
        }
        QCOMPARE(*m_nav.valorObert(), esperat.toUpper());
    }

    // One batch of ticks in the cards and the columns: no layout pass runs
    // (the KPI figures keep their size), the repaint of what changed leaves
    // on screen exactly what a full repaint draws, the changed card or row
    // shows its new figure and the KPI its new total.
    void lot_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::newRow("targetes") << "targetes";
        QTest::newRow("columnes") << "columnes";
    }
    void lot()
    {
        QFETCH(QString, vista);
        PantallaCartera d;
        {
            auto v = obre();
            QTRY_VERIFY(v->contingut());
            d = v->contingut()->registre();
        }
        QSettings().setValue(QStringLiteral("cartera.vista"), vista);
        QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
        // No backend and no stream: only the batches given here move figures.
        QNetworkAccessManager nam;
        QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), &nam);
        CarteraView v(api, m_nav, &m_entorn);
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *c = new ContingutCartera(v, d, [] {});
        area.setWidget(c);
        area.resize(1600, 900);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // What is on screen now against a full repaint of the same widgets.
        const auto iguals = [&] {
            QCoreApplication::processEvents();
            const QImage pantalla = area.screen()->grabWindow(area.winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
            const QImage fresc = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !pantalla.isNull() && pantalla == fresc;
        };
        QTRY_VERIFY(iguals());

        // The first position of the first platform moves 1 %.
        const QString plataforma = d.rows.isEmpty() ? QString() : TextosCartera::plataformes(d).value(0);
        qsizetype k = -1;
        for (qsizetype i = 0; i < d.rows.size() && k < 0; ++i)
            if (!d.rows.at(i).esEfectiu() && d.rows.at(i).esDe(plataforma) && d.rows.at(i).price
                && d.rows.at(i).quantity && d.rows.at(i).value)
                k = i;
        QVERIFY(k >= 0);
        const FilaCartera &f = d.rows.at(k);
        RecalculCartera::Tics tics;
        tics.insert(f.ticker, Tic{f.ticker, *f.price * 1.01, 0.5, SessioTic::regular});
        const PantallaCartera nou = RecalculCartera::ambDirecte(d, tics);
        QVERIFY(nou.total != d.total);

        // Whatever layout the first show still had pending runs before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ComptaRelligats relligats(c);
        c->actualitza(nou);
        QTRY_VERIFY(iguals());
        QCOMPARE(relligats.n, 0);
        // The KPI row's first value (the only figure with two decimals).
        const QString total = formataDiners(nou.total, nou.moneda, 2, QLocale());
        bool totalVist = false;
        for (TextKit *t : c->findChildren<TextKit *>())
            totalVist = totalVist || (t->text() == total && t->isVisible());
        QVERIFY2(totalVist, qPrintable(total));
        const QString valor = formataDiners(nou.rows.at(k).value, nou.moneda, 0, QLocale());
        QVERIFY(valor != formataDiners(f.value, d.moneda, 0, QLocale()));
        if (auto *t = qobject_cast<TargetesCartera *>(c->disposicio())) {
            bool trobada = false;
            for (const TargetaPintadaCartera &tg : t->graella(plataforma)->targetes())
                if (tg.clau == QString::number(f.id)) {
                    QCOMPARE(tg.valor, valor);
                    trobada = true;
                }
            QVERIFY(trobada);
        }

        // A name that changes with the figures: the card kept from the last
        // batch is not reused for it.
        PantallaCartera reanomenat = nou;
        reanomenat.rows[k].label = QStringLiteral("Nom nou");
        c->actualitza(reanomenat);
        QTRY_VERIFY(iguals());
        if (auto *t = qobject_cast<TargetesCartera *>(c->disposicio())) {
            bool trobada = false;
            for (const TargetaPintadaCartera &tg : t->graella(plataforma)->targetes())
                trobada = trobada || (tg.clau == QString::number(f.id) && tg.titol == QStringLiteral("Nom nou"));
            QVERIFY(trobada);
        }
    }

    // A platform holding one position counts it in the singular, in both
    // arrangements.
    void unaPosicio_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::newRow("targetes") << "targetes";
        QTest::newRow("columnes") << "columnes";
    }
    void unaPosicio()
    {
        QFETCH(QString, vista);
        PantallaCartera d;
        {
            auto v = obre();
            QTRY_VERIFY(v->contingut());
            d = v->contingut()->registre();
        }
        // Of the first platform's positions only the first stays.
        const QString plataforma = TextosCartera::plataformes(d).value(0);
        QList<FilaCartera> files;
        bool vista1 = false;
        for (const FilaCartera &f : std::as_const(d.rows)) {
            if (f.esDe(plataforma) && !f.esEfectiu()) {
                if (vista1)
                    continue;
                vista1 = true;
            }
            files.append(f);
        }
        d.rows = files;
        QCOMPARE(qint64(d.resum(plataforma).posicions), qint64(1));
        QSettings().setValue(QStringLiteral("cartera.vista"), vista);
        QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
        QNetworkAccessManager nam;
        QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), &nam);
        CarteraView v(api, m_nav, &m_entorn);
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *c = new ContingutCartera(v, d, [] {});
        area.setWidget(c);
        area.resize(1600, 900);
        area.show();
        QCoreApplication::processEvents();
        QStringList textos;
        for (TextKit *t : c->findChildren<TextKit *>())
            textos << t->text();
        const QString una = QStringLiteral("· ") + ::tr("1 posició");
        QVERIFY2(textos.contains(una), qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY(!textos.contains(QStringLiteral("· ") + ::tr("%d posicions", 1)));
    }

    // Tab goes through a grid's focus stops (cards that open something,
    // chips with help) in reading order and then leaves it; Shift+Tab comes
    // back in at the last stop; Space or Return acts on the stop.
    void tabulador_data()
    {
        QTest::addColumn<bool>("enrere"); // enter from the field after the grid
        QTest::addColumn<QList<int>>("tecles");
        QTest::addColumn<int>("targeta"); // the focused card, or -1: focus left the grid
        QTest::addColumn<int>("xip");
        QTest::addColumn<int>("oberta"); // card opened, -1 none
        QTest::addColumn<QString>("ajuda"); // help shown, empty none
        const int tab = Qt::Key_Tab, ret = Qt::Key_Return, esp = Qt::Key_Space;
        // Cards: 0 summary (no stop), 1 with a plain chip and a TP chip with
        // help, 2 not clickable with a chip with help, 3 clickable.
        QTest::newRow("entra a la primera que obre") << false << QList<int>{} << 1 << -1 << -1 << QString();
        QTest::newRow("el xip sense ajuda no és parada") << false << QList<int>{tab} << 1 << 1 << -1 << QString();
        QTest::newRow("el xip d'una targeta que no obre")
            << false << QList<int>{tab, tab} << 2 << 0 << -1 << QString();
        QTest::newRow("última parada") << false << QList<int>{tab, tab, tab} << 3 << -1 << -1 << QString();
        QTest::newRow("surt de la graella") << false << QList<int>{tab, tab, tab, tab} << -1 << -1 << -1 << QString();
        QTest::newRow("Retorn obre") << false << QList<int>{ret} << 1 << -1 << 1 << QString();
        QTest::newRow("Espai obre") << false << QList<int>{tab, tab, tab, esp} << 3 << -1 << 3 << QString();
        QTest::newRow("Espai al xip en mostra l'ajuda")
            << false << QList<int>{tab, esp} << 1 << 1 << -1 << QStringLiteral("Ordre TP a 120");
        QTest::newRow("Maj+Tab entra per l'última") << true << QList<int>{} << 3 << -1 << -1 << QString();
        QTest::newRow("Maj+Tab recula") << true << QList<int>{Qt::Key_Backtab, Qt::Key_Backtab} << 1 << 1 << -1
                                        << QString();
        QTest::newRow("les fletxes tornen a la targeta")
            << false << QList<int>{tab, Qt::Key_Right, ret} << 2 << -1 << -1 << QString();
    }
    void tabulador()
    {
        QFETCH(bool, enrere);
        QFETCH(QList<int>, tecles);
        QFETCH(int, targeta);
        QFETCH(int, xip);
        QFETCH(int, oberta);
        QFETCH(QString, ajuda);
        QWidget finestra;
        auto *l = new QVBoxLayout(&finestra);
        auto *abans = new QLineEdit(&finestra);
        auto *g = new GraellaTargetes(&m_entorn, 240, 10, false, &finestra);
        auto *despres = new QLineEdit(&finestra);
        l->addWidget(abans);
        l->addWidget(g);
        l->addWidget(despres);
        const auto targetaDe = [](const QString &clau, bool clicable, QList<XipCela> xips) {
            TargetaPintadaCartera t;
            t.clau = clau;
            t.titol = clau;
            t.clicable = clicable;
            t.nivells = std::move(xips);
            return t;
        };
        g->setTargetes({targetaDe(QStringLiteral("resum"), false, {}),
            targetaDe(QStringLiteral("a"), true,
                {XipCela{QStringLiteral("tokenitzat"), {}, {}, false, QFont::Normal},
                    XipCela{QStringLiteral("TP 120"), {}, QStringLiteral("Ordre TP a 120"), true, QFont::DemiBold}}),
            targetaDe(QStringLiteral("b"), false,
                {XipCela{QStringLiteral("sense font de preu"), {}, QStringLiteral("Sense preu"), false,
                    QFont::Normal}}),
            targetaDe(QStringLiteral("c"), true, {})});
        finestra.resize(1100, 600);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QSignalSpy obertes(g, &GraellaTargetes::clicada);
        QToolTip::hideText();
        if (enrere) {
            despres->setFocus();
            QTest::keyClick(despres, Qt::Key_Backtab);
        } else {
            abans->setFocus();
            QTest::keyClick(abans, Qt::Key_Tab);
        }
        QTRY_VERIFY(g->hasFocus());
        for (int k : tecles)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        if (targeta < 0) {
            QVERIFY(despres->hasFocus());
        } else {
            QVERIFY(g->hasFocus());
            QCOMPARE(g->actual(), targeta);
            QCOMPARE(g->xipActual(), xip);
        }
        QCOMPARE(obertes.size(), oberta < 0 ? 0 : 1);
        if (oberta >= 0)
            QCOMPARE(obertes.first().first().toLongLong(), oberta);
        if (ajuda.isEmpty())
            QVERIFY(!QToolTip::isVisible() || !QToolTip::text().contains(QStringLiteral("Ordre")));
        else
            QTRY_VERIFY(QToolTip::text().contains(ajuda));
        QToolTip::hideText();
    }

    // In a column, Tab goes down the rows that open something and Return
    // opens the one reached; an alert chip with an action takes the focus
    // and Space runs it.
    void tabuladorColumnaIAvisos()
    {
        QSettings().setValue(QStringLiteral("cartera.vista"), QStringLiteral("columnes"));
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        const PantallaCartera &d = v->contingut()->repricat();
        auto *t = qobject_cast<ColumnesCartera *>(v->contingut()->disposicio());
        QVERIFY(t);
        const QString plataforma = t->columnes().value(0);
        QWidget *cos = nullptr;
        for (QWidget *x : t->findChildren<QWidget *>())
            if (x->focusPolicy() == Qt::StrongFocus && x->isVisible()
                && QByteArray(x->metaObject()->className()) == "WidgetKit") {
                cos = x;
                break;
            }
        QVERIFY(cos);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        const auto obertAmb = [&](const QList<int> &tecles) {
            m_nav.setValorObert(std::nullopt);
            cos->setFocus(Qt::TabFocusReason);
            for (int k : tecles)
                QTest::keyClick(cos, Qt::Key(k));
            return m_nav.valorObert().value_or(QString());
        };
        const QString primera = obertAmb({Qt::Key_Return});
        const QString segona = obertAmb({Qt::Key_Tab, Qt::Key_Return});
        QVERIFY(!primera.isEmpty());
        QVERIFY(!segona.isEmpty());
        QVERIFY(primera != segona);
        for (const QString &tq : {primera, segona}) {
            bool deLaColumna = false;
            for (const FilaCartera &f : d.rows)
                deLaColumna = deLaColumna || (f.ticker.toUpper() == tq && f.plataforma() == plataforma);
            QVERIFY2(deLaColumna, qPrintable(tq));
        }

        // The alert chips: those with an action are Tab stops.
        XipAvis *amb = nullptr;
        for (XipAvis *x : v->contingut()->avisos()->findChildren<XipAvis *>())
            if (x->focusPolicy() & Qt::TabFocus)
                amb = x;
        QVERIFY(amb);
        m_nav.setRiscObert(std::nullopt);
        amb->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(amb->hasFocus());
        QTest::keyClick(amb, Qt::Key_Space);
        QVERIFY(m_nav.riscObert().has_value());
        m_nav.setRiscObert(std::nullopt);
    }

    // Tab from a positions row goes through its links: "transactions"
    // opens the row's ledger, "edit" is skipped on a row kept by its
    // transactions, "delete" asks for confirmation; then out of the table.
    void tabulaAccions()
    {
        QSettings().setValue(QStringLiteral("cartera.vista"), QStringLiteral("taula"));
        auto v = obre();
        QTRY_VERIFY(v->contingut());
        auto *t = qobject_cast<TaulaCartera *>(v->contingut()->disposicio());
        QVERIFY(t);
        TaulaSimple *taula = t->posicions();
        QWidget *w = taula->vista();
        w->activateWindow();
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        // Down to the first row kept by its transactions, if any.
        const PantallaCartera &d = v->contingut()->repricat();
        for (qsizetype i = 0; i < d.rows.size(); ++i) {
            const qsizetype f = taula->filaActual();
            QVERIFY(f >= 0);
            if (d.rows.at(f).origen.value_or(QString()) == QLatin1String("moviments"))
                break;
            QTest::keyClick(w, Qt::Key_Down);
        }
        const qsizetype f = taula->filaActual();
        const bool deMoviments = d.rows.at(f).origen.value_or(QString()) == QLatin1String("moviments");
        m_nav.setMovimentsObert(std::nullopt);
        m_nav.setValorObert(std::nullopt);
        using FocusCela = TaulaSimple::FocusCela;
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(taula->focusCela(), std::optional<FocusCela>(FocusCela{12, 0, false}));
        QTest::keyClick(w, Qt::Key_Space);
        QCOMPARE(m_nav.movimentsObert(), std::optional<qint64>(d.rows.at(f).id));
        m_nav.setMovimentsObert(std::nullopt);
        QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(taula->focusCela(), std::optional<FocusCela>(FocusCela{12, deMoviments ? 2 : 1, false}));
        if (!deMoviments)
            QTest::keyClick(w, Qt::Key_Tab);
        QCOMPARE(taula->focusCela(), std::optional<FocusCela>(FocusCela{12, 2, false}));
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<QMessageBox *>(v->dialeg()));
        QVERIFY(!m_nav.valorObert()); // the link ran, not the row
    }

    // A card draws its logo once the shared loader has it, the initial
    // until then and when it fails.
    void logoDeTargeta_data()
    {
        QTest::addColumn<bool>("carrega");
        QTest::newRow("carregat") << true;
        QTest::newRow("fallit") << false;
    }
    void logoDeTargeta()
    {
        QFETCH(bool, carrega);
        QImage vermella(64, 64, QImage::Format_ARGB32);
        vermella.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        vermella.save(&b, "PNG");
        CarregadorLogos &c = CarregadorLogos::shared();
        const QUrl base = c.base();
        c.setBase(QUrl(QStringLiteral("https://127.0.0.1:9")));
        c.setDescarrega([png, carrega](QUrl, bool) -> QCoro::Task<std::optional<QByteArray>> {
            co_return carrega ? std::optional<QByteArray>(png) : std::nullopt;
        });
        GraellaTargetes g(&m_entorn, 240, 10, false);
        TargetaPintadaCartera t;
        t.clau = QStringLiteral("1");
        t.logo = carrega ? QStringLiteral("/static/logo/vermell.png") : QStringLiteral("/static/logo/cap.png");
        t.inicial = QStringLiteral("V");
        t.titol = QStringLiteral("Vermella");
        t.clicable = true;
        const int abans = c.baixades();
        g.setTargetes({t});
        g.resize(300, 300);
        g.show();
        const QRectF r = g.rectDe(0);
        // The logo sits at the card's top left corner, 22 points across.
        const QPoint centre = (r.topLeft() + QPointF(14 + 11, 14 + 11)).toPoint();
        const auto vermell = [&] {
            const QColor px = g.grab().toImage().pixelColor(centre);
            return px.red() > 200 && px.green() < 60 && px.blue() < 60;
        };
        if (carrega)
            QTRY_VERIFY(vermell());
        else {
            QTRY_VERIFY(c.baixades() > abans);
            QCoreApplication::processEvents();
            QVERIFY(!vermell());
        }
        c.setDescarrega({});
        c.setBase(base);
    }
};

QTEST_MAIN(TstCarteraView)
#include "tst_carteraview.moc"
