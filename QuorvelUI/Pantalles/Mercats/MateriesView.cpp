/*
 * Shows commodity futures as one sortable table per group. The loader fetches the record and has
 * ContingutMateries built from it, which calls MateriesView::grup() for each group. Each group's
 * rows live in a shared list held by both the content and the table's callbacks, so a later record
 * with the same groups and symbols can replace the rows without rebuilding a table.
 */
#include "Pantalles/Mercats/MateriesView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr double refrescMateries = 120;

// A missing value and an exact zero both give an invalid colour, meaning no colour of its own.
QColor colorCanvi(std::optional<double> c)
{
    if (c && *c > 0)
        return Color::puja();
    if (c && *c < 0)
        return Color::baixa();
    return {};
}

// Maps the table's columns 3 to 8 to their returns. The default stands for column 8, so callers
// must deal with 0, 1, 2 and 9 beforehand, and the numbers must follow the order of the titles in
// grup().
std::optional<double> retorn(const FuturMateria &f, int col)
{
    switch (col) {
    case 3:
        return f.canvi;
    case 4:
        return f.r1s;
    case 5:
        return f.r1m;
    case 6:
        return f.enguany;
    case 7:
        return f.r1a;
    default:
        return f.r3a;
    }
}

} // namespace

MateriesView::MateriesView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("materies"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaMateries>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaMateries>(QStringLiteral("materies"), {}, politica);
        },
        PantallaBase<PantallaMateries>::cada(refrescMateries),
        [this](const PantallaMateries &r, std::function<void()>) { return new ContingutMateries(*this, r); },
        &navegacio, this);
    c->addWidget(m_carregador);
}

QList<TaulaSimple *> MateriesView::taules() const
{
    // With no content yet the list is empty.
    QWidget *w = m_carregador->contingut();
    return w ? w->findChildren<TaulaSimple *>() : QList<TaulaSimple *>();
}

ContingutMateries::ContingutMateries(MateriesView &vista, const PantallaMateries &r)
    : m_r(r)
{
    const Entorn *e = vista.m_entorn;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);
    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new TextKit(e, ::tr("Matèries i futurs"), 22, QFont::DemiBold), 0, Qt::AlignBaseline);
    auto *sub = new Pista(e, ::tr("El contracte continu de cada futur, amb el que val un contracte sencer."));
    sub->setMultilinia(true);
    cap->addWidget(sub, 1, Qt::AlignBaseline);
    v->addLayout(cap);
    for (const GrupMateries &g : r.grups) {
        // A copy on the heap that the callbacks share. `m_files` and `m_taules` grow in step with
        // the groups, so one index serves all three in actualitza().
        auto files = std::make_shared<QList<FuturMateria>>(g.files);
        QWidget *w = vista.grup(g, files);
        m_files.append(files);
        m_taules.append(w->findChild<TaulaSimple *>());
        v->addWidget(w);
    }
    v->addSpacing(14);
    auto *pista = new Pista(e,
        ::tr("Preus: contracte continu (el més proper a vèncer), diferits. Especificacions: CME Group i "
             "ICE."));
    pista->setMultilinia(true);
    v->addWidget(pista);
    v->addStretch(1);
}

// Flattens a record into the sequence that decides whether its tables can be kept. Groups A with X
// and Y, and B with Z, give #A, X, Y, #B, Z; the mark separates group names from symbols, and a
// change of order counts as a difference.
QStringList ContingutMateries::forma(const PantallaMateries &r)
{
    QStringList f;
    for (const GrupMateries &g : r.grups) {
        f << QStringLiteral("#") + g.grup;
        for (const FuturMateria &x : g.files)
            f << x.simbol;
    }
    return f;
}

bool ContingutMateries::actualitza(const PantallaMateries &r)
{
    // Equal shapes mean the same number of groups and of rows in each, which keeps the indexing
    // below in range. On a difference the old record stays and the caller gets false.
    if (forma(r) != forma(m_r))
        return false;
    m_r = r;
    // The new rows are assigned into the existing list, not to a new one, because the table's
    // callbacks hold that list. Handing the table its own cell function back makes it take up the
    // new values.
    for (qsizetype k = 0; k < m_files.size(); ++k) {
        *m_files[k] = r.grups.at(k).files;
        // The same rows again: the table sorts them as the user chose.
        m_taules[k]->setFiles(m_files[k]->size(), m_taules[k]->celes());
    }
    return true;
}

// Builds a group's heading and table. Display, sorting and clicks are three callbacks over the
// same `files`, with the same column numbers as `titols`, so adding or moving a column means
// changing them all and retorn().
QWidget *MateriesView::grup(const GrupMateries &g, std::shared_ptr<QList<FuturMateria>> files)
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(new Seccio(e, ::tr(g.grup)));
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("grup-") + g.grup);
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    QList<Columna> cols;
    const std::pair<const char *, double> titols[]
        = {{"Contracte", 210}, {"Preu", 90}, {"Unitat", 90}, {"Dia", 70}, {"1 setmana", 80}, {"1 mes", 70},
            {"Enguany", 80}, {"1 any", 70}, {"3 anys", 70}, {"Un contracte", 110}};
    // The flag is off for columns 0 and 2, which hold text; the other eight hold figures.
    for (int k = 0; k < 10; ++k)
        cols.append(
            {::tr(titols[k].first), titols[k].second, Alineacio::inici, k != 0 && k != 2, std::nullopt});
    t->setColumnes(cols);
    t->setFiles(files->size(), [files](qsizetype f, int col) {
        const FuturMateria &x = files->at(f);
        Cela c;
        switch (col) {
        case 0:
            c.text = ::tr(x.nom);
            c.nota = QStringLiteral("  ") + x.simbol;
            break;
        case 1:
            c.text = formataFix(x.preu, 2);
            break;
        case 2:
            c.text = ::tr(x.unitatPreu);
            c.tenue = true;
            break;
        case 9:
            // A contract without a value shows a dash.
            c.text = x.valorContracte ? formataFix(x.valorContracte, 0) + QStringLiteral(" $")
                                      : QStringLiteral("—");
            break;
        default: {
            const std::optional<double> r = retorn(x, col);
            c.text = formataPct(r, 1, true, QLocale());
            c.color = colorCanvi(r);
            break;
        }
        }
        return c;
    });
    // Sorting uses the raw numbers, not the formatted cells, which are rounded; names and units
    // sort by their translated text.
    t->setValor([files](qsizetype f, int col) {
        const FuturMateria &x = files->at(f);
        switch (col) {
        case 0:
            return ValorOrdre::t(::tr(x.nom));
        case 1:
            return ValorOrdre::n(x.preu);
        case 2:
            return ValorOrdre::t(::tr(x.unitatPreu));
        case 9:
            return ValorOrdre::n(x.valorContracte);
        default:
            return ValorOrdre::n(retorn(x, col));
        }
    });
    t->setAlClicar([this, files](qsizetype f) {
        // The row is an index into `files`, checked against its current size before use.
        if (m_navegacio && f >= 0 && f < files->size())
            m_navegacio->obreTerminal(files->at(f).simbol);
    });
    v->addWidget(t);
    return w;
}

#include "moc_MateriesView.cpp"
