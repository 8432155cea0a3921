#pragma once

// The sections of the managers' screen (one manager's portfolio, the
// followed managers, conviction, joint portfolio, activity, large stakes,
// insider buys) and the table pieces the insider trades screen shares:
// each table keeps its rows in a shared list, so that a newer record of the
// same shape is shown in place, with the table's sort and the page's
// scroll kept.

#include "Kit/Cela.h"
#include "Kit/ReglesTaula.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"
#include "Pantalles/Divulgacio.h"

#include <functional>
#include <memory>

class GurusView;
class NavegacioClosa;

namespace GurusTaules {

// A section: its widget, how it takes a newer record of the same shape,
// and how it follows the screen's busy flag.
struct Part {
    QWidget *widget = nullptr;
    std::function<void(const PantallaGurus &)> posa;
    std::function<void()> estat;
};

Part seccio(GurusView *vista, const PantallaGurus &r);

// A ticker as a link cell, the company after it; "—" muted when empty.
Cela tiquer(const QString &t, const QString &nota = {});
// Opens a ticker cell's security sheet.
void obreTiquer(NavegacioClosa *navegacio, const QString &t);
QString diners(std::optional<double> x);
QString pct(std::optional<double> x);
Columna columna(const char *titol, std::optional<double> ample, bool numerica = false);

// A table of the kit over shared rows: 5 points around each row, local
// sort, growing to show every row.
template <typename T>
TaulaSimple *taula(const Entorn *e, const QList<Columna> &cols, std::shared_ptr<QList<T>> files,
    std::function<Cela(const T &, qsizetype, int)> cel, std::function<ValorOrdre(const T &, qsizetype, int)> valor,
    QWidget *parent)
{
    auto *t = new TaulaSimple(e, parent);
    t->setColumnes(cols);
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true);
    t->setValor([files, valor](qsizetype i, int c) { return valor(files->at(i), i, c); });
    t->setFiles(files->size(), [files, cel](qsizetype i, int c) { return cel(files->at(i), i, c); });
    return t;
}

// New rows in place: the sort the reader chose is kept.
template <typename T> void renova(TaulaSimple *t, const std::shared_ptr<QList<T>> &files, const QList<T> &noves)
{
    *files = noves;
    t->setFiles(files->size(), t->celes());
}

} // namespace GurusTaules
