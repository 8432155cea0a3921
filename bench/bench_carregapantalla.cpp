// The network load of a large screen record (about 4 MB of fund rows): how
// long the window's thread stays blocked while the record is decoded. A
// probe timer ticks every millisecond on that thread; the figure that matters
// is the longest gap between two ticks during one load ("bloqueig_ms").
//
//   BM_descodifica         the decode alone, on the calling thread: what
//                          every load cost the window before it moved off
//   BM_carregaSincrona     a load decoded on the window's thread
//   BM_nomesCos            the body alone, not decoded: the transport's share
//   BM_carregaPantalla     the client's own load (decoded on a worker)
//
// The stand-in runs in a thread of its own, so that serving 4 MB over TLS
// does not count against the window.

#include "Client/CauDisc.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct FilaFons {
    QString simbol;
    QString nom;
    QString isin;
    QString categoria;
    double preu = 0;
    double canvi = 0;
    double despeses = 0;
    double actius = 0;
    std::optional<double> rendiment;
    static FilaFons descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("isin"),
            l.requerit<QString>("categoria"), l.requerit<double>("preu"), l.requerit<double>("canvi"),
            l.requerit<double>("despeses"), l.requerit<double>("actius"), l.opcional<double>("rendiment")};
    }
};
struct PantallaGran {
    QList<FilaFons> files;
    static PantallaGran descodifica(const Lector &l) { return {l.llistaTolerant<FilaFons>("files")}; }
};

// A fund screen's record of about `bytes` bytes.
QByteArray registreGran(qsizetype bytes)
{
    QJsonArray files;
    QByteArray cos;
    for (int i = 0;; ++i) {
        QJsonObject f;
        f.insert(QStringLiteral("simbol"), QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')));
        f.insert(QStringLiteral("nom"), QStringLiteral("Fons de renda global %1 acumulació").arg(i));
        f.insert(QStringLiteral("isin"), QStringLiteral("IE00B%1").arg(i, 7, 10, QLatin1Char('0')));
        f.insert(QStringLiteral("categoria"), QStringLiteral("Renda variable global"));
        f.insert(QStringLiteral("preu"), 100.0 + i * 0.01);
        f.insert(QStringLiteral("canvi"), (i % 200 - 100) / 37.0);
        f.insert(QStringLiteral("despeses"), 0.07 + (i % 50) / 100.0);
        f.insert(QStringLiteral("actius"), 1.0e6 * (i % 997));
        f.insert(QStringLiteral("rendiment"), (i % 300) / 11.0);
        files.append(f);
        if (i % 1000 == 999) {
            cos = QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson(QJsonDocument::Compact);
            if (cos.size() >= bytes)
                return cos;
        }
    }
}

const QByteArray &cosGran()
{
    static const QByteArray cos = registreGran(4 * 1024 * 1024);
    return cos;
}

// The stand-in on its own thread, serving the large record as "fons".
class FilServidor : public QThread {
public:
    QUrl adreca;
    QSemaphore llest;

protected:
    void run() override
    {
        ServidorLocal servidor;
        const QByteArray cos = cosGran();
        servidor.afegeixPantalla(QStringLiteral("fons"), [cos](const Peticio &) {
            Resposta r;
            r.cos = cos;
            return r;
        });
        if (servidor.inicia())
            adreca = servidor.adreca();
        llest.release();
        exec();
    }
};

FilServidor *servidor()
{
    static FilServidor *s = [] {
        auto *f = new FilServidor;
        f->start();
        f->llest.acquire();
        return f;
    }();
    return s;
}

// Logs the demo account in; the manager keeps the session cookie.
bool entra(QNetworkAccessManager &nam, const QUrl &base)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(base, QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    auto t = [](QNetworkAccessManager *nam, QNetworkRequest req, QByteArray form) -> QCoro::Task<bool> {
        try {
            const auto r = co_await Xarxa::envia(nam, req, "POST", form);
            co_return r.status == 200;
        } catch (...) {
            co_return false;
        }
    }(&nam, req, form);
    return QCoro::waitFor(std::move(t));
}

// The longest gap between two ticks of a 1 ms timer while `feina` runs.
template <typename F> double bloqueigMaxim(F feina)
{
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(1);
    QElapsedTimer rellotge;
    qint64 anterior = 0;
    qint64 maxim = 0;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const qint64 ara = rellotge.nsecsElapsed();
        maxim = std::max(maxim, ara - anterior);
        anterior = ara;
    });
    rellotge.start();
    sonda.start();
    feina();
    const qint64 ara = rellotge.nsecsElapsed();
    maxim = std::max(maxim, ara - anterior);
    return double(maxim) / 1.0e6;
}

// Wrapped so that a failed load ends the wait instead of spinning for ever.
template <typename T> QCoro::Task<qsizetype> compta(QCoro::Task<T> t)
{
    try {
        const T r = co_await std::move(t);
        co_return r.files.size();
    } catch (...) {
        co_return -1;
    }
}

void BM_descodifica(benchmark::State &state)
{
    const QByteArray cos = cosGran();
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaGran>(cos).files.size());
    state.counters["MB"] = double(cos.size()) / (1024 * 1024);
}
BENCHMARK(BM_descodifica)->Unit(benchmark::kMillisecond);

// The disk copy that every network load leaves for the next start.
void BM_desaAlDisc(benchmark::State &state)
{
    const QByteArray cos = cosGran();
    for (auto _ : state)
        CauDisc::desa(QStringLiteral("bench|fons"), cos);
}
BENCHMARK(BM_desaAlDisc)->Unit(benchmark::kMillisecond);

// The record's last copy let go: every row's texts freed.
void BM_alliberaRegistre(benchmark::State &state)
{
    const QByteArray cos = cosGran();
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<PantallaGran> r = descodificaJson<PantallaGran>(cos);
        state.ResumeTiming();
        r.reset();
    }
}
BENCHMARK(BM_alliberaRegistre)->Unit(benchmark::kMillisecond);

// The load as it was: the body fetched, then decoded where it arrives.
QCoro::Task<PantallaGran> carregaSincrona(QuorvelAPI &api)
{
    const QByteArray cos = co_await api.getDades(QStringLiteral("api/pantalla/fons"));
    co_return descodificaJson<PantallaGran>(cos);
}

// Just the body over the network, not decoded: what the transport itself
// costs the window.
QCoro::Task<PantallaGran> nomesCos(QuorvelAPI &api)
{
    const QByteArray cos = co_await api.getDades(QStringLiteral("api/pantalla/fons"));
    PantallaGran buida;
    buida.files.resize(cos.isEmpty() ? 0 : 1);
    co_return buida;
}

enum class Mode { sincrona, nomesCos, client };

template <Mode mode> void carrega(benchmark::State &state)
{
    FilServidor *s = servidor();
    QNetworkAccessManager nam;
    if (s->adreca.isEmpty() || !entra(nam, s->adreca)) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    QuorvelAPI api(s->adreca, &nam);
    QList<double> blocs;
    qsizetype n = 0;
    for (auto _ : state) {
        const double b = bloqueigMaxim([&] {
            if constexpr (mode == Mode::sincrona)
                n = QCoro::waitFor(compta(carregaSincrona(api)));
            else if constexpr (mode == Mode::nomesCos)
                n = QCoro::waitFor(compta(nomesCos(api)));
            else
                n = QCoro::waitFor(compta(api.carregaPantalla<PantallaGran>(QStringLiteral("fons"))));
        });
        if (n <= 0) {
            state.SkipWithError("the load failed");
            return;
        }
        blocs.append(b);
    }
    // The median load: the machine's other work makes single gaps noisy.
    std::sort(blocs.begin(), blocs.end());
    state.counters["bloqueig_ms"] = blocs.at(blocs.size() / 2);
    state.counters["bloqueig_pitjor_ms"] = blocs.last();
    state.counters["files"] = double(n);
}

void BM_carregaSincrona(benchmark::State &state)
{
    carrega<Mode::sincrona>(state);
}
BENCHMARK(BM_carregaSincrona)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_nomesCos(benchmark::State &state)
{
    carrega<Mode::nomesCos>(state);
}
BENCHMARK(BM_nomesCos)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_carregaPantalla(benchmark::State &state)
{
    carrega<Mode::client>(state);
}
BENCHMARK(BM_carregaPantalla)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Never the user's real cache folder.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    servidor()->quit();
    servidor()->wait();
    return 0;
}
