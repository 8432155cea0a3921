#include "Divulgacio/CongresLogica.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"

#include <QLocale>

#include <algorithm>

namespace CongresLogica {

namespace {

const Moneda &dolars()
{
    static const Moneda m{QStringLiteral("USD"), QStringLiteral("$"), 1.0};
    return m;
}

bool esBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString netejaCerca(const QString &cerca)
{
    qsizetype a = 0;
    qsizetype b = cerca.size();
    while (a < b && esBlanc(cerca.at(a)))
        ++a;
    while (b > a && esBlanc(cerca.at(b - 1)))
        --b;
    return cerca.mid(a, b - a).toLower();
}

QList<MembreCongres> triables(const CongresSeguits &s)
{
    QList<MembreCongres> r;
    r.reserve(s.membres.size());
    for (const MembreCongres &m : s.membres)
        if (!s.segueix(m.membre))
            r.append(m);
    return r;
}

QList<MembreCongres> visibles(const QList<MembreCongres> &membres, const QString &cerca)
{
    const QString q = netejaCerca(cerca);
    if (q.isEmpty())
        return membres;
    QList<MembreCongres> r;
    QString text;
    for (const MembreCongres &m : membres) {
        text.clear();
        text += m.membre;
        text += QLatin1Char(' ');
        text += m.state;
        if (text.toLower().contains(q))
            r.append(m);
    }
    return r;
}

QStringList ordenats(const QSet<QString> &triats)
{
    QStringList r(triats.cbegin(), triats.cend());
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return r;
}

QString diners(std::optional<double> x)
{
    return formataDiners(x, dolars(), 0, QLocale());
}

To toSigne(std::optional<double> x)
{
    if (x && *x > 0)
        return To::puja;
    if (x && *x < 0)
        return To::baixa;
    return To::primari;
}

TextCela operacio(const OpCongres &o)
{
    return {o.type, o.esCompra() ? To::puja : To::baixa};
}

TextCela retorn(std::optional<double> x)
{
    return {formataPct(x, 1, true, QLocale()), toSigne(x)};
}

TextCela comprat(std::optional<double> x)
{
    return {x && *x > 0 ? diners(x) : QStringLiteral("—"), To::puja};
}

TextCela venut(std::optional<double> x)
{
    return {x && *x > 0 ? diners(x) : QStringLiteral("—"), To::baixa};
}

TextCela saldo(std::optional<double> x)
{
    return {diners(x), toSigne(x)};
}

QString enter(std::optional<qint64> n)
{
    return n ? QLocale().toString(*n) : QStringLiteral("—");
}

Encert encert(const Congressista &c)
{
    if (!c.winrate)
        return {QString(), QStringLiteral("—")};
    return {QStringLiteral("%1/%2").arg(c.encerts.value_or(0)).arg(c.mesurades.value_or(0)),
        formataPct(c.winrate, 1, false, QLocale())};
}

ValorOrdre valorOp(const OpCongres &o, int col)
{
    switch (col) {
    case opData:
        return ValorOrdre::t(o.date);
    case opCongressista:
        return ValorOrdre::t(o.member);
    case opDistricte:
        return ValorOrdre::t(o.state);
    case opTitol:
        return ValorOrdre::t(o.ticker);
    case opOperacio:
        return ValorOrdre::t(o.type);
    case opForquilla:
    case opPuntMig:
        // The band's text would sort "$1,001" before "$15,001".
        return ValorOrdre::n(o.midpoint);
    default:
        return ValorOrdre::n(o.retorn);
    }
}

ValorOrdre valorRank(const FilaRankCongres &f, int col, bool compres)
{
    switch (col) {
    case rkTitol:
        return ValorOrdre::t(f.ticker);
    case rkImport:
        return ValorOrdre::n(compres ? f.compra : f.venda);
    case rkOperacions:
        return ValorOrdre::n(f.n);
    default:
        return ValorOrdre::t(f.qui.join(QStringLiteral(", ")));
    }
}

ValorOrdre valorMembre(const Congressista &c, int col)
{
    switch (col) {
    case mbCongressista:
        return ValorOrdre::t(c.member);
    case mbDistricte:
        return ValorOrdre::t(c.state);
    case mbOperacions:
        return ValorOrdre::n(c.n);
    case mbValors:
        return ValorOrdre::n(c.diferents);
    case mbComprat:
        return ValorOrdre::n(c.compra);
    case mbVenut:
        return ValorOrdre::n(c.venda);
    case mbSaldo:
        return ValorOrdre::n(c.net);
    case mbEncert:
        return ValorOrdre::n(c.winrate);
    case mbDesDe:
        return ValorOrdre::n(c.retornMitja);
    case mbTop:
        return ValorOrdre::t(c.top.join(QStringLiteral(", ")));
    case mbUltima:
        return ValorOrdre::t(c.darrera);
    default:
        return ValorOrdre::cap();
    }
}

QString capcalera(std::optional<qint64> declaracions, std::optional<qint64> llegides, int any)
{
    // Each count in its own number: "1 declaració el 2026, 1 llegida".
    const qint64 d = declaracions.value_or(0);
    const qint64 l = llegides.value_or(0);
    return (d == 1 ? ::tr("1 declaració el %d", qint64(any)) : ::tr("%d declaracions el %d", d, qint64(any)))
        + (l == 1 ? ::tr(", 1 llegida") : ::tr(", %d llegides", l));
}

QString titolCongressistes(qsizetype n)
{
    return n == 1 ? ::tr("1 congressista amb operacions llegides")
                  : ::tr("%d congressistes amb operacions llegides", qint64(n));
}

QString errorSeguits(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        if (a.cas() == APIError::Cas::server && a.text() == QLatin1String("massa"))
            return ::tr("Com a màxim %d congressistes.", qint64(maxSeguits));
        return textAmable(a);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return ::tr("Error desconegut");
    }
}

// ---- the follow queue ----

struct EstatCuaSeguits {
    bool viva = true;
    bool corrent = false;
    QList<std::pair<CuaSeguits::Accio, CuaSeguits::Final>> cua;
};

CuaSeguits::CuaSeguits()
    : m_estat(std::make_shared<EstatCuaSeguits>())
{
}

CuaSeguits::~CuaSeguits()
{
    m_estat->viva = false;
    m_estat->cua.clear();
}

void CuaSeguits::afegeix(Accio accio, Final final)
{
    m_estat->cua.append({std::move(accio), std::move(final)});
    if (!m_estat->corrent)
        corre(m_estat);
}

qsizetype CuaSeguits::pendents() const
{
    return m_estat->cua.size();
}

QCoro::Task<void> CuaSeguits::corre(std::shared_ptr<EstatCuaSeguits> e)
{
    e->corrent = true;
    while (e->viva && !e->cua.isEmpty()) {
        // The head stays in the queue while it runs: pendents() counts it.
        const Accio accio = e->cua.first().first;
        std::optional<CongresSeguits> r;
        std::exception_ptr error;
        try {
            r = co_await accio();
        } catch (...) {
            error = std::current_exception();
        }
        if (!e->viva)
            co_return;
        const Final final = e->cua.first().second;
        e->cua.removeFirst();
        if (final)
            final(r ? &*r : nullptr, error);
    }
    e->corrent = false;
}

} // namespace CongresLogica
