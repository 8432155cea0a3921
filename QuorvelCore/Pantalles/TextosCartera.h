#pragma once

// What the portfolio screen's layouts share apart from their widgets: the
// platform order, the row orders, the sort keys of the tables' columns, the
// texts of orders, futures percentages and platform results, and the
// position form's request built from a row.

#include "Kit/Taules.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/PantallaCartera.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace TextosCartera {

// The four tabs and three layouts; a stored value that names none of them
// stands for the first.
inline const QStringList pestanyes{QStringLiteral("posicions"), QStringLiteral("distribucio"),
    QStringLiteral("rendiment"), QStringLiteral("moviments")};
QString pestanyaEfectiva(const QString &desada);
QString vistaEfectiva(const QString &desada); // "targetes", "taula" or "columnes"
QString ordreEfectiu(const QString &desat); // "valor", "guany" or "nom"

// Platform names in display order: the grouping's, then those of rows not
// yet listed ("—" for none), then those of futures groups.
QStringList plataformes(const PantallaCartera &d);

// The rows of one platform that are positions, in record order, then sorted
// by `ordre` (stable): value or percent result descending (absent last), or
// name ascending by the locale's case-insensitive collation.
QList<qsizetype> posicionsDe(const PantallaCartera &d, const QString &plataforma, const QString &ordre);
QList<qsizetype> efectiuDe(const PantallaCartera &d, const QString &plataforma);
QList<GrupFutursCartera> futursDe(const PantallaCartera &d, const QString &plataforma);

// "—" absent, "·" not finite, else the price with the list's decimals.
QString textPreu(std::optional<double> x);
QString textOrdreFutur(const OrdrePendent &o);
// The orders' texts, one per line.
QString textOrdres(const QList<OrdrePendent> &ordres);
std::optional<std::pair<double, QString>> pctFutur(const FuturCartera &x);
QString textGuany(const ResumPlataforma &r, const Moneda &m);
QString textObert(double obert, const Moneda &m);
// The side of a futures position with its leverage ("llarg · 2,5×").
QString textCostat(const PosicioCalaix &p);

// The request with which "edita" opens the position form.
PeticioPosicio peticioDe(const FilaCartera &f);

// Sort keys of the positions table (13 columns), the per-platform totals
// (9) and the futures table (14).
ValorOrdre valorFila(const FilaCartera &f, int col);
ValorOrdre valorResum(const ResumPlataforma &r, int col);
ValorOrdre valorFutur(const GrupFutursCartera &g, const FuturCartera &x, int col);

} // namespace TextosCartera
