#include "Indicadors/EdicioIndicador.h"

#include "Fonaments/CodisColor.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Indicadors/PresentacioIndicador.h"

#include <QRegularExpression>

#include <cmath>

namespace EdicioIndicador {

namespace {
constexpr double limit = 1000000;

QString retallaEspais(const QString &t)
{
    qsizetype a = 0, b = t.size();
    const auto espai = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (a < b && espai(t.at(a)))
        ++a;
    while (b > a && espai(t.at(b - 1)))
        --b;
    return t.mid(a, b - a);
}

bool conte(const QString &text, const QString &cerca)
{
    return text.contains(cerca, Qt::CaseInsensitive);
}
} // namespace

Indicador llegeix(const QList<Indicador> &llista, const QString &id)
{
    for (const Indicador &i : llista)
        if (i.id == id)
            return i;
    return Indicador(id, QString());
}

std::optional<QList<Indicador>> escriu(const QList<Indicador> &llista, const Indicador &valor)
{
    for (qsizetype k = 0; k < llista.size(); ++k)
        if (llista.at(k).id == valor.id) {
            QList<Indicador> r = llista;
            r[k] = valor;
            return r;
        }
    return std::nullopt;
}

QList<Indicador> senseId(const QList<Indicador> &llista, const QString &id)
{
    QList<Indicador> r;
    r.reserve(llista.size());
    for (const Indicador &i : llista)
        if (i.id != id)
            r.append(i);
    return r;
}

QList<Indicador> ambAmagatInvertit(const QList<Indicador> &llista, const QString &id)
{
    QList<Indicador> r = llista;
    for (Indicador &i : r)
        if (i.id == id) {
            i.amagat = !i.amagat;
            break;
        }
    return r;
}

QList<Indicador> ambDefinicio(const QList<Indicador> &llista, const DefinicioIndicador &d)
{
    QMap<QString, double> params;
    for (const ParamIndicador &p : d.params)
        params.insert(p.nom, p.defecte);
    QList<Indicador> r = llista;
    r.append(Indicador(Indicador::nouId(llista), d.clau, params));
    return r;
}

QList<Indicador> ambScript(const QList<Indicador> &llista, const ScriptUsuari &s)
{
    QList<Indicador> r = llista;
    r.append(Indicador(Indicador::nouId(llista), s.clau()));
    return r;
}

qsizetype visibles(const QList<Indicador> &llista)
{
    return std::count_if(llista.cbegin(), llista.cend(), [](const Indicador &i) { return !i.amagat; });
}

bool coincideix(const DefinicioIndicador &d, const QString &cerca)
{
    const QString t = retallaEspais(cerca);
    if (t.isEmpty())
        return true;
    return conte(d.nom, t) || conte(::tr(d.nom), t) || conte(d.curt, t) || conte(d.clau, t);
}

QList<ScriptUsuari> scriptsQueCoincideixen(const QList<ScriptUsuari> &scripts, const QString &cerca)
{
    if (cerca.isEmpty())
        return scripts;
    QList<ScriptUsuari> r;
    for (const ScriptUsuari &s : scripts)
        if (conte(s.nom, cerca))
            r.append(s);
    return r;
}

QString nomXip(const Indicador &ind, const QList<ScriptUsuari> &scripts)
{
    if (const auto d = definicio(ind.clau))
        return d->curt;
    for (const ScriptUsuari &s : scripts)
        if (s.clau() == ind.clau)
            return s.nom;
    return ind.clau;
}

double valorParam(const Indicador &ind, const ParamIndicador &p)
{
    return ind.params.value(p.nom, p.defecte);
}

std::optional<Indicador> ambParam(const Indicador &ind, const QString &nom, double v)
{
    if (!std::isfinite(v) || v <= 0 || v >= limit)
        return std::nullopt;
    Indicador r = ind;
    r.params.insert(nom, v);
    return r;
}

Indicador restableix(const Indicador &ind, const std::optional<DefinicioIndicador> &d)
{
    Indicador r = ind;
    r.colors.clear();
    r.gruix = 1;
    r.params.clear();
    if (d)
        for (const ParamIndicador &p : d->params)
            r.params.insert(p.nom, p.defecte);
    return r;
}

std::optional<AnyCodableValue> valorInput(const Indicador &ind, const Input &input)
{
    if (const auto it = ind.params.constFind(input.clau); it != ind.params.cend())
        return AnyCodableValue(*it);
    if (const auto it = ind.altresParams.constFind(input.clau); it != ind.altresParams.cend())
        return *it;
    return input.defecte;
}

QString textDeValor(const std::optional<AnyCodableValue> &v)
{
    if (!v)
        return {};
    if (const QString *s = v->string())
        return *s;
    if (const double *n = v->number())
        return retallaZeros(*n, 6);
    if (const bool *b = v->boolean())
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

Indicador posaInput(const Indicador &ind, const QString &clau, const AnyCodableValue &v)
{
    Indicador r = ind;
    r.params.remove(clau);
    r.altresParams.remove(clau);
    if (const double *n = v.number())
        r.params.insert(clau, *n);
    else
        r.altresParams.insert(clau, v);
    return r;
}

std::optional<double> numeroInput(const Input &input, double v)
{
    if (!std::isfinite(v) || std::abs(v) >= limit)
        return std::nullopt;
    // The script's declared bounds are its own business: the value typed is
    // the value stored, and the engine reports what it makes of it.
    if (input.tipus == QLatin1String("int"))
        v = std::round(v); // halves away from zero
    return v;
}

QString textInput(const QString &text)
{
    return text.left(120);
}

QString etiquetaOpcio(const QString &text)
{
    static const QRegularExpression prefix(
        QStringLiteral("^(position|size|shape|location|line|label|text|xloc|yloc|extend|display)\\."));
    QString r = text;
    r.remove(prefix);
    r.replace(QLatin1Char('_'), QLatin1Char(' '));
    return r;
}

std::optional<AnyCodableValue> opcioTriada(const Input &input, const QString &text)
{
    if (!input.opcions)
        return std::nullopt;
    for (const AnyCodableValue &o : *input.opcions)
        if (textDeValor(o) == text)
            return o;
    return std::nullopt;
}

QString colorInput(const QColor &triat, const std::optional<AnyCodableValue> &actual)
{
    const QString alfa = textDeValor(actual).mid(7, 2);
    return toHex(triat) + (alfa.size() == 2 ? alfa : QStringLiteral("ff"));
}

std::optional<QString> capcaleraGrup(const QList<Input> &inputs, qsizetype i)
{
    if (i < 0 || i >= inputs.size())
        return std::nullopt;
    const std::optional<QString> &g = inputs.at(i).grup;
    if (!g || g->isEmpty())
        return std::nullopt;
    if (i > 0 && inputs.at(i - 1).grup == g)
        return std::nullopt;
    return g->toUpper();
}

QList<Indicador> llegendesPreu(const QList<Indicador> &llista, bool amagaIndicadors)
{
    QList<Indicador> r;
    if (amagaIndicadors)
        return r;
    for (const Indicador &i : llista) {
        if (i.amagat) {
            r.append(i);
            continue;
        }
        const auto d = definicio(i.clau);
        if (d && d->sobrePreu)
            r.append(i);
    }
    return r;
}

std::optional<QString> valorLlegenda(
    const Indicador &ind, const IndicadorsCalculats &c, std::optional<qint64> temps, const QLocale &locale)
{
    const auto d = definicio(ind.clau);
    if (!d || d->linies.isEmpty())
        return std::nullopt;
    const QString &linia = d->linies.constFirst().clau;
    const std::optional<double> v
        = temps ? c.valor(ind.id, linia, *temps, d->remot.has_value()) : c.ultim(ind.id, linia);
    if (!v)
        return std::nullopt;
    return formataValorIndicador(*v, locale);
}

std::optional<QString> textEstrategia(const ResultatPine *r, const QLocale &locale)
{
    if (!r || !r->estrategia)
        return std::nullopt;
    return formataPct(r->estrategia->beneficiNetPct, 1, true, locale) + QStringLiteral(" · ")
        + ::tr("%d op.", r->estrategia->operacions);
}

} // namespace EdicioIndicador
