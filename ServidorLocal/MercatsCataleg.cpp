// The catalogue of the stand-in's markets: about 500 US companies with their
// sectors and index weights, 25 indices, 100 crypto-assets, the main currency
// pairs and commodity futures, European stocks, ETFs and about 3,000 funds.
// Everything comes from fixed seeds (Sintetic), so every run builds the same
// catalogue; names of companies, fund houses and people are made up.

#include "Mercats.h"

#include "Sintetic.h"

#include <QSet>

#include <functional>

#include <algorithm>
#include <cmath>

namespace Mercats {

namespace {

// ---- made-up names ----

const char *const arrels[] = {"Al", "Bel", "Cor", "Dar", "El", "Fen", "Gal", "Har", "Il", "Jor", "Kel", "Lor",
    "Mar", "Nor", "Or", "Pel", "Quin", "Ral", "Sol", "Tor", "Ul", "Val", "Wes", "Zel", "Bran", "Cal", "Dun",
    "Ever", "Fal", "Grey", "Hol", "Ash", "Ster", "Tal", "Ver", "Wyn", "Brem", "Cas", "Dov", "Tren"};
const char *const enllacos[] = {"", "", "a", "e", "i", "o", "an", "en", "ar", "is"};
const char *const cues[] = {"dor", "mere", "vale", "ton", "field", "wick", "ridge", "mont", "crest", "stone",
    "brook", "gate", "haven", "ford", "more", "line", "port", "ley", "wood", "hurst", "vik", "dal"};
// Repeats weigh the draw: with eight entries, "Inc." comes up for three of them and "Corp." for
// two, so the common forms turn up more often than "Group" or "Co.".
const char *const formes[] = {"Inc.", "Corp.", "Holdings", "Group", "Co.", "Inc.", "Corp.", "Inc."};
const char *const nomsPila[] = {"Laia", "Arnau", "Marta", "Pol", "Nuria", "Oriol", "Clara", "Biel", "Irene",
    "Jana", "Hugo", "Elsa", "Victor", "Dana", "Curtis", "Renata", "Miles", "Joanna", "Tamsin", "Grant"};

// Builds a surname-like root from three picks, one per list, and so takes three numbers from `g`.
// Whatever the caller draws next from the same generator depends on that count: one more or one
// fewer pick here changes names and figures drawn later across the catalogue.
QString arrel(Sintetic &g)
{
    // Taking the array by reference keeps its length, so std::size gives the right modulus for
    // each list and the lists can differ in size.
    auto tria
        = [&g](const auto &llista) { return QString::fromLatin1(llista[g.seguent() % std::size(llista)]); };
    return tria(arrels) + tria(enllacos) + tria(cues);
}

// A person who exists nowhere: a common first name and a made-up surname.
QString persona(Sintetic &g)
{
    return QString::fromLatin1(nomsPila[g.seguent() % std::size(nomsPila)]) + QLatin1Char(' ') + arrel(g);
}

// ---- sectors ----

struct Industria {
    // Shown as the instrument's industry. composicio() compares this text with "Semiconductors" to
    // find the members of the SOX index, so that row cannot be renamed alone.
    const char *nom;
    const char *paraula; // a word that goes into a company's name
};

// One economic sector as a template: empresesEua() and accionsEuropees() scale its volatility and
// beta by a drawn factor for each company and take the company's industry from its list.
struct Sector {
    const char *nom;
    // Becomes round(pes * 100) slots in the bag that empresesEua() draws from. The weights add up
    // to 1, so the bag has 100 slots, and 0.16 for Tecnologia gives it 16 of them. Companies with
    // a row of their own in conegudesEua name their sector and ignore this weight.
    double pes; // how many of the companies are in it
    double volatilitat;
    double beta;
    // The order matters: the tables of known US and European companies refer to an industry by its
    // position here, so a new one belongs at the end of the list. Inserting it earlier would move
    // companies to another industry.
    QList<Industria> industries;
};

// The list is built on the first call and not changed afterwards. Callers rely on that: sectorDe()
// returns references into it and empresesEua() keeps pointers to its elements while it draws
// companies.
const QList<Sector> &sectors()
{
    static const QList<Sector> s{
        {"Tecnologia", 0.16, 0.022, 1.25,
            {{"Programari", "Software"}, {"Semiconductors", "Semiconductor"}, {"Maquinari", "Devices"},
                {"Serveis informàtics", "Systems"}}},
        {"Salut", 0.12, 0.017, 0.85,
            {{"Farmàcia", "Pharma"}, {"Biotecnologia", "Therapeutics"}, {"Equips mèdics", "Medical"},
                {"Assegurances de salut", "Health"}}},
        {"Finances", 0.13, 0.016, 1.1,
            {{"Bancs", "Bancorp"}, {"Assegurances", "Assurance"}, {"Gestió d'actius", "Capital"},
                {"Mercats de capitals", "Financial"}}},
        {"Consum discrecional", 0.1, 0.02, 1.15,
            {{"Comerç en línia", "Commerce"}, {"Automòbils", "Motors"}, {"Restauració", "Foods"},
                {"Roba i calçat", "Apparel"}, {"Hotels i oci", "Resorts"}}},
        {"Comunicacions", 0.05, 0.019, 1.0,
            {{"Internet", "Interactive"}, {"Telecomunicacions", "Telecom"}, {"Entreteniment", "Media"}}},
        {"Indústria", 0.14, 0.016, 1.05,
            {{"Aeroespacial i defensa", "Aerospace"}, {"Maquinària", "Industries"},
                {"Transport", "Logistics"}, {"Construcció", "Building"}}},
        {"Consum bàsic", 0.07, 0.011, 0.6,
            {{"Alimentació", "Foods"}, {"Begudes", "Beverages"}, {"Productes domèstics", "Brands"},
                {"Distribució", "Stores"}}},
        {"Energia", 0.05, 0.021, 1.1,
            {{"Petroli i gas", "Energy"}, {"Serveis petroliers", "Oilfield"}, {"Refinatge", "Refining"}}},
        {"Serveis públics", 0.06, 0.011, 0.5,
            {{"Electricitat", "Power"}, {"Gas", "Gas"}, {"Aigua", "Water"}}},
        {"Immobiliari", 0.06, 0.015, 0.9,
            {{"REIT comercial", "Realty"}, {"REIT residencial", "Residential"},
                {"REIT industrial", "Properties"}}},
        {"Materials", 0.06, 0.018, 1.0,
            {{"Química", "Chemicals"}, {"Mineria", "Mining"}, {"Envasos", "Packaging"}}},
    };
    return s;
}

// Finds a sector by its exact text, accents included. A name that matches none falls to the first
// sector, Tecnologia, and the industry position of the table row is then looked up in that
// sector's list.
const Sector &sectorDe(const char *nom)
{
    for (const Sector &s : sectors())
        if (qstrcmp(s.nom, nom) == 0)
            return s;
    return sectors().first();
}

// ---- the listed companies with real-looking tickers ----

struct Coneguda {
    // A row's position in the table is the company's rank: row 0 gets the market value of rank 1
    // and the seed that ends in 0. Inserting a row in the middle therefore shifts the seed and the
    // market value of the companies below it, even though their tickers and fixed prices stay.
    const char *ticker;
    const char *casa;
    const char *sector;
    int industria; // index in the sector's industries
    double base; // 0: from the seed
};

// The largest US companies, largest first; the first ones keep the price
// levels the stand-in has always quoted them at.
const Coneguda conegudesEua[] = {
    {"AAPL", "NASDAQ", "Tecnologia", 2, 190},
    {"MSFT", "NASDAQ", "Tecnologia", 0, 420},
    {"NVDA", "NASDAQ", "Tecnologia", 1, 900},
    {"AMZN", "NASDAQ", "Consum discrecional", 0, 180},
    {"GOOGL", "NASDAQ", "Comunicacions", 0, 165},
    {"META", "NASDAQ", "Comunicacions", 0, 480},
    {"BRK.B", "NYSE", "Finances", 1, 410},
    {"AVGO", "NASDAQ", "Tecnologia", 1, 1350},
    {"TSLA", "NASDAQ", "Consum discrecional", 1, 175},
    {"LLY", "NYSE", "Salut", 0, 770},
    {"JPM", "NYSE", "Finances", 0, 195},
    {"V", "NYSE", "Finances", 3, 275},
    {"UNH", "NYSE", "Salut", 3, 490},
    {"XOM", "NYSE", "Energia", 0, 115},
    {"MA", "NYSE", "Finances", 3, 460},
    {"JNJ", "NYSE", "Salut", 0, 150},
    {"PG", "NYSE", "Consum bàsic", 2, 162},
    {"HD", "NYSE", "Consum discrecional", 4, 345},
    {"COST", "NASDAQ", "Consum bàsic", 3, 780},
    {"ABBV", "NYSE", "Salut", 1, 165},
    {"ORCL", "NYSE", "Tecnologia", 0, 125},
    {"CRM", "NYSE", "Tecnologia", 0, 285},
    {"CVX", "NYSE", "Energia", 0, 158},
    {"MRK", "NYSE", "Salut", 0, 128},
    {"BAC", "NYSE", "Finances", 0, 38},
    {"KO", "NYSE", "Consum bàsic", 1, 62},
    {"PEP", "NASDAQ", "Consum bàsic", 1, 170},
    {"NFLX", "NASDAQ", "Comunicacions", 2, 620},
    {"AMD", "NASDAQ", "Tecnologia", 1, 160},
    {"ADBE", "NASDAQ", "Tecnologia", 0, 490},
    {"WMT", "NYSE", "Consum bàsic", 3, 60},
    {"TMO", "NYSE", "Salut", 2, 570},
    {"CSCO", "NASDAQ", "Tecnologia", 2, 48},
    {"ACN", "NYSE", "Tecnologia", 3, 320},
    {"MCD", "NYSE", "Consum discrecional", 2, 270},
    {"INTC", "NASDAQ", "Tecnologia", 1, 31},
    {"DIS", "NYSE", "Comunicacions", 2, 105},
    {"ABT", "NYSE", "Salut", 2, 106},
    {"WFC", "NYSE", "Finances", 0, 58},
    {"QCOM", "NASDAQ", "Tecnologia", 1, 170},
    {"CAT", "NYSE", "Indústria", 1, 340},
    {"GE", "NYSE", "Indústria", 0, 160},
    {"TXN", "NASDAQ", "Tecnologia", 1, 175},
    {"VZ", "NYSE", "Comunicacions", 1, 40},
    {"IBM", "NYSE", "Tecnologia", 3, 180},
    {"AMGN", "NASDAQ", "Salut", 1, 290},
    {"PFE", "NYSE", "Salut", 0, 28},
    {"NEE", "NYSE", "Serveis públics", 0, 72},
    {"UNP", "NYSE", "Indústria", 2, 235},
    {"HON", "NASDAQ", "Indústria", 1, 200},
    {"LIN", "NYSE", "Materials", 0, 440},
    {"SPGI", "NYSE", "Finances", 3, 420},
    {"RTX", "NYSE", "Indústria", 0, 102},
    {"LOW", "NYSE", "Consum discrecional", 4, 225},
    {"GS", "NYSE", "Finances", 3, 460},
    {"BA", "NYSE", "Indústria", 0, 180},
    {"T", "NYSE", "Comunicacions", 1, 17},
    {"DE", "NYSE", "Indústria", 1, 390},
    {"SBUX", "NASDAQ", "Consum discrecional", 2, 80},
    {"PLD", "NYSE", "Immobiliari", 2, 108},
    {"AMT", "NYSE", "Immobiliari", 0, 195},
    {"DUK", "NYSE", "Serveis públics", 0, 100},
    {"SO", "NYSE", "Serveis públics", 0, 75},
    {"NEM", "NYSE", "Materials", 1, 42},
    {"FCX", "NYSE", "Materials", 1, 50},
    {"COP", "NYSE", "Energia", 0, 120},
    {"SLB", "NYSE", "Energia", 1, 48},
    {"MS", "NYSE", "Finances", 3, 95},
    {"BLK", "NYSE", "Finances", 2, 800},
    {"C", "NYSE", "Finances", 0, 62},
};

// A European company is seeded by its exchange and ticker ("BME:SAN"), not by its position, so
// rows can be added or reordered without changing the figures of the others. There is no price
// column: the level comes from the seed, except for BME:SAN, which accionsEuropees() sets itself.
struct Europea {
    const char *ticker;
    const char *casa;
    const char *sector;
    int industria;
};

// The exchange of a row must have its own row in casesEuropees, which supplies the country,
// currency and ISIN prefix. The tickers are also reserved in empresesEua(), so that no made-up US
// company takes one.
const Europea europees[] = {
    {"SAN", "BME", "Finances", 0},
    {"BBVA", "BME", "Finances", 0},
    {"ITX", "BME", "Consum discrecional", 3},
    {"IBE", "BME", "Serveis públics", 0},
    {"TEF", "BME", "Comunicacions", 1},
    {"REP", "BME", "Energia", 0},
    {"CABK", "BME", "Finances", 0},
    {"AENA", "BME", "Indústria", 2},
    {"FER", "BME", "Indústria", 3},
    {"AMS", "BME", "Tecnologia", 3},
    {"GRF", "BME", "Salut", 1},
    {"ACS", "BME", "Indústria", 3},
    {"MAP", "BME", "Finances", 1},
    {"ELE", "BME", "Serveis públics", 0},
    {"IAG", "BME", "Indústria", 2},
    {"SAP", "XETR", "Tecnologia", 0},
    {"SIE", "XETR", "Indústria", 1},
    {"ALV", "XETR", "Finances", 1},
    {"DTE", "XETR", "Comunicacions", 1},
    {"BAS", "XETR", "Materials", 0},
    {"BAYN", "XETR", "Salut", 0},
    {"BMW", "XETR", "Consum discrecional", 1},
    {"MBG", "XETR", "Consum discrecional", 1},
    {"VOW3", "XETR", "Consum discrecional", 1},
    {"ADS", "XETR", "Consum discrecional", 3},
    {"MUV2", "XETR", "Finances", 1},
    {"DBK", "XETR", "Finances", 0},
    {"MC", "EURONEXT", "Consum discrecional", 3},
    {"OR", "EURONEXT", "Consum bàsic", 2},
    {"TTE", "EURONEXT", "Energia", 0},
    {"AIR", "EURONEXT", "Indústria", 0},
    {"BNP", "EURONEXT", "Finances", 0},
    {"SU", "EURONEXT", "Indústria", 1},
    {"AI", "EURONEXT", "Materials", 0},
    {"DG", "EURONEXT", "Indústria", 3},
    {"KER", "EURONEXT", "Consum discrecional", 3},
    {"RMS", "EURONEXT", "Consum discrecional", 3},
    {"CS", "EURONEXT", "Finances", 1},
    {"BN", "EURONEXT", "Consum bàsic", 0},
    {"ASML", "AMS", "Tecnologia", 1},
    {"INGA", "AMS", "Finances", 0},
    {"PHIA", "AMS", "Salut", 2},
    {"AD", "AMS", "Consum bàsic", 3},
    {"HEIA", "AMS", "Consum bàsic", 1},
    {"ENI", "MIL", "Energia", 0},
    {"ISP", "MIL", "Finances", 0},
    {"UCG", "MIL", "Finances", 0},
    {"ENEL", "MIL", "Serveis públics", 0},
    {"RACE", "MIL", "Consum discrecional", 1},
    {"STLAM", "MIL", "Consum discrecional", 1},
    {"SHEL", "LSE", "Energia", 0},
    {"AZN", "LSE", "Salut", 0},
    {"HSBA", "LSE", "Finances", 0},
    {"ULVR", "LSE", "Consum bàsic", 2},
    {"BP", "LSE", "Energia", 0},
    {"RIO", "LSE", "Materials", 1},
    {"GSK", "LSE", "Salut", 0},
    {"BARC", "LSE", "Finances", 0},
    {"NESN", "SIX", "Consum bàsic", 0},
    {"ROG", "SIX", "Salut", 0},
    {"NOVN", "SIX", "Salut", 0},
    {"UBSG", "SIX", "Finances", 3},
};

struct CasaEuropea {
    const char *codi;
    const char *nom;
    const char *pais;
    const char *moneda;
    const char *isin; // the country prefix of its ISINs
};

// The first row doubles as the fallback of casaEuropea(). The codes are also what composicio()
// uses to gather the members of a national index, such as "XETR" for the DAX.
const CasaEuropea casesEuropees[] = {
    {"BME", "Borsa de Madrid", "Espanya", "EUR", "ES"},
    {"XETR", "Xetra", "Alemanya", "EUR", "DE"},
    {"EURONEXT", "Euronext París", "França", "EUR", "FR"},
    {"AMS", "Euronext Amsterdam", "Països Baixos", "EUR", "NL"},
    {"MIL", "Borsa Italiana", "Itàlia", "EUR", "IT"},
    {"LSE", "Borsa de Londres", "Regne Unit", "GBP", "GB"},
    {"SIX", "SIX Swiss Exchange", "Suïssa", "CHF", "CH"},
};

// Looks a code up by exact text; an unknown code yields the first row, Madrid, and so euros and an
// "ES" ISIN.
const CasaEuropea &casaEuropea(const char *codi)
{
    for (const CasaEuropea &c : casesEuropees)
        if (qstrcmp(c.codi, codi) == 0)
            return c;
    return casesEuropees[0];
}

// Covers the three exchange codes that the US tables use; a code other than NASDAQ or AMEX is
// given the NYSE name.
QString nomCasaEua(const QString &casa)
{
    return casa == QLatin1String("NASDAQ") ? QStringLiteral("Nasdaq")
        : casa == QLatin1String("AMEX")    ? QStringLiteral("NYSE American")
                                           : QStringLiteral("NYSE");
}

// ---- indices ----

struct DadesIndex {
    // Other code knows an index by this ticker: composicio() picks its membership rule by it and
    // resolYahoo() maps stream names to "INDEX:" plus it. Renaming one here means renaming it
    // there.
    const char *ticker;
    const char *nom;
    double base;
    Horari horari;
    const char *moneda;
    const char *pais;
};

// An entry here is enough to be quoted and searched, but not to have members. composicio() has a
// rule for 14 of these 25; the rest, such as RUT, VIX or N225, give an empty list.
const DadesIndex indexos[] = {
    {"SPX", "S&P 500", 5200, Horari::novaYork, "USD", "Estats Units"},
    {"NDX", "Nasdaq 100", 18300, Horari::novaYork, "USD", "Estats Units"},
    {"DJI", "Dow Jones Industrial Average", 39000, Horari::novaYork, "USD", "Estats Units"},
    {"IXIC", "Nasdaq Composite", 16400, Horari::novaYork, "USD", "Estats Units"},
    {"RUT", "Russell 2000", 2050, Horari::novaYork, "USD", "Estats Units"},
    {"VIX", "Índex de volatilitat CBOE", 14, Horari::novaYork, "USD", "Estats Units"},
    {"SOX", "Semiconductors de Filadèlfia", 4800, Horari::novaYork, "USD", "Estats Units"},
    {"SX5E", "Euro Stoxx 50", 4950, Horari::madrid, "EUR", "Zona euro"},
    {"SXXP", "Stoxx Europe 600", 510, Horari::madrid, "EUR", "Europa"},
    {"IBEX", "IBEX 35", 11000, Horari::madrid, "EUR", "Espanya"},
    {"DAX", "DAX 40", 18200, Horari::madrid, "EUR", "Alemanya"},
    {"CAC40", "CAC 40", 8100, Horari::madrid, "EUR", "França"},
    {"AEX", "AEX", 880, Horari::madrid, "EUR", "Països Baixos"},
    {"FTSEMIB", "FTSE MIB", 34000, Horari::madrid, "EUR", "Itàlia"},
    {"UKX", "FTSE 100", 8000, Horari::madrid, "GBP", "Regne Unit"},
    {"SMI", "SMI", 11600, Horari::madrid, "CHF", "Suïssa"},
    {"N225", "Nikkei 225", 38500, Horari::sempre, "JPY", "Japó"},
    {"HSI", "Hang Seng", 17500, Horari::sempre, "HKD", "Hong Kong"},
    {"SSEC", "Índex compost de Xangai", 3050, Horari::sempre, "CNY", "Xina"},
    {"KOSPI", "KOSPI", 2700, Horari::sempre, "KRW", "Corea del Sud"},
    {"SENSEX", "BSE Sensex", 74000, Horari::sempre, "INR", "Índia"},
    {"XJO", "S&P/ASX 200", 7800, Horari::sempre, "AUD", "Austràlia"},
    {"GSPTSE", "S&P/TSX Composite", 22000, Horari::novaYork, "CAD", "Canadà"},
    {"BVSP", "Ibovespa", 128000, Horari::sempre, "BRL", "Brasil"},
    {"MXX", "S&P/BMV IPC", 57000, Horari::sempre, "MXN", "Mèxic"},
};

// ---- crypto, currencies, futures, ETFs ----

struct Cripto {
    // The position in the table is the asset's rank, which criptoactius() turns into its market
    // value and its list of exchanges. The table has 20 rows, the same 20 that the rank limits
    // there treat as large; the smaller tickers follow from rank 20 on.
    const char *ticker;
    const char *nom;
    double base;
};

// The first four keep the levels of the symbols the stand-in always had.
const Cripto criptos[] = {{"BTC", "Bitcoin", 65000}, {"ETH", "Ether", 3400}, {"SOL", "Solana", 150},
    {"XRP", "XRP", 0.55}, {"BNB", "BNB", 580}, {"DOGE", "Dogecoin", 0.15}, {"ADA", "Cardano", 0.45},
    {"AVAX", "Avalanche", 35}, {"TRX", "Tron", 0.12}, {"DOT", "Polkadot", 7}, {"LINK", "Chainlink", 15},
    {"TON", "Toncoin", 6.5}, {"MATIC", "Polygon", 0.7}, {"SHIB", "Shiba Inu", 0.000022},
    {"LTC", "Litecoin", 82}, {"BCH", "Bitcoin Cash", 450}, {"NEAR", "Near", 6}, {"UNI", "Uniswap", 9},
    {"ATOM", "Cosmos", 8.5}, {"XLM", "Stellar", 0.11}};

// Tickers of the smaller assets; their names and levels come from the seed.
const char *const criptosMenors[]
    = {"APT", "ARB", "OP", "FIL", "ICP", "HBAR", "VET", "INJ", "RNDR", "IMX", "GRT", "STX", "SEI", "SUI",
        "TIA", "ALGO", "AAVE", "MKR", "EGLD", "SAND", "MANA", "AXS", "FLOW", "XTZ", "EOS", "THETA", "KAVA",
        "RUNE", "CRV", "SNX", "LDO", "QNT", "CHZ", "GALA", "ENJ", "ZEC", "DASH", "NEO", "IOTA", "KSM", "ROSE",
        "ONE", "ZIL", "CELO", "MINA", "GMX", "DYDX", "1INCH", "COMP", "YFI", "SUSHI", "BAT", "ZRX", "LRC",
        "ANKR", "CKB", "FET", "AGIX", "OCEAN", "WLD", "JUP", "PYTH", "BONK", "PEPE", "FLOKI", "WIF", "ORDI",
        "BLUR", "PENDLE", "ENA", "ETHFI", "STRK", "MEME", "CFX", "KAS", "TWT", "WOO", "ILV", "MAGIC", "RON"};

struct Divisa {
    // Six letters, the base currency and then the quote currency. divisesIFuturs() reads the last
    // three as the currency of the price, so "USDJPY" is quoted in JPY.
    const char *parell;
    const char *nom;
    double base;
    double volatilitat;
};

const Divisa divises[] = {
    {"EURUSD", "Euro / Dòlar dels EUA", 1.08, 0.004},
    {"USDJPY", "Dòlar dels EUA / Ien", 151, 0.005},
    {"GBPUSD", "Lliura esterlina / Dòlar dels EUA", 1.27, 0.005},
    {"USDCHF", "Dòlar dels EUA / Franc suís", 0.9, 0.005},
    {"AUDUSD", "Dòlar australià / Dòlar dels EUA", 0.66, 0.006},
    {"USDCAD", "Dòlar dels EUA / Dòlar canadenc", 1.36, 0.004},
    {"NZDUSD", "Dòlar neozelandès / Dòlar dels EUA", 0.6, 0.006},
    {"EURGBP", "Euro / Lliura esterlina", 0.855, 0.003},
    {"EURJPY", "Euro / Ien", 163, 0.005},
    {"EURCHF", "Euro / Franc suís", 0.97, 0.003},
    {"GBPJPY", "Lliura esterlina / Ien", 191, 0.006},
    {"USDCNH", "Dòlar dels EUA / Iuan", 7.22, 0.002},
    {"USDMXN", "Dòlar dels EUA / Peso mexicà", 16.9, 0.007},
    {"EURSEK", "Euro / Corona sueca", 11.4, 0.004},
    {"USDSEK", "Dòlar dels EUA / Corona sueca", 10.5, 0.005},
    {"USDTRY", "Dòlar dels EUA / Lira turca", 32.2, 0.004},
};

// The exchange and ticker form the symbol, as in "COMEX:GC1!". resolYahoo() spells out those full
// symbols for the futures it translates, so a change of exchange or ticker here has to be repeated
// in its table.
struct Futur {
    const char *ticker;
    const char *casa;
    const char *nom;
    double base;
    double volatilitat;
    const char *categoria;
};

const Futur futurs[] = {
    {"GC1!", "COMEX", "Or (futur continu)", 2350, 0.009, "Metalls"},
    {"SI1!", "COMEX", "Plata (futur continu)", 28, 0.017, "Metalls"},
    {"HG1!", "COMEX", "Coure (futur continu)", 4.5, 0.014, "Metalls"},
    {"PL1!", "NYMEX", "Platí (futur continu)", 960, 0.015, "Metalls"},
    {"CL1!", "NYMEX", "Petroli WTI (futur continu)", 78, 0.02, "Energia"},
    {"BZ1!", "NYMEX", "Petroli Brent (futur continu)", 82, 0.019, "Energia"},
    {"NG1!", "NYMEX", "Gas natural (futur continu)", 2.2, 0.035, "Energia"},
    {"ZC1!", "CBOT", "Panís (futur continu)", 440, 0.013, "Agrícoles"},
    {"ZW1!", "CBOT", "Blat (futur continu)", 600, 0.017, "Agrícoles"},
    {"ZS1!", "CBOT", "Soja (futur continu)", 1180, 0.012, "Agrícoles"},
    {"KC1!", "ICEUS", "Cafè (futur continu)", 210, 0.022, "Agrícoles"},
    {"SB1!", "ICEUS", "Sucre (futur continu)", 19.5, 0.019, "Agrícoles"},
    {"CC1!", "ICEUS", "Cacau (futur continu)", 7500, 0.03, "Agrícoles"},
    {"CT1!", "ICEUS", "Cotó (futur continu)", 80, 0.015, "Agrícoles"},
    {"ES1!", "CME", "Futur de l'S&P 500", 5220, 0.009, "Índexs"},
    {"NQ1!", "CME", "Futur del Nasdaq 100", 18350, 0.012, "Índexs"},
    {"YM1!", "CBOT", "Futur del Dow Jones", 39100, 0.008, "Índexs"},
    {"RTY1!", "CME", "Futur del Russell 2000", 2060, 0.014, "Índexs"},
    {"ZN1!", "CBOT", "Bo dels EUA a 10 anys (futur)", 109, 0.004, "Tipus d'interès"},
    {"6E1!", "CME", "Euro (futur continu)", 1.085, 0.004, "Divises"},
};

// ETFs are seeded by ticker, so the order of the rows does not affect their figures. A fixed price
// does: it skips one draw, and the numbers drawn afterwards for that ETF move up by one.
struct Etf {
    const char *ticker;
    const char *casa;
    const char *descriptor; // what it follows, after the house's name
    const char *categoria;
    double base; // 0: from the seed
};

const Etf etfs[] = {
    {"SPY", "AMEX", "500 Index ETF", "Renda variable EUA gran", 520},
    {"QQQ", "NASDAQ", "Nasdaq-100 Tracker ETF", "Renda variable EUA creixement", 0},
    {"IWM", "AMEX", "Small Cap ETF", "Renda variable EUA petita", 0},
    {"DIA", "AMEX", "Industrial Average ETF", "Renda variable EUA gran", 0},
    {"VTI", "AMEX", "Total Market ETF", "Renda variable EUA gran", 0},
    {"EEM", "AMEX", "Emerging Markets ETF", "Renda variable emergent", 0},
    {"GLD", "AMEX", "Gold Trust", "Matèries primeres", 0},
    {"TLT", "NASDAQ", "20+ Year Treasury ETF", "Renda fixa EUA llarg termini", 0},
    {"VNQ", "AMEX", "Real Estate ETF", "Immobiliari", 0},
    {"XLK", "AMEX", "Technology Sector ETF", "Sector tecnologia", 0},
    {"XLF", "AMEX", "Financial Sector ETF", "Sector finances", 0},
    {"XLV", "AMEX", "Health Care Sector ETF", "Sector salut", 0},
    {"XLE", "AMEX", "Energy Sector ETF", "Sector energia", 0},
    {"XLY", "AMEX", "Consumer Discretionary ETF", "Sector consum", 0},
    {"XLP", "AMEX", "Consumer Staples ETF", "Sector consum", 0},
    {"XLI", "AMEX", "Industrial Sector ETF", "Sector indústria", 0},
    {"XLU", "AMEX", "Utilities Sector ETF", "Sector serveis públics", 0},
};

// ---- funds ----

struct CategoriaFons {
    // Becomes the fund's category and is what primerFons() compares, so a caller that asks for a
    // kind of fund must use exactly this text.
    const char *nom;
    const char *paraula; // in the fund's name
    // Multiplied by a drawn factor from 0.8 to 1.25 for each fund; the cost below is multiplied by
    // one from 0.6 to 1.4. That keeps funds of one category alike without making them equal.
    double volatilitat;
    double ter; // a typical yearly cost, percent
};

// fons() picks a row by remainder over the number of rows, so adding or removing a category
// changes the modulus and reassigns funds throughout the catalogue, not just those of the new
// category.
const CategoriaFons categoriesFons[] = {
    {"Renda variable global", "Global Equity", 0.011, 1.2},
    {"Renda variable EUA", "US Equity", 0.012, 1.1},
    {"Renda variable Europa", "European Equity", 0.012, 1.3},
    {"Renda variable Espanya", "Iberian Equity", 0.013, 1.5},
    {"Renda variable emergent", "Emerging Markets", 0.014, 1.6},
    {"Renda variable Àsia", "Asia Pacific Equity", 0.013, 1.5},
    {"Renda variable petites empreses", "Smaller Companies", 0.014, 1.6},
    {"Renda variable tecnologia", "Technology", 0.017, 1.4},
    {"Renda variable salut", "Healthcare", 0.012, 1.4},
    {"Renda variable sostenible", "Sustainable Equity", 0.011, 1.2},
    {"Indexat global", "World Index", 0.01, 0.2},
    {"Indexat EUA", "US Index", 0.011, 0.15},
    {"Indexat Europa", "Europe Index", 0.011, 0.2},
    {"Renda fixa euro", "Euro Bond", 0.003, 0.6},
    {"Renda fixa euro curt termini", "Euro Short Term Bond", 0.0015, 0.4},
    {"Renda fixa global", "Global Bond", 0.0035, 0.7},
    {"Renda fixa corporativa", "Corporate Bond", 0.0035, 0.8},
    {"Renda fixa alt rendiment", "High Yield", 0.005, 1.0},
    {"Renda fixa emergent", "Emerging Debt", 0.006, 1.1},
    {"Monetari", "Money Market", 0.0003, 0.15},
    {"Mixt prudent", "Conservative Allocation", 0.004, 1.2},
    {"Mixt moderat", "Balanced", 0.006, 1.4},
    {"Mixt agressiu", "Growth Allocation", 0.009, 1.5},
    {"Retorn absolut", "Absolute Return", 0.004, 1.3},
    {"Immobiliari", "Property Securities", 0.011, 1.4},
    {"Matèries primeres", "Commodities", 0.013, 1.1},
};

struct DomiciliFons {
    const char *prefix;
    const char *pais;
};

// The repeated rows set the odds: Luxembourg and Ireland have two of the six places each, Spain
// and France one each.
const DomiciliFons domicilis[] = {{"LU", "Luxemburg"}, {"LU", "Luxemburg"}, {"IE", "Irlanda"},
    {"IE", "Irlanda"}, {"ES", "Espanya"}, {"FR", "França"}};

const char *const formesGestora[]
    = {"Asset Management", "Investors", "Capital Partners", "Gestió", "Fund Managers", "Investment Partners"};

// ---- helpers ----

// The check digit of an ISIN: letters become two digits (A = 10), then the
// Luhn sum over the digits, doubling from the rightmost.
QChar digitIsin(const QString &sense)
{
    // Worked through for "US037833100": U and S become 30 and 28, giving the digits 3028037833100.
    // Doubling every second digit from the right, with 14 reduced to 5, gives a sum of 45, so the
    // check digit is 5.
    QString digits;
    for (QChar c : sense)
        digits += c.isDigit() ? QString(c) : QString::number(c.toUpper().unicode() - 'A' + 10);
    int suma = 0;
    bool doble = true;
    for (qsizetype k = digits.size() - 1; k >= 0; --k) {
        int d = digits.at(k).unicode() - '0';
        if (doble) {
            // A doubled digit above 9 counts as the sum of its two digits, which is the same as
            // subtracting 9: 7 becomes 14 and then 5.
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        suma += d;
        doble = !doble;
    }
    // The outer remainder handles a sum that is already a multiple of 10: 10 - 0 would be 10,
    // which is not one digit, and becomes 0.
    return QChar(u'0' + (10 - suma % 10) % 10);
}

// Adds nine drawn characters and the check digit to a two-letter country prefix, 12 characters in
// all, the length by which Cataleg::resol() recognises a bare ISIN. Uniqueness is left to the
// caller: fons() and generaCua() redraw on a repeat.
QString isin(const QString &pais, Sintetic &g)
{
    static const char alfabet[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    QString cos = pais;
    for (int k = 0; k < 9; ++k)
        cos += QLatin1Char(alfabet[g.seguent() % (sizeof alfabet - 1)]);
    return cos + digitIsin(cos);
}

// Draws the logarithm and not the value, so that small and large amounts are equally represented.
// Between 12 and 600 the middle of the range is about 85, where a plain draw would have it at 306.
// Both bounds must be above zero.
double logUniforme(Sintetic &g, double min, double max)
{
    return std::exp(g.entre(std::log(min), std::log(max)));
}

// The market value of the US company of a rank (1 the largest), in dollars:
// straight lines in log-log between a few points of the real index's curve.
double valorPerRang(int rang)
{
    // Pairs of rank and dollars, in rising order of rank. The search below takes the first segment
    // that reaches the rank, so the order must be kept.
    static const std::pair<double, double> punts[]
        = {{1, 3.4e12}, {10, 8e11}, {50, 2e11}, {100, 1.2e11}, {250, 4e10}, {520, 6e9}};
    for (qsizetype k = 1; k < qsizetype(std::size(punts)); ++k) {
        const auto [r0, v0] = punts[k - 1];
        const auto [r1, v1] = punts[k];
        // The second condition lets the last segment also serve ranks beyond 520, by extending its
        // line. For rank 25 the segment from 10 to 50 applies: f is about 0.57, and the value
        // falls from 8e11 to about 3.6e11. Ranks start at 1, since the logarithm of 0 has no
        // finite value.
        if (rang <= r1 || k + 1 == qsizetype(std::size(punts))) {
            const double f = (std::log(double(rang)) - std::log(r0)) / (std::log(r1) - std::log(r0));
            return std::exp(std::log(v0) + f * (std::log(v1) - std::log(v0)));
        }
    }
    return punts[0].second;
}

// Rounds to the nearest multiple of `pas`, which must not be zero: 1,234,567,890 with a step of
// 1e6 becomes 1,235,000,000.
double arrodonitA(double v, double pas)
{
    return std::round(v / pas) * pas;
}

// Gathers instruments in a plain list before they enter the catalogue. Cataleg's constructor uses
// one for everything but funds and ambFons() another for the funds alone. The order in which the
// methods are called is the order of the list, and the catalogue gives it meaning: the first
// instrument with a ticker answers for it.
class Constructor {
public:
    QList<Instrument> llista;
    // Tickers that a made-up US company may not take. empresesEua() fills it from the tables
    // before it invents the first one and adds each invention. Currency pairs and futures need no
    // entry: theirs have six letters or contain digits, while the invented ones are three or four
    // letters.
    QSet<QString> tickersEua;

    void afegeix(Instrument i) { llista.append(std::move(i)); }

    // A ticker for a made-up US company: letters of its name, free.
    QString tickerNou(const QString &nom, Sintetic &g)
    {
        // The result is free at the time of the call but is not recorded here; the caller must
        // insert it into tickersEua before asking for another, or two companies could share one.
        QString lletres;
        for (QChar c : nom)
            if (c.isLetter())
                lletres += c.toUpper();
        // Six tries with three letters, then six with four. The first letter is that of the name
        // and the rest are picked from its other letters, in any order and with repeats, so
        // "Norafield" can give "NFL" or "NDD". A name shorter than the wanted length skips the
        // tries, which also keeps the modulus below above zero.
        for (int llarg = 3; llarg <= 4; ++llarg) {
            for (int intent = 0; intent < 6 && lletres.size() >= llarg; ++intent) {
                QString t = lletres.left(1);
                for (int k = 1; k < llarg; ++k)
                    t += lletres.at(1 + qsizetype(g.seguent() % quint64(lletres.size() - 1)));
                if (!tickersEua.contains(t))
                    return t;
            }
        }
        // The last resort, when the name's own letters gave nothing free: four random letters.
        // There are 456,976 combinations against some hundreds of taken tickers, so a free one
        // turns up quickly.
        for (;;) {
            QString t;
            for (int k = 0; k < 4; ++k)
                t += QChar(u'A' + int(g.seguent() % 26));
            if (!tickersEua.contains(t))
                return t;
        }
    }

    // Fills the US stocks in order of size: first the rows of conegudesEua, then invented
    // companies up to the total. All of them are stocks with New York hours, which is what makes
    // them the S&P 500 in composicio().
    void empresesEua()
    {
        constexpr int total = 503;
        // Two kinds of generator work here. `g` runs through the whole loop and decides the
        // sector, industry and exchange of the invented companies; `gi` is new for each rank and
        // decides the name and figures. A further draw from `gi` thus stays within one company,
        // while one from `g` affects all the invented ones after it.
        Sintetic g(QStringLiteral("cataleg|eua"));
        QList<const Sector *> bossa; // sectors by how many companies each has
        for (const Sector &s : sectors())
            for (int k = 0; k < int(std::lround(s.pes * 100)); ++k)
                bossa.append(&s);
        // The reservations must come before the loop. If an invented US company took "SAN", it
        // would be listed earlier than the Madrid stock, and a bare "SAN" would resolve to the
        // wrong one.
        for (const Coneguda &c : conegudesEua)
            tickersEua.insert(QString::fromLatin1(c.ticker));
        for (const Etf &e : etfs)
            tickersEua.insert(QString::fromLatin1(e.ticker));
        for (const DadesIndex &d : indexos)
            tickersEua.insert(QString::fromLatin1(d.ticker));
        // Nor a ticker that is another instrument's elsewhere.
        for (const Europea &e : europees)
            tickersEua.insert(QString::fromLatin1(e.ticker));
        for (const Cripto &c : criptos)
            tickersEua.insert(QString::fromLatin1(c.ticker));
        for (const char *t : criptosMenors)
            tickersEua.insert(QString::fromLatin1(t));
        for (int rang = 0; rang < total; ++rang) {
            Instrument i;
            const Sector *sector;
            int industria;
            double base = 0;
            QString casa;
            const QString llavor = QStringLiteral("cataleg|eua|%1").arg(rang);
            Sintetic gi(llavor);
            if (rang < int(std::size(conegudesEua))) {
                const Coneguda &c = conegudesEua[rang];
                sector = &sectorDe(c.sector);
                industria = c.industria;
                base = c.base;
                casa = QString::fromLatin1(c.casa);
                i.curt = QString::fromLatin1(c.ticker);
            } else {
                // An index into the bag of sector slots: a sector with 16 slots out of 100 is 16
                // times as likely as one with a single slot.
                sector = bossa.at(qsizetype(g.seguent() % quint64(bossa.size())));
                industria = int(g.seguent() % quint64(sector->industries.size()));
                casa = g.unitat() < 0.4 ? QStringLiteral("NASDAQ") : QStringLiteral("NYSE");
            }
            const Industria &ind = sector->industries.at(industria);
            const QString arrelNom = arrel(gi);
            i.descripcio = arrelNom + QLatin1Char(' ') + QString::fromUtf8(ind.paraula) + QLatin1Char(' ')
                + QString::fromLatin1(formes[gi.seguent() % std::size(formes)]);
            // Still empty only for invented companies. The ticker is made from the root of the
            // name, without the industry word, and recorded at once so that the next company
            // cannot get it.
            if (i.curt.isEmpty()) {
                i.curt = tickerNou(arrelNom, gi);
                tickersEua.insert(i.curt);
            }
            i.simbol = casa + QLatin1Char(':') + i.curt;
            i.casa = casa;
            i.nomCasa = nomCasaEua(casa);
            i.mena = QStringLiteral("accio");
            // A level given in the table wins and takes no draw. Otherwise one between 12 and 600
            // dollars is drawn and rounded to cents.
            i.base = base > 0 ? base : std::round(logUniforme(gi, 12, 600) * 100) / 100;
            i.moneda = QStringLiteral("USD");
            i.horari = Horari::novaYork;
            i.volatilitat = std::round(sector->volatilitat * gi.entre(0.75, 1.35) * 10000) / 10000;
            i.sector = QString::fromUtf8(sector->nom);
            i.industria = QString::fromUtf8(ind.nom);
            i.pais = QStringLiteral("Estats Units");
            // Market values fall with the rank as they do in the real index.
            i.capitalitzacio = arrodonitA(valorPerRang(rang + 1) * gi.entre(0.94, 1.06), 1e6);
            // Derived, not drawn, so that price times units gives back the market value, to within
            // the rounding: 3.4e12 dollars at a price of 190 are about 1.79e10 units. The day's
            // volume is in turn between 0.3 and 1.2 percent of these units.
            i.accions = std::round(i.capitalitzacio / i.base);
            i.volumDia = std::round(i.accions * gi.entre(0.003, 0.012));
            i.beta = std::round(sector->beta * gi.entre(0.7, 1.3) * 100) / 100;
            i.isin = isin(QStringLiteral("US"), gi);
            i.destacat = i.curt == QLatin1String("AAPL") || i.curt == QLatin1String("MSFT")
                || i.curt == QLatin1String("NVDA") || i.curt == QLatin1String("JPM");
            afegeix(std::move(i));
        }
    }

    // Unlike the stocks, ETFs carry their size in `patrimoni` and leave `capitalitzacio` at zero.
    // The searches take the larger of the two, so both kinds can be ranked together.
    void etfsEua()
    {
        for (const Etf &e : etfs) {
            Sintetic g(QStringLiteral("cataleg|etf|") + QLatin1String(e.ticker));
            Instrument i;
            i.curt = QString::fromLatin1(e.ticker);
            i.casa = QString::fromLatin1(e.casa);
            i.simbol = i.casa + QLatin1Char(':') + i.curt;
            i.nomCasa = nomCasaEua(i.casa);
            // Drawn before the name because the name begins with it, such as "Beldor Funds Gold
            // Trust".
            i.gestora = arrel(g) + QStringLiteral(" Funds");
            i.descripcio = i.gestora + QLatin1Char(' ') + QString::fromLatin1(e.descriptor);
            i.mena = QStringLiteral("etf");
            i.base = e.base > 0 ? e.base : std::round(logUniforme(g, 25, 450) * 100) / 100;
            i.moneda = QStringLiteral("USD");
            i.horari = Horari::novaYork;
            i.volatilitat
                = i.curt == QLatin1String("SPY") ? 0.009 : std::round(g.entre(0.006, 0.02) * 1000) / 1000;
            i.categoria = QString::fromUtf8(e.categoria);
            i.pais = QStringLiteral("Estats Units");
            i.patrimoni = arrodonitA(logUniforme(g, 5e9, 5e11), 1e6);
            i.accions = std::round(i.patrimoni / i.base);
            i.volumDia = std::round(i.accions * g.entre(0.005, 0.03));
            i.ter = std::round(g.entre(0.03, 0.5) * 100) / 100;
            i.isin = isin(QStringLiteral("US"), g);
            i.destacat = i.curt == QLatin1String("SPY");
            afegeix(std::move(i));
        }
    }

    void indexs()
    {
        for (const DadesIndex &d : indexos) {
            Instrument i;
            i.curt = QString::fromLatin1(d.ticker);
            // Besides forming the symbol, this code is how esEua() tells the US indices from US
            // stocks and ETFs, which keep the same New York hours.
            i.casa = QStringLiteral("INDEX");
            i.simbol = QStringLiteral("INDEX:") + i.curt;
            i.nomCasa = QStringLiteral("Índexs");
            i.descripcio = QString::fromUtf8(d.nom);
            i.mena = QStringLiteral("index");
            i.base = d.base;
            i.moneda = QString::fromLatin1(d.moneda);
            // Markets whose hours the stand-in does not model trade around the clock.
            i.horari = d.horari;
            i.volatilitat = i.curt == QLatin1String("VIX") ? 0.06 : 0.009;
            i.volumDia = 2.5e9;
            i.pais = QString::fromUtf8(d.pais);
            i.destacat = i.curt == QLatin1String("SPX");
            afegeix(std::move(i));
        }
    }

    // Each row becomes a stock with the country, currency and ISIN prefix of its exchange. BME:SAN
    // keeps fixed values for its price, volatility and volume; where those are used the draw is
    // skipped, so turning a fixed value into a drawn one would change the figures that follow for
    // that stock.
    void accionsEuropees()
    {
        for (const Europea &e : europees) {
            const CasaEuropea &casa = casaEuropea(e.casa);
            const Sector &sector = sectorDe(e.sector);
            const Industria &ind = sector.industries.at(e.industria);
            Sintetic g(
                QStringLiteral("cataleg|europa|%1:%2").arg(QLatin1String(e.casa), QLatin1String(e.ticker)));
            Instrument i;
            i.curt = QString::fromLatin1(e.ticker);
            i.casa = QString::fromLatin1(e.casa);
            i.simbol = i.casa + QLatin1Char(':') + i.curt;
            i.nomCasa = QString::fromUtf8(casa.nom);
            const bool san = i.simbol == QLatin1String("BME:SAN");
            i.descripcio = arrel(g) + QLatin1Char(' ') + QString::fromUtf8(ind.paraula)
                + (qstrcmp(casa.codi, "BME") == 0 ? QStringLiteral(", S.A.") : QStringLiteral(" SE"));
            i.mena = QStringLiteral("accio");
            i.base = san ? 4.5 : std::round(logUniforme(g, 3, 700) * 100) / 100;
            i.moneda = QString::fromLatin1(casa.moneda);
            i.horari = Horari::madrid;
            i.volatilitat = san ? 0.016 : std::round(sector.volatilitat * g.entre(0.75, 1.3) * 10000) / 10000;
            i.sector = QString::fromUtf8(sector.nom);
            i.industria = QString::fromUtf8(ind.nom);
            i.pais = QString::fromUtf8(casa.pais);
            i.capitalitzacio = arrodonitA(logUniforme(g, 8e9, 3.2e11), 1e6);
            i.accions = std::round(i.capitalitzacio / i.base);
            i.volumDia = san ? 2.5e7 : std::round(i.accions * g.entre(0.002, 0.008));
            i.beta = std::round(sector.beta * g.entre(0.7, 1.3) * 100) / 100;
            i.isin = isin(QString::fromLatin1(casa.isin), g);
            i.destacat = san;
            afegeix(std::move(i));
        }
    }

    void criptoactius()
    {
        // `actius` and `bases` run in parallel: the same position in both is one asset, and that
        // position is its rank. Both loops below must append to both lists.
        QList<std::pair<QString, QString>> actius; // ticker, name
        QList<double> bases;
        for (const Cripto &c : criptos) {
            actius.append({QString::fromLatin1(c.ticker), QString::fromUtf8(c.nom)});
            bases.append(c.base);
        }
        for (const char *t : criptosMenors) {
            Sintetic g(QStringLiteral("cataleg|cripto|") + QLatin1String(t));
            QString nom = arrel(g);
            actius.append({QString::fromLatin1(t), nom});
            // Levels go down to 0.005, where rounding to cents as for stocks would turn 0.0064
            // into 0.01; hence arrodonit() here.
            bases.append(arrodonit(logUniforme(g, 0.005, 120)));
        }
        for (qsizetype rang = 0; rang < actius.size(); ++rang) {
            const auto &[ticker, nom] = actius.at(rang);
            Sintetic g(QStringLiteral("cataleg|cripto|valor|") + ticker);
            // The value falls as a power of the rank: before the drawn 10 percent either way, the
            // first asset has 1.3e12, the second about 4.3e11 and the hundredth about 8.2e8. It is
            // drawn once per asset, so that its listings on different exchanges show the same
            // market value.
            const double cap = arrodonitA(1.3e12 * std::pow(double(rang) + 1, -1.6) * g.entre(0.9, 1.1), 1e5);
            const double volatilitat
                = rang < 2 ? 0.03 + 0.005 * double(rang) : std::round(g.entre(0.04, 0.08) * 1000) / 1000;
            // Every asset trades against Tether on the spot market; the
            // largest also as perpetuals, and a few on other exchanges.
            QList<std::pair<QString, QString>> llocs{
                {QStringLiteral("BINANCE"), ticker + QStringLiteral("USDT")}};
            // Prepended, not appended, so that the perpetual is the first listing of the ticker.
            // As the first one wins in the index by ticker, a bare "BTC" resolves to
            // "BINANCEF:BTCUSDT", while the pair "BTCUSDT" is looked up as Binance's spot market.
            if (rang < 20)
                llocs.prepend({QStringLiteral("BINANCEF"), ticker + QStringLiteral("USDT")});
            if (rang < 10) {
                llocs.append({QStringLiteral("COINBASE"), ticker + QStringLiteral("-USD")});
                llocs.append({QStringLiteral("OKX"), ticker + QStringLiteral("-USDT")});
            }
            if (ticker == QLatin1String("XRP"))
                llocs.append({QStringLiteral("BYBIT"), QStringLiteral("XRPUSDT")});
            for (const auto &[casa, parell] : llocs) {
                Instrument i;
                i.curt = ticker;
                i.casa = casa;
                i.simbol = casa + QLatin1Char(':') + parell;
                static const QHash<QString, QString> noms{
                    {QStringLiteral("BINANCE"), QStringLiteral("Binance")},
                    {QStringLiteral("BINANCEF"), QStringLiteral("Binance Futures")},
                    {QStringLiteral("COINBASE"), QStringLiteral("Coinbase")},
                    {QStringLiteral("OKX"), QStringLiteral("OKX")},
                    {QStringLiteral("BYBIT"), QStringLiteral("Bybit")}};
                i.nomCasa = noms.value(casa);
                // Does not match "-USDT", whose last four characters are "USDT"; of the listings
                // above, only Coinbase's count as dollars.
                const bool dolar = parell.endsWith(QLatin1String("-USD"));
                i.descripcio = nom
                    + (dolar ? QStringLiteral(" / Dòlar dels EUA") : QStringLiteral(" / Tether"))
                    + (casa == QLatin1String("BINANCEF") ? QStringLiteral(" (perpetu)") : QString());
                i.mena = QStringLiteral("cripto");
                i.base = bases.at(rang);
                i.moneda = dolar ? QStringLiteral("USD") : QStringLiteral("USDT");
                i.horari = Horari::sempre;
                i.volatilitat = ticker == QLatin1String("XRP") ? 0.04
                    : ticker == QLatin1String("SOL")           ? 0.045
                                                               : volatilitat;
                i.capitalitzacio = cap;
                i.accions = std::round(cap / i.base);
                // The volumes the stand-in always gave its first symbols.
                static const QHash<QString, double> volums{{QStringLiteral("BINANCEF:BTCUSDT"), 250000},
                    {QStringLiteral("BINANCEF:ETHUSDT"), 3e6}, {QStringLiteral("BINANCE:BTCUSDT"), 30000},
                    {QStringLiteral("BINANCE:SOLUSDT"), 4e6}, {QStringLiteral("BYBIT:XRPUSDT"), 3e8}};
                // The fallback volume is an argument and so is computed even when the table has
                // the symbol. The draw therefore happens for each listing, and adding or removing
                // a row in `volums` does not alter the volumes of the listings that follow.
                i.volumDia = volums.value(i.simbol, std::round(i.accions * g.entre(0.01, 0.05)));
                i.categoria = rang < 20 ? QStringLiteral("Gran capitalització") : QStringLiteral("Altres");
                // The table of volumes also serves as the list of featured crypto-assets: giving a
                // symbol a fixed volume features it too, which puts it ahead in searches.
                i.destacat = volums.contains(i.simbol);
                afegeix(std::move(i));
            }
        }
    }

    // Takes everything from the two tables, without a generator. These instruments have neither
    // market value nor assets, so in the searches they have size zero and, at the same grade of
    // match, come after those that have one, unless they are featured.
    void divisesIFuturs()
    {
        for (const Divisa &d : divises) {
            Instrument i;
            i.curt = QString::fromLatin1(d.parell);
            i.casa = QStringLiteral("FX");
            i.simbol = QStringLiteral("FX:") + i.curt;
            i.nomCasa = QStringLiteral("Divises");
            i.descripcio = QString::fromUtf8(d.nom);
            i.mena = QStringLiteral("divisa");
            i.base = d.base;
            i.moneda = i.curt.right(3);
            i.horari = Horari::setmana;
            i.volatilitat = d.volatilitat;
            i.volumDia = 1e5;
            i.destacat = i.curt == QLatin1String("EURUSD");
            afegeix(std::move(i));
        }
        for (const Futur &f : futurs) {
            Instrument i;
            i.curt = QString::fromLatin1(f.ticker);
            i.casa = QString::fromLatin1(f.casa);
            i.simbol = i.casa + QLatin1Char(':') + i.curt;
            i.nomCasa = i.casa;
            i.descripcio = QString::fromUtf8(f.nom);
            i.mena = QStringLiteral("futur");
            i.base = f.base;
            i.moneda = QStringLiteral("USD");
            i.horari = Horari::setmana;
            i.volatilitat = f.volatilitat;
            i.volumDia = i.curt == QLatin1String("GC1!") ? 2e5 : 3e5;
            i.categoria = QString::fromUtf8(f.categoria);
            i.destacat = i.curt == QLatin1String("GC1!") || i.curt == QLatin1String("CL1!");
            afegeix(std::move(i));
        }
    }

    void fons()
    {
        constexpr int total = 3000;
        Sintetic g(QStringLiteral("cataleg|fons"));
        // Sixty management companies shared by the 3,000 funds, so that one house has many funds.
        // They come from their own generator, drawn before any fund; each fund then has a
        // generator seeded with its number.
        QStringList gestores;
        for (int k = 0; k < 60; ++k)
            gestores.append(arrel(g) + QLatin1Char(' ')
                + QString::fromUtf8(formesGestora[g.seguent() % std::size(formesGestora)]));
        QSet<QString> isins;
        for (int n = 0; n < total; ++n) {
            Sintetic gi(QStringLiteral("cataleg|fons|%1").arg(n));
            const CategoriaFons &cat = categoriesFons[gi.seguent() % std::size(categoriesFons)];
            const DomiciliFons &dom = domicilis[gi.seguent() % std::size(domicilis)];
            Instrument i;
            // The ISIN is the fund's ticker and the tail of its symbol, by which it is indexed, so
            // a repeat would hide one fund behind another. Drawing goes on from the same generator
            // until the code is new, which keeps the outcome the same in every run.
            do
                i.isin = isin(QString::fromLatin1(dom.prefix), gi);
            while (isins.contains(i.isin));
            isins.insert(i.isin);
            i.curt = i.isin;
            i.casa = QStringLiteral("FONS");
            i.simbol = QStringLiteral("FONS:") + i.isin;
            i.nomCasa = QStringLiteral("Fons d'inversió");
            i.gestora = gestores.at(qsizetype(gi.seguent() % quint64(gestores.size())));
            static const char *const classes[] = {"A", "B", "I", "R", "Acc", "Dist", "Clean"};
            // Takes only the first word of the house: a fund of "Beldor Asset Management" is
            // called "Beldor Global Equity Fund A". The class letter does not enter the ticker, so
            // two funds may share a name and still differ by ISIN.
            i.descripcio = i.gestora.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                + QString::fromLatin1(cat.paraula) + QStringLiteral(" Fund ")
                + QString::fromLatin1(classes[gi.seguent() % std::size(classes)]);
            i.mena = QStringLiteral("fons");
            i.base = std::round(logUniforme(gi, 6, 450) * 100) / 100;
            i.moneda = gi.unitat() < 0.8 ? QStringLiteral("EUR") : QStringLiteral("USD");
            i.horari = Horari::madrid;
            // Five decimals, where stocks have four: a money market fund at 0.0003 times 0.8 is
            // 0.00024, which four decimals would cut to 0.0002.
            i.volatilitat = std::round(cat.volatilitat * gi.entre(0.8, 1.25) * 100000) / 100000;
            i.categoria = QString::fromUtf8(cat.nom);
            i.pais = QString::fromUtf8(dom.pais);
            i.responsable = persona(gi);
            i.ter = std::round(cat.ter * gi.entre(0.6, 1.4) * 100) / 100;
            i.patrimoni = arrodonitA(logUniforme(gi, 5e6, 4e10), 1e4);
            i.accions = std::round(i.patrimoni / i.base);
            afegeix(std::move(i));
        }
    }
};

// ---- the search's generated tail ----

struct FormaCua {
    // A kind in the generated tail. Two of the exchange codes, XETR and FONS, also exist in the
    // catalogue proper, which is why generaCua() asks whether a symbol is taken; the others belong
    // to the tail alone.
    const char *mena;
    const char *casa;
    const char *nomCasa;
    const char *paraula; // after the made-up name
    const char *pais; // ISIN prefix; none for crypto-assets
    Horari horari;
    const char *moneda;
};

// The eight search kinds and one the client does not know.
const FormaCua formesCua[] = {
    {"accio", "OTC", "OTC Markets", "Holdings", "US", Horari::novaYork, "USD"},
    {"accio", "XETR", "Xetra", "AG", "DE", Horari::madrid, "EUR"},
    {"etf", "BATS", "Cboe BZX", "ETF", "US", Horari::novaYork, "USD"},
    {"fons", "FONS", "Fons d'inversió", "Fund", "AT", Horari::madrid, "EUR"},
    {"index", "IDX", "Índexs", "Index", "CH", Horari::novaYork, "USD"},
    {"divisa", "FXT", "Divises", "/ Dòlar", "GB", Horari::setmana, "USD"},
    {"futur", "CMEX", "CME", "Futures", "NL", Horari::setmana, "USD"},
    {"cripto", "DEX", "DEX", "Token", nullptr, Horari::sempre, "USDT"},
    {"bo", "BONS", "Bons", "Bond 2031", "BE", Horari::madrid, "EUR"},
};

// Lets Cataleg::busca() decide from the exchange code whether an unknown symbol could be in the
// tail, without generating it. It is read from formesCua, so a new row there is covered at once.
const QSet<QString> &casesCua()
{
    static const QSet<QString> c = [] {
        QSet<QString> r;
        for (const auto &f : formesCua)
            r.insert(QString::fromLatin1(f.casa));
        return r;
    }();
    return c;
}

// `n` instruments spread over the kinds, each with a ticker made from its
// number (so that no two meet) and, but for crypto-assets, an ISIN.
std::deque<Instrument> generaCua(qsizetype n, const std::function<bool(const QString &)> &ocupat)
{
    std::deque<Instrument> r;
    QSet<QString> isins;
    Sintetic g(QStringLiteral("cataleg|cua"));
    // Kind, exchange and currency texts are shared, not copied per row.
    QList<QString> menes, cases, nomsCases, paraules, monedes;
    for (const auto &f : formesCua) {
        menes.append(QString::fromLatin1(f.mena));
        cases.append(QString::fromLatin1(f.casa));
        nomsCases.append(QString::fromUtf8(f.nomCasa));
        paraules.append(QString::fromUtf8(f.paraula));
        monedes.append(QString::fromLatin1(f.moneda));
    }
    for (qsizetype k = 0; k < n; ++k) {
        // The kinds take turns, one row each, so the tail is spread evenly, and `k / 9` below
        // numbers the instruments within their kind.
        const qsizetype t = k % qsizetype(std::size(formesCua));
        const FormaCua &f = formesCua[t];
        Instrument i;
        // Five letters from the number: unique within a kind.
        QString ticker;
        qsizetype x = k / qsizetype(std::size(formesCua));
        // Writes the number in base 26 with A as zero. For k = 250 the kind is 7, crypto, and the
        // number 27, which is "AABB"; with the kind's letter J in front and the pair ending it
        // becomes "DEX:JAABBUSDT". Four letters hold 456,976 numbers per kind, far above the
        // 11,000 or so needed.
        for (int d = 0; d < 4; ++d) {
            ticker.prepend(QChar(u'A' + int(x % 26)));
            x /= 26;
        }
        // One letter per row of formesCua, in the same order. A new row needs its own letter here,
        // or its index would run past the last one.
        ticker.prepend(QChar(u"QVWXYZKJB"[t]));
        if (f.pais) {
            do
                i.isin = isin(QString::fromLatin1(f.pais), g);
            while (isins.contains(i.isin));
            isins.insert(i.isin);
        }
        i.mena = menes.at(t);
        i.casa = cases.at(t);
        i.nomCasa = nomsCases.at(t);
        i.moneda = monedes.at(t);
        i.horari = f.horari;
        // A fund's ticker is its ISIN, as in fons(), so the ISIN has to be drawn before this line.
        i.curt = i.mena == QLatin1String("cripto") ? ticker + QStringLiteral("USDT")
            : i.mena == QLatin1String("fons")      ? i.isin
                                                   : ticker;
        i.simbol = i.casa + QLatin1Char(':') + i.curt;
        // A taken symbol drops the row without a replacement. The numbers already drawn for its
        // ISIN are spent all the same, and the tail ends one shorter than `n`.
        if (ocupat(i.simbol))
            continue;
        QString nom = arrel(g);
        // Few futures answer a one-letter search, as in the real lists.
        while (i.mena == QLatin1String("futur") && nom.startsWith(QLatin1Char('A')))
            nom = arrel(g);
        i.descripcio = nom + QLatin1Char(' ') + paraules.at(t);
        i.base = std::round(logUniforme(g, 2, 400) * 100) / 100;
        i.volatilitat = std::round(g.entre(0.005, 0.05) * 10000) / 10000;
        i.volumDia = std::round(logUniforme(g, 1e3, 1e7));
        // At most 5e9, below the 6e9 or so of the smallest US company in the catalogue, so that
        // with an equally good match the catalogue's US companies come before the tail.
        i.capitalitzacio = std::round(logUniforme(g, 1e6, 5e9));
        r.push_back(std::move(i));
    }
    return r;
}

// US stocks and ETFs alike, since both keep New York hours; composicio() adds its own test for
// stocks.
bool esEua(const Instrument &i)
{
    return i.horari == Horari::novaYork && i.casa != QLatin1String("INDEX");
}

} // namespace

// The order of these calls becomes the order of the catalogue and decides which instrument a bare
// ticker means, so the US stocks must go first. What is stored in the indexes is a position in
// m_instruments, and funds are left out here: ambFons() appends them later without touching either
// index.
Cataleg::Cataleg()
{
    Constructor c;
    c.empresesEua();
    c.etfsEua();
    c.indexs();
    c.accionsEuropees();
    c.criptoactius();
    c.divisesIFuturs();
    m_perSimbol.reserve(c.llista.size());
    for (Instrument &i : c.llista) {
        const qsizetype k = qsizetype(m_instruments.size());
        m_perSimbol.insert(i.simbol, k);
        // The first listing of a ticker wins: US listings come first.
        if (!m_perCurt.contains(i.curt))
            m_perCurt.insert(i.curt, k);
        m_instruments.push_back(std::move(i));
    }
}

// Appends the funds after everything that the constructor placed, so the positions stored earlier
// remain right. Growing a deque at its end does not move its elements, so pointers already handed
// out stay valid too. Funds have their own index by symbol, which this fills while m_perSimbol
// stays as the constructor left it.
void Cataleg::ambFons() const
{
    std::call_once(m_fons, [this] {
        Constructor c;
        c.fons();
        m_fonsPerSimbol.reserve(c.llista.size());
        for (Instrument &i : c.llista) {
            m_fonsPerSimbol.insert(i.simbol, qsizetype(m_instruments.size()));
            m_instruments.push_back(std::move(i));
        }
    });
}

// Makes the funds first, so a walk over the result includes them. Methods that have no use for
// funds, such as destacats() and composicio(), read m_instruments directly and avoid that cost.
const std::deque<Instrument> &Cataleg::instruments() const
{
    ambFons();
    return m_instruments;
}

// Looks in three places from cheap to dear: the constructor's index, the funds, the generated
// tail. An unknown "NASDAQ:" symbol ends with null after the first, while an unknown "XETR:" or
// "FONS:" one makes the whole tail before the answer is null.
const Instrument *Cataleg::busca(const QString &simbol) const
{
    if (const auto it = m_perSimbol.constFind(simbol); it != m_perSimbol.cend())
        return &m_instruments.at(size_t(*it));
    if (simbol.startsWith(QLatin1String("FONS:"))) {
        ambFons();
        const auto it = m_fonsPerSimbol.constFind(simbol);
        if (it != m_fonsPerSimbol.cend())
            return &m_instruments.at(size_t(*it));
    }
    // The tail only for its own exchanges: other unknown symbols do not
    // make it.
    if (!casesCua().contains(simbol.section(QLatin1Char(':'), 0, 0)))
        return nullptr;
    ambCua();
    const auto it = m_cuaPerSimbol.constFind(simbol);
    return it == m_cuaPerSimbol.cend() ? nullptr : &m_cua.at(size_t(*it));
}

// The order of the attempts settles ambiguous names: a full symbol wins over a ticker, and a
// ticker over a Binance pair. Null means that none of them matched.
const Instrument *Cataleg::resol(const QString &text) const
{
    if (const Instrument *i = busca(text))
        return i;
    // Holds tickers of the constructor's instruments only. That is why a fund needs the attempt by
    // ISIN at the end, and why a bare ticker from the tail is not found unless it is a fund's
    // 12-character ISIN.
    if (const auto it = m_perCurt.constFind(text); it != m_perCurt.cend())
        return &m_instruments.at(size_t(*it));
    // A crypto pair without its exchange ("BTCUSDT"): Binance's.
    if (const Instrument *i = busca(QStringLiteral("BINANCE:") + text))
        return i;
    // A currency pair as the quote stream names it ("EURUSD=X").
    if (text.endsWith(QLatin1String("=X")) && text.size() > 2)
        return busca(QStringLiteral("FX:") + text.chopped(2));
    // A fund's ticker is its ISIN.
    return text.size() == 12 ? busca(QStringLiteral("FONS:") + text) : nullptr;
}

// Works in three steps: a rule chosen by the index's ticker says who may enter, the largest by
// market value are kept up to a limit, and the weights are shares of the total. Null, an unknown
// symbol or an instrument of another kind gives an empty list.
QList<Membre> Cataleg::composicio(const QString &index) const
{
    const Instrument *i = busca(index);
    if (!i || i->mena != QLatin1String("index"))
        return {};
    const QString t = i->curt;
    // The branches below fill these three: who may enter, how many at most (-1 for no limit) and
    // whether the weight follows the price instead of the market value, as it does in the Dow
    // Jones.
    std::function<bool(const Instrument &)> entra;
    qsizetype maxim = -1;
    bool perPreu = false;
    static const QHash<QString, QString> perCasa{{QStringLiteral("IBEX"), QStringLiteral("BME")},
        {QStringLiteral("DAX"), QStringLiteral("XETR")},
        {QStringLiteral("CAC40"), QStringLiteral("EURONEXT")}, {QStringLiteral("AEX"), QStringLiteral("AMS")},
        {QStringLiteral("FTSEMIB"), QStringLiteral("MIL")}, {QStringLiteral("UKX"), QStringLiteral("LSE")},
        {QStringLiteral("SMI"), QStringLiteral("SIX")}};
    const auto accio = [](const Instrument &x) { return x.mena == QLatin1String("accio"); };
    if (t == QLatin1String("SPX")) {
        entra = [&](const Instrument &x) { return accio(x) && esEua(x); };
    } else if (t == QLatin1String("NDX") || t == QLatin1String("IXIC")) {
        entra = [&](const Instrument &x) { return accio(x) && x.casa == QLatin1String("NASDAQ"); };
        if (t == QLatin1String("NDX"))
            maxim = 100;
    } else if (t == QLatin1String("DJI")) {
        entra = [&](const Instrument &x) { return accio(x) && esEua(x); };
        maxim = 30;
        perPreu = true;
    } else if (t == QLatin1String("SOX")) {
        entra
            = [&](const Instrument &x) { return accio(x) && x.industria == QLatin1String("Semiconductors"); };
    } else if (perCasa.contains(t)) {
        const QString casa = perCasa.value(t);
        // The exchange is captured by value because the local `casa` ends with this branch, while
        // the rule is called further down. `accio` lives as long as the function and can be
        // captured by reference.
        entra = [&accio, casa](const Instrument &x) { return accio(x) && x.casa == casa; };
    } else if (t == QLatin1String("SX5E") || t == QLatin1String("SXXP")) {
        entra = [&](const Instrument &x) {
            // The broad index takes every European stock; the other keeps those quoted in euros,
            // which leaves out London and Zurich.
            return accio(x) && x.horari == Horari::madrid
                && (t == QLatin1String("SXXP") || x.moneda == QLatin1String("EUR"));
        };
        if (t == QLatin1String("SX5E"))
            maxim = 50;
    } else {
        return {};
    }
    QList<const Instrument *> membres;
    for (const Instrument &x : m_instruments) // funds are in no index
        if (entra(x))
            membres.append(&x);
    // Membership by market value, as the real indices choose theirs.
    std::stable_sort(membres.begin(), membres.end(),
        [](const Instrument *a, const Instrument *b) { return a->capitalitzacio > b->capitalitzacio; });
    if (maxim >= 0 && membres.size() > maxim)
        membres.resize(maxim);
    // The divisor for the weights. Price and market value are taken the same way here and below,
    // so that the weights add up to 100: with prices that sum to 6,000, a stock at 420 weighs 7
    // percent. With no members nothing is divided.
    double total = 0;
    for (const Instrument *m : membres)
        total += perPreu ? m->base : m->capitalitzacio;
    QList<Membre> r;
    r.reserve(membres.size());
    for (const Instrument *m : membres)
        r.append({m, 100 * (perPreu ? m->base : m->capitalitzacio) / total});
    // Needed for the Dow Jones, whose members were ordered by market value but are weighted by
    // price. For the other indices both orders agree, and the stable sort leaves them as they are.
    std::stable_sort(r.begin(), r.end(), [](const Membre &a, const Membre &b) { return a.pes > b.pes; });
    return r;
}

// A plain walk over the catalogue with the funds, but without the tail; cercaPerGrups() is the one
// that covers both. Blank text or a limit of zero or less gives an empty list before the funds are
// made.
QList<const Instrument *> Cataleg::cerca(const QString &text, qsizetype maxim) const
{
    const QString q = text.trimmed();
    if (q.isEmpty() || maxim <= 0)
        return {};
    struct Trobat {
        // 0 for an exact ticker or symbol, 1 for a ticker that begins with the text, 2 for the
        // other matches. The lower grade goes first, whatever the size.
        int grau;
        double mida;
        const Instrument *i;
    };
    QList<Trobat> trobats;
    for (const Instrument &i : instruments()) {
        int grau;
        if (i.curt.compare(q, Qt::CaseInsensitive) == 0 || i.simbol.compare(q, Qt::CaseInsensitive) == 0)
            grau = 0;
        else if (i.curt.startsWith(q, Qt::CaseInsensitive))
            grau = 1;
        else if (i.simbol.contains(q, Qt::CaseInsensitive) || i.descripcio.contains(q, Qt::CaseInsensitive)
            || (!i.isin.isEmpty() && i.isin.compare(q, Qt::CaseInsensitive) == 0))
            grau = 2;
        else
            continue;
        // The bonus of 1e15 is far above the largest market value, some 3.6e12, so a featured
        // instrument goes before the others of its grade but does not jump to a better grade.
        trobats.append({grau, std::max(i.capitalitzacio, i.patrimoni) + (i.destacat ? 1e15 : 0), &i});
    }
    // A stable sort keeps catalogue order between equals, which matters for currencies, futures
    // and indices: without a market value they tie at zero.
    std::stable_sort(trobats.begin(), trobats.end(), [](const Trobat &a, const Trobat &b) {
        return a.grau != b.grau ? a.grau < b.grau : a.mida > b.mida;
    });
    QList<const Instrument *> r;
    for (qsizetype k = 0; k < trobats.size() && k < maxim; ++k)
        r.append(trobats.at(k).i);
    return r;
}

QList<const Instrument *> Cataleg::destacats() const
{
    QList<const Instrument *> r;
    for (const Instrument &i : m_instruments) // no fund is featured
        if (i.destacat)
            r.append(&i);
    return r;
}

// Built on the first call and kept for the whole run, so pointers obtained through it remain
// valid. The object is const for callers; funds, tail and search index are mutable members that it
// adds when they are first needed.
const Cataleg &cataleg()
{
    static const Cataleg c;
    return c;
}

const std::deque<Instrument> &instruments()
{
    return cataleg().instruments();
}

// Recognises the stream's names by their first character or ending and turns them into full
// symbols; whatever has no such mark goes to resol(). The names in the two tables are those that
// cannot be derived by rule.
const Instrument *resolYahoo(const QString &simbol)
{
    static const QHash<QString, QString> indexs{{QStringLiteral("^GSPC"), QStringLiteral("INDEX:SPX")},
        {QStringLiteral("^NDX"), QStringLiteral("INDEX:NDX")},
        {QStringLiteral("^DJI"), QStringLiteral("INDEX:DJI")},
        {QStringLiteral("^IXIC"), QStringLiteral("INDEX:IXIC")},
        {QStringLiteral("^RUT"), QStringLiteral("INDEX:RUT")},
        {QStringLiteral("^VIX"), QStringLiteral("INDEX:VIX")},
        {QStringLiteral("^STOXX50E"), QStringLiteral("INDEX:SX5E")},
        {QStringLiteral("^IBEX"), QStringLiteral("INDEX:IBEX")},
        {QStringLiteral("^GDAXI"), QStringLiteral("INDEX:DAX")},
        {QStringLiteral("^FCHI"), QStringLiteral("INDEX:CAC40")},
        {QStringLiteral("^FTSE"), QStringLiteral("INDEX:UKX")},
        {QStringLiteral("^N225"), QStringLiteral("INDEX:N225")},
        {QStringLiteral("^HSI"), QStringLiteral("INDEX:HSI")},
        {QStringLiteral("^SOX"), QStringLiteral("INDEX:SOX")}};
    static const QHash<QString, QString> futurs{{QStringLiteral("GC"), QStringLiteral("COMEX:GC1!")},
        {QStringLiteral("SI"), QStringLiteral("COMEX:SI1!")},
        {QStringLiteral("HG"), QStringLiteral("COMEX:HG1!")},
        {QStringLiteral("CL"), QStringLiteral("NYMEX:CL1!")},
        {QStringLiteral("BZ"), QStringLiteral("NYMEX:BZ1!")},
        {QStringLiteral("NG"), QStringLiteral("NYMEX:NG1!")},
        {QStringLiteral("ZC"), QStringLiteral("CBOT:ZC1!")},
        {QStringLiteral("ZW"), QStringLiteral("CBOT:ZW1!")}};
    // A name that is not in the table gives a null string, which is no instrument's symbol, so the
    // result is null. The futures below behave the same way.
    if (simbol.startsWith(QLatin1Char('^')))
        return busca(indexs.value(simbol));
    // Dollar pairs are answered with Binance's Tether market: "BTC-USD" becomes "BINANCE:BTCUSDT".
    if (simbol.endsWith(QLatin1String("-USD")))
        return busca(QStringLiteral("BINANCE:") + simbol.chopped(4) + QStringLiteral("USDT"));
    if (simbol.endsWith(QLatin1String("=X")))
        return busca(QStringLiteral("FX:") + simbol.chopped(2));
    // The table is needed because the exchange depends on the product: "GC=F" is "COMEX:GC1!", but
    // "CL=F" is "NYMEX:CL1!".
    if (simbol.endsWith(QLatin1String("=F")))
        return busca(futurs.value(simbol.chopped(2)));
    // Names the Madrid listing outright: "SAN.MC" becomes "BME:SAN". The three characters removed
    // are the ending with its dot.
    if (simbol.endsWith(QLatin1String(".MC")))
        return busca(QStringLiteral("BME:") + simbol.chopped(3));
    return cataleg().resol(simbol);
}

const Instrument *busca(const QString &simbol)
{
    return cataleg().busca(simbol);
}

bool esBorsa(const Instrument &i)
{
    return i.mena == QLatin1String("accio") || i.mena == QLatin1String("etf");
}

// First in catalogue order, so the same fund in every run. It goes through instruments() and
// therefore makes the funds if they are not there yet. Null if no fund has exactly this category.
const Instrument *primerFons(const QString &categoria)
{
    for (const Instrument &i : instruments())
        if (i.mena == QLatin1String("fons") && i.categoria == categoria)
            return &i;
    return nullptr;
}

QString camiLogo(const Instrument &i)
{
    // The picture's name holds only what the logo route accepts.
    QString nom;
    // Other characters are dropped, not replaced: "BRK.B" gives "brkb" and "GC1!" gives "gc1". As
    // the exchange is not part of the name, all listings of Bitcoin share "btc.png".
    for (QChar c : i.curt.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            nom += c;
    return QStringLiteral("/api/imatge/logos/%1.png").arg(nom.left(30));
}

} // namespace Mercats

// ---- the search ----

namespace Mercats {

const std::deque<Instrument> &Cataleg::cua() const
{
    ambCua();
    return m_cua;
}

// Makes the tail once, sized to what the catalogue lacks of midaCerca. It calls ambFons() while
// its own flag is being run; that works because the flags differ, but ambFons() must in turn not
// call this, or the two would wait for each other.
void Cataleg::ambCua() const
{
    std::call_once(m_cuaFeta, [this] {
        // The funds must exist first: their number enters the subtraction, and the check for taken
        // symbols looks in their index.
        ambFons();
        const qsizetype falten = std::max<qsizetype>(0, midaCerca - qsizetype(m_instruments.size()));
        m_cua = generaCua(falten, [this](const QString &s) {
            return m_perSimbol.contains(s) || m_fonsPerSimbol.contains(s);
        });
        m_cuaPerSimbol.reserve(qsizetype(m_cua.size()));
        for (size_t k = 0; k < m_cua.size(); ++k)
            m_cuaPerSimbol.insert(m_cua.at(k).simbol, qsizetype(k));
    });
}

// Every token of every instrument, sorted: a search is a range of tokens
// that begin with the query's longest word.
struct Cataleg::Index {
    // Where a token came from, which decides how good a match on it is: the ticker, the full
    // symbol, or anything else, such as the ISIN or a word of the name.
    enum Tipus : quint8 { curt, simbol, altre };
    struct Entrada {
        QString token;
        // A position shared by `instruments`, `mida` and `paller`, which run in parallel.
        qint32 i;
        Tipus tipus;
    };
    std::vector<const Instrument *> instruments;
    // The size by which equals in a grade are ranked, computed as in cerca() and kept here so that
    // a search does not have to work it out again.
    std::vector<double> mida;
    std::vector<Entrada> entrades;
    // Each instrument's tokens as " t1 t2 …": a word begins a token when
    // " word" is in it.
    std::vector<QString> paller;
};

namespace {

// The words of a name: split at white space, and again at anything that
// is not a letter or a digit ("S&P 500" gives "s&p", "s", "p", "500").
void paraules(const QString &text, QStringList &r)
{
    const QString t = text.toLower();
    for (const QString &w : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The word goes in whole before its pieces, so that a search with the punctuation typed
        // ("s&p") finds it as well as one without.
        r.append(w);
        QString tros;
        for (QChar c : w) {
            if (c.isLetterOrNumber()) {
                tros += c;
            } else if (!tros.isEmpty()) {
                r.append(tros);
                tros.clear();
            }
        }
        // A word without punctuation comes out as one piece equal to itself, and is already in the
        // list. "inc." does differ from its piece "inc", so both are kept.
        if (!tros.isEmpty() && tros != w)
            r.append(tros);
    }
}

// The first two places are fixed: the ticker, then the full symbol. index() tells the type of a
// token by these positions, so new tokens must be added after them.
QStringList tokensDe(const Instrument &i)
{
    QStringList r{i.curt.toLower(), i.simbol.toLower()};
    if (!i.isin.isEmpty())
        r.append(i.isin.toLower());
    // Gives the exchange and the part after the colon as tokens of their own. For a crypto-asset
    // that part is the pair, "btcusdt", which differs from its ticker "btc" and would not be found
    // by its beginning otherwise.
    for (const QString &p : i.simbol.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts))
        r.append(p);
    paraules(i.descripcio, r);
    return r;
}

} // namespace

// Built on the first grouped search, which makes the funds and the tail too. It keeps pointers
// into both deques; that holds because neither of them changes once ambCua() is done.
const Cataleg::Index &Cataleg::index() const
{
    std::call_once(m_indexFet, [this] {
        auto ix = std::make_shared<Index>();
        ambCua();
        for (const Instrument &i : m_instruments)
            ix->instruments.push_back(&i);
        for (const Instrument &i : m_cua)
            ix->instruments.push_back(&i);
        ix->entrades.reserve(ix->instruments.size() * 7);
        ix->mida.reserve(ix->instruments.size());
        for (size_t k = 0; k < ix->instruments.size(); ++k) {
            const Instrument &i = *ix->instruments.at(k);
            ix->mida.push_back(std::max(i.capitalitzacio, i.patrimoni) + (i.destacat ? 1e15 : 0));
            const QStringList t = tokensDe(i);
            // The leading space gives the first token the same form as the rest, so one test for a
            // space plus the word finds the beginning of any token.
            ix->paller.push_back(QLatin1Char(' ') + t.join(QLatin1Char(' ')));
            // A token that repeats within an instrument is entered once, with the type of its
            // first appearance. The ticker of a stock also comes back as a part of its symbol; it
            // stays marked as the ticker because that came first.
            QSet<QString> vistos;
            for (qsizetype j = 0; j < t.size(); ++j) {
                if (t.at(j).isEmpty() || vistos.contains(t.at(j)))
                    continue;
                vistos.insert(t.at(j));
                ix->entrades.push_back(
                    {t.at(j), qint32(k), j == 0 ? Index::curt : j == 1 ? Index::simbol : Index::altre});
            }
        }
        // The binary searches in cercaPerGrups() depend on this order, and on comparing tokens
        // with the same operator.
        std::sort(ix->entrades.begin(), ix->entrades.end(),
            [](const Index::Entrada &a, const Index::Entrada &b) { return a.token < b.token; });
        m_index = std::move(ix);
    });
    return *m_index;
}

// Finds candidates through the longest word, checks the other words against each candidate, then
// sorts and trims group by group. The result joins the groups in rising order of their number, so
// the best of group 0 come first and a later group may begin with a better match than the last of
// an earlier one.
QList<const Instrument *> Cataleg::cercaPerGrups(
    const QString &text, qsizetype perGrup, const std::function<int(const Instrument &)> &grup) const
{
    const QString q = text.trimmed().toLower();
    if (q.isEmpty() || perGrup <= 0)
        return {};
    const QStringList mots = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The longest word usually begins the fewest tokens, so it leaves the shortest range to go
    // through. With words of equal length the first is kept.
    QString primer = mots.first();
    for (const QString &m : mots)
        if (m.size() > primer.size())
            primer = m;
    const Index &ix = index();
    // The range of tokens that begin with the longest word.
    const auto menor = [](const Index::Entrada &e, const QString &t) { return e.token < t; };
    auto it = std::lower_bound(ix.entrades.begin(), ix.entrades.end(), primer, menor);
    // The end of the range: the prefix followed by the highest 16-bit value sorts after the tokens
    // that begin with the prefix. For "app" the range takes in "app" and "apple" and stops before
    // "apq".
    const auto fi = std::lower_bound(it, ix.entrades.end(), primer + QChar(0xffff), menor);
    // 255 marks an instrument not reached yet. It lets `tocats` list each one once, although
    // several of its tokens may lie in the range, and being above the real grades it gives way to
    // the first of them in std::min.
    std::vector<quint8> grau(ix.instruments.size(), 255);
    std::vector<qint32> tocats;
    for (; it != fi; ++it) {
        quint8 g = 2;
        // Grade 0 needs a single word that is the whole ticker or the whole symbol. With several
        // words the best grade is 1, for a ticker that begins with the longest of them.
        if (mots.size() == 1 && it->tipus != Index::altre && it->token == q)
            g = 0;
        else if (it->tipus == Index::curt)
            g = 1;
        quint8 &actual = grau[size_t(it->i)];
        if (actual == 255)
            tocats.push_back(it->i);
        actual = std::min(actual, g);
    }
    struct Trobat {
        quint8 grau;
        double mida;
        qint32 i;
    };
    QList<QList<Trobat>> grups;
    for (qint32 i : tocats) {
        const Instrument &ins = *ix.instruments.at(size_t(i));
        // A single word needs no check, since the range itself proves that it begins a token.
        if (mots.size() > 1) {
            // Every other word must begin one of its tokens too.
            const QString &paller = ix.paller.at(size_t(i));
            const bool tots = std::all_of(mots.begin(), mots.end(),
                [&](const QString &m) { return paller.contains(QLatin1Char(' ') + m); });
            if (!tots)
                continue;
        }
        // Without a function everything falls into group 0, and `perGrup` becomes the limit of the
        // whole result.
        const int g = grup ? grup(ins) : 0;
        if (g < 0)
            continue;
        // The list grows up to the number received, so groups that nothing fell into stay empty
        // and add nothing to the result. The numbers should be small, as each one up to the
        // largest takes a place.
        while (grups.size() <= g)
            grups.append(QList<Trobat>());
        grups[g].append({grau[size_t(i)], ix.mida.at(size_t(i)), i});
    }
    // The last comparison, by position, leaves no two entries equal. Neither nth_element nor sort
    // keeps the order of equals, so without it the same search could return ties in a different
    // order.
    const auto abans = [](const Trobat &a, const Trobat &b) {
        if (a.grau != b.grau)
            return a.grau < b.grau;
        if (a.mida != b.mida)
            return a.mida > b.mida;
        return a.i < b.i;
    };
    QList<const Instrument *> r;
    for (QList<Trobat> &g : grups) {
        if (g.size() > perGrup) {
            // Moves the best `perGrup` entries to the front without ordering the rest. A
            // one-letter search can reach thousands of instruments, and only the few that are kept
            // get fully sorted.
            std::nth_element(g.begin(), g.begin() + perGrup, g.end(), abans);
            g.resize(perGrup);
        }
        std::sort(g.begin(), g.end(), abans);
        for (const Trobat &t : g)
            r.append(ix.instruments.at(size_t(t.i)));
    }
    return r;
}

} // namespace Mercats
