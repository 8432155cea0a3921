#include "Idoneitat/ReglesIdoneitat.h"

#include "Fonaments/Idioma.h"

#include <algorithm>
#include <cmath>

namespace ReglesIdoneitat {

namespace {
const QString guio = QStringLiteral("—");
} // namespace

QMap<QString, QString> respostesInicials(const PantallaPerfil &p)
{
    QMap<QString, QString> r;
    if (!p.vigent)
        return r;
    for (auto it = p.vigent->respostes.begin(); it != p.vigent->respostes.end(); ++it)
        if (!it.value().isEmpty())
            r.insert(it.key(), it.value());
    return r;
}

QString textNotaBloc(double mitjana)
{
    if (!std::isfinite(mitjana))
        return QStringLiteral("—/7");
    return QString::number(qint64(std::floor(mitjana))) + QStringLiteral("/7");
}

QString etiquetaSostenibilitat(const PantallaPerfil &p, const QString &valor)
{
    for (const Pregunta &q : p.preguntes) {
        if (q.clau != QLatin1String("sostenibilitat"))
            continue;
        for (const Opcio &o : q.opcions)
            if (o.valor == valor)
                return o.text;
        break; // only the first such question counts
    }
    return valor;
}

QString capitalitza(const QString &text)
{
    QString r = text;
    bool inici = true;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (r[i].isSpace()) {
            inici = true;
            continue;
        }
        if (inici)
            r[i] = r[i].toUpper();
        inici = false;
    }
    return r;
}

QString liniaDades(const PantallaInforme &d)
{
    const auto &v = d.vigent();
    QString r = ::tr("Cartera: %@", d.carteraNom().value_or(guio)) + QStringLiteral(" · ")
        + ::tr("Data de l'informe: %@", d.avui) + QStringLiteral(" · ")
        + ::tr("Avaluació de: %@", v && v->quan ? *v->quan : guio);
    if (v && v->autor && !v->autor->isEmpty())
        r += QStringLiteral(" · ") + ::tr("Qui l'ha fet: %@", *v->autor);
    return r;
}

QString numeroPerfil(const PantallaInforme &d)
{
    const auto &v = d.vigent();
    return v && v->perfil ? QString::number(*v->perfil) : guio;
}

QString nomPerfilInforme(const PantallaInforme &d)
{
    const auto &v = d.vigent();
    return capitalitza(::tr(d.t(v && v->nom ? *v->nom : guio)));
}

QString nomPosicio(const FilaCartera &f, bool ambMarca)
{
    QString n = f.label ? *f.label : f.ticker;
    if (ambMarca && f.tokenized.value_or(false))
        n += ::tr(" (tokenitzat)");
    return n;
}

std::optional<double> pesFila(const FilaCartera &f, std::optional<double> total)
{
    if (!total || !std::isfinite(*total) || !(*total > 0))
        return std::nullopt;
    return f.value.value_or(0) / *total * 100;
}

bool cal(const DetallRisc &d)
{
    return d.objectiu && d.objectiu->cal;
}

QList<double> iniciPagines(const QList<CaixaSencera> &caixes, double altura, double altPagina)
{
    QList<double> r{0};
    if (!(altPagina > 0))
        return r;
    const auto talla = [&](double y) {
        for (const CaixaSencera &c : caixes)
            if (c.dalt < y && y < c.baix)
                return true;
        return false;
    };
    double y = 0;
    while (altura - y > altPagina) {
        const double limit = y + altPagina;
        // The page's own edge when it cuts nothing (free space below).
        double tall = talla(limit) ? -1 : limit;
        for (const CaixaSencera &c : caixes)
            for (double e : {c.dalt, c.baix})
                if (e > y && e <= limit && e > tall && !talla(e))
                    tall = e;
        if (tall <= y)
            tall = limit; // a box taller than a page: cut at the page's edge
        r.append(tall);
        y = tall;
    }
    return r;
}

} // namespace ReglesIdoneitat
