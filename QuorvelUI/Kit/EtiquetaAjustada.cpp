#include "Kit/EtiquetaAjustada.h"

#include <QFontMetrics>

#include <climits>

namespace {

// Horizontal room the label takes around its text.
int margesHoritzontals(const QLabel &l)
{
    const QMargins m = l.contentsMargins();
    return m.left() + m.right() + 2 * l.margin() + qMax(0, l.indent());
}

int margesVerticals(const QLabel &l)
{
    const QMargins m = l.contentsMargins();
    return m.top() + m.bottom() + 2 * l.margin();
}

} // namespace

EtiquetaAjustada::EtiquetaAjustada(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy p = sizePolicy();
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setText(text);
}

int EtiquetaAjustada::ampladaNatural() const
{
    const QFontMetrics fm(font());
    // Each paragraph on one line: the widest is the text's natural width.
    const QRect r = fm.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), int(alignment()), text());
    return r.width() + margesHoritzontals(*this);
}

QSize EtiquetaAjustada::sizeHint() const
{
    const int w = qBound(minimumWidth(), ampladaNatural(), maximumWidth());
    return {w, heightForWidth(w)};
}

int EtiquetaAjustada::heightForWidth(int w) const
{
    // A layout that aligns the label gives it no more than its preferred
    // width: the height is the one at that width.
    const int preferida = qBound(minimumWidth(), ampladaNatural(), maximumWidth());
    return alcadaText(*this, qMin(w, preferida));
}

int EtiquetaAjustada::alcadaText(const QLabel &label, int w)
{
    const QFontMetrics fm(label.font());
    const int interior = qMax(1, w - margesHoritzontals(label));
    const QRect r = fm.boundingRect(
        QRect(0, 0, interior, INT_MAX / 4), int(label.alignment()) | Qt::TextWordWrap, label.text());
    return r.height() + margesVerticals(label);
}

#include "moc_EtiquetaAjustada.cpp"
