#include "Pantalles/Avui.h"

#include <QJsonArray>

Esdeveniment Esdeveniment::descodifica(const Lector &l)
{
    Esdeveniment e;
    e.quan = l.requerit<QString>("quan");
    e.pais = l.opcional<QString>("pais");
    e.bandera = l.opcional<QString>("bandera");
    e.moneda = l.opcional<QString>("moneda");
    e.titol = l.opcional<QString>("titol");
    e.periode = l.opcional<QString>("periode");
    e.unitat = l.opcional<QString>("unitat");
    e.real = l.opcional<double>("real");
    e.previst = l.opcional<double>("previst");
    e.anterior = l.opcional<double>("anterior");
    e.pes = l.opcional<qint64>("pes");
    e.importancia = l.opcional<QString>("importancia");
    e.font = l.opcional<QString>("font");
    e.desviacio = l.opcional<QString>("desviacio");
    e.hora = l.opcional<QString>("hora");
    e.quanCurt = l.opcional<QString>("quan_curt");
    return e;
}

DiaCalendari DiaCalendari::descodifica(const Lector &l)
{
    return {l.requerit<QString>("dia"), l.requerit<QList<Tolerant<Esdeveniment>>>("fets")};
}

FetAgenda FetAgenda::descodifica(const Lector &l)
{
    FetAgenda f;
    f.ticker = l.requerit<QString>("ticker");
    f.nom = l.opcional<QString>("nom");
    f.quantitat = l.opcional<double>("quantitat");
    f.divisa = l.opcional<QString>("divisa");
    f.mena = l.requerit<QString>("mena");
    f.dia = l.requerit<QString>("dia");
    f.bpa = l.opcional<double>("bpa");
    f.bpaAlt = l.opcional<double>("bpa_alt");
    f.bpaBaix = l.opcional<double>("bpa_baix");
    f.confirmada = l.opcional<bool>("confirmada");
    f.perAccio = l.opcional<double>("per_accio");
    f.importe = l.opcional<double>("import");
    return f;
}

AgendaAvui AgendaAvui::descodifica(const Lector &l)
{
    return {l.requerit<QList<Tolerant<FetAgenda>>>("fets"), l.opcional<double>("cobrar"),
        l.opcional<bool>("sense_canvi")};
}

Avis Avis::descodifica(const Lector &l)
{
    Avis a;
    a.mena = l.requerit<QString>("mena");
    a.pes = l.opcional<double>("pes");
    a.frase = l.requerit<QString>("frase");
    a.valors = l.requerit<QList<AnyCodableValue>>("valors");
    a.detall = l.opcional<QStringList>("detall");
    a.amunt = l.opcional<bool>("amunt");
    a.bandera = l.opcional<QString>("bandera");
    a.ticker = l.opcional<QString>("ticker");
    a.nom = l.opcional<QString>("nom");
    a.pct = l.opcional<double>("pct");
    a.eur = l.opcional<double>("eur");
    return a;
}

CosaQueVe CosaQueVe::descodifica(const Lector &l)
{
    CosaQueVe c;
    c.data = l.requerit<QString>("data");
    c.hora = l.requerit<QString>("hora");
    c.titol = l.requerit<QString>("titol");
    c.mena = l.requerit<QString>("mena");
    c.ticker = l.opcional<QString>("ticker");
    c.detall = l.requerit<QString>("detall");
    c.bpa = l.opcional<double>("bpa");
    c.bandera = l.opcional<QString>("bandera");
    return c;
}

DividendPrevist DividendPrevist::descodifica(const Lector &l)
{
    DividendPrevist d;
    d.ticker = l.requerit<QString>("ticker");
    d.nom = l.requerit<QString>("nom");
    d.ex = l.opcional<QString>("ex");
    d.pagament = l.opcional<QString>("pagament");
    d.importTotal = l.opcional<double>("import");
    d.moneda = l.requerit<QString>("moneda");
    d.perAccio = l.opcional<double>("per_accio");
    d.quantitat = l.opcional<double>("quantitat");
    return d;
}

FontFrescor FontFrescor::descodifica(const Lector &l)
{
    FontFrescor f;
    f.nom = l.requerit<QString>("nom");
    f.estat = l.requerit<QString>("estat");
    const QJsonValue v = l.requerit<QJsonValue>("edat");
    if (!v.isArray())
        errorTipus(l.camiDe("edat"), "llista", v);
    const QJsonArray edat = v.toArray();
    if (edat.isEmpty() || !edat.at(0).isString())
        throw ErrorDescodificacio(l.camiDe("edat"), QStringLiteral("falta la frase"));
    // Values that cannot be read leave the placeholders as they are.
    QList<AnyCodableValue> valors;
    if (edat.size() > 1) {
        try {
            valors = ::descodifica<QList<AnyCodableValue>>(edat.at(1), l.camiDe("edat"));
        } catch (const ErrorDescodificacio &) {
            valors.clear();
        }
    }
    f.edat = ompleFrase(edat.at(0).toString(), valors);
    return f;
}

PantallaAvui PantallaAvui::descodifica(const Lector &l)
{
    PantallaAvui p;
    p.carteraNom = l.opcional<QString>("cartera_nom");
    p.rows = l.requerit<QList<FilaCartera>>("rows");
    p.total = l.opcional<double>("total");
    p.cost = l.opcional<double>("cost");
    p.pnl = l.opcional<double>("pnl");
    p.pnlPct = l.opcional<double>("pnl_pct");
    p.diaEur = l.opcional<double>("dia_eur");
    p.mogudes = l.requerit<QList<FilaCartera>>("mogudes");
    p.propersCrus = l.requerit<QList<Tolerant<Esdeveniment>>>("propers");
    p.agenda = l.requerit<AgendaAvui>("agenda");
    p.menesAgenda = l.requerit<QMap<QString, QString>>("menes_agenda");
    p.realitzat = l.opcional<Realitzat>("realitzat");
    p.fonts = l.requerit<QList<FontFrescor>>("fonts");
    p.menes = l.requerit<QMap<QString, QString>>("menes");
    p.avisosCrus = l.requerit<QList<Tolerant<Avis>>>("avisos");
    p.avisosActius = l.opcional<bool>("avisos_actius");
    p.avisosChat = l.opcional<QString>("avisos_chat");
    p.avisosEstat = l.opcional<QString>("avisos_estat");
    p.moneda = l.requerit<Moneda>("moneda");
    p.directeCru = l.opcional<QHash<QString, QString>>("directe");
    p.mapaCru = l.opcional<QList<Tolerant<PeçaMapaCartera>>>("mapa");
    p.queVeCru = l.opcional<QList<Tolerant<CosaQueVe>>>("que_ve");
    p.dividendsCrus = l.opcional<QList<Tolerant<DividendPrevist>>>("dividends");
    p.m_propers = llegides(p.propersCrus);
    p.m_avisos = llegides(p.avisosCrus);
    if (p.mapaCru)
        p.m_mapa = llegides(*p.mapaCru);
    if (p.queVeCru)
        p.m_queVe = llegides(*p.queVeCru);
    if (p.dividendsCrus)
        p.m_dividends = llegides(*p.dividendsCrus);
    return p;
}

bool PantallaAvui::operator==(const PantallaAvui &o) const
{
    // The read rows follow from the raw lists: comparing those is enough.
    return carteraNom == o.carteraNom && rows == o.rows && total == o.total && cost == o.cost && pnl == o.pnl
        && pnlPct == o.pnlPct && diaEur == o.diaEur && mogudes == o.mogudes && propersCrus == o.propersCrus
        && agenda == o.agenda && menesAgenda == o.menesAgenda && realitzat == o.realitzat && fonts == o.fonts
        && menes == o.menes && avisosCrus == o.avisosCrus && avisosActius == o.avisosActius
        && avisosChat == o.avisosChat && avisosEstat == o.avisosEstat && moneda == o.moneda
        && directeCru == o.directeCru && mapaCru == o.mapaCru && queVeCru == o.queVeCru
        && dividendsCrus == o.dividendsCrus;
}
