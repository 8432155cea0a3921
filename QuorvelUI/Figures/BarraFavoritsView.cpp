/*
 * Shows the favourite tools as a floating bar whose state comes from the stored preferences.
 * llegeix() reads them, then either rebuilds the buttons with refesBotons() or moves them with
 * reordena(), and ends in situa(), which sizes, places, shows or hides the bar. The items keep
 * little beyond the press in progress and call back into the bar, which writes a turn, a move or a
 * new order to the preferences; the change signal then brings it back through llegeix(). A
 * reordering drag shares m_arrossegat and m_testimoni, set before the drag runs and cleared after
 * it. Until setMarcs() has given a non-empty chart rectangle the bar stays hidden.
 */
#include "Figures/BarraFavoritsView.h"

#include "Figures/Favorits.h"
#include "Figures/GrupsEines.h"
#include "Figures/IconaEina.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Kit/EtiquetaRapida.h"
#include "Kit/IconesSimbol.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSet>
#include <QUuid>

namespace {

// The outline colour, by whether the theme's background is light. These three helpers hold the
// same values as linia, fort and apagat in ColorsCarril::de, so a colour changed there must be
// changed here too for the bar to go on matching the rail.
QColor linia(const TemaAplicada &t)
{
    return t.fonsClar ? QColor(0xdc, 0xdf, 0xe6) : QColor(0x26, 0x2c, 0x38);
}

QColor forta(const TemaAplicada &t)
{
    return t.fonsClar ? QColor(0x1f, 0x24, 0x30) : QColor(0xd6, 0xda, 0xe2);
}

QColor suau(const TemaAplicada &t)
{
    return t.fonsClar ? QColor(0x6b, 0x72, 0x80) : QColor(0x7b, 0x84, 0x94);
}

// A system symbol centred in `r` at `costat` points, turned a quarter when
// asked.
void pintaSimbol(
    QPainter &p, const QRectF &r, const QString &simbol, const QColor &color, int costat, bool gira)
{
    const QIcon icona = iconaSimbol(simbol, color, costat);
    p.save();
    p.translate(r.center());
    if (gira)
        p.rotate(90);
    // The painter's origin is now the centre of the rectangle, so the icon is drawn round zero and
    // a rotation keeps it in place. The halves are whole numbers: a side of 11 starts at -5 and
    // ends at 6.
    icona.paint(&p, QRect(-costat / 2, -costat / 2, costat, costat));
    p.restore();
}

// A bar docked at the top has its labels below it; any other stored side, including one that is
// not recognised, puts them on the right.
EtiquetaRapida::Costat costatEtiqueta(const QString &llocCru)
{
    return llocCru == QLatin1String("dalt") ? EtiquetaRapida::Costat::sota : EtiquetaRapida::Costat::dreta;
}

} // namespace

namespace BarraFavoritsDetall {

// One favourite tool: the rail button's face, a drag source for
// reordering and a drop target of the bar's own drags.
class BotoFavorit : public QWidget {
public:
    BotoFavorit(BarraFavoritsView *barra, const QString &codi)
        : QWidget(barra)
        , m_barra(barra)
        , m_codi(codi)
    {
        setObjectName(QStringLiteral("favorit.") + codi);
        setFixedSize(36, 36);
        setAcceptDrops(true);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // A code without a known name is announced by the code itself, so the button is not left
        // nameless.
        setAccessibleName(::tr(nomEina(codi).value_or(codi)));
    }
    const QString &codi() const { return m_codi; }
    void setActiu(bool a)
    {
        if (m_actiu == a)
            return;
        m_actiu = a;
        update();
    }
    void setTema(const TemaAplicada &t)
    {
        m_tema = t;
        update();
    }
    // Filled in by the bar just after construction and replaced in refesBotons(). The bar's
    // setTema() uses it unchecked, so a button must not enter m_botons without one.
    EtiquetaRapida *etiqueta = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 6, 6);
        p.setClipPath(forma);
        if (m_actiu)
            p.fillPath(forma, forta(m_tema));
        const bool sota = underMouse();
        // An active button is filled with the strong colour, so its icon takes the theme's
        // background colour to stand out. Otherwise the icon is strong under the pointer and muted
        // elsewhere.
        const QColor tinta = m_actiu ? m_tema.fons : (sota ? forta(m_tema) : suau(m_tema));
        pintaIconaEinaDeCau(p, QRectF(4, 4, 28, 28), m_codi, tinta);
        if (sota && !m_actiu) {
            QPainterPath vora;
            vora.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.strokePath(vora, QPen(linia(m_tema), 1));
        }
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_premut = e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_premut || !(e->buttons() & Qt::LeftButton))
            return;
        // Until the pointer has gone the platform's drag distance the gesture may still be a
        // click. The Manhattan length adds both axes: 6 across and 5 down count as 11.
        if ((e->position().toPoint() - *m_premut).manhattanLength() < QApplication::startDragDistance())
            return;
        // The press is forgotten before the drag starts, so a release that arrives afterwards is
        // not taken for a click. The drag runs its own event loop, during which this button may be
        // destroyed; the guarded pointer is checked before the button is touched again.
        m_premut.reset();
        QPointer<BotoFavorit> jo(this);
        m_barra->iniciaArrossegament(m_codi, this);
        if (jo)
            update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool clic
            = m_premut && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        // Cleared before the tool is activated, so whatever the activation sets off finds no press
        // pending.
        m_premut.reset();
        if (clic)
            m_barra->activa(m_codi);
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (!m_barra->acceptaArrossegament(e->mimeData())) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
        // The order changes here, as the dragged tool enters this button, and not at the drop. The
        // user sees the new order while still dragging, and a drag cancelled later keeps the moves
        // already made.
        m_barra->entraArrossegament(m_codi);
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (!m_barra->acceptaArrossegament(e->mimeData())) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
    }
    void dropEvent(QDropEvent *e) override
    {
        if (!m_barra->acceptaArrossegament(e->mimeData())) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
        // Nothing is left to reorder at this point; the drop just ends the bar's own record of the
        // drag, after which acceptaArrossegament() refuses further events.
        m_barra->deixaArrossegament();
    }

private:
    BarraFavoritsView *m_barra;
    QString m_codi;
    TemaAplicada m_tema;
    bool m_actiu = false;
    std::optional<QPoint> m_premut;
};

// The handle: moves the bar while dragged. Escape or a lost grab cancels,
// and the bar goes back to its stored offset.
class AnsaFavorits : public QWidget {
public:
    explicit AnsaFavorits(BarraFavoritsView *barra)
        : QWidget(barra)
        , m_barra(barra)
    {
        setObjectName(QStringLiteral("ansaFavorits"));
        setCursor(Qt::OpenHandCursor);
        setFocusPolicy(Qt::ClickFocus);
    }
    void setVertical(bool v)
    {
        m_vertical = v;
        setFixedSize(v ? QSize(36, 14) : QSize(14, 36));
        update();
    }
    void setTema(const TemaAplicada &t)
    {
        m_tema = t;
        update();
    }
    EtiquetaRapida *etiqueta = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintaSimbol(p, QRectF(rect()), QStringLiteral("line.3.horizontal"), suau(m_tema), 11, !m_vertical);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // Global coordinates are needed because the bar moves with the pointer: a position local
        // to the handle would shift with each move and the distance would be wrong.
        m_inici = e->globalPosition();
        m_actiu = false;
        // Focus is what lets Escape reach keyPressEvent(), and losing it is how a drag that was
        // interrupted gets noticed.
        setFocus(Qt::MouseFocusReason);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_inici)
            return;
        const QPointF t = e->globalPosition() - *m_inici;
        // A move under one point on both axes does not start a drag: (0.5, 0.7) is ignored, (1, 0)
        // starts one. Once started, the drag also follows the pointer back to its starting point.
        if (!m_actiu && std::abs(t.x()) < 1 && std::abs(t.y()) < 1)
            return;
        if (!m_actiu)
            setCursor(Qt::ClosedHandCursor);
        m_actiu = true;
        m_barra->arrossegaAnsa(t);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_inici || e->button() != Qt::LeftButton)
            return;
        const QPointF t = e->globalPosition() - *m_inici;
        const bool actiu = m_actiu;
        // The handle's state is reset before the bar is told, so a loss of focus while the bar
        // stores its place cannot cancel a drag that has already ended. The flag is copied first
        // because acaba() clears it.
        acaba();
        if (actiu)
            m_barra->acabaAnsa(t);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && m_inici) {
            cancela();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent *) override
    {
        if (m_inici)
            cancela();
    }

private:
    void acaba()
    {
        m_inici.reset();
        m_actiu = false;
        setCursor(Qt::OpenHandCursor);
    }
    void cancela()
    {
        const bool actiu = m_actiu;
        acaba();
        // A press that never became a drag has not moved the bar, so there is nothing to put back.
        if (actiu)
            m_barra->cancelaAnsa();
    }

    BarraFavoritsView *m_barra;
    TemaAplicada m_tema;
    bool m_vertical = true;
    std::optional<QPointF> m_inici;
    bool m_actiu = false;
};

// Turns the bar between vertical and horizontal.
class BotoGira : public QWidget {
public:
    explicit BotoGira(BarraFavoritsView *barra)
        : QWidget(barra)
        , m_barra(barra)
    {
        setObjectName(QStringLiteral("giraFavorits"));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(::tr("Posa-la horitzontal o vertical"));
    }
    void setVertical(bool v)
    {
        m_vertical = v;
        setFixedSize(v ? QSize(36, 18) : QSize(18, 36));
        update();
    }
    void setTema(const TemaAplicada &t)
    {
        m_tema = t;
        update();
    }
    EtiquetaRapida *etiqueta = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The arrows are turned a quarter while the bar is vertical, so they point up and down
        // along it; on a horizontal bar they lie as drawn.
        pintaSimbol(p, QRectF(rect()), QStringLiteral("arrow.left.arrow.right"),
            underMouse() ? forta(m_tema) : suau(m_tema), 11, m_vertical);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mousePressEvent(QMouseEvent *e) override { m_premut = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool clic
            = m_premut && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        m_premut = false;
        if (clic)
            m_barra->giraOrientacio();
    }

private:
    BarraFavoritsView *m_barra;
    TemaAplicada m_tema;
    bool m_vertical = true;
    bool m_premut = false;
};

} // namespace BarraFavoritsDetall

using namespace BarraFavoritsDetall;

BarraFavoritsView::BarraFavoritsView(PreferenciesCarril *prefs, const TemaAplicada &tema, QWidget *parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("barraFavorits"));
    // The default runs the platform's drag and returns when it ends. iniciaArrossegament() relies
    // on that: it clears the drag's state straight after this call.
    executaArrossegament = [](QDrag *d) { return d->exec(Qt::MoveAction); };
    m_capa = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_capa->setContentsMargins(3, 3, 3, 3);
    m_capa->setSpacing(2);
    // The layout must not impose a size of its own, since situa() fixes the bar's size from
    // PlacaFavorits::mida().
    m_capa->setSizeConstraint(QLayout::SetNoConstraint);
    m_ansa = new AnsaFavorits(this);
    m_gira = new BotoGira(this);
    // Both labels have to exist before setTema() runs below, because it passes the theme on to
    // them without a check. refesBotons() makes them again once the docking side is known.
    m_ansa->etiqueta = etiquetaRapida(
        m_ansa, QStringLiteral("Arrossega per moure la barra"), EtiquetaRapida::Costat::dreta, m_tema);
    m_gira->etiqueta = etiquetaRapida(
        m_gira, QStringLiteral("Posa-la horitzontal o vertical"), EtiquetaRapida::Costat::dreta, m_tema);

    auto *ombra = new QGraphicsDropShadowEffect(this);
    ombra->setColor(QColor(0, 0, 0, 64));
    ombra->setBlurRadius(8);
    ombra->setOffset(0, 3);
    setGraphicsEffect(ombra);

    // Matching by prefix covers the list and the keys for side, orientation and offset in one go.
    // A new key that affects the bar has to begin the same way, or a change of it will go unseen.
    connect(prefs, &PreferenciesCarril::canviat, this, [this](const QString &clau) {
        if (clau.startsWith(QLatin1String("eines.favorits")))
            llegeix();
    });
    setTema(tema);
    llegeix();
}

void BarraFavoritsView::setMarcs(const QRectF &overlay, const QRectF &grafic)
{
    if (overlay == m_overlay && grafic == m_grafic)
        return;
    m_overlay = overlay;
    m_grafic = grafic;
    situa();
}

void BarraFavoritsView::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    m_ansa->setTema(tema);
    m_gira->setTema(tema);
    m_ansa->etiqueta->setTema(tema);
    m_gira->etiqueta->setTema(tema);
    for (BotoFavorit *b : std::as_const(m_botons)) {
        b->setTema(tema);
        b->etiqueta->setTema(tema);
    }
    update();
}

// An empty code matches no button and so turns them all off. The code is kept because
// refesBotons() needs it to mark the buttons it puts in the layout.
void BarraFavoritsView::setEinaActiva(const std::optional<QString> &codi)
{
    m_einaActiva = codi;
    for (BotoFavorit *b : std::as_const(m_botons))
        b->setActiu(codi == b->codi());
}

// Gives null for a code that has no button on the bar.
QWidget *BarraFavoritsView::boto(const QString &codi) const
{
    return m_botons.value(codi);
}

QWidget *BarraFavoritsView::ansa() const
{
    return m_ansa;
}

QWidget *BarraFavoritsView::botoGira() const
{
    return m_gira;
}

void BarraFavoritsView::llegeix()
{
    const QStringList codis = Favorits::llegeixValids(m_prefs->favorits());
    const QString llocCru
        = m_prefs->valor(PreferenciesCarril::clauFavoritsLloc, QStringLiteral("esquerra")).toString();
    const LlocFavorits lloc = LlocFavorits::desat(llocCru);
    // An orientation that was never stored reads as empty text, which leaves
    // PlacaFavorits::vertical() to settle it with the docking side.
    const bool vertical = PlacaFavorits::vertical(
        m_prefs->valor(PreferenciesCarril::clauFavoritsVertical, QString()).toString(), lloc);
    m_estat.dx = m_prefs->valor(PreferenciesCarril::clauFavoritsDx, 0.0).toDouble();
    m_estat.dy = m_prefs->valor(PreferenciesCarril::clauFavoritsDy, 0.0).toDouble();
    m_estat.fora = m_prefs->valor(PreferenciesCarril::clauFavoritsFora, false).toBool();
    // Compared before m_llocCru is overwritten below. A new side needs new labels even when the
    // tools and the orientation stay as they were.
    const bool etiquetesCanvien = llocCru != m_llocCru;
    m_lloc = lloc;
    m_llocCru = llocCru;
    if (vertical != m_vertical || codis != m_codis || etiquetesCanvien || m_botons.isEmpty()) {
        // The cheap path is for the same set of tools in the same orientation and on the same
        // side. From [a, b, c] to [b, a, c] the sets are equal and the buttons just move; from [a,
        // b] to [a, b, c] they differ and the bar is rebuilt. The old values are compared here, so
        // they must be replaced afterwards.
        const bool nomesOrdre = vertical == m_vertical && !etiquetesCanvien && !m_botons.isEmpty()
            && QSet<QString>(codis.cbegin(), codis.cend()) == QSet<QString>(m_codis.cbegin(), m_codis.cend());
        m_vertical = vertical;
        m_codis = codis;
        if (nomesOrdre)
            reordena();
        else
            refesBotons();
    }
    situa();
}

void BarraFavoritsView::refesBotons()
{
    // This deletes the layout's items, not the widgets in them: those remain children of the bar
    // and are added again below in the new order.
    while (m_capa->count() > 0)
        delete m_capa->takeAt(0);
    const auto costat = costatEtiqueta(m_llocCru);
    // Buttons of tools no longer shown go; the one a drag may have started
    // on lives until the drag has ended.
    for (auto it = m_botons.begin(); it != m_botons.end();) {
        if (!m_codis.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_botons.erase(it);
        } else {
            ++it;
        }
    }
    m_capa->setDirection(m_vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_ansa->setVertical(m_vertical);
    m_gira->setVertical(m_vertical);
    m_capa->addWidget(m_ansa, 0, Qt::AlignCenter);
    for (const QString &c : std::as_const(m_codis)) {
        BotoFavorit *b = m_botons.value(c);
        if (!b) {
            b = new BotoFavorit(this, c);
            b->setTema(m_tema);
            b->etiqueta = etiquetaRapida(b, nomEina(c).value_or(c), costat, m_tema);
            m_botons.insert(c, b);
        }
        b->setActiu(m_einaActiva == c);
        m_capa->addWidget(b, 0, Qt::AlignCenter);
        b->show();
    }
    m_capa->addWidget(m_gira, 0, Qt::AlignCenter);
    // The side of every tooltip follows the docking side.
    for (QWidget *w : {static_cast<QWidget *>(m_ansa), static_cast<QWidget *>(m_gira)}) {
        auto *e = w == m_ansa ? m_ansa->etiqueta : m_gira->etiqueta;
        // The text is copied out before its label is deleted. A label gets its side when it is
        // made, so changing the side means making another with the same text.
        const QString text = e->text();
        delete e;
        e = etiquetaRapida(w, text, costat, m_tema);
        if (w == m_ansa)
            m_ansa->etiqueta = e;
        else
            m_gira->etiqueta = e;
    }
    for (BotoFavorit *b : std::as_const(m_botons)) {
        const QString text = b->etiqueta->text();
        delete b->etiqueta;
        b->etiqueta = etiquetaRapida(b, text, costat, m_tema);
    }
}

void BarraFavoritsView::reordena()
{
    // The same tools in a new order: the buttons move, none is made anew,
    // so a drag under way keeps its source and its target.
    QHash<QWidget *, QPoint> abans;
    // Positions are noted before the layout changes, to give each animation its starting point. A
    // button still sliding from an earlier move starts from where it is now.
    for (BotoFavorit *b : std::as_const(m_botons))
        abans.insert(b, b->pos());
    for (BotoFavorit *b : std::as_const(m_botons))
        m_capa->removeWidget(b);
    // The handle holds place 0, so the first tool goes to place 1, and the turning button, which
    // was not taken out, ends up last again.
    for (qsizetype i = 0; i < m_codis.size(); ++i)
        m_capa->insertWidget(int(i) + 1, m_botons.value(m_codis.at(i)), 0, Qt::AlignCenter);
    // The layout is applied at once, so that pos() below already gives the new places instead of
    // waiting for the event loop.
    m_capa->activate();
    if (!isVisible())
        return;
    for (auto it = abans.cbegin(); it != abans.cend(); ++it) {
        QWidget *b = it.key();
        if (b->pos() == it.value())
            continue;
        // The button is already at its new place; the animation takes it back to the old one and
        // slides it over. As a child of the button it cannot outlive it, and it deletes itself
        // when done.
        auto *a = new QPropertyAnimation(b, "pos", b);
        a->setDuration(150);
        a->setEasingCurve(QEasingCurve::OutCubic);
        a->setStartValue(it.value());
        a->setEndValue(b->pos());
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Combines the stored offset with the handle's drag in progress, which is zero when there is none.
// Nothing is stored here, so cancelling a drag only takes clearing m_arrossegant.
QPointF BarraFavoritsView::desplaçament() const
{
    const QSizeF mida = PlacaFavorits::mida(int(m_codis.size()), m_vertical);
    const QPointF base = PlacaFavorits::llocAcoblat(m_lloc, m_grafic.size(), mida);
    return PlacaFavorits::desplaçamentMostrat(m_estat, m_arrossegant, base, mida, m_grafic, m_overlay.size());
}

void BarraFavoritsView::situa()
{
    const bool visible = m_prefs->favoritsVisibles();
    // An empty bar or a chart without area also hides it, whatever the preference says. mostrada()
    // reports this decision, not the widget's own visibility, which also depends on its parents.
    m_mostrada = visible && !m_codis.isEmpty() && !m_grafic.isEmpty();
    if (!m_mostrada) {
        hide();
        return;
    }
    const QSizeF mida = PlacaFavorits::mida(int(m_codis.size()), m_vertical);
    const QPointF base = PlacaFavorits::llocAcoblat(m_lloc, m_grafic.size(), mida);
    // The chart's rectangle is relative to the overlay, and the overlay's to the parent, so the
    // overlay's corner is added: with the overlay at (0, 40), a place of (60, 100) becomes (60,
    // 140).
    const QPointF lloc = m_overlay.topLeft() + PlacaFavorits::posicio(m_grafic, base, desplaçament());
    setFixedSize(mida.toSize());
    move(lloc.toPoint());
    show();
    raise();
}

void BarraFavoritsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(forma, m_tema.fons);
    QPainterPath vora;
    // The line is one point wide, so its path runs half a point inside the edge, and the radius
    // shrinks from 8 to 7.5 to stay parallel to the fill.
    vora.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    p.strokePath(vora, QPen(linia(m_tema), 1));
}

void BarraFavoritsView::activa(const QString &codi)
{
    if (onActiva) {
        onActiva(codi);
        return;
    }
    // Without the terminal's way: the tool's group remembers it all the same.
    if (const auto g = grupDeEina(codi))
        m_prefs->setEinaDeGrup(g->id, codi);
    setEinaActiva(codi);
}

void BarraFavoritsView::giraOrientacio()
{
    // m_vertical is not touched here: the stored value comes back through the change signal and
    // llegeix(), which rebuilds the bar in the new direction.
    m_prefs->posa(
        PreferenciesCarril::clauFavoritsVertical, m_vertical ? QStringLiteral("0") : QStringLiteral("1"));
}

void BarraFavoritsView::arrossegaAnsa(QPointF translacio)
{
    m_arrossegant = translacio;
    situa();
}

void BarraFavoritsView::acabaAnsa(QPointF translacio)
{
    const QSizeF mida = PlacaFavorits::mida(int(m_codis.size()), m_vertical);
    const QPointF base = PlacaFavorits::llocAcoblat(m_lloc, m_grafic.size(), mida);
    // The final state is worked out in full before the first write, since a write can lead back to
    // llegeix() and change m_estat halfway.
    const PlacaFavorits::Estat e
        = PlacaFavorits::fiArrossegament(m_estat, translacio, base, mida, m_grafic, m_overlay.size());
    // Cleared before the writes, so that a placement they cause does not add the drag's distance
    // on top of the offset that already contains it.
    m_arrossegant = {};
    m_prefs->posa(PreferenciesCarril::clauFavoritsDx, e.dx);
    m_prefs->posa(PreferenciesCarril::clauFavoritsDy, e.dy);
    m_prefs->posa(PreferenciesCarril::clauFavoritsFora, e.fora);
    llegeix();
}

void BarraFavoritsView::cancelaAnsa()
{
    m_arrossegant = {};
    situa();
}

void BarraFavoritsView::iniciaArrossegament(const QString &codi, QWidget *font)
{
    if (m_arrossegat)
        return;
    // The code and the token must be in place before the drag runs, because its enter and drop
    // events arrive while that call has not yet returned. A fresh token each time keeps data from
    // an earlier drag from matching.
    m_arrossegat = codi;
    m_testimoni = QUuid::createUuid().toByteArray();
    auto *mime = new QMimeData;
    mime->setText(codi);
    mime->setData(tipusMime, m_testimoni);
    auto *drag = new QDrag(font);
    drag->setMimeData(mime);
    drag->setPixmap(font->grab());
    drag->setHotSpot(QPoint(font->width() / 2, font->height() / 2));
    // The bar itself may be destroyed while the drag runs, so its members are touched afterwards
    // only if it still exists.
    QPointer<BarraFavoritsView> jo(this);
    executaArrossegament(drag);
    drag->deleteLater();
    if (!jo)
        return;
    // Dropped, cancelled or let go outside: the drag is over either way.
    m_arrossegat.reset();
    m_testimoni.clear();
}

bool BarraFavoritsView::acceptaArrossegament(const QMimeData *mime) const
{
    return mime && m_arrossegat && !m_testimoni.isEmpty() && mime->hasFormat(tipusMime)
        && mime->data(tipusMime) == m_testimoni;
}

void BarraFavoritsView::entraArrossegament(const QString &desti)
{
    // Entering the button being dragged changes nothing. This also covers the moment after a
    // reorder when that button slides under the pointer.
    if (!m_arrossegat || desti == *m_arrossegat)
        return;
    // The move is made on the stored list as llegeix() gives it, not on m_codis, which comes from
    // llegeixValids(). Writing it back makes the change signal run reordena() while the drag is
    // still on.
    const QStringList llista = Favorits::llegeix(m_prefs->favorits());
    const QStringList nova = Favorits::mou(*m_arrossegat, desti, llista);
    if (nova != llista)
        m_prefs->setFavorits(Favorits::escriu(nova));
}

void BarraFavoritsView::deixaArrossegament()
{
    m_arrossegat.reset();
}

#include "moc_BarraFavoritsView.cpp"
