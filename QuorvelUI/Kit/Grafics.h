#pragma once

// The screen charts, drawn with QPainter through the kit's drawing
// vocabulary: the line chart with its crosshair, the navigable line chart
// (period picker, drag to pan), the donut with its legend and the drawdown
// area.

#include "Kit/EstilKit.h"
#include "Kit/GeometriaKit.h"
#include "Kit/GeometriaLinia.h"

#include <QPolygonF>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

class QBoxLayout;
class QButtonGroup;
class QToolButton;
class QVBoxLayout;

using FormatValor = std::function<QString(double)>;

class GraficLinia : public WidgetKit {
    Q_OBJECT
public:
    GraficLinia(const Entorn *entorn, const QList<SerieNomenada> &series, double alt, const QList<double> &guies,
        FormatValor format, std::optional<double> cursor, const QString &divisa, QWidget *parent = nullptr);

    void setSeries(const QList<SerieNomenada> &series);
    // The pointer's x in the chart's own coordinates; none hides the crosshair.
    void setCursorX(std::optional<double> x);
    std::optional<double> cursorX() const { return m_cursor; }

    const GeometriaLinia::Dades &dades() const { return m_dades; }
    bool buit() const { return m_dades.buida(); }
    // The mapping of the current geometry.
    GeometriaLinia::Escala escala() const;
    // What the crosshair shows for the current cursor: its rows, the x of
    // its line and the rectangle of its label (none without a crosshair).
    struct Creu {
        QList<GeometriaLinia::FilaCreu> files;
        double liniaX = 0;
        QRectF etiqueta;
        QStringList linies; // the texts of the label, top to bottom
    };
    std::optional<Creu> creu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double alturaLlegenda() const;
    double ampleEixValors() const;
    QStringList liniesEtiqueta(const QDateTime &dia, const QList<GeometriaLinia::FilaCreu> &files) const;

    QList<SerieNomenada> m_series;
    double m_alt;
    QList<double> m_guies;
    FormatValor m_format;
    std::optional<double> m_cursor;
    QString m_divisa;
    GeometriaLinia::Dades m_dades;
};

class GraficLiniaNavegable : public WidgetKit {
    Q_OBJECT
public:
    GraficLiniaNavegable(const Entorn *entorn, const QList<SerieNomenada> &series, int obre, const QString &divisa,
        FormatValor format, QWidget *parent = nullptr);

    void setSeries(const QList<SerieNomenada> &series);
    std::optional<int> marc() const { return m_marc; }
    std::optional<GeometriaLinia::Finestra> finestra() const;
    // The picker's choice of a period (days; 0 the whole history).
    void triaPeriode(int dies);
    // One step of a drag of `dx` points; ends with acabaArrossegament().
    void arrossega(double dx, double x);
    void acabaArrossegament();
    GraficLinia *grafic() const { return m_grafic; }
    // The checked segment's days, or none.
    std::optional<int> segmentTriat() const;
    bool ambSelector() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void entornCanviat() override;

private:
    void refresca();

    QList<SerieNomenada> m_series;
    int m_obre;
    QString m_divisa;
    FormatValor m_format;
    std::optional<int> m_marc;
    std::optional<GeometriaLinia::Finestra> m_finestra;
    std::optional<GeometriaLinia::Finestra> m_abansArrossegar;
    std::optional<double> m_cursor;
    std::optional<QPointF> m_inici; // where the button went down
    bool m_arrossegant = false;
    QWidget *m_selector;
    QList<QToolButton *> m_segments;
    GraficLinia *m_grafic;
};

// One series of a categorical chart: a value (or none) per category.
struct SerieCategories {
    QString nom;
    QList<std::optional<double>> valors;
};

// A line chart over named categories (a yield curve's maturities): one line
// per series through the categories where it has a value, coloured and
// listed as the line chart's; the value scale fits the values, zero not
// required.
class GraficCategories : public WidgetKit {
    Q_OBJECT
public:
    GraficCategories(const Entorn *entorn, const QStringList &categories, const QList<SerieCategories> &series,
        double alt, FormatValor format, QWidget *parent = nullptr);
    bool buit() const;
    const QStringList &categories() const { return m_categories; }
    const QList<SerieCategories> &series() const { return m_series; }
    // The plotted lines, series by series, in the widget's coordinates.
    QList<QPolygonF> linies() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRectF plot() const;
    std::pair<double, double> rang() const;
    double xDe(qsizetype i) const;
    double yDe(double v) const;

    QStringList m_categories;
    QList<SerieCategories> m_series;
    double m_alt;
    FormatValor m_format;
    double m_minim = std::numeric_limits<double>::infinity();
    double m_maxim = -std::numeric_limits<double>::infinity();
};

class Anella : public WidgetKit {
    Q_OBJECT
public:
    Anella(const Entorn *entorn, const QList<GeometriaKit::Tros> &trossos, double mida, bool gran, FormatValor format,
        QWidget *parent = nullptr);
    const QList<GeometriaKit::TrosPintat> &pintats() const { return m_pintats; }
    // The two lines at the centre.
    QStringList centre() const;
    // The legend below the ring (only the large donut in a narrow space).
    bool llegendaASota() const;
    QWidget *llegenda() const { return m_llegenda; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QList<GeometriaKit::TrosPintat> m_pintats;
    double m_mida;
    bool m_gran;
    FormatValor m_format;
    QBoxLayout *m_caixa = nullptr;
    QWidget *m_llegenda = nullptr;
};

class Caiguda : public WidgetKit {
    Q_OBJECT
public:
    Caiguda(const Entorn *entorn, const QList<double> &valors, double alt, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<double> m_valors;
    double m_alt;
};
