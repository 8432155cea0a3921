#include "Closca/Diagnostic.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/RegistreCaigudes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The first n UTF-16 units, without cutting a surrogate pair in half.
QString primers(const QString &s, qsizetype n)
{
    if (s.size() <= n)
        return s;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

QString primeraLinia(const QString &text)
{
    const auto linies = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const auto &l : linies)
        if (!l.isEmpty())
            return l;
    return {};
}

} // namespace

Diagnostic &Diagnostic::shared()
{
    static Diagnostic *d = new Diagnostic(QCoreApplication::instance());
    return *d;
}

Diagnostic::Diagnostic(QObject *parent)
    : QObject(parent)
    , m_carpeta(RegistreCaigudes::carpeta())
{
    m_temporitzador.setSingleShot(true);
    connect(&m_temporitzador, &QTimer::timeout, this, [this] { cicle(m_generacio); });
}

void Diagnostic::setEsperes(std::chrono::milliseconds inicial, std::chrono::milliseconds periode)
{
    m_esperaInicial = inicial;
    m_periode = periode;
}

void Diagnostic::arrenca(QuorvelAPI *api)
{
    m_clients.removeAll(api);
    if (api)
        m_clients.append(api);
    m_api = api;
    llegeixPendents();
    ++m_generacio;
    m_primer = true;
    m_temporitzador.start(m_esperaInicial);
}

void Diagnostic::oblida(const QuorvelAPI *api)
{
    m_clients.removeIf([api](const QuorvelAPI *c) { return c == api; });
    if (m_api != api)
        return;
    // A turn of the loop under way ends with its send; the loop goes on
    // from here.
    ++m_generacio;
    if (m_clients.isEmpty()) {
        m_api = nullptr;
        m_temporitzador.stop();
        return;
    }
    m_api = m_clients.last();
    m_temporitzador.start(m_primer ? m_esperaInicial : m_periode);
}

QCoro::Task<void> Diagnostic::cicle(quint64 generacio)
{
    QPointer<Diagnostic> viu(this);
    if (m_primer) {
        m_primer = false;
        co_await enviaCaigudes();
        if (!viu || generacio != m_generacio)
            co_return;
    }
    co_await enviaUs();
    if (!viu || generacio != m_generacio)
        co_return;
    m_temporitzador.start(m_periode);
}

void Diagnostic::llegeixPendents()
{
    m_pendents.clear();
    const QVariantMap m = QSettings().value(clauUs).toMap();
    QMap<QString, qint64> r;
    for (auto it = m.begin(); it != m.end(); ++it) {
        const int tipus = it.value().typeId();
        if (tipus != QMetaType::Int && tipus != QMetaType::LongLong && tipus != QMetaType::UInt
            && tipus != QMetaType::ULongLong)
            return; // one value that is not an integer: start empty
        r.insert(it.key(), it.value().toLongLong());
    }
    m_pendents = r;
}

void Diagnostic::desaPendents() const
{
    QVariantMap m;
    for (auto it = m_pendents.begin(); it != m_pendents.end(); ++it)
        m.insert(it.key(), it.value());
    QSettings().setValue(clauUs, m);
}

void Diagnostic::apunta(const QString &pantalla)
{
    if (pantalla.isEmpty())
        return;
    m_pendents[pantalla] += 1;
    desaPendents();
}

void Diagnostic::error(const QString &pantalla, std::exception_ptr e)
{
    // No error at all (an empty pointer) has nothing to report, and
    // rethrowing it would be undefined.
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        if (a.cas() == APIError::Cas::notAuthenticated)
            return;
    } catch (...) {
    }
    if (esCancellacio(e) || !m_api)
        return;
    // One report per call, sent on its own; the result is not awaited.
    m_api->registraError(QStringLiteral("natiu"), versio(), pantalla, missatge(e), detall(e));
}

QCoro::Task<void> Diagnostic::enviaUs()
{
    if (!m_api || m_pendents.isEmpty() || m_enviantUs)
        co_return;
    QPointer<Diagnostic> viu(this);
    m_enviantUs = true;
    const QMap<QString, qint64> copia = m_pendents;
    const bool ok = co_await m_api->registraUs(versio(), copia);
    if (!viu)
        co_return;
    m_enviantUs = false;
    if (!ok)
        co_return;
    // Visits counted while the send ran stay counted.
    for (auto it = copia.begin(); it != copia.end(); ++it) {
        const qint64 resta = m_pendents.value(it.key()) - it.value();
        if (resta > 0)
            m_pendents.insert(it.key(), resta);
        else
            m_pendents.remove(it.key());
    }
    desaPendents();
}

QCoro::Task<void> Diagnostic::enviaCaigudes()
{
    if (!m_api || qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID"))
        co_return;
    const QDir dir(m_carpeta);
    if (!dir.exists())
        co_return;
    QStringList noms = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(noms.begin(), noms.end());

    QPointer<Diagnostic> viu(this);
    const double t0 = QSettings().value(clauDarreraCaiguda, 0.0).toDouble();
    double mesNou = t0;
    for (const QString &nom : noms) {
        if (!nom.startsWith(QLatin1String("QuorvelApp")) || !nom.endsWith(QLatin1String(".ips")))
            continue;
        const QDateTime modificat = QFileInfo(dir.filePath(nom)).lastModified();
        if (!modificat.isValid())
            continue;
        const double t = double(modificat.toMSecsSinceEpoch()) / 1000.0;
        if (!(t > t0))
            continue;
        QFile f(dir.filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        auto decodificador = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decodificador(bytes);
        if (decodificador.hasError())
            continue;
        if (!m_api)
            break;
        co_await m_api->registraError(QStringLiteral("natiu-caiguda"), versio(), nom,
            QStringLiteral("Caiguda: ") + primers(primeraLinia(text), 400), primers(text, 4000));
        if (!viu)
            co_return;
        mesNou = std::max(mesNou, t);
    }
    if (mesNou > t0)
        QSettings().setValue(clauDarreraCaiguda, mesNou);
}

QString Diagnostic::versio()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("dev") : v;
}

QString Diagnostic::missatge(std::exception_ptr e)
{
    if (!e)
        return QStringLiteral("Error desconegut");
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        switch (a.cas()) {
        case APIError::Cas::notAuthenticated:
            return QStringLiteral("Sessió caducada");
        case APIError::Cas::badResponse:
            return QStringLiteral("Resposta inesperada del servidor");
        case APIError::Cas::server:
            return QStringLiteral("Servidor: ") + a.text();
        }
    } catch (const ErrorXarxa &x) {
        return x.description();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
    }
    return QStringLiteral("Error desconegut");
}

QString Diagnostic::detall(std::exception_ptr e)
{
    if (!e)
        return QStringLiteral("Error desconegut");
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        switch (a.cas()) {
        case APIError::Cas::notAuthenticated:
            return QStringLiteral("APIError.notAuthenticated");
        case APIError::Cas::badResponse:
            return QStringLiteral("APIError.badResponse");
        case APIError::Cas::server:
            return QStringLiteral("APIError.server(%1)").arg(a.text());
        }
    } catch (const ErrorXarxa &x) {
        return QStringLiteral("ErrorXarxa(%1): %2").arg(int(x.codi())).arg(x.description());
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
    }
    return QStringLiteral("Error desconegut");
}

bool Diagnostic::esCancellacio(std::exception_ptr e)
{
    if (!e)
        return false;
    try {
        std::rethrow_exception(e);
    } catch (const ErrorXarxa &x) {
        return x.cancellada();
    } catch (...) {
    }
    return false;
}

#include "moc_Diagnostic.cpp"
