#pragma once

// The one-line legend of one indicator on the chart: a coloured dot, the
// label, the current value, a warning and the data sources; while the
// pointer is over the row, buttons for the strategy report, show or hide,
// settings and removal. A double click on the label opens the settings too.
// The canvas makes and fills the rows; a row only shows what it is given
// and calls the actions it is given.

#include "Grafic/Indicador.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
namespace PecesScripts {
class BotoIcona;
}

class LlegendaIndicador : public QWidget {
    Q_OBJECT
public:
    struct Dades {
        Indicador indicador;
        QColor color;
        std::optional<QString> valor;
        bool fonsClar = true;
        std::optional<QString> fonts;
        std::optional<QString> avis;
        std::optional<QString> ajudaAvis;
        bool teInforme = false;
    };

    explicit LlegendaIndicador(Dades d, QWidget *parent = nullptr);

    std::function<void()> onAmaga;
    std::function<void()> onAjusta;
    std::function<void()> onTreu;
    std::function<void()> onInforme;

    const Dades &dades() const { return m_d; }
    // Only the value changes as the cursor moves.
    void setValor(const std::optional<QString> &valor);
    bool sobre() const { return m_sobre; }
    // The hover, as a pointer entering or leaving would set it.
    void setSobre(bool sobre);

    QLabel *etiqueta() const { return m_etiqueta; }
    QLabel *valor() const { return m_valor; }
    QLabel *avis() const { return m_avis; }
    QLabel *fonts() const { return m_fonts; }
    QWidget *botons() const { return m_botons; }
    // The buttons by their accessible names, in order (while hovered).
    QList<PecesScripts::BotoIcona *> llistaBotons() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    // Presses on the row stay on it: they start no gesture on the chart.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Dades m_d;
    bool m_sobre = false;
    QLabel *m_etiqueta = nullptr;
    QLabel *m_valor = nullptr;
    QLabel *m_avis = nullptr;
    QLabel *m_fonts = nullptr;
    QWidget *m_botons = nullptr;
};
