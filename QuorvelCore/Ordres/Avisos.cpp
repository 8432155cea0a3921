#include "Ordres/Avisos.h"

#include "Fonaments/Idioma.h"
#include "Figures/Figure.h"
#include "Grafic/Candle.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

AvisPreu AvisPreu::descodifica(const Lector &l)
{
    AvisPreu a;
    a.id = l.requerit<qint64>("id");
    a.simbol = l.requerit<QString>("simbol");
    a.preu = l.requerit<double>("preu");
    a.direccio = l.o<QString>("direccio", QString());
    a.nota = l.o<QString>("nota", QString());
    a.creat = l.opcional<QString>("creat");
    a.disparat = l.opcional<QString>("disparat");
    const QString mena = l.tolerant<QString>("mena", QString());
    if (!mena.isEmpty())
        a.mena = mena;
    if (l.valor("def").isString())
        a.def = l.valor("def").toString();
    return a;
}

QList<AvisPreu> LlistaAvisosPreu::avisos() const
{
    return avisosCrus ? llegides(*avisosCrus) : QList<AvisPreu>();
}

LlistaAvisosPreu LlistaAvisosPreu::descodifica(const Lector &l)
{
    return {l.opcional<QList<Tolerant<AvisPreu>>>("avisos"), l.opcional<QString>("ara")};
}

CondicionsAvis CondicionsAvis::descodifica(const Lector &l)
{
    CondicionsAvis c;
    if (l.valor("avisos").isArray())
        c.avisos = l.llistaTolerant<AvisPreu>("avisos");
    const QJsonValue w = l.valor("webhook");
    c.webhook = w.isBool() && w.toBool();
    return c;
}

QMap<QString, AnyCodableValue> AvisIndicador::def() const
{
    QMap<QString, AnyCodableValue> d;
    d.insert(QStringLiteral("ind"), ind);
    d.insert(QStringLiteral("periode"), periode);
    d.insert(QStringLiteral("marc"), marc);
    if (ind == QLatin1String("rsi"))
        d.insert(QStringLiteral("nivell"), nivell);
    return d;
}

QString AvisIndicador::nota() const
{
    const QString creua = amunt ? tr("creua per sobre") : tr("creua per sota");
    const QString cap = ind.toUpper() + QLatin1Char('(') + QString::number(periode) + QLatin1Char(')');
    if (ind == QLatin1String("rsi")) {
        // The user's own number format (not the interface language's).
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return QStringList{cap, marc, creua, l.toString(nivell, 'g', QLocale::FloatingPointShortest)}.join(
            QLatin1Char(' '));
    }
    return QStringList{tr("Preu"), creua, cap, marc}.join(QLatin1Char(' '));
}

QString textCanalsProva(const QMap<QString, AnyCodableValue> &canals)
{
    if (canals.isEmpty())
        return tr("No tens cap canal: activa els avisos al telèfon o posa un webhook.");
    QStringList peces;
    for (auto it = canals.begin(); it != canals.end(); ++it) {
        const AnyCodableValue &v = it.value();
        QString peca = it.key();
        if (const QString *s = v.string()) {
            peca += *s == QLatin1String("ok") ? QStringLiteral(": \u2713") : QStringLiteral(": ") + *s;
        } else if (const double *n = v.number()) {
            const double r = std::round(*n); // halves away from zero
            // 2^63 itself does not fit a signed 64-bit integer.
            const bool cap = std::isfinite(r) && r >= -9223372036854775808.0 && r < 9223372036854775808.0;
            peca += QStringLiteral(": \u2713 \u00D7")
                + (cap ? QString::number(static_cast<qint64>(r)) : QStringLiteral("?"));
        } else {
            peca += QStringLiteral(": ?");
        }
        peces << peca;
    }
    return peces.join(QStringLiteral(" \u00B7 "));
}

double preuLinia(double t1, double p1, double t2, double p2, double ara)
{
    if (t1 == t2)
        return p2;
    return p1 + (ara - t1) * (p2 - p1) / (t2 - t1);
}

QString direccioLinia(double preu, double t1, double p1, double t2, double p2, double ara)
{
    // A comparison with NaN is false, so a value that is not a number gives "avall".
    return preu < preuLinia(t1, p1, t2, p2, ara) ? QStringLiteral("amunt") : QStringLiteral("avall");
}

bool menaAmbAvis(const QString &mena)
{
    static const QStringList menes{QStringLiteral("horitzontal"), QStringLiteral("ray_horitzontal"),
        QStringLiteral("tendencia"), QStringLiteral("ray"), QStringLiteral("linia_estesa")};
    return menes.contains(mena);
}

AvisDeFigura avisDeFigura(
    const Figure &f, const QList<Candle> &candles, const std::optional<Candle> &viva, double ara)
{
    AvisDeFigura r;
    if (!menaAmbAvis(f.mena))
        return r;
    if (f.mena == QLatin1String("horitzontal") || f.mena == QLatin1String("ray_horitzontal")) {
        if (!f.p.isEmpty() && std::isfinite(f.p.first().preu) && f.p.first().preu > 0) {
            r.accio = AvisDeFigura::Accio::Preu;
            r.preu = f.p.first().preu;
        }
        return r;
    }
    if (f.p.size() < 2 || candles.isEmpty())
        return r;
    const FigurePoint a = f.p.at(0);
    const FigurePoint b = f.p.at(1);
    // A line through a point that is not a number would fire at random.
    if (!std::isfinite(a.t) || !std::isfinite(a.preu) || !std::isfinite(b.t) || !std::isfinite(b.preu))
        return r;
    // The live candle counts only while it is the last loaded one.
    const double preu = viva && viva->time == candles.last().time ? viva->close : candles.last().close;
    r.accio = AvisDeFigura::Accio::Linia;
    r.direccio = direccioLinia(preu, a.t, a.preu, b.t, b.preu, ara);
    r.def = {{QStringLiteral("t1"), a.t}, {QStringLiteral("p1"), a.preu}, {QStringLiteral("t2"), b.t},
        {QStringLiteral("p2"), b.preu}, {QStringLiteral("ext"), true}};
    return r;
}
