/*
 * Decodes the technical reading, price history and financial statements of a security, and writes
 * the history as CSV. Each of the three replies keeps its main content in a nested object, opened
 * with a second Lector, while some fields stay on the outer one. Parts read with the tolerant
 * calls can drop out without losing the rest. For the CSV, csvUtf8 appends every field to one
 * buffer through the small helpers, and csv only converts that result to a QString.
 */
#include "Pantalles/BlocsValor.h"

#include "Fonaments/Formatadors.h"

#include <charconv>
#include <cmath>

// ---- technical reading ----

MitjanaTecnica MitjanaTecnica::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("n"), l.opcional<double>("simple"), l.requerit<QString>("lectura_s"),
        l.opcional<double>("exp"), l.requerit<QString>("lectura_e")};
}

IndicadorTecnic IndicadorTecnic::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.opcional<double>("valor"), l.requerit<QString>("lectura")};
}

const std::array<QString, 7> &PivotTecnic::ordre()
{
    // Built once and returned by reference, so callers can keep the reference for the life of the
    // process. The decoder below looks up just these keys.
    static const std::array<QString, 7> claus{QStringLiteral("S3"), QStringLiteral("S2"), QStringLiteral("S1"),
        QStringLiteral("P"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    return claus;
}

PivotTecnic PivotTecnic::descodifica(const Lector &l)
{
    PivotTecnic p;
    p.metode = l.requerit<QString>("metode");
    for (const QString &clau : ordre()) {
        // Taken from the raw object instead of through a Lector call, so a level that is missing,
        // null or not a number is left out of nivells and the others stay.
        const QJsonValue v = l.objecte().value(clau);
        if (v.isDouble() && std::isfinite(v.toDouble()))
            p.nivells.insert(clau, v.toDouble());
    }
    return p;
}

PatroTecnic PatroTecnic::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.requerit<QString>("sentit"), l.requerit<qint64>("fiabilitat"),
        l.requerit<qint64>("fa")};
}

RecompteTecnic RecompteTecnic::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("alcista"), l.requerit<qint64>("baixista"), l.requerit<qint64>("neutral"),
        l.requerit<QString>("to")};
}

ResumTecnic ResumTecnic::descodifica(const Lector &l)
{
    ResumTecnic t;
    t.marc = l.o<QString>("marc", QStringLiteral("1D"));
    t.marcs = l.o<QList<QString>>("marcs", {});
    t.error = l.o<QString>("error", {});
    const Lector r(l.valor("r"), l.camiDe("r")); // absent or not an object: the reply fails
    // A reply without the flag counts as empty.
    t.buit = r.o<bool>("buit", true);
    t.mitjanes = r.llistaTolerant<MitjanaTecnica>("mitjanes");
    t.indicadors = r.llistaTolerant<IndicadorTecnic>("indicadors");
    t.pivots = r.llistaTolerant<PivotTecnic>("pivots");
    t.patrons = r.llistaTolerant<PatroTecnic>("patrons");
    // One bad tally empties them all; the lists still stand.
    t.recompte = r.tolerant<QMap<QString, RecompteTecnic>>("recompte", {});
    return t;
}

// ---- price history ----

FilaHistorial FilaHistorial::descodifica(const Lector &l)
{
    return {l.requerit<QString>("dia"), l.requerit<double>("open"), l.requerit<double>("high"),
        l.requerit<double>("low"), l.requerit<double>("close"), l.opcional<double>("volume"),
        l.opcional<double>("canvi")};
}

ResumHistorial ResumHistorial::descodifica(const Lector &l)
{
    return {l.requerit<double>("maxim"), l.requerit<double>("minim"), l.requerit<double>("diferencia"),
        l.requerit<double>("mitjana"), l.opcional<double>("canvi"), l.requerit<QString>("des_de"),
        l.requerit<QString>("fins")};
}

HistorialPreus HistorialPreus::descodifica(const Lector &l)
{
    HistorialPreus h;
    h.marc = l.o<QString>("marc", QStringLiteral("1D"));
    h.error = l.o<QString>("error", {});
    // As with "r" in the technical reading, "h" has to be an object for the reply to decode.
    const Lector c(l.valor("h"), l.camiDe("h"));
    h.files = c.llistaTolerant<FilaHistorial>("files");
    h.nomesTancament = c.o<bool>("nomes_tancament", false);
    // A summary that does not decode is left unset, and the rows are still kept.
    h.resum = c.tolerant<std::optional<ResumHistorial>>("resum", std::nullopt);
    return h;
}

namespace {

bool esDiaIso(const QString &dia)
{
    // Checks the shape only: 2024-99-99 passes. What callers rely on is that a match holds nothing
    // but ASCII digits and dashes, so it needs no quoting and converts to bytes without loss.
    if (dia.size() != 10)
        return false;
    for (qsizetype i = 0; i < 10; ++i) {
        const QChar c = dia.at(i);
        if (i == 4 || i == 7) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// A price with six decimals, trailing zeros and point removed: the text of
// retallaZeros(x, 6), written straight into the buffer (no QString per
// field: a history of twenty thousand rows has eighty thousand of them).
void afegeixPreu(QByteArray &sortida, double x)
{
    if (!std::isfinite(x)) {
        sortida += retallaZeros(x, 6).toUtf8();
        return;
    }
    char buf[400]; // the largest double has 309 digits before the point
    // to_chars ignores the locale, so the decimal mark is a point and cannot clash with the comma
    // between fields. It writes no terminating zero; the end of the text is fi.
    const auto [fi, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        sortida += retallaZeros(x, 6).toUtf8();
        return;
    }
    const char *final = fi;
    // With six decimals there is a point in the text, and it stops this loop before the zeros of
    // the whole part: 100 is written as 100.000000, cut to "100." here and to "100" below.
    while (final > buf && final[-1] == '0')
        --final;
    if (final > buf && final[-1] == '.')
        --final;
    sortida.append(buf, final - buf);
}

} // namespace

QByteArray BlocsValor::campDia(const QString &dia)
{
    if (esDiaIso(dia))
        return dia.toLatin1();
    // Any other text is quoted. A leading =, +, - or @ gets an apostrophe first, so that a
    // spreadsheet takes the cell as text and not as a formula; inner quotes are then doubled. For
    // example, =A"1 becomes "'=A""1" and an empty day becomes "".
    QString t = dia;
    if (!t.isEmpty()
        && (t.front() == QLatin1Char('=') || t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')
            || t.front() == QLatin1Char('@')))
        t.prepend(QLatin1Char('\''));
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + t.toUtf8() + '"';
}

namespace {

void afegeixVolum(QByteArray &sortida, std::optional<double> volume)
{
    // A missing volume is written as 0, so the column is never blank.
    if (!volume || !std::isfinite(*volume)) {
        sortida += '0';
        return;
    }
    // The fraction is dropped, not rounded: 1234.9 gives 1234. For -0.5 the result is a negative
    // zero, which the integer conversion below writes as plain 0.
    const double v = std::trunc(*volume);
    char buf[400];
    // Within the 64-bit range an integer conversion; beyond it the double's
    // own whole value, still in plain digits.
    constexpr double sostre = 9223372036854775808.0; // 2^63
    // The range test must come before the cast, because converting a double outside the range of
    // long long is undefined behaviour. Both bounds are exclusive, so -2^63 itself takes the
    // floating-point branch and yields the same digits.
    const auto [fi, ec] = (v > -sostre && v < sostre)
        ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
        : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    if (ec != std::errc())
        sortida += '0';
    else
        sortida.append(buf, fi - buf);
}

void afegeixDia(QByteArray &sortida, const QString &dia)
{
    // Gives the same bytes as campDia for an ISO day, but appends them directly and so avoids a
    // temporary array per row.
    if (esDiaIso(dia)) {
        for (QChar c : dia)
            sortida += char(c.unicode()); // ten ASCII digits and dashes
        return;
    }
    sortida += BlocsValor::campDia(dia);
}

} // namespace

QByteArray BlocsValor::campVolum(std::optional<double> volume)
{
    QByteArray r;
    afegeixVolum(r, volume);
    return r;
}

QByteArray HistorialPreus::csvUtf8() const
{
    QByteArray s;
    // The header line takes exactly 32 bytes and each row is estimated at 64. This only saves
    // reallocations; longer rows still fit because the array grows.
    s.reserve(32 + files.size() * 64);
    s += "date,open,high,low,close,volume\n";
    // Rows are written from the last to the first, the reverse of files. The index is signed, so
    // the loop ends after row 0, and an empty history gives the header alone.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const FilaHistorial &f = files.at(i);
        afegeixDia(s, f.dia);
        s += ',';
        afegeixPreu(s, f.open);
        s += ',';
        afegeixPreu(s, f.high);
        s += ',';
        afegeixPreu(s, f.low);
        s += ',';
        afegeixPreu(s, f.close);
        s += ',';
        afegeixVolum(s, f.volume);
        s += '\n';
    }
    return s;
}

QString HistorialPreus::csv() const
{
    return QString::fromUtf8(csvUtf8());
}

// ---- financial statements ----

PeriodesFinancers PeriodesFinancers::descodifica(const Lector &l)
{
    // All three keys are required, unlike the annual tables in Financers, which default to empty.
    return {l.requerit<QList<QString>>("anys"), l.requerit<TaulaPeriodes>("files"),
        l.requerit<TaulaPeriodes>("ratios")};
}

namespace {

// A free-form object under a key: absent or null gives the empty object,
// anything else that is not an object fails the reply.
QJsonObject objecteLliure(const Lector &l, const char *clau)
{
    return l.o<QJsonObject>(clau, {});
}

// The entries whose values are finite numbers.
QMap<QString, double> numerics(const QJsonObject &o, const QStringList &excepte = {})
{
    QMap<QString, double> r;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isDouble() && std::isfinite(it.value().toDouble()) && !excepte.contains(it.key()))
            r.insert(it.key(), it.value().toDouble());
    return r;
}

// A text entry as it is; a numeric one written with up to eight decimals.
std::optional<QString> textLliure(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return retallaZeros(v.toDouble(), 8);
    return std::nullopt;
}

// A finite number with its fraction dropped; none out of the 64-bit range.
std::optional<qint64> enterLliure(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // A NaN or infinity passes through trunc unchanged and is caught by the finite test below. The
    // lower bound is inclusive because -2^63 fits in 64 bits, while 2^63 does not.
    const double d = std::trunc(v.toDouble());
    constexpr double sostre = 9223372036854775808.0; // 2^63
    if (!std::isfinite(d) || d < -sostre || d >= sostre)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

Financers Financers::descodifica(const Lector &l)
{
    Financers f;
    const Lector c(l.valor("f"), l.camiDe("f"));
    f.anys = c.o<QList<QString>>("anys", {});
    f.divisa = c.o<QString>("divisa", {});
    f.files = c.o<TaulaPeriodes>("files", {});
    f.ratios = c.o<TaulaPeriodes>("ratios", {});
    // Quarterly tables that fail to decode leave this unset without touching the annual ones.
    f.trimestres = c.tolerant<std::optional<PeriodesFinancers>>("trimestres", std::nullopt);

    const QJsonObject ttm = objecteLliure(c, "ttm");
    // Only numbers enter this map, so an end date sent as text stays out of it and is read
    // separately below.
    f.ttm = numerics(ttm);
    f.ttmFins = textLliure(ttm.value(QLatin1String("fins")));

    const auto ratios = c.o<QMap<QString, std::optional<double>>>("ttm_ratios", {});
    // Ratios sent as null are dropped, so a key found in ttmRatios has a value.
    for (auto it = ratios.begin(); it != ratios.end(); ++it)
        if (it.value())
            f.ttmRatios.insert(it.key(), *it.value());

    // The industry object is read from the outer reply, not from "f" like everything above.
    const QJsonObject ind = objecteLliure(l, "ind");
    f.industriaNom = textLliure(ind.value(QLatin1String("nom"))).value_or(QString());
    f.industriaNivell = textLliure(ind.value(QLatin1String("nivell"))).value_or(QString());
    f.industriaAny = enterLliure(ind.value(QLatin1String("any")));
    f.industriaN = enterLliure(ind.value(QLatin1String("n")));
    // The year and the count already have their own fields; without the exclusion they would also
    // appear among the industry's figures.
    f.industria = numerics(ind, {QStringLiteral("any"), QStringLiteral("n")});
    return f;
}
