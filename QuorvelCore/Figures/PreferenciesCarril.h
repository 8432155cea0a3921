#pragma once

// The tool rail's user preferences (pointer and hide modes, lock, favourite
// tools and the favourites bar's place, each group's last tool) over the
// settings store, with one signal per write, so that the canvas, the rail
// and the favourites bar all follow a change at once. Every write goes to
// the store immediately.

#include "Figures/ModelCarril.h"

#include <QObject>
#include <QString>
#include <QVariant>

class PreferenciesCarril : public QObject {
    Q_OBJECT
public:
    explicit PreferenciesCarril(QObject *parent = nullptr);

    // The one object of the application (created on first use, owned by the
    // application object), so that every view hears every other's writes.
    static PreferenciesCarril *compartides();

    // Any of the rail's keys; writing signals `canviat` with the key, even
    // when the value is the same (a view may have changed the store itself).
    QVariant valor(const QString &clau, const QVariant &defecte = {}) const;
    void posa(const QString &clau, const QVariant &valor);
    // Removes a key, so that its default applies again.
    void treu(const QString &clau);

    ModeCursor modeCursor() const;
    void setModeCursor(ModeCursor m);
    ModeAmagat modeAmagat() const;
    void setModeAmagat(ModeAmagat m);
    bool bloquejat() const;
    void setBloquejat(bool b);
    QString favorits() const;
    void setFavorits(const QString &cru);
    bool favoritsVisibles() const;
    void setFavoritsVisibles(bool v);
    // The group's current tool; empty when the group has never stored one.
    QString einaDeGrup(const QString &grup) const;
    void setEinaDeGrup(const QString &grup, const QString &codi);

    static inline const QString clauCursor = QStringLiteral("eina.cursor");
    static inline const QString clauAmagat = QStringLiteral("dibuix.amagat");
    static inline const QString clauBloquejat = QStringLiteral("dibuix.bloquejat");
    static inline const QString clauFavorits = QStringLiteral("eines.favorits");
    static inline const QString clauFavoritsVisible = QStringLiteral("eines.favorits.visible");
    static inline const QString clauFavoritsLloc = QStringLiteral("eines.favorits.lloc");
    static inline const QString clauFavoritsVertical = QStringLiteral("eines.favorits.vertical");
    static inline const QString clauFavoritsDx = QStringLiteral("eines.favorits.dx");
    static inline const QString clauFavoritsDy = QStringLiteral("eines.favorits.dy");
    static inline const QString clauFavoritsFora = QStringLiteral("eines.favorits.fora");
    static QString clauGrup(const QString &grup) { return QStringLiteral("eina.") + grup; }

Q_SIGNALS:
    void canviat(const QString &clau);
};
