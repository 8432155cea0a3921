/*
 * Decodes the home screen's reply and answers small questions about it. PantallaInici::descodifica
 * first reads the lists raw, as Tolerant entries, and then derives from them the rows kept in the
 * m_ members. Equality looks at the raw side only, so the two must stay in step. A tile group is
 * the odd one out: it arrives as an array, so it is read from the JSON value and builds its own
 * error paths. The file also formats a count of minutes as a short duration.
 */
#include "Pantalles/Inici.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// An absent list reads as an empty one here; the raw optional still tells the two apart.
template <typename T> QList<T> llegidesO(const std::optional<QList<Tolerant<T>>> &l)
{
    return l ? llegides(*l) : QList<T>{};
}

} // namespace

RajolaInici RajolaInici::descodifica(const Lector &l)
{
    RajolaInici r;
    r.ticker = l.requerit<QString>("ticker");
    r.label = l.opcional<QString>("label");
    r.preu = l.opcional<double>("preu");
    r.divisa = l.opcional<QString>("divisa");
    r.dia = l.opcional<double>("dia");
    r.vell = l.opcional<bool>("vell");
    // A strict list: one point that is not a number fails the whole tile.
    r.punts = l.opcional<QList<double>>("punts");
    // The values are optional so that a period sent as null stays in the map without a figure.
    r.canvis = l.opcional<QMap<QString, std::optional<double>>>("canvis");
    r.inusual = l.opcional<double>("inusual");
    return r;
}

std::optional<double> RajolaInici::canvi(const QString &periode) const
{
    // The day's change has its own field, so a "dia" inside `canvis` is never consulted.
    if (periode == QLatin1String("dia"))
        return dia;
    if (canvis) {
        const auto it = canvis->constFind(periode);
        // The stored value may itself be none, so callers get the same answer for a null change,
        // an unknown period and a tile without `canvis`.
        if (it != canvis->constEnd())
            return *it;
    }
    return std::nullopt;
}

// Expects a pair such as ["Name", [tile, tile]]. `cami` is the path to this value and serves only
// to locate errors.
GrupInici GrupInici::llegeix(const QJsonValue &v, const QString &cami)
{
    if (!v.isArray())
        errorTipus(cami, "llista", v);
    const QJsonArray a = v.toArray();
    // Fewer than two elements are refused before they are indexed; anything after the second is
    // ignored.
    if (a.size() < 2)
        throw ErrorDescodificacio(cami, QStringLiteral("un grup és un nom i les seves files"));
    GrupInici g;
    // The index extends the path: under "grups[2]", a bad name is reported at "grups[2][0]". The
    // leading :: selects the free function template.
    g.nom = ::descodifica<QString>(a.at(0), cami + QStringLiteral("[0]"));
    g.files = llegides(::descodifica<QList<Tolerant<RajolaInici>>>(a.at(1), cami + QStringLiteral("[1]")));
    return g;
}

CarteraInici::Moguda CarteraInici::Moguda::descodifica(const Lector &l)
{
    return {l.requerit<QString>("ticker"), l.requerit<QString>("label"), l.opcional<double>("dia_pct")};
}

CarteraInici CarteraInici::descodifica(const Lector &l)
{
    CarteraInici c;
    c.nom = l.requerit<QString>("nom");
    c.total = l.requerit<double>("total");
    // Strict, unlike the screen's Tolerant lists: one bad entry fails the portfolio and, with it,
    // the whole reply.
    c.mogudes = l.requerit<QList<Moguda>>("mogudes");
    c.diaEur = l.requerit<double>("dia_eur");
    c.diaPct = l.opcional<double>("dia_pct");
    return c;
}

SessioMercat SessioMercat::descodifica(const Lector &l)
{
    // The minutes keep their sign here; a negative count is not an error.
    return {l.requerit<QString>("nom"), l.requerit<bool>("obert"), l.requerit<qint64>("minuts")};
}

LecturaTermometre LecturaTermometre::descodifica(const Lector &l)
{
    return {l.requerit<QString>("clau"), l.requerit<QString>("nom"), l.requerit<double>("valor"),
        l.opcional<double>("dia"), l.requerit<QString>("frase"), l.opcional<QString>("ticker")};
}

SectorInici SectorInici::descodifica(const Lector &l)
{
    return {l.requerit<QString>("sector"), l.opcional<QString>("nom"), l.requerit<double>("canvi"),
        l.requerit<double>("pes"), l.requerit<QString>("color")};
}

ResultatInici ResultatInici::descodifica(const Lector &l)
{
    return {l.requerit<QString>("ticker"), l.requerit<QString>("nom"), l.requerit<QString>("dia"),
        l.requerit<bool>("confirmada"), l.opcional<double>("bpa")};
}

ValorEsmentat ValorEsmentat::descodifica(const Lector &l)
{
    return {l.requerit<QString>("ticker"), l.requerit<bool>("teu")};
}

Titular Titular::descodifica(const Lector &l)
{
    // The mentions are a strict list within the headline, so one bad mention fails that headline.
    return {l.requerit<QString>("titol"), l.requerit<QString>("enllac"), l.opcional<QString>("casa"),
        l.opcional<QString>("quan"), l.opcional<QList<ValorEsmentat>>("valors")};
}

PantallaInici PantallaInici::descodifica(const Lector &l)
{
    PantallaInici p;
    p.cartera = l.opcional<CarteraInici>("cartera");
    p.sessionsCrues = l.opcional<QList<Tolerant<SessioMercat>>>("sessions");
    p.termometreCru = l.opcional<QList<Tolerant<LecturaTermometre>>>("termometre");
    p.sectorsCrus = l.opcional<QList<Tolerant<SectorInici>>>("sectors");
    p.resultatsCrus = l.opcional<QList<Tolerant<ResultatInici>>>("resultats");
    // From here "grups", "del_dia", "de_la_setmana", "avui", "titulars", "fonts" and "moneda" must
    // be present; the other keys may be missing.
    p.grupsCrus = l.requerit<QList<Tolerant<GrupInici>>>("grups");
    p.mouenCrus = l.opcional<QList<Tolerant<RajolaInici>>>("mouen");
    p.delDiaCru = l.requerit<QList<Tolerant<Esdeveniment>>>("del_dia");
    p.deLaSetmanaCru = l.requerit<QList<Tolerant<DiaCalendari>>>("de_la_setmana");
    p.avui = l.requerit<QString>("avui");
    p.titularsCrus = l.requerit<QList<Tolerant<Titular>>>("titulars");
    // Not wrapped in Tolerant: a single malformed source fails the reply.
    p.fonts = l.requerit<QList<FontFrescor>>("fonts");
    p.moneda = l.requerit<Moneda>("moneda");
    // The derived rows come after every raw read; moved above them, they would be built from empty
    // lists. Code that changes a raw list must derive its rows again.
    p.m_grups = llegides(p.grupsCrus);
    p.m_mouen = llegidesO(p.mouenCrus);
    p.m_sessions = llegidesO(p.sessionsCrues);
    p.m_termometre = llegidesO(p.termometreCru);
    p.m_sectors = llegidesO(p.sectorsCrus);
    p.m_resultats = llegidesO(p.resultatsCrus);
    p.m_delDia = llegides(p.delDiaCru);
    p.m_deLaSetmana = llegides(p.deLaSetmanaCru);
    p.m_titulars = llegides(p.titularsCrus);
    return p;
}

// Written by hand, so a new field has to be added here or changes to it go unnoticed by
// comparisons.
bool PantallaInici::operator==(const PantallaInici &o) const
{
    // The read rows follow from the raw lists.
    return grupsCrus == o.grupsCrus && mouenCrus == o.mouenCrus && cartera == o.cartera
        && sessionsCrues == o.sessionsCrues && termometreCru == o.termometreCru
        && sectorsCrus == o.sectorsCrus && resultatsCrus == o.resultatsCrus && delDiaCru == o.delDiaCru
        && deLaSetmanaCru == o.deLaSetmanaCru && avui == o.avui && titularsCrus == o.titularsCrus
        && fonts == o.fonts && moneda == o.moneda;
}

QString durada(qint64 minuts)
{
    // A session that should already have turned says so with a negative
    // count; it reads as now rather than as a negative time.
    const qint64 m = std::max<qint64>(minuts, 0);
    // 1440 minutes make a day. 1559 gives d = 1, r = 119 and h = 1, shown as "1 d 1 h": from one
    // day up, the odd minutes are dropped, not rounded.
    const qint64 d = m / 1440;
    const qint64 r = m % 1440;
    const qint64 h = r / 60;
    if (m >= 1440)
        return QString::number(d) + QStringLiteral(" d ") + QString::number(h) + QStringLiteral(" h");
    // Below a day r equals m, so this covers 0 to 59 minutes, and a negative count ends up as "0
    // min".
    if (r < 60)
        return QString::number(m % 60) + QStringLiteral(" min");
    // 125 gives "2 h 5 min"; a full hour keeps its zero, as in "1 h 0 min".
    return QString::number(h) + QStringLiteral(" h ") + QString::number(m % 60) + QStringLiteral(" min");
}
