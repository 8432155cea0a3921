#pragma once

// The two rail buttons that pick no drawing tool: the cursor button, which
// returns the chart to the plain cursor and chooses the pointer mode, and
// the hide button, which hides drawings, indicators or both. Each opens its
// list when held and offers the same choices on a secondary click; both
// only write their stored preference (and the cursor one the active tool).

#include "Figures/BotoEina.h"
#include "Figures/ModelCarril.h"
#include "Temes/TemaAplicada.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BotoCursors : public BotoDesplegable {
    Q_OBJECT
public:
    static constexpr int ampleLlista = 240;

    BotoCursors(EnllacEina activeTool, const TemaAplicada &tema, QWidget *pare = nullptr);

    ModeCursor mode() const;
    // Stores the mode, clears the drawing tool and closes the list.
    void tria(ModeCursor mode);

    void refresca() override;
    QList<FilaEina *> files() const { return filesDe<FilaEina>(); }

protected:
    QWidget *llista() override;
    QString nomPopover() const override { return QStringLiteral("popoverCursors"); }

private:
    struct Estat {
        ModeCursor mode;
        bool actiu = false;
        bool operator==(const Estat &) const = default;
    };
    Estat estat() const;

    EnllacEina m_activeTool;
    std::optional<Estat> m_mostrat;
};

// One row of the hide list: the mode's name and, for the stored mode, a
// check mark.
class FilaAmaga : public QWidget {
    Q_OBJECT
public:
    static constexpr int alcada = 40;
    FilaAmaga(ModeAmagat mode, bool triat, const TemaAplicada &tema, std::function<void()> onTria,
        QWidget *pare = nullptr);
    ModeAmagat mode() const { return m_mode; }
    bool triat() const { return m_triat; }
    void setTriat(bool triat);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    ModeAmagat m_mode;
    bool m_triat;
    TemaAplicada m_tema;
    std::function<void()> m_onTria;
    bool m_premut = false;
};

class BotoAmagaTot : public BotoDesplegable {
    Q_OBJECT
public:
    static constexpr int ampleLlista = 200;

    BotoAmagaTot(const TemaAplicada &tema, QList<ModeAmagat> opcions, QWidget *pare = nullptr);

    ModeAmagat mode() const;
    // Picking the stored mode again shows everything; closes the list.
    void tria(ModeAmagat mode);

    void refresca() override;
    QList<FilaAmaga *> files() const { return filesDe<FilaAmaga>(); }

protected:
    QWidget *llista() override;
    QString nomPopover() const override { return QStringLiteral("popoverAmaga"); }

private:
    QList<ModeAmagat> m_opcions;
    std::optional<ModeAmagat> m_mostrat;
};
