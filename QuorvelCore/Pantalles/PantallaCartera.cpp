/*
 * Decodes the portfolio reply record by record and gives filtered views of the result.
 * PantallaCartera::descodifica runs the nested decoders in turn, and a required part that fails
 * ends the whole reply. Lists of Tolerant rows are stored with their failed rows still in them;
 * accessors such as connectors() and futurs() drop those at each call. The records other than
 * PantallaCartera are built from brace lists, so the values must stand in the order of the
 * struct's fields. resum() works on the stored rows and groupings, so it follows a later repricing
 * of them.
 */
#include "Pantalles/PantallaCartera.h"

namespace {

// A lenient list: absent, null, not an array or unreadable gives nothing;
// rows that fail are dropped.
QList<TrosAnella> trossosTolerants(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    // The shape is tested before decoding, so "sector": 5 gives an empty ring instead of an error.
    if (!v.isArray())
        return {};
    // Each row is wrapped in Tolerant: of three slices whose second lacks "nom", the first and
    // third are kept.
    return llegides(descodifica<QList<Tolerant<TrosAnella>>>(v, l.camiDe(clau)));
}

// A map of optional series: null entries dropped, a bad entry fails.
QMap<QString, SerieTemporal> mapaSeries(const Lector &l, const char *clau)
{
    // The optional inside the map type is what lets a null series decode at all; {"a": null, "b":
    // {...}} passes and leaves only "b" in the result.
    const auto m = l.opcional<QMap<QString, std::optional<SerieTemporal>>>(clau);
    QMap<QString, SerieTemporal> r;
    if (!m)
        return r;
    for (auto it = m->begin(); it != m->end(); ++it)
        if (it.value())
            r.insert(it.key(), *it.value());
    return r;
}

// An absent list and an empty one both come back empty. Code that must tell them apart has to read
// the stored optional itself.
template <typename T> QList<T> llegidesOpcionals(const std::optional<QList<Tolerant<T>>> &l)
{
    return l ? llegides(*l) : QList<T>{};
}

} // namespace

Agrupacio Agrupacio::descodifica(const Lector &l)
{
    return {l.requerit<QString>("name"), l.opcional<double>("value"), l.opcional<double>("pnl"),
        l.opcional<double>("weight")};
}

AlertaCartera AlertaCartera::descodifica(const Lector &l)
{
    return {l.requerit<QString>("level"), l.opcional<QString>("mena"), l.requerit<QString>("text"),
        l.requerit<QList<AnyCodableValue>>("valors"), l.opcional<QStringList>("detall")};
}

CarteraResum CarteraResum::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("id"), l.opcional<QString>("name"), l.opcional<qint64>("n"),
        l.opcional<double>("valor")};
}

ConnectorCartera ConnectorCartera::descodifica(const Lector &l)
{
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<bool>("configurat"),
        l.opcional<QString>("logo")};
}

FuturCartera FuturCartera::descodifica(const Lector &l)
{
    return {l.requerit<PosicioCalaix>("posicio"), l.requerit<QList<OrdrePendent>>("ordres"),
        l.requerit<QString>("base"), l.requerit<QString>("inicial"), l.opcional<QString>("logo"),
        l.requerit<double>("resultat_eur"), l.requerit<double>("marge_eur"), l.opcional<double>("pct"),
        l.opcional<QString>("pct_sobre")};
}

// resultatEur is the reply's own figure and is not summed from the positions, so dropping a
// position that fails to decode does not change it.
GrupFutursCartera GrupFutursCartera::descodifica(const Lector &l)
{
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<QString>("plataforma"),
        l.requerit<bool>("llegint"), l.requerit<QString>("error"), l.requerit<QString>("avis"),
        l.requerit<double>("resultat_eur"), l.requerit<QList<Tolerant<FuturCartera>>>("posicions")};
}

bool GrupFutursCartera::ambPosicions() const
{
    // A row that failed to decode has no value and does not count: a group with two unreadable
    // rows answers false, in agreement with posicions(), which would be empty.
    for (const auto &p : posicionsCrues)
        if (p.valor)
            return true;
    return false;
}

TrosAnella TrosAnella::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.opcional<QString>("simbol"), l.opcional<double>("valor"),
        l.opcional<QString>("logo"), l.opcional<bool>("ultim")};
}

DistribucioCartera DistribucioCartera::descodifica(const Lector &l)
{
    return {trossosTolerants(l, "plataforma"), trossosTolerants(l, "tipus"), trossosTolerants(l, "moneda"),
        trossosTolerants(l, "sector")};
}

RendimentPosicio RendimentPosicio::descodifica(const Lector &l)
{
    return {l.opcional<qint64>("id"), l.requerit<QString>("ticker"), l.requerit<QString>("nom"),
        l.requerit<double>("pnl"), l.opcional<double>("pnl_pct"), l.opcional<QString>("logo"),
        l.opcional<QString>("inicial"), l.opcional<bool>("moneda")};
}

OperacioCartera OperacioCartera::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("id"), l.requerit<qint64>("posicio"), l.opcional<QString>("ticker"),
        l.requerit<QString>("nom"), l.requerit<QString>("data"), l.requerit<QString>("tipus"),
        l.requerit<QString>("tipus_nom"), l.opcional<double>("quantitat"), l.opcional<double>("preu"),
        l.opcional<QString>("moneda")};
}

bool OperacioCartera::esCompra() const
{
    // Incoming transfers count as purchases. A type in neither this pair nor the one in esVenda()
    // makes both methods false, so one is not the negation of the other.
    return tipus == QLatin1String("compra") || tipus == QLatin1String("traspas_entrada");
}

bool OperacioCartera::esVenda() const
{
    return tipus == QLatin1String("venda") || tipus == QLatin1String("traspas_sortida");
}

GuanyPosicio GuanyPosicio::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.opcional<double>("valor")};
}

SeriesCartera SeriesCartera::descodifica(const Lector &l)
{
    // Either map may be absent and is then empty, although GrafsCartera requires the "series"
    // object that holds them.
    return {mapaSeries(l, "valor"), mapaSeries(l, "comparativa")};
}

GrafsCartera GrafsCartera::descodifica(const Lector &l)
{
    return {l.requerit<SeriesCartera>("series"), l.requerit<QList<Tolerant<GuanyPosicio>>>("guanys_crus"),
        l.requerit<QList<Tolerant<TrosAnella>>>("composicio_crua"),
        l.requerit<QList<Tolerant<TrosAnella>>>("per_tipus_crua"), l.opcional<qint64>("dies_reals"),
        l.requerit<QMap<QString, std::optional<double>>>("rendiment")};
}

// Null entries are valid in the reply and stay in rendimentCru; they are left out here, so a
// caller sees a null return and a missing one alike. {"x": 2.5, "y": null} gives the single entry
// "x".
QMap<QString, double> GrafsCartera::rendiment() const
{
    QMap<QString, double> r;
    for (auto it = rendimentCru.begin(); it != rendimentCru.end(); ++it)
        if (it.value())
            r.insert(it.key(), *it.value());
    return r;
}

RendimentAny RendimentAny::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("any"), l.opcional<double>("pct")};
}

Diners Diners::descodifica(const Lector &l)
{
    return {l.opcional<double>("tir"), l.opcional<double>("posat"), l.opcional<double>("tret"),
        l.opcional<double>("guany"), l.opcional<double>("simple"), l.opcional<qint64>("dies"),
        l.opcional<double>("anys"), l.opcional<QString>("desde"), l.opcional<QString>("fins"),
        l.opcional<double>("valor_avui")};
}

Temps Temps::descodifica(const Lector &l)
{
    return {l.opcional<double>("total"), l.opcional<double>("anual"), l.opcional<double>("anys"),
        l.opcional<QString>("desde"), l.opcional<QString>("fins"), l.opcional<QList<RendimentAny>>("per_any")};
}

Rendibilitat Rendibilitat::descodifica(const Lector &l)
{
    // "buit" is the only required key, so {"buit": true} alone is a valid record and leaves the
    // optional fields unset.
    return {l.requerit<bool>("buit"), l.opcional<qint64>("amb"), l.opcional<qint64>("sense"),
        l.opcional<QStringList>("noms_sense"), l.opcional<double>("valor"), l.opcional<Diners>("diners"),
        l.opcional<Temps>("temps"), l.opcional<SerieTemporal>("serie_crua")};
}

PantallaCartera PantallaCartera::descodifica(const Lector &l)
{
    PantallaCartera p;
    // Rows and groupings are plain lists, so one bad entry fails the whole reply, while a bad
    // entry in "alerts" or "carteres" only loses itself.
    p.rows = l.requerit<QList<FilaCartera>>("rows");
    p.total = l.opcional<double>("total");
    p.cost = l.opcional<double>("cost");
    p.pnl = l.opcional<double>("pnl");
    p.pnlPct = l.opcional<double>("pnl_pct");
    p.byPlatform = l.requerit<QList<Agrupacio>>("by_platform");
    p.byType = l.requerit<QList<Agrupacio>>("by_type");
    p.byCurrency = l.requerit<QList<Agrupacio>>("by_currency");
    p.alertsCrus = l.requerit<QList<Tolerant<AlertaCartera>>>("alerts");
    p.limits = l.opcional<LimitsCartera>("limits");
    p.grafs = l.requerit<GrafsCartera>("grafs");
    p.rend = l.requerit<Rendibilitat>("rend");
    p.carteraId = l.requerit<qint64>("cartera_id");
    p.carteresCrues = l.requerit<QList<Tolerant<CarteraResum>>>("carteres");
    p.moneda = l.requerit<Moneda>("moneda");
    p.platformsCrus = l.opcional<QStringList>("platforms");
    p.assetTypesCrus = l.opcional<QStringList>("asset_types");
    p.teClau = l.opcional<bool>("te_clau");
    p.connectorsCrus = l.opcional<QList<Tolerant<ConnectorCartera>>>("connectors");
    p.monedersCrus = l.opcional<QList<Tolerant<Moneder>>>("moneders");
    p.directeCru = l.opcional<QHash<QString, QString>>("directe");
    // The distribution must be an object when present; inside it nothing
    // fails the reply.
    p.distribucioCrua = l.opcional<DistribucioCartera>("distribucio");
    p.rendimentCru = l.opcional<QList<Tolerant<RendimentPosicio>>>("rendiment_posicions");
    p.operacionsCrues = l.opcional<QList<Tolerant<OperacioCartera>>>("operacions");
    p.realitzat = l.opcional<Realitzat>("realitzat");
    p.futursCrus = l.opcional<QList<Tolerant<GrupFutursCartera>>>("futurs");
    return p;
}

QList<ConnectorCartera> PantallaCartera::connectors() const
{
    return llegidesOpcionals(connectorsCrus);
}

QList<Moneder> PantallaCartera::moneders() const
{
    return llegidesOpcionals(monedersCrus);
}

QList<RendimentPosicio> PantallaCartera::rendimentPosicions() const
{
    return llegidesOpcionals(rendimentCru);
}

QList<OperacioCartera> PantallaCartera::operacions() const
{
    return llegidesOpcionals(operacionsCrues);
}

QList<GrupFutursCartera> PantallaCartera::futurs() const
{
    return llegidesOpcionals(futursCrus);
}

ResumPlataforma PantallaCartera::resum(const QString &nom) const
{
    ResumPlataforma r;
    r.nom = nom;
    // The first group with the name wins. When there is none, valor and pes stay unset, yet the
    // sums over the rows below are still made.
    for (const Agrupacio &g : byPlatform)
        if (g.name == nom) {
            r.valor = g.value;
            r.pes = g.weight;
            break;
        }
    for (const FilaCartera &f : rows) {
        if (!f.esDe(nom))
            continue;
        // Cost is added only for rows that have a result, so that pnlPct() divides by the cost of
        // those same rows. With one row of cost 100 and result 10 and another of cost 50 without a
        // result, it gives 10 %, not 6.7 %.
        if (f.pnl) {
            r.cost += f.cost.value_or(0);
            r.pnl += *f.pnl;
        }
        // Cash adds its value and is not counted as a position; a cash row without a value adds 0.
        if (f.esEfectiu())
            r.efectiu += f.value.value_or(0);
        else
            ++r.posicions;
    }
    // The stored list is walked directly, which spares futurs() building a filtered copy; the test
    // on t.valor skips the groups that failed to decode.
    if (futursCrus) {
        double suma = 0;
        bool obert = false;
        for (const auto &t : *futursCrus) {
            if (!t.valor || t.valor->plataforma != nom)
                continue;
            suma += t.valor->resultatEur;
            obert = obert || t.valor->ambPosicions();
        }
        // The sum covers the matching groups even when some hold no positions, but it is given
        // only if at least one does. Results of 12 and -5 with positions in the first alone give
        // 7; with positions in neither, the field stays unset instead of showing 0.
        if (obert)
            r.futursObert = suma;
    }
    return r;
}
