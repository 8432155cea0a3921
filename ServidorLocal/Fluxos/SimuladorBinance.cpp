#include "Fluxos/SimuladorBinance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

void SimuladorBinance::enObrir(Connexio &c)
{
    const QString streams = QUrlQuery(c.url).queryItemValue(QStringLiteral("streams"), QUrl::FullyDecoded);
    for (const QString &s : streams.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (s.endsWith(QLatin1String("@miniTicker")))
            c.subscrits.append(s.chopped(11));
}

QString SimuladorBinance::simbolCami(const QString &id) const
{
    return QStringLiteral("BINANCE:") + id.toUpper();
}

QString SimuladorBinance::framePreu(const QString &id, double preu, double t) const
{
    const double obertura = preuDe(id, t - 86400);
    const QJsonObject dades{{QStringLiteral("e"), QStringLiteral("24hrMiniTicker")},
        {QStringLiteral("E"), qint64(t * 1000)}, {QStringLiteral("s"), id.toUpper()},
        {QStringLiteral("c"), textPreu(preu)}, {QStringLiteral("o"), textPreu(obertura)},
        {QStringLiteral("h"), textPreu(std::max(preu, obertura))},
        {QStringLiteral("l"), textPreu(std::min(preu, obertura))},
        {QStringLiteral("v"), QStringLiteral("1234.5")}, {QStringLiteral("q"), QStringLiteral("98765.4")}};
    const QJsonObject o{
        {QStringLiteral("stream"), id + QStringLiteral("@miniTicker")}, {QStringLiteral("data"), dades}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString SimuladorBinance::frameAltreCanal() const
{
    return QStringLiteral(R"({"stream":"btcusdt@trade","data":{"e":"trade","s":"BTCUSDT","p":"1.00"}})");
}

#include "moc_SimuladorBinance.cpp"
