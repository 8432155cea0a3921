#pragma once

// The small controls the drawing-tool rail is made of: the square rail
// button (a plain click button, or one that opens a list when held), one
// row of a tool list, the title line and the corner mark of a drop-down,
// the drop-down itself (a popup frame to the right of its button), and
// `activaEina`, the way for the rest of the terminal to make a tool active
// so that its group remembers it.

#include "Figures/GrupsEines.h"
#include "Kit/EtiquetaRapida.h"
#include "Temes/TemaAplicada.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QPainter;
class QTimer;

// The colours of the rail and its drop-downs, by the theme's light flag.
struct ColorsCarril {
    QColor linia; // separators, rail edge, hover outline, section dividers
    QColor fort; // active fill, hovered icon, row text, filled star
    QColor apagat; // idle icon, shortcut, hollow star, titles, idle mark
    QColor fonsFila; // row hover fill
    QColor fonsDesplegable;
    static ColorsCarril de(const TemaAplicada &tema);
};

// The active tool as a view reads and writes it (none: the plain cursor).
struct EnllacEina {
    std::function<std::optional<QString>()> llegeix;
    std::function<void(const std::optional<QString> &)> escriu;
    std::optional<QString> valor() const { return llegeix ? llegeix() : std::nullopt; }
    void posa(const std::optional<QString> &e) const
    {
        if (escriu)
            escriu(e);
    }
};

// Makes `codi` the active tool and, when it belongs to a rail group, stores
// it as that group's current tool (a code of no group, such as "lupa", is
// only made active).
void activaEina(const QString &codi, const std::function<void(const std::optional<QString> &)> &activeTool);

// Draws an icon into a frame in a colour.
using GlifEina = std::function<void(QPainter &, const QRectF &, const QColor &)>;
GlifEina glifEina(const QString &codi);
GlifEina glifImant();
// A system symbol ("star.fill"…) at `punts` points, centred in the frame.
GlifEina glifSimbol(const QString &simbol, int punts);

// The corner mark of a button that has a drop-down: a small right triangle
// in the bottom-right corner, in the background colour on an active button
// and muted otherwise. Takes no pointer events.
class MarcaDesplegable : public QWidget {
public:
    static constexpr int costat = 13;
    MarcaDesplegable(bool actiu, const TemaAplicada &tema, QWidget *pare = nullptr);
    void setActiu(bool actiu);
    void setTema(const TemaAplicada &tema);
    bool actiu() const { return m_actiu; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_actiu;
    TemaAplicada m_tema;
};

// The 36-point square rail button. Without a hold action it is a plain
// button: a release over it runs the click action. With one, a press held
// for 0.35 s runs the hold action at that moment and nothing on release; a
// shorter press runs the click action on release wherever the pointer is.
class BotoEina : public QWidget {
    Q_OBJECT
public:
    static constexpr int mida = 36;
    static constexpr int midaIcona = 28;
    static constexpr int esperaMantenirMs = 350;

    BotoEina(GlifEina glif, const QString &ajuda, bool actiu, const TemaAplicada &tema,
        std::function<void()> onMantenir, EtiquetaRapida::Costat etiqueta, std::function<void()> accio,
        QWidget *pare = nullptr);

    void setGlif(GlifEina glif);
    void setAjuda(const QString &ajuda);
    void setActiu(bool actiu);
    void setTema(const TemaAplicada &tema);
    // A corner mark over the face, following the button's active state.
    void setAmbMarca(bool amb);
    // The secondary-click menu, filled afresh on every opening.
    void setMenu(std::function<void(QMenu &)> omple);

    bool actiu() const { return m_actiu; }
    bool sota() const { return m_sota; }
    bool premut() const { return m_premut; }
    bool mantingut() const { return m_mantingut; }
    const QString &ajuda() const { return m_ajuda; }
    EtiquetaRapida *etiqueta() const { return m_etiqueta; }
    MarcaDesplegable *marca() const { return m_marca; }
    // The secondary-click menu as it would open now (owned by the caller);
    // none without one.
    QMenu *menuContext();
    // The click action, as assistive technology presses the button.
    void clica();

    QSize sizeHint() const override { return {mida, mida}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void mantenir();

    GlifEina m_glif;
    QString m_ajuda;
    bool m_actiu;
    TemaAplicada m_tema;
    std::function<void()> m_onMantenir;
    std::function<void()> m_accio;
    std::function<void(QMenu &)> m_menu;
    bool m_sota = false;
    bool m_premut = false;
    bool m_mantingut = false;
    QTimer *m_espera = nullptr;
    EtiquetaRapida *m_etiqueta;
    MarcaDesplegable *m_marca = nullptr;
};

// The title line at the top of a drop-down list.
class CapcaleraDesplegable : public QLabel {
public:
    CapcaleraDesplegable(const QString &titol, const TemaAplicada &tema, QWidget *pare = nullptr);
    const QString &titol() const { return m_titol; }

private:
    QString m_titol;
};

// One row of a tool list: icon, name, the tool's shortcut and, when the
// row has one, the favourite star.
class FilaEina : public QWidget {
    Q_OBJECT
public:
    static constexpr int alcada = 40;

    FilaEina(const EinaCarril &eina, bool actiu, std::optional<bool> favorita, const TemaAplicada &tema,
        std::function<void()> onTria, std::function<void()> onFavorit = {}, QWidget *pare = nullptr);

    void setActiu(bool actiu);
    void setFavorita(std::optional<bool> favorita);

    const EinaCarril &eina() const { return m_eina; }
    bool actiu() const { return m_actiu; }
    std::optional<bool> favorita() const { return m_favorita; }
    bool sota() const { return m_sota; }
    // The shortcut as shown (this platform's key names); empty without one.
    QString textDrecera() const;
    // The star's square in the row, empty without a star.
    QRect rectEstrella() const;
    // The star's hover label (none without a star).
    EtiquetaRapida *etiquetaEstrella() const { return m_etiquetaEstrella; }
    // Chooses the row, as assistive technology presses it.
    void tria();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void posaEstrella();

    EinaCarril m_eina;
    bool m_actiu;
    std::optional<bool> m_favorita;
    TemaAplicada m_tema;
    std::function<void()> m_onTria;
    std::function<void()> m_onFavorit;
    bool m_sota = false;
    bool m_premut = false;
    bool m_premutEstrella = false;
    QWidget *m_estrella = nullptr;
    EtiquetaRapida *m_etiquetaEstrella = nullptr;
};

// A drop-down: a popup frame in the drop-down background, opened to the
// right of its button and closed by a click outside it. Deletes itself
// once closed.
class PopoverCarril : public QFrame {
    Q_OBJECT
public:
    PopoverCarril(QWidget *contingut, const TemaAplicada &tema, QWidget *pare);
    // Shows it beside `boto`, kept on its screen.
    void obre(QWidget *boto);
    QWidget *contingut() const { return m_contingut; }

Q_SIGNALS:
    void tancat();

protected:
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_contingut;
    QColor m_vora;
};

// A rail button that opens a list when held: the tool groups and the cursor
// and hide buttons. It owns the button, the theme and the drop-down's
// opening and closing; a subclass builds the list and redraws its state.
class BotoDesplegable : public QWidget {
    Q_OBJECT
public:
    bool desplegat() const { return m_popover != nullptr; }
    void setDesplegat(bool obert);
    // Reads the stored preferences again; redraws only on a change.
    virtual void refresca() = 0;
    // A new theme closes the list: its rows were built in the old colours.
    void setTema(const TemaAplicada &tema);

    BotoEina *boto() const { return m_boto; }
    PopoverCarril *popover() const { return m_popover; }

protected:
    BotoDesplegable(const TemaAplicada &tema, QWidget *pare);
    // Lays out `boto`, marked as opening a list, and redraws whenever a
    // stored preference for which `esMeva` answers true changes.
    void posaBoto(BotoEina *boto, std::function<bool(const QString &clau)> esMeva);
    // The open list's content and the drop-down's object name.
    virtual QWidget *llista() = 0;
    virtual QString nomPopover() const = 0;
    // The rows of the open list, in order (empty when closed).
    template <class Fila>
    QList<Fila *> filesDe() const
    {
        if (!m_popover)
            return {};
        return m_popover->contingut()->findChildren<Fila *>(QString(), Qt::FindDirectChildrenOnly);
    }

    TemaAplicada m_tema;
    BotoEina *m_boto = nullptr;

private:
    QPointer<PopoverCarril> m_popover;
};
