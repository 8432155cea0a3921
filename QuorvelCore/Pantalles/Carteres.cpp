/*
 * Turns an import proposal into rows the user can review, and the chosen rows into the JSON that
 * saves them. Data flows from PropostaImport through FilaProposada to FilaImporta and ends in
 * PeticioImporta::json. Reading is lenient, filling defaults and dropping bad rows, while writing
 * throws rather than send a number that is not finite.
 */
#include "Pantalles/Carteres.h"

#include <QJsonArray>

#include <cmath>

namespace {

void posaNombre(QJsonObject &o, const char *clau, double v)
{
    // JSON has no NaN or infinity, and Qt would write either as null; throwing keeps a broken
    // amount from leaving as a missing one.
    if (!std::isfinite(v))
        throw ErrorCodificacio(QStringLiteral("$.") + QLatin1String(clau), QStringLiteral("nombre no finit"));
    o.insert(QLatin1String(clau), v);
}

// A boolean, or failing that an integral number (non-zero is true); any
// other value reads as false without failing the row.
bool tokenitzat(const Lector &l)
{
    const QJsonValue v = l.valor("tokenized");
    if (v.isBool())
        return v.toBool();
    // 1 gives true, 0 or an absent key gives false, and a text such as "1" ends in the catch and
    // gives false.
    try {
        return l.o<qint64>("tokenized", 0) != 0;
    } catch (const ErrorDescodificacio &) {
        return false;
    }
}

} // namespace

Suggeriment Suggeriment::descodifica(const Lector &l)
{
    // A present key of another type fails; it does not fall through.
    const QString ticker = l.teValor("symbol") ? l.requerit<QString>("symbol") : l.requerit<QString>("ticker");
    const QString nom = l.teValor("name") ? l.requerit<QString>("name") : l.o<QString>("nom", {});
    return {ticker, nom, l.opcional<QString>("type")};
}

FilaProposada FilaProposada::descodifica(const Lector &l)
{
    FilaProposada f;
    f.name = l.o<QString>("name", {});
    f.ticker = l.o<QString>("ticker", {});
    f.isin = l.o<QString>("isin", {});
    f.quantity = l.opcional<double>("quantity");
    f.avgPrice = l.opcional<double>("avg_price");
    f.currency = l.o<QString>("currency", QStringLiteral("EUR"));
    f.assetType = l.o<QString>("asset_type", QStringLiteral("accio"));
    f.platform = l.o<QString>("platform", {});
    f.tokenized = tokenitzat(l);
    f.suggeriments = l.llistaTolerant<Suggeriment>("suggeriments");
    f.proposat = l.o<bool>("proposat", false);
    return f;
}

PropostaImport PropostaImport::descodifica(const Lector &l)
{
    PropostaImport p;
    p.files = l.llistaTolerant<FilaProposada>("files");
    // Numbering runs on the kept rows: if the second of three rows fails, the remaining two get 0
    // and 1, so an id is also the row's index in `files`.
    for (qsizetype i = 0; i < p.files.size(); ++i)
        p.files[i].id = i;
    p.font = l.o<QString>("font", {});
    p.error = l.opcional<QString>("error");
    p.petits = l.o<qint64>("petits", 0);
    p.llindarPols = l.opcional<double>("llindar_pols");
    return p;
}

FilaImporta FilaImporta::de(const FilaProposada &f)
{
    // Filled by position in FilaImporta's field order. The id, the suggestions and the check mark
    // serve the review only and are not carried over.
    return {f.ticker, f.name, f.quantity.value_or(0), f.avgPrice.value_or(0), f.currency, f.assetType, f.platform,
        f.tokenized, f.isin};
}

QJsonObject FilaImporta::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("ticker"), ticker);
    o.insert(QStringLiteral("label"), label);
    posaNombre(o, "quantity", quantity);
    posaNombre(o, "avg_price", avgPrice);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("asset_type"), assetType);
    o.insert(QStringLiteral("platform"), platform);
    o.insert(QStringLiteral("tokenized"), tokenized);
    o.insert(QStringLiteral("isin"), isin);
    return o;
}

QJsonObject PeticioImporta::json() const
{
    // One row with a number that is not finite throws out of the loop, so no partial request is
    // built.
    QJsonArray a;
    for (const auto &f : files)
        a.append(f.json());
    return QJsonObject{{QStringLiteral("font"), font}, {QStringLiteral("files"), a}};
}
