/*
 * Turns the insider trades reply into typed records. The screen's reader takes the top-level keys
 * with defaults and hands nested values to the row, count and ranking readers. Rows and ranking
 * entries go through the tolerant list reader, so a failing one is left out without failing the
 * reply.
 */
#include "Pantalles/Insiders.h"

FilaInsider FilaInsider::descodifica(const Lector &l)
{
    // The eight texts are required, so a row lacking one throws and is dropped from `files`; the
    // four numbers may be absent.
    FilaInsider f;
    f.issuer = l.requerit<QString>("issuer");
    f.ticker = l.requerit<QString>("ticker");
    f.owner = l.requerit<QString>("owner");
    f.role = l.requerit<QString>("role");
    f.codi = l.requerit<QString>("codi");
    f.tipus = l.requerit<QString>("tipus");
    f.familia = l.requerit<QString>("familia");
    f.data = l.requerit<QString>("data");
    f.accions = l.opcional<double>("accions");
    f.preu = l.opcional<double>("preu");
    f.diners = l.opcional<double>("import");
    f.despres = l.opcional<double>("despres");
    return f;
}

CompteInsiders CompteInsiders::descodifica(const Lector &l)
{
    // Values fill the fields by position, and all five share one type: swapping two would still
    // compile and mix up the counts.
    return {l.opcional<qint64>("compra"), l.opcional<qint64>("venda"), l.opcional<qint64>("altres"),
        l.opcional<qint64>("decidides"), l.opcional<qint64>("tot")};
}

RankFila RankFila::descodifica(const Lector &l)
{
    return {l.requerit<QString>("ticker"), l.requerit<QString>("issuer"), l.opcional<double>("compra"),
        l.opcional<double>("venda"), l.opcional<qint64>("qui"), l.opcional<double>("net")};
}

RankInsiders RankInsiders::descodifica(const Lector &l)
{
    return {l.llistaTolerant<RankFila>("compres"), l.llistaTolerant<RankFila>("vendes")};
}

PantallaInsiders PantallaInsiders::descodifica(const Lector &l)
{
    PantallaInsiders p;
    p.contact = l.o<QString>("contact", {});
    p.familia = l.o<QString>("familia", QStringLiteral("decidides"));
    p.minim = l.opcional<double>("minim");
    p.cerca = l.o<QString>("cerca", {});
    p.files = l.llistaTolerant<FilaInsider>("files");
    p.total = l.opcional<qint64>("total");
    // Without this key the five counts stay unset, which differs from counts of zero.
    p.compte = l.o<CompteInsiders>("compte", {});
    p.rank = l.o<RankInsiders>("rank", {});
    p.llegits = l.o<QList<QString>>("llegits", {});
    p.pendents = l.o<QList<QString>>("pendents", {});
    p.baixant = l.o<bool>("baixant", false);
    p.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return p;
}
