// The portfolio reply read without a QJsonDocument for its large lists (the
// position rows, the operations, the returns per position, the chart
// series and the live symbols): a large portfolio's reply runs to
// megabytes, and the tree alone took longer than the whole decoding may.
// The small parts keep the strict decoders. Anything off the common shape
// gives up and the strict decoder reads the same bytes, so results and
// error texts are the strict decoder's.

#include "Fonaments/LectorJsonRapid.h"
#include "Pantalles/PantallaCartera.h"

#include <QSet>

#include <array>

namespace {

using LJ = LectorJsonRapid;

// Giving up is not an error for the caller: PantallaCarteraJson::rapida catches it and returns
// empty, and descodificaJson then starts again from the first byte. Records filled halfway are
// simply lost, so the readers below need no undoing.
[[noreturn]] void abandona()
{
    throw LectorJsonRapid::Abandona{};
}

// The keys of one record, found by their bytes. Rows repeat their keys in
// one order, so the search starts after the key found last.
template <size_t N> class Claus {
public:
    explicit Claus(const std::array<const char *, N> &noms)
    {
        for (size_t i = 0; i < N; ++i)
            m_noms[i] = QByteArrayView(noms[i]);
    }
    // Returns the key's position in the name table, or -1 for an unknown key, which leaves the
    // starting point unchanged. With N = 10 and the last hit at 3, the search tries 4 to 9 and
    // then 0 to 3, so a row that keeps the order of the table matches at the first comparison, and
    // any other order still works, only slower.
    int index(QByteArrayView k)
    {
        for (size_t i = 0; i < N; ++i) {
            size_t j = m_seguent + i;
            if (j >= N)
                j -= N;
            if (m_noms[j] == k) {
                // The start wraps to 0 after the last name, ready for the next row's first key.
                m_seguent = j + 1 == N ? 0 : j + 1;
                return int(j);
            }
        }
        return -1;
    }

private:
    std::array<QByteArrayView, N> m_noms;
    size_t m_seguent = 0;
};

// A record's keys seen so far: a repeated key is left to the strict path.
struct Vistes {
    // One bit per key index, so a record can have at most 64 keys; the largest table here has 32.
    quint64 bits = 0;
    void marca(int i)
    {
        // The 1 is widened before the shift because index 31, "ordres" in a row, reaches the sign
        // bit of an int.
        const quint64 b = quint64(1) << i;
        if (bits & b)
            abandona();
        bits |= b;
    }
    bool te(int i) const { return bits & (quint64(1) << i); }
};

// The null test must come first: it takes the null if there is one, and otherwise the same value
// is still there for text() to read. The three helpers after this one follow the same pattern.
std::optional<QString> textOpcional(LJ &r)
{
    if (r.nul())
        return std::nullopt;
    return r.text();
}

std::optional<QString> repetitOpcional(LJ &r)
{
    if (r.nul())
        return std::nullopt;
    return r.textRepetit();
}

std::optional<double> nombreOpcional(LJ &r)
{
    if (r.nul())
        return std::nullopt;
    return r.nombre();
}

std::optional<bool> booleaOpcional(LJ &r)
{
    if (r.nul())
        return std::nullopt;
    return r.boolea();
}

// A part read by the strict decoder from its own bytes.
template <typename T> T perQt(LJ &r, const Cami &cami)
{
    // salta() steps over the value and hands back its bytes, so the fast reader is already past
    // this part when the strict decoder runs. An exception from that decoder leaves the fast
    // reading and sends the whole reply to the strict path.
    return descodifica<T>(LJ::valorQt(r.salta()), cami);
}

// The position of each name is the case number in the switch of fila(), so inserting or moving a
// name here means renumbering the cases there.
const std::array<const char *, 32> nomsFila = {"id", "platform", "ticker", "label", "quantity", "avg_price",
    "currency", "asset_type", "tokenized", "price", "value", "cost", "pnl", "pnl_pct", "day_pct", "fx",
    "stale", "missing_price", "weight", "logo", "inicial", "moneda", "dia_eur", "isin", "cost_currency",
    "currency_desada", "origen", "punts", "avg_currency", "objectiu", "stop", "ordres"};

// Reads one position row. The key finder comes from the caller and is shared by all rows, since
// its memory of the last key is what makes the search short. Optional fields whose key is absent
// keep their empty default.
FilaCartera fila(LJ &r, Claus<32> &claus, const Cami &cami)
{
    FilaCartera f;
    Vistes vistes;
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const int i = claus.index(r.clau());
            if (i < 0) {
                // The value must be stepped over even though it is unused, or the reader would not
                // stand at the next key. The continue goes to the loop's condition, which moves on
                // to that key. Unknown keys are not marked, so they may repeat.
                r.salta(); // keys the record does not read
                continue;
            }
            vistes.marca(i);
            switch (i) {
            case 0:
                f.id = r.enter();
                break;
            case 1:
                f.platform = repetitOpcional(r);
                break;
            case 2:
                f.ticker = r.text();
                break;
            case 3:
                f.label = textOpcional(r);
                break;
            case 4:
                f.quantity = nombreOpcional(r);
                break;
            case 5:
                f.avgPrice = nombreOpcional(r);
                break;
            case 6:
                f.currency = repetitOpcional(r);
                break;
            case 7:
                f.assetType = repetitOpcional(r);
                break;
            case 8:
                f.tokenized = booleaOpcional(r);
                break;
            case 9:
                f.price = nombreOpcional(r);
                break;
            case 10:
                f.value = nombreOpcional(r);
                break;
            case 11:
                f.cost = nombreOpcional(r);
                break;
            case 12:
                f.pnl = nombreOpcional(r);
                break;
            case 13:
                f.pnlPct = nombreOpcional(r);
                break;
            case 14:
                f.dayPct = nombreOpcional(r);
                break;
            case 15:
                f.fx = nombreOpcional(r);
                break;
            case 16:
                f.stale = booleaOpcional(r);
                break;
            case 17:
                f.missingPrice = booleaOpcional(r);
                break;
            case 18:
                f.weight = nombreOpcional(r);
                break;
            case 19:
                f.logo = textOpcional(r);
                break;
            case 20:
                f.inicial = repetitOpcional(r);
                break;
            case 21:
                f.esMoneda = booleaOpcional(r);
                break;
            case 22:
                f.diaEur = nombreOpcional(r);
                break;
            case 23:
                f.isin = textOpcional(r);
                break;
            case 24:
                f.costCurrency = repetitOpcional(r);
                break;
            case 25:
                f.currencyDesada = repetitOpcional(r);
                break;
            case 26:
                f.origen = repetitOpcional(r);
                break;
            case 27:
                if (r.nul()) {
                    f.puntsCrus.reset();
                } else {
                    // Null points are kept as empty entries, so the others hold their places:
                    // [1.5, null, 2] gives three entries. An empty list is stored as a list,
                    // distinct from the unset field a null gives.
                    QList<std::optional<double>> punts;
                    r.obreLlista();
                    if (!r.tancaLlista())
                        do
                            punts.append(nombreOpcional(r));
                        while (r.seguentDeLlista());
                    f.puntsCrus = std::move(punts);
                }
                break;
            case 28:
                f.avgCurrency = repetitOpcional(r);
                break;
            case 29:
                f.objectiu = nombreOpcional(r);
                break;
            case 30:
                f.stop = nombreOpcional(r);
                break;
            case 31:
                // The orders go through the strict decoder as Tolerant rows, so an order it cannot
                // read is dropped there without giving up the fast reading.
                if (r.nul())
                    f.ordresCrues.reset();
                else
                    f.ordresCrues = perQt<QList<Tolerant<OrdrePendent>>>(r, Cami(cami, "ordres"));
                break;
            }
        } while (r.seguentDeObjecte());
    if (!vistes.te(0) || !vistes.te(2))
        abandona(); // id and ticker are required
    return f;
}

// Positions here are the case numbers in operacio() and also the indices of its check for required
// keys.
const std::array<const char *, 10> nomsOperacio
    = {"id", "posicio", "ticker", "nom", "data", "tipus", "tipus_nom", "quantitat", "preu", "moneda"};

OperacioCartera operacio(LJ &r, Claus<10> &claus)
{
    OperacioCartera o;
    Vistes vistes;
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const int i = claus.index(r.clau());
            if (i < 0) {
                r.salta();
                continue;
            }
            vistes.marca(i);
            switch (i) {
            case 0:
                o.id = r.enter();
                break;
            case 1:
                o.posicio = r.enter();
                break;
            case 2:
                o.ticker = textOpcional(r);
                break;
            case 3:
                o.nom = r.text();
                break;
            case 4:
                o.data = r.text();
                break;
            case 5:
                o.tipus = r.textRepetit();
                break;
            case 6:
                o.tipusNom = r.textRepetit();
                break;
            case 7:
                o.quantitat = nombreOpcional(r);
                break;
            case 8:
                o.preu = nombreOpcional(r);
                break;
            case 9:
                o.moneda = repetitOpcional(r);
                break;
            }
        } while (r.seguentDeObjecte());
    // These are the keys the strict decoder requires; "ticker", "quantitat", "preu" and "moneda"
    // may be missing or null. When one is absent, the strict path produces the error text.
    for (int i : {0, 1, 3, 4, 5, 6})
        if (!vistes.te(i))
            abandona();
    return o;
}

const std::array<const char *, 8> nomsRendiment
    = {"id", "ticker", "nom", "pnl", "pnl_pct", "logo", "inicial", "moneda"};

// Reads one position's return in the way fila() reads a row, with its own table of eight keys.
RendimentPosicio rendiment(LJ &r, Claus<8> &claus)
{
    RendimentPosicio o;
    Vistes vistes;
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const int i = claus.index(r.clau());
            if (i < 0) {
                r.salta();
                continue;
            }
            vistes.marca(i);
            switch (i) {
            case 0:
                // The id is optional in this record, unlike in rows and operations, so a null is
                // accepted and the check below leaves index 0 out.
                if (r.nul())
                    o.id.reset();
                else
                    o.id = r.enter();
                break;
            case 1:
                o.ticker = r.text();
                break;
            case 2:
                o.nom = r.text();
                break;
            case 3:
                o.pnl = r.nombre();
                break;
            case 4:
                o.pnlPct = nombreOpcional(r);
                break;
            case 5:
                o.logo = textOpcional(r);
                break;
            case 6:
                o.inicial = repetitOpcional(r);
                break;
            case 7:
                o.monedaCru = booleaOpcional(r);
                break;
            }
        } while (r.seguentDeObjecte());
    for (int i : {1, 2, 3})
        if (!vistes.te(i))
            abandona();
    return o;
}

// An optional list of Tolerant records, each read by `llegeix`.
template <typename T, typename F> std::optional<QList<Tolerant<T>>> llistaOpcional(LJ &r, F llegeix)
{
    // Null gives an unset list and [] an empty one, as in the strict decoder; the two compare as
    // different records.
    if (r.nul())
        return std::nullopt;
    // A row is wrapped as Tolerant only once it has been read in full. One that cannot be read
    // gives up the whole reply instead of being dropped here, and the strict path then decides
    // which rows to drop.
    QList<Tolerant<T>> l;
    r.obreLlista();
    if (!r.tancaLlista())
        do
            l.append({llegeix(r)});
        while (r.seguentDeLlista());
    return l;
}

// A map keyed by data; `llegeix` takes each key with its value and says
// whether the key was new: a repeated key is left to the strict path (there
// the last one wins).
template <typename F> void perCadaEntrada(LJ &r, F llegeix)
{
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            // The callback must read the value exactly once when it returns true, or the next key
            // would be read from the wrong place. After false nothing more is read, so it may
            // return without touching the value.
            if (!llegeix(r.clauText()))
                abandona();
        } while (r.seguentDeObjecte());
}

// One value series: its days and its values, both required.
SerieTemporal serie(LJ &r)
{
    SerieTemporal s;
    Vistes vistes;
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const QByteArrayView k = r.clau();
            if (k == QByteArrayView("dates")) {
                // The marks 0 and 1 stand for the two lists and serve both the check for a repeat
                // and the final check that each was present.
                vistes.marca(0);
                r.obreLlista();
                if (!r.tancaLlista())
                    do
                        s.dates.append(r.text());
                    while (r.seguentDeLlista());
            } else if (k == QByteArrayView("valors")) {
                // A null value stays in the list as an empty entry, so the values keep their
                // positions beside the dates. The two lengths are not compared here.
                vistes.marca(1);
                r.obreLlista();
                if (!r.tancaLlista())
                    do
                        s.valors.append(nombreOpcional(r));
                    while (r.seguentDeLlista());
            } else {
                r.salta();
            }
        } while (r.seguentDeObjecte());
    if (!vistes.te(0) || !vistes.te(1))
        abandona();
    return s;
}

// The chart series by name; null series are left out, as the strict reader
// does.
QMap<QString, SerieTemporal> mapaSeries(LJ &r)
{
    QMap<QString, SerieTemporal> m;
    if (r.nul())
        return m;
    // Keys are remembered apart from the map because null series never enter it: in {"a": null,
    // "a": {...}} the map alone would not show that "a" had come before.
    QSet<QString> vistes;
    perCadaEntrada(r, [&](QString k) {
        if (vistes.contains(k))
            return false;
        // The key is remembered first, because the insertion into the map moves its text away.
        vistes.insert(k);
        if (!r.nul())
            m.insert(std::move(k), serie(r));
        return true;
    });
    return m;
}

SeriesCartera series(LJ &r)
{
    // Neither key is required: an absent one leaves its map empty, and so does a null. A repeated
    // one gives up through the marks.
    SeriesCartera s;
    Vistes vistes;
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const QByteArrayView k = r.clau();
            if (k == QByteArrayView("valor")) {
                vistes.marca(0);
                s.valor = mapaSeries(r);
            } else if (k == QByteArrayView("comparativa")) {
                vistes.marca(1);
                s.comparativa = mapaSeries(r);
            } else {
                r.salta();
            }
        } while (r.seguentDeObjecte());
    return s;
}

// The charts: the series read here, the small lists by their strict readers.
GrafsCartera grafs(LJ &r, const Cami &cami)
{
    GrafsCartera g;
    // The five small parts are held as views until the object is closed, because the keys may come
    // in any order. Views own nothing, so the reply's bytes must outlive them; they are decoded
    // before this method returns.
    std::array<QByteArrayView, 5> parts{};
    Vistes vistes;
    static const std::array<const char *, 5> noms
        = {"guanys_crus", "composicio_crua", "per_tipus_crua", "dies_reals", "rendiment"};
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const QByteArrayView k = r.clau();
            if (k == QByteArrayView("series")) {
                // Index 5 lies just past the five names in the table, which gives "series" a mark
                // of its own while the array of parts keeps five slots.
                vistes.marca(5);
                g.series = series(r);
                continue;
            }
            int i = 0;
            while (i < 5 && k != QByteArrayView(noms[size_t(i)]))
                ++i;
            if (i == 5) {
                r.salta();
                continue;
            }
            vistes.marca(i);
            parts[size_t(i)] = r.salta();
        } while (r.seguentDeObjecte());
    // A null counts as absent, the way the strict decoder treats both required and optional keys.
    const auto buida = [&](int i) { return !vistes.te(i) || parts[size_t(i)] == QByteArrayView("null"); };
    // The series and four of the parts are required. Index 3, "dies_reals", is missing from this
    // test because it is optional; it is tested on its own below.
    if (!vistes.te(5) || buida(0) || buida(1) || buida(2) || buida(4))
        abandona();
    const auto qt = [&](int i) { return LJ::valorQt(parts[size_t(i)]); };
    g.guanysLlista = descodifica<QList<Tolerant<GuanyPosicio>>>(qt(0), Cami(cami, noms[0]));
    g.composicioLlista = descodifica<QList<Tolerant<TrosAnella>>>(qt(1), Cami(cami, noms[1]));
    g.perTipusLlista = descodifica<QList<Tolerant<TrosAnella>>>(qt(2), Cami(cami, noms[2]));
    if (!buida(3))
        g.diesReals = descodifica<qint64>(qt(3), Cami(cami, noms[3]));
    g.rendimentCru = descodifica<QMap<QString, std::optional<double>>>(qt(4), Cami(cami, noms[4]));
    return g;
}

// The order must match nomsArrel name for name, since Claus returns a position in that table and
// it is compared with these constants. kClausArrel comes last and is therefore the number of keys,
// 26, which sizes the arrays. A new key needs an entry in both places and a line that stores it in
// the record.
enum ClauArrel {
    kRows,
    kTotal,
    kCost,
    kPnl,
    kPnlPct,
    kByPlatform,
    kByType,
    kByCurrency,
    kAlerts,
    kLimits,
    kGrafs,
    kRend,
    kCarteraId,
    kCarteres,
    kMoneda,
    kPlatforms,
    kAssetTypes,
    kTeClau,
    kConnectors,
    kMoneders,
    kDirecte,
    kDistribucio,
    kRendimentPosicions,
    kOperacions,
    kRealitzat,
    kFuturs,
    kClausArrel
};

const std::array<const char *, kClausArrel> nomsArrel = {"rows", "total", "cost", "pnl", "pnl_pct",
    "by_platform", "by_type", "by_currency", "alerts", "limits", "grafs", "rend", "cartera_id", "carteres",
    "moneda", "platforms", "asset_types", "te_clau", "connectors", "moneders", "directe", "distribucio",
    "rendiment_posicions", "operacions", "realitzat", "futurs"};

// The small parts of the reply, kept as bytes until the whole reply has been
// checked, then read by their strict decoders.
struct Parts {
    // Held by reference, so the root path must outlive this object; rapida() declares it first.
    const Cami &arrel;
    // The slot of a part that is read directly, such as "rows", stays empty, so those parts are
    // checked through `hi` and must not be asked for through requerit() or opcional().
    std::array<QByteArrayView, kClausArrel> bytes{};
    std::array<bool, kClausArrel> hi{};

    bool buida(int k) const { return !hi[k] || bytes[k] == QByteArrayView("null"); }
    template <typename T> T requerit(int k) const
    {
        // A missing required part is not reported from here: giving up lets the strict decoder
        // word the error.
        if (buida(k))
            abandona();
        return descodifica<T>(LJ::valorQt(bytes[k]), Cami(arrel, nomsArrel[k]));
    }
    template <typename T> std::optional<T> opcional(int k) const
    {
        // Only an absent or null part gives nothing. One that is present with the wrong type makes
        // its decoder fail, and the reply goes to the strict path.
        if (buida(k))
            return std::nullopt;
        return descodifica<T>(LJ::valorQt(bytes[k]), Cami(arrel, nomsArrel[k]));
    }
};

// Goes over the reply once. The large lists, the charts and the live symbols are read straight
// into the record as they come, and the other known keys are only stepped over and kept as bytes.
// Once the end is reached, those bytes go through their strict decoders. Fields of the record that
// are not assigned keep their defaults.
PantallaCartera rapida(const QByteArray &cos)
{
    const Cami arrel(QStringLiteral("$"));
    LJ r(cos);
    PantallaCartera p;
    Parts parts{arrel};
    Claus<kClausArrel> claus(nomsArrel);
    r.obreObjecte();
    if (!r.tancaObjecte())
        do {
            const int k = claus.index(r.clau());
            if (k < 0) {
                r.salta();
                continue;
            }
            // A repeated key gives up before its value is read, so a second "rows" cannot append
            // to the list the first one filled.
            if (parts.hi[k])
                abandona();
            parts.hi[k] = true;
            if (k == kRows) {
                // The path of a row is built from its index before it is appended: the third row
                // is read while the list holds two, so its path ends in index 2.
                const Cami cami(arrel, "rows");
                Claus<32> clausFila(nomsFila);
                r.obreLlista();
                if (!r.tancaLlista())
                    do
                        p.rows.append(fila(r, clausFila, Cami(cami, p.rows.size())));
                    while (r.seguentDeLlista());
            } else if (k == kOperacions) {
                // A fresh key finder for each list, shared by its rows through the lambda's
                // capture.
                Claus<10> clausOperacio(nomsOperacio);
                p.operacionsCrues
                    = llistaOpcional<OperacioCartera>(r, [&](LJ &r) { return operacio(r, clausOperacio); });
            } else if (k == kRendimentPosicions) {
                Claus<8> clausRendiment(nomsRendiment);
                p.rendimentCru = llistaOpcional<RendimentPosicio>(
                    r, [&](LJ &r) { return rendiment(r, clausRendiment); });
            } else if (k == kGrafs) {
                p.grafs = grafs(r, Cami(arrel, "grafs"));
            } else if (k == kDirecte) {
                // Null leaves the field unset, as an absent key does. The key is already marked,
                // so a second "directe" would still give up.
                if (r.nul())
                    continue;
                QHash<QString, QString> d;
                perCadaEntrada(r, [&](QString s) {
                    // Inserting an existing key replaces its value without growing the table, so
                    // an unchanged size reveals a repeat: with two symbols stored, a third key
                    // that is new gives size 3, a repeated one stays at 2 and returns false.
                    const qsizetype n = d.size();
                    d.insert(std::move(s), r.text());
                    return d.size() > n;
                });
                p.directeCru = std::move(d);
            } else {
                parts.bytes[k] = r.salta();
            }
        } while (r.seguentDeObjecte());
    r.final();

    // In the strict decoder's order, so that the same part fails first.
    if (!parts.hi[kRows])
        abandona();
    p.total = parts.opcional<double>(kTotal);
    p.cost = parts.opcional<double>(kCost);
    p.pnl = parts.opcional<double>(kPnl);
    p.pnlPct = parts.opcional<double>(kPnlPct);
    p.byPlatform = parts.requerit<QList<Agrupacio>>(kByPlatform);
    p.byType = parts.requerit<QList<Agrupacio>>(kByType);
    p.byCurrency = parts.requerit<QList<Agrupacio>>(kByCurrency);
    p.alertsCrus = parts.requerit<QList<Tolerant<AlertaCartera>>>(kAlerts);
    p.limits = parts.opcional<LimitsCartera>(kLimits);
    // The charts were decoded during the pass, so only their presence is left to check; a missing
    // key leaves the default record, which must not pass for a real one.
    if (!parts.hi[kGrafs])
        abandona();
    p.rend = parts.requerit<Rendibilitat>(kRend);
    p.carteraId = parts.requerit<qint64>(kCarteraId);
    p.carteresCrues = parts.requerit<QList<Tolerant<CarteraResum>>>(kCarteres);
    p.moneda = parts.requerit<Moneda>(kMoneda);
    p.platformsCrus = parts.opcional<QStringList>(kPlatforms);
    p.assetTypesCrus = parts.opcional<QStringList>(kAssetTypes);
    p.teClau = parts.opcional<bool>(kTeClau);
    p.connectorsCrus = parts.opcional<QList<Tolerant<ConnectorCartera>>>(kConnectors);
    p.monedersCrus = parts.opcional<QList<Tolerant<Moneder>>>(kMoneders);
    p.distribucioCrua = parts.opcional<DistribucioCartera>(kDistribucio);
    p.realitzat = parts.opcional<Realitzat>(kRealitzat);
    p.futursCrus = parts.opcional<QList<Tolerant<GrupFutursCartera>>>(kFuturs);
    return p;
}

} // namespace

// Turns each way of giving up into an empty result, so that a caller needs one test and learns
// nothing about the cause.
std::optional<PantallaCartera> PantallaCarteraJson::rapida(const QByteArray &cos)
{
    try {
        // The leading :: selects the reader in the unnamed namespace above; without it the call
        // would find this same function and recurse without end.
        return ::rapida(cos);
    } catch (const LectorJsonRapid::Abandona &) {
    } catch (const std::exception &) {
        // a part its strict decoder refused: the strict path says why
    }
    return std::nullopt;
}

PantallaCartera PantallaCarteraJson::estricta(const QByteArray &cos)
{
    // Calls the strict decoder by name because descodificaJson for this type is specialised below
    // and would try the fast reading first.
    return descodificaJsonEstricte<PantallaCartera>(cos);
}

// This specialisation is declared in the header, so code that includes it and decodes a
// PantallaCartera comes here instead of using the general template. The strict decoder alone
// reports errors, so a reply that is refused is gone over twice.
template <> PantallaCartera descodificaJson<PantallaCartera>(const QByteArray &cos)
{
    // The record is moved out of the optional, which avoids copying its fields one by one.
    if (std::optional<PantallaCartera> p = PantallaCarteraJson::rapida(cos))
        return std::move(*p);
    return descodificaJsonEstricte<PantallaCartera>(cos);
}
