#pragma once

// A daily series as the backend sends it: the days as text (YYYY-MM-DD,
// anything after the tenth character ignored) and the values, which may be
// null, paired by position. Gaps drop out of the points.

#include "Fonaments/Descodifica.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

struct PuntSerie {
    QDateTime dia; // midnight UTC
    double valor = 0;
    bool operator==(const PuntSerie &) const = default;
};

struct SerieTemporal {
    QStringList dates;
    QList<std::optional<double>> valors;

    // Values compare as IEEE numbers (NaN equals nothing), also when both
    // lists share their data.
    bool operator==(const SerieTemporal &o) const;
    static SerieTemporal descodifica(const Lector &l)
    {
        return {l.requerit<QStringList>("dates"), l.requerit<QList<std::optional<double>>>("valors")};
    }
    // The readable points, in the order of the lists, up to the end of the
    // shorter one; null or non-finite values and unreadable days left out.
    QList<PuntSerie> punts() const;
};

// Reads the calendar day at the start of a text (YYYY-MM-DD) as midnight
// UTC; absent when those ten characters are not a dashed full date.
std::optional<QDateTime> llegeixDia(QStringView text);
