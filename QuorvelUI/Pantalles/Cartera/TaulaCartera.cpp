/*
 * Draws the portfolio as tables: the positions, the totals per platform and a futures section. The
 * constructor fixes the columns and wires the callbacks once; after that mostra stores the
 * snapshot it is given, derives the platform and futures rows from it, and has each table build
 * its cells from a row and a column number. Sorting, clicks and row actions later read those same
 * stored lists by row index, so a list has to be replaced before its table is refreshed. Row
 * actions go through accio to the view or to its navigation, and a change of the view's busy state
 * runs mostra again on the stored snapshot.
 */
#include "Pantalles/Cartera/DisposicionsCartera.h"
#include "Pantalles/Cartera/PecesCartera.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Cartera/CarteraView.h"

#include <QVBoxLayout>

#include <cmath>

using namespace TextosCartera;

using namespace PecesCartera;

namespace {

// Shared shape of the columns here. In each of the three tables only the first column is given no
// width.
Columna col(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

} // namespace

// The level chip of a take-profit or stop-loss.
XipCela pastillaNivell(const QString &clau, std::optional<double> valor, const QString &ajuda)
{
    // The value has three states: absent means it could not be read, zero or less means there is
    // no level, above zero is the level itself. For example SL with 0 gives "SL" and a dash in
    // orange with the help "sense stop", while TP with 0 keeps the chip's default colour and says
    // "cap".
    XipCela x;
    x.capsula = true;
    x.pes = QFont::DemiBold;
    if (!valor)
        x.color = QColor();
    else if (*valor > 0)
        x.color = clau == QLatin1String("TP") ? Color::puja() : Color::baixa();
    else if (*valor == 0 && clau == QLatin1String("SL"))
        x.color = EstilKit::taronja();
    // Anything not above zero prints the dash, NaN included, since the comparison is then false.
    x.text = clau + QLatin1Char(' ') + (valor && *valor > 0 ? textPreu(valor) : guio);
    // The caller's help wins over the texts below, which only explain a chip that has no price to
    // show.
    if (!ajuda.isEmpty())
        x.ajuda = ajuda;
    else if (!valor)
        x.ajuda = ::tr("no s'ha pogut consultar");
    else if (!(*valor > 0))
        x.ajuda = clau == QLatin1String("SL") ? ::tr("sense stop") : ::tr("cap");
    return x;
}

// Creates all three blocks even when there is nothing to show in them; mostra decides on each call
// which are visible.
TaulaCartera::TaulaCartera(CarteraView &v, QWidget *parent)
    : DisposicioCartera(parent)
    , m_v(v)
{
    const Entorn *e = v.entorn();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_posicions = new TaulaSimple(e, this);
    m_posicions->setObjectName(QStringLiteral("taulaPosicions"));
    m_posicions->setAlCompletAlContingut(true);
    m_posicions->setPadVertical(5);
    // The order of this list is the column numbering, 0 to 12, that the switch in mostra uses.
    // Inserting or moving a column means renumbering those cases and checking valorFila, which
    // gets the same number. The untitled last column holds the row actions.
    m_posicions->setColumnes({col(::tr("Posició"), std::nullopt, false), col(::tr("Plataforma"), 90, false),
        col(::tr("Quantitat"), 80, true), col(::tr("Preu mitjà"), 100, true), col(::tr("1 any"), 60, false),
        col(::tr("Preu"), 80, true), col(QStringLiteral("TP / SL"), 150, false), col(::tr("Dia"), 60, true),
        col(::tr("Valor"), 100, true), col(QStringLiteral("P&L"), 100, true),
        col(QStringLiteral("%"), 72, true), col(::tr("Pes"), 52, true), col(QString(), 170, false)});
    // Reads m_d when called, not when wired, so the sort values come from the latest snapshot. The
    // index is not checked here: the table's row count and m_d.rows must agree.
    m_posicions->setValor([this](qsizetype f, int c) { return valorFila(m_d.rows.at(f), c); });
    m_posicions->setAlClicar([this](qsizetype f) {
        if (f < 0 || f >= m_d.rows.size())
            return;
        NavegacioClosa &n = m_v.navegacio();
        n.setValorObert(m_d.rows.at(f).ticker.toUpper());
        n.setRutaWeb(std::nullopt);
    });
    // The column is dropped because only column 12 fills in actions; the action's index is enough
    // to tell them apart.
    connect(m_posicions, &TaulaSimple::accioCela, this, [this](qsizetype f, int, int a) { accio(f, a); });
    l->addWidget(m_posicions);

    // Heading and table share one parent widget so that a single setVisible hides both.
    m_seccioPlataformes = new QWidget(this);
    auto *sp = new QVBoxLayout(m_seccioPlataformes);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->setSpacing(0);
    sp->addWidget(new Seccio(e, ::tr("Total per plataforma"), m_seccioPlataformes));
    m_plataformes = new TaulaSimple(e, m_seccioPlataformes);
    m_plataformes->setObjectName(QStringLiteral("taulaPlataformes"));
    m_plataformes->setAlCompletAlContingut(true);
    m_plataformes->setPadVertical(5);
    // Columns 0 to 8, numbered as in the second switch of mostra.
    m_plataformes->setColumnes({col(::tr("Plataforma"), std::nullopt, false),
        col(::tr("Posicions"), 80, true), col(::tr("Valor"), 100, true), col(::tr("Cost"), 100, true),
        col(QStringLiteral("P&L"), 100, true), col(QStringLiteral("%"), 72, true), col(::tr("Pes"), 60, true),
        col(::tr("Efectiu"), 100, true), col(::tr("Futurs"), 100, true)});
    m_plataformes->setValor([this](qsizetype f, int c) { return valorResum(m_resums.at(f), c); });
    sp->addWidget(m_plataformes);
    l->addWidget(m_seccioPlataformes);

    // The section can be visible without its heading and table: when groups exist but none has
    // positions, the status lines and the closing note still show.
    m_seccioFuturs = new QWidget(this);
    auto *sf = new QVBoxLayout(m_seccioFuturs);
    sf->setContentsMargins(0, 0, 0, 0);
    sf->setSpacing(4);
    m_capFuturs = new Seccio(e, ::tr("Futurs"), m_seccioFuturs);
    sf->addWidget(m_capFuturs);
    m_futurs = new TaulaSimple(e, m_seccioFuturs);
    m_futurs->setObjectName(QStringLiteral("taulaFuturs"));
    m_futurs->setAlCompletAlContingut(true);
    m_futurs->setPadVertical(5);
    // Columns 0 to 13, numbered as in the third switch of mostra.
    m_futurs->setColumnes({col(::tr("Posició"), std::nullopt, false), col(::tr("Plataforma"), 90, false),
        col(::tr("Costat"), 60, false), col(::tr("Mida"), 80, true), col(::tr("Entrada"), 90, true),
        col(::tr("Marca"), 90, true), col(::tr("Resultat obert"), 100, true),
        col(QStringLiteral("%"), 72, true), col(::tr("Marge"), 90, true),
        col(::tr("Palanquejament"), 70, true), col(::tr("Liquidació"), 90, true),
        col(::tr("Objectiu"), 90, true), col(::tr("Stop"), 90, true),
        col(::tr("Ordres pendents"), 220, false)});
    // One table mixes the positions of several groups, so each row carries its group as well;
    // valorFutur needs both.
    m_futurs->setValor([this](qsizetype f, int c) {
        const FilaFutur &x = m_filesFuturs.at(f);
        return valorFutur(x.g, x.x, c);
    });
    m_futurs->setAlClicar([this](qsizetype f) {
        if (f < 0 || f >= m_filesFuturs.size())
            return;
        const PosicioCalaix &p = m_filesFuturs.at(f).x.posicio;
        // The chart symbol is preferred, and the position's own symbol is used when there is none.
        m_v.navegacio().obreTerminal(p.grafic.isEmpty() ? p.simbol : p.grafic);
    });
    sf->addWidget(m_futurs);
    // Left empty here: mostra clears and refills this layout on each call.
    m_estatsFuturs = new QVBoxLayout;
    m_estatsFuturs->setSpacing(4);
    sf->addLayout(m_estatsFuturs);
    sf->addWidget(new Pista(e,
        ::tr("El resultat obert dels futurs no se suma al valor de la cartera: el col·lateral ja hi pot ser "
             "com a saldo."),
        m_seccioFuturs));
    l->addWidget(m_seccioFuturs);

    // Enabled state follows the runner: no row action while one runs.
    connect(&m_v, &CarteraView::ocupatCanviat, this, [this] { mostra(m_d); });
}

// The action number is the position in the list built for column 12: 0 operations, 1 edit, 2
// delete. The busy and origin checks repeat what already disables those buttons, so an action that
// arrives anyway does nothing.
void TaulaCartera::accio(qsizetype fila, int a)
{
    if (fila < 0 || fila >= m_d.rows.size() || m_v.ocupat())
        return;
    const FilaCartera &f = m_d.rows.at(fila);
    if (a == 0)
        m_v.navegacio().obreMoviments(f.id);
    else if (a == 1 && f.origen.value_or(QString()) != QLatin1String("moviments"))
        m_v.edita(f);
    else if (a == 2)
        m_v.demanaEsborrar(f);
}

bool TaulaCartera::mostra(const PantallaCartera &d)
{
    // The busy signal passes m_d itself as d, so the two can be the same object. Nothing below may
    // change m_d while d is still being read.
    m_d = d;
    // Currency and busy state are captured by value and the rows are reached through this, so the
    // cell builders hold no reference to d.
    const Moneda m = d.moneda;
    const bool ocupat = m_v.ocupat();
    m_posicions->setVisible(!d.rows.isEmpty());
    // Every batch of prices comes here: with the same rows the tables keep
    // their order, current row and keyboard cursor and repaint only the
    // cells whose text changed.
    m_posicions->refrescaFiles(d.rows.size(), [this, m, ocupat](qsizetype i, int c) {
        const FilaCartera &f = m_d.rows.at(i);
        Cela x;
        switch (c) {
        case 0: {
            x.logo = f.logo.value_or(QString());
            // Without a given initial, the first character of the ticker stands in.
            x.inicial = f.inicial ? *f.inicial : f.ticker.left(1);
            x.text = f.nom();
            x.pes = QFont::DemiBold;
            // The ticker is added as a note only when the label differs from it, so a position
            // labelled with its own ticker does not show it twice.
            if (f.label && *f.label != f.ticker)
                x.nota = f.ticker;
            if (f.tokenized.value_or(false))
                x.xips.append(XipCela{::tr("tokenitzat"), QColor(), {}, false, QFont::Normal});
            if (f.stale.value_or(false))
                x.xips.append(XipCela{::tr("preu vell"), EstilKit::taronja(), {}, false, QFont::Normal});
            if (f.missingPrice.value_or(false))
                x.xips.append(XipCela{::tr("sense font de preu"), EstilKit::taronja(),
                    ::tr("No trobem el preu d'aquest símbol enlloc. Comprova el tíquer o posa-hi l'ISIN; "
                         "mentrestant no "
                         "compta als totals."),
                    false, QFont::Normal});
            break;
        }
        case 1:
            x.text = f.platform.value_or(guio);
            break;
        case 2:
            x.text = textPreu(f.quantity);
            break;
        case 3:
            x.text = textPreu(f.avgPrice);
            x.nota = f.monedaPreuMitja();
            break;
        case 4:
            // A sparkline needs at least two points; with fewer the cell stays empty. A flat
            // series counts as rising: first 10 and last 10 gives puja true, first 10 and last 9
            // gives false.
            if (const auto p = f.punts(); p && p->size() >= 2) {
                x.espurna = *p;
                x.puja = !(p->last() < p->first());
            }
            break;
        case 5:
            x.text = textPreu(f.price);
            break;
        case 6: {
            // Both chips get the same text about the orders. If it is empty, pastillaNivell falls
            // back on its own explanation.
            const QString ajuda = textOrdres(f.ordres());
            // Only a level that is present gets a chip. One present with value 0 still does, and
            // reads as "no level"; the plain dash is for rows where both are absent.
            if (f.objectiu)
                x.xips.append(pastillaNivell(QStringLiteral("TP"), f.objectiu, ajuda));
            if (f.stop)
                x.xips.append(pastillaNivell(QStringLiteral("SL"), f.stop, ajuda));
            if (!f.objectiu && !f.stop) {
                x.text = guio;
                x.tenue = true;
            }
            break;
        }
        case 7:
            x.text = formataPct(f.dayPct, 1, true, loc());
            x.color = colorSigne(f.dayPct);
            break;
        case 8:
            x.text = formataDiners(f.value, m, 2, loc());
            break;
        case 9:
            x.text = formataDiners(f.pnl, m, 2, loc());
            x.color = colorSigne(f.pnl);
            break;
        case 10:
            x.text = formataPct(f.pnlPct, 1, true, loc());
            // Coloured by the amount and not by the percentage, so this column and the P&L beside
            // it take the same colour.
            x.color = colorSigne(f.pnl);
            break;
        case 11:
            x.text = formataPct(f.weight, 1, false, loc());
            break;
        case 12: {
            // A position computed from its operations cannot be edited by hand. Its edit action
            // stays in place, disabled and with the reason as help, which keeps the index of the
            // delete action at 2.
            const bool deMoviments = f.origen.value_or(QString()) == QLatin1String("moviments");
            x.accions = {AccioCela{::tr("operacions"), ::tr("Operacions: compres, vendes, dividends"),
                             QColor(), !ocupat},
                AccioCela{::tr("edita"),
                    deMoviments ? ::tr("Aquesta posició surt de les seves operacions: edita-les allà")
                                : QString(),
                    QColor(), !ocupat && !deMoviments},
                AccioCela{::tr("esborra"), QString(), Color::baixa(), !ocupat}};
            break;
        }
        }
        return x;
    });

    // Refilled before the refresh because both the cell builder and the sort callback index
    // m_resums. With no positions it stays empty and the section is hidden.
    m_resums.clear();
    if (!d.rows.isEmpty())
        for (const QString &n : TextosCartera::plataformes(d))
            m_resums.append(d.resum(n));
    m_seccioPlataformes->setVisible(!d.rows.isEmpty());
    m_plataformes->refrescaFiles(m_resums.size(), [this, m](qsizetype i, int c) {
        const ResumPlataforma &r = m_resums.at(i);
        const std::optional<double> pct = r.pnlPct();
        Cela x;
        switch (c) {
        case 0:
            x.text = ::tr(r.nom);
            x.pes = QFont::DemiBold;
            break;
        case 1:
            x.text = QString::number(r.posicions);
            break;
        case 2:
            x.text = formataDiners(r.valor, m, 2, loc());
            break;
        case 3:
            // A zero cost is shown as a dash. The P&L case below tests the cost too, not the
            // result, so both cells go blank together.
            x.text = r.cost == 0 ? guio : formataDiners(r.cost, m, 2, loc());
            break;
        case 4:
            x.text = r.cost == 0 ? guio : formataDiners(r.pnl, m, 2, loc());
            x.color = colorSigne(r.pnl);
            break;
        case 5:
            x.text = formataPct(pct, 1, true, loc());
            x.color = colorSigne(r.pnl);
            break;
        case 6:
            x.text = formataPct(r.pes, 1, false, loc());
            break;
        case 7:
            x.text = formataDiners(r.efectiu, m, 2, loc());
            break;
        case 8:
            // Absent means a dash. The plus sign is put in front by hand for amounts above zero;
            // zero and negative amounts go out as formatted.
            x.text = !r.futursObert ? guio
                                    : (*r.futursObert > 0 ? QStringLiteral("+") : QString())
                    + formataDiners(r.futursObert, m, 2, loc());
            x.color = colorSigne(r.futursObert);
            break;
        }
        return x;
    });

    const QList<GrupFutursCartera> grups = d.futurs();
    // Flattens the groups into table rows in group order: groups with 3 and 1 positions give rows
    // 0 to 2 and row 3. A group without positions adds no row but can still get a status line
    // below.
    m_filesFuturs.clear();
    for (const GrupFutursCartera &g : grups)
        for (const FuturCartera &x : g.posicions())
            m_filesFuturs.append({g, x});
    // Depends on the groups, not on the rows, so that a group still being read or failed can be
    // reported when there is no position to list.
    m_seccioFuturs->setVisible(!grups.isEmpty());
    m_capFuturs->setVisible(!m_filesFuturs.isEmpty());
    m_futurs->setVisible(!m_filesFuturs.isEmpty());
    m_futurs->refrescaFiles(m_filesFuturs.size(), [this, m](qsizetype i, int c) {
        const FuturCartera &x = m_filesFuturs.at(i).x;
        const GrupFutursCartera &g = m_filesFuturs.at(i).g;
        const PosicioCalaix &p = x.posicio;
        Cela z;
        switch (c) {
        case 0:
            z.logo = x.logo.value_or(QString());
            z.inicial = x.inicial;
            z.text = p.simbol;
            z.pes = QFont::DemiBold;
            break;
        case 1:
            z.text = ::tr(g.plataforma);
            break;
        case 2:
            z.text = ::tr(p.costat);
            z.color = p.esLlarg() ? Color::puja() : Color::baixa();
            break;
        case 3:
            // The size is shown without its sign; the side column already tells long from short.
            z.text = textPreu(std::abs(p.mida));
            break;
        case 4:
            z.text = textPreu(p.entrada);
            break;
        case 5:
            z.text = textPreu(p.marca);
            break;
        case 6:
            z.text = formataDiners(x.resultatEur, m, 2, loc());
            z.color = colorSigne(x.resultatEur);
            break;
        case 7:
            // The pair holds the percentage and the help that explains it. When no percentage can
            // be given the cell is a faint dash.
            if (const auto pf = pctFutur(x)) {
                z.text = formataPct(pf->first, 1, true, loc());
                z.color = colorSigne(p.resultat);
                z.ajuda = pf->second;
            } else {
                z.text = guio;
                z.tenue = true;
            }
            break;
        case 8:
            // The test looks at the position's own margin, while the figure printed is margeEur.
            z.text = p.marge > 0 ? formataDiners(x.margeEur, m, 2, loc()) : guio;
            break;
        case 9:
            z.text = p.palanca > 0 ? textPreu(p.palanca) + QStringLiteral("×") : guio;
            break;
        case 10:
            z.text = p.liquidacio > 0 ? textPreu(p.liquidacio) : guio;
            break;
        case 11:
            // The chip is appended whatever the value, unlike in the positions table, and without
            // help from the caller, so a missing or zero level explains itself.
            z.xips.append(pastillaNivell(QStringLiteral("TP"), p.objectiu, {}));
            break;
        case 12:
            z.xips.append(pastillaNivell(QStringLiteral("SL"), p.stop, {}));
            break;
        case 13:
            // Several orders come as one text with line breaks. The cell joins them with a dot to
            // stay on one line, and the help keeps one order per line.
            z.text = x.ordres.isEmpty()
                ? guio
                : textOrdres(x.ordres).replace(QLatin1Char('\n'), QStringLiteral(" · "));
            z.ajuda = textOrdres(x.ordres);
            break;
        }
        return z;
    });
    // Status lines of groups being read or failed, rebuilt (a few lines).
    while (QLayoutItem *it = m_estatsFuturs->takeAt(0)) {
        // takeAt only detaches the item, and a layout item does not own its widget, so both have
        // to be deleted.
        delete it->widget();
        delete it;
    }
    for (const GrupFutursCartera &g : grups) {
        QString t;
        // Reading takes precedence over an error, so a group being read again does not show its
        // earlier failure. A group in neither state adds no line.
        if (g.llegint)
            t = ::tr("S'estan llegint els futurs de %@: torna a carregar d'aquí a uns segons.", g.nom);
        else if (!g.error.isEmpty())
            t = ::tr("No s'han pogut llegir els futurs de %@.", g.nom) + QLatin1Char(' ') + g.error;
        if (!t.isEmpty())
            m_estatsFuturs->addWidget(new Pista(m_v.entorn(), t, m_seccioFuturs));
    }
    return true;
}
