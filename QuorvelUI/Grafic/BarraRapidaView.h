#pragma once

// The small toolbar beside the selected drawing: line colour, width, style,
// fill colours, lock, the drawing editor and deletion, with a second row for
// the colour, width or style choices. Every action finds its drawing by id
// when it runs: a drawing removed or moved in the list meanwhile is never
// mistaken for another.

#include "Figures/Figure.h"
#include "Temes/TemaAplicada.h"

#include <QFrame>
#include <QHash>
#include <QUuid>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

class BarraRapidaView : public QFrame {
    Q_OBJECT
public:
    struct Accions {
        std::function<const QList<Figure> &()> figures;
        std::function<void(int, const Figure &)> substitueix;
        std::function<void(int)> esborra;
        std::function<void(const Figure &)> recordaEstil;
        std::function<void(int)> obreEditor;
    };

    BarraRapidaView(Accions a, QWidget *parent = nullptr);

    // Shows the bar for this drawing (rebuilt only when it or the theme changed).
    void mostra(const Figure &f, const TemaAplicada &tema);
    const QUuid &figura() const { return m_id; }
    // The open choice row: empty, a colour field, "gruix" or "trac".
    const QString &barraObert() const { return m_obert; }
    void setBarraObert(const QString &clau);
    // Buttons by key ("color", "gruix", "trac", "fons", "bloqueja", "ajustos",
    // "esborra") and the chips of the open row ("paleta:#2fc3ba", "gruix:2",
    // "trac:punts", "selector").
    QAbstractButton *boto(const QString &clau) const { return m_botons.value(clau); }
    QWidget *selector() const { return m_selector; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refes();
    void edita(const std::function<void(Figure &)> &canvi, bool recorda);
    std::optional<Figure> actual() const;
    QColor colorBarra(const Figure &f, const QString &camp) const;
    QColor colorPle(const Figure &f, const QString &camp) const;

    Accions m_a;
    QUuid m_id;
    Figure m_f;
    TemaAplicada m_tema = TemaAplicada::defecte();
    QString m_obert;
    QVBoxLayout *m_columna = nullptr;
    QWidget *m_contingut = nullptr;
    QWidget *m_selector = nullptr;
    QHash<QString, QAbstractButton *> m_botons;
};
