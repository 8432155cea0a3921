/*
 * Draws and drives the drawer's top edge: the header line, the resize strip and the tab buttons,
 * with the header and the tabs painted by hand. The header reads ModelCalaix afresh on each paint
 * through trossos(). Its clicks go to the model as amaga() or alternaObert(), and the model's
 * canviat signal triggers a repaint when it names the drawer or header part. The strip turns a
 * drag into setAlt() calls, keeping the press position and the starting height between events. A
 * tab button's size hint must match its painting.
 */
#include "Calaix/CapcaleraCalaix.h"

#include "Fonaments/Idioma.h"
#include "Kit/AjudesPlataforma.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>

namespace {

QFont lletraPestanya(int px, bool negreta = false)
{
    QFont f;
    f.setPixelSize(px);
    if (negreta)
        f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

CapcaleraCalaix::CapcaleraCalaix(ModelCalaix *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_paleta(PaletaCalaix::de(false, Qt::white, Qt::white))
    , m_edat(new QTimer(this))
{
    // A replaceable source of the current time, by default the model's own clock, used for the age
    // in the header.
    araMs = [model] { return model->araMs(); };
    setFixedHeight(30);
    setMouseTracking(true);
    // The age has its own once-a-second redraw, of the header only.
    m_edat->setInterval(1000);
    connect(m_edat, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_edat->start();
    // parts is a bit mask; changes that touch neither of these two bits leave the header
    // unpainted.
    connect(m_model, &ModelCalaix::canviat, this, [this](int parts) {
        if (parts & (ModelCalaix::PartCalaix | ModelCalaix::PartCapcalera))
            update();
    });
}

void CapcaleraCalaix::setPaleta(const PaletaCalaix &p)
{
    m_paleta = p;
    update();
}

// Builds the left-hand pieces for both painting and textos(), so the two cannot drift apart.
// Before the model has drawer data, the title is the sole piece.
QList<CapcaleraCalaix::Tros> CapcaleraCalaix::trossos() const
{
    QList<Tros> r;
    r.append({::tr("Posicions i ordres"), m_paleta.ink, true});
    if (const auto &c = m_model->calaix()) {
        r.append({::tr("%d de %d exchanges", qint64(c->connectors.size()), c->total), m_paleta.muted});
        if (c->cartera)
            r.append({::tr("cartera «%@»", c->cartera->nom), m_paleta.ink, false, false, {},
                ::tr("Els comptes connectats a aquesta cartera")});
        if (!Botiga::sensOperar) {
            QColor vora = c->operar.actiu ? m_paleta.warn : m_paleta.rule;
            if (c->operar.actiu)
                vora.setAlphaF(0.4f);
            r.append({ModelCalaix::textOperar(c->operar), c->operar.actiu ? m_paleta.warn : m_paleta.muted,
                false, true, vora});
        }
        r.append({m_model->edat(araMs()), m_paleta.muted});
    }
    return r;
}

QStringList CapcaleraCalaix::textos() const
{
    QStringList r;
    for (const auto &t : trossos())
        r << t.text;
    // The offline text is not one of the pieces because paintEvent() places it from the right
    // edge, so it is added here.
    if (m_model->error())
        r << ::tr("sense connexió");
    return r;
}

// Shared by painting, clicks and tooltips, so they agree on the spot. In a header 400 wide and 30
// high it is the 18 px square at x 372, y 6.
QRect CapcaleraCalaix::rectAmaga() const
{
    return QRect(width() - 10 - 18, (height() - 18) / 2, 18, 18);
}

void CapcaleraCalaix::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double x = 10;
    const int h = height();
    for (const Tros &t : trossos()) {
        const QFont f = t.marc ? lletraPestanya(11) : lletraPestanya(12, t.negreta);
        p.setFont(f);
        const double w = QFontMetricsF(f).horizontalAdvance(t.text);
        if (t.marc) {
            const QRectF caixa(x, h / 2.0 - 8.5, w + 12, 17);
            p.setPen(QPen(t.vora, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caixa.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            p.setPen(t.color);
            p.drawText(caixa, Qt::AlignCenter, t.text);
            x += w + 12 + 10;
        } else {
            p.setPen(t.color);
            p.drawText(QRectF(x, 0, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, t.text);
            x += w + 10;
        }
    }
    // Right side: offline mark, chevron, hide button.
    const QRect amaga = rectAmaga();
    p.setPen(QPen(m_paleta.muted, 1.6));
    const QPointF c = QRectF(amaga).center();
    p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
    p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
    const QPointF cc(amaga.left() - 10 - 5, h / 2.0);
    QPainterPath chevron;
    // y grows downwards, so s = 1 puts the middle point 2 px below the centre and the open
    // drawer's chevron points down; folded, it points up.
    const double s = m_model->obert() ? 1 : -1;
    chevron.moveTo(cc + QPointF(-4, -2 * s));
    chevron.lineTo(cc + QPointF(0, 2 * s));
    chevron.lineTo(cc + QPointF(4, -2 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    if (m_model->error()) {
        const QFont f = lletraPestanya(12);
        p.setFont(f);
        const QString t = ::tr("sense connexió");
        const double w = QFontMetricsF(f).horizontalAdvance(t);
        p.setPen(m_paleta.loss);
        // Laid out leftwards from the chevron's centre: 5 px for its half, 10 px of gap, then the
        // text's own width.
        p.drawText(QRectF(cc.x() - 5 - 10 - w, 0, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
}

void CapcaleraCalaix::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The hide square is tested first and returns, or the same click would also fold or open the
    // drawer.
    if (rectAmaga().contains(e->position().toPoint())) {
        m_model->amaga();
        return;
    }
    m_model->alternaObert();
}

bool CapcaleraCalaix::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        if (rectAmaga().contains(h->pos()))
            QToolTip::showText(h->globalPos(), ::tr("Amaga el calaix de posicions"), this);
        else if (m_model->calaix() && m_model->calaix()->cartera)
            QToolTip::showText(h->globalPos(), ::tr("Els comptes connectats a aquesta cartera"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

FranjaCalaix::FranjaCalaix(ModelCalaix *model, std::function<double()> altFinestra, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_altFinestra(std::move(altFinestra))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(6);
}

void FranjaCalaix::enterEvent(QEnterEvent *)
{
    if (m_model->obert())
        setCursor(Qt::SizeVerCursor);
}

void FranjaCalaix::leaveEvent(QEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void FranjaCalaix::mousePressEvent(QMouseEvent *e)
{
    // A press alone neither folds nor opens the drawer.
    if (e->button() == Qt::LeftButton)
        m_yInici = e->globalPosition().y();
    e->accept();
}

void FranjaCalaix::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_yInici || !m_model->obert())
        return;
    // Global coordinates, since the strip itself moves as the drawer grows and a local y would
    // shift under the pointer.
    const double dy = e->globalPosition().y() - *m_yInici;
    // Less than 1 px counts as a still press until the drag has begun. After that small offsets
    // pass, so the pointer can go back to its start.
    if (!m_altEnComencar && std::abs(dy) < 1)
        return;
    if (!m_altEnComencar)
        m_altEnComencar = m_model->alt();
    // Worked out from the starting height and the whole offset, not from the last step, so nothing
    // builds up along the way. A press at y 500 moved to 480 gives dy = -20.
    m_model->setAlt(ModelCalaix::altArrossegant(*m_altEnComencar, dy, m_altFinestra()));
}

void FranjaCalaix::mouseReleaseEvent(QMouseEvent *)
{
    m_yInici.reset();
    m_altEnComencar.reset();
}

// Replaces QWidget's handler, which would pass the second press to mousePressEvent() and arm a
// drag.
void FranjaCalaix::mouseDoubleClickEvent(QMouseEvent *)
{
    m_model->setAlt(ModelCalaix::altPerDefecte);
}

BotoPestanya::BotoPestanya(const QString &titol, std::optional<qint64> compte, bool alerta, bool actiu,
    const PaletaCalaix &p, QWidget *parent)
    : QAbstractButton(parent)
    , m_compte(compte)
    , m_alerta(alerta)
    , m_actiu(actiu)
    , m_p(p)
{
    setText(titol);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Adds up the same widths paintEvent() uses. Text 40 px wide and a count 12 px wide give 16 + 40 +
// 5 + 10 + 12 = 83; painting ends the pill at 75 and leaves 8 px of margin.
QSize BotoPestanya::sizeHint() const
{
    double w = 16 + QFontMetricsF(lletraPestanya(12)).horizontalAdvance(text());
    if (m_compte)
        w += 5 + 10 + QFontMetricsF(lletraPestanya(10)).horizontalAdvance(QString::number(*m_compte));
    if (m_alerta)
        w += 5 + QFontMetricsF(lletraPestanya(12, true)).horizontalAdvance(QStringLiteral("!"));
    return {int(std::ceil(w)), 22};
}

void BotoPestanya::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_actiu) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_p.rule);
        p.drawRoundedRect(r, 5, 5);
    }
    double x = 8;
    p.setFont(lletraPestanya(12));
    p.setPen(m_actiu ? m_p.ink : m_p.muted);
    const double wt = QFontMetricsF(lletraPestanya(12)).horizontalAdvance(text());
    p.drawText(QRectF(x, 0, wt + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += wt + 5;
    // Tests whether there is a count, not its value: a count of 0 still gets its pill.
    if (m_compte) {
        const QString n = QString::number(*m_compte);
        const double wn = QFontMetricsF(lletraPestanya(10)).horizontalAdvance(n) + 10;
        const QRectF c(x, r.height() / 2 - 7, wn, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(m_p.rule);
        p.drawRoundedRect(c, 7, 7);
        p.setFont(lletraPestanya(10));
        p.setPen(m_actiu ? m_p.ink : m_p.muted);
        p.drawText(c, Qt::AlignCenter, n);
        x += wn + 5;
    }
    if (m_alerta) {
        p.setFont(lletraPestanya(12, true));
        p.setPen(m_p.loss);
        p.drawText(QRectF(x, 0, 10, r.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("!"));
    }
}

#include "moc_CapcaleraCalaix.cpp"
