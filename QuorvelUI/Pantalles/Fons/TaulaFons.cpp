/*
 * Builds the cells and columns of the fund tables and keeps a table's rows in the order of the
 * sort that the screen shares. posaFiles numbers the rows, ordena sorts them into m_ordenades and
 * refresca gives the base table a function that makes cells from that list. Columns 0 to 9 are
 * fixed, and those from 10 on come from the caller's columns and cell function. A header click
 * does not sort here: it goes to EstatFons, whose ordreCanviat signal leads back to ordena. The
 * cell functions in CelesFons also serve tables that are not a TaulaFons.
 */
#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Fons/PecesFons.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace CelesFons {

// Ink is the normal text colour, so tinta falls out of the switch and gives an invalid QColor,
// meaning that the cell sets no colour of its own.
QColor color(Fons::To to, const Paleta &p)
{
    switch (to) {
    case Fons::To::puja:
        return Color::puja();
    case Fons::To::baixa:
        return Color::baixa();
    case Fons::To::tenue:
        return p.tenue;
    case Fons::To::tinta:
        break;
    }
    return {};
}

Cela nom(const FilaFons &f)
{
    Cela c;
    c.text = f.label;
    c.pes = QFont::DemiBold;
    QStringList linia{f.ticker};
    // The exchange is named just when the fund is also listed elsewhere: a fund with other
    // listings reads "ABC · place", one without them plain "ABC".
    if (f.lloc && !f.lloc->isEmpty() && !f.altres.isEmpty())
        linia << QStringLiteral("· ") + ::tr(*f.lloc);
    if (f.actiu.value_or(false))
        linia << ::tr("gestió activa");
    c.segona = linia.join(QLatin1Char(' '));
    // With no other listing the third line stays empty; the search view tests for that before it
    // adds the fund's family.
    if (!f.altres.isEmpty()) {
        QStringList llocs;
        for (const AltraBorsa &a : f.altres)
            llocs << ::tr(a.lloc);
        c.tercera = ::tr("també a %@", llocs.join(QStringLiteral(", ")));
    }
    c.ajuda = f.label;
    c.accessible = f.label + QStringLiteral(", ") + f.ticker;
    return c;
}

Cela punts(std::optional<double> score)
{
    Cela c;
    c.text = formataFix(score, 1);
    c.pes = QFont::DemiBold;
    c.barra = Fons::fraccioPunts(score);
    return c;
}

// The index runs from 0 to 5 in the order of colsMetriques: 1, 3 and 5 years, volatility, largest
// fall, Sharpe. Changing one order means changing the other, and the callers that pass an index.
Cela metrica(const Metriques &m, int i)
{
    const Fons::TextTenyit t = Fons::metrica(m, i, QLocale());
    Cela c;
    c.text = t.text;
    c.color = color(t.to, Paleta::perDefecte());
    c.minimText = 0.75;
    return c;
}

Cela espurna(const std::optional<QList<double>> &punts, bool omple)
{
    Cela c;
    c.espurna = punts.value_or(QList<double>{});
    // An equal start and end count as a rise. The direction needs two points, so it is not set for
    // a shorter series.
    if (c.espurna.size() >= 2)
        c.puja = c.espurna.last() >= c.espurna.first();
    c.espurnaOmple = omple;
    // A single point draws nothing; the cell stays empty rather than
    // showing a flat line.
    if (c.espurna.size() < 2)
        c.espurna.clear();
    return c;
}

// A followed fund gets a chip and no action, so it cannot be followed twice from here. Otherwise
// the cell offers the action, disabled while a request is running.
Cela segueix(const FilaFons &f, const QSet<QString> &meus, bool ocupat)
{
    Cela c;
    if (Fons::segueix(meus, f.ticker)) {
        c.xips.append(XipCela{::tr("ja el segueixes"), {}, {}, false, QFont::Normal});
        c.accessible = ::tr("ja el segueixes");
        return c;
    }
    c.accions.append(AccioCela{::tr("segueix-lo"), ::tr("segueix-lo"), {}, !ocupat});
    c.accessible = ::tr("segueix-lo");
    return c;
}

// The last field is the sort key, matched against the shared criteria and passed to Fons::valor.
// The search view takes the first five columns by position.
QList<Columna> colsMetriques()
{
    return {{::tr("1 any"), 72, Alineacio::inici, true, QStringLiteral("r1")},
        {::tr("3 anys"), 72, Alineacio::inici, true, QStringLiteral("r3")},
        {::tr("5 anys"), 72, Alineacio::inici, true, QStringLiteral("r5")},
        {::tr("Volatilitat"), 88, Alineacio::inici, true, QStringLiteral("vol")},
        {::tr("Caiguda màx."), 92, Alineacio::inici, true, QStringLiteral("dd")},
        {QStringLiteral("Sharpe"), 60, Alineacio::inici, true, QStringLiteral("sharpe")}};
}

} // namespace CelesFons

TaulaFons::TaulaFons(const Entorn *entorn, EstatFons *estat, NavegacioClosa *navegacio,
    const QList<Columna> &finals, CelFinal cel, ClicFinal clic, QWidget *parent)
    : TaulaSimple(entorn, parent)
    , m_estat(estat)
    , m_cel(std::move(cel))
{
    // A column without a key neither sorts nor shows a mark. The sparkline has a key, but the
    // click handler below refuses it.
    QList<Columna> cols{{QStringLiteral("#"), 28, Alineacio::inici, true, std::nullopt},
        {::tr("Fons"), 300, Alineacio::inici, false, QStringLiteral("nom")},
        {QString(), std::nullopt, Alineacio::inici, false, QStringLiteral("espurna")},
        {::tr("Punts"), 96, Alineacio::inici, true, QStringLiteral("punts")}};
    cols << CelesFons::colsMetriques() << finals;
    setColumnes(cols);
    setPadVertical(5);
    setAlCompletAlContingut(true);
    // value(i) gives a default column for an index out of range, so a stray click finds no key and
    // does nothing.
    setAlClicarCapcalera([this](int i) {
        const std::optional<QString> clau = columnes().value(i).clau;
        if (!clau || *clau == QLatin1String("espurna") || !m_estat)
            return;
        m_estat->clicaOrdre(*clau);
    });
    setOrdreDe([this](int i) -> std::optional<int> {
        const std::optional<QString> clau = columnes().value(i).clau;
        if (!clau || !m_estat)
            return std::nullopt;
        for (const CriteriOrdre &c : m_estat->ordreFons.ordre)
            if (c.col == *clau)
                return int(c.dir);
        return std::nullopt;
    });
    QPointer<NavegacioClosa> nav(navegacio);
    setAlClicar([this, nav](qsizetype fila) {
        if (nav && fila >= 0 && fila < m_ordenades.size())
            nav->obreFons(m_ordenades.at(fila).valor.ticker, std::nullopt);
    });
    if (clic) {
        // Plain clicks and cell actions reach the same callback, which has to tell the columns
        // apart by their index.
        connect(this, &TaulaSimple::celaClicada, this, [this, clic](qsizetype fila, int col) {
            if (fila >= 0 && fila < m_ordenades.size())
                clic(m_ordenades.at(fila).valor, col);
        });
        connect(this, &TaulaSimple::accioCela, this, [this, clic](qsizetype fila, int col, int) {
            if (fila >= 0 && fila < m_ordenades.size())
                clic(m_ordenades.at(fila).valor, col);
        });
    }
    if (estat)
        connect(estat, &EstatFons::ordreCanviat, this, &TaulaFons::ordena);
}

// Numbers are given before sorting, so the first column keeps a fund's original place however the
// table is ordered.
void TaulaFons::posaFiles(const QList<FilaFons> &files)
{
    m_files = numerats(files);
    ordena();
}

// Always sorts from m_files, never from the last result, so ties do not depend on earlier sorts.
// Without an EstatFons there are no criteria.
void TaulaFons::ordena()
{
    const QList<CriteriOrdre> criteris = m_estat ? m_estat->ordreFons.ordre : QList<CriteriOrdre>{};
    m_ordenades = Taules::ordena(m_files, criteris,
        [](const Numerat<FilaFons> &f, const QString &clau) { return Fons::valor(f.valor, clau); });
    refresca();
    // The sort is the screen's, shared by every section: each header shows
    // its mark, also those not clicked (the rows alone repaint otherwise).
    vista()->horizontalHeader()->viewport()->update();
}

// Builds the nine fixed cells of a fund once and reuses them for the same ticker and label. They
// must not depend on changing state such as the followed list; that belongs in m_cel. The
// reference points into the cache, so copy it before another lookup can insert.
const Cela &TaulaFons::celaFixa(const FilaFons &f, int col)
{
    const QString clau = f.ticker + QChar(0x1f) + f.label;
    auto it = m_celes.find(clau);
    if (it == m_celes.end()) {
        QList<Cela> c;
        c.reserve(9);
        c << CelesFons::nom(f) << CelesFons::espurna(f.punts, true) << CelesFons::punts(f.score);
        for (int i = 0; i < 6; ++i)
            c << CelesFons::metrica(f.m, i);
        it = m_celes.insert(clau, c);
    }
    // The number column is not cached, hence the shift: column 1 is entry 0 and column 9 is entry
    // 8. Other columns must not get here.
    return it->at(col - 1);
}

// Makes the cells afresh without sorting, which is enough when just the state behind m_cel has
// changed.
void TaulaFons::refresca()
{
    setFiles(m_ordenades.size(), [this](qsizetype fila, int col) -> Cela {
        const Numerat<FilaFons> &n = m_ordenades.at(fila);
        const FilaFons &f = n.valor;
        if (col == 0) {
            Cela c;
            c.text = QString::number(n.id + 1);
            c.tenue = true;
            return c;
        }
        if (col < 10)
            return celaFixa(f, col);
        return m_cel ? m_cel(f, col) : Cela{};
    });
}
