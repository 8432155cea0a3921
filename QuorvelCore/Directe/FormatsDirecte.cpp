#include "Directe/FormatsDirecte.h"

#include "Directe/ExchangeFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bounded reader of protobuf's wire format over one message.
class LectorProtobuf {
public:
    explicit LectorProtobuf(QByteArrayView b)
        : m_b(b)
    {
    }
    bool alFinal() const { return m_pos >= m_b.size(); }
    qsizetype resta() const { return m_b.size() - m_pos; }

    // A varint of at most 10 bytes; nothing when cut short or malformed.
    std::optional<quint64> varint()
    {
        quint64 v = 0;
        for (int i = 0; i < 10; ++i) {
            if (m_pos >= m_b.size())
                return std::nullopt;
            const quint8 byte = static_cast<quint8>(m_b[m_pos++]);
            v |= quint64(byte & 0x7f) << (7 * i);
            if (!(byte & 0x80))
                return v;
        }
        return std::nullopt;
    }

    std::optional<float> fix32()
    {
        if (resta() < 4)
            return std::nullopt;
        quint32 u = 0;
        for (int i = 0; i < 4; ++i)
            u |= quint32(static_cast<quint8>(m_b[m_pos + i])) << (8 * i);
        m_pos += 4;
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }

    // Moves past n bytes; false when fewer remain.
    bool salta(quint64 n)
    {
        if (n > quint64(resta()))
            return false;
        m_pos += qsizetype(n);
        return true;
    }

    QByteArrayView tros(quint64 n) const { return m_b.sliced(m_pos, qsizetype(n)); }

private:
    QByteArrayView m_b;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<Tic> llegeixProtobufYahoo(QByteArrayView bytes)
{
    std::optional<QString> id;
    std::optional<double> preu;
    std::optional<double> canvi;
    SessioTic sessio = SessioTic::regular;
    LectorProtobuf l(bytes);
    while (!l.alFinal()) {
        const auto clau = l.varint();
        if (!clau)
            return std::nullopt;
        const quint64 camp = *clau >> 3;
        const int tipus = int(*clau & 7);
        bool atura = false;
        switch (tipus) {
        case 0: {
            const auto v = l.varint();
            if (!v)
                return std::nullopt;
            if (camp == 7 && *v < 4)
                sessio = static_cast<SessioTic>(*v);
            else if (camp == 7 && *v == 4) // the overnight session
                sessio = SessioTic::estesa;
            break;
        }
        case 1:
            // A 64-bit field cut short ends the message: what was read counts.
            if (!l.salta(8) || l.alFinal())
                atura = true;
            break;
        case 2: {
            const auto n = l.varint();
            if (!n || *n > quint64(l.resta()))
                return std::nullopt;
            if (camp == 1)
                id = QString::fromUtf8(l.tros(*n));
            l.salta(*n);
            break;
        }
        case 5: {
            const auto f = l.fix32();
            if (!f)
                return std::nullopt;
            if (camp == 2)
                preu = double(*f);
            else if (camp == 8)
                canvi = double(*f);
            break;
        }
        default:
            atura = true; // group markers and unknown wire types
            break;
        }
        if (atura)
            break;
    }
    if (!id || !preu || !canvi || !preuAcceptable(*preu) || !std::isfinite(*canvi))
        return std::nullopt;
    return Tic{*id, *preu, *canvi, sessio};
}

std::optional<Tic> llegeixYahoo(const QString &base64)
{
    QString text = base64;
    const qsizetype falten = (4 - text.size() % 4) % 4;
    text.append(QString(falten, QLatin1Char('=')));
    // Non-Latin-1 characters must fail, not be narrowed to something valid.
    for (const QChar c : std::as_const(text))
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return llegeixProtobufYahoo(*r);
}

QList<Tic> ticBinance(
    const QJsonObject &frame, const PerSimbol &perSimbol, const QHash<QString, double> &refs)
{
    const QJsonValue dades = frame.value(QLatin1String("data"));
    if (!dades.isObject())
        return {};
    const QJsonObject d = dades.toObject();
    const QJsonValue s = d.value(QLatin1String("s"));
    if (!s.isString())
        return {};
    const auto it = perSimbol.constFind(s.toString().toLower());
    if (it == perSimbol.constEnd())
        return {};
    const auto preu = numberFrom(d.value(QLatin1String("c")));
    if (!preu || !preuAcceptable(*preu))
        return {};
    QList<Tic> tics;
    for (const QString &simbol : it.value()) {
        // A reference that is no usable price (0 when unknown, or a bad
        // value) gives way to the window's opening price.
        double ref = refs.value(simbol, 0);
        if (!preuAcceptable(ref)) {
            const auto obertura = numberFrom(d.value(QLatin1String("o")));
            if (!obertura || !preuAcceptable(*obertura))
                continue;
            ref = *obertura;
        }
        const double canvi = (*preu / ref - 1) * 100;
        if (!std::isfinite(canvi))
            continue;
        tics.append(Tic{simbol, *preu, canvi, SessioTic::regular});
    }
    return tics;
}

QString missatgeSubscripcio(QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    QJsonArray a;
    for (const QString &id : std::as_const(ids))
        a.append(id);
    return jsonCompacte(QJsonObject{{QStringLiteral("subscribe"), a}});
}

QUrl adrecaYahoo(const QUrl &base)
{
    QUrl u = base;
    u.setPath(QStringLiteral("/"));
    u.setQuery(QStringLiteral("version=2"));
    return u;
}

bool idBinanceValid(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

std::optional<QUrl> adrecaBinance(const QUrl &base, QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList noms;
    for (const QString &id : std::as_const(ids))
        if (idBinanceValid(id))
            noms.append(id.toLower() + QStringLiteral("@miniTicker"));
    if (noms.isEmpty())
        return std::nullopt;
    QUrl u = base;
    u.setPath(QStringLiteral("/stream"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("streams"), noms.join(QLatin1Char('/')));
    u.setQuery(q);
    return u;
}
