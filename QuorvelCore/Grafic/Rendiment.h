#pragma once

// The opt-in timing log of the chart's hot paths. With QUORVEL_PERF in the
// environment (any value, the empty one too) instrumented code records how
// often something ran and how long it took, and at most once every 2 s one
// summary line goes to standard error. Off, a site costs one flag test.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Whether a variable is present in the environment, whatever its value.
bool variablePresent(const char *nom);

class RegistreRendiment {
public:
    struct Compte {
        qint64 n = 0;
        double total = 0; // seconds
        double max = 0; // seconds
        bool operator==(const Compte &) const = default;
    };
    using Rellotge = std::function<double()>; // seconds, monotonic
    using Sortida = std::function<void(const QByteArray &)>;

    RegistreRendiment(Rellotge rellotge, Sortida sortida);

    void registra(const QString &etiqueta, double segons);

    // "[perf] a n=1 avg=0.00ms max=0.00ms | b ...\n", labels in code-point
    // order.
    static QByteArray linia(const QMap<QString, Compte> &comptes);

private:
    Rellotge m_rellotge;
    Sortida m_sortida;
    QMap<QString, Compte> m_comptes;
    std::optional<double> m_darrerInforme;
};

namespace Rendiment {
// Read once, at first use.
bool actiu();
// Adds one sample to the process-wide log (main thread only). Does not test
// `actiu` itself: callers do, so that an idle log reads no clock.
void registra(const QString &etiqueta, double segons);
// Seconds of a monotonic clock, for timing some work.
double ara();
} // namespace Rendiment

// Times a scope into the log when it is on: Cronometre c("label");
class Cronometre {
public:
    explicit Cronometre(const char *etiqueta)
        : m_etiqueta(Rendiment::actiu() ? etiqueta : nullptr)
        , m_inici(m_etiqueta ? Rendiment::ara() : 0)
    {
    }
    ~Cronometre()
    {
        if (m_etiqueta)
            Rendiment::registra(QString::fromLatin1(m_etiqueta), Rendiment::ara() - m_inici);
    }
    Cronometre(const Cronometre &) = delete;
    Cronometre &operator=(const Cronometre &) = delete;

private:
    const char *m_etiqueta;
    double m_inici;
};
