#pragma once

// The position row of a portfolio (cash rows included), the realised
// totals and one box of the today screen's portfolio treemap: the records
// that the portfolio screens decode, reprice and show.

#include "Calaix/Calaix.h"
#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

// One position row. Every field but `id` and `ticker` may be absent.
struct FilaCartera {
    qint64 id = 0;
    std::optional<QString> platform;
    QString ticker; // the key of the live tick lookup
    std::optional<QString> label;
    std::optional<double> quantity;
    std::optional<double> avgPrice;
    std::optional<QString> currency;
    std::optional<QString> assetType; // "efectiu" for cash
    std::optional<bool> tokenized;
    std::optional<double> price; // in the instrument's currency
    std::optional<double> value; // in the display currency
    std::optional<double> cost; // in the display currency
    std::optional<double> pnl;
    std::optional<double> pnlPct;
    std::optional<double> dayPct;
    std::optional<double> fx; // value = price × quantity ÷ fx
    std::optional<bool> stale;
    std::optional<bool> missingPrice;
    std::optional<double> weight;
    std::optional<QString> logo;
    std::optional<QString> inicial;
    std::optional<bool> esMoneda;
    std::optional<double> diaEur;
    std::optional<QString> isin;
    std::optional<QString> costCurrency;
    std::optional<QString> currencyDesada;
    std::optional<QString> origen; // "moviments": computed from its ledger
    std::optional<QList<std::optional<double>>> puntsCrus;
    std::optional<QString> avgCurrency;
    std::optional<double> objectiu;
    std::optional<double> stop;
    std::optional<QList<Tolerant<OrdrePendent>>> ordresCrues;

    bool operator==(const FilaCartera &) const = default;
    static FilaCartera descodifica(const Lector &l);

    // The sparkline without its empty points; absent when the key was.
    std::optional<QList<double>> punts() const;
    // The pending orders that decoded, in order.
    QList<OrdrePendent> ordres() const;
    // The currency of the average price.
    QString monedaPreuMitja() const;

    bool esEfectiu() const { return assetType && *assetType == QLatin1String("efectiu"); }
    // The display name: the label, else the ticker.
    QString nom() const { return label ? *label : ticker; }
    // The platform that groups, sums and lays the row out: "—" when it has
    // none or an empty one, the same for every view.
    QString plataforma() const;
    // Whether the row belongs to platform `nom`, by the same rule, without
    // building a text (it runs for every row and platform on every batch).
    bool esDe(const QString &nom) const;
};

// The realised totals of a portfolio.
struct Realitzat {
    std::optional<double> realitzatEur;
    std::optional<double> dividendsEur;
    std::optional<double> comissionsEur;
    std::optional<qint64> ambMoviments;
    std::optional<qint64> sense;
    bool operator==(const Realitzat &) const = default;
    static Realitzat descodifica(const Lector &l);
};

// One box of the portfolio treemap, laid out by the backend.
struct PeçaMapaCartera {
    QString clau;
    QString nom;
    std::optional<QString> ticker;
    double valor = 0;
    double pes = 0;
    std::optional<double> diaPct;
    std::optional<double> diaEur;
    std::optional<double> quantitat;
    std::optional<double> fx;
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PeçaMapaCartera &) const = default;
    static PeçaMapaCartera descodifica(const Lector &l);
};
