#include "Fons.h"

#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace UniversFons {

namespace {

constexpr qint64 dia = 86400;
constexpr qint64 setmana = 7 * dia;
constexpr int setmanesMax = 5 * 52 + 1;

double arr(double x, int decimals)
{
    return Sintetic::arrodoneix(x, decimals);
}

// Where an ETF's other listings trade.
struct Borsa {
    const char *sufix;
    const char *lloc;
};
const Borsa borsesEuropees[] = {{".L", "Londres"}, {".DE", "Xetra"}, {".AS", "Amsterdam"}, {".MI", "Milà"}};

QString llocEua(const QString &casa)
{
    return casa == QLatin1String("NASDAQ") ? QStringLiteral("Nasdaq") : QStringLiteral("Nova York");
}

bool esIndexada(const QString &categoria)
{
    return categoria.startsWith(QLatin1String("Indexat"));
}

// The metrics of a fund from its weekly closes, oldest first.
void mesura(FonsLocal &f, const QList<double> &p)
{
    const qsizetype n = p.size();
    f.anys = arr(double(diesHistoria(f)) / 365.25, 1);
    f.punts = p.mid(std::max<qsizetype>(0, n - 52));
    for (qsizetype k = 0; k < f.punts.size(); ++k)
        f.punts[k] = arr(f.punts[k], 2);
    auto anual = [&](int anys) -> std::optional<double> {
        const qsizetype s = qsizetype(anys) * 52;
        if (n <= s || !(p.at(n - 1 - s) > 0))
            return std::nullopt;
        const double r = p.last() / p.at(n - 1 - s);
        return arr((std::pow(r, 1.0 / anys) - 1) * 100, 2);
    };
    f.ret1y = anual(1);
    f.ret3y = anual(3);
    f.ret5y = anual(5);

    // Volatility of the weekly log returns of the last three years.
    const qsizetype des = std::max<qsizetype>(1, n - 3 * 52);
    double suma = 0, suma2 = 0;
    int m = 0;
    for (qsizetype k = des; k < n; ++k)
        if (p.at(k - 1) > 0 && p.at(k) > 0) {
            const double r = std::log(p.at(k) / p.at(k - 1));
            suma += r;
            suma2 += r * r;
            ++m;
        }
    const double mitjana = m ? suma / m : 0;
    const double var = m > 1 ? std::max(0.0, (suma2 - m * mitjana * mitjana) / (m - 1)) : 0;
    f.vol = arr(std::sqrt(var * 52) * 100, 2);

    // Falls are measured on every business day's close, as the fund sheet
    // draws them: a weekly sample would miss the troughs between.
    const QList<double> diaris = tancamentsDiaris(f);
    double cim = diaris.isEmpty() ? 0 : diaris.first(), pitjor = 0;
    qsizetype desDelCim = 0, recuperacio = 0, inici = 0;
    for (qsizetype k = 0; k < diaris.size(); ++k) {
        if (diaris.at(k) >= cim) {
            recuperacio = std::max(recuperacio, k - inici);
            cim = diaris.at(k);
            inici = k;
            desDelCim = 0;
        } else {
            ++desDelCim;
            pitjor = std::min(pitjor, (diaris.at(k) / cim - 1) * 100);
        }
    }
    f.maxDd = arr(pitjor, 2);
    // About 21 business days a month.
    f.sotaAigua = arr(double(desDelCim) * 12 / 261, 1);
    f.recuperacio = arr(double(recuperacio) * 12 / 261, 1);
    const std::optional<double> base = f.ret3y ? f.ret3y : f.ret1y;
    if (base && f.vol > 0.05)
        f.sharpe = arr((*base - 2.0) / f.vol, 2);
    f.risc = f.vol < 0.5 ? 1 : f.vol < 2 ? 2 : f.vol < 5 ? 3 : f.vol < 10 ? 4 : f.vol < 15 ? 5 : f.vol < 25 ? 6 : 7;
}

// Points within the category: the rank of the Sharpe ratio (a fund without
// one ranks last), 0 to 100.
void puntua(QList<FonsLocal> &tots)
{
    QHash<QString, QList<qsizetype>> perCategoria;
    for (qsizetype k = 0; k < tots.size(); ++k)
        perCategoria[tots.at(k).categoria].append(k);
    for (auto &llista : perCategoria) {
        std::stable_sort(llista.begin(), llista.end(), [&tots](qsizetype a, qsizetype b) {
            return tots.at(a).sharpe.value_or(-1e9) < tots.at(b).sharpe.value_or(-1e9);
        });
        const qsizetype n = llista.size();
        for (qsizetype r = 0; r < n; ++r)
            tots[llista.at(r)].punts100 = n > 1 ? arr(100.0 * double(r) / double(n - 1), 1) : 50;
    }
}

struct Univers {
    QList<FonsLocal> fons;
    QStringList categories;
    QHash<QString, qsizetype> perTicker; // upper case
};

Univers construeix()
{
    Univers u;
    // Anchored on today's midnight (UTC): the same figures all day.
    const qint64 avui = QDateTime::currentSecsSinceEpoch() / dia * dia;
    for (const Mercats::Instrument &i : Mercats::instruments()) {
        const bool etf = i.mena == QLatin1String("etf");
        if (!etf && i.mena != QLatin1String("fons"))
            continue;
        if (i.categoria.isEmpty())
            continue;
        Sintetic g(QStringLiteral("univers-fons|") + i.simbol);
        FonsLocal f;
        f.instrument = &i;
        f.ticker = i.curt;
        f.isin = i.isin;
        f.nom = i.descripcio;
        f.categoria = i.categoria;
        f.familia = i.gestora;
        f.moneda = i.moneda;
        f.tipus = etf ? QStringLiteral("ETF") : QStringLiteral("Fons");
        f.borsa = i.casa;
        f.ter = i.ter;
        f.patrimoni = i.patrimoni;
        const double sort = g.unitat();
        if (etf || esIndexada(f.categoria))
            f.actiu = false;
        else if (sort < 0.03)
            f.actiu = std::nullopt;
        else
            f.actiu = sort < 0.85;
        if (etf) {
            f.lloc = llocEua(i.casa);
            const int n = 1 + int(g.seguent() % 2);
            const qsizetype primer = qsizetype(g.seguent() % std::size(borsesEuropees));
            for (int k = 0; k < n; ++k) {
                const Borsa &b = borsesEuropees[(primer + k) % qsizetype(std::size(borsesEuropees))];
                f.altres.append({f.ticker + QLatin1String(b.sufix), QString::fromUtf8(b.lloc)});
            }
        }
        // Most funds have five years of history; the rest were launched
        // between one and four and a half years ago.
        const int setmanes = g.unitat() < 0.82 ? setmanesMax : 60 + int(g.seguent() % 175);
        f.setmanes = setmanes;
        f.avui = avui;
        QList<double> closes;
        closes.reserve(setmanes);
        for (int k = setmanes - 1; k >= 0; --k)
            closes.append(Mercats::preu(i, avui - qint64(k) * setmana));
        mesura(f, closes);
        if (!u.categories.contains(f.categoria))
            u.categories.append(f.categoria);
        u.fons.append(std::move(f));
    }
    puntua(u.fons);
    for (qsizetype k = 0; k < u.fons.size(); ++k) {
        const FonsLocal &f = u.fons.at(k);
        u.perTicker.insert(f.ticker.toUpper(), k);
        u.perTicker.insert(f.isin.toUpper(), k);
        for (const Llistat &a : f.altres)
            u.perTicker.insert(a.ticker.toUpper(), k);
    }
    return u;
}

const Univers &univers()
{
    static std::once_flag fet;
    static Univers u;
    std::call_once(fet, [] { u = construeix(); });
    return u;
}

} // namespace

const QList<FonsLocal> &tots()
{
    return univers().fons;
}

const QStringList &categories()
{
    return univers().categories;
}

const FonsLocal *busca(const QString &ticker)
{
    const Univers &u = univers();
    const auto it = u.perTicker.constFind(ticker.trimmed().toUpper());
    return it == u.perTicker.cend() ? nullptr : &u.fons.at(*it);
}

QList<const FonsLocal *> cerca(const QString &q, qsizetype maxim)
{
    const QStringList paraules = q.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (paraules.isEmpty())
        return {};
    QList<const FonsLocal *> exactes, resta;
    const QString Q = q.trimmed().toUpper();
    for (const FonsLocal &f : tots()) {
        if (f.ticker.toUpper() == Q || f.isin == Q) {
            exactes.append(&f);
            continue;
        }
        const QString text
            = (f.nom + QLatin1Char(' ') + f.ticker + QLatin1Char(' ') + f.isin + QLatin1Char(' ') + f.familia).toLower();
        if (std::all_of(paraules.begin(), paraules.end(), [&text](const QString &p) { return text.contains(p); }))
            resta.append(&f);
    }
    std::stable_sort(resta.begin(), resta.end(),
        [](const FonsLocal *a, const FonsLocal *b) { return a->patrimoni > b->patrimoni; });
    exactes.append(resta);
    return exactes.mid(0, maxim);
}

QList<double> tancaments(const FonsLocal &f)
{
    QList<double> closes;
    closes.reserve(f.setmanes);
    for (int k = f.setmanes - 1; k >= 0; --k)
        closes.append(Mercats::preu(*f.instrument, f.avui - qint64(k) * setmana));
    return closes;
}

qint64 diesHistoria(const FonsLocal &f)
{
    // A fund with the five years of weekly closes its metrics take was
    // launched ten years ago; a younger one on its first close.
    return f.setmanes >= setmanesMax ? 3652 : qint64(f.setmanes - 1) * 7;
}

QList<double> tancamentsDiaris(const FonsLocal &f)
{
    QList<double> closes;
    const qint64 avui = f.avui / dia;
    for (qint64 d = avui - diesHistoria(f); d <= avui; ++d) {
        // Day 0 (1970-01-01) was a Thursday: 0 Monday … 6 Sunday.
        if ((d + 3) % 7 >= 5)
            continue;
        closes.append(Mercats::preu(*f.instrument, d * dia));
    }
    return closes;
}

QJsonObject fila(const FonsLocal &f)
{
    QJsonObject m{{QStringLiteral("vol"), f.vol}, {QStringLiteral("max_dd"), f.maxDd},
        {QStringLiteral("years"), f.anys}, {QStringLiteral("sota_aigua"), f.sotaAigua},
        {QStringLiteral("recuperacio"), f.recuperacio}};
    if (f.ret1y)
        m.insert(QStringLiteral("ret_1y"), *f.ret1y);
    if (f.ret3y)
        m.insert(QStringLiteral("ret_3y"), *f.ret3y);
    if (f.ret5y)
        m.insert(QStringLiteral("ret_5y"), *f.ret5y);
    if (f.sharpe)
        m.insert(QStringLiteral("sharpe"), *f.sharpe);
    QJsonArray punts;
    for (double x : f.punts)
        punts.append(x);
    QJsonObject o{{QStringLiteral("ticker"), f.ticker}, {QStringLiteral("label"), f.nom},
        {QStringLiteral("category"), f.categoria}, {QStringLiteral("punts"), punts}, {QStringLiteral("m"), m},
        {QStringLiteral("score"), f.punts100}, {QStringLiteral("family"), f.familia},
        {QStringLiteral("currency"), f.moneda}, {QStringLiteral("type"), f.tipus},
        {QStringLiteral("exchange"), f.borsa}, {QStringLiteral("logo"), Mercats::camiLogo(*f.instrument)},
        {QStringLiteral("inicial"), f.nom.left(1).toUpper()}};
    if (f.actiu)
        o.insert(QStringLiteral("actiu"), *f.actiu);
    if (!f.lloc.isEmpty())
        o.insert(QStringLiteral("lloc"), f.lloc);
    if (!f.altres.isEmpty()) {
        QJsonArray a;
        for (const Llistat &l : f.altres)
            a.append(QJsonObject{{QStringLiteral("ticker"), l.ticker}, {QStringLiteral("lloc"), l.lloc}});
        o.insert(QStringLiteral("altres"), a);
    }
    return o;
}

} // namespace UniversFons
