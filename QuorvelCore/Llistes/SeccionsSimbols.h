#pragma once

// The edits of the user's own sections of the symbol list: pure functions
// over the list of sections, each returning the new list (or nothing where
// the edit does not apply). Nothing here touches the backend or the views;
// the save gate sends their results.

#include "Llistes/GrupSimbols.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

using Seccions = QList<SeccioPersonalitzada>;
// A server group's title -> its symbols in display order.
using OrdresGrups = QMap<QString, QStringList>;

// The name of the top section.
inline const QString seccioDalt;

// The longest name of a section, in user-perceived characters.
inline constexpr int maxNomSeccio = 40;

// A typed name without spaces and tabs at both ends (line breaks stay), cut
// to `max` graphemes; none when nothing is left.
std::optional<QString> netTruncat(const QString &nom, int max);
// The first `max` graphemes of a text.
QString primersGrafemes(const QString &text, int max);

Seccions creaSeccio(const Seccions &s, const QString &nom);
Seccions esborraSeccio(const Seccions &s, const QString &nom);
// Refuses a name another section already bears, so that one delete never
// takes two sections.
Seccions reanomenaSeccio(const Seccions &s, const QString &abans, const QString &ara);
Seccions afegeixSimbol(const Seccions &s, const QString &simbol, const QString &aSeccio);
Seccions treuSimbol(const Seccions &s, const QString &simbol);
std::optional<Seccions> mouASeccio(const Seccions &s, const QString &simbol, const QString &a);
std::optional<Seccions> mouEntreSeccions(const Seccions &s, const QString &simbol, const QString &de,
    const QString &a, const std::optional<QString> &abansDe);

struct DesatPerTreure {
    Seccions seccions;
    OrdresGrups ordres;
    bool operator==(const DesatPerTreure &) const = default;
};
DesatPerTreure desatPerTreure(const QString &simbol, const QList<GrupSimbols> &grups);

// The own sections of a list of groups, in order.
Seccions seccionsActuals(const QList<GrupSimbols> &grups);
// The order of every server group; the first of two equal titles wins.
OrdresGrups ordresActuals(const QList<GrupSimbols> &grups);

// Row keys: a group's title, "|", a symbol. Split at the last "|"; a text
// without one is the top section's.
QString clauFila(const QString &titol, const QString &simbol);
std::pair<QString, QString> parteixClau(const QString &clau);
