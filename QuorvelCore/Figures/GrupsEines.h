#pragma once

// The drawing tools as the rail offers them: groups, sections and one tool
// per drawing kind, with their names (Catalan source texts, shown through
// tr), and the Option-key shortcuts of seven tools.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct EinaCarril {
    QString codi;
    QString nom;
    bool operator==(const EinaCarril &) const = default;
};

struct SeccioCarril {
    QString titol;
    QList<EinaCarril> eines;
    bool operator==(const SeccioCarril &) const = default;
};

struct GrupCarril {
    QString id;
    QString titol;
    QList<SeccioCarril> seccions;
    // The tools of all its sections, in order.
    QList<EinaCarril> eines() const;
    bool operator==(const GrupCarril &) const = default;
};

const QList<GrupCarril> &grupsCarril();

// A shortcut: the key, pressed with Option (Alt) and maybe Shift. Two
// shortcuts are equal when key and Shift agree, whatever letter they show.
struct Drecera {
    int keyCode = 0; // Qt::Key
    bool shift = false;
    QString lletra;
    bool operator==(const Drecera &o) const { return keyCode == o.keyCode && shift == o.shift; }
    QString text() const;
};
size_t qHash(const Drecera &d, size_t seed = 0) noexcept;

const QHash<Drecera, QString> &dreceresEines();

// The source text of a tool's name; nothing outside the catalogue.
std::optional<QString> nomEina(const QString &codi);
std::optional<GrupCarril> grupDeEina(const QString &codi);
std::optional<QString> einaPerDrecera(int keyCode, bool ambShift);
std::optional<Drecera> dreceraDe(const QString &codi);
