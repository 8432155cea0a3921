#pragma once

// The tool icons as the rail, its menus, the object tree and the favourites
// bar show them: the outline stroked 1.1 points wide whatever the size, the
// solid parts filled, both in the caller's colour, in the largest square
// centred in the caller's frame. A code without an icon shows the question
// mark symbol.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

// Whether the code has an icon of its own (otherwise the question mark).
bool teIconaEina(const QString &codi);

// Paints the icon of `codi` into `marc`.
void pintaIconaEina(QPainter &p, const QRectF &marc, const QString &codi, const QColor &color);

// The icon of `codi` in a transparent frame of `mida` points at `dpr`
// device pixels per point; kept for each code, size, colour and ratio, so
// repaints of the rail draw nothing again. Rings at the edge of the grid
// that reach past the frame are cut at its border.
QPixmap iconaEina(const QString &codi, const QSize &mida, const QColor &color, qreal dpr);

// Paints the icon of `codi` into `marc` from the same kind of kept picture,
// drawn with a border so that nothing reaching past the frame is cut; the
// ratio is the painter's device's.
void pintaIconaEinaDeCau(QPainter &p, const QRectF &marc, const QString &codi, const QColor &color);

// The same for buttons: a `costat`-point square at single and double
// resolution.
QIcon iconaEinaIcon(const QString &codi, const QColor &color, int costat = 16);

// The magnet, filled, in the largest square centred in `marc`.
void pintaIconaImant(QPainter &p, const QRectF &marc, const QColor &color);

// The icon as a view: drawn in the widget's whole rectangle, in the colour
// of its palette's foreground role, so that it follows the theme and the
// enabled state of whatever holds it.
class VistaIconaEina : public QWidget {
public:
    explicit VistaIconaEina(const QString &codi = QString(), QWidget *pare = nullptr);
    QString codi() const { return codi_; }
    void setCodi(const QString &codi);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString codi_;
};
