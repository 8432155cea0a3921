#pragma once

// The object tree: the drawings of the chart on show, top-most first, each
// row with its icon, its name (editable in place), and buttons that hide,
// lock or delete it. It writes through the drawing store, so that every
// change reaches the chart, the undo history and the saving of drawings as
// a change on the canvas does.
//
// Rows are keyed by the drawing's id, not its position: a rename still
// being typed, or a button pressed on a row, writes the drawing it was
// started on, looked up when it writes, and nothing at all once that
// drawing is gone (deleted, or undone away). The list is a view over a
// model painted by a delegate, so a long list builds only the rows on show,
// and a change of the store touches only the rows it changed.

#include "Figures/ModelCarril.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class FigureStore;
class QLabel;
class QLineEdit;

// One row as the tree shows it.
struct FilaArbreVista {
    QUuid id;
    FilaArbre fila;
    QString mena;
    std::optional<QString> nomPropi; // what the name field holds
    bool amagada = false;
    bool bloquejada = false;
    bool operator==(const FilaArbreVista &) const = default;
};

class ModelArbreObjectes : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RolFila = Qt::UserRole + 1, RolSeleccionada };

    explicit ModelArbreObjectes(FigureStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &pare = {}) const override;
    QVariant data(const QModelIndex &index, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const FilaArbreVista &fila(int row) const { return m_files.at(row); }
    // The row of the drawing, or -1.
    int filaDe(const QUuid &id) const;
    FigureStore *store() const { return m_store; }

private:
    void refes();
    void seleccioCanviada();
    int filaSeleccionada() const;

    FigureStore *m_store;
    QList<FilaArbreVista> m_files;
    int m_seleccionada = -1;
};

class DelegatArbreObjectes : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { cap, fila, nom, amaga, bloqueja, esborra };
    static constexpr int altFila = 40;

    explicit DelegatArbreObjectes(QObject *parent = nullptr);
    void setTema(const TemaAplicada &tema) { m_tema = tema; }

    // Where each part of a row of `fila` lies.
    static QRect rectPart(const QRect &fila, Part part);
    static Part partA(const QRect &fila, QPoint punt);

    void paint(QPainter *p, const QStyleOptionViewItem &opcio, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcio, const QModelIndex &index) const override;
    QWidget *createEditor(
        QWidget *pare, const QStyleOptionViewItem &opcio, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &opcio, const QModelIndex &index) const override;

    // Every edit of a name field, with the drawing's id.
    std::function<void(const QUuid &, const QString &)> onNom;

private:
    TemaAplicada m_tema;
    // The row whose name field is open draws no name under it.
    mutable QPersistentModelIndex m_editant;
    // The symbols by name and colour: read and drawn once, not per row.
    mutable QHash<QString, QIcon> m_icones;
};

class ArbreObjectesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ampleMinim = 320;
    static constexpr int altMaxim = 440;

    ArbreObjectesView(FigureStore *store, const TemaAplicada &tema, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &tema);
    FigureStore *store() const { return m_store; }
    ModelArbreObjectes *model() const { return m_model; }
    QListView *llista() const { return m_llista; }

    // The row actions, by drawing id; each does nothing once the drawing is
    // gone.
    void selecciona(const QUuid &id);
    void alternaAmagada(const QUuid &id);
    void alternaBloquejada(const QUuid &id);
    void esborra(const QUuid &id);
    // The drawing's own name: the text, or none when it is empty.
    void reanomena(const QUuid &id, const QString &text);

    // Opens the name field of the drawing's row (for the keyboard and tests).
    QLineEdit *editaNom(const QUuid &id);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *objecte, QEvent *event) override;

private:
    std::optional<int> indexDe(const QUuid &id) const;
    void aplicaTema();
    void actualitzaBuit();

    FigureStore *m_store;
    TemaAplicada m_tema;
    QLabel *m_titol;
    QLabel *m_buit;
    QListView *m_llista;
    ModelArbreObjectes *m_model;
    DelegatArbreObjectes *m_delegat;
    // A row's button acts on release over the part it was pressed on.
    QPersistentModelIndex m_premut;
    int m_partPremuda = 0;
};

// The tree in a popover to the right of a rail button: a click outside
// closes it, and the click is not passed on, so that the press on the
// button that opened it does not open it again.
class PopoverArbre : public QFrame {
    Q_OBJECT
public:
    PopoverArbre(FigureStore *store, const TemaAplicada &tema, QWidget *parent = nullptr);
    ArbreObjectesView *arbre() const { return m_arbre; }
    void setTema(const TemaAplicada &tema);
    // Shows it with its top-left corner at `global`, kept on the screen.
    void obre(QPoint global);

Q_SIGNALS:
    void tancat();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    ArbreObjectesView *m_arbre;
};
