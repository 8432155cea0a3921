#pragma once

// One rail button per tool group: it shows the group's current tool (the
// one last chosen, remembered between runs under "eina." + the group's id),
// a click makes that tool active, holding it opens the list of the group's
// tools by section, each with its shortcut and favourite star, and a
// secondary click opens a plain menu of the same tools.

#include "Figures/BotoEina.h"
#include "Figures/GrupsEines.h"
#include "Temes/TemaAplicada.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class GrupEinaView : public BotoDesplegable {
    Q_OBJECT
public:
    static constexpr int ampleLlista = 300;

    GrupEinaView(
        const GrupCarril &grup, EnllacEina activeTool, const TemaAplicada &tema, QWidget *pare = nullptr);

    const GrupCarril &grup() const { return m_grup; }
    // The group's current tool: the stored one while it is still in the
    // group, otherwise the first.
    EinaCarril eina() const;
    // Chooses a tool from the list or the menu: remembers it, makes it
    // active and closes the list.
    void tria(const EinaCarril &eina);
    // Stars or unstars a tool among the favourites.
    void alternaFavorit(const QString &codi);

    // Reads the active tool and the stored preferences again; redraws only
    // on a change.
    void refresca() override;
    // The rows of the open list, in order (empty when closed).
    QList<FilaEina *> files() const { return filesDe<FilaEina>(); }

protected:
    QWidget *llista() override;
    QString nomPopover() const override { return QStringLiteral("popover_") + m_grup.id; }

private:
    struct Estat {
        QString codi;
        bool actiu = false;
        QStringList favorits;
        bool operator==(const Estat &) const = default;
    };
    Estat estat() const;

    GrupCarril m_grup;
    EnllacEina m_activeTool;
    std::optional<Estat> m_mostrat;
};
