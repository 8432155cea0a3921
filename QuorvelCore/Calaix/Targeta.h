#pragma once

// The shareable card of one futures position: its display texts, its field
// list and the stored choice of shown fields ("targeta.mostra": the keys of
// the shown fields, sorted, joined by ",").

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Every text is formatted before the card sees it.
struct DadesTargeta {
    QString simbol;
    QString subtitol; // leverage and side
    bool sidePos = true; // long
    QString entrada;
    QString marca;
    QString objectiu;
    QString stop;
    QString liq;
    QString marge;
    QString pnlAbs;
    QString pnlPct; // empty when there is none
    bool pnlPos = true; // the result is zero or more
    QString generada;

    bool operator==(const DadesTargeta &) const = default;
    const QString &id() const { return simbol; }
};

struct CampTargeta {
    const char *clau;
    const char *etiqueta; // Catalan source text of the caption
    QString DadesTargeta::*valor;
};

namespace Targeta {

inline const QString clauMostra = QStringLiteral("targeta.mostra");

// The six fields, in the card's order.
const QList<CampTargeta> &camps();
// The fields to draw: (untranslated label, value), those not hidden.
QList<std::pair<QString, QString>> campsMostrats(const DadesTargeta &d, const QSet<QString> &amagats);
// The stored text read as a set: split at ",", empty pieces dropped, pieces
// used as they are.
QSet<QString> mostrats(const QString &text);
// The six keys minus those shown.
QSet<QString> amagats(const QString &text);
// The stored text after ticking or unticking one key: the set sorted in
// ascending text order and joined; keys outside the list stay.
QString commuta(const QString &text, const QString &clau, bool mostra);
// "targeta-<symbol>.png" with the characters a file name cannot hold ("/"
// and NUL) replaced by "_".
QString nomFitxer(const QString &simbol);
// The background photo's file by the result's sign.
QString fonsPer(bool pnlPos);
// Divider height for n shown fields (0: no divider).
double alturaDivisor(int n);

} // namespace Targeta
