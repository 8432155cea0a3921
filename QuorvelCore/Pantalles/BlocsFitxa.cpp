/*
 * Decodes the regulator's figures for a fund class and the fund's comparison with its benchmark.
 * DadesCnmv gathers the regulator's part: it reads its own texts and numbers, then hands nested
 * objects to their decoders through partTolerant and lists through llistaTolerant. VsReferencia is
 * decoded on its own. How strictly a field is read depends on the Lector call chosen for it, so
 * changing that call changes what a bad value costs.
 */
#include "Pantalles/BlocsFitxa.h"

#include "Fonaments/Formatadors.h"
#include "Pantalles/PartTolerant.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Named weights sent as [name, weight] pairs. Not a list of lists fails the
// holder; a pair that does not read (other length, a name that is neither
// text nor number, a weight that is not a finite number) is skipped.
QList<GrupPes> grups(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        errorTipus(l.camiDe(clau), "llista", v);
    const QJsonArray a = v.toArray();
    // The whole list is checked before any pair is read, so a stray element at the end fails the
    // holder just as one at the start does.
    for (const QJsonValue &x : a)
        if (!x.isArray())
            errorTipus(l.camiDe(clau), "llista de llistes", x);
    QList<GrupPes> r;
    for (const QJsonValue &x : a) {
        const QJsonArray parell = x.toArray();
        if (parell.size() != 2)
            continue;
        const QJsonValue nom = parell.at(0), pes = parell.at(1);
        GrupPes g;
        if (nom.isString())
            g.nom = nom.toString();
        else if (nom.isDouble())
            g.nom = retallaZeros(nom.toDouble(), 8);
        else
            continue;
        if (!pes.isDouble() || !std::isfinite(pes.toDouble()))
            continue;
        g.pes = pes.toDouble();
        r.append(g);
    }
    return r;
}

} // namespace

PosicioCnmv PosicioCnmv::descodifica(const Lector &l)
{
    // The braces fill the fields by position, in the order the header declares them. All three
    // have the same type, so reordering them there without changing this line would swap values
    // with no compile error.
    return {l.requerit<qint64>("pos"), l.requerit<qint64>("n"), l.requerit<qint64>("percentil")};
}

RendCnmv RendCnmv::descodifica(const Lector &l)
{
    return {l.opcional<double>("r1"), l.opcional<double>("r3"), l.opcional<double>("r5"),
        l.opcional<QString>("ultim")};
}

TrimestreCnmv TrimestreCnmv::descodifica(const Lector &l)
{
    return {l.requerit<QString>("periode"), l.opcional<double>("rent"), l.opcional<double>("vol"),
        l.opcional<double>("ter")};
}

QString TrimestreCnmv::etiqueta() const
{
    // Six characters exactly, which also keeps the at(4) and at(5) below within range.
    if (periode.size() != 6)
        return periode;
    bool ok = false;
    const int m = periode.right(2).toInt(&ok, 10);
    // toInt takes a sign or blanks; the month must be two plain digits.
    if (!ok || !periode.at(4).isDigit() || !periode.at(5).isDigit())
        return periode;
    // Integer division maps months to quarters: 3 gives 5 / 3 = 1, 4 gives 6 / 3 = 2 and 12 gives
    // 14 / 3 = 4.
    return periode.left(4) + QStringLiteral("·T") + QString::number((m + 2) / 3);
}

PosicioCarteraCnmv PosicioCarteraCnmv::descodifica(const Lector &l)
{
    return {l.requerit<QString>("isin"), l.requerit<QString>("nom"), l.requerit<QString>("divisa"),
        l.requerit<double>("pes")};
}

CarteraCnmv CarteraCnmv::descodifica(const Lector &l)
{
    CarteraCnmv c;
    c.periode = l.opcional<QString>("periode");
    // The count is its own key, not the size of the list below, so the two can differ.
    c.n = l.o<qint64>("n", 0);
    c.posicions = l.llistaTolerant<PosicioCarteraCnmv>("posicions");
    // These three lists are strict about their shape: a malformed one fails this whole record, not
    // just its own group.
    c.actius = grups(l, "actius");
    c.divises = grups(l, "divises");
    c.paisos = grups(l, "paisos");
    return c;
}

ClasseCnmv ClasseCnmv::descodifica(const Lector &l)
{
    return {l.requerit<QString>("isin"), l.requerit<QString>("nom_classe"), l.opcional<double>("com_gestio"),
        l.opcional<double>("ter")};
}

CostCategoriaCnmv CostCategoriaCnmv::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("n"), l.requerit<qint64>("mes_cars"), l.requerit<qint64>("percentil")};
}

DadesCnmv DadesCnmv::descodifica(const Lector &l)
{
    DadesCnmv d;
    d.isin = l.o<QString>("isin", {});
    d.gestora = l.o<QString>("gestora", {});
    d.depositari = l.o<QString>("depositari", {});
    d.vocacio = l.o<QString>("vocacio", {});
    d.divisa = l.o<QString>("divisa", {});
    d.baseGestio = l.o<QString>("base_gestio", {});
    d.patrimoni = l.opcional<double>("patrimoni");
    d.participes = l.opcional<double>("participes");
    d.rotacio = l.opcional<double>("rotacio");
    d.ter = l.opcional<double>("ter");
    d.comGestio = l.opcional<double>("com_gestio");
    d.comDipositari = l.opcional<double>("com_dipositari");
    d.comSubscripcio = l.opcional<double>("com_subscripcio");
    d.comReemborsament = l.opcional<double>("com_reemborsament");
    // The nested parts are optional fields, so each can be empty while the texts and figures above
    // remain.
    d.posicio = partTolerant<PosicioCnmv>(l, "posicio");
    d.rend = partTolerant<RendCnmv>(l, "rend");
    d.trimestres = l.llistaTolerant<TrimestreCnmv>("trimestres");
    d.cartera = partTolerant<CarteraCnmv>(l, "cartera");
    d.classesGermanes = l.llistaTolerant<ClasseCnmv>("classes_germanes");
    d.costCategoria = partTolerant<CostCategoriaCnmv>(l, "cost_categoria");
    return d;
}

VsReferencia VsReferencia::descodifica(const Lector &l)
{
    // Filled by position too: four required doubles come first, then three optional ones, matching
    // the header's order.
    return {l.requerit<double>("beta"), l.requerit<double>("alfa"), l.requerit<double>("r2"),
        l.requerit<double>("seguiment"), l.opcional<double>("info"), l.opcional<double>("captura_puja"),
        l.opcional<double>("captura_baixa")};
}
