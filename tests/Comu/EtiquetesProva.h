#pragma once

// Wrapped labels whose box is smaller than their text: each visible,
// word-wrapping label under `arrel` is measured with its own font at the
// width it was given, as it paints itself.

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <climits>

inline int alcadaNecessaria(const QLabel &l)
{
    const QRect r = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    return QFontMetrics(l.font())
        .boundingRect(
            QRect(0, 0, qMax(1, r.width()), INT_MAX / 4), int(l.alignment()) | Qt::TextWordWrap, l.text())
        .height();
}

inline int liniesDe(const QLabel &l)
{
    return qRound(double(alcadaNecessaria(l)) / QFontMetrics(l.font()).lineSpacing());
}

inline QStringList etiquetesRetallades(const QWidget *arrel)
{
    QStringList r;
    for (const QLabel *l : arrel->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(arrel) || !l->wordWrap() || l->text().isEmpty())
            continue;
        const int cal = alcadaNecessaria(*l);
        const int te = l->contentsRect().height() - 2 * l->margin();
        if (te < cal)
            r << QStringLiteral("\"%1\": %2 px high, its text takes %3 at %4 px wide")
                     .arg(l->text())
                     .arg(te)
                     .arg(cal)
                     .arg(l->contentsRect().width());
    }
    return r;
}
