#include "Pantalles/PantallaValor.h"

#include "Fonaments/Formatadors.h"

#include <cmath>

QString fetLlegible(const LecturaValor &l)
{
    const QString &fet = l.fet;
    if (fet.size() < 16)
        return {};
    return fet.mid(8, 2) + QLatin1Char('/') + fet.mid(5, 2) + QLatin1Char('/') + fet.left(4) + QLatin1Char(' ')
        + fet.mid(11, 5);
}

DadesValor DadesValor::descodifica(const Lector &l)
{
    DadesValor d;
    auto text = [&l](const char *k) { return l.opcional<QString>(k); };
    auto num = [&l](const char *k) { return l.opcional<double>(k); };
    d.ticker = text("ticker");
    d.error = text("error");
    d.mena = text("mena");
    d.nom = text("nom");
    d.resum = text("resum");
    d.sector = text("sector");
    d.industria = text("industria");
    d.pais = text("pais");
    d.web = text("web");
    d.plantilla = num("plantilla");
    d.borsa = text("borsa");
    d.divisa = text("divisa");
    d.divisaComptes = text("divisa_comptes");
    d.preu = num("preu");
    d.alt52 = num("alt_52");
    d.baix52 = num("baix_52");
    d.dins52 = num("dins_52");
    d.capitalitzacio = num("capitalitzacio");
    d.valorEmpresa = num("valor_empresa");
    d.accions = num("accions");
    d.beta = num("beta");
    d.per = num("per");
    d.perFutur = num("per_futur");
    d.preuValor = num("preu_valor");
    d.preuVendes = num("preu_vendes");
    d.evEbitda = num("ev_ebitda");
    d.bpa = num("bpa");
    d.bpaFutur = num("bpa_futur");
    d.valorComptable = num("valor_comptable");
    d.margeBrut = num("marge_brut");
    d.margeExplotacio = num("marge_explotacio");
    d.margeNet = num("marge_net");
    d.roe = num("roe");
    d.roa = num("roa");
    d.creixIngressos = num("creix_ingressos");
    d.creixBenefici = num("creix_benefici");
    d.caixa = num("caixa");
    d.deute = num("deute");
    d.deuteFons = num("deute_fons");
    d.liquiditat = num("liquiditat");
    d.caixaLliure = num("caixa_lliure");
    d.rendimentDiv = num("rendiment_div");
    d.repartiment = num("repartiment");
    d.rendimentDiv5a = num("rendiment_div_5a");
    d.objectiu = num("objectiu");
    d.objectiuAlt = num("objectiu_alt");
    d.objectiuBaix = num("objectiu_baix");
    d.analistes = num("analistes");
    d.consell = text("consell");
    d.margeObjectiu = num("marge_objectiu");
    d.compte = l.opcional<QList<QMap<QString, AnyCodableValue>>>("compte");
    d.duesMonedes = l.opcional<bool>("dues_monedes");
    return d;
}

ElTeu ElTeu::descodifica(const Lector &l)
{
    return {l.opcional<double>("quantitat"), l.opcional<double>("valor"), l.opcional<double>("cost"),
        l.opcional<double>("guany"), l.opcional<double>("guany_pct"), l.opcional<double>("pes"),
        l.opcional<double>("dividend_any"), l.opcional<QString>("divisa")};
}

DataDividend DataDividend::descodifica(const Lector &l)
{
    return {l.opcional<QString>("ex"), l.opcional<QString>("pagament"), l.opcional<double>("import")};
}

DividendValor DividendValor::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("anys_pujant"), l.requerit<bool>("almenys"), l.requerit<QString>("frequencia"),
        l.opcional<double>("repartiment"), l.requerit<DataDividend>("ultim"), l.opcional<DataDividend>("proper")};
}

PerfilValor::Termini PerfilValor::Termini::descodifica(const Lector &l)
{
    return {l.requerit<QString>("clau"), l.requerit<double>("pct")};
}

PerfilValor::Any_ PerfilValor::Any_::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("any"), l.requerit<double>("pct")};
}

PerfilValor::Anys PerfilValor::Anys::descodifica(const Lector &l)
{
    return {l.requerit<double>("mitjana"), l.requerit<Any_>("millor"), l.requerit<Any_>("pitjor"),
        l.requerit<qint64>("positius"), l.requerit<qint64>("n")};
}

PerfilValor::Caiguda PerfilValor::Caiguda::descodifica(const Lector &l)
{
    return {l.requerit<double>("pct"), l.requerit<QString>("pic"), l.requerit<QString>("fons"),
        l.opcional<QString>("recuperat")};
}

PerfilValor::Caigudes PerfilValor::Caigudes::descodifica(const Lector &l)
{
    return {l.opcional<Caiguda>("pitjor"), l.requerit<double>("ara"), l.requerit<double>("maxim"),
        l.requerit<QString>("maxim_dia"), l.requerit<qint64>("dies_sota_max")};
}

PerfilValor PerfilValor::descodifica(const Lector &l)
{
    PerfilValor p;
    p.terminis = l.llista<Termini>("terminis");
    p.anys = l.tolerant<std::optional<Anys>>("anys", std::nullopt);
    p.caigudes = l.tolerant<std::optional<Caigudes>>("caigudes", std::nullopt);
    p.desDe = l.o<QString>("des_de", {});
    p.ambDividends = l.o<bool>("amb_dividends", false);
    return p;
}

FonsQueLaTenen::Fons FonsQueLaTenen::Fons::descodifica(const Lector &l)
{
    return {l.requerit<QString>("isin"), l.requerit<QString>("nom"), l.requerit<QString>("gestora"),
        l.requerit<double>("pes"), l.requerit<double>("valor"), l.requerit<QString>("divisa"),
        l.requerit<QString>("periode")};
}

FonsQueLaTenen FonsQueLaTenen::descodifica(const Lector &l)
{
    FonsQueLaTenen f;
    f.files = l.llistaTolerant<Fons>("files");
    f.n = l.o<qint64>("n", f.files.size());
    return f;
}

Comparables::Empresa Comparables::Empresa::descodifica(const Lector &l)
{
    return {l.requerit<QString>("tv"), l.requerit<QString>("description"), l.requerit<QString>("yahoo"),
        l.requerit<QString>("name"), l.requerit<double>("cap_eur"), l.opcional<double>("Perf.1M"),
        l.opcional<double>("Perf.YTD"), l.opcional<double>("Perf.Y"), l.opcional<double>("Perf.3Y"),
        l.opcional<double>("Perf.5Y"), l.requerit<bool>("aquesta")};
}

Comparables Comparables::descodifica(const Lector &l)
{
    return {l.requerit<QString>("grup"), l.requerit<QString>("per"), l.requerit<QList<Empresa>>("files"),
        l.opcional<qint64>("posicio")};
}

PantallaValor PantallaValor::descodifica(const Lector &l)
{
    PantallaValor p;
    p.redirigeix = l.opcional<QString>("redirigeix");
    p.error = l.opcional<QString>("error");
    p.t = l.o<QString>("t", {});
    p.nom = l.o<QString>("nom", p.t);
    p.d = l.o<DadesValor>("d", {});
    p.teu = l.opcional<ElTeu>("teu");
    if (p.teu && !p.teu->quantitat)
        p.teu.reset();
    p.propers = l.llistaTolerant<FetAgenda>("propers");
    p.menesAgenda = l.o<QMap<QString, QString>>("menes_agenda", {});
    p.seguit = l.o<bool>("seguit", false);
    p.graficCru = l.opcional<SerieTemporal>("grafic_cru");
    p.moneda = l.o<Moneda>("moneda", Moneda::eur);
    p.cripto = l.tolerant<std::optional<FitxaCripto>>("cripto", std::nullopt);
    p.dia = l.tolerant<std::optional<DiaValor>>("dia", std::nullopt);
    p.lectura = l.tolerant<std::optional<LecturaValor>>("lectura", std::nullopt);
    p.lecturaPot = l.tolerant<bool>("lectura_pot", false);
    p.perfil = l.tolerant<std::optional<PerfilValor>>("perfil", std::nullopt);
    if (p.perfil && p.perfil->terminis.isEmpty())
        p.perfil.reset();
    p.fonsQueLaTenen = l.tolerant<std::optional<FonsQueLaTenen>>("fons_que_la_tenen", std::nullopt);
    if (p.fonsQueLaTenen && p.fonsQueLaTenen->files.isEmpty())
        p.fonsQueLaTenen.reset();
    p.dividend = l.tolerant<std::optional<DividendValor>>("dividend", std::nullopt);
    return p;
}

std::optional<double> nombreCompte(const AnyCodableValue &v)
{
    if (const double *n = v.number(); n && std::isfinite(*n))
        return *n;
    return std::nullopt;
}

std::optional<QString> textCompte(const AnyCodableValue &v)
{
    if (const QString *s = v.string())
        return *s;
    if (const double *n = v.number())
        return retallaZeros(*n, 8);
    return std::nullopt;
}

bool calendariAcceptable(const QByteArray &cos)
{
    if (cos.size() > midaMaximaCalendari || !cos.startsWith("BEGIN:VCALENDAR"))
        return false;
    QByteArrayView v(cos);
    while (!v.isEmpty() && (v.back() == '\n' || v.back() == '\r'))
        v.chop(1);
    return v.endsWith("END:VCALENDAR");
}
