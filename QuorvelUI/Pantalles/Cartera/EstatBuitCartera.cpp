/*
 * Draws the empty-state panel: a title, a hint and a grid of clickable cards, one per option taken
 * from the record. mostra() rebuilds the cards only when the option list changes, and a click
 * hands the card's option to the view. Whether cards are enabled is worked out after a rebuild and
 * again when the view signals a busy change. A card paints itself and computes its height from its
 * wrapped text, so measuring and painting rely on the same offsets.
 */
#include "Pantalles/Cartera/EstatBuitCartera.h"

#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CarteraView.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace GestioCarteres;

namespace {

double escala(const Entorn *e)
{
    return e ? e->escalaText() : 1.0;
}

} // namespace

TargetaOpcio::TargetaOpcio(const Entorn *entorn, const OpcioAfegir &opcio, QWidget *parent)
    : QAbstractButton(parent)
    , m_entorn(entorn)
    , m_opcio(opcio)
{
    setObjectName(QStringLiteral("targeta-") + opcio.id);
    setAccessibleName(opcio.titol);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Layouts that honour this flag ask heightForWidth() for the real column width, which matters
    // because a narrow card wraps its text onto more lines.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    if (opcio.logo) {
        auto *l = new Logo(entorn, *opcio.logo, opcio.inicial, 30, this);
        // The logo is a child widget lying over the button; letting mouse events through keeps the
        // whole card clickable.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->move(16, 16);
    }
}

// Stacks a 16 px margin, the 30 px icon row times the text scale, a 10 px gap, the title, 2 px,
// the detail and a 16 px margin. At scale 1, a 20 px title and a 32 px detail give 16 + 30 + 10 +
// 20 + 2 + 32 + 16 = 126; totals under 110 are raised to 110. paintEvent() repeats these offsets,
// so change both together or the text is cut.
int TargetaOpcio::heightForWidth(int w) const
{
    // Title and detail wrap rather than being cut.
    const double ample = std::max(40, w - 32);
    const QFontMetricsF t(EstilKit::lletra(m_entorn, 17, QFont::DemiBold));
    const QFontMetricsF d(EstilKit::lletra(m_entorn, 13));
    // The 1e6 height leaves the rectangle open downwards, so the result is the natural height of
    // the wrapped text.
    const double ht = t.boundingRect(QRectF(0, 0, ample, 1e6), Qt::TextWordWrap, m_opcio.titol).height();
    const double hd = d.boundingRect(QRectF(0, 0, ample, 1e6), Qt::TextWordWrap, m_opcio.detall).height();
    const double alt = 16 + 30 * escala(m_entorn) + 10 + ht + 2 + hd + 16;
    return int(std::ceil(std::max(110.0, alt)));
}

QSize TargetaOpcio::sizeHint() const
{
    return QSize(210, heightForWidth(210));
}

QSize TargetaOpcio::minimumSizeHint() const
{
    return sizeHint();
}

void TargetaOpcio::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    // Moving in half a pixel on each side makes the 1 px antialiased outline cover whole pixels
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath cami;
    cami.addRoundedRect(r, 12, 12);
    if (underMouse() && isEnabled())
        p.fillPath(cami, EstilKit::ambOpacitat(pal.tenue, 0.08));
    p.setPen(QPen(hasFocus() ? EstilKit::accent() : pal.vora, 1));
    p.drawPath(cami);
    const double s = escala(m_entorn);
    const QColor tinta = isEnabled() ? pal.tinta : EstilKit::ambOpacitat(pal.tenue, 0.7);
    const QColor tenue = isEnabled() ? pal.tenue : EstilKit::ambOpacitat(pal.tenue, 0.6);
    // A logo, already a child widget, wins over a symbol. The symbol is centred in the icon row:
    // at scale 1 it is 24 px wide and its top is 16 + (30 - 24) / 2 = 19.
    if (!m_opcio.logo && m_opcio.simbol) {
        const int costat = int(24 * s);
        iconaSimbol(*m_opcio.simbol, isEnabled() ? EstilKit::accent() : tenue, costat)
            .paint(&p, QRect(16, int(16 + (30 * s - costat) / 2), costat, costat));
    }
    const double ample = width() - 32;
    double y = 16 + 30 * s + 10;
    const QFont ft = EstilKit::lletra(m_entorn, 17, QFont::DemiBold);
    const QFontMetricsF mt(ft);
    p.setFont(ft);
    p.setPen(tinta);
    const QRectF rt = mt.boundingRect(QRectF(16, y, ample, 1e6), Qt::TextWordWrap, m_opcio.titol);
    p.drawText(
        QRectF(16, y, ample, rt.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_opcio.titol);
    y += rt.height() + 2;
    const QFont fd = EstilKit::lletra(m_entorn, 13);
    const QFontMetricsF md(fd);
    p.setFont(fd);
    p.setPen(tenue);
    p.drawText(
        QRectF(16, y, ample, height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_opcio.detall);
}

EstatBuitCartera::EstatBuitCartera(CarteraView &vista, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
{
    setObjectName(QStringLiteral("estatBuit"));
    const Entorn *e = vista.entorn();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(6);
    m_titol = new TextKit(e, QString(), 22, QFont::Bold, this);
    m_titol->setMultilinia(true);
    l->addWidget(m_titol);
    auto *text = new TextKit(e,
        ::tr("Tria com hi vols portar les posicions. El que llegeixis d'un fitxer, d'una captura o d'un "
             "exchange "
             "ho revises abans de desar-ho."),
        14, QFont::Normal, this);
    text->setTo(TextKit::To::tenue);
    text->setMultilinia(true);
    l->addWidget(text);
    l->addSpacing(10);
    m_graella = new QWidget(this);
    new GraellaAdaptable(210, 10, 10, Qt::AlignLeft | Qt::AlignTop, m_graella);
    l->addWidget(m_graella);
    connect(&vista, &CarteraView::ocupatCanviat, this, &EstatBuitCartera::refrescaOcupat);
}

QString EstatBuitCartera::titol() const
{
    return m_titol->text();
}

void EstatBuitCartera::mostra(const PantallaCartera &d)
{
    m_titol->setText(::tr("«%@» encara és buida", nomActiva(d).value_or(QString())));
    const QList<OpcioAfegir> opcions = opcionsAfegir(d);
    // An unchanged list keeps the cards that exist, and with them focus and hover, while the title
    // above is still updated.
    if (opcions == m_opcions)
        return;
    m_opcions = opcions;
    for (TargetaOpcio *t : std::as_const(m_targetes)) {
        // Deletion waits for the event loop, so a card whose click led here still exists when its
        // handler returns; hiding takes it off the screen meanwhile.
        t->hide();
        t->deleteLater();
    }
    m_targetes.clear();
    for (const OpcioAfegir &o : opcions) {
        auto *t = new TargetaOpcio(m_vista.entorn(), o, m_graella);
        // The option is captured by value, so the click does not depend on m_opcions, which a
        // later record may replace.
        connect(t, &QAbstractButton::clicked, this, [this, o] { m_vista.afegeix(o); });
        m_graella->layout()->addWidget(t);
        m_targetes.append(t);
    }
    refrescaOcupat();
}

void EstatBuitCartera::refrescaOcupat()
{
    // Both conditions are checked again each time, so the end of an action does not switch on a
    // card whose own option is disabled.
    for (TargetaOpcio *t : std::as_const(m_targetes))
        habilitaSenseSaltFocus(t, !t->opcio().desactivada && !m_vista.ocupat());
}

void EstatBuitCartera::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cami;
    cami.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(cami, Entorn::paletaDe(m_vista.entorn()).panell);
}

#include "moc_EstatBuitCartera.cpp"
