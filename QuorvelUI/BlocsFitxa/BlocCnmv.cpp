/*
 * Turns one fund-class record into a column of titled tables, built once in the constructor and
 * never refilled. The static functions turn parts of the record into label-and-value rows or a
 * title without needing a block, and the constructor hands their results to small tables. The
 * quarters and the sister classes go instead into larger tables that ask callbacks for each cell
 * and for its sorting value. Sections without data are left out, except the register, the costs
 * and the closing source line. The callbacks hold their own copies of the lists, because the
 * record is only lent by the caller.
 */
#include "BlocsFitxa/BlocCnmv.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/FonsFitxa.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// The optional is handed on as it is, so callers need not test for a value first and the look of a
// missing percentage is decided by formataPct alone.
QString pct(std::optional<double> x, int decimals, bool signe = false)
{
    return formataPct(x, decimals, signe, QLocale());
}

using Color::perSigne;

// The small tables' title: upper case, 13 pt, spaced, secondary.
TextKit *titolPetit(const Entorn *e, const QString &text)
{
    auto *t = new TextKit(e, text, 13);
    t->setMajuscules(true, 0.6);
    t->setTo(TextKit::To::tenue);
    return t;
}

// Stacks widgets without a parent into one new widget. The layout adopts the children, and the
// caller must in turn put the result into a layout or it has no owner. Each child is aligned left
// and so keeps its own preferred width; a child that should fill the width needs its alignment
// cleared afterwards, as the constructor does for its tables.
QWidget *pila(double espai, const QList<QWidget *> &fills)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(espai));
    for (QWidget *f : fills)
        v->addWidget(f, 0, Qt::AlignLeft);
    return w;
}

// Keeps at most the first eight groups in the order received, without sorting them and without a
// row for the remainder, so the weights shown may add up to less than the whole. `tradueix` is for
// names that are source texts of the translations; the constructor sets it for asset types, while
// currencies and countries are shown as they come.
QList<FilaMini> filesGrups(const QList<GrupPes> &grups, bool tradueix)
{
    QList<FilaMini> r;
    for (const GrupPes &g : grups.mid(0, 8))
        r.append({tradueix ? ::tr(g.nom) : g.nom, pct(g.pes, 1), {}, {}});
    return r;
}

} // namespace

// Rows follow a fixed order and each depends only on its own field, so a missing cost never shifts
// or hides another.
QList<FilaMini> filesCostosCnmv(const DadesCnmv &c)
{
    QList<FilaMini> r;
    if (c.ter)
        r.append({::tr("Despeses totals (TER)"), pct(c.ter, 2), {}, {}});
    if (c.comGestio) {
        QString clau = ::tr("Comissió de gestió");
        // The label tells when the fee is charged on something other than assets alone: any base
        // text other than "Patrimoni" adds the words about the success fee. An empty base means it
        // is unknown and leaves the plain label.
        if (!c.baseGestio.isEmpty() && c.baseGestio != QLatin1String("Patrimoni"))
            clau += QStringLiteral(" (") + ::tr("inclou la d'èxit") + QLatin1Char(')');
        r.append({clau, pct(c.comGestio, 2), {}, {}});
    }
    if (c.comDipositari)
        r.append({::tr("Comissió de dipòsit"), pct(c.comDipositari, 2), {}, {}});
    // Subscription and redemption fees must be above zero, not merely present: a stated fee of 0
    // gives no row.
    if (c.comSubscripcio && *c.comSubscripcio > 0)
        r.append({::tr("Comissió de subscripció"), pct(c.comSubscripcio, 2), {}, {}});
    if (c.comReemborsament && *c.comReemborsament > 0)
        r.append({::tr("Comissió de reemborsament"), pct(c.comReemborsament, 2), {}, {}});
    return r;
}

// The manager and the depositary always get a row, even with an empty name, so the table is never
// empty; the other rows appear only when the record has the figure.
QList<FilaMini> BlocCnmv::registre(const DadesCnmv &c)
{
    QList<FilaMini> r;
    r.append({::tr("Gestora"), FonsFitxa::capitalitza(c.gestora), {}, {}});
    r.append({::tr("Dipositari"), FonsFitxa::capitalitza(c.depositari), {}, {}});
    if (!c.vocacio.isEmpty())
        r.append({::tr("Vocació inversora"), c.vocacio, {}, {}});
    if (c.patrimoni)
        r.append({::tr("Patrimoni de la classe"), formataMilions(*c.patrimoni, c.divisa), {}, {}});
    if (c.participes)
        r.append({::tr("Partícips"), formataFix(c.participes, 0), {}, {}});
    if (c.rotacio)
        r.append({::tr("Rotació de la cartera"), formataFix(c.rotacio, 2), {}, {}});
    return r;
}

// The returns are listed only together with a rank. Without one the result is empty even if the
// record has returns, and the constructor then omits the whole table by testing the same field.
QList<FilaMini> BlocCnmv::posicio(const DadesCnmv &c)
{
    QList<FilaMini> r;
    if (!c.posicio)
        return r;
    r.append({::tr("Posició a 1 any"),
        ::tr("%@ de %@", QString::number(c.posicio->pos), QString::number(c.posicio->n)), {}, {}});
    r.append({::tr("Per sobre de"), QString::number(c.posicio->percentil) + QStringLiteral(" %"), {}, {}});
    if (c.rend) {
        // The labels are kept as source texts next to their values and translated only when the
        // row is made. A period without a return is skipped, so a young class may show one year
        // alone.
        const std::pair<const char *, std::optional<double>> rends[] = {{perTraduir("1 any"), c.rend->r1},
            {perTraduir("3 anys"), c.rend->r3}, {perTraduir("5 anys"), c.rend->r5}};
        for (const auto &[clau, v] : rends)
            if (v)
                r.append({::tr(clau), pct(v, 1, true), perSigne(v), {}});
    }
    return r;
}

// A six-character period is taken as year and month and turned round: "202406" becomes "06/2024".
// A period of any other length is shown unchanged. The number of positions comes from the record's
// own count, not from the length of the list.
QString BlocCnmv::titolCartera(const CarteraCnmv &c)
{
    QString periode;
    if (c.periode)
        periode = c.periode->size() == 6 ? c.periode->right(2) + QLatin1Char('/') + c.periode->left(4)
                                         : *c.periode;
    return ::tr("Cartera") + QStringLiteral(" · ") + periode + QStringLiteral(" · ")
        + (c.n == 1 ? ::tr("1 posició") : ::tr("%@ posicions", QString::number(c.n)));
}

// Builds all sections from top to bottom in reading order. The widgets are created without a
// parent and get one when their layout takes them.
BlocCnmv::BlocCnmv(
    const Entorn *e, const DadesCnmv &c, std::function<void(const QString &)> obreClasse, QWidget *parent)
    : WidgetKit(e, parent)
    , m_c(c)
{
    setObjectName(QStringLiteral("blocCnmv"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    auto *cap = new FilaAdaptable(Qt::AlignBaseline, 8);
    cap->afegeix(new Seccio(e, ::tr("Dades oficials")));
    auto *font = new TextKit(e, QStringLiteral("CNMV"), 13);
    font->setTo(TextKit::To::tenue);
    cap->afegeix(font);
    cap->afegeix(new QWidget, 1);
    v->addWidget(cap);

    auto *taules = new DuesColumnes(28);
    taules->afegeix(new MiniTaula(e, ::tr("Registre"), registre(c)));
    taules->afegeix(new MiniTaula(e, ::tr("Costos anuals"), filesCostosCnmv(c)));
    // The same condition under which posicio returns rows, so no empty table is shown.
    if (c.posicio)
        taules->afegeix(new MiniTaula(e, ::tr("Dins de la seva vocació"), posicio(c)));
    taules->afegeix(new QWidget, 1);
    v->addWidget(taules);

    const QLocale loc;
    if (!c.trimestres.isEmpty()) {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("trimestres"));
        // The order of these columns fixes the column numbers used in the two callbacks below.
        // Adding or moving a column means changing the titles, the cell text and the sorting value
        // together.
        t->setColumnes({{::tr("Trimestre"), 100.0, Alineacio::inici, false, {}},
            {::tr("Rendiment"), std::nullopt, Alineacio::inici, true, {}},
            {::tr("Volatilitat"), 100.0, Alineacio::inici, true, {}},
            {QStringLiteral("TER"), 80.0, Alineacio::inici, true, {}}});
        // A copy for the callbacks, which run long after the constructor has returned and must not
        // refer to its argument. Qt lists share their data, so the copy costs little.
        const QList<TrimestreCnmv> q = c.trimestres;
        t->setPadVertical(5);
        t->setAlCompletAlContingut(true); // the page scrolls, not the table
        t->setFiles(q.size(), [q](qsizetype i, int col) {
            const TrimestreCnmv &x = q.at(i);
            Cela cel;
            switch (col) {
            case 0:
                cel.text = x.etiqueta();
                break;
            case 1:
                cel.text = pct(x.rent, 1, true);
                cel.color = perSigne(x.rent);
                break;
            case 2:
                cel.text = pct(x.vol, 2);
                break;
            default:
                cel.text = pct(x.ter, 2);
            }
            return cel;
        });
        // Sorting values are the raw numbers rather than the formatted text, under which "10"
        // would come before "9".
        t->setValor([q](qsizetype i, int col) {
            const TrimestreCnmv &x = q.at(i);
            switch (col) {
            case 0:
                return ValorOrdre::t(x.etiqueta());
            case 1:
                return ValorOrdre::n(x.rent);
            case 2:
                return ValorOrdre::n(x.vol);
            default:
                return ValorOrdre::n(x.ter);
            }
        });
        auto *w = pila(4, {titolPetit(e, ::tr("Trimestre a trimestre")), t});
        // Clears the left alignment that pila gave the table, so that it stretches over the full
        // width; the title above it stays at the left.
        w->layout()->setAlignment(t, Qt::Alignment());
        v->addWidget(w);
    }

    if (c.cartera && !c.cartera->posicions.isEmpty()) {
        const CarteraCnmv &ca = *c.cartera;
        QList<FilaMini> pos;
        // Every position is listed here, unlike the groups beside it, which stop at eight.
        for (const PosicioCarteraCnmv &p : ca.posicions)
            pos.append({p.nom + QStringLiteral("  ") + p.divisa, pct(p.pes, 1), {}, {}});
        auto *cols = new DuesColumnes(28);
        cols->afegeix(new MiniTaula(e, titolCartera(ca), pos), 1);
        cols->afegeix(pila(14,
                          {new MiniTaula(e, ::tr("Per tipus d'actiu"), filesGrups(ca.actius, true)),
                              new MiniTaula(e, ::tr("Per divisa"), filesGrups(ca.divises, false)),
                              new MiniTaula(e, ::tr("Per país de l'emissor"), filesGrups(ca.paisos, false))}),
            1);
        v->addWidget(cols);
    }

    if (!c.classesGermanes.isEmpty()) {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("classesGermanes"));
        t->setColumnes({{::tr("Classe"), std::nullopt, Alineacio::inici, false, {}},
            {QStringLiteral("ISIN"), 130.0, Alineacio::inici, false, {}},
            {::tr("Comissió de gestió"), 140.0, Alineacio::inici, true, {}},
            {QStringLiteral("TER"), 80.0, Alineacio::inici, true, {}}});
        const QList<ClasseCnmv> g = c.classesGermanes;
        t->setPadVertical(5);
        t->setAlCompletAlContingut(true); // the page scrolls, not the table
        t->setFiles(g.size(), [g](qsizetype i, int col) {
            const ClasseCnmv &x = g.at(i);
            Cela cel;
            switch (col) {
            case 0:
                // Only the displayed name is recapitalised; sorting below uses the name as
                // received.
                cel.text = FonsFitxa::capitalitza(x.nomClasse);
                cel.color = EstilKit::accent();
                break;
            case 1:
                cel.text = x.isin;
                break;
            case 2:
                cel.text = pct(x.comGestio, 2);
                break;
            default:
                cel.text = pct(x.ter, 2);
            }
            return cel;
        });
        t->setValor([g](qsizetype i, int col) {
            const ClasseCnmv &x = g.at(i);
            switch (col) {
            case 0:
                return ValorOrdre::t(x.nomClasse);
            case 1:
                return ValorOrdre::t(x.isin);
            case 2:
                return ValorOrdre::n(x.comGestio);
            default:
                return ValorOrdre::n(x.ter);
            }
        });
        // The row number is checked against the copied list, and an empty `obreClasse` turns a
        // click into no action. The ISIN goes out because it identifies the class, while the name
        // is only for display.
        t->setAlClicar([g, obreClasse](qsizetype i) {
            if (obreClasse && i >= 0 && i < g.size())
                obreClasse(g.at(i).isin);
        });
        // Set only in this branch, so taulaClasses gives null when the fund has no sister classes
        // and callers must test for it.
        m_classes = t;
        auto *w = pila(4, {titolPetit(e, ::tr("Altres classes del mateix fons")), t});
        w->layout()->setAlignment(t, Qt::Alignment());
        v->addWidget(w);
    }

    // Both the returns and their last date may be missing; either case gives a dash instead of a
    // date.
    const QString ultim = c.rend && c.rend->ultim ? *c.rend->ultim : QStringLiteral("—");
    v->addWidget(new Pista(e,
        ::tr("Font: CNMV, fitxers d'informació individual de les IIC. Valor liquidatiu fins al %@.", ultim)));
}

#include "moc_BlocCnmv.cpp"
