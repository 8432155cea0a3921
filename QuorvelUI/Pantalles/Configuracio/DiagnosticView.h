#pragma once

// The usage-analytics screen: four figures, the grouped error reports (one
// open at a time, with its detail), screen openings, visits per day and the
// latest sign-ups. Reloaded every minute in place: the open group and the
// scroll position stay. The long lists are painted rows, not one widget
// each, so that thousands of groups cost only what is on screen.

#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/PantallaDiagnostic.h"

#include <QWidget>

#include <functional>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class QLabel;
class FilaKPI;

// A column of painted rows of varying height; only the rows in the exposed
// region are painted.
class LlistaPintada : public WidgetKit {
    Q_OBJECT
public:
    using Alcada = std::function<double(qsizetype fila, double ample)>;
    using Pinta = std::function<void(QPainter &p, qsizetype fila, const QRectF &r)>;
    LlistaPintada(const Entorn *entorn, Alcada alcada, Pinta pinta, double espai, QWidget *parent = nullptr);

    // The number of rows changed or their heights may have.
    void setFiles(qsizetype n);
    qsizetype files() const { return m_n; }
    // The row at a point of the widget, or -1.
    qsizetype filaA(QPointF p) const;
    QRectF rectFila(qsizetype fila) const;
    // Rows painted by the last paint (for measuring).
    qsizetype pintades() const { return m_pintades; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicada(qsizetype fila);
    void redimensionada();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void entornCanviat() override;

private:
    void mesura(double ample) const;

    Alcada m_alcada;
    Pinta m_pinta;
    double m_espai;
    qsizetype m_n = 0;
    mutable QList<double> m_inicis; // top of each row, then the total
    mutable double m_ampleMesurat = -1;
    qsizetype m_pintades = 0;
};

class ContingutDiagnostic : public QWidget, public ContingutPantalla<PantallaDiagnostic> {
    Q_OBJECT
public:
    ContingutDiagnostic(const Entorn *entorn, const PantallaDiagnostic &d, QWidget *parent = nullptr);
    bool actualitza(const PantallaDiagnostic &d) override;

    std::optional<qint64> obert() const { return m_obert; }
    // A tap on an error row: opens it, or closes it when it is the open one.
    void commuta(qint64 id);
    LlistaPintada *llistaErrors() const { return m_errors; }
    LlistaPintada *llistaAltes() const { return m_altes; }
    // The texts of the four cards' lines, in order.
    QStringList textsTargetes() const;
    // The texts of the left and right columns' lines.
    QStringList liniesUs() const;
    QStringList liniesVisites() const;
    // The selectable detail of the open group, shown over its row.
    QLabel *detall() const { return m_detall; }
    // The sign-ups' e-mails, one selectable text per row, in order.
    const QList<QLabel *> &correus() const { return m_correus; }

    static QString textFilaError(const PantallaDiagnostic::Error &e);
    static QString textAlta(const PantallaDiagnostic::Alta &a);

private:
    void mostra(bool canviat);
    void situaDetall();
    void situaCorreus();
    double alcadaError(qsizetype i, double ample) const;

    const Entorn *m_entorn;
    PantallaDiagnostic m_d;
    QFont m_f13, m_f14;
    std::optional<qint64> m_obert;
    QWidget *m_kpis;
    QWidget *m_errorsBuit;
    LlistaPintada *m_errors;
    LlistaPintada *m_us;
    LlistaPintada *m_visites;
    QWidget *m_usBuit;
    QWidget *m_visitesBuit;
    QWidget *m_altesBuit;
    LlistaPintada *m_altes;
    QLabel *m_detall;
    QList<QLabel *> m_correus;
};

class DiagnosticView : public QWidget {
    Q_OBJECT
public:
    DiagnosticView(QuorvelAPI &api, NavegacioClosa *navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    PantallaBase<PantallaDiagnostic> *carregador() const { return m_carregador; }
    ContingutDiagnostic *contingut() const;

private:
    PantallaBase<PantallaDiagnostic> *m_carregador;
};
