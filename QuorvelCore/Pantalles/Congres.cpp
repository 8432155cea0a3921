/*
 * Decodes the two backend replies behind the Congress trades screen, record by record, through a
 * Lector. PantallaCongres takes in the operations, the ranking and the per-member figures, handing
 * each nested object to the descodifica of its own type. CongresSeguits is a separate reply with
 * the followed members and the directory, and segueix answers from that decoded list alone.
 * Nothing is computed here: figures stay as sent.
 */
#include "Pantalles/Congres.h"

#include <algorithm>

OpCongres OpCongres::descodifica(const Lector &l)
{
    OpCongres o;
    o.ticker = l.requerit<QString>("ticker");
    o.type = l.requerit<QString>("type");
    o.date = l.requerit<QString>("date");
    o.range = l.requerit<QString>("range");
    // Figures go through opcional, so an operation without one holds an empty value that can't be
    // mistaken for a real zero.
    o.midpoint = l.opcional<double>("midpoint");
    o.member = l.requerit<QString>("member");
    o.state = l.requerit<QString>("state");
    o.docId = l.requerit<QString>("doc_id");
    o.retorn = l.opcional<double>("retorn");
    return o;
}

FilaRankCongres FilaRankCongres::descodifica(const Lector &l)
{
    FilaRankCongres f;
    f.ticker = l.requerit<QString>("ticker");
    f.compra = l.opcional<double>("compra");
    f.venda = l.opcional<double>("venda");
    f.qui = l.requerit<QStringList>("qui");
    f.n = l.opcional<qint64>("n");
    f.net = l.opcional<double>("net");
    return f;
}

RankCongres RankCongres::descodifica(const Lector &l)
{
    // Filled by position, and both lists share one type: swapping them would compile and show
    // sales as purchases.
    return {l.llistaTolerant<FilaRankCongres>("compres"), l.llistaTolerant<FilaRankCongres>("vendes")};
}

Congressista Congressista::descodifica(const Lector &l)
{
    Congressista c;
    c.member = l.requerit<QString>("member");
    c.state = l.requerit<QString>("state");
    c.n = l.opcional<qint64>("n");
    c.compra = l.opcional<double>("compra");
    c.venda = l.opcional<double>("venda");
    c.valors = l.requerit<QMap<QString, qint64>>("valors");
    c.darrera = l.requerit<QString>("darrera");
    c.net = l.opcional<double>("net");
    c.diferents = l.opcional<qint64>("diferents");
    c.top = l.requerit<QStringList>("top");
    c.mesurades = l.opcional<qint64>("mesurades");
    c.encerts = l.opcional<qint64>("encerts");
    c.winrate = l.opcional<double>("winrate");
    c.retornMitja = l.opcional<double>("retorn_mitja");
    return c;
}

PantallaCongres PantallaCongres::descodifica(const Lector &l)
{
    PantallaCongres p;
    p.error = l.opcional<QString>("error");
    p.ops = l.llistaTolerant<OpCongres>("ops");
    p.membre = l.o<QString>("membre", {});
    p.rank = l.opcional<RankCongres>("rank");
    p.gent = l.llistaTolerant<Congressista>("gent");
    // Names are read as optional so that null entries can be dropped in the loop: AAA with "Alfa"
    // and BBB with null leave only AAA in noms.
    const auto noms = l.o<QMap<QString, std::optional<QString>>>("noms", {});
    for (auto it = noms.cbegin(); it != noms.cend(); ++it)
        if (it.value())
            p.noms.insert(it.key(), *it.value());
    // The fallback repeats the member's initial value in the header; change both together.
    p.vista = l.o<QString>("vista", QStringLiteral("operacions"));
    p.declaracions = l.opcional<qint64>("declaracions");
    p.llegides = l.opcional<qint64>("llegides");
    p.baixant = l.o<bool>("baixant", false);
    return p;
}

CongressistaSeguit CongressistaSeguit::descodifica(const Lector &l)
{
    return {l.requerit<QString>("membre"), l.requerit<QString>("slug"), l.requerit<bool>("vendes")};
}

MembreCongres MembreCongres::descodifica(const Lector &l)
{
    return {l.requerit<QString>("membre"), l.requerit<QString>("state")};
}

bool CongresSeguits::segueix(const QString &membre) const
{
    // Stops at the first match; an empty list gives false.
    return std::any_of(seguits.cbegin(), seguits.cend(), [&](const CongressistaSeguit &s) { return s.membre == membre; });
}

CongresSeguits CongresSeguits::descodifica(const Lector &l)
{
    // Plain lists, unlike the tolerant ones of the screen record, because a partial list would
    // pass for the whole new state.
    return {l.requerit<QList<CongressistaSeguit>>("seguits"), l.requerit<QList<MembreCongres>>("membres")};
}
