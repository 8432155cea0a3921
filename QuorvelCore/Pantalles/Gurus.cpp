/*
 * Turns the backend's reply about followed managers into records, one static function per struct.
 * PantallaGurus::descodifica is the root: its typed reads name the nested records, whose own
 * functions run in turn on their part of the reply. Required keys throw when absent, optional ones
 * stay empty so that an unknown figure is not taken for 0, and a few fall back to a default. Some
 * fallbacks use a field read just before, so the order of those lines matters.
 */
#include "Pantalles/Gurus.h"

QString Gurus::cikDe(const Lector &l, const char *clau)
{
    try {
        // The text read goes first so that leading zeros survive: "0000012345" stays whole, while
        // the number 12345 becomes "12345".
        return l.requerit<QString>(clau);
    } catch (const ErrorDescodificacio &) {
        // Some replies write the CIK as a number.
    }
    // An absent key also lands here, since the first read's error is swallowed. This second read
    // is outside the try, so its error reaches the caller.
    return QString::number(l.requerit<qint64>(clau));
}

Guru Guru::descodifica(const Lector &l)
{
    Guru g;
    g.cik = Gurus::cikDe(l, "cik");
    // The cik must already be read, because it stands in for a missing name.
    g.name = l.o<QString>("name", g.cik);
    return g;
}

FilaGuru FilaGuru::descodifica(const Lector &l)
{
    // A holding without one of its five texts throws, which costs only that row since CarteraGuru
    // reads them as a tolerant list.
    FilaGuru f;
    f.issuer = l.requerit<QString>("issuer");
    f.cusip = l.requerit<QString>("cusip");
    f.classe = l.requerit<QString>("class");
    f.putCall = l.requerit<QString>("put_call");
    f.value = l.opcional<double>("value");
    f.shares = l.opcional<double>("shares");
    f.change = l.requerit<QString>("change");
    f.changePct = l.opcional<double>("change_pct");
    return f;
}

CarteraGuru CarteraGuru::descodifica(const Lector &l)
{
    CarteraGuru c;
    c.name = l.opcional<QString>("name");
    c.period = l.opcional<QString>("period");
    c.prevPeriod = l.opcional<QString>("prev_period");
    c.total = l.opcional<double>("total");
    c.error = l.opcional<QString>("error");
    c.stale = l.o<bool>("stale", false);
    c.rows = l.llistaTolerant<FilaGuru>("rows");
    return c;
}

FilaAgregat FilaAgregat::descodifica(const Lector &l)
{
    FilaAgregat f;
    f.issuer = l.requerit<QString>("issuer");
    f.classe = l.opcional<QString>("class");
    f.value = l.opcional<double>("value");
    // Strict inside the row: one entry that is not text rejects this position, and the tolerant
    // list around it then drops it.
    f.gestors = l.requerit<QList<QString>>("gestors");
    f.pesSum = l.opcional<double>("pes_sum");
    f.n = l.opcional<qint64>("n");
    f.pesMitja = l.opcional<double>("pes_mitja");
    return f;
}

MovimentAgregat MovimentAgregat::descodifica(const Lector &l)
{
    MovimentAgregat m;
    m.issuer = l.requerit<QString>("issuer");
    m.gestors = l.requerit<QList<QString>>("gestors");
    m.noves = l.opcional<qint64>("noves");
    m.n = l.opcional<qint64>("n");
    return m;
}

CarteraVella CarteraVella::descodifica(const Lector &l)
{
    CarteraVella c;
    c.name = l.o<QString>("name", {});
    c.period = l.o<QString>("period", {});
    c.cik = Gurus::cikDe(l, "cik");
    return c;
}

Refresc Refresc::descodifica(const Lector &l)
{
    // Filled by position, so the order must match the struct's fields. Swapping "fet" and "total",
    // both whole numbers, would still compile.
    return {l.opcional<qint64>("fet"), l.opcional<qint64>("total"), l.opcional<QString>("actual"),
        l.opcional<double>("ts")};
}

Agregat Agregat::descodifica(const Lector &l)
{
    Agregat a;
    a.gestors = l.opcional<qint64>("gestors");
    a.periodes = l.o<QList<QString>>("periodes", {});
    a.total = l.opcional<double>("total");
    a.velles = l.llistaTolerant<CarteraVella>("velles");
    // Both rankings share one row type, as buys and sells do below; only the list a row sits in
    // tells them apart.
    a.junta = l.llistaTolerant<FilaAgregat>("junta");
    a.conviccio = l.llistaTolerant<FilaAgregat>("conviccio");
    a.compres = l.llistaTolerant<MovimentAgregat>("compres");
    a.vendes = l.llistaTolerant<MovimentAgregat>("vendes");
    return a;
}

ResumGestor ResumGestor::descodifica(const Lector &l)
{
    ResumGestor r;
    r.cik = Gurus::cikDe(l, "cik");
    r.name = l.o<QString>("name", r.cik);
    r.period = l.opcional<QString>("period");
    r.total = l.opcional<double>("total");
    r.opcions = l.opcional<double>("opcions");
    r.posicions = l.opcional<qint64>("posicions");
    return r;
}

Stake Stake::descodifica(const Lector &l)
{
    // Five texts filled by position: the compiler cannot notice a wrong order here.
    return {l.requerit<QString>("date"), l.requerit<QString>("form"), l.requerit<QString>("gestor"),
        l.requerit<QString>("subject"), l.requerit<QString>("ticker")};
}

FilaInsiderGuru FilaInsiderGuru::descodifica(const Lector &l)
{
    return {l.requerit<QString>("issuer"), l.requerit<QString>("ticker"), l.requerit<QString>("owner"),
        l.requerit<QString>("role"), l.opcional<double>("value"), l.opcional<double>("shares"),
        l.opcional<double>("price")};
}

InsidersGurus InsidersGurus::descodifica(const Lector &l)
{
    return {l.llistaTolerant<FilaInsiderGuru>("rows"), l.opcional<qint64>("empreses"), l.opcional<qint64>("mirats"),
        l.opcional<QString>("desde")};
}

PantallaGurus PantallaGurus::descodifica(const Lector &l)
{
    PantallaGurus p;
    p.people = l.llistaTolerant<Guru>("people");
    p.cik = l.o<QString>("cik", {});
    p.vista = l.o<QString>("vista", QStringLiteral("junta"));
    p.data = l.opcional<CarteraGuru>("data");
    p.agg = l.opcional<Agregat>("agg");
    p.contact = l.o<QString>("contact", {});
    // Needs contact read first. A "te_contacte" that is sent wins; without it, a contact
    // containing '@' counts as true and an empty one as false.
    p.teContacte = l.o<bool>("te_contacte", p.contact.contains(QLatin1Char('@')));
    p.refresh = l.opcional<Refresc>("refresh");
    p.baixats = l.opcional<qint64>("baixats");
    p.resum = l.llistaTolerant<ResumGestor>("resum");
    p.stakes = l.llistaTolerant<Stake>("stakes");
    p.insiders = l.opcional<InsidersGurus>("insiders");
    return p;
}
