#include "Pantalles/Idoneitat.h"

QJsonObject PeticioPosicio::json() const
{
    QJsonObject o;
    if (id)
        o.insert(QStringLiteral("id"), *id);
    o.insert(QStringLiteral("platform"), platform);
    o.insert(QStringLiteral("ticker"), ticker);
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("quantity"), quantity);
    o.insert(QStringLiteral("avg_price"), avgPrice);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("asset_type"), assetType);
    o.insert(QStringLiteral("tokenized"), tokenized);
    o.insert(QStringLiteral("isin"), isin);
    o.insert(QStringLiteral("cost_currency"), costCurrency);
    return o;
}
