#include "Grafic/Marca.h"

#include "Grafic/ColorHex.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Formatadors.h"

#include <cmath>

namespace {
template <typename T> std::optional<T> opcionalTolerant(const Lector &l, const char *clau)
{
    try {
        return l.opcional<T>(clau);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

const QString menys = QStringLiteral("\u2212");
} // namespace

Marca Marca::descodifica(const Lector &l)
{
    Marca m;
    m.mena = l.tolerant<QString>("mena", QStringLiteral("entrada"));
    m.preu = l.tolerant<double>("preu", 0);
    m.quantitat = opcionalTolerant<double>(l, "quantitat");
    m.casa = opcionalTolerant<QString>(l, "casa");
    m.pnl = opcionalTolerant<double>(l, "pnl");
    m.palanca = opcionalTolerant<double>(l, "palanca");
    m.marca = opcionalTolerant<double>(l, "marca");
    m.costat = opcionalTolerant<QString>(l, "costat");
    m.tipus = opcionalTolerant<QString>(l, "tipus");
    m.reduir = opcionalTolerant<bool>(l, "reduir");
    m.moneda = opcionalTolerant<QString>(l, "moneda");
    return m;
}

namespace Nivells {
const Nivell &entrada()
{
    static const Nivell n{QStringLiteral("#e8b64c"), {4, 4}, QStringLiteral("la teva entrada")};
    return n;
}
const Nivell &objectiu()
{
    static const Nivell n{QStringLiteral("#2fc3ba"), {4, 4}, QStringLiteral("objectiu")};
    return n;
}
const Nivell &stop()
{
    static const Nivell n{QStringLiteral("#ef5350"), {4, 4}, QStringLiteral("stop")};
    return n;
}
const Nivell &liquidacio()
{
    static const Nivell n{QStringLiteral("#ff9800"), {}, QStringLiteral("liquidació")};
    return n;
}
const Nivell &ordre()
{
    static const Nivell n{QStringLiteral("#7aa2f7"), {6, 4}, QStringLiteral("ordre")};
    return n;
}
const QHash<QString, Nivell> &taula()
{
    static const QHash<QString, Nivell> t{{QStringLiteral("entrada"), entrada()},
        {QStringLiteral("objectiu"), objectiu()}, {QStringLiteral("stop"), stop()},
        {QStringLiteral("liquidacio"), liquidacio()}, {QStringLiteral("ordre"), ordre()}};
    return t;
}
} // namespace Nivells

const Nivell &nivell(const QString &mena)
{
    const auto &t = Nivells::taula();
    const auto it = t.constFind(mena);
    return it != t.constEnd() ? it.value() : Nivells::entrada();
}

QString mida(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("·");
    const QString signe = x < 0 ? menys : QString();
    const double a = std::abs(x);
    const auto escalat = [&](double v, const char *sufix) {
        return signe + retallaZeros(v, v < 10 ? 2 : 1) + QLatin1String(sufix);
    };
    if (a >= 1e9)
        return escalat(a / 1e9, "B");
    if (a >= 1e6)
        return escalat(a / 1e6, "M");
    if (a >= 1e3)
        return escalat(a / 1e3, "k");
    return signe + retallaZeros(a, 4);
}

QString titolMarca(const Marca &m, std::optional<double> pnl)
{
    QStringList parts{tr(nivell(m.mena).text)};
    if (m.mena == QLatin1String("ordre")) {
        if (m.costat && !m.costat->isEmpty())
            parts << (*m.costat == QLatin1String("buy") ? tr("compra") : tr("venda"));
        if (m.tipus == QStringLiteral("condicional"))
            parts << tr("condicional");
        if (m.reduir == true)
            parts << tr("tanca");
    }
    if (m.quantitat && *m.quantitat != 0)
        parts << mida(*m.quantitat);
    if (pnl && std::isfinite(*pnl) && *pnl != 0)
        parts << (*pnl > 0 ? QStringLiteral("+") : menys) + QString::asprintf("%.2f", std::abs(*pnl));
    return parts.join(QStringLiteral(" · "));
}

std::optional<double> pnlViu(const Marca &m, double preu)
{
    if (m.mena != QLatin1String("entrada"))
        return m.pnl;
    if (!m.pnl)
        return std::nullopt;
    if (!m.marca)
        return m.pnl;
    if (std::abs(*m.marca - m.preu) > std::abs(m.preu) * 0.000001)
        return (preu - m.preu) * *m.pnl / (*m.marca - m.preu);
    return m.pnl;
}

QString colorMarca(const Marca &m, std::optional<double> pnl, const QString &fons)
{
    QString c = nivell(m.mena).color;
    if (m.mena == QLatin1String("entrada") && pnl && *pnl != 0)
        c = *pnl > 0 ? QStringLiteral("#2fc3ba") : QStringLiteral("#ef5350");
    return llegible(c, fons);
}
