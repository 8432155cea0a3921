#include "Kit/EtiquetaElidida.h"

#include <QPainter>

EtiquetaElidida::EtiquetaElidida(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString EtiquetaElidida::textMostrat() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize EtiquetaElidida::minimumSizeHint() const
{
    // Room for the first letter and the ellipsis, so that a squeezed row
    // still says what it is.
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text().left(1) + QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

void EtiquetaElidida::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, textMostrat());
}

void EtiquetaElidida::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    actualitzaAjuda();
}

void EtiquetaElidida::actualitzaAjuda()
{
    setToolTip(textMostrat() == text() ? QString() : text());
}

#include "moc_EtiquetaElidida.cpp"
