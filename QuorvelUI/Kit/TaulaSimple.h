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

#include "Kit/EstilKit.h"
#include "Kit/ReglesTaula.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QUrl>

#include <functional>
#include <optional>

class QTableView;
class ModelTaulaSimple;
class CapcaleraTaula;

// What one cell shows. Texts are plain.
struct Cela {
    QString text;
    QColor color; // invalid: ink
    bool tenue = false; // secondary colour (when `color` is invalid)
    QFont::Weight pes = QFont::Normal;
    QUrl enllac; // shown as a link; opened only when http or https
    QColor fons; // a rounded tint behind the text (heat cells); invalid: none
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
    // Local order.
    void setValor(ValorFn valor);
    // Server order.
    void setServidor(std::optional<OrdreServidor> servidor);
    // Outside order.
    void setAlClicarCapcalera(std::function<void(int)> f);
    void setOrdreDe(std::function<std::optional<int>(int)> f);
    void setAlClicar(std::function<void(qsizetype)> f);
    void setPadVertical(double pad);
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
    // The cells' font (13 points) by weight, kept until the environment changes.
    QFont lletraCela(QFont::Weight pes) const;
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

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void entornCanviat() override;

private:
    friend class ModelTaulaSimple;
    friend class DelegatTaula;
    friend class CapcaleraTaula;
    ReglesTaula::OrdreLocal::Config config() const;
    void reordena();
    void ajustaAmples();
    void ajustaAltura();
    void ajustaCaps();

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
    bool m_desplaca = false;
    bool m_mesurat = false;
    mutable QHash<int, QFont> m_lletres;
    int m_alturaLletra = 16;
    ReglesTaula::OrdreLocal m_ordre;
    QList<qsizetype> m_vistes;
    QList<CapGrupTaula> m_caps;
    // Rows of the view when there are captions: an index into m_vistes, or
    // -1 - k for caption k.
    QList<qsizetype> m_mapa;
    QFont m_lletraCap;
    int m_alturaCap = 20;

    QTableView *m_vista;
    ModelTaulaSimple *m_model;
    CapcaleraTaula *m_capcalera;
};

// Opens a link from backend data only when it is absolute http or https with
// a host; returns whether it was opened.
bool obreEnllacSegur(const QUrl &url);
bool enllacSegur(const QUrl &url);
