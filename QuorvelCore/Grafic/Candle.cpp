#include "Grafic/Candle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Shortest text that reads back as the same double; JSON has no NaN or
// infinity, so those are written as null as QJsonDocument does.
void afegeixNombre(QByteArray &sortida, double v)
{
    if (!std::isfinite(v)) {
        sortida.append("null");
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    sortida.append(buf, int(r.ptr - buf));
}

void afegeixEnter(QByteArray &sortida, qint64 v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    sortida.append(buf, int(r.ptr - buf));
}

void afegeixCandle(QByteArray &s, const Candle &c)
{
    s.append("{\"time\":");
    afegeixEnter(s, c.time);
    s.append(",\"open\":");
    afegeixNombre(s, c.open);
    s.append(",\"high\":");
    afegeixNombre(s, c.high);
    s.append(",\"low\":");
    afegeixNombre(s, c.low);
    s.append(",\"close\":");
    afegeixNombre(s, c.close);
    s.append(",\"volume\":");
    afegeixNombre(s, c.volume);
    s.append('}');
}

void afegeixText(QByteArray &s, const QString &t)
{
    // QJsonDocument escapes a lone string only inside a container.
    const QByteArray a = QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact);
    s.append(a.constData() + 1, a.size() - 2);
}

} // namespace

Candle Candle::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("time"), l.requerit<double>("open"), l.requerit<double>("high"),
        l.requerit<double>("low"), l.requerit<double>("close"), l.o<double>("volume", 0)};
}

QByteArray Candle::json() const
{
    QByteArray s;
    s.reserve(128);
    afegeixCandle(s, *this);
    return s;
}

QJsonObject Candle::aJson() const
{
    return {{QStringLiteral("time"), double(time)}, {QStringLiteral("open"), open},
        {QStringLiteral("high"), high}, {QStringLiteral("low"), low}, {QStringLiteral("close"), close},
        {QStringLiteral("volume"), volume}};
}

QByteArray jsonDeCandles(const QList<Candle> &candles)
{
    QByteArray s;
    s.reserve(candles.size() * 96 + 2);
    s.append('[');
    for (qsizetype i = 0; i < candles.size(); ++i) {
        if (i)
            s.append(',');
        afegeixCandle(s, candles[i]);
    }
    s.append(']');
    return s;
}

VelesResponse VelesResponse::descodifica(const Lector &l)
{
    return {l.requerit<QList<Candle>>("veles"), l.requerit<QString>("font"), l.requerit<double>("quan"),
        l.requerit<QString>("error"), l.requerit<bool>("enrere")};
}

QByteArray VelesResponse::json() const
{
    QByteArray s("{\"veles\":");
    s.append(jsonDeCandles(veles));
    s.append(",\"font\":");
    afegeixText(s, font);
    s.append(",\"quan\":");
    afegeixNombre(s, quan);
    s.append(",\"error\":");
    afegeixText(s, error);
    s.append(",\"enrere\":");
    s.append(enrere ? "true" : "false");
    s.append('}');
    return s;
}

double canviEspelma(const Candle &c, int decimals)
{
    const double escala = std::pow(10.0, std::clamp(decimals, 0, 12));
    const double d = std::round((c.close - c.open) * escala) / escala;
    // Never a negative zero, which would read "−0.00".
    return d == 0 ? 0.0 : d;
}
