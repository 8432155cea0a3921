#include "Pantalles/TextosCartera.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TextosCartera {

namespace {

QLocale loc()
{
    return QLocale();
}

} // namespace

QString pestanyaEfectiva(const QString &desada)
{
    return pestanyes.contains(desada) ? desada : pestanyes.first();
}

QString vistaEfectiva(const QString &desada)
{
    if (desada == QLatin1String("taula") || desada == QLatin1String("columnes"))
        return desada;
    return QStringLiteral("targetes");
}

QString ordreEfectiu(const QString &desat)
{
    if (desat == QLatin1String("guany") || desat == QLatin1String("nom"))
        return desat;
    return QStringLiteral("valor");
}

QStringList plataformes(const PantallaCartera &d)
{
    QStringList r;
    QSet<QString> vistes;
    const auto afegeix = [&](const QString &n) {
        if (!vistes.contains(n)) {
            vistes.insert(n);
            r.append(n);
        }
    };
    for (const Agrupacio &g : d.byPlatform)
        afegeix(g.name);
    for (const FilaCartera &f : d.rows)
        afegeix(f.plataforma());
    if (d.futursCrus)
        for (const auto &g : *d.futursCrus)
            if (g.valor)
                afegeix(g.valor->plataforma);
    return r;
}

QList<qsizetype> posicionsDe(const PantallaCartera &d, const QString &plataforma, const QString &ordre)
{
    QList<qsizetype> r;
    for (qsizetype i = 0; i < d.rows.size(); ++i)
        if (!d.rows.at(i).esEfectiu() && d.rows.at(i).esDe(plataforma))
            r.append(i);
    const QString o = ordreEfectiu(ordre);
    constexpr double menysInf = -std::numeric_limits<double>::infinity();
    if (o == QLatin1String("nom")) {
        QCollator c(loc());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(r.begin(), r.end(), [&](qsizetype a, qsizetype b) {
            return c.compare(d.rows.at(a).nom(), d.rows.at(b).nom()) < 0;
        });
    } else {
        const bool guany = o == QLatin1String("guany");
        const auto clau = [&](qsizetype i) {
            const FilaCartera &f = d.rows.at(i);
            return (guany ? f.pnlPct : f.value).value_or(menysInf);
        };
        std::stable_sort(r.begin(), r.end(), [&](qsizetype a, qsizetype b) { return clau(a) > clau(b); });
    }
    return r;
}

QList<qsizetype> efectiuDe(const PantallaCartera &d, const QString &plataforma)
{
    QList<qsizetype> r;
    for (qsizetype i = 0; i < d.rows.size(); ++i)
        if (d.rows.at(i).esEfectiu() && d.rows.at(i).esDe(plataforma))
            r.append(i);
    return r;
}

QList<GrupFutursCartera> futursDe(const PantallaCartera &d, const QString &plataforma)
{
    QList<GrupFutursCartera> r;
    if (d.futursCrus)
        for (const auto &g : *d.futursCrus)
            if (g.valor && g.valor->plataforma == plataforma)
                r.append(*g.valor);
    return r;
}

QString textPreu(std::optional<double> x)
{
    if (!x)
        return QString(QChar(0x2014));
    if (!std::isfinite(*x))
        return QStringLiteral("·");
    return formataPreu(*x, decimalsDeLlista(*x), loc());
}

QString textOrdreFutur(const OrdrePendent &o)
{
    QString t = ::tr(o.mena) + QStringLiteral(" · ") + ::tr(o.costat) + QLatin1Char(' ') + textPreu(o.mida);
    if (o.preu && *o.preu > 0)
        t += QStringLiteral(" @ ") + textPreu(*o.preu);
    if (o.redueix)
        t += QStringLiteral(" · ") + ::tr("redueix");
    return t;
}

QString textOrdres(const QList<OrdrePendent> &ordres)
{
    QStringList l;
    for (const OrdrePendent &o : ordres)
        l.append(textOrdreFutur(o));
    return l.join(QLatin1Char('\n'));
}

std::optional<std::pair<double, QString>> pctFutur(const FuturCartera &x)
{
    if (x.pctSobre) {
        if (!x.pct)
            return std::nullopt;
        return std::make_pair(*x.pct,
            *x.pctSobre == QLatin1String("nocional") ? ::tr("sobre el nocional") : ::tr("sobre el marge"));
    }
    if (x.posicio.marge > 0)
        return std::make_pair(x.posicio.resultatPct, ::tr("sobre el marge"));
    return std::nullopt;
}

QString textGuany(const ResumPlataforma &r, const Moneda &m)
{
    if (r.cost == 0)
        return QString(QChar(0x2014));
    return formataDiners(r.pnl, m, 0, loc()) + QStringLiteral(" · ") + formataPct(r.pnl / r.cost * 100, 1, true, loc());
}

QString textObert(double obert, const Moneda &m)
{
    const QString s = (obert > 0 ? QStringLiteral("+") : QString()) + formataDiners(obert, m, 0, loc());
    return ::tr("Futurs: %@ obert", s);
}

QString textCostat(const PosicioCalaix &p)
{
    QString t = ::tr(p.costat);
    if (p.palanca > 0)
        t += QStringLiteral(" · ") + formataPreu(p.palanca, p.palanca != std::floor(p.palanca) ? 1 : 0, loc())
            + QStringLiteral("×");
    return t;
}

PeticioPosicio peticioDe(const FilaCartera &f)
{
    PeticioPosicio p;
    p.id = f.id;
    p.platform = f.platform.value_or(QString());
    p.ticker = f.ticker;
    p.label = f.label.value_or(QString());
    p.quantity = f.quantity.value_or(0);
    p.avgPrice = f.avgPrice.value_or(0);
    if (f.currencyDesada && !f.currencyDesada->isEmpty())
        p.currency = *f.currencyDesada;
    else
        p.currency = f.currency.value_or(QStringLiteral("EUR"));
    p.assetType = f.assetType.value_or(QStringLiteral("accio"));
    p.tokenized = f.tokenized.value_or(false);
    p.isin = f.isin.value_or(QString());
    p.costCurrency = f.costCurrency.value_or(QString());
    return p;
}

ValorOrdre valorFila(const FilaCartera &f, int col)
{
    switch (col) {
    case 0: return ValorOrdre::t(f.nom());
    case 1: return ValorOrdre::t(f.platform);
    case 2: return ValorOrdre::n(f.quantity);
    case 3: return ValorOrdre::n(f.avgPrice);
    case 5: return ValorOrdre::n(f.price);
    case 6: return ValorOrdre::n(f.objectiu ? f.objectiu : f.stop);
    case 7: return ValorOrdre::n(f.dayPct);
    case 8: return ValorOrdre::n(f.value);
    case 9: return ValorOrdre::n(f.pnl);
    case 10: return ValorOrdre::n(f.pnlPct);
    case 11: return ValorOrdre::n(f.weight);
    default: return ValorOrdre::cap();
    }
}

ValorOrdre valorResum(const ResumPlataforma &r, int col)
{
    switch (col) {
    case 0: return ValorOrdre::t(::tr(r.nom));
    case 1: return ValorOrdre::n(r.posicions);
    case 2: return ValorOrdre::n(r.valor);
    case 3: return ValorOrdre::n(r.cost);
    case 4: return ValorOrdre::n(r.pnl);
    case 5: return ValorOrdre::n(r.pnlPct());
    case 6: return ValorOrdre::n(r.pes);
    case 7: return ValorOrdre::n(r.efectiu);
    case 8: return ValorOrdre::n(r.futursObert);
    default: return ValorOrdre::cap();
    }
}

ValorOrdre valorFutur(const GrupFutursCartera &g, const FuturCartera &x, int col)
{
    const PosicioCalaix &p = x.posicio;
    switch (col) {
    case 0: return ValorOrdre::t(p.simbol);
    case 1: return ValorOrdre::t(g.plataforma);
    case 2: return ValorOrdre::t(p.costat);
    case 3: return ValorOrdre::n(std::abs(p.mida));
    case 4: return ValorOrdre::n(p.entrada);
    case 5: return ValorOrdre::n(p.marca);
    case 6: return ValorOrdre::n(x.resultatEur);
    case 7: {
        const auto pf = pctFutur(x);
        return pf ? ValorOrdre::n(pf->first) : ValorOrdre::cap();
    }
    case 8: return ValorOrdre::n(x.margeEur);
    case 9: return ValorOrdre::n(p.palanca);
    case 10: return ValorOrdre::n(p.liquidacio);
    case 11: return ValorOrdre::n(p.objectiu);
    case 12: return ValorOrdre::n(p.stop);
    case 13: return ValorOrdre::n(x.ordres.size());
    default: return ValorOrdre::cap();
    }
}

} // namespace TextosCartera
