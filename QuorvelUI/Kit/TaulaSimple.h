#pragma once

// The table of most lists of rows on the screens: a header of upper-case
// titles with sort arrows, a thin divider above every row, fixed or flexible
// column widths, sideways scrolling when the columns do not fit. Rows are
// named by their position in the caller's list; the caller describes each
// cell (`Cela`) and the table draws it through one delegate, so that long
// lists cost only the rows on screen.
//
// Rows may come in groups: a caption row (the group's title, larger and
// semibold, with space above all but the first) stands before each group's
// first row, inside the same view, so that a thousand groups cost no more
// than a thousand rows.
//
// Three ways to order rows on a header click: local (the caller gives a
// sort value per cell), server (an OrdreServidor asks the owner to reload)
// or outside (the caller takes every click and says which arrow to show).
//
// Cells paint (Cela): logos, icons, second lines, chips, actions and
// sparklines are drawn by the delegate, never by widgets; hover texts,
// clicks and context menus are found by the same layout that paints.

#include "Kit/Cela.h"
#include "Kit/EstilKit.h"
#include "Kit/ReglesTaula.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QStaticText>
#include <QUrl>

#include <functional>
#include <optional>

class QTableView;
class ModelTaulaSimple;
class CapcaleraTaula;
class CarregadorLogos;
class EditorTaula;

// Where the pieces of one cell lie, in the view's coordinates, and the
// texts as drawn (cut to fit).
struct DisposicioCela {
    QRectF cela; // the cell's box, less the gap and the row's padding
    QRectF logo, simbol, text, nota, segona, espurna;
    QList<QRectF> xips, accions;
    QString textMostrat, notaMostrada, segonaMostrada;
    double escalaText = 1; // the text's font scale after shrinking to fit
    QRectF tercera, barra;
    QString terceraMostrada;
    QRectF barres;
    QList<QRectF> botons; // each button's box, its chevron included
    QList<QRectF> menusBotons; // the chevron of a button with a menu; null otherwise
};

// A group's caption, shown above the row at position `inici` of the rows
// shown (`filesVistes`).
struct CapGrupTaula {
    QString text;
    qsizetype inici = 0;
    bool operator==(const CapGrupTaula &) const = default;
};

class TaulaSimple : public WidgetKit {
    Q_OBJECT
public:
    using CelFn = std::function<Cela(qsizetype fila, int col)>;
    using ValorFn = std::function<ValorOrdre(qsizetype fila, int col)>;

    explicit TaulaSimple(const Entorn *entorn, QWidget *parent = nullptr);
    ~TaulaSimple() override;

    void setColumnes(const QList<Columna> &columnes);
    const QList<Columna> &columnes() const { return m_columnes; }
    // The rows: how many, and how each cell shows. Keeps the local sort.
    void setFiles(qsizetype n, CelFn cel);
    const CelFn &celes() const { return m_cel; }
    // The same rows with new values (live prices): the local order is kept
    // and applied again, the rows keep their height, the current row stays,
    // and only the cells on screen whose content changed are repainted. A
    // different number of rows is a new list (setFiles).
    void refrescaFiles(qsizetype n, CelFn cel);
    // Local order.
    void setValor(ValorFn valor);
    // Server order.
    void setServidor(std::optional<OrdreServidor> servidor);
    // Outside order.
    void setAlClicarCapcalera(std::function<void(int)> f);
    void setOrdreDe(std::function<std::optional<int>(int)> f);
    void setAlClicar(std::function<void(qsizetype)> f);
    void setPadVertical(double pad);
    // The loader of the cells' logos (the shared one when not set).
    void setCarregador(CarregadorLogos *c);
    // Keyboard: the table takes focus, the arrows move the current row
    // (tinted) and Return opens it as a click would. Off by default.
    void setTeclat(bool si);
    // The current row's position in the caller's list, or -1.
    qsizetype filaActual() const;
    // With the keyboard on, Tab goes from the current row to its enabled
    // actions and buttons, cell by cell, then out of the table; Shift+Tab
    // goes back; Space or Return runs the one under the cursor. The arrows
    // move the row and leave the actions. `peca` is the action's position in
    // Cela::accions, or the button's in Cela::botons.
    struct FocusCela {
        int col = -1;
        int peca = -1;
        bool boto = false;
        bool operator==(const FocusCela &) const = default;
    };
    std::optional<FocusCela> focusCela() const { return m_focus; }
    // Grows to show every row instead of scrolling (mini tables).
    void setAlCompletAlContingut(bool b);
    // Group captions, by position in the rows shown; none: no groups. Rows
    // in groups arrive in their order (no local sort).
    void setCapsGrup(QList<CapGrupTaula> caps);
    const QList<CapGrupTaula> &capsGrup() const { return m_caps; }

    // The rows in the order shown (positions in the caller's list).
    const QList<qsizetype> &filesVistes() const { return m_vistes; }
    std::optional<int> direccio(int i) const;
    void clicaCapcalera(int i);
    // The header's text of column i ("TITLE ▾").
    QString textCapcalera(int i) const;
    bool ambCapcalera() const;
    bool desplaca() const { return m_desplaca; }
    int alturaFila() const;
    // The cells' font (13 points) by weight, kept until the environment
    // changes; number columns take the bundled face with equal-width digits.
    QFont lletraCela(QFont::Weight pes, bool numerica = false) const;
    QFont lletraSegona() const; // second lines: 11 points
    // A cell's own text font: the cells' font, or the monospaced face.
    QFont lletraText(const Cela &c, bool numerica) const;
    // The layout of a cell of the view (row of the view, column), as painted.
    DisposicioCela disposicio(int filaVista, int col) const;
    // The hover text at a point of the rows' viewport: a chip's or an
    // action's own, else the cell's; empty outside any.
    QString ajudaA(QPoint p) const;
    // The group captions' font (14 points, semibold) and the height of the
    // caption row of group k (space above all but the first).
    QFont lletraCap() const;
    int alturaCap(qsizetype k) const;
    // The caption index of a row of the view, or -1 for a row of data.
    qsizetype capDeFila(int filaVista) const;
    // The position in the caller's list of a row of the view, or -1 for a
    // caption.
    qsizetype filaDeVista(int filaVista) const;

    QTableView *vista() const { return m_vista; }
    QSize sizeHint() const override;

    // The editors now over the cells (EditorCela): one widget per cell on
    // screen, by the caller's row and the column; none for rows off screen.
    QWidget *editorA(qsizetype fila, int col) const;
    qsizetype nombreEditors() const { return m_editorsActius.size(); }
    // Shows the cells' current values in the editors on screen (after the
    // owner changed rows without a new list).
    void refrescaEditors();

Q_SIGNALS:
    // A click on a cell marked clicable (the caller's row, the column).
    void celaClicada(qsizetype fila, int col);
    // A click on a cell's action `accio` (its position in Cela::accions).
    void accioCela(qsizetype fila, int col, int accio);
    // A context-menu request over a cell, at a global position.
    void menuCela(qsizetype fila, int col, QPoint global);
    // A click on a cell's icon button `boto` (its position in
    // Cela::botons); `menu` when its menu was asked for, to be shown at
    // `global`.
    void botoCela(qsizetype fila, int col, int boto, bool menu, QPoint global);
    // An edit in a cell's editor, by the user only: the text of a line
    // (QString), a check box (bool) or the entry picked from a list (int).
    // The editors on screen show the cells again afterwards.
    void editaCela(qsizetype fila, int col, const QVariant &valor);
    // An entry `entrada` picked from a line editor's menu.
    void menuEditorCela(qsizetype fila, int col, int entrada);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void entornCanviat() override;

private:
    friend class ModelTaulaSimple;
    friend class DelegatTaula;
    friend class CapcaleraTaula;
    friend class EditorTaula;
    ReglesTaula::OrdreLocal::Config config() const;
    void reordena();
    void ajustaAmples();
    void ajustaAltura();
    void ajustaCaps();
    // The rows' own heights when some cells wrap.
    void ajustaFilesAjustades();
    int alturaFilaVista(int filaVista) const;
    void mesuraContingut();
    DisposicioCela disposa(const Cela &c, const QRectF &caixa, int col) const;
    void pintaCela(QPainter &p, const Cela &c, const DisposicioCela &d, int col) const;
    const QIcon &iconaDe(const QString &simbol, const QColor &color) const;
    const QImage *logoDe(const QString &ref) const;
    // A text shaped once in a font (named by `clau`): its width lays the
    // cell out and it draws without being shaped again, as rows come back
    // into view while scrolling.
    const QStaticText &textFix(const QString &text, int clau, const QFont &f) const;
    // A small picture (a disc, a chip) drawn once per key and pixel ratio:
    // antialiased shapes cost far more to fill than to copy.
    const QImage &imatgeFixa(
        const QString &clau, QSizeF mida, qreal dpr, const std::function<void(QPainter &)> &pinta) const;
    QRectF caixaCela(const QRect &rectCela, int col) const;
    // The cell under a point of the viewport: its view row and column.
    std::optional<std::pair<int, int>> celaA(QPoint p) const;
    void clicaCela(QPoint p);
    // The icon button of a cell under a point, as (row, column, button).
    struct BotoTrobat {
        qsizetype fila;
        int col;
        int boto;
        bool activa;
        bool menu; // over the chevron
        bool ambMenu;
    };
    std::optional<BotoTrobat> botoA(QPoint p) const;
    void actualitzaCursor(QPoint p);
    // Lays the editors over the cells on screen, reusing the widgets of the
    // cells that stay and those that left.
    void colocaEditors();
    void sincronitza(EditorTaula *e, const Cela &c);
    void editorEditat(EditorTaula *e, const QVariant &valor);
    void editorMenu(EditorTaula *e, int entrada);
    int alturaEditor() const;
    int clauText(const Cela &c, bool numerica) const;
    // Moves the cursor over the current row's actions; false when it leaves
    // the row's last (or, backwards, returns to the row itself and then
    // leaves it).
    bool mouFocus(bool endavant);
    void runFocus();
    // The view rows now on screen (the viewport's visible part, which a
    // table grown to its content inside a scrolling screen clips).
    std::pair<int, int> filesVisibles() const;
    void repintaFila(int filaVista);

    QList<Columna> m_columnes;
    qsizetype m_n = 0;
    CelFn m_cel;
    ValorFn m_valor;
    std::optional<OrdreServidor> m_servidor;
    std::function<void(int)> m_alClicarCapcalera;
    std::function<std::optional<int>(int)> m_ordreDe;
    std::function<void(qsizetype)> m_alClicar;
    double m_pad = 5;
    bool m_completa = false;
    bool m_teclat = false;
    bool m_desplaca = false;
    bool m_mesurat = false;
    mutable QHash<int, QFont> m_lletres;
    QFont m_lletraSegona;
    int m_alturaLletra = 16;
    int m_alturaSegona = 13;
    // The tallest cell content seen in the rows measured (logos, second
    // lines); the rows' height follows it.
    int m_alturaContingut = 16;
    bool m_duesLinies = false;
    bool m_ambLogo = false;
    bool m_ajusta = false; // some cells wrap: each row takes its own height
    QPoint m_posClic;
    CarregadorLogos *m_carregador = nullptr;
    // Logos at twice their drawn size, by reference; failed ones are
    // remembered so that a repaint never asks again.
    mutable QCache<QString, QImage> m_logos;
    mutable QSet<QString> m_logosDemanats, m_logosFallits;
    mutable QHash<QString, QIcon> m_icones;
    mutable QCache<QString, QStaticText> m_textos;
    mutable QCache<QString, QImage> m_imatges;
    mutable QImage m_imatgeSolta;
    QFont m_lletraInicial;
    ReglesTaula::OrdreLocal m_ordre;
    QList<qsizetype> m_vistes;
    QList<CapGrupTaula> m_caps;
    // Rows of the view when there are captions: an index into m_vistes, or
    // -1 - k for caption k.
    QList<qsizetype> m_mapa;
    QFont m_lletraCap;
    int m_alturaCap = 20;

    bool m_ambEditors = false; // some measured cell has an editor
    QHash<QPair<qsizetype, int>, EditorTaula *> m_editorsActius;
    QList<EditorTaula *> m_editorsLliures;
    bool m_colocant = false;

    std::optional<FocusCela> m_focus;
    // The cells as last painted, by view row and column: a refresh repaints
    // only the cells on screen that differ.
    mutable QHash<QPair<int, int>, Cela> m_pintades;
    qsizetype m_mapaAbans = 0; // view rows of captions and rows at the last reset

    QTableView *m_vista;
    ModelTaulaSimple *m_model;
    CapcaleraTaula *m_capcalera;
};

// Opens a link from backend data only when it is absolute http or https with
// a host; returns whether it was opened.
bool obreEnllacSegur(const QUrl &url);
bool enllacSegur(const QUrl &url);
