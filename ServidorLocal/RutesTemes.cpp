#include "Magatzem.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

// Chart themes: the backend's own themes, each account's own themes, the
// colours applied to its chart and a few suggested palettes. Kept in memory
// per account.

namespace {

const char *const clausColors[] = {"fons", "reixa", "puja", "baixa", "text", "separadors", "creuat",
    "vora_puja", "vora_baixa", "metxa_puja", "metxa_baixa"};

struct Colors {
    const char *fons, *reixa, *puja, *baixa, *text, *separadors, *creuat;
    const char *voraPuja = "", *voraBaixa = "", *metxaPuja = "", *metxaBaixa = "";

    QJsonObject json() const
    {
        const char *valors[] = {
            fons, reixa, puja, baixa, text, separadors, creuat, voraPuja, voraBaixa, metxaPuja, metxaBaixa};
        QJsonObject o;
        for (int i = 0; i < 11; ++i)
            o.insert(QLatin1String(clausColors[i]), QString::fromLatin1(valors[i]));
        return o;
    }
};

struct TemaPropi {
    const char *clau, *nom;
    Colors colors;
};

struct PaletaSuggerida {
    const char *clau, *nom, *perQue;
    Colors colors;
};

// The backend's themes, dark and light. Names are Catalan source texts. The
// sidebar's appearance buttons ask for "clar", "fosc" and "sepia" by key and
// recognise them by their backgrounds, which must stay as they are.
const TemaPropi temesBackend[] = {
    {"fosc", "Fosc", {"#131722", "#1f2733", "#26a69a", "#ef5350", "#9aa3b2", "#262c38", "#6b7688"}},
    {"clar", "Clar", {"#ffffff", "#eef0f4", "#00897b", "#e53935", "#4a5263", "#dcdfe6", "#7d838f"}},
    {"sepia", "Sèpia", {"#e8e2d5", "#dcd4c3", "#1f6f8b", "#c0392b", "#5b5140", "#d2c8b4", "#8a7d66"}},
    {"ocea", "Oceà", {"#0b1b2b", "#132638", "#4dd6c8", "#f2545b", "#a9bcd0", "#1d3550", "#6b89a8"}},
    {"paper", "Paper", {"#f7f3ea", "#ece6d8", "#1565c0", "#d84315", "#5d5446", "#ddd3bf", "#8c8068"}},
    {"grafit", "Grafit",
        {"#101114", "#1b1d22", "#e0e3e8", "#101114", "#a7adb8", "#2a2d34", "#707684", "", "#e0e3e8", "",
            "#e0e3e8"}},
    {"pissarra", "Pissarra", {"#1e222d", "#2a2f3c", "#66d17a", "#e0404e", "#b2b5be", "#363a45", "#858995"}},
};

const PaletaSuggerida paletesSuggerides[] = {
    {"daltonics", "Blau i taronja", "Es distingeixen amb qualsevol mena de daltonisme.",
        {"#14161c", "#1f232c", "#3d8bfd", "#f59f00", "#a3abba", "#2a2f3a", "#6c7587"}},
    {"alt-contrast", "Alt contrast", "Colors purs sobre negre, per llegir-ho tot d'un cop d'ull.",
        {"#000000", "#1a1a1a", "#00e676", "#ff1744", "#ffffff", "#333333", "#bdbdbd"}},
    {"nit-suau", "Nit suau", "Tons apagats que cansen menys la vista de nit.",
        {"#15171c", "#1d2027", "#7cc4b8", "#b8615d", "#8d94a3", "#262a33", "#666d7c"}},
    {"paper-clar", "Paper clar", "Fons càlid i clar per a pantalles lluminoses.",
        {"#fbf8f1", "#efe9dc", "#1f6fb2", "#c8553d", "#4f4a40", "#e0d8c6", "#877d69"}},
};

struct Compte {
    QJsonObject propis; // name -> colours
    QJsonObject aplicats = temesBackend[0].colors.json();
};

// Each account's themes, also kept in the area's store so that a demo finds
// its own themes and applied colours again after a restart.
struct Estat {
    Magatzem magatzem{QStringLiteral("temes")};
    QHash<QString, Compte> comptes;

    Compte &compte(const QString &correu)
    {
        auto it = comptes.find(correu);
        if (it != comptes.end())
            return *it;
        Compte c;
        const QJsonObject desat = magatzem.compte(correu);
        if (desat.value(QStringLiteral("propis")).isObject())
            c.propis = desat.value(QStringLiteral("propis")).toObject();
        if (desat.value(QStringLiteral("aplicats")).isObject())
            c.aplicats = desat.value(QStringLiteral("aplicats")).toObject();
        return *comptes.insert(correu, c);
    }
    void desa(const QString &correu)
    {
        const Compte &c = compte(correu);
        magatzem.desa(correu,
            QJsonObject{{QStringLiteral("propis"), c.propis}, {QStringLiteral("aplicats"), c.aplicats}});
    }
};

// A route whose changes are written to the store once it has answered.
template <typename G> ServidorLocal::Gestor desant(std::shared_ptr<Estat> estat, G gestor)
{
    return [estat, gestor](const Peticio &p) {
        Resposta r = gestor(p);
        if (r.estat >= 200 && r.estat < 300)
            estat->desa(p.correu);
        return r;
    };
}

// The eleven colours, each a text; other keys are dropped.
std::optional<QJsonObject> colorsValids(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    QJsonObject r;
    for (const char *clau : clausColors) {
        const QJsonValue c = v.toObject().value(QLatin1String(clau));
        if (!c.isString())
            return std::nullopt;
        r.insert(QLatin1String(clau), c);
    }
    return r;
}

QJsonObject temesJson()
{
    QJsonObject r;
    for (const auto &t : temesBackend) {
        QJsonObject o = t.colors.json();
        o.insert(QStringLiteral("nom"), QString::fromUtf8(t.nom));
        r.insert(QString::fromLatin1(t.clau), o);
    }
    return r;
}

QJsonArray paletesJson()
{
    QJsonArray r;
    for (const auto &p : paletesSuggerides)
        r.append(QJsonObject{{QStringLiteral("clau"), QString::fromLatin1(p.clau)},
            {QStringLiteral("nom"), QString::fromUtf8(p.nom)},
            {QStringLiteral("per_que"), QString::fromUtf8(p.perQue)},
            {QStringLiteral("colors"), p.colors.json()}});
    return r;
}

QJsonObject basiques(const QJsonObject &colors)
{
    QJsonObject r;
    for (const char *clau : {"fons", "reixa", "puja", "baixa", "text"})
        r.insert(QLatin1String(clau), colors.value(QLatin1String(clau)));
    return r;
}

Resposta colorsAplicats(const QJsonObject &colors)
{
    return Resposta::json(QJsonObject{{QStringLiteral("colors"), colors}});
}

} // namespace

void registraRutesTemes(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("GET", QStringLiteral("api/temes"), Acces::Sessio, [estat](const Peticio &p) {
        const Compte &c = estat->compte(p.correu);
        return Resposta::json(QJsonObject{{QStringLiteral("temes"), temesJson()},
            {QStringLiteral("propis"), c.propis}, {QStringLiteral("colors"), basiques(c.aplicats)},
            {QStringLiteral("paletes"), paletesJson()}});
    });

    // Applies a theme by name (with its colours when given), or saves an own
    // theme when the body carries "desa": 1.
    s.afegeixRuta(
        "POST", QStringLiteral("api/grafic-tema"), Acces::Sessio, desant(estat, [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            if (!o || !o->value(QStringLiteral("tema")).isString())
                return Resposta::error(400, QStringLiteral("Cos no vàlid"));
            Compte &c = estat->compte(p.correu);
            if (o->value(QStringLiteral("desa")).toInt() == 1) {
                const auto colors = colorsValids(o->value(QStringLiteral("colors")));
                const QString nom = o->value(QStringLiteral("nom")).toString().trimmed();
                const QString abans = o->value(QStringLiteral("abans")).toString();
                if (!colors)
                    return Resposta::error(400, QStringLiteral("Colors no vàlids"));
                if (nom.isEmpty() || caracters(nom) > 30)
                    return Resposta::error(400, QStringLiteral("Cal un nom de fins a 30 caràcters"));
                if (!abans.isEmpty() && abans != nom)
                    c.propis.remove(abans);
                c.propis.insert(nom, *colors);
                c.aplicats = *colors;
                return colorsAplicats(c.aplicats);
            }
            if (o->contains(QStringLiteral("colors"))) {
                const auto colors = colorsValids(o->value(QStringLiteral("colors")));
                if (!colors)
                    return Resposta::error(400, QStringLiteral("Colors no vàlids"));
                c.aplicats = *colors;
                return colorsAplicats(c.aplicats);
            }
            const QString tema = o->value(QStringLiteral("tema")).toString();
            for (const auto &t : temesBackend)
                if (tema == QLatin1String(t.clau)) {
                    c.aplicats = t.colors.json();
                    return colorsAplicats(c.aplicats);
                }
            if (c.propis.contains(tema)) {
                c.aplicats = c.propis.value(tema).toObject();
                return colorsAplicats(c.aplicats);
            }
            return Resposta::error(404, QStringLiteral("Tema desconegut"));
        }));

    s.afegeixRuta("POST", QStringLiteral("api/grafic-tema-esborra"), Acces::Sessio,
        desant(estat, [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            if (!o || !o->value(QStringLiteral("nom")).isString())
                return Resposta::error(400, QStringLiteral("Cos no vàlid"));
            Compte &c = estat->compte(p.correu);
            const QString nom = o->value(QStringLiteral("nom")).toString();
            if (!c.propis.contains(nom))
                return Resposta::error(404, QStringLiteral("Tema desconegut"));
            c.propis.remove(nom);
            return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
        }));

    s.afegeixRuta(
        "POST", QStringLiteral("api/grafic-colors"), Acces::Sessio, desant(estat, [estat](const Peticio &p) {
            const auto o = objecteDelCos(p.cos);
            if (!o)
                return Resposta::error(400, QStringLiteral("Cos no vàlid"));
            for (const char *clau : {"fons", "reixa", "puja", "baixa"})
                if (!o->value(QLatin1String(clau)).isString())
                    return Resposta::error(400, QStringLiteral("Colors no vàlids"));
            const QJsonValue text = o->value(QStringLiteral("text"));
            if (!text.isUndefined() && !text.isNull() && !text.isString())
                return Resposta::error(400, QStringLiteral("Colors no vàlids"));
            Compte &c = estat->compte(p.correu);
            for (const char *clau : {"fons", "reixa", "puja", "baixa", "text"})
                if (o->value(QLatin1String(clau)).isString())
                    c.aplicats.insert(QLatin1String(clau), o->value(QLatin1String(clau)));
            return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
        }));
}
