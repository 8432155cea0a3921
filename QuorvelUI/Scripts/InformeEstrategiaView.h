#pragma once

// The backtest report of a strategy script on the chart: eight key
// figures, the equity curve over the bars of the run and the list of
// trades. It only reads; closing it (Escape or the close button) ends the
// presentation.

#include "Indicadors/InformeEstrategia.h"
#include "Indicadors/ResultatPine.h"
#include "Temes/TemaAplicada.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class Entorn;
class QLabel;
class QPushButton;
class QScrollArea;
class TargetaKPI;

// The equity curve: a dashed rule at the initial capital and one line
// through the points, coloured by the sign of the net profit.
class CorbaCapital : public QWidget {
public:
    CorbaCapital(QList<QPair<QDateTime, double>> punts, double capitalInicial, const QColor &linia,
        const QColor &tenue, QWidget *parent = nullptr);
    const QList<QPair<QDateTime, double>> &punts() const { return m_punts; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPair<QDateTime, double>> m_punts;
    double m_inicial;
    QColor m_linia;
    QColor m_tenue;
};

// The trade rows, painted: a long run gives hundreds of them.
class TaulaOperacions : public QWidget {
public:
    struct Colors {
        QColor text, tenue, guany, perdua, divisor;
    };
    TaulaOperacions(QList<FilaInforme> files, const Colors &colors, QWidget *parent = nullptr);
    static constexpr double altFila = 44;
    const QList<FilaInforme> &files() const { return m_files; }
    QSize sizeHint() const override;
    // The x and width of each of the six columns in a row `ample` wide.
    static QList<QPair<double, double>> columnes(double ample);
    // A detail line ("ids · price") fitted to `ample`: the text before the
    // price is shortened, the price never.
    static QString textDetall(const QString &text, const QFontMetricsF &fm, double ample);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<FilaInforme> m_files;
    Colors m_colors;
};

class InformeEstrategiaView : public QDialog {
    Q_OBJECT
public:
    static constexpr int ample = 860;
    static constexpr int alt = 640;

    // `moneda`: the quote currency of the chart's symbol, when known.
    // Without a report (the result is not a strategy's) the sheet is empty.
    InformeEstrategiaView(const Entorn *entorn, const QString &nom,
        const std::optional<ResultatPine::Estrategia> &informe, const QList<double> &temps,
        const std::optional<QString> &moneda, const TemaAplicada &tema, QWidget *parent = nullptr);

    // The content again from a newer run of the script, in place.
    void mostra(const QString &nom, const std::optional<ResultatPine::Estrategia> &informe,
        const QList<double> &temps, const std::optional<QString> &moneda);

    // --- For the terminal and the tests ---
    QList<TargetaKPI *> targetes() const { return m_targetes; }
    CorbaCapital *corba() const { return m_corba; }
    TaulaOperacions *taula() const { return m_taula; }
    // The "no trades" line, when shown.
    QLabel *senseOperacions() const { return m_sense; }
    QPushButton *botoTanca() const { return m_tanca; }

private:
    const Entorn *m_entorn;
    TaulaOperacions::Colors m_colors;
    QLabel *m_titol = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<TargetaKPI *> m_targetes;
    CorbaCapital *m_corba = nullptr;
    TaulaOperacions *m_taula = nullptr;
    QLabel *m_sense = nullptr;
    QPushButton *m_tanca = nullptr;
};
