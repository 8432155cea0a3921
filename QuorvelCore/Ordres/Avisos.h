#pragma once

// Price and condition alerts as the backend sends them.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

// One alert of either family.
struct AvisPreu {
    qint64 id = 0;
    QString simbol;
    double preu = 0;
    QString direccio; // "amunt" or "avall"
    QString nota;
    std::optional<QString> creat;
    std::optional<QString> disparat;
    QString mena = QStringLiteral("preu"); // "preu", "linia", "indicador"…
    std::optional<QString> def; // only when the backend sends it as a text

    bool operator==(const AvisPreu &) const = default;
    bool esAmunt() const { return direccio == QLatin1String("amunt"); }
    bool esCondicio() const { return mena != QLatin1String("preu"); }
    static AvisPreu descodifica(const Lector &l);
};

// The reply of every call that returns alerts.
struct LlistaAvisosPreu {
    std::optional<QList<Tolerant<AvisPreu>>> avisosCrus;
    std::optional<QString> ara; // the backend's clock, handed back as the next `desde`

    bool operator==(const LlistaAvisosPreu &) const = default;
    // The rows that decoded, in order.
    QList<AvisPreu> avisos() const;
    static LlistaAvisosPreu descodifica(const Lector &l);
};

// The condition alerts of a symbol and whether a webhook is saved. Never
// fails on its fields.
struct CondicionsAvis {
    QList<AvisPreu> avisos;
    bool webhook = false;

    bool operator==(const CondicionsAvis &) const = default;
    static CondicionsAvis descodifica(const Lector &l);
};
