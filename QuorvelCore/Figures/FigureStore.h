#pragma once

// The drawings of the chart on show: the list, the selection, an undo history
// of whole-list snapshots, a copy buffer of its own and the last style used
// for each kind, kept across runs. Every change of drawings is one assignment
// of `figures` and at most one undo step; a drag of many small steps within
// the merge window is one step.

#include "Figures/Figure.h"
#include "Figures/Plantilles.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

#include <functional>
#include <optional>

class ChartTransform;
class QSettings;

class FigureStore : public QObject {
    Q_OBJECT
public:
    // Seconds on a steady scale; only differences are read. The default is
    // the steady clock: a wall clock set back would merge unrelated edits
    // into one undo step until it caught up.
    using Rellotge = std::function<double()>;
    static constexpr int fondaria = 50;
    static constexpr double agrupacio = 0.7;
    static constexpr double desplacaEnganxa = 20;
    static const QSet<QString> &deLaOperacio();
    static inline const QString clauDarrersEstil = QStringLiteral("quorvel.darrersEstil");

    struct Copiades {
        QList<Figure> figs;
        // Per copied drawing, per point: where it was in the pane at copy time.
        QList<QList<std::optional<QPointF>>> px;
    };

    // Without `preferencies` the remembered styles live in memory only.
    explicit FigureStore(
        Rellotge rellotge = {}, QSettings *preferencies = nullptr, QObject *parent = nullptr);

    const QList<Figure> &figures() const { return m_figures; }
    // Records an undo step when the list differs; notifies in any case.
    void setFigures(const QList<Figure> &figures);
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> i);
    const QSet<int> &multiples() const { return m_multiples; }
    void setMultiples(const QSet<int> &m);
    const QMap<QString, Estil> &darrers() const { return m_darrers; }
    const std::optional<Copiades> &copiades() const { return m_copiades; }

    void add(Figure f);
    void remove(int at);
    void esborraMultiples();
    void buida();
    // Replaces every drawing after a load, without the degenerate ones; the
    // history starts again.
    void carrega(const QList<Figure> &figures);
    void moveSelected(double perTemps, double perPreu);
    // One step of a handle drag: `ex` names the point whose time follows the
    // handle, `ey` the point whose price does (-1: none). For a position
    // drawing an `ey` beyond its points addresses a partial take-profit.
    void mouNansa(int at, int ex, int ey, double aTemps, double aPreu);
    bool copia(const ChartTransform &transform);
    bool enganxa(const ChartTransform &transform);
    static QList<Figure> enganxades(const QList<Figure> &figs, const QList<QList<std::optional<QPointF>>> &px,
        double d, const ChartTransform &transform);
    void recordaEstil(const Figure &f);

    bool potDesfer() const { return m_idx > 0; }
    bool potRefer() const { return m_idx < m_historial.size() - 1; }
    void desfes();
    void refes();

    qsizetype midaHistorial() const { return m_historial.size(); }

Q_SIGNALS:
    void figuresChanged();
    void selectedChanged();
    void multiplesChanged();

private:
    void anota();
    bool potFondre(double ara) const;
    void restaura(qsizetype i);

    QList<Figure> m_figures;
    std::optional<int> m_selected;
    QSet<int> m_multiples;
    QList<QList<Figure>> m_historial{QList<Figure>{}};
    qsizetype m_idx = 0;
    bool m_restaurant = false;
    std::optional<double> m_ultimaInstantania;
    bool m_ultimaDeRecompte = false;
    Rellotge m_rellotge;
    QSettings *m_preferencies = nullptr;
    QMap<QString, Estil> m_darrers;
    std::optional<Copiades> m_copiades;
    int m_enganxades = 0;
};
