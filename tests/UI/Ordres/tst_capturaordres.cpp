// Pictures of order entry and of the alerts for the README, taken against
// the stand-in when QUORVEL_CAPTURES names a folder.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Fonaments/Rellotge.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/TemaLlenc.h"
#include "Ordres/AlarmesView.h"
#include "Ordres/BanerDisparades.h"
#include "Ordres/OperarView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

// Takes PNG pictures of real widgets and skips when the environment variable is empty. The first
// test walks an order panel from the form to its confirmation and result against a local test
// server, then pictures the alarm list and the banner of triggered alerts. The second feeds
// made-up candles and mouse events to a chart and needs no server. Both repeat everything for the
// dark and the light theme, and the theme's name ends each file name, so the two passes don't
// overwrite each other.
class TestCapturaOrdres : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

    // A panel on the theme's background, with some room around it.
    static QWidget *fons(const TemaAplicada &t, QWidget *dins, QSize mida)
    {
        // The caller owns the returned window. The layout makes the panel its child, so deleting
        // the window deletes the panel too, and callers keep only the window in a unique_ptr.
        auto *w = new QWidget;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, t.fons);
        w->setPalette(p);
        w->setAutoFillBackground(true);
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(16, 14, 16, 14);
        c->addWidget(dins);
        // The stretch takes the spare height, so the panel stays at the top instead of being
        // spread over the window.
        c->addStretch(1);
        w->resize(mida);
        w->show();
        return w;
    }

private Q_SLOTS:
    // Fixed to English so that the texts in the pictures don't depend on the machine's language.
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void captura()
    {
        // The folder must exist already: saving a picture doesn't create it, and the save would
        // fail.
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        // Loaded once and reused by the panels of both themes.
        const auto info = espera(s.api->carregaOperar());
        QVERIFY(info.ok());
        // The wait lets the event loop finish layout and painting before the grab. A failed save
        // marks the test as failed but returns only from the lambda, so the remaining pictures are
        // still tried.
        auto desa = [&](QWidget *w, const QString &nom) {
            QTest::qWait(150);
            QVERIFY(w->grab().save(carpeta + QLatin1Char('/') + nom + QStringLiteral(".png")));
        };
        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::fosc(), "fosc"}, std::pair{TemaLlenc::clar(), "clar"}}) {
            const QString n = QLatin1String(nom);
            auto *v = new OperarView(
                {s.api.get(), tema, QStringLiteral("BINANCEF:BTCUSDT"), info.valor, {}, std::nullopt});
            std::unique_ptr<QWidget> w(fons(tema, v, {640, 560}));
            QTest::keyClicks(v->campQuantitat(), QStringLiteral("0.0012"));
            desa(w.get(), QStringLiteral("operar-formulari-") + n);
            // The answer comes through the event loop, so each step is waited for before its
            // picture is taken.
            v->botoRevisa()->click();
            QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::confirmacio);
            desa(w.get(), QStringLiteral("operar-confirmacio-prova-") + n);
            v->botoEnvia()->click();
            QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::resultat);
            desa(w.get(), QStringLiteral("operar-resultat-") + n);
            // Back to the form, now with the dry run off, to picture the confirmation of a real
            // order. The send button isn't clicked after this, so the real order is never sent.
            v->botoUnaAltra()->click();
            v->model()->setProva(false);
            v->botoRevisa()->click();
            QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::confirmacio);
            desa(w.get(), QStringLiteral("operar-confirmacio-real-") + n);

            // Both alerts are set before the alarm view is built, so that its first load can find
            // them.
            QVERIFY(espera(s.api->posaAvisPreu(
                               QStringLiteral("BINANCEF:BTCUSDT"), 70000, 65000, QStringLiteral("máxim")))
                        .ok());
            QVERIFY(
                espera(s.api->posaAvisPreu(QStringLiteral("BINANCE:ETHUSDT"), 3000, 3500, QString())).ok());
            auto *a = new AlarmesView(
                {s.api.get(), tema, QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1D"), {}, {}});
            std::unique_ptr<QWidget> wa(fons(tema, a, {860, 420}));
            QTRY_VERIFY(a->alarmes().has_value());
            desa(wa.get(), QStringLiteral("alarmes-") + n);

            // The order of declaration matters: locals go in reverse, so the window with the
            // banner is destroyed before the alerts object it points to, and that object before
            // its clock.
            RellotgeManual r;
            AvisosDisparats d(nullptr, nullptr, nullptr, &r);
            // A static call, not tied to one object; both theme passes announce alerts with the
            // same ids, 1 and 2.
            AvisosDisparats::oblidaAnunciades();
            auto *pla = new QWidget;
            QPalette p = pla->palette();
            p.setColor(QPalette::Window, tema.fons);
            pla->setPalette(p);
            pla->setAutoFillBackground(true);
            pla->resize(640, 160);
            std::unique_ptr<QWidget> wb(pla);
            auto *b = new BanerDisparades(&d, tema, {}, pla);
            pla->show();
            AvisPreu x;
            x.id = 1;
            x.simbol = QStringLiteral("BINANCEF:BTCUSDT");
            x.preu = 70000;
            x.direccio = QStringLiteral("amunt");
            x.nota = QStringLiteral("ruptura");
            // A copy of the first alert, so the price of 70000 is kept; only the fields set below
            // differ.
            AvisPreu y = x;
            y.id = 2;
            y.simbol = QStringLiteral("BINANCE:ETHUSDT");
            y.mena = QStringLiteral("linia");
            y.direccio = QStringLiteral("avall");
            y.nota = QStringLiteral("Línia de tendència");
            // One batch of two alerts, which gives the banner two rows.
            d.avisa({x, y});
            QVERIFY(b->isVisible());
            desa(pla, QStringLiteral("baner-disparades-") + n);
        }
    }

    // Alert lines with the "+" button, and the box of a clicked line.
    void capturaGrafic()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        QList<Candle> candles;
        for (qint64 i = 0; i < 300; ++i) {
            // A wave of about 107 candles with a small sawtooth on top. For i = 0, b is 100 and
            // the candle spans 98.5 to 101.5.
            const double b = 100 + 8 * std::sin(double(i) / 17) + double(i % 7) * 0.3;
            candles << Candle{3600 * (1000 + i), b, b + 1.5, b - 1.5, b + 0.6, 10};
        }
        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::fosc(), "fosc"}, std::pair{TemaLlenc::clar(), "clar"}}) {
            DrawingCanvasView c;
            c.resize(900, 520);
            OpcionsGrafic o;
            o.indicadors.clear();
            c.setOpcions(o);
            c.setTema(tema);
            c.setDecimals(2);
            c.setSerie(candles);
            c.onPosaAvis = [](double, QString) {};
            c.show();
            // Taken once size, options and candles are set, because the price found at a given
            // height depends on them.
            const ChartTransform t = c.transformActual();
            AvisPreu a;
            a.simbol = QStringLiteral("BINANCE:BTCUSDT");
            QList<AvisPreu> llista;
            // The second value is a height in the view, not a price. It is turned into a price
            // below, so the lines land at 120, 260 and 380 whatever the scale.
            for (auto [id, y, amunt, nota] : {std::tuple{1, 120.0, true, "ruptura"},
                     std::tuple{2, 260.0, false, ""}, std::tuple{3, 380.0, false, "suport setmanal"}}) {
                a.id = id;
                a.preu = t.price(y);
                a.direccio = amunt ? QStringLiteral("amunt") : QStringLiteral("avall");
                a.nota = QString::fromUtf8(nota);
                llista << a;
            }
            c.setAvisos(llista);
            // 14 points left of the 70-point price axis, at x = 816. The height of 190 is 70
            // points from the lines at 120 and 260, since a close line would hide the button.
            const QPointF sobre(c.width() - 70 - 14, 190);
            QMouseEvent mou(QEvent::MouseMove, sobre, c.mapToGlobal(sobre), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(&c, &mou);
            QVERIFY(c.centreBotoAlarma());
            QTest::qWait(100);
            QVERIFY(c.grab().save(carpeta + QStringLiteral("/avisos-linies-%1.png").arg(QLatin1String(nom))));
            // The height of the third line. Press and release at the same point make a click,
            // which opens the line's box; a vertical move would drag the line.
            const QPointF linia(300, 380);
            for (auto tipus : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(tipus, linia, c.mapToGlobal(linia), Qt::LeftButton,
                    tipus == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
                QApplication::sendEvent(&c, &e);
            }
            QVERIFY(c.quadreAvisTriat());
            QTest::qWait(100);
            QVERIFY(c.quadreAvisTriat()->grab().save(
                carpeta + QStringLiteral("/avisos-quadre-%1.png").arg(QLatin1String(nom))));
            c.quadreAvisTriat()->close();
        }
    }
};

QTEST_MAIN(TestCapturaOrdres)
#include "tst_capturaordres.moc"
