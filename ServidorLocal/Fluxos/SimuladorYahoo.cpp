#include "Fluxos/SimuladorYahoo.h"

#include "Fluxos/CamiPreus.h"
#include "Mercats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

namespace {

void varint(QByteArray &b, quint64 v)
{
    do {
        quint8 byte = v & 0x7f;
        v >>= 7;
        if (v)
            byte |= 0x80;
        b.append(char(byte));
    } while (v);
}

void clau(QByteArray &b, int camp, int tipus)
{
    varint(b, quint64(camp) << 3 | quint64(tipus));
}

void text(QByteArray &b, int camp, const QByteArray &t)
{
    clau(b, camp, 2);
    varint(b, quint64(t.size()));
    b.append(t);
}

void f32(QByteArray &b, int camp, float f)
{
    clau(b, camp, 5);
    quint32 u;
    std::memcpy(&u, &f, sizeof u);
    for (int i = 0; i < 4; ++i)
        b.append(char((u >> (8 * i)) & 0xff));
}

void enter(QByteArray &b, int camp, quint64 v)
{
    clau(b, camp, 0);
    varint(b, v);
}

QString frame(const QByteArray &missatge)
{
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("pricing")},
        {QStringLiteral("message"), QString::fromLatin1(missatge.toBase64())}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

QByteArray SimuladorYahoo::codificaMissatge(const QString &id, float preu, float canvi, int sessio, qint64 ms)
{
    QByteArray b;
    text(b, 1, id.toUtf8());
    f32(b, 2, preu);
    enter(b, 3, quint64(ms) << 1); // sint64, zigzag
    text(b, 4, "USD");
    text(b, 5, "NMS");
    enter(b, 6, 8);
    enter(b, 7, quint64(sessio));
    f32(b, 8, canvi);
    enter(b, 9, 1234567);
    f32(b, 12, preu * canvi / 100);
    return b;
}

void SimuladorYahoo::enMissatge(Connexio &c, const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const QJsonValue &v : o.value(QLatin1String("subscribe")).toArray())
        if (v.isString() && !c.subscrits.contains(v.toString()))
            c.subscrits.append(v.toString());
    for (const QJsonValue &v : o.value(QLatin1String("unsubscribe")).toArray())
        c.subscrits.removeAll(v.toString());
}

QString SimuladorYahoo::simbolCami(const QString &id) const
{
    // The terminal names a symbol whole ("NASDAQ:AAPL"), a watch list by its
    // ticker ("AAPL"), the home screen in the stream's own names ("^GSPC",
    // "BTC-USD"): all are the same instrument of the catalogue.
    if (const Mercats::Instrument *i = Mercats::resolYahoo(id))
        return i->simbol;
    return id;
}

int SimuladorYahoo::sessioDe(const QString &id, double t) const
{
    if (m_sessio)
        return *m_sessio;
    const Mercats::Instrument *i = Mercats::busca(simbolCami(id));
    const qint64 s = qint64(std::floor(t));
    // Only US stocks trade out of hours, as the out-of-hours quote has it;
    // any other closed market streams its last close, which is no new trade.
    if (!i || !Mercats::esBorsa(*i) || i->horari != Mercats::Horari::novaYork || Mercats::obert(*i, s))
        return 1;
    // As the out-of-hours quote says: "pre" before a weekday's open, else "post".
    const auto [segon, diaSetmana] = Mercats::horaNovaYork(s);
    return diaSetmana < 5 && segon < 9 * 3600 + 1800 ? 0 : 2;
}

double SimuladorYahoo::preuDe(const QString &id, double t) const
{
    const Mercats::Instrument *i = Mercats::busca(simbolCami(id));
    // Out of hours the price goes on moving, as the out-of-hours quote does.
    const double preu
        = i && sessioDe(id, t) != 1 ? Mercats::preu(*i, qint64(std::floor(t))) : SimuladorFlux::preuDe(id, t);
    // The stream carries 32-bit floats.
    return double(float(preu));
}

QString SimuladorYahoo::framePreu(const QString &id, double preu, double t) const
{
    // The day's change as the quotes give it, against the previous close.
    const Mercats::Instrument *i = Mercats::busca(simbolCami(id));
    const float canvi
        = i ? float(Mercats::cotitza(*i, qint64(std::floor(t))).canvi) : float(CamiPreus::canviDia(id, t));
    return frame(codificaMissatge(id, float(preu), canvi, sessioDe(id, t), qint64(t * 1000)));
}

QString SimuladorYahoo::frameTruncat() const
{
    // A well-formed frame whose protobuf message is cut inside a field.
    const QByteArray m = codificaMissatge(QStringLiteral("TRUNC"), 1.5f, 0.5f, 1, 0);
    return frame(m.left(m.size() - 2));
}

QString SimuladorYahoo::frameAltreCanal() const
{
    // A price of an id nobody asked for.
    return frame(codificaMissatge(QStringLiteral("NOASKED"), 1.5f, 0.5f, 1, 0));
}

#include "moc_SimuladorYahoo.cpp"
