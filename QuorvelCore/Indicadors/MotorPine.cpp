#include "Indicadors/MotorPine.h"

#include "CaminsBuild.h"

#include "Fonaments/Idioma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJSEngine>
#include <QJSManagedValue>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QPromise>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The candles come as one binary buffer of six columns of doubles (times,
// opens, highs, lows, closes, volumes): the engine reads them through views,
// where a text of the same candles took it longer to parse than many runs.
// The engine copies what it reads, so nothing keeps the buffer after a run.
const char *const kPont
    = "globalThis.__executa = function (codi, buffer, opcions) {\n"
      "  var n = buffer.byteLength / 48, c = {};\n"
      "  ['time', 'open', 'high', 'low', 'close', 'volume'].forEach(function (k, i) {\n"
      "    c[k] = new Float64Array(buffer, i * n * 8, n);\n"
      "  });\n"
      "  var r = Pine.executa(codi, c, JSON.parse(opcions)), binaris = [null];\n"
      "  if (r && r.temps && r.temps.length !== undefined) {\n"
      "    binaris[0] = __enBinari(r.temps); delete r.temps;\n"
      "  }\n"
      "  if (r && r.plots && r.plots.length !== undefined) {\n"
      "    for (var i = 0; i < r.plots.length; i++) {\n"
      "      var p = r.plots[i];\n"
      "      binaris.push(p && p.valors && p.valors.length !== undefined ? __enBinari(p.valors) : null);\n"
      "      if (p && p.valors) p.valors = [];\n"
      "    }\n"
      "  }\n"
      "  return [JSON.stringify(r)].concat(binaris);\n"
      "};\n"
      // The long series go back as doubles, absent values as NaN: as text
      // they cost the run more than the engine's own work.
      "globalThis.__enBinari = function (v) {\n"
      "  var n = v.length, f = new Float64Array(n);\n"
      "  for (var k = 0; k < n; k++) { var x = v[k]; f[k] = typeof x === 'number' ? x : NaN; }\n"
      "  return f.buffer;\n"
      "};\n"
      "globalThis.__comprova = function (codi) { return JSON.stringify(Pine.comprova(codi)); };";

// Interrupts the engine when a call runs past its deadline. One thread of
// its own waits for the deadline of the call in progress; the worker arms
// it before each call and disarms it after, learning whether it fired.
class Vigilant {
public:
    Vigilant()
        : m_fil([this] { vigila(); })
    {
    }
    ~Vigilant()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_acaba = true;
        }
        m_cv.notify_all();
        m_fil.join();
    }
    void arma(QJSEngine *motor, std::chrono::milliseconds limit)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_motor = motor;
            m_termini = std::chrono::steady_clock::now() + limit;
            m_disparat = false;
        }
        m_cv.notify_all();
    }
    // True when the call was interrupted.
    bool desarma()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_termini.reset();
        m_motor = nullptr;
        return m_disparat;
    }

private:
    void vigila()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        while (!m_acaba) {
            if (!m_termini) {
                m_cv.wait(l);
                continue;
            }
            const auto termini = *m_termini;
            if (m_cv.wait_until(l, termini) == std::cv_status::timeout && m_termini && *m_termini == termini
                && m_motor) {
                // Thread-safe by contract: the engine checks the flag as it runs.
                m_motor->setInterrupted(true);
                m_disparat = true;
                m_termini.reset();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<std::chrono::steady_clock::time_point> m_termini;
    QJSEngine *m_motor = nullptr;
    bool m_disparat = false;
    bool m_acaba = false;
    std::thread m_fil;
};

// A promise that always ends with a value: when the host is destroyed with
// calls still queued, their callers get `perDefecte` instead of a cancelled
// future, whose result cannot be read.
template <typename T> struct Promesa {
    QPromise<T> promesa;
    T perDefecte;
    bool fet = false;
    explicit Promesa(T d)
        : perDefecte(std::move(d))
    {
        promesa.start();
    }
    void acaba(T valor)
    {
        promesa.addResult(std::move(valor));
        promesa.finish();
        fet = true;
    }
    ~Promesa()
    {
        if (!fet) {
            promesa.addResult(std::move(perDefecte));
            promesa.finish();
        }
    }
};

// The text of the last exception the context reported. Kept apart from the
// host so that the handler holds this small object only.
struct Excepcio {
    std::optional<QString> text;
};

} // namespace

// What the host offers the engine beyond the language: time zones by their
// names ("America/New_York"), which the engine of Qt 6.4 cannot resolve.
class AmfitrioPine : public QObject {
    Q_OBJECT
public:
    explicit AmfitrioPine(QJSEngine *motor)
        : m_motor(motor)
    {
    }
    // The offset of zone `nom` at `ms` (ms since the epoch, UTC) in minutes
    // east of UTC, with the span [from, to) over which it holds, so that the
    // engine asks again only past a change of offset; null for a name the
    // system does not know.
    Q_INVOKABLE QJSValue zona(const QString &nom, double ms)
    {
        if (!std::isfinite(ms))
            return QJSValue(QJSValue::NullValue);
        auto it = m_zones.find(nom);
        if (it == m_zones.end()) {
            // Only the system's zone names: Qt also reads an unknown name as
            // a POSIX rule ("constructor" would be a zone at UTC).
            const QByteArray id = nom.toUtf8();
            it = m_zones.insert(nom, QTimeZone::isTimeZoneIdAvailable(id) ? QTimeZone(id) : QTimeZone());
        }
        const QTimeZone &tz = *it;
        if (!tz.isValid())
            return QJSValue(QJSValue::NullValue);
        const auto moment = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), Qt::UTC);
        double des = -std::numeric_limits<double>::infinity();
        double fins = std::numeric_limits<double>::infinity();
        if (tz.hasTransitions()) {
            const QTimeZone::OffsetData abans = tz.previousTransition(moment.addMSecs(1));
            const QTimeZone::OffsetData despres = tz.nextTransition(moment);
            if (abans.atUtc.isValid())
                des = double(abans.atUtc.toMSecsSinceEpoch());
            if (despres.atUtc.isValid())
                fins = double(despres.atUtc.toMSecsSinceEpoch());
        }
        QJSValue r = m_motor->newArray(3);
        r.setProperty(0, double(tz.offsetFromUtc(moment)) / 60);
        r.setProperty(1, des);
        r.setProperty(2, fins);
        return r;
    }

private:
    QJSEngine *m_motor;
    QHash<QString, QTimeZone> m_zones;
};

// Lives in the host's thread; the engine is created, used and destroyed there.
class TreballadorPine : public QObject {
public:
    explicit TreballadorPine(QStringList fonts)
        : m_fonts(std::move(fonts))
        , m_excepcio(std::make_shared<Excepcio>())
    {
    }
    ~TreballadorPine() override { delete m_context; }

    ResultatPine executa(const QString &codi, const std::optional<QByteArray> &columnes,
        const QByteArray &opcions, int tempsMaxim)
    {
        QJSEngine *ctx = preparat();
        if (!ctx)
            return ResultatPine::nomesError(::tr("No s'ha pogut carregar el motor de scripts"));
        if (!columnes || opcions.isEmpty())
            return ResultatPine::nomesError(QStringLiteral("JSON"));
        m_excepcio->text.reset();
        QElapsedTimer cronometre;
        cronometre.start();
        // An error after the whole allowance is the engine's own time limit
        // (it checks its clock between steps), whatever words it chose: it
        // is answered as the host's, so that callers can tell it apart.
        const auto senyala = [&cronometre, tempsMaxim](ResultatPine r) {
            if (r.errors && !r.errors->isEmpty() && cronometre.elapsed() >= tempsMaxim)
                return ResultatPine::nomesError(MotorPine::textTempsEsgotat(tempsMaxim));
            return r;
        };
        QString resposta;
        // The bar times, then each plot's values, as doubles.
        QList<std::optional<QByteArray>> binaris;
        QJSValue f = ctx->globalObject().property(QStringLiteral("__executa"));
        if (f.isCallable()) {
            m_vigilant.arma(ctx, std::chrono::milliseconds(tempsMaxim + MotorPine::margeVigilantMs));
            const QJSValue v = crida(ctx, f,
                {QJSValue(codi), ctx->toScriptValue(*columnes), QJSValue(QString::fromUtf8(opcions))});
            const bool tallat = m_vigilant.desarma();
            const bool excepcio = informa(ctx, v);
            if (tallat) {
                // The engine serves the next call afresh.
                ctx->setInterrupted(false);
                return ResultatPine::nomesError(MotorPine::textTempsEsgotat(tempsMaxim));
            }
            if (!excepcio && v.isArray()) {
                resposta = v.property(0).toString();
                const quint32 n = v.property(QStringLiteral("length")).toUInt();
                for (quint32 i = 1; i < n; ++i) {
                    const QJSValue b = v.property(i);
                    binaris.append(b.isNull() || b.isUndefined()
                            ? std::optional<QByteArray>()
                            : std::optional<QByteArray>(b.toVariant().toByteArray()));
                }
            }
        }
        try {
            const QByteArray b = resposta.toUtf8();
            QJsonParseError e{};
            const QJsonDocument doc = QJsonDocument::fromJson(b, &e);
            if (e.error != QJsonParseError::NoError || !doc.isObject())
                throw ErrorDescodificacio(QStringLiteral("$"), QStringLiteral("no és un objecte"));
            ResultatPine r = descodifica<ResultatPine>(QJsonValue(doc.object()), QStringLiteral("$"));
            posaBinaris(r, binaris);
            return senyala(std::move(r));
        } catch (const ErrorDescodificacio &) {
            if (m_excepcio->text)
                return senyala(ResultatPine::nomesError(*m_excepcio->text));
            return ResultatPine::nomesError(::tr("Error intern del motor de scripts"));
        }
    }

    QList<ResultatPine::ErrorScript> comprova(const QString &codi, int tempsMaxim)
    {
        QJSEngine *ctx = preparat();
        if (!ctx)
            return {};
        QString resposta = QStringLiteral("[]");
        QJSValue f = ctx->globalObject().property(QStringLiteral("__comprova"));
        if (f.isCallable()) {
            m_vigilant.arma(ctx, std::chrono::milliseconds(tempsMaxim + MotorPine::margeVigilantMs));
            const QJSValue v = crida(ctx, f, {QJSValue(codi)});
            const bool tallat = m_vigilant.desarma();
            const bool excepcio = informa(ctx, v);
            if (tallat) {
                ctx->setInterrupted(false);
                return {ResultatPine::ErrorScript{
                    std::nullopt, std::nullopt, MotorPine::textTempsEsgotat(tempsMaxim)}};
            }
            if (!excepcio && !v.isUndefined() && !v.isNull())
                resposta = v.toString();
        }
        QJsonParseError e{};
        const QJsonDocument doc = QJsonDocument::fromJson(resposta.toUtf8(), &e);
        if (e.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        try {
            return descodifica<QList<ResultatPine::ErrorScript>>(
                QJsonValue(doc.array()), QStringLiteral("$"));
        } catch (const ErrorDescodificacio &) {
            return {};
        }
    }

private:
    static QList<double> doubles(const QByteArray &b)
    {
        QList<double> r(b.size() / qsizetype(sizeof(double)));
        std::memcpy(r.data(), b.constData(), size_t(r.size()) * sizeof(double));
        return r;
    }

    // Lays the binary series back into the decoded result: the times, and
    // each plot's values with NaN and infinities as "no value".
    static void posaBinaris(ResultatPine &r, const QList<std::optional<QByteArray>> &binaris)
    {
        if (binaris.isEmpty())
            return;
        if (binaris[0])
            r.temps = doubles(*binaris[0]);
        if (!r.plots)
            return;
        for (qsizetype i = 0; i < r.plots->size() && i + 1 < binaris.size(); ++i) {
            if (!binaris[i + 1])
                continue;
            // Read straight from the engine's bytes into the values, each
            // written in place: no list of doubles in between, no appends.
            const QByteArray &b = *binaris[i + 1];
            const qsizetype n = b.size() / qsizetype(sizeof(double));
            QList<std::optional<double>> &valors = (*r.plots)[i].valors;
            valors.resize(n);
            std::optional<double> *d = valors.data();
            const char *font = b.constData();
            for (qsizetype k = 0; k < n; ++k) {
                double x;
                std::memcpy(&x, font + k * qsizetype(sizeof(double)), sizeof(double));
                // as in the JSON text, where a value that is not finite is null
                d[k] = std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
            }
        }
    }

    // QJSValue::call hands back a thrown value as if it were returned (only
    // Error objects can be told apart); a managed call leaves any thrown
    // value pending on the engine, where `informa` finds it.
    static QJSValue crida(QJSEngine *ctx, const QJSValue &f, const QJSValueList &args)
    {
        return QJSManagedValue(f, ctx).call(args);
    }

    // Records an exception raised by the last evaluation or call, if any.
    // Gives true when there was one.
    bool informa(QJSEngine *ctx, const QJSValue &resultat)
    {
        QJSValue valor;
        bool hiHa = false;
        if (ctx->hasError()) {
            valor = ctx->catchError();
            hiHa = true;
        } else if (resultat.isError()) {
            valor = resultat;
            hiHa = true;
        }
        if (!hiHa)
            return false;
        const QString t = valor.isUndefined() ? QString() : valor.toString();
        m_excepcio->text = t.isEmpty() ? QStringLiteral("?") : t;
        return true;
    }

    QJSEngine *preparat()
    {
        if (m_context)
            return m_context;
        if (m_fonts.isEmpty())
            return nullptr;
        auto *ctx = new QJSEngine();
        if (!MotorPine::preparaContext(*ctx, m_fonts, [this, ctx](const QJSValue &v) { informa(ctx, v); })) {
            delete ctx;
            return nullptr;
        }
        m_context = ctx;
        return m_context;
    }

    QStringList m_fonts;
    QJSEngine *m_context = nullptr;
    std::shared_ptr<Excepcio> m_excepcio;
    Vigilant m_vigilant;
};

MotorPine::MotorPine(QStringList fonts)
    : m_treballador(new TreballadorPine(std::move(fonts)))
{
    m_fil.setObjectName(QStringLiteral("MotorPine"));
    m_treballador->moveToThread(&m_fil);
    // The worker (and its engine) is destroyed in its own thread.
    QObject::connect(&m_fil, &QThread::finished, m_treballador, &QObject::deleteLater);
    m_fil.start();
}

MotorPine::~MotorPine()
{
    m_fil.quit();
    m_fil.wait();
}

bool MotorPine::preparaContext(
    QJSEngine &ctx, const QStringList &fonts, const std::function<void(const QJSValue &)> &informa)
{
    const auto avalua = [&ctx, &informa](const QString &text) {
        const QJSValue v = ctx.evaluate(text);
        if (informa)
            informa(v);
    };
    // The engine of Qt 6.4 has no `globalThis`, which the sources and the
    // bridge use to reach the global object.
    QJSValue global = ctx.globalObject();
    if (global.property(QStringLiteral("globalThis")).isUndefined())
        global.setProperty(QStringLiteral("globalThis"), global);
    // Owned by the context, which keeps it through the global.
    global.setProperty(QStringLiteral("PineAmfitrio"), ctx.newQObject(new AmfitrioPine(&ctx)));
    // QJSEngine::evaluate compiles as if inside an inherited scope, without
    // the caches of property lookups: every `a.b` of the engine's own code
    // would take the slow path (a third of a strategy's time). A source that
    // declares nothing at the top level, as its first line says, runs the
    // same as the body of a function, which the Function constructor
    // compiles with them.
    const QJSValue fabrica = ctx.evaluate(QStringLiteral("(function (font) { return new Function(font); })"));
    const QString marca = QStringLiteral("// @function-body:");
    for (const QString &font : fonts) {
        if (!font.startsWith(marca) || !fabrica.isCallable()) {
            avalua(font);
            continue;
        }
        const QJSValue f = fabrica.call({QJSValue(font)});
        const QJSValue v = f.isCallable() ? f.call() : f;
        if (informa)
            informa(v);
    }
    avalua(QString::fromUtf8(kPont));
    return !ctx.globalObject().property(QStringLiteral("Pine")).isUndefined();
}

const QStringList &MotorPine::nomsFonts()
{
    static const QStringList noms{QStringLiteral("lexer"), QStringLiteral("parser"), QStringLiteral("motor"),
        QStringLiteral("std"), QStringLiteral("sortides"), QStringLiteral("estrategia"),
        QStringLiteral("pine")};
    return noms;
}

QStringList MotorPine::fontsDeCarpetes(const QStringList &carpetes)
{
    for (const QString &carpeta : carpetes) {
        if (carpeta.isEmpty())
            continue;
        QStringList fonts;
        for (const QString &nom : nomsFonts()) {
            QFile f(QDir(carpeta).filePath(nom + QStringLiteral(".js")));
            if (!f.open(QIODevice::ReadOnly))
                continue; // the others are still read; the folder then does not count
            fonts.append(QString::fromUtf8(f.readAll()));
        }
        if (fonts.size() == nomsFonts().size())
            return fonts;
    }
    return {};
}

QStringList MotorPine::fontsPerDefecte()
{
    QStringList carpetes{QStringLiteral(":/pine")};
#ifdef QUORVEL_PINE_DEV_DIR
    carpetes.append(QStringLiteral(QUORVEL_PINE_DEV_DIR));
#endif
    return fontsDeCarpetes(carpetes);
}

std::optional<QByteArray> MotorPine::columnes(const QList<Candle> &espelmes)
{
    const qsizetype n = espelmes.size();
    QByteArray b(n * 6 * qsizetype(sizeof(double)), Qt::Uninitialized);
    auto *d = reinterpret_cast<double *>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        const Candle &c = espelmes.at(i);
        if (!std::isfinite(c.open) || !std::isfinite(c.high) || !std::isfinite(c.low)
            || !std::isfinite(c.close) || !std::isfinite(c.volume))
            return std::nullopt;
        d[i] = double(c.time);
        d[n + i] = c.open;
        d[2 * n + i] = c.high;
        d[3 * n + i] = c.low;
        d[4 * n + i] = c.close;
        d[5 * n + i] = c.volume;
    }
    return b;
}

QString MotorPine::textTempsEsgotat(int tempsMaxim)
{
    return ::tr("L'script ha superat el temps màxim de %lld ms", qint64(tempsMaxim));
}

bool MotorPine::tempsEsgotat(const ResultatPine &r, int tempsMaxim)
{
    const auto e = r.primerError();
    return e && !e->linia && r.errors->size() == 1 && e->text == textTempsEsgotat(tempsMaxim);
}

QByteArray MotorPine::jsonOpcions(const QMap<QString, AnyCodableValue> &valors, const QString &marc,
    const QString &simbol, bool enCurs, int tempsMaxim)
{
    QJsonObject vals;
    try {
        for (auto it = valors.begin(); it != valors.end(); ++it)
            vals.insert(it.key(), it.value().json());
    } catch (const ErrorCodificacio &) {
        return {};
    }
    const QJsonObject opcions{{QStringLiteral("valors"), vals}, {QStringLiteral("marc"), marc},
        {QStringLiteral("simbol"), simbol}, {QStringLiteral("enCurs"), enCurs},
        {QStringLiteral("tempsMaxim"), tempsMaxim}};
    return QJsonDocument(opcions).toJson(QJsonDocument::Compact);
}

QFuture<ResultatPine> MotorPine::executa(const QString &codi, const QList<Candle> &espelmes,
    const QMap<QString, AnyCodableValue> &valors, const QString &marc, const QString &simbol, bool enCurs)
{
    auto promesa = std::make_shared<Promesa<ResultatPine>>(
        ResultatPine::nomesError(::tr("Error intern del motor de scripts")));
    QFuture<ResultatPine> futur = promesa->promesa.future();
    TreballadorPine *t = m_treballador;
    const int limit = m_tempsMaxim;
    QMetaObject::invokeMethod(
        t,
        [t, promesa, codi, espelmes, valors, marc, simbol, enCurs, limit]() {
            promesa->acaba(t->executa(
                codi, columnes(espelmes), jsonOpcions(valors, marc, simbol, enCurs, limit), limit));
        },
        Qt::QueuedConnection);
    return futur;
}

QFuture<QList<ResultatPine::ErrorScript>> MotorPine::comprova(const QString &codi)
{
    auto promesa
        = std::make_shared<Promesa<QList<ResultatPine::ErrorScript>>>(QList<ResultatPine::ErrorScript>{});
    QFuture<QList<ResultatPine::ErrorScript>> futur = promesa->promesa.future();
    TreballadorPine *t = m_treballador;
    const int limit = m_tempsMaxim;
    QMetaObject::invokeMethod(
        t, [t, promesa, codi, limit]() { promesa->acaba(t->comprova(codi, limit)); }, Qt::QueuedConnection);
    return futur;
}

#include "MotorPine.moc"
