#include "Calaix/Targeta.h"

#include "Fonaments/Idioma.h"

#include <algorithm>

namespace Targeta {

const QList<CampTargeta> &camps()
{
    static const QList<CampTargeta> llista{
        {"entrada", perTraduir("Entrada"), &DadesTargeta::entrada},
        {"marca", perTraduir("Marca"), &DadesTargeta::marca},
        {"objectiu", perTraduir("Objectiu"), &DadesTargeta::objectiu},
        {"stop", perTraduir("Stop"), &DadesTargeta::stop},
        {"liq", perTraduir("Liquidació"), &DadesTargeta::liq},
        {"marge", perTraduir("Marge"), &DadesTargeta::marge},
    };
    return llista;
}

QList<std::pair<QString, QString>> campsMostrats(const DadesTargeta &d, const QSet<QString> &amagats)
{
    QList<std::pair<QString, QString>> r;
    for (const auto &c : camps())
        if (!amagats.contains(QLatin1String(c.clau)))
            r.append({QString::fromUtf8(c.etiqueta), d.*(c.valor)});
    return r;
}

QSet<QString> mostrats(const QString &text)
{
    QSet<QString> r;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        r.insert(p);
    return r;
}

QSet<QString> amagats(const QString &text)
{
    const QSet<QString> m = mostrats(text);
    QSet<QString> r;
    for (const auto &c : camps())
        if (!m.contains(QLatin1String(c.clau)))
            r.insert(QLatin1String(c.clau));
    return r;
}

QString commuta(const QString &text, const QString &clau, bool mostra)
{
    QSet<QString> m = mostrats(text);
    if (mostra)
        m.insert(clau);
    else
        m.remove(clau);
    QStringList l(m.begin(), m.end());
    std::sort(l.begin(), l.end());
    return l.join(QLatin1Char(','));
}

QString nomFitxer(const QString &simbol)
{
    QString s = simbol;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.replace(QChar(u'\0'), QLatin1Char('_'));
    return QStringLiteral("targeta-") + s + QStringLiteral(".png");
}

QString fonsPer(bool pnlPos)
{
    return pnlPos ? QStringLiteral("targeta-fons.jpg") : QStringLiteral("targeta-fons-negatiu.jpg");
}

double alturaDivisor(int n)
{
    const int files = (n + 1) / 2;
    return files > 0 ? 56.0 * files - 16 : 0;
}

} // namespace Targeta
