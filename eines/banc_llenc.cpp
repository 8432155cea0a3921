// The canvas's trackpad benchmark: starts the local stand-in, loads its
// one-minute history of a symbol, shows the chart canvas offscreen at
// 1600x900 and lets the canvas's benchmark mode feed synthetic scrolls.
// Run with QUORVEL_BENCH=1 QUORVEL_PERF=1: the [perf] lines and
// "[bench] fi" go to standard error.
//   quorvel-banc-llenc [symbol] [batches of 500 candles, default 40]

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Grafic/DrawingCanvasView.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <cstdio>

namespace {
QCoro::Task<QList<Candle>> historia(QuorvelAPI &api, QString simbol, int lots)
{
    QList<Candle> totes;
    std::optional<qint64> fins;
    for (int i = 0; i < lots; ++i) {
        const ResultatVeles r = co_await api.candles(simbol, QStringLiteral("1m"), fins);
        if (r.veles.isEmpty())
            break;
        totes = r.veles + totes;
        fins = r.veles.constFirst().time;
        if (!r.potEnrere)
            break;
    }
    co_return totes;
}

QCoro::Task<void> executa(QApplication &app, int lots, QString simbol)
{
    auto *servidor = new ServidorLocal(&app);
    if (!servidor->inicia()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        app.exit(1);
        co_return;
    }
    auto *nam = new QNetworkAccessManager(&app);
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor->adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    try {
        const Xarxa::RespostaHttp r = co_await Xarxa::envia(nam, req, "POST", form);
        if (r.status != 200) {
            std::fprintf(stderr, "log-in failed: %d\n", r.status);
            app.exit(1);
            co_return;
        }
        QuorvelAPI api(servidor->adreca(), nam);
        const QList<Candle> candles = co_await historia(api, simbol, lots);
        std::fprintf(stderr, "[bench] %lld one-minute candles of %s\n", qlonglong(candles.size()), qPrintable(simbol));
        auto *canvas = new DrawingCanvasView;
        canvas->setAttribute(Qt::WA_DeleteOnClose);
        canvas->resize(1600, 900);
        canvas->setSimbolIMarc(simbol, QStringLiteral("1m"));
        canvas->setSerie(candles);
        QObject::connect(canvas, &DrawingCanvasView::bancAcabat, &app, [&app, canvas] {
            canvas->close();
            app.quit();
        });
        canvas->show();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        app.exit(1);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simbol = args.value(1, QStringLiteral("BINANCEF:BTCUSDT"));
    const int lots = args.size() > 2 ? args.at(2).toInt() : 40;
    QTimer::singleShot(0, &app, [&] { executa(app, lots, simbol); });
    return app.exec();
}
