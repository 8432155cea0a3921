#include "Kit/FranjaSenseConnexio.h"

#include "Fonaments/Idioma.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor taronja(qreal opacitat = 1.0)
{
    return QColor::fromRgbF(1.0, 0.584f, 0.0, float(opacitat));
}

// A Wi-Fi mark crossed out, drawn in orange at the size of an 11-point glyph.
class IconaSenseXarxa : public QWidget {
public:
    explicit IconaSenseXarxa(QWidget *parent)
        : QWidget(parent)
    {
        const int costat = QFontMetrics(lletra()).height();
        setFixedSize(costat, costat);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    static QFont lletra()
    {
        QFont f;
        f.setPointSizeF(11);
        return f;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();
        QPen ploma(taronja(), std::max<qreal>(1.2, w / 10));
        ploma.setCapStyle(Qt::RoundCap);
        p.setPen(ploma);
        const QPointF centre(w / 2, w * 0.85);
        for (qreal r : {w * 0.25, w * 0.5, w * 0.75}) {
            QPainterPath arc;
            const QRectF caixa(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            arc.arcMoveTo(caixa, 45);
            arc.arcTo(caixa, 45, 90);
            p.drawPath(arc);
        }
        p.drawLine(QPointF(w * 0.15, w * 0.1), QPointF(w * 0.85, w * 0.9));
    }
};

} // namespace

FranjaSenseConnexio::FranjaSenseConnexio(QWidget *parent)
    : QWidget(parent)
{
    const QString text = ::tr("Sense connexió: el que veus és l'última còpia.");
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 6, 0, 6);
    fila->setSpacing(6);
    fila->addStretch(1);
    fila->addWidget(new IconaSenseXarxa(this), 0, Qt::AlignVCenter);
    auto *etiqueta = new QLabel(text, this);
    etiqueta->setTextFormat(Qt::PlainText);
    QFont f = etiqueta->font();
    f.setPointSizeF(12);
    etiqueta->setFont(f);
    fila->addWidget(etiqueta, 0, Qt::AlignVCenter);
    fila->addStretch(1);
    // One element for assistive technology: the strip says what it shows.
    setAccessibleName(text);
    etiqueta->setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FranjaSenseConnexio::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), taronja(0.15));
}

#include "moc_FranjaSenseConnexio.cpp"
