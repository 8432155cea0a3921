#include "Kit/GrupPlegable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kPuntsTitol = 13;
constexpr double kFletxa = 14; // the arrow's square
constexpr double kEspaiFletxa = 6;

} // namespace

// The title line: the arrow, then the title; the whole line answers the
// pointer and takes the keyboard focus.
class GrupPlegable::Capcalera : public WidgetKit {
public:
    Capcalera(const Entorn *entorn, const QString &titol, GrupPlegable *grup)
        : WidgetKit(entorn, grup)
        , m_titol(titol)
        , m_grup(grup)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(titol);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(lletra(kPuntsTitol));
        return QSize(int(std::ceil(kFletxa + kEspaiFletxa + fm.horizontalAdvance(m_titol))) + 4,
            int(std::ceil(std::max(fm.height(), kFletxa))) + 4);
    }
    QSize minimumSizeHint() const override
    {
        return QSize(int(kFletxa + kEspaiFletxa) + 24, sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.45);
        const Paleta &pal = paleta();
        const QRectF r(rect());
        // The arrow points right when closed, down when open.
        const QPointF c(kFletxa / 2, r.center().y());
        QPainterPath fletxa;
        if (m_grup->obert()) {
            fletxa.moveTo(c + QPointF(-4, -2));
            fletxa.lineTo(c + QPointF(0, 2));
            fletxa.lineTo(c + QPointF(4, -2));
        } else {
            fletxa.moveTo(c + QPointF(-2, -4));
            fletxa.lineTo(c + QPointF(2, 0));
            fletxa.lineTo(c + QPointF(-2, 4));
        }
        p.setPen(QPen(pal.tenue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(fletxa);
        p.setPen(pal.tinta);
        const QRectF text = r.adjusted(kFletxa + kEspaiFletxa, 0, 0, 0);
        EstilKit::textAjustat(p, text, m_titol, lletra(kPuntsTitol), 1, Qt::AlignLeft | Qt::AlignVCenter);
        if (hasFocus()) {
            p.setPen(QPen(EstilKit::ambOpacitat(EstilKit::accent(), 0.6), 2));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_grup->commuta();
        WidgetKit::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        switch (e->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_grup->commuta();
            break;
        case Qt::Key_Right:
            m_grup->setObert(layoutDirection() == Qt::LeftToRight);
            break;
        case Qt::Key_Left:
            m_grup->setObert(layoutDirection() != Qt::LeftToRight);
            break;
        default:
            WidgetKit::keyPressEvent(e);
            return;
        }
        e->accept();
    }

private:
    QString m_titol;
    GrupPlegable *m_grup;
};

GrupPlegable::GrupPlegable(
    const Entorn *entorn, const QString &titol, QWidget *contingut, bool obert, double espai, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_cap(new Capcalera(entorn, titol, this))
    , m_contingut(contingut)
    , m_caixa(new QVBoxLayout(this))
    , m_obert(obert)
{
    m_caixa->setContentsMargins(0, 0, 0, 0);
    m_caixa->setSpacing(int(std::lround(espai)));
    m_caixa->addWidget(m_cap);
    if (m_contingut) {
        m_contingut->setParent(this);
        m_caixa->addWidget(m_contingut);
        m_contingut->setVisible(m_obert);
    }
    politica();
}

void GrupPlegable::politica()
{
    // Closed, it never takes more than its title line; open, the content's
    // wishes decide.
    setSizePolicy(QSizePolicy::Preferred, m_obert ? QSizePolicy::Preferred : QSizePolicy::Maximum);
}

QWidget *GrupPlegable::capcalera() const
{
    return m_cap;
}

void GrupPlegable::setObert(bool obert)
{
    if (obert == m_obert)
        return;
    m_obert = obert;
    // A hidden child takes no room in the layout, so the spacing goes too.
    if (m_contingut)
        m_contingut->setVisible(obert);
    m_cap->update();
    politica();
    updateGeometry();
    Q_EMIT obertCanviat(obert);
}

#include "moc_GrupPlegable.cpp"
