#pragma once

// The body of the advisor's suitability report, one view for the screen and
// for paper: the data line, the resulting profile, the client's answers, the
// portfolio's composition, the fit with the profile, the justification and
// the closing lines.
//
// On paper the body is laid out off screen 560 points wide, black on white,
// with its title and the saved justification, and cut into A4 pages at the
// bottom of whole boxes (a block, a table row, a line of text), so that no
// row is split across two sheets. The same painting serves the printer, the
// PDF of the print dialog and images.

#include "Idoneitat/ReglesIdoneitat.h"
#include "Kit/EstilKit.h"
#include "Pantalles/Idoneitat.h"

#include <QPageLayout>
#include <QPointer>

#include <memory>

class QPainter;
class QPrinter;
class QVBoxLayout;
class TaulaSimple;

class InformeImprimible : public WidgetKit {
    Q_OBJECT
public:
    // `editor` (may be null) stands as the justification section in place of
    // the saved text; it is kept across records.
    InformeImprimible(
        const Entorn *e, const PantallaInforme &d, QWidget *editor, bool ambTitol, QWidget *parent = nullptr);
    void mostra(const PantallaInforme &d);
    const PantallaInforme &registre() const { return m_d; }

    TaulaSimple *taulaPosicions() const { return m_posicions; }
    QList<TaulaSimple *> taulesRespostes() const { return m_respostes; }
    // The boxes a page edge must not cut, in this widget's coordinates.
    QList<ReglesIdoneitat::CaixaSencera> caixesSenceres() const;

private:
    void construeix();

    PantallaInforme m_d;
    QPointer<QWidget> m_editor;
    bool m_ambTitol;
    QVBoxLayout *m_col;
    TaulaSimple *m_posicions = nullptr;
    QList<TaulaSimple *> m_respostes;
};

// The report laid out for A4 paper.
class DocumentInforme {
public:
    // Margins of the sheet in points: 36 top and bottom, 17 at the sides.
    static constexpr double ampleCos = 560;
    static QPageLayout disposicioA4();

    explicit DocumentInforme(const PantallaInforme &d);
    ~DocumentInforme();

    // The pages for a printable area of that size (device units).
    QList<double> inicis(const QSizeF &area) const;
    int pagines(const QSizeF &area) const { return int(inicis(area).size()); }
    // Paints page `k` into the printable area `area` of `p`'s device.
    void pinta(QPainter &p, const QRectF &area, int k) const;
    // Every page on the printer; false when it could not start.
    bool imprimeix(QPrinter &printer) const;
    // The dots per inch of the devices the pages are played on (the
    // printer's too): those the body's texts were measured at.
    static int resolucio();
    // Page `k` as an image of the whole sheet, at `ppp` pixels per point.
    QImage imatge(int k, double ppp = 2) const;
    double altura() const;
    InformeImprimible *cos() const { return m_cos.get(); }

private:
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<InformeImprimible> m_cos;
};

// Opens the print dialog for the report of `d` (window-modal over `finestra`
// when there is one); its "print to file" is the PDF.
void imprimeix(const PantallaInforme &d, QWidget *finestra);
