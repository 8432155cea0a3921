/*
 * Places widgets in rows and draws the small line of a series. The plain rows are thin shells over
 * a horizontal box layout and differ in alignment and size policy. The wrapping layout keeps no
 * positions: its height, its hint and its final placement each run GeometriaKit::distribueix with
 * the same spacing and the same measuring function, so the height promised for a width matches the
 * lines later laid out at that width. The sparkline has its points and size fixed when built, and
 * only its direction colour changes later.
 */
#include "Kit/Disposicions.h"

#include "Kit/FormatsKit.h"
#include "Kit/GeometriaKit.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

FilaAdaptable::FilaAdaptable(Qt::Alignment alineacio, double spacing, QWidget *parent)
    : QWidget(parent)
    , m_alineacio(alineacio)
    , m_fila(new QHBoxLayout(this))
{
    m_fila->setContentsMargins(0, 0, 0, 0);
    // Box layouts take whole spacings, so 7.5 becomes 8.
    m_fila->setSpacing(int(std::lround(spacing)));
}

void FilaAdaptable::afegeix(QWidget *w, int estirament)
{
    // With AlignTop a child keeps its own height; with no alignment it is stretched to the height
    // of the row.
    m_fila->addWidget(w, estirament, m_alineacio);
}

Columnes::Columnes(double espai, QWidget *parent)
    : FilaAdaptable(Qt::AlignTop, espai, parent)
{
}

DuesColumnes::DuesColumnes(double spacing, QWidget *parent)
    : FilaAdaptable(Qt::AlignTop, spacing, parent)
{
}

FilaKPI::FilaKPI(double spacing, QWidget *parent)
    : FilaAdaptable({}, spacing, parent)
{
    // Cards fill the row's height, so all are as tall as the tallest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

FluxLayout::FluxLayout(double spacing, bool aDalt, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_aDalt(aDalt)
{
    // The style's default margins are cleared, because the placement below works on the full
    // rectangle.
    setContentsMargins(0, 0, 0, 0);
}

FluxLayout::~FluxLayout()
{
    // The layout owns its items, but not the widgets they hold. They are freed here because the
    // base destructor can no longer reach this class's takeAt.
    while (QLayoutItem *i = takeAt(0))
        delete i;
}

void FluxLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FluxLayout::takeAt(int i)
{
    // Null past the end is what stops loops such as the destructor's; an item that is returned
    // belongs to the caller.
    if (i < 0 || i >= m_items.size())
        return nullptr;
    return m_items.takeAt(i);
}

QSizeF FluxLayout::mesura(qsizetype i, std::optional<double> ample) const
{
    QLayoutItem *it = m_items.at(i);
    const QSize s = it->sizeHint();
    if (!ample)
        return QSizeF(s);
    // A child wider than the line is measured again at the line's width: a
    // long text wraps; anything else keeps its width and overflows.
    const int w = std::max(0, int(std::floor(*ample)));
    if (it->hasHeightForWidth() && it->minimumSize().width() <= w)
        return QSizeF(w, it->heightForWidth(w));
    // On a line of 200, a child with a minimum of 100 gets 200 even if its hint is 300, while one
    // with a minimum of 240 gets 240 and overflows.
    return QSizeF(std::max(w, it->minimumSize().width()), s.height());
}

int FluxLayout::heightForWidth(int w) const
{
    const auto d = GeometriaKit::distribueix(m_items.size(), w, m_spacing, m_aDalt,
        [this](qsizetype i, std::optional<double> a) { return mesura(i, a); });
    // Rounded up, so that a fraction of a point does not cut the last line.
    return int(std::ceil(d.total.height()));
}

QSize FluxLayout::sizeHint() const
{
    // With no limit on the width nothing wraps, so the hint is the size of a single line.
    const auto d = GeometriaKit::distribueix(m_items.size(), qInf(), m_spacing, m_aDalt,
        [this](qsizetype i, std::optional<double> a) { return mesura(i, a); });
    return d.total.toSize();
}

QSize FluxLayout::minimumSize() const
{
    QSize m(0, 0);
    // The width is that of the widest child minimum, so minimums of 40, 90 and 60 give 90. The
    // height stays 0 because it depends on the width and comes from heightForWidth.
    for (auto *i : m_items)
        m = m.expandedTo(QSize(i->minimumSize().width(), 0));
    return m;
}

void FluxLayout::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    const auto d = GeometriaKit::distribueix(m_items.size(), r.width(), m_spacing, m_aDalt,
        [this](qsizetype i, std::optional<double> a) { return mesura(i, a); });
    // The positions are relative to the layout, so the rectangle's origin is added to each.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRect(QPoint(r.x() + int(std::lround(d.llocs.at(i).x())),
                                             r.y() + int(std::lround(d.llocs.at(i).y()))),
            d.mides.at(i).toSize()));
}

Espurna::Espurna(const Entorn *entorn, const QList<double> &punts, std::optional<bool> puja, double ample,
    double alt, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_punts(punts)
    , m_puja(puja)
    , m_ample(ample)
    , m_alt(alt)
{
    // The widget takes whole points while the line is computed at the exact size: 80.4 wide gives
    // a widget of 81.
    setFixedSize(int(std::ceil(ample)), int(std::ceil(alt)));
}

QColor Espurna::color() const
{
    if (!m_puja)
        return paleta().tenue;
    return *m_puja ? Color::puja() : Color::baixa();
}

void Espurna::setPuja(std::optional<bool> puja)
{
    if (puja == m_puja)
        return;
    m_puja = puja;
    update();
}

QSize Espurna::sizeHint() const
{
    return QSize(int(std::ceil(m_ample)), int(std::ceil(m_alt)));
}

void Espurna::paintEvent(QPaintEvent *)
{
    const auto punts = GeometriaKit::puntsEspurna(m_punts, m_ample, m_alt);
    // A single point makes no line; the widget stays blank but keeps its place in the row.
    if (punts.size() < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    EstilKit::linia(p, QPolygonF(punts), color(), 1.5);
}

#include "moc_Disposicions.cpp"
