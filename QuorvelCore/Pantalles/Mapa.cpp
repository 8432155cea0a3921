/*
 * Reads the heat map reply, whose bulk is the list of boxes. Each box is decoded through small
 * helpers that look a key up directly and turn to the generic reader when the value does not fit.
 * The remaining keys are read once per reply, so they use the generic reader throughout.
 */
#include "Pantalles/Mapa.h"

namespace {

// A map carries some six hundred boxes: they are read straight from the
// object, building the path of a key only for the error that names it.
double nombre(const Lector &l, const char *clau)
{
    const QJsonValue v = l.objecte().value(QLatin1String(clau));
    // A missing key yields an undefined value, which is not a double either, so absent, null and
    // mistyped numbers all end in `requerit`.
    if (!v.isDouble())
        return l.requerit<double>(clau); // throws with the usual text
    return v.toDouble();
}

std::optional<double> nombreOpcional(const Lector &l, const char *clau)
{
    const QJsonValue v = l.objecte().value(QLatin1String(clau));
    // Absent and null mean the same here; a value of another type goes on to the generic reader
    // for its error.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        return l.opcional<double>(clau);
    return v.toDouble();
}

std::optional<QString> textOpcional(const Lector &l, const char *clau)
{
    const QJsonValue v = l.objecte().value(QLatin1String(clau));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        return l.opcional<QString>(clau);
    return v.toString();
}

} // namespace

Caixa Caixa::descodifica(const Lector &l)
{
    const QJsonValue tipus = l.objecte().value(QLatin1String("tipus"));
    Caixa c;
    // Same shortcut as `nombre`, written out because this is the box's one required text.
    c.tipus = tipus.isString() ? tipus.toString() : l.requerit<QString>("tipus");
    c.x = nombre(l, "x");
    c.y = nombre(l, "y");
    c.w = nombre(l, "w");
    c.h = nombre(l, "h");
    c.name = textOpcional(l, "name");
    c.cap = nombreOpcional(l, "cap");
    c.change = nombreOpcional(l, "change");
    c.ticker = textOpcional(l, "ticker");
    c.sector = textOpcional(l, "sector");
    c.industry = textOpcional(l, "industry");
    c.price = nombreOpcional(l, "price");
    c.ref = nombreOpcional(l, "ref");
    return c;
}

PantallaMapa PantallaMapa::descodifica(const Lector &l)
{
    PantallaMapa r;
    // A box without its type or one of its four coordinates is left out alone; the others stay.
    r.caixes = l.llistaTolerant<Caixa>("caixes");
    r.ts = l.o<double>("ts", 0);
    r.titol = l.o<QString>("titol", {});
    r.unitat = l.o<QString>("unitat", {});
    r.escala = l.o<double>("escala", 3);
    r.directe = l.o<QHash<QString, QString>>("directe", {});
    r.font = l.o<QString>("font", {});
    // The summary may be absent, but once present its three keys are required.
    r.resum = l.opcional<ResumMapa>("resum");
    r.subtitolText = l.o<QString>("subtitol_text", {});
    r.subtitol2Text = l.opcional<QString>("subtitol2_text");
    r.buitText = l.o<QString>("buit_text", {});
    r.urlJson = l.o<QString>("url_json", QStringLiteral("mapa.json"));
    r.baixant = l.o<bool>("baixant", false);
    r.cada = l.opcional<double>("cada");
    r.area = l.opcional<QString>("area");
    r.sector = l.opcional<QString>("sector");
    r.sectorNom = l.opcional<QString>("sector_nom");
    r.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return r;
}
