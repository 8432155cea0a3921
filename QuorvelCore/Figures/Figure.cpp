#include "Figures/Figure.h"

#include "Figures/Menes.h"
#include "Grafic/Marcs.h"

#include <QSet>

#include <charconv>
#include <cmath>

namespace {

// Visits every optional field with its JSON member name, in writing order.
template <typename F, typename Fn> void perCadaCamp(F &f, Fn &&fn)
{
    fn("color", f.color);
    fn("gruix", f.gruix);
    fn("trac", f.trac);
    fn("prolonga", f.prolonga);
    fn("text", f.text);
    fn("ompliment", f.ompliment);
    fn("fons", f.fons);
    fn("etiquetes", f.etiquetes);
    fn("esquerra", f.esquerra);
    fn("dreta", f.dreta);
    fn("mig50", f.mig50);
    fn("sense_vora", f.senseVora);
    fn("tancat", f.tancat);
    fn("un_color", f.unColor);
    fn("invers", f.invers);
    fn("punta", f.punta);
    fn("preus", f.preus);
    fn("numeros", f.numeros);
    fn("etiqueta_objectiu", f.etiquetaObjectiu);
    fn("etiqueta_stop", f.etiquetaStop);
    fn("nomes_pct", f.nomesPct);
    fn("negreta", f.negreta);
    fn("cursiva", f.cursiva);
    fn("bloquejada", f.bloquejada);
    fn("amagada", f.amagada);
    fn("nivells", f.nivells);
    fn("colors", f.colors);
    fn("ombra", f.ombra);
    fn("rr", f.rr);
    fn("risc", f.risc);
    fn("compte", f.compte);
    fn("tps", f.tps);
    fn("text_color", f.textColor);
    fn("lletra", f.lletra);
    fn("text_on", f.textOn);
    fn("text_h", f.textH);
    fn("color_objectiu", f.colorObjectiu);
    fn("color_stop", f.colorStop);
    fn("fons_stop", f.fonsStop);
    fn("ompliment_stop", f.omplimentStop);
    fn("marc_min", f.marcMin);
    fn("marc_max", f.marcMax);
    fn("src", f.src);
    fn("opacitat", f.opacitat);
    fn("desviacio", f.desviacio);
    fn("font", f.font);
    fn("bandes", f.bandes);
    fn("files", f.files);
    fn("ample", f.ample);
    fn("area_valor", f.areaValor);
    fn("fx", f.fx);
    fn("fy", f.fy);
    fn("taula", f.taula);
    fn("emoji", f.emoji);
    fn("nom", f.nom);
}

// ---- reading one optional member; absent on any fault ----

void llegeix(const QJsonValue &v, std::optional<QString> &c)
{
    if (v.isString())
        c = v.toString();
}

void llegeix(const QJsonValue &v, std::optional<double> &c)
{
    if (v.isDouble()) {
        // a JSON number is final: a non-finite one gets no second try
        if (std::isfinite(v.toDouble()))
            c = v.toDouble();
        return;
    }
    if (v.isString())
        c = nombreDeText(v.toString());
}

void llegeix(const QJsonValue &v, std::optional<bool> &c)
{
    if (v.isBool())
        c = v.toBool();
    else if (v.isDouble())
        c = v.toDouble() != 0; // -0 is false too
}

void llegeix(const QJsonValue &v, std::optional<QList<double>> &c)
{
    if (!v.isArray())
        return;
    const QJsonArray a = v.toArray();
    QList<double> r;
    r.reserve(a.size());
    for (const QJsonValue &e : a) {
        if (!e.isDouble())
            return;
        r.append(e.toDouble());
    }
    c = std::move(r);
}

void llegeix(const QJsonValue &v, std::optional<QMap<QString, QString>> &c)
{
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    QMap<QString, QString> r;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return;
        r.insert(it.key(), it.value().toString());
    }
    c = std::move(r);
}

void llegeix(const QJsonValue &v, std::optional<QList<QStringList>> &c)
{
    if (!v.isArray())
        return;
    QList<QStringList> r;
    for (const QJsonValue &fila : v.toArray()) {
        if (!fila.isArray())
            return;
        QStringList cel·les;
        for (const QJsonValue &t : fila.toArray()) {
            if (!t.isString())
                return;
            cel·les.append(t.toString());
        }
        r.append(std::move(cel·les));
    }
    c = std::move(r);
}

void llegeix(const QJsonValue &v, std::optional<QList<TPParcial>> &c)
{
    if (!v.isArray())
        return;
    QList<TPParcial> r;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            return;
        const QJsonValue preu = e[QLatin1String("preu")];
        const QJsonValue pct = e[QLatin1String("pct")];
        if (!preu.isDouble() || !pct.isDouble())
            return;
        r.append({preu.toDouble(), pct.toDouble()});
    }
    c = std::move(r);
}

// ---- writing one present field; throws for a non-finite number ----

double finit(double x, const QString &cami)
{
    if (!std::isfinite(x))
        throw ErrorCodificacio(cami, QStringLiteral("nombre no finit"));
    return x;
}

QJsonValue escriu(const QString &v, const QString &)
{
    return v;
}
QJsonValue escriu(double v, const QString &cami)
{
    return finit(v, cami);
}
QJsonValue escriu(bool v, const QString &)
{
    return v ? 1 : 0;
}

QJsonValue escriu(const QList<double> &v, const QString &cami)
{
    QJsonArray a;
    for (qsizetype i = 0; i < v.size(); ++i)
        a.append(finit(v.at(i), cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return a;
}

QJsonValue escriu(const QMap<QString, QString> &v, const QString &)
{
    QJsonObject o;
    for (auto it = v.begin(); it != v.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonValue escriu(const QList<QStringList> &v, const QString &)
{
    QJsonArray a;
    for (const QStringList &fila : v)
        a.append(QJsonArray::fromStringList(fila));
    return a;
}

QJsonValue escriu(const QList<TPParcial> &v, const QString &cami)
{
    QJsonArray a;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QString c = cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        a.append(QJsonObject{{QStringLiteral("preu"), finit(v.at(i).preu, c + QStringLiteral(".preu"))},
            {QStringLiteral("pct"), finit(v.at(i).pct, c + QStringLiteral(".pct"))}});
    }
    return a;
}

} // namespace

Figure::Figure(QString mena, QList<FigurePoint> p, std::optional<QString> color, std::optional<double> gruix,
    std::optional<QString> trac, std::optional<QString> prolonga, std::optional<QString> text,
    std::optional<bool> etiquetes)
    : mena(std::move(mena))
    , p(std::move(p))
    , color(std::move(color))
    , gruix(gruix)
    , trac(std::move(trac))
    , prolonga(std::move(prolonga))
    , text(std::move(text))
    , etiquetes(etiquetes)
{
}

Figure Figure::descodifica(const Lector &l)
{
    Figure f;
    f.mena = l.requerit<QString>("mena");
    const QJsonValue punts = l.valor("p");
    if (punts.isUndefined())
        throw ErrorDescodificacio(l.camiDe("p"), QStringLiteral("falta la clau"));
    if (!punts.isArray())
        errorTipus(l.camiDe("p"), "llista", punts);
    const QJsonArray a = punts.toArray();
    f.p.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString cami = l.camiDe("p") + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        const Lector lp(a.at(i), cami);
        f.p.append({lp.requerit<double>("t"), lp.requerit<double>("preu")});
    }

    const QJsonObject &o = l.objecte();
    QSet<QString> llegits{QStringLiteral("mena"), QStringLiteral("p")};
    perCadaCamp(f, [&](const char *nom, auto &camp) {
        const auto it = o.constFind(QLatin1String(nom));
        if (it == o.constEnd())
            return;
        llegeix(it.value(), camp);
        if (camp)
            llegits.insert(QLatin1String(nom));
    });
    // Only finite values are kept; a list that ends up empty stays present.
    if (f.tps)
        f.tps->removeIf([](const TPParcial &t) { return !std::isfinite(t.preu) || !std::isfinite(t.pct); });
    if (f.bandes)
        f.bandes->removeIf([](double b) { return !std::isfinite(b); });

    for (auto it = o.begin(); it != o.end(); ++it) {
        if (llegits.contains(it.key()))
            continue;
        try {
            f.extra.insert(it.key(), AnyCodableValue::deJson(it.value()));
        } catch (const ErrorDescodificacio &) {
            f.extra.insert(it.key(), AnyCodableValue());
        }
    }
    return f;
}

Figure Figure::deJson(const QJsonObject &o)
{
    return descodifica(Lector(QJsonValue(o)));
}

QJsonObject Figure::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("mena"), mena);
    QJsonArray punts;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QString cami = QStringLiteral("$.p[%1]").arg(i);
        punts.append(QJsonObject{{QStringLiteral("t"), finit(p.at(i).t, cami + QStringLiteral(".t"))},
            {QStringLiteral("preu"), finit(p.at(i).preu, cami + QStringLiteral(".preu"))}});
    }
    o.insert(QStringLiteral("p"), punts);
    perCadaCamp(*this, [&](const char *nom, const auto &camp) {
        if (camp)
            o.insert(QLatin1String(nom), escriu(*camp, QStringLiteral("$.") + QLatin1String(nom)));
    });
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // a field set after reading wins over the member kept from the read
        if (o.contains(it.key()))
            continue;
        o.insert(it.key(), it.value().json(QStringLiteral("$.") + it.key()));
    }
    return o;
}

void Figure::treuExtraOcupat()
{
    if (extra.isEmpty())
        return;
    extra.remove(QStringLiteral("mena"));
    extra.remove(QStringLiteral("p"));
    perCadaCamp(*this, [&](const char *nom, const auto &camp) {
        if (camp)
            extra.remove(QLatin1String(nom));
    });
}

const QStringList &Figure::membresOpcionals()
{
    static const QStringList noms = [] {
        QStringList r;
        Figure f;
        perCadaCamp(f, [&](const char *nom, const auto &) { r.append(QLatin1String(nom)); });
        return r;
    }();
    return noms;
}

bool Figure::esVisible(const QString &enMarc, bool amagatTot) const
{
    if (amagatTot || amagada.value_or(false))
        return false;
    const qint64 s = Marcs::segons(enMarc);
    if (s <= 0)
        return true;
    // A bound that does not parse (0 seconds) hides nothing, on either side:
    // a bad maximum must not hide the drawing on every timeframe.
    if (marcMin && !marcMin->isEmpty() && s < Marcs::segons(*marcMin))
        return false;
    if (marcMax && !marcMax->isEmpty()) {
        const qint64 max = Marcs::segons(*marcMax);
        if (max > 0 && max < s)
            return false;
    }
    return true;
}

namespace {
template <typename F> auto &campDeColor(F &f, const QString &camp)
{
    if (camp == QLatin1String("fons"))
        return f.fons;
    if (camp == QLatin1String("color_objectiu"))
        return f.colorObjectiu;
    if (camp == QLatin1String("color_stop"))
        return f.colorStop;
    if (camp == QLatin1String("fons_stop"))
        return f.fonsStop;
    return f.color;
}
} // namespace

std::optional<QString> Figure::colorDeCamp(const QString &camp) const
{
    return campDeColor(*this, camp);
}

void Figure::posaColor(const QString &color, const QString &camp)
{
    campDeColor(*this, camp) = color;
}

bool Figure::esTancada() const
{
    const Mena *m = ::mena(mena);
    if (!m || !m->esTancada)
        return false;
    if (mena == QLatin1String("poligonal"))
        return tancat.value_or(false);
    return true;
}

bool Figure::esDegenerada() const
{
    if (mena == QLatin1String("fluorescent"))
        return p.isEmpty();
    if (const Mena *m = ::mena(mena); m && m->lliure)
        return p.size() < 3;
    return p.size() == 2 && p.at(0) == p.at(1);
}

QList<Figure> filtraDegenerades(const QList<Figure> &figures)
{
    QList<Figure> r;
    r.reserve(figures.size());
    for (const Figure &f : figures)
        if (!mena(f.mena) || !f.esDegenerada())
            r.append(f);
    return r;
}

std::optional<double> nombreDeText(const QString &text)
{
    const QByteArray b = text.toUtf8();
    const char *c = b.constData();
    const char *fi = c + b.size();
    if (c == fi)
        return std::nullopt;
    bool negatiu = false;
    if (*c == '+' || *c == '-') {
        negatiu = *c == '-';
        ++c;
    }
    // from_chars takes no '+', no second sign and no "0x" prefix
    if (c == fi || *c == '+' || *c == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    if (fi - c >= 2 && c[0] == '0' && (c[1] == 'x' || c[1] == 'X')) {
        c += 2;
        if (c == fi || *c == '+' || *c == '-')
            return std::nullopt;
        format = std::chars_format::hex;
    }
    double x = 0;
    const auto r = std::from_chars(c, fi, x, format);
    if (r.ec != std::errc() || r.ptr != fi || !std::isfinite(x))
        return std::nullopt;
    return negatiu ? -x : x;
}

QJsonArray jsonDeFigures(const QList<Figure> &figures)
{
    QJsonArray a;
    for (const Figure &f : figures)
        a.append(f.json());
    return a;
}
