#pragma once

// Price and condition alerts as the backend sends them.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct Candle;
struct Figure;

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

// The value of the indicator-alert form.
struct AvisIndicador {
    QString ind = QStringLiteral("rsi"); // "rsi", "sma" or "ema"
    int periode = 14;
    QString marc; // the timeframe the indicator is computed on
    double nivell = 70; // RSI only
    bool amunt = true; // crossed upwards

    bool operator==(const AvisIndicador &) const = default;
    QString direccio() const { return amunt ? QStringLiteral("amunt") : QStringLiteral("avall"); }
    // The definition the backend stores; the level only for RSI.
    QMap<QString, AnyCodableValue> def() const;
    // The condition in words, in the interface language of the moment.
    QString nota() const;
};

// One line summing up a test alert's result per channel.
QString textCanalsProva(const QMap<QString, AnyCodableValue> &canals);
// The price of the line through (t1, p1) and (t2, p2) at time `ara`,
// extended on both sides; p2 for a vertical line.
double preuLinia(double t1, double p1, double t2, double p2, double ara);
// "amunt" when the price is below the line now (it fires on the way up),
// else "avall".
QString direccioLinia(double preu, double t1, double p1, double t2, double p2, double ara);

// What the alert button of a drawing places. A horizontal line gives a price
// alert at its price; a trend line gives a line condition through its first
// two points, in the direction that fires when the price reaches the line.
struct AvisDeFigura {
    enum class Accio { Cap, Preu, Linia };
    Accio accio = Accio::Cap; // Cap: nothing to place, the button answers a failure
    double preu = 0; // Preu
    QMap<QString, AnyCodableValue> def; // Linia: t1, p1, t2, p2, ext
    QString direccio; // Linia

    bool operator==(const AvisDeFigura &) const = default;
};
// The drawing kinds that offer an alert button.
bool menaAmbAvis(const QString &mena);
// The alert of drawing `f` over the loaded candles and the live candle, at
// `ara` (seconds since 1970).
AvisDeFigura avisDeFigura(
    const Figure &f, const QList<Candle> &candles, const std::optional<Candle> &viva, double ara);
