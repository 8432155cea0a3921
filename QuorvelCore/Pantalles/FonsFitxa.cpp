/*
 * Turns the backend's JSON reply for one fund into a PantallaFonsFitxa and derives from that
 * record what the sheet shows. Decoding runs once from the top record down, and a bad value either
 * fails the whole record, drops one list element or leaves one part absent, depending on which
 * reader its key goes through. The functions in the namespace keep no state: they take the record
 * or a piece of it and return new values. For the chart, seriesGrafic cuts the fund's series with
 * finestra, cuts the benchmark to the same days with entre and rebases both with base100. Stored
 * tab and range codes are matched against what this fund offers, so a code kept from another fund
 * falls back to a valid choice.
 */
#include "Pantalles/FonsFitxa.h"

#include "Fonaments/Idioma.h"
#include "Pantalles/PartTolerant.h"

#include <QJsonArray>
#include <QUrl>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Numbers with the nulls left out; anything else that is not a number fails.
QList<double> nombres(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    // errorTipus must not come back here: toArray() on anything but an array gives an empty one,
    // and a malformed reply would then pass for one with no data.
    if (!v.isArray())
        errorTipus(l.camiDe(clau), "llista", v);
    const QJsonArray a = v.toArray();
    QList<double> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonValue x = a.at(i);
        // Skipping closes the gap, so [1, null, 3] gives two numbers and an index in the result is
        // not the index in the reply. The error path below uses the reply's own index.
        if (x.isNull())
            continue;
        if (!x.isDouble())
            errorTipus(
                l.camiDe(clau) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), "nombre", x);
        r.append(x.toDouble());
    }
    return r;
}

// A list whose elements may fail on their own; absent when the key is.
template <typename T> std::optional<QList<Tolerant<T>>> tolerants(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    // Absent and empty stay distinct here: no key gives nullopt, while an empty list gives a
    // present list with nothing in it.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return descodifica<QList<Tolerant<T>>>(v, l.camiDe(clau));
}

// Stricter than the row lists: one month of the wrong type fails the whole record instead of being
// dropped. The path built along the way names the culprit, as in "per_mes.2023.4".
QMap<QString, QMap<QString, double>> perMesDe(const Lector &l)
{
    const QJsonValue v = l.valor("per_mes");
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        errorTipus(l.camiDe("per_mes"), "objecte", v);
    const QJsonObject o = v.toObject();
    QMap<QString, QMap<QString, double>> r;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString cami = l.camiDe("per_mes") + QLatin1Char('.') + it.key();
        // A null year fails like any other non-object; only null months are tolerated.
        if (!it.value().isObject())
            errorTipus(cami, "objecte", it.value());
        const QJsonObject mesos = it.value().toObject();
        QMap<QString, double> any;
        for (auto m = mesos.begin(); m != mesos.end(); ++m) {
            if (m.value().isNull())
                continue;
            if (!m.value().isDouble())
                errorTipus(cami + QLatin1Char('.') + m.key(), "nombre", m.value());
            any.insert(m.key(), m.value().toDouble());
        }
        // A year whose months are all null is still inserted, with an empty map, so anysMesAMes
        // gives it a row and compost gives 0 for it.
        r.insert(it.key(), any);
    }
    return r;
}

// A paper is [title, url, what]; further elements are ignored.
struct LectorPaper {
    static std::optional<PaperFons> llegeix(const QJsonValue &v)
    {
        if (!v.isArray())
            return std::nullopt;
        const QJsonArray a = v.toArray();
        // The size test has to come first, so that a short array is rejected before its elements
        // are looked at. One bad paper costs only itself, since papersDe skips it.
        if (a.size() < 3 || !a.at(0).isString() || !a.at(1).isString() || !a.at(2).isString())
            return std::nullopt;
        return PaperFons{a.at(0).toString(), a.at(1).toString(), a.at(2).toString()};
    }
};

QList<PaperFons> papersDe(const Lector &l)
{
    const QJsonValue v = l.valor("papers");
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        errorTipus(l.camiDe("papers"), "llista", v);
    QList<PaperFons> r;
    for (const QJsonValue &x : v.toArray())
        if (auto p = LectorPaper::llegeix(x))
            r.append(*p);
    return r;
}

// The readable points of a series, as SerieTemporal::punts counts them,
// counted up to `fins` only.
qsizetype puntsValids(const SerieTemporal &s, qsizetype fins)
{
    // The two lists may differ in length; a date without a value, or the reverse, is no point.
    const qsizetype n = std::min(s.dates.size(), s.valors.size());
    qsizetype k = 0;
    // Stopping at `fins` spares parsing the remaining dates when the caller only needs to know
    // whether there are enough.
    for (qsizetype i = 0; i < n && k < fins; ++i) {
        const std::optional<double> &v = s.valors.at(i);
        if (v && std::isfinite(*v) && llegeixDia(s.dates.at(i)))
            ++k;
    }
    return k;
}

} // namespace

PosicioFons PosicioFons::descodifica(const Lector &l)
{
    return {l.requerit<QString>("simbol"), l.opcional<QString>("nom"), l.opcional<double>("pes")};
}

SectorFons SectorFons::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.opcional<double>("pes")};
}

DadesFons DadesFons::descodifica(const Lector &l)
{
    DadesFons d;
    d.ticker = l.opcional<QString>("ticker");
    d.nom = l.opcional<QString>("nom");
    d.familia = l.opcional<QString>("familia");
    d.categoria = l.opcional<QString>("categoria");
    d.divisa = l.opcional<QString>("divisa");
    d.patrimoni = l.opcional<double>("patrimoni");
    d.comissio = l.opcional<double>("comissio");
    d.ytd = l.opcional<double>("ytd");
    d.beta = l.opcional<double>("beta");
    d.estrelles = l.opcional<double>("estrelles");
    d.risc = l.opcional<double>("risc");
    d.inici = l.opcional<QString>("inici");
    d.tipus = l.opcional<QString>("tipus");
    d.error = l.opcional<QString>("error");
    d.posicionsCrues = tolerants<PosicioFons>(l, "posicions");
    d.sectorsCrus = tolerants<SectorFons>(l, "sectors");
    return d;
}

QList<PosicioFons> DadesFons::posicions() const
{
    // Elements that failed to decode are still in the raw list; they are filtered out here, on
    // each call.
    return posicionsCrues ? llegides(*posicionsCrues) : QList<PosicioFons>{};
}

QList<SectorFons> DadesFons::sectors() const
{
    return sectorsCrus ? llegides(*sectorsCrus) : QList<SectorFons>{};
}

RendimentAnyFons RendimentAnyFons::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("any"), l.opcional<double>("pct"), l.opcional<bool>("complet")};
}

Finestra Finestra::descodifica(const Lector &l)
{
    // The values are matched to the fields by position. Most are optional doubles, so reordering
    // the struct or this list would still compile and silently swap figures.
    return {l.requerit<QString>("nom"), l.opcional<double>("anys"), l.opcional<double>("ret"),
        l.opcional<double>("anual"), l.opcional<double>("vol"), l.opcional<double>("dd"),
        l.opcional<double>("rr")};
}

RiscFons RiscFons::descodifica(const Lector &l)
{
    return {l.opcional<double>("sortino"), l.opcional<double>("calmar"), l.opcional<double>("millor_mes"),
        l.opcional<double>("pitjor_mes"), l.opcional<double>("mesos_verds"), l.opcional<qint64>("mesos"),
        l.opcional<double>("sota_aigua_ara")};
}

PdfFons PdfFons::descodifica(const Lector &l)
{
    return {l.requerit<QString>("nom"), l.opcional<qint64>("ordre"), l.requerit<QString>("url"),
        l.opcional<QString>("on")};
}

CostFons CostFons::descodifica(const Lector &l)
{
    // Every key is required, so a cost is either complete or fails as a whole, which the sheet's
    // record turns into an absent cost.
    return {l.requerit<double>("ter"), l.requerit<double>("rendiment"), l.requerit<double>("capital"),
        l.requerit<qint64>("anys"), l.requerit<double>("any"), l.requerit<double>("menys"),
        l.requerit<QString>("font")};
}

PantallaFonsFitxa PantallaFonsFitxa::descodifica(const Lector &l)
{
    PantallaFonsFitxa p;
    p.error = l.opcional<QString>("error");
    p.t = l.o<QString>("t", {});
    p.isin = l.o<QString>("isin", {});
    // The name defaults to `t`, so `t` has to be read before it.
    p.nom = l.o<QString>("nom", p.t);
    p.d = l.o<DadesFons>("d", {});
    p.m = l.o<Metriques>("m", {});
    p.categoria = l.o<QString>("categoria", {});
    p.veins = l.llistaTolerant<FilaFons>("veins");
    p.posicio = l.opcional<qint64>("posicio");
    p.seguit = l.o<bool>("seguit", false);
    p.perAny = l.llistaTolerant<RendimentAnyFons>("per_any");
    p.finestres = l.llistaTolerant<Finestra>("finestres");
    p.domicili = l.o<QString>("domicili", {});
    p.perMes = perMesDe(l);
    p.risc = l.opcional<RiscFons>("risc");
    p.sotaAiguaCru = nombres(l, "sota_aigua_cru");
    p.papers = papersDe(l);
    p.pdfs = l.llistaTolerant<PdfFons>("pdfs");
    p.actiu = l.o<bool>("actiu", false);
    // A malformed fund series fails the whole record, while a malformed benchmark on the next line
    // only leaves the chart without its comparison.
    p.graficCru = l.opcional<SerieTemporal>("grafic_cru");
    p.graficRefCru = partTolerant<SerieTemporal>(l, "grafic_ref_cru");
    p.espurnaPunts = nombres(l, "espurna_punts");
    p.anellaPosicionsCrua = l.llistaTolerant<TrosAnella>("anella_posicions_crua");
    p.anellaSectorsCrua = l.llistaTolerant<TrosAnella>("anella_sectors_crua");
    p.cnmv = partTolerant<DadesCnmv>(l, "cnmv");
    // Regulator data without a `gestora` is dropped entirely, so code that finds `cnmv` present
    // can count on that name.
    if (p.cnmv && p.cnmv->gestora.isEmpty())
        p.cnmv.reset();
    p.vsRef = partTolerant<VsReferencia>(l, "vs_ref");
    p.nomReferencia = l.o<QString>("nom_referencia", {});
    p.moneda = l.o<Moneda>("moneda", Moneda::eur);
    p.cost = partTolerant<CostFons>(l, "cost");
    return p;
}

namespace FonsFitxa {

const InfoPestanya &info(Pestanya p)
{
    // The enum value is the index, so infoPestanyes must keep the enum's order and have an entry
    // for each value.
    return infoPestanyes[int(p)];
}

QList<Pestanya> pestanyes(const PantallaFonsFitxa &p)
{
    QList<Pestanya> r;
    for (const InfoPestanya &i : infoPestanyes) {
        // Either ring is enough to keep the portfolio tab; it goes only when both are empty.
        if (i.cas == Pestanya::cartera && p.anellaPosicionsCrua.isEmpty() && p.anellaSectorsCrua.isEmpty())
            continue;
        if (i.cas == Pestanya::categoria && p.categoria.isEmpty())
            continue;
        r.append(i.cas);
    }
    return r;
}

Pestanya pestanyaMostrada(const PantallaFonsFitxa &p, const QString &desada)
{
    // Searches the tabs this fund has, not the full table: a stored "cartera" gives the summary
    // for a fund without rings. The summary is a sound fallback because pestanyes never leaves it
    // out.
    for (Pestanya x : pestanyes(p))
        if (desada == QLatin1String(info(x).codi))
            return x;
    return Pestanya::resum;
}

double span(const std::optional<SerieTemporal> &s)
{
    if (!s)
        return 0;
    const QList<PuntSerie> punts = s->punts();
    if (punts.isEmpty())
        return 0;
    // Relies on the points being in ascending date order; the result is a fraction of days when
    // the dates carry times.
    return double(punts.first().dia.secsTo(punts.last().dia)) / 86400.0;
}

QList<Rang> rangsDisponibles(const std::optional<SerieTemporal> &grafic)
{
    const double dies = span(grafic);
    QList<Rang> r;
    for (const Rang &x : rangs)
        if (x.dies == 0 || (grafic && dies >= 0.9 * double(x.dies)))
            r.append(x);
    return r;
}

Rang rangTriat(const QList<Rang> &disponibles, const QString &desat)
{
    // The codes are read as UTF-8 because "Màx" is not plain ASCII; reading it as Latin-1 would
    // never match the stored text.
    for (const Rang &x : disponibles)
        if (desat == QString::fromUtf8(x.codi))
            return x;
    // A list from rangsDisponibles ends with the whole series, so that is the fallback. The empty
    // case picks the same entry from the table, since last() needs a non-empty list.
    return disponibles.isEmpty() ? rangs[std::size(rangs) - 1] : disponibles.last();
}

SerieTemporal entre(const SerieTemporal &s, const QString &de, const QString &fins)
{
    // Days written year-month-day sort as text in date order, so no parsing is needed. Cutting to
    // ten characters drops the time; otherwise a point at 16:00 on the last day would compare as
    // later than a bound given as a bare day.
    const QStringView a = QStringView(de).left(10), b = QStringView(fins).left(10);
    const qsizetype n = std::min(s.dates.size(), s.valors.size());
    SerieTemporal r;
    r.dates.reserve(n);
    r.valors.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView dia = QStringView(s.dates.at(i)).left(10);
        if (dia.compare(a) >= 0 && dia.compare(b) <= 0) {
            r.dates.append(s.dates.at(i));
            r.valors.append(s.valors.at(i));
        }
    }
    return r;
}

SerieTemporal finestra(const SerieTemporal &s, qint64 dies)
{
    if (dies <= 0)
        return s;
    // Only the last readable point is needed: walk back from the end.
    const qsizetype n = std::min(s.dates.size(), s.valors.size());
    for (qsizetype i = n - 1; i >= 0; --i) {
        const std::optional<double> &v = s.valors.at(i);
        if (!v || !std::isfinite(*v))
            continue;
        const std::optional<QDateTime> dia = llegeixDia(s.dates.at(i));
        if (!dia)
            continue;
        // Counting back from the last readable point, not from today, keeps the window full for a
        // series that stopped updating. With a last point on 2024-12-31 and 365 days, the cut
        // starts on 2024-01-01.
        const QString des = dia->addSecs(-dies * 86400).toUTC().date().toString(Qt::ISODate);
        // "9999" sorts after the days of any earlier year, so the cut is open at the end and keeps
        // trailing positions that have no value.
        return entre(s, des, QStringLiteral("9999"));
    }
    return s;
}

SerieTemporal base100(const SerieTemporal &s)
{
    std::optional<double> base;
    for (const std::optional<double> &v : s.valors)
        if (v && *v != 0) {
            base = *v;
            break;
        }
    if (!base)
        return s;
    SerieTemporal r = s;
    for (std::optional<double> &v : r.valors)
        if (v)
            *v = *v / *base * 100;
    return r;
}

QList<SerieNom> seriesGrafic(const PantallaFonsFitxa &p, qint64 dies)
{
    if (!p.graficCru)
        return {};
    const SerieTemporal a = finestra(*p.graficCru, dies);
    // first() and last() need a non-empty cut. The benchmark is cut by the fund's own dates, so
    // both lines cover the same stretch.
    if (p.graficRefCru && !a.dates.isEmpty()) {
        const SerieTemporal r = entre(*p.graficRefCru, a.dates.first(), a.dates.last());
        if (puntsValids(r, 20) >= 20)
            return {{p.nom, base100(a)}, {p.nomReferencia, base100(r)}};
    }
    return {{p.nom, a}};
}

QStringList anysMesAMes(const QMap<QString, QMap<QString, double>> &perMes)
{
    QStringList anys = perMes.keys();
    auto numero = [](const QString &s) {
        bool ok = false;
        const qint64 n = s.toLongLong(&ok, 10);
        return ok ? n : 0;
    };
    // The sort is stable, so keys with the same number keep the map's text order: "2023", "2024",
    // "x" becomes "2024", "2023", "x".
    std::stable_sort(anys.begin(), anys.end(),
        [&numero](const QString &a, const QString &b) { return numero(a) > numero(b); });
    return anys;
}

double compost(const QMap<QString, double> &mesos)
{
    if (mesos.isEmpty())
        return 0;
    double f = 1;
    // Months multiply rather than add: +10 and -10 give 1.1 × 0.9 = 0.99, a return of -1 %. The
    // map's text order, with "10" before "2", does not matter to a product.
    for (double v : mesos)
        f *= 1 + v / 100;
    return (f - 1) * 100;
}

std::optional<QString> estrelles(std::optional<double> e)
{
    if (!e || !std::isfinite(*e) || !(*e > 0))
        return std::nullopt;
    // Capping before the conversion keeps the count between 0 and 5, so neither repeat count below
    // goes negative. A rating of 7 gives five full stars, and 0.4 rounds to 0 and gives five
    // hollow ones, not an absent rating.
    const double k = std::min(5.0, std::round(*e));
    const int plenes = int(k);
    return QString(plenes, QChar(0x2605)) + QString(5 - plenes, QChar(0x2606));
}

std::optional<qint64> mesosSencers(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = std::round(x);
    // The bound lies just under the largest qint64, about 9.223e18; converting a double beyond
    // that range is undefined.
    if (r < -9.2e18 || r > 9.2e18)
        return std::nullopt;
    return qint64(r);
}

QString capitalitza(const QString &s)
{
    QString r = s.toLower();
    bool inici = true;
    for (QChar &c : r) {
        // Anything but a letter or digit starts a new word, so "D'OR-BLAU" becomes "D'Or-Blau". A
        // digit counts as the word's first character, so "2X" becomes "2x".
        if (c.isLetterOrNumber()) {
            if (inici)
                c = c.toUpper();
            inici = false;
        } else {
            inici = true;
        }
    }
    return r;
}

QString nomTipusFons(const QString &s)
{
    const QString l = s.toLower();
    if (l == QLatin1String("etf"))
        return QStringLiteral("ETF");
    if (l == QLatin1String("mutualfund"))
        return ::tr("Fons d'inversió#mena");
    // An unknown type is returned as received, not in the lower-cased form used for comparing.
    return s;
}

QString data(const QString &s)
{
    const std::optional<QDateTime> dia = llegeixDia(s);
    if (!dia)
        return s;
    const QByteArray locale = Idioma::localeDeTaula().toUtf8();
    UErrorCode e = U_ZERO_ERROR;
    // Each ICU handle is owned by a unique_ptr with its close function, so the early returns below
    // release it; a null handle from a failed open is not closed.
    std::unique_ptr<UDateTimePatternGenerator, decltype(&udatpg_close)> gen(
        udatpg_open(locale.constData(), &e), &udatpg_close);
    if (U_FAILURE(e))
        return s;
    UChar esquelet[8];
    u_uastrcpy(esquelet, "dMMMy");
    UChar patro[64];
    // The skeleton only names the wanted fields; ICU picks their order and separators for the
    // locale. A pattern too long for the buffer sets a failure code, and the input text is
    // returned instead.
    const int32_t llarg = udatpg_getBestPattern(gen.get(), esquelet, -1, patro, 64, &e);
    if (U_FAILURE(e) || llarg <= 0)
        return s;
    // The day was read as midnight UTC: written in UTC it stays that day.
    const UChar utc[] = {u'U', u'T', u'C', 0};
    std::unique_ptr<UDateFormat, decltype(&udat_close)> fmt(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), utc, -1, patro, llarg, &e), &udat_close);
    if (U_FAILURE(e))
        return s;
    UChar sortida[128];
    const int32_t n = udat_format(fmt.get(), UDate(dia->toMSecsSinceEpoch()), sortida, 128, nullptr, &e);
    if (U_FAILURE(e) || n <= 0)
        return s;
    // QChar and UChar are both 16-bit units, which makes the cast valid. QString copies the text,
    // so the local buffer can go.
    return QString(reinterpret_cast<const QChar *>(sortida), std::min(n, 127));
}

bool enllacSegur(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative() || u.host().isEmpty())
        return false;
    const QString esquema = u.scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

QString textClasses(qint64 n, const QString &vocacio)
{
    // Only exactly 1 takes the singular; 0 goes with the plural.
    return n == 1 ? ::tr("1 classe de «%@»", vocacio) : ::tr("%@ classes de «%@»", QString::number(n), vocacio);
}

} // namespace FonsFitxa
