#include "Temes/Tema.h"

namespace {

TemaColors llegeixColors(const Lector &l)
{
    TemaColors c;
    c.fons = l.requerit<QString>("fons");
    c.reixa = l.requerit<QString>("reixa");
    c.puja = l.requerit<QString>("puja");
    c.baixa = l.requerit<QString>("baixa");
    c.text = l.requerit<QString>("text");
    c.separadors = l.requerit<QString>("separadors");
    c.creuat = l.requerit<QString>("creuat");
    c.vora_puja = l.requerit<QString>("vora_puja");
    c.vora_baixa = l.requerit<QString>("vora_baixa");
    c.metxa_puja = l.requerit<QString>("metxa_puja");
    c.metxa_baixa = l.requerit<QString>("metxa_baixa");
    return c;
}

} // namespace

TemaColors TemaColors::descodifica(const Lector &l)
{
    return llegeixColors(l);
}

QJsonObject TemaColors::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("fons"), fons);
    o.insert(QStringLiteral("reixa"), reixa);
    o.insert(QStringLiteral("puja"), puja);
    o.insert(QStringLiteral("baixa"), baixa);
    o.insert(QStringLiteral("text"), text);
    o.insert(QStringLiteral("separadors"), separadors);
    o.insert(QStringLiteral("creuat"), creuat);
    o.insert(QStringLiteral("vora_puja"), vora_puja);
    o.insert(QStringLiteral("vora_baixa"), vora_baixa);
    o.insert(QStringLiteral("metxa_puja"), metxa_puja);
    o.insert(QStringLiteral("metxa_baixa"), metxa_baixa);
    return o;
}

Tema Tema::descodifica(const Lector &l)
{
    Tema t;
    t.nom = l.requerit<QString>("nom");
    t.colors = llegeixColors(l);
    return t;
}

ColorsBasics ColorsBasics::descodifica(const Lector &l)
{
    ColorsBasics b;
    b.fons = l.requerit<QString>("fons");
    b.reixa = l.requerit<QString>("reixa");
    b.puja = l.requerit<QString>("puja");
    b.baixa = l.requerit<QString>("baixa");
    b.text = l.opcional<QString>("text");
    return b;
}

QJsonObject ColorsBasics::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("fons"), fons);
    o.insert(QStringLiteral("reixa"), reixa);
    o.insert(QStringLiteral("puja"), puja);
    o.insert(QStringLiteral("baixa"), baixa);
    if (text)
        o.insert(QStringLiteral("text"), *text);
    return o;
}

PaletaTema PaletaTema::descodifica(const Lector &l)
{
    PaletaTema p;
    p.clau = l.requerit<QString>("clau");
    p.nom = l.requerit<QString>("nom");
    p.per_que = l.requerit<QString>("per_que");
    p.colors = l.requerit<TemaColors>("colors");
    return p;
}

ResultatTemes ResultatTemes::descodifica(const Lector &l)
{
    ResultatTemes r;
    r.temes = l.requerit<QMap<QString, Tema>>("temes");
    r.propis = l.requerit<QMap<QString, TemaColors>>("propis");
    r.colors = l.requerit<ColorsBasics>("colors");
    r.paletes = l.o<QList<PaletaTema>>("paletes", {});
    return r;
}

namespace CossosTema {

QJsonObject aplica(const QString &tema, const std::optional<TemaColors> &colors)
{
    QJsonObject o;
    o.insert(QStringLiteral("tema"), tema);
    if (colors)
        o.insert(QStringLiteral("colors"), colors->json());
    return o;
}

QJsonObject desa(const QString &nom, const QString &abans, const TemaColors &colors)
{
    QJsonObject o;
    o.insert(QStringLiteral("tema"), QString());
    o.insert(QStringLiteral("colors"), colors.json());
    o.insert(QStringLiteral("desa"), 1);
    o.insert(QStringLiteral("nom"), nom);
    o.insert(QStringLiteral("abans"), abans);
    return o;
}

QJsonObject esborra(const QString &nom)
{
    QJsonObject o;
    o.insert(QStringLiteral("nom"), nom);
    return o;
}

} // namespace CossosTema
