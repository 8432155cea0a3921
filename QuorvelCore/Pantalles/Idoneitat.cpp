/*
 * Decodes the investor profile, the suitability report and the risk detail, and writes a
 * hand-entered position as JSON. Decoding descends from three screen records, PantallaPerfil,
 * PantallaInforme and PantallaRisc; the report reuses the profile's decoder on the same reader.
 * Two helpers adapt the backend's maps: senseNuls leaves out null members, and numeroPerfil turns
 * member names into profile numbers. The remaining methods look up texts and derive the block
 * order from the decoded questions.
 */
#include "Pantalles/Idoneitat.h"

#include <limits>

QJsonObject PeticioPosicio::json() const
{
    QJsonObject o;
    if (id)
        o.insert(QStringLiteral("id"), *id);
    // These names are the backend's keys. Empty texts and zeros are sent as they are, so an empty
    // isin goes out as "" and is not left out.
    o.insert(QStringLiteral("platform"), platform);
    o.insert(QStringLiteral("ticker"), ticker);
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("quantity"), quantity);
    o.insert(QStringLiteral("avg_price"), avgPrice);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("asset_type"), assetType);
    o.insert(QStringLiteral("tokenized"), tokenized);
    o.insert(QStringLiteral("isin"), isin);
    o.insert(QStringLiteral("cost_currency"), costCurrency);
    return o;
}

namespace {

// A map whose null members drop out; any other value must be of type T.
template <typename T> QMap<QString, T> senseNuls(const Lector &l, const char *clau)
{
    // Reading the members as optional lets a null through without an error: {"a": 3.5, "b": null}
    // gives a map with "a" alone. An absent key gives an empty map.
    QMap<QString, T> r;
    const auto m = l.o<QMap<QString, std::optional<T>>>(clau, {});
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.value())
            r.insert(it.key(), *it.value());
    return r;
}

} // namespace

std::optional<qint64> Idoneitat::numeroPerfil(const QString &nom)
{
    qsizetype i = 0;
    bool negatiu = false;
    if (!nom.isEmpty() && (nom[0] == QLatin1Char('+') || nom[0] == QLatin1Char('-'))) {
        negatiu = nom[0] == QLatin1Char('-');
        i = 1;
    }
    // Refuses an empty name and a lone sign, which would otherwise read as 0.
    if (i >= nom.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the minimum.
    qint64 v = 0;
    constexpr qint64 minim = std::numeric_limits<qint64>::min();
    for (; i < nom.size(); ++i) {
        const char16_t c = nom[i].unicode();
        // Only the ASCII digits pass; spaces, separators and the digits of other scripts refuse
        // the whole name.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int x = c - u'0';
        // Checks before multiplying, as signed overflow is undefined. Division truncates towards
        // zero, so the bound is exact: with v at -922337203685477580, a next digit 8 passes and
        // reaches the minimum, while 9 gives the bound -922337203685477579 and is refused.
        if (v < (minim + x) / 10)
            return std::nullopt;
        // "42" goes 0, -4, -42, and the sign is turned at the end.
        v = v * 10 - x;
    }
    if (negatiu)
        return v;
    // The minimum has no positive counterpart, so "9223372036854775808" is refused although the
    // same digits after a minus are accepted.
    if (v == minim)
        return std::nullopt;
    return -v;
}

Opcio Opcio::descodifica(const Lector &l)
{
    return {l.requerit<QString>("valor"), l.requerit<QString>("text"), l.opcional<qint64>("punts")};
}

Pregunta Pregunta::descodifica(const Lector &l)
{
    // The options are a strict list, and so are the questions in PantallaPerfil: one bad option
    // fails the whole profile.
    return {l.requerit<QString>("clau"), l.requerit<QString>("bloc"), l.requerit<QString>("enunciat"),
        l.requerit<QList<Opcio>>("opcions")};
}

Avaluacio Avaluacio::descodifica(const Lector &l)
{
    Avaluacio a;
    a.complet = l.o<bool>("complet", false);
    a.falten = l.o<QStringList>("falten", {});
    // A block whose score is null is absent from the map, which keeps it distinct from a score of
    // 0.
    a.blocs = senseNuls<double>(l, "blocs");
    a.perfil = l.opcional<qint64>("perfil");
    a.nom = l.opcional<QString>("nom");
    a.limitant = l.opcional<QString>("limitant");
    a.sostenibilitat = l.opcional<QString>("sostenibilitat");
    a.id = l.opcional<qint64>("id");
    a.respostes = senseNuls<QString>(l, "respostes");
    a.quan = l.opcional<QString>("quan");
    a.autor = l.opcional<QString>("autor");
    return a;
}

AvaluacioBreu AvaluacioBreu::descodifica(const Lector &l)
{
    // Only the id is required; a history row without it is dropped by the tolerant list in
    // PantallaPerfil.
    return {l.requerit<qint64>("id"), l.opcional<QString>("quan"), l.opcional<qint64>("perfil"),
        l.opcional<QString>("nom"), l.opcional<QString>("autor")};
}

PantallaPerfil PantallaPerfil::descodifica(const Lector &l)
{
    PantallaPerfil p;
    // The array itself, whatever the key's name says: a text holding JSON
    // is refused like any other wrong type.
    p.preguntes = l.o<QList<Pregunta>>("preguntes_json", {});
    p.blocs = l.o<QMap<QString, QString>>("blocs", {});
    // JSON member names are text, so they are converted one by one, and a name that is no whole
    // number is skipped without failing the reply. The resulting map sorts by number: 2 comes
    // before 10, although "10" precedes "2" as text.
    const auto perfils = l.o<QMap<QString, QString>>("perfils", {});
    for (auto it = perfils.begin(); it != perfils.end(); ++it)
        if (const auto n = Idoneitat::numeroPerfil(it.key()))
            p.perfils.insert(*n, it.value()); // of "1" and "01", the later name in key order wins
    p.carteraNom = l.opcional<QString>("cartera_nom");
    p.vigent = l.opcional<Avaluacio>("vigent");
    p.historial = l.llistaTolerant<AvaluacioBreu>("historial");
    p.autor = l.opcional<QString>("autor");
    p.textos = l.o<QMap<QString, QString>>("textos", {});
    return p;
}

QString PantallaPerfil::t(const QString &text) const
{
    // An entry that exists is returned even when its replacement is empty; only a missing one
    // gives the text back.
    const auto it = textos.constFind(text);
    return it == textos.cend() ? text : *it;
}

QStringList PantallaPerfil::ordreBlocs() const
{
    // Questions in blocks B, A, B, C give B, A, C. A block named in `blocs` but without questions
    // does not appear.
    QStringList r;
    for (const Pregunta &q : preguntes)
        if (!r.contains(q.bloc))
            r.append(q.bloc);
    return r;
}

PantallaInforme PantallaInforme::descodifica(const Lector &l)
{
    PantallaInforme r;
    // Passes the same reader on, not a nested one, so an error in the profile's keys fails the
    // report too.
    r.idoneitat = PantallaPerfil::descodifica(l);
    r.rows = l.llistaTolerant<FilaCartera>("rows");
    r.total = l.opcional<double>("total");
    r.desviacionsText = l.o<QStringList>("desviacions_text", {});
    r.avui = l.o<QString>("avui", {});
    r.justificacio = l.o<QString>("justificacio", {});
    r.respostesText = l.o<QMap<QString, QString>>("respostes_text", {});
    r.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return r;
}

ObjectiuRisc ObjectiuRisc::descodifica(const Lector &l)
{
    // Four optional numbers in a row, matched to the fields by position: keep this order equal to
    // the struct's.
    return {l.o<bool>("cal", false), l.opcional<double>("repartint"), l.opcional<double>("treient"),
        l.opcional<double>("pes_ara"), l.opcional<double>("limit")};
}

DetallRisc DetallRisc::descodifica(const Lector &l)
{
    DetallRisc d;
    d.mena = l.o<QString>("mena", {});
    d.titol = l.o<QString>("titol", {});
    d.nomMena = l.o<QString>("nom_mena", {});
    d.implicats = l.llistaTolerant<FilaCartera>("implicats");
    d.valor = l.opcional<double>("valor");
    d.total = l.opcional<double>("total");
    d.limit = l.opcional<double>("limit");
    d.pes = l.opcional<double>("pes");
    // Absent when the backend sends no target, which differs from a target whose `cal` is false.
    d.objectiu = l.opcional<ObjectiuRisc>("objectiu");
    return d;
}

PantallaRisc PantallaRisc::descodifica(const Lector &l)
{
    // Each part may be absent by itself, but one that is present and malformed throws and fails
    // the whole record.
    return {l.opcional<DetallRisc>("d"), l.opcional<LimitsCartera>("limits"),
        l.opcional<SerieTemporal>("serie_crua"), l.opcional<QString>("error"),
        l.o<Moneda>("moneda", Moneda::eur)};
}
