#include "Grafic/Rendiment.h"

#include <QMutex>

#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

bool variablePresent(const char *nom)
{
    return std::getenv(nom) != nullptr;
}

RegistreRendiment::RegistreRendiment(Rellotge rellotge, Sortida sortida)
    : m_rellotge(std::move(rellotge))
    , m_sortida(std::move(sortida))
{
}

void RegistreRendiment::registra(const QString &etiqueta, double segons)
{
    // The first reading of the report time happens here, so that the very
    // first sample never writes a line.
    if (!m_darrerInforme)
        m_darrerInforme = m_rellotge();
    Compte &c = m_comptes[etiqueta];
    c.n += 1;
    c.total += segons;
    if (segons >= c.max)
        c.max = segons;
    const double ara = m_rellotge();
    if (ara - *m_darrerInforme < 2)
        return;
    m_sortida(linia(m_comptes));
    m_comptes.clear();
    m_darrerInforme = ara;
}

QByteArray RegistreRendiment::linia(const QMap<QString, Compte> &comptes)
{
    // QMap orders QString keys by UTF-16 code units, which for the labels
    // used (plain ASCII and Latin letters) is code-point order.
    QStringList parts;
    for (auto it = comptes.cbegin(); it != comptes.cend(); ++it) {
        const Compte &c = it.value();
        const double mitjana = c.total / double(std::max<qint64>(c.n, 1)) * 1000;
        parts << it.key() + QStringLiteral(" n=%1 avg=%2ms max=%3ms")
                                 .arg(c.n)
                                 .arg(mitjana, 0, 'f', 2)
                                 .arg(c.max * 1000, 0, 'f', 2);
    }
    return "[perf] " + parts.join(QStringLiteral(" | ")).toUtf8() + '\n';
}

namespace Rendiment {
bool actiu()
{
    static const bool a = variablePresent("QUORVEL_PERF");
    return a;
}

double ara()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void registra(const QString &etiqueta, double segons)
{
    static RegistreRendiment registre(&ara, [](const QByteArray &linia) {
        // One write, so that lines of concurrent processes never interleave.
        [[maybe_unused]] const auto r = ::write(STDERR_FILENO, linia.constData(), size_t(linia.size()));
    });
    // Timings also come from worker threads (the indicators' recompute).
    static QMutex guarda;
    const QMutexLocker bloqueig(&guarda);
    registre.registra(etiqueta, segons);
}
} // namespace Rendiment
