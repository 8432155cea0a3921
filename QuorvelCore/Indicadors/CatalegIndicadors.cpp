#include "Indicadors/CatalegIndicadors.h"

#include "Fonaments/Idioma.h"

#include <QHash>
#include <QMap>
#include <QMutex>

size_t qHash(MenaLinia m, size_t seed)
{
    return ::qHash(int(m), seed);
}

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

using P = QList<ParamIndicador>;
using L = QList<LiniaIndicador>;
constexpr MenaLinia linia = MenaLinia::linia;
constexpr MenaLinia histo = MenaLinia::histograma;

DefinicioIndicador def(const char *clau, const char *nom, const char *curt, const char *grup, bool sobrePreu,
    P params, L linies, QList<double> guies = {}, const char *remot = nullptr)
{
    DefinicioIndicador d;
    d.clau = u(clau);
    d.nom = u(nom);
    d.curt = u(curt);
    d.grup = u(grup);
    d.sobrePreu = sobrePreu;
    d.params = std::move(params);
    d.linies = std::move(linies);
    d.guies = std::move(guies);
    if (remot)
        d.remot = u(remot);
    return d;
}

LiniaIndicador lin(const char *clau, const char *nom, const char *rol, MenaLinia mena = linia,
    bool discontinua = false, bool gros = false)
{
    return LiniaIndicador(u(clau), u(nom), u(rol), mena, discontinua, gros);
}

ParamIndicador par(const char *nom, double defecte)
{
    return ParamIndicador(u(nom), defecte);
}

// Lines shared by the three channel kinds.
L bandes(const char *rol, const char *alta, const char *mitja, const char *baixa, const char *rolAlt,
    const char *rolBaix)
{
    return {lin("alta", alta, rolAlt ? rolAlt : rol), lin("mitja", mitja, "neutre", linia, true),
        lin("baixa", baixa, rolBaix ? rolBaix : rol)};
}

const char *const grupMitjanes = "mitjanes";
const char *const canals = "canals";
const char *const tendencia = "tendència";
const char *const oscil = "oscil·ladors";
const char *const volatilitat = "volatilitat";
const char *const volum = "volum";
const char *const perpetus = "perpetus";

QList<DefinicioIndicador> construeix()
{
    // clang-format off
    return {
        def("sma", perTraduir("Mitjana mòbil simple"), "SMA", grupMitjanes, true, {par("n", 20)}, {lin("sma", "SMA", "a")}),
        def("ema", perTraduir("Mitjana mòbil exponencial"), "EMA", grupMitjanes, true, {par("n", 21)}, {lin("ema", "EMA", "b")}),
        def("wma", perTraduir("Mitjana mòbil ponderada"), "WMA", grupMitjanes, true, {par("n", 20)}, {lin("wma", "WMA", "c")}),
        def("hma", perTraduir("Mitjana de Hull"), "HMA", grupMitjanes, true, {par("n", 21)}, {lin("hma", "HMA", "d")}),
        def("bollinger", perTraduir("Bandes de Bollinger"), "BB", canals, true, {par("n", 20), par("k", 2)},
            bandes("a", perTraduir("Banda alta"), perTraduir("Mitjana"), perTraduir("Banda baixa"), nullptr, nullptr)),
        def("keltner", perTraduir("Canals de Keltner"), "KC", canals, true, {par("n", 20), par("mult", 2)},
            bandes("e", perTraduir("Banda alta"), perTraduir("Mitjana"), perTraduir("Banda baixa"), nullptr, nullptr)),
        def("donchian", perTraduir("Canals de Donchian"), "DC", canals, true, {par("n", 20)},
            bandes(nullptr, perTraduir("Màxim"), perTraduir("Mig"), perTraduir("Mínim"), "puja", "baixa")),
        def("envelope", perTraduir("Sobre percentual"), "ENV", canals, true, {par("n", 20), par("pct", 2.5)},
            {lin("alta", perTraduir("Sostre"), "c"), lin("baixa", perTraduir("Terra"), "c")}),
        def("vwap", perTraduir("Preu mitjà per volum (sessió)"), "VWAP", volum, true, {}, {lin("vwap", "VWAP", "b")}),
        def("supertrend", perTraduir("SuperTrend"), "ST", tendencia, true, {par("n", 10), par("mult", 3)},
            {lin("st", perTraduir("SuperTrend"), "d")}),
        def("psar", perTraduir("SAR parabòlic"), "PSAR", tendencia, true, {par("pas", 0.02), par("max", 0.2)},
            {lin("psar", "PSAR", "neutre", MenaLinia::punts)}),
        def("ichimoku", perTraduir("Núvol d'Ichimoku"), "ICH", tendencia, true,
            {par("curt", 9), par("mig", 26), par("llarg", 52)},
            {lin("tenkan", "Tenkan", "a"), lin("kijun", "Kijun", "baixa"), lin("spanA", perTraduir("Span A"), "puja"),
             lin("spanB", perTraduir("Span B"), "e")}),
        def("rsi", perTraduir("Força relativa"), "RSI", oscil, false, {par("n", 14)}, {lin("rsi", "RSI", "c")}, {30, 70}),
        def("macd", perTraduir("MACD"), "MACD", oscil, false, {par("curt", 12), par("llarg", 26), par("senyal", 9)},
            {lin("macd", "MACD", "a"), lin("senyal", perTraduir("Senyal"), "e"),
             lin("histograma", perTraduir("Histograma"), "neutre", histo)}, {0}),
        def("estocastic", perTraduir("Estocàstic"), "STOCH", oscil, false, {par("n", 14), par("k", 3), par("d", 3)},
            {lin("k", "%K", "a"), lin("d", "%D", "e")}, {20, 80}),
        def("stochrsi", perTraduir("Estocàstic del RSI"), "STOCHRSI", oscil, false, {par("n", 14)},
            {lin("v", "StochRSI", "d")}, {20, 80}),
        def("williams", perTraduir("Williams %R"), "%R", oscil, false, {par("n", 14)}, {lin("r", "%R", "e")}, {-80, -20}),
        def("cci", perTraduir("Canal de mercaderies"), "CCI", oscil, false, {par("n", 20)}, {lin("cci", "CCI", "a")},
            {-100, 0, 100}),
        def("roc", perTraduir("Ritme de canvi"), "ROC", oscil, false, {par("n", 9)}, {lin("roc", "ROC", "c")}, {0}),
        def("momentum", perTraduir("Moment"), "MOM", oscil, false, {par("n", 10)}, {lin("mom", perTraduir("Moment"), "a")},
            {0}),
        def("ao", perTraduir("Oscil·lador meravellós"), "AO", oscil, false, {par("curt", 5), par("llarg", 34)},
            {lin("ao", "AO", "neutre", histo)}, {0}),
        def("atr", perTraduir("Rang cert mitjà"), "ATR", volatilitat, false, {par("n", 14)}, {lin("atr", "ATR", "e")}),
        def("adx", perTraduir("Direcció mitjana"), "ADX", tendencia, false, {par("n", 14)},
            {lin("adx", "ADX", "text"), lin("mesdi", "+DI", "puja"), lin("menysdi", "\u2212DI", "baixa")}, {20, 25}),
        def("volum", perTraduir("Volum"), "VOL", volum, false, {},
            {lin("volum", perTraduir("Volum"), "neutre", histo, false, true)}),
        def("obv", perTraduir("Volum equilibrat"), "OBV", volum, false, {}, {lin("obv", "OBV", "a")}),
        def("mfi", perTraduir("Flux de diners"), "MFI", volum, false, {par("n", 14)}, {lin("mfi", "MFI", "d")}, {20, 80}),
        def("cmf", perTraduir("Flux de Chaikin"), "CMF", volum, false, {par("n", 20)}, {lin("cmf", "CMF", "c")}, {0}),
        def("oi", perTraduir("Interès obert"), "OI", perpetus, false, {},
            {lin("oi", perTraduir("Interès obert"), "neutre", MenaLinia::espelma, false, true)}, {}, "oi"),
        def("funding", perTraduir("Finançament"), "FUND", perpetus, false, {},
            {lin("funding", perTraduir("Finançament"), "b", histo)}, {0}, "funding"),
        def("liquidacions", perTraduir("Liquidacions"), "LIQ", perpetus, false, {},
            {lin("llargs", perTraduir("Llargs liquidats"), "baixa", histo, false, true),
             lin("curts", perTraduir("Curts liquidats"), "puja", histo, false, true)}, {0}, "liquidacions"),
        def("desviacio", perTraduir("Desviació típica"), "STDEV", volatilitat, false, {par("n", 20)},
            {lin("sd", perTraduir("Desviació"), "neutre")}),
    };
    // clang-format on
}

struct Registre {
    QMutex pany;
    QHash<QString, DefinicioIndicador> definicions;
};

Registre &registre()
{
    static Registre r;
    return r;
}

} // namespace

const QList<DefinicioIndicador> &catalegIndicadors()
{
    static const QList<DefinicioIndicador> c = construeix();
    return c;
}

const QList<GrupIndicadors> &grupsIndicadors()
{
    static const QList<GrupIndicadors> g{
        {u(grupMitjanes), u(perTraduir("Mitjanes"))},
        {u(canals), u(perTraduir("Canals"))},
        {u(tendencia), u(perTraduir("Tendència"))},
        {u(oscil), u(perTraduir("Oscil·ladors"))},
        {u(volatilitat), u(perTraduir("Volatilitat"))},
        {u(volum), u(perTraduir("Volum"))},
        {u(perpetus), u(perTraduir("Perpetus"))},
    };
    return g;
}

std::optional<DefinicioIndicador> definicio(const QString &clau)
{
    if (clau.startsWith(QLatin1String("script:")))
        return RegistreScripts::definicio(clau);
    for (const DefinicioIndicador &d : catalegIndicadors())
        if (d.clau == clau)
            return d;
    return std::nullopt;
}

void RegistreScripts::posa(const DefinicioIndicador &d)
{
    Registre &r = registre();
    QMutexLocker l(&r.pany);
    r.definicions.insert(d.clau, d);
}

void RegistreScripts::treu(const QString &clau)
{
    Registre &r = registre();
    QMutexLocker l(&r.pany);
    r.definicions.remove(clau);
}

std::optional<DefinicioIndicador> RegistreScripts::definicio(const QString &clau)
{
    Registre &r = registre();
    QMutexLocker l(&r.pany);
    const auto it = r.definicions.constFind(clau);
    if (it == r.definicions.cend())
        return std::nullopt;
    return *it;
}
