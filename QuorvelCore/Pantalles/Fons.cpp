#include "Pantalles/Fons.h"

#include "Fonaments/Idioma.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A list of numbers where null entries are skipped; any other non-number
// fails the row.
std::optional<QList<double>> puntsDe(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        errorTipus(l.camiDe(clau), "llista", v);
    const QJsonArray a = v.toArray();
    QList<double> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonValue x = a.at(i);
        if (x.isNull())
            continue;
        if (!x.isDouble())
            errorTipus(l.camiDe(clau) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), "nombre", x);
        r.append(x.toDouble());
    }
    return r;
}

// Reads the keys of one object without building a path per key; the path
// of a value is written only when it is wrong.
struct Rapid {
    QJsonObject o;
    Cami cami;

    QJsonValue v(const char *clau) const { return o.value(QLatin1String(clau)); }
    QString camiDe(const char *clau) const { return Cami(cami, clau).text(); }
    std::optional<double> num(const char *clau) const
    {
        const QJsonValue x = v(clau);
        if (x.isUndefined() || x.isNull())
            return std::nullopt;
        if (!x.isDouble())
            errorTipus(camiDe(clau), "nombre", x);
        return x.toDouble();
    }
    std::optional<QString> text(const char *clau) const
    {
        const QJsonValue x = v(clau);
        if (x.isUndefined() || x.isNull())
            return std::nullopt;
        if (!x.isString())
            errorTipus(camiDe(clau), "text", x);
        return x.toString();
    }
    QString textRequerit(const char *clau) const
    {
        const QJsonValue x = v(clau);
        if (x.isUndefined())
            throw ErrorDescodificacio(camiDe(clau), QStringLiteral("falta la clau"));
        if (x.isNull())
            throw ErrorDescodificacio(camiDe(clau), QStringLiteral("valor nul"));
        if (!x.isString())
            errorTipus(camiDe(clau), "text", x);
        return x.toString();
    }
    std::optional<bool> flag(const char *clau) const
    {
        const QJsonValue x = v(clau);
        if (x.isUndefined() || x.isNull())
            return std::nullopt;
        if (!x.isBool())
            errorTipus(camiDe(clau), "booleà", x);
        return x.toBool();
    }
    Metriques metriques() const
    {
        return {num("ret_1y"), num("ret_3y"), num("ret_5y"), num("vol"), num("max_dd"), num("sharpe"), num("years"),
            num("recuperacio"), num("sota_aigua")};
    }
};

// An optional value under a key that is not plain ASCII: the Lector's own
// readers take their key as Latin-1, so "excés" would never match.
template <typename T> std::optional<T> opcionalUtf8(const Lector &l, const char *clau)
{
    const QString k = QString::fromUtf8(clau);
    const QJsonValue v = l.objecte().value(k);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return descodifica<T>(v, Cami(l.posicio(), k));
}

// A text that defaults to `perDefecte` when missing or null.
QString textO(const Lector &l, const char *clau, const QString &perDefecte = {})
{
    return l.o<QString>(clau, perDefecte);
}

// Unicode order of the canonical form, code point by code point.
bool abansPerCodi(const QString &a, const QString &b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

bool espaiOTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

Metriques Metriques::descodifica(const Lector &l)
{
    const Rapid r{l.objecte(), l.posicio()};
    return r.metriques();
}

AltraBorsa AltraBorsa::descodifica(const Lector &l)
{
    return {l.requerit<QString>("ticker"), l.requerit<QString>("lloc")};
}

Encaix Encaix::descodifica(const Lector &l)
{
    return {l.opcional<bool>("cap"), l.opcional<QString>("motiu_text"), opcionalUtf8<double>(l, "excés")};
}

FilaFons FilaFons::descodifica(const Lector &l)
{
    // Thousands of rows per record: the keys are read straight from the
    // object, and a path is written only for an error.
    const Rapid r{l.objecte(), l.posicio()};
    FilaFons f;
    const QJsonValue id = r.v("id");
    if (!id.isUndefined() && !id.isNull())
        f.id = l.requerit<qint64>("id");
    f.ticker = r.textRequerit("ticker");
    f.label = r.text("label").value_or(f.ticker);
    f.category = r.text("category").value_or(QString());
    f.actiu = r.flag("actiu");
    f.punts = puntsDe(l, "punts");
    const QJsonValue m = r.v("m");
    if (m.isObject())
        f.m = Rapid{m.toObject(), Cami(l.posicio(), "m")}.metriques();
    else if (!m.isUndefined() && !m.isNull())
        errorTipus(l.camiDe("m"), "objecte", m);
    f.score = r.num("score");
    f.family = r.text("family");
    f.currency = r.text("currency");
    f.type = r.text("type");
    f.exchange = r.text("exchange");
    f.durada = r.text("durada");
    f.encaix = l.opcional<Encaix>("encaix");
    f.lloc = r.text("lloc");
    // The other listings are decoded as a whole: any failure leaves none.
    if (r.o.contains(QLatin1String("altres")))
        f.altres = l.tolerant<QList<AltraBorsa>>("altres", {});
    f.logo = r.text("logo");
    f.inicial = r.text("inicial");
    f.cercable = (f.label + QLatin1Char(' ') + f.ticker).toLower();
    return f;
}

QStringList FilaFons::totsElsTiquers() const
{
    QStringList r{ticker};
    for (const AltraBorsa &a : altres)
        r.append(a.ticker);
    return r;
}

FonsPerCategoria perCategoria(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        errorTipus(l.camiDe(clau), "objecte", v);
    const QJsonObject o = v.toObject();
    FonsPerCategoria r;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString cami = l.camiDe(clau) + QLatin1Char('.') + it.key();
        if (!it.value().isArray())
            errorTipus(cami, "llista", it.value());
        const QJsonArray a = it.value().toArray();
        QList<FilaFons> files;
        files.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            auto fila = ::descodifica<Tolerant<FilaFons>>(a.at(i), cami);
            if (fila.valor)
                files.append(std::move(*fila.valor));
        }
        r.insert(it.key(), std::move(files));
    }
    return r;
}

CatalegFons CatalegFons::descodifica(const Lector &l)
{
    return {perCategoria(l, "categories"), l.opcional<double>("ts"), l.opcional<qint64>("quants"),
        l.opcional<QString>("error")};
}

Marge Marge::descodifica(const Lector &l)
{
    return {l.opcional<double>("caiguda"), l.opcional<double>("mesos"), l.opcional<bool>("de_tolerancia"),
        l.opcional<qint64>("perfil"), l.opcional<QString>("nom")};
}

Teus Teus::descodifica(const Lector &l)
{
    return {l.llistaTolerant<FilaFons>("files"), l.opcional<qint64>("caben"), l.opcional<qint64>("quants"),
        l.opcional<QString>("horitzo"), l.opcional<double>("ts")};
}

FilaEncaix FilaEncaix::descodifica(const Lector &l)
{
    FilaEncaix f;
    f.ticker = l.requerit<QString>("ticker");
    f.label = textO(l, "label", f.ticker);
    f.isin = textO(l, "isin");
    f.category = textO(l, "category");
    f.actiu = l.o<bool>("actiu", false);
    f.risc = l.opcional<qint64>("risc");
    f.cost = l.opcional<double>("cost");
    f.patrimoni = l.opcional<double>("patrimoni");
    f.font = textO(l, "font");
    f.anys = l.opcional<double>("anys");
    f.ret1y = l.opcional<double>("ret_1y");
    f.ret3y = l.opcional<double>("ret_3y");
    f.puntuacio = l.opcional<qint64>("puntuacio");
    f.punts = puntsDe(l, "punts");
    f.ia = l.opcional<QString>("ia");
    return f;
}

EncaixPerfil EncaixPerfil::descodifica(const Lector &l)
{
    EncaixPerfil e;
    e.files = l.llistaTolerant<FilaEncaix>("files");
    e.passen = l.o<qint64>("passen", 0);
    e.quants = l.o<qint64>("quants", 0);
    e.senseDades = l.o<qint64>("sense_dades", 0);
    e.iaPendent = l.o<bool>("ia_pendent", false);
    e.criteris = l.o<QStringList>("criteris", {});
    e.resum = textO(l, "resum");
    e.ordre = textO(l, "ordre");
    e.fontRisc = textO(l, "font_risc");
    e.senseClau = textO(l, "sense_clau");
    return e;
}

TextosEncaix TextosEncaix::descodifica(const Lector &l)
{
    return {l.requerit<QString>("dalt_titol"), l.requerit<QString>("dalt"), l.requerit<QString>("targeta"),
        l.requerit<QString>("peu")};
}

PantallaFons PantallaFons::descodifica(const Lector &l)
{
    PantallaFons d;
    d.vista = textO(l, "vista", d.vista);
    d.fixada = textO(l, "fixada", d.fixada);
    d.byCategory = perCategoria(l, "by_category");
    d.ordreCategories = l.opcional<QStringList>("ordre_categories");
    d.missing = l.o<QStringList>("missing", {});
    d.cataleg = l.opcional<CatalegFons>("cataleg");
    d.meus = l.o<QStringList>("meus", {});
    d.marge = l.opcional<Marge>("marge");
    d.teus = l.opcional<Teus>("teus");
    d.q = textO(l, "q");
    d.resultats = l.llistaTolerant<FilaFons>("resultats");
    d.error = l.opcional<QString>("error");
    d.moneda = l.o<Moneda>("moneda", Moneda::eur);
    d.perfil = l.opcional<qint64>("perfil");
    d.nomPerfil = textO(l, "nom_perfil");
    d.encaix = l.opcional<EncaixPerfil>("encaix");
    d.textos = l.opcional<TextosEncaix>("textos");
    return d;
}

RespostaMeus RespostaMeus::descodifica(const Lector &l)
{
    return {l.requerit<bool>("ok"), l.requerit<QStringList>("meus")};
}

RespostaFixada RespostaFixada::descodifica(const Lector &l)
{
    return {l.requerit<bool>("ok"), l.requerit<QString>("fixada")};
}

namespace Fons {

QStringList ordenades(const FonsPerCategoria &mapa, const std::optional<QStringList> &ordre)
{
    QStringList r;
    r.reserve(mapa.size());
    QSet<QString> posats;
    if (ordre)
        for (const QString &nom : *ordre)
            if (mapa.contains(nom) && !posats.contains(nom)) {
                posats.insert(nom);
                r.append(nom);
            }
    QStringList resta;
    for (auto it = mapa.keyBegin(); it != mapa.keyEnd(); ++it)
        if (!posats.contains(*it))
            resta.append(*it);
    std::stable_sort(resta.begin(), resta.end(), abansPerCodi);
    r.append(resta);
    return r;
}

QSet<QString> meusDe(const PantallaFons &d, const std::optional<QStringList> &meusAra)
{
    const QStringList &llista = meusAra ? *meusAra : d.meus;
    QSet<QString> r;
    r.reserve(llista.size());
    for (const QString &t : llista)
        r.insert(t.toUpper());
    return r;
}

bool segueix(const QSet<QString> &meus, const QString &ticker)
{
    return meus.contains(ticker.toUpper());
}

ValorCela valor(const FilaFons &f, const QString &clau)
{
    if (clau == QLatin1String("nom"))
        return ValorCela::text(f.label);
    if (clau == QLatin1String("punts"))
        return ValorCela::numero(f.score);
    if (clau == QLatin1String("r1"))
        return ValorCela::numero(f.m.ret1y);
    if (clau == QLatin1String("r3"))
        return ValorCela::numero(f.m.ret3y);
    if (clau == QLatin1String("r5"))
        return ValorCela::numero(f.m.ret5y);
    if (clau == QLatin1String("vol"))
        return ValorCela::numero(f.m.vol);
    if (clau == QLatin1String("dd"))
        return ValorCela::numero(f.m.maxDd);
    if (clau == QLatin1String("sharpe"))
        return ValorCela::numero(f.m.sharpe);
    if (clau == QLatin1String("anys"))
        return ValorCela::numero(f.m.years);
    return ValorCela::text({});
}

QStringList paraules(const QString &text)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    return text.toLower().split(blancs, Qt::SkipEmptyParts);
}

QList<FilaFons> filtra(const QList<FilaFons> &files, const QString &cat, const QSet<QString> &meus,
    const Filtres &filtres, const QStringList &paraules)
{
    if (!filtres.categoria.isEmpty() && filtres.categoria != cat)
        return {};
    QList<FilaFons> r;
    for (const FilaFons &f : files) {
        if (!filtres.mena.isEmpty()) {
            const bool actiu = f.actiu.value_or(false);
            if (filtres.mena != (actiu ? QLatin1String("actiu") : QLatin1String("index")))
                continue;
        }
        if (filtres.nomesNoSeguits && segueix(meus, f.ticker))
            continue;
        const bool totes = std::all_of(
            paraules.begin(), paraules.end(), [&f](const QString &p) { return f.cercable.contains(p); });
        if (totes)
            r.append(f);
    }
    return r;
}

QStringList seguitsDe(const FilaFons &f, const QSet<QString> &meus)
{
    QStringList r;
    for (const QString &t : f.totsElsTiquers())
        if (segueix(meus, t))
            r.append(t);
    return r;
}

bool isinValid(const QString &isin)
{
    if (isin.size() != 12 || !isin.at(0).isUpper() || !isin.at(1).isUpper() || !isin.at(11).isDigit())
        return false;
    QString digits;
    for (qsizetype i = 0; i < 11; ++i) {
        const QChar c = isin.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            digits += QString::number(c.unicode() - 'A' + 10);
        else
            return false;
    }
    // Luhn over the digits, doubling from the rightmost.
    int suma = 0;
    bool doble = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).digitValue();
        if (doble) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        suma += d;
        doble = !doble;
    }
    return (10 - suma % 10) % 10 == isin.at(11).digitValue();
}

std::optional<QString> pistaIsin(const PantallaFons &d)
{
    if (d.resultats.size() != 1 || !isinValid(d.q))
        return std::nullopt;
    return d.q;
}

To perSigne(std::optional<double> x)
{
    if (x && std::isfinite(*x) && *x > 0)
        return To::puja;
    if (x && std::isfinite(*x) && *x < 0)
        return To::baixa;
    return To::tinta;
}

TextTenyit metrica(const Metriques &m, int i, const QLocale &locale)
{
    switch (i) {
    case 0:
        return {formataPct(m.ret1y, 1, true, locale), perSigne(m.ret1y), {}};
    case 1:
        return {formataPct(m.ret3y, 1, true, locale), perSigne(m.ret3y), {}};
    case 2:
        return {formataPct(m.ret5y, 1, true, locale), perSigne(m.ret5y), {}};
    case 3:
        return {formataPct(m.vol, 1, false, locale), To::tinta, {}};
    case 4:
        return {formataPct(m.maxDd, 1, true, locale), To::baixa, {}};
    default: {
        const bool hi = m.sharpe && std::isfinite(*m.sharpe);
        return {hi ? nombre(arrodoneixLluny(*m.sharpe, 2), 2, locale) : QStringLiteral("—"), To::tinta, {}};
    }
    }
}

TextTenyit insignia(std::optional<bool> cap)
{
    if (!cap)
        return {QStringLiteral("?"), To::tenue, tr("No hi ha prou històric")};
    if (*cap)
        return {QStringLiteral("✓"), To::puja, tr("Hi cap")};
    return {QStringLiteral("✗"), To::baixa, tr("No hi cap")};
}

double fraccioPunts(std::optional<double> score)
{
    if (!score || !std::isfinite(*score) || *score <= 0)
        return 0;
    return std::min(*score, 100.0) / 100.0;
}

QString retallaCerca(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && espaiOTab(text.at(a)))
        ++a;
    while (b > a && espaiOTab(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

QString textResum(qsizetype fons, qsizetype categories)
{
    if (fons == 1)
        return ::tr("1 fons · 1 categoria");
    if (categories == 1)
        return ::tr("%d fons · 1 categoria", int(fons));
    return ::tr("%d fons · %d categories", int(fons), int(categories));
}

} // namespace Fons
