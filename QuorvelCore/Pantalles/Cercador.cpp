/*
 * Decodes a page of search results for shares, funds or crypto, derives what the screen offers
 * around them, and keeps the user's filters. The state holds two maps: m_filtres, the values being
 * edited, and m_enviats, the values the results are asked with. Most actions copy m_enviats,
 * change it and pass it through envia, which cleans it, to posa, which stores it in both maps,
 * signals the change and reloads. The rules in the middle are free functions over those maps and
 * the decoded record, and touch no state.
 */
#include "Pantalles/Cercador.h"

#include "Fonaments/Idioma.h"

// ---- record ----

namespace {

// Row readers that build a key's path only for the error text: a page of
// ten thousand rows reads about two hundred thousand keys.
struct Fila {
    // Held by reference, so a Fila must not outlive the Lector it was made from; here both live
    // within one descodifica call.
    const Lector &l;
    QJsonObject o;

    QJsonValue valor(const char *clau) const { return o.value(QLatin1String(clau)); }
    std::optional<double> num(const char *clau) const
    {
        const QJsonValue v = valor(clau);
        if (v.isDouble())
            return v.toDouble();
        // An absent key and an explicit null both read as no value; any other type is an error
        // that fails the row, and only then is the path built.
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        errorTipus(l.camiDe(clau), "nombre", v);
    }
    std::optional<QString> text(const char *clau) const
    {
        const QJsonValue v = valor(clau);
        if (v.isString())
            return v.toString();
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        errorTipus(l.camiDe(clau), "text", v);
    }
    QString requerit(const char *clau) const
    {
        const QJsonValue v = valor(clau);
        if (v.isString())
            return v.toString();
        return l.requerit<QString>(clau); // throws with the path
    }
};

} // namespace

AccioCercador AccioCercador::descodifica(const Lector &l)
{
    const Fila f{l, l.objecte()};
    // Aggregate initialisation goes by position: these calls must keep the order of the struct's
    // fields, since two swapped numbers would compile and show under the wrong column.
    return {f.requerit("ticker"), f.requerit("nom"), f.requerit("sector"), f.num("cap"), f.num("canvi"),
        f.num("per"), f.num("ps"), f.num("marge_net"), f.num("roe"), f.num("creix_ingressos"),
        f.num("creix_benefici"), f.text("borsa"), f.text("moneda"), f.num("pb"), f.num("div"), f.num("c52"),
        f.text("logo"), f.text("inicial")};
}

// Takes the first identifier present: ticker, then ISIN, then name. Funds with neither code are
// told apart by name alone.
QString FonsCercador::id() const
{
    if (ticker)
        return *ticker;
    if (isin)
        return *isin;
    return nomFons;
}

QString FonsCercador::tiquerFitxa() const
{
    if (ticker)
        return *ticker;
    // A fund without a ticker is addressed by its ISIN behind the "CNMV:" prefix, which marks the
    // code as not being a ticker.
    return QStringLiteral("CNMV:") + isin.value_or(QString());
}

FonsCercador FonsCercador::descodifica(const Lector &l)
{
    FonsCercador f;
    f.isin = l.opcional<QString>("isin");
    f.ticker = l.opcional<QString>("ticker");
    // "nom" only backs the fund's name when "nom_fons" holds none.
    const auto nom = l.opcional<QString>("nom");
    f.nomFons = l.opcional<QString>("nom_fons").value_or(nom.value_or(QString()));
    f.nomClasse = l.o<QString>("nom_classe", {});
    f.vocacio = l.opcional<QString>("vocacio");
    f.moneda = l.opcional<QString>("moneda");
    f.borsa = l.opcional<QString>("borsa");
    f.classes = l.opcional<qint64>("classes");
    f.ter = l.opcional<double>("ter");
    f.patrimoni = l.opcional<double>("patrimoni");
    f.r1 = l.opcional<double>("r1");
    f.r3 = l.opcional<double>("r3");
    f.r5 = l.opcional<double>("r5");
    f.vol3 = l.opcional<double>("vol3");
    return f;
}

CriptoCercador CriptoCercador::descodifica(const Lector &l)
{
    const Fila f{l, l.objecte()};
    return {f.requerit("simbol"), f.requerit("nom"), f.num("preu"), f.num("cap"), f.num("volum"), f.num("c24h"),
        f.num("c7d"), f.num("c30d"), f.num("c1a"), f.num("ath"), f.text("imatge")};
}

PantallaCercador PantallaCercador::descodifica(const Lector &l)
{
    PantallaCercador p;
    p.vista = l.o<QString>("vista", QStringLiteral("accions"));
    // Everything but the view sits inside the required "r". The nested reader is given the path of
    // "r", so that errors below it still name the full path.
    const Lector r(l.requerit<QJsonObject>("r"), l.camiDe("r"));
    p.n = r.o<qint64>("n", 0);
    // Without a total the page's own count stands in, so `n` has to be read first.
    p.total = r.o<qint64>("total", p.n);
    p.ordre = r.o<QString>("ordre", {});
    p.any = r.opcional<qint64>("any");
    // Any text, the empty one included, means the market-data source failed.
    p.errorYahoo = r.opcional<QString>("error").has_value();
    p.opcions = r.llista<QString>(p.vista == QLatin1String("fons") ? "vocacions" : "sectors");
    // Only the list of the reply's view is filled, its bad rows dropped. A view with another name
    // leaves all three lists empty.
    if (p.vista == QLatin1String("accions"))
        p.accions = r.llistaTolerant<AccioCercador>("files");
    else if (p.vista == QLatin1String("fons"))
        p.fons = r.llistaTolerant<FonsCercador>("files");
    else if (p.vista == QLatin1String("cripto"))
        p.cripto = r.llistaTolerant<CriptoCercador>("files");
    p.mercat = r.o<QString>("mercat", {});
    p.mercats = r.llista<MercatCercador>("mercats");
    p.tipus = r.o<QString>("tipus", QStringLiteral("fons"));
    p.pagina = r.o<qint64>("pagina", 1);
    p.pagines = r.o<qint64>("pagines", 1);
    p.calculant = r.o<qint64>("calculant", 0);
    return p;
}

// ---- pure rules ----

namespace ReglesCercador {

namespace {

const QString kMercat = QStringLiteral("mercat");
const QString kTipus = QStringLiteral("tipus");
const QString kOrdre = QStringLiteral("ordre");
const QString kP = QStringLiteral("p");

Filtres mapa(std::initializer_list<std::pair<QString, QString>> parells)
{
    Filtres m;
    for (const auto &[k, v] : parells)
        m.insert(k, v);
    return m;
}

} // namespace

// These keys say where the user is (market, type, order, page) rather than what is filtered, so
// ambFiltres does not count them.
bool esClauDeLloc(const QString &clau)
{
    return clau == kMercat || clau == kTipus || clau == kOrdre || clau == kP;
}

Filtres consulta(const QString &vista, const Filtres &enviats)
{
    Filtres q = enviats;
    // A "v" already among the sent filters wins over the view passed in.
    if (!q.contains(QStringLiteral("v")))
        q.insert(QStringLiteral("v"), vista);
    return q;
}

bool esCNMV(const Filtres &enviats)
{
    // Without a market the funds count as "eu", so the answer is true only when "es" was sent
    // explicitly.
    return enviats.value(kMercat, QStringLiteral("eu")) == QLatin1String("es");
}

// Each entry is the filter's key, its label and its unit. The key must be the one etiquetaActiu
// knows, or the sent filter gets no chip. Funds have two sets, because the "es" market offers text
// search and volatility where the others offer one-year and five-year returns.
QList<Camp> camps(const QString &vista, const Filtres &enviats)
{
    const QString pct = QStringLiteral("%");
    if (vista == QLatin1String("fons")) {
        if (esCNMV(enviats))
            return {{QStringLiteral("q"), tr("Nom, gestora o ISIN"), {}},
                {QStringLiteral("ter"), tr("TER màxim"), pct}, {QStringLiteral("r3"), tr("3 anys, mínim"), pct},
                {QStringLiteral("vol"), tr("Volatilitat màxima"), pct},
                {QStringLiteral("patrimoni"), tr("Patrimoni mínim"), QStringLiteral("M€")}};
        return {{QStringLiteral("r1"), tr("1 any, mínim"), pct}, {QStringLiteral("r3"), tr("3 anys, mínim"), pct},
            {QStringLiteral("r5"), tr("5 anys, mínim"), pct}, {QStringLiteral("ter"), tr("TER màxim"), pct},
            {QStringLiteral("patrimoni"), tr("Patrimoni mínim"), QStringLiteral("M")}};
    }
    if (vista == QLatin1String("cripto"))
        return {{QStringLiteral("cap"), tr("Capitalització mínima"), tr("mil M$")},
            {QStringLiteral("c7d_min"), tr("7 dies, des de"), pct},
            {QStringLiteral("c7d_max"), tr("7 dies, fins a"), pct},
            {QStringLiteral("c1a_min"), tr("1 any, mínim"), pct}};
    // An absent market means "us" here, unlike the funds' "eu"; it only changes the unit of the
    // capitalisation between dollars and an unnamed currency.
    const bool us = enviats.value(kMercat, QStringLiteral("us")) == QLatin1String("us");
    return {{QStringLiteral("cap"), tr("Capitalització mínima"), us ? tr("mil M$") : tr("mil M")},
        {QStringLiteral("per"), tr("PER màxim"), {}}, {QStringLiteral("marge"), tr("Marge net mínim"), pct},
        {QStringLiteral("roe"), tr("ROE mínim"), pct}, {QStringLiteral("creix"), tr("Vendes, creixement mínim"), pct}};
}

// Ready-made filter sets for a view and market. Values are text in the units that camps shows: for
// crypto, "cap" "1" is one thousand million dollars, the "1.000 M$" of its label, and "c7d_max"
// "-10" keeps coins that fell ten percent or more in seven days.
QList<Recepta> receptes(const QString &vista, const QString &mercat)
{
    if (vista == QLatin1String("fons")) {
        if (mercat == QLatin1String("es"))
            return {{tr("TER < 0,5 %"), mapa({{"ter", "0.5"}, {"ordre", "ter"}})},
                {tr("Volatilitat < 3 %"), mapa({{"vol", "3"}, {"ordre", "r1"}})}};
        return {{tr("ETF grans i barats"), mapa({{"tipus", "etf"}, {"ter", "0.25"}, {"patrimoni", "1000"}})},
            {tr("5 estrelles, millors a 5 anys"), mapa({{"tipus", "fons"}, {"estrelles", "5"}, {"ordre", "r5"}})},
            {tr("Constants: +8 % a 3 i 5 anys"),
                mapa({{"tipus", "fons"}, {"r3", "8"}, {"r5", "8"}, {"ordre", "r3"}})},
            {tr("Millors de l'últim any"), mapa({{"ordre", "r1"}})}};
    }
    if (vista == QLatin1String("cripto"))
        return {{tr("Grans que cauen aquesta setmana"), mapa({{"cap", "10"}, {"c7d_max", "-10"}, {"ordre", "c7d"}})},
            {tr("A tocar del màxim"), mapa({{"ath_min", "-10"}, {"ordre", "ath"}})},
            {tr("Millors de l'any (més de 1.000 M$)"), mapa({{"cap", "1"}, {"ordre", "c1a"}})}};
    QList<Recepta> r{{tr("PER < 15 i ROE > 15 %"), mapa({{"per", "15"}, {"roe", "15"}})},
        {tr("Vendes +20 %"), mapa({{"creix", "20"}, {"ordre", "creix_ingressos"}})},
        {tr("Les més barates (PER < 12)"), mapa({{"per", "12"}, {"ordre", "per"}})},
        {tr("Màquines de diners (ROE > 30 %)"), mapa({{"roe", "30"}, {"marge", "25"}, {"ordre", "roe"}})}};
    // The dividend recipe is added for every market code other than "us", the empty one included.
    if (mercat != QLatin1String("us"))
        r.append({tr("Dividend alt i PER < 20"), mapa({{"per", "20"}, {"ordre", "div"}})});
    return r;
}

std::optional<QString> etiquetaActiu(const QString &clau)
{
    // Built once, on the first call, with the untranslated source texts. Translation happens at
    // the return, on each call, so that the labels are not frozen in the language of the first
    // call.
    static const QHash<QString, const char *> etiquetes{{QStringLiteral("sector"), perTraduir("Sector")},
        {QStringLiteral("cap"), perTraduir("Cap. ≥")}, {QStringLiteral("per"), perTraduir("PER ≤")},
        {QStringLiteral("marge"), perTraduir("Marge ≥")}, {QStringLiteral("roe"), perTraduir("ROE ≥")},
        {QStringLiteral("creix"), perTraduir("Vendes ≥")}, {QStringLiteral("q"), perTraduir("Text")},
        {QStringLiteral("vocacio"), perTraduir("Vocació")}, {QStringLiteral("ath_min"), perTraduir("Des del màxim ≥")},
        {QStringLiteral("r1"), perTraduir("1 any ≥")}, {QStringLiteral("r3"), perTraduir("3 anys ≥")},
        {QStringLiteral("r5"), perTraduir("5 anys ≥")}, {QStringLiteral("vol"), perTraduir("Volatilitat ≤")},
        {QStringLiteral("ter"), perTraduir("TER ≤")}, {QStringLiteral("patrimoni"), perTraduir("Patrimoni ≥")},
        {QStringLiteral("estrelles"), perTraduir("Estrelles ≥")}, {QStringLiteral("c7d_min"), perTraduir("7 dies ≥")},
        {QStringLiteral("c7d_max"), perTraduir("7 dies ≤")}, {QStringLiteral("c1a_min"), perTraduir("1 any ≥")}};
    const auto it = etiquetes.constFind(clau);
    // No label means no chip: the market, type, order and page keys end here.
    if (it == etiquetes.constEnd())
        return std::nullopt;
    return tr(QString::fromUtf8(*it));
}

QStringList clausActives(const Filtres &enviats)
{
    // QMap keeps its keys in ascending order already.
    QStringList r;
    // Sent keys "per", "ordre" and "cap" give "cap", "per": sorted as text, with the unlabelled
    // "ordre" left out.
    for (auto it = enviats.begin(); it != enviats.end(); ++it)
        if (etiquetaActiu(it.key()))
            r.append(it.key());
    return r;
}

QString nomXip(const QString &clau, const QString &valor)
{
    // "per" with "12" gives "PER ≤ 12 ✕"; a key without a label is shown as it is.
    return etiquetaActiu(clau).value_or(clau) + QLatin1Char(' ') + valor + QStringLiteral(" ✕");
}

bool ambFiltres(const Filtres &enviats)
{
    // Counts every key that is not a place key, even one without a label, so this can be true
    // while clausActives is empty.
    for (auto it = enviats.begin(); it != enviats.end(); ++it)
        if (!esClauDeLloc(it.key()))
            return true;
    return false;
}

Recompte recompte(const PantallaCercador &r)
{
    const QString nom = r.vista == QLatin1String("fons") ? tr("fons")
        : r.vista == QLatin1String("cripto")             ? tr("monedes")
                                                         : tr("empreses");
    // Funds outside "es" and shares outside "us" show the total alone. Other results show the
    // matches against the total: 120 of 5000 shares give the number 120 and the text "empreses de
    // 5000". Crypto always takes this second form.
    const bool nomesTotal = (r.vista == QLatin1String("fons") && r.mercat != QLatin1String("es"))
        || (r.vista == QLatin1String("accions") && r.mercat != QLatin1String("us"));
    if (nomesTotal)
        return {r.total, nom};
    return {r.n, tr("%@ de %@", nom, QString::number(r.total))};
}

Paginador paginador(qint64 pagina, qint64 pagines)
{
    // With one page or none the default value is returned, with no text. Otherwise the two
    // comparisons tell whether there is a page before and one after: page 1 of 3 can only go
    // forward, page 3 of 3 only back.
    if (pagines < 2)
        return {};
    return {true, pagina >= 2, pagina < pagines,
        tr("Pàgina %@ de %@", QString::number(pagina), QString::number(pagines))};
}

QString capitalitza(const QString &text)
{
    // Lower-casing the whole text first is what turns "RENTA FIJA" into "Renta Fija" rather than
    // leaving it in capitals.
    QString r = text.toLower();
    bool inici = true;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c.isSpace()) {
            inici = true;
        } else if (inici) {
            if (c.isLetter())
                r[i] = c.toUpper();
            // The first character of a word ends its start even when it is not a letter: "3M"
            // becomes "3m" and "(ETF)" becomes "(etf)".
            inici = false;
        }
    }
    return r;
}

} // namespace ReglesCercador

// ---- the screen's state ----

EstatCercador::EstatCercador(QObject *parent)
    : QObject(parent)
{
}

void EstatCercador::recarrega()
{
    // The reload is an optional callback; until one is set, changes are stored and signalled but
    // nothing is loaded.
    if (m_recarrega)
        m_recarrega();
}

void EstatCercador::posa(const Filtres &mapa)
{
    // Both maps are replaced before the signal, so that a slot called directly by it already sees
    // the new filters. Any edit not yet sent is overwritten here.
    m_enviats = mapa;
    m_filtres = mapa;
    Q_EMIT canviat();
    recarrega();
}

void EstatCercador::triaVista(const QString &vista)
{
    m_vista = vista;
    // Filter keys belong to one view, so nothing is carried over to the next, the market and type
    // included.
    m_filtres.clear();
    m_enviats.clear();
    Q_EMIT canviat();
    recarrega();
}

void EstatCercador::editaFiltre(const QString &clau, const QString &valor)
{
    // value() returns an empty text for an absent key, so the contains test is needed to tell "not
    // there" from "there and empty"; without it a first empty value would not be stored.
    if (m_filtres.value(clau) == valor && m_filtres.contains(clau))
        return;
    m_filtres.insert(clau, valor);
    // Editing only signals; the results stay as they are until filtra sends the values.
    Q_EMIT canviat();
}

// The common way to send filters. Empty values are dropped, which lets callers clear a key by
// emptying it.
void EstatCercador::envia(const Filtres &valors)
{
    Filtres m;
    for (auto it = valors.begin(); it != valors.end(); ++it)
        if (!it.value().isEmpty())
            m.insert(it.key(), it.value());
    // Market and type survive when the caller leaves them out or empty: with "mercat" "es" sent
    // before, sending only "ter" "1" gives both. Removing either takes a direct call to posa, as
    // in triaMercat.
    for (const QString &k : {QStringLiteral("mercat"), QStringLiteral("tipus")})
        if (!m.contains(k) && m_enviats.contains(k))
            m.insert(k, m_enviats.value(k));
    posa(m);
}

void EstatCercador::filtra()
{
    Filtres f = m_filtres;
    // The page belongs to the previous results; a narrower search may not have that many, so it
    // starts again from the first.
    f.remove(QStringLiteral("p"));
    envia(f);
}

void EstatCercador::treuFiltre(const QString &clau)
{
    // Starts from the sent filters, not the edited ones, so removing a chip does not send
    // half-typed values; posa then discards them.
    Filtres f = m_enviats;
    f.remove(clau);
    f.remove(QStringLiteral("p"));
    envia(f);
}

void EstatCercador::treuFiltres()
{
    // An empty map still keeps market and type, which envia restores; the order and the page go
    // with the filters.
    envia({});
}

void EstatCercador::triaOpcio(const QString &clau, const QString &valor)
{
    Filtres f = m_enviats;
    f.insert(clau, valor);
    // The empty page is dropped by envia. An empty `valor` removes its key in the same way, except
    // for market and type, which fall back to the values sent before.
    f.insert(QStringLiteral("p"), QString());
    envia(f);
}

void EstatCercador::triaMercat(const QString &codi, const QString &vistaRecord)
{
    QString tipus = m_enviats.value(QStringLiteral("tipus"));
    // The type is kept only when moving between fund markets other than "es": from "eu" with
    // "etf", choosing "es" sends the market alone.
    if (codi == QLatin1String("es") || vistaRecord != QLatin1String("fons"))
        tipus.clear();
    Filtres m;
    if (!codi.isEmpty())
        m.insert(QStringLiteral("mercat"), codi);
    if (!tipus.isEmpty())
        m.insert(QStringLiteral("tipus"), tipus);
    // Goes straight to posa because envia would bring back the type just cleared, or the old
    // market when `codi` is empty. All other filters and the order are dropped.
    posa(m);
}

void EstatCercador::ordena(const QString &clau)
{
    // Changes the sent map in place instead of going through posa, so edits not yet sent stay in
    // m_filtres. The page is removed because a new order puts other rows on it.
    m_enviats.insert(QStringLiteral("ordre"), clau);
    m_enviats.remove(QStringLiteral("p"));
    Q_EMIT canviat();
    recarrega();
}

void EstatCercador::vesAPagina(qint64 pagina)
{
    // Keeps every sent filter and changes only the page. The number is not checked against the
    // page count, so the caller must pass one that exists.
    Filtres f = m_enviats;
    f.insert(QStringLiteral("p"), QString::number(pagina));
    envia(f);
}

void EstatCercador::obreCripto(const QString &simbol)
{
    // Opening the coin already open does nothing, which spares a needless signal. When none is
    // open the optional differs from any text, the empty one included.
    if (m_criptoOberta == simbol)
        return;
    m_criptoOberta = simbol;
    Q_EMIT canviat();
}

void EstatCercador::tancaCripto()
{
    if (!m_criptoOberta)
        return;
    // Opening and closing a coin only signal: the filters and the loaded results do not depend on
    // it, so there is no reload.
    m_criptoOberta.reset();
    Q_EMIT canviat();
}

#include "moc_Cercador.cpp"
