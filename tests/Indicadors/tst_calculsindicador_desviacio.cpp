#include "Indicadors/FinestresMobils.h"

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

QString desviacioPerBlocs(const std::vector<double> &x, const std::vector<double> &mitjanes, qint64 n, qsizetype des)
{
    finestres::DesviacioAbsoluta da;
    // Twice: the buffers kept from the first walk must not leak into the
    // second.
    for (int vegada = 0; vegada < 2; ++vegada) {
        qsizetype seguent = des;
        QString error;
        const auto mitjana = [&](qsizetype i) { return mitjanes[size_t(i)]; };
        da.camina(x.data(), des, qsizetype(x.size()), n, mitjana, [&](qsizetype i, double m, double d) {
            if (!error.isEmpty())
                return;
            if (i != seguent++) {
                error = QStringLiteral("slot %1 out of order").arg(i);
                return;
            }
            double e = std::numeric_limits<double>::quiet_NaN();
            if (!std::isnan(m)) {
                e = 0;
                for (qint64 j = i + 1 - n; j <= i; ++j)
                    e += std::abs(x[size_t(j)] - m);
            }
            // Within 1e-9, or both below what reads as a flat window.
            if (std::isnan(d) != std::isnan(e) || std::abs(d - e) > 1e-9 * e + double(n) * std::abs(m) * 1e-13)
                error = QStringLiteral("slot %1: %2, expected %3").arg(i).arg(d, 0, 'g', 17).arg(e, 0, 'g', 17);
        });
        if (error.isEmpty() && seguent != qsizetype(x.size()))
            error = QStringLiteral("walk stopped at %1").arg(seguent);
        if (!error.isEmpty())
            return error;
    }
    return {};
}
