#pragma once

// The drawing kinds: for each kind code the traits the generic machinery
// needs without knowing the kind. A code the table does not know is still a
// valid drawing kind; every lookup says what it gives for one.

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

struct Figure;

struct Mena {
    // Points that complete a drawing; 0 means any number (finished by the
    // user, or by the end of the drag for a free-hand kind).
    int punts = 0;
    bool esLinia = false; // a straight segment between its two points
    bool esCaixa = false; // a box spanned by two opposite corners
    bool esTancada = false; // outline returns to the first point; fillable
    bool lliure = false; // free-hand stroke recorded along one drag
    std::optional<QString> prolongaImplicit; // replaces the drawing's `prolonga`
    bool operator==(const Mena &) const = default;
};

// The 87 kinds, keyed by code (case-sensitive). Built once, read-only.
const QHash<QString, Mena> &menes();
// Nothing for a code the table does not know.
const Mena *mena(const QString &codi);
// Kinds whose first two points form a straight segment although the kind is
// not a plain line (channels, pitchforks, some Fibonacci tools).
const QSet<QString> &menesAmbRectaAB();

// Whether the segment between a drawing's first two points may snap to
// 45-degree steps.
bool admetRecta45(const QString &codi);
// The extension the drawing's straight line takes: the kind's own, else the
// drawing's `prolonga`, else "no".
QString prolongaDe(const Figure &f);
