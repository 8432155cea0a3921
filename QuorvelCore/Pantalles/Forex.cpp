#include "Pantalles/Forex.h"

#include <QHash>

TargetaForex TargetaForex::descodifica(const Lector &l)
{
    TargetaForex t;
    t.parell = l.requerit<QString>("parell");
    t.base = l.opcional<QString>("base");
    t.contra = l.opcional<QString>("contra");
    t.yahoo = l.opcional<QString>("yahoo");
    t.logoBase = l.opcional<QString>("logo_base");
    t.logoContra = l.opcional<QString>("logo_contra");
    t.nom = l.opcional<QString>("nom");
    t.preu = l.opcional<double>("preu");
    t.anterior = l.opcional<double>("anterior");
    t.decimals = l.opcional<qint64>("decimals");
    t.canvi = l.opcional<double>("canvi");
    t.vell = l.opcional<bool>("vell");
    t.max = l.opcional<double>("max");
    t.min = l.opcional<double>("min");
    t.moviment = l.opcional<double>("moviment");
    t.punts = l.opcional<QList<double>>("punts");
    return t;
}

int TargetaForex::decimalsMostrats() const
{
    if (decimals && *decimals >= 0 && *decimals <= 10)
        return int(*decimals);
    return 4;
}

QString TargetaForex::etiqueta() const
{
    return base.value_or(QString()) + QLatin1Char('/') + contra.value_or(QString());
}

std::optional<QString> TargetaForex::simbolTerminal() const
{
    if (yahoo && !yahoo->isEmpty())
        return *yahoo;
    const QString b = base.value_or(QString());
    const QString c = contra.value_or(QString());
    if (b.isEmpty() && c.isEmpty())
        return std::nullopt;
    return b + c + QStringLiteral("=X");
}

std::optional<QString> MatriuForex::logoDe(const QString &codi) const
{
    for (const FilaMatriu &f : files)
        if (f.moneda == codi)
            return f.logo;
    return std::nullopt;
}

QHash<QString, QString> PantallaForex::parellsDirecte() const
{
    QHash<QString, QString> p;
    for (const QList<TargetaForex> *llista : {&targetes, &creuats})
        for (const TargetaForex &t : *llista)
            if (t.yahoo)
                p.insert(t.parell, *t.yahoo);
    return p;
}
