#include "Kit/VistesTaula.h"

VistesTaula VistesTaula::descodifica(const Lector &l)
{
    return {l.tolerant<QMap<QString, EstatTaula>>("vistes", {}), l.tolerant<QString>("actual", {}),
        l.tolerant<bool>("pot_desar", false)};
}

QJsonObject VistesTaula::cosDesa() const
{
    QJsonObject v;
    for (auto it = vistes.begin(); it != vistes.end(); ++it)
        v.insert(it.key(), it.value().json());
    return QJsonObject{{QStringLiteral("vistes"), v}, {QStringLiteral("actual"), actual}};
}

QJsonObject VistesTaula::json() const
{
    QJsonObject o = cosDesa();
    o.insert(QStringLiteral("pot_desar"), potDesar);
    return o;
}

std::optional<EstatTaula> VistesTaula::estatActual() const
{
    if (vistes.isEmpty())
        return std::nullopt;
    const auto it = vistes.constFind(actual);
    if (it == vistes.constEnd())
        return std::nullopt;
    return it.value();
}

QString VistesTaula::nomNou(const QString &vista) const
{
    for (qsizetype n = vistes.size() + 1;; ++n) {
        const QString nom = vista + QLatin1Char(' ') + QString::number(n);
        if (!vistes.contains(nom))
            return nom;
    }
}
