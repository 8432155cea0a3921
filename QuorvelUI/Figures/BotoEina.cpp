/*
 * Draws and drives the rail's buttons, the rows of their lists and the popover that holds a list.
 * A press on a BotoEina ends in its action or, when a hold callback was given and the timer fires
 * first, in that callback. BotoDesplegable joins a button to its list: it follows the shared
 * preferences to refresh the button and builds a new popover at each opening. activaEina() stores
 * the chosen tool in those same preferences, which is how a choice finds its way back to the
 * buttons. Colours are derived from the theme when painting, except in the popover and the
 * heading, which take them once when built.
 */
#include "Figures/BotoEina.h"

#include "Figures/IconaEina.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/IconesSimbol.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor colorCarril(const char *codi)
{
    // A code that does not read falls back to grey.
    const QColor c(QString::fromLatin1(codi));
    return c.isValid() ? c : QColor(Qt::gray);
}

// The rounded square of a face or row: inset by half the outline's width so
// that the 1-point outline lies inside the frame.
QPainterPath quadreArrodonit(const QRectF &r)
{
    QPainterPath p;
    p.addRoundedRect(r, 6, 6);
    return p;
}

// The rail button and the tool row draw their own faces: to assistive
// technology each is one button whose press is its click.
class AccessibleCarril : public QAccessibleWidget {
public:
    explicit AccessibleCarril(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Button)
    {
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &nom) override
    {
        // Assistive technology can ask for an action by name at any moment, so other names and
        // disabled widgets are turned away here; clica() and tria() do not check this themselves.
        if (nom != pressAction() || !widget()->isEnabled())
            return;
        if (auto *b = qobject_cast<BotoEina *>(widget()))
            b->clica();
        else if (auto *f = qobject_cast<FilaEina *>(widget()))
            f->tria();
    }
};

// The widget test comes before the cast, which would be invalid for another kind of object.
// Returning null leaves other classes to Qt's own interfaces.
QAccessibleInterface *fabricaAccessible(const QString &classe, QObject *o)
{
    if (o && o->isWidgetType()
        && (classe == QLatin1String("BotoEina") || classe == QLatin1String("FilaEina")))
        return new AccessibleCarril(static_cast<QWidget *>(o));
    return nullptr;
}

void instalaAccessible()
{
    // A static local is initialised once, so the factory is installed by the first button or row
    // built, and later constructors find it done.
    static const bool fet = [] {
        QAccessible::installFactory(fabricaAccessible);
        return true;
    }();
    Q_UNUSED(fet);
}

} // namespace

ColorsCarril ColorsCarril::de(const TemaAplicada &tema)
{
    ColorsCarril c;
    if (tema.fonsClar) {
        c.linia = colorCarril("#dcdfe6");
        c.fort = colorCarril("#1f2430");
        c.apagat = colorCarril("#6b7280");
        // A veil of 6 percent over whatever lies beneath: 0.06 * 255 is 15.3, rounded to an alpha
        // of 15. It is black on a light theme and white on a dark one, so the row stands out in
        // both.
        c.fonsFila = QColor(0, 0, 0, qRound(0.06 * 255));
        c.fonsDesplegable = tema.panell();
    } else {
        c.linia = colorCarril("#262c38");
        c.fort = colorCarril("#d6dae2");
        c.apagat = colorCarril("#7b8494");
        c.fonsFila = QColor(255, 255, 255, qRound(0.06 * 255));
        c.fonsDesplegable = colorCarril("#0c0f14");
    }
    return c;
}

void activaEina(const QString &codi, const std::function<void(const std::optional<QString> &)> &activeTool)
{
    // The callback may be empty; the tool's group then still remembers the choice. A tool that
    // belongs to no group is activated without anything being stored.
    if (activeTool)
        activeTool(codi);
    if (const auto grup = grupDeEina(codi))
        PreferenciesCarril::compartides()->setEinaDeGrup(grup->id, codi);
}

GlifEina glifEina(const QString &codi)
{
    // The code is captured by value, since the glyph is kept by the button and painted long after
    // the caller's string may be gone. The colour comes in at each painting, so a change of state
    // or theme needs no new glyph.
    return [codi](QPainter &p, const QRectF &r, const QColor &c) { pintaIconaEinaDeCau(p, r, codi, c); };
}

GlifEina glifImant()
{
    return [](QPainter &p, const QRectF &r, const QColor &c) { pintaIconaImant(p, r, c); };
}

GlifEina glifSimbol(const QString &simbol, int punts)
{
    // The symbols' drawings leave a margin in their square: a square a
    // third larger reads as a glyph of the size asked for.
    const int costat = qRound(punts * 4.0 / 3.0);
    return [simbol, costat](QPainter &p, const QRectF &r, const QColor &c) {
        const QIcon icona = iconaSimbol(simbol, c, costat);
        const QRectF q(r.center() - QPointF(costat / 2.0, costat / 2.0), QSizeF(costat, costat));
        // The icon needs whole coordinates, and the aligned rectangle grows outwards to reach
        // them: round a centre of (18, 18), a side of 16 stays at 10 to 26, while a side of 15,
        // from 10.5 to 25.5, also becomes 10 to 26.
        icona.paint(&p, q.toAlignedRect());
    };
}

// ---- MarcaDesplegable ----

MarcaDesplegable::MarcaDesplegable(bool actiu, const TemaAplicada &tema, QWidget *pare)
    : QWidget(pare)
    , m_actiu(actiu)
    , m_tema(tema)
{
    setFixedSize(costat, costat);
    // The mark lies over the button's corner, so the mouse has to pass through it or presses there
    // would not reach the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarcaDesplegable::setActiu(bool actiu)
{
    if (m_actiu == actiu)
        return;
    m_actiu = actiu;
    update();
}

void MarcaDesplegable::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    update();
}

void MarcaDesplegable::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // On an active button the mark sits on the strong fill, so it takes the theme's background
    // colour, as the icon does.
    p.setBrush(m_actiu ? m_tema.fons : ColorsCarril::de(m_tema).apagat);
    // 4 points of padding round a 5-point triangle whose right angle sits
    // in the bottom-right corner.
    const QPolygonF t{QPointF(9, 4), QPointF(9, 9), QPointF(4, 9)};
    p.drawPolygon(t);
}

// ---- BotoEina ----

BotoEina::BotoEina(GlifEina glif, const QString &ajuda, bool actiu, const TemaAplicada &tema,
    std::function<void()> onMantenir, EtiquetaRapida::Costat etiqueta, std::function<void()> accio,
    QWidget *pare)
    : QWidget(pare)
    , m_glif(std::move(glif))
    , m_ajuda(ajuda)
    , m_actiu(actiu)
    , m_tema(tema)
    , m_onMantenir(std::move(onMantenir))
    , m_accio(std::move(accio))
{
    instalaAccessible();
    setFixedSize(mida, mida);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    m_etiqueta = etiquetaRapida(this, ajuda, etiqueta, tema);
    // Without a hold callback no timer exists and m_espera stays null, which is why the release
    // and the context menu test it before stopping it.
    if (m_onMantenir) {
        m_espera = new QTimer(this);
        m_espera->setSingleShot(true);
        m_espera->setInterval(esperaMantenirMs);
        connect(m_espera, &QTimer::timeout, this, &BotoEina::mantenir);
    }
}

void BotoEina::setGlif(GlifEina glif)
{
    // A std::function cannot be compared with another, so this repaints on each call, unlike the
    // setters that return early when nothing changes.
    m_glif = std::move(glif);
    update();
}

void BotoEina::setAjuda(const QString &ajuda)
{
    if (m_ajuda == ajuda)
        return;
    m_ajuda = ajuda;
    m_etiqueta->setText(ajuda);
}

void BotoEina::setActiu(bool actiu)
{
    if (m_marca)
        m_marca->setActiu(actiu);
    if (m_actiu == actiu)
        return;
    m_actiu = actiu;
    update();
}

void BotoEina::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    m_etiqueta->setTema(tema);
    if (m_marca)
        m_marca->setTema(tema);
    update();
}

void BotoEina::setAmbMarca(bool amb)
{
    // Repeating a call with the same value does nothing. A new mark starts with the button's
    // present state and theme, and needs show() because a child added to a parent already visible
    // stays hidden until asked.
    if (amb && !m_marca) {
        m_marca = new MarcaDesplegable(m_actiu, m_tema, this);
        m_marca->move(mida - MarcaDesplegable::costat, mida - MarcaDesplegable::costat);
        m_marca->show();
    } else if (!amb && m_marca) {
        delete m_marca;
        m_marca = nullptr;
    }
}

void BotoEina::setMenu(std::function<void(QMenu &)> omple)
{
    m_menu = std::move(omple);
}

// Builds the menu afresh at each call, so its entries reflect the moment it is opened. It has no
// parent: the caller owns it and must delete it. Null means that no menu was set.
QMenu *BotoEina::menuContext()
{
    if (!m_menu)
        return nullptr;
    auto *menu = new QMenu;
    m_menu(*menu);
    return menu;
}

void BotoEina::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled rail button is drawn faded.
    if (!isEnabled())
        p.setOpacity(0.3);
    const ColorsCarril c = ColorsCarril::de(m_tema);
    const QRectF cara = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath forma = quadreArrodonit(cara);
    // The clip follows the full frame while the face is half a point smaller on each side, so the
    // outline drawn along the face is not cut.
    p.setClipPath(quadreArrodonit(QRectF(rect())));
    if (m_actiu)
        p.fillPath(forma, c.fort);
    const QColor tinta = m_actiu ? m_tema.fons : (m_sota ? c.fort : c.apagat);
    if (m_glif) {
        const qreal marge = (mida - midaIcona) / 2.0;
        m_glif(p, QRectF(marge, marge, midaIcona, midaIcona), tinta);
    }
    // The hover outline is left out on an active button, which already has a fill, and on a
    // disabled one, where it would suggest that a click does something.
    if (m_sota && !m_actiu && isEnabled()) {
        p.setPen(QPen(c.linia, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }
}

void BotoEina::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    if (!m_onMantenir) {
        m_premut = true;
        return;
    }
    // Every press starts afresh: a list opened by the last hold may have
    // taken that press's release.
    m_premut = true;
    m_mantingut = false;
    m_espera->start();
}

void BotoEina::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_premut) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // The flags are copied and then cleared before the action runs, so an action that opens a menu
    // or a list leaves no press pending on this button.
    const bool mantingut = m_mantingut;
    const bool dins = rect().contains(e->position().toPoint());
    if (m_espera)
        m_espera->stop();
    m_premut = false;
    m_mantingut = false;
    // A plain button clicks only when released over it; the hold variant
    // counts a short press wherever it ends.
    if (m_onMantenir ? !mantingut : dins) {
        if (m_accio)
            m_accio();
    }
}

void BotoEina::clica()
{
    if (m_accio)
        m_accio();
}

void BotoEina::mantenir()
{
    // The release and the context menu both end the press, so a timeout that comes after either is
    // ignored.
    if (!m_premut)
        return;
    // Set before the callback, which may open a list and let the release arrive while it is still
    // running; that release must already find the hold marked, or it would count as a click too.
    m_mantingut = true;
    if (m_onMantenir)
        m_onMantenir();
}

void BotoEina::enterEvent(QEnterEvent *e)
{
    m_sota = true;
    update();
    QWidget::enterEvent(e);
}

void BotoEina::leaveEvent(QEvent *e)
{
    m_sota = false;
    update();
    QWidget::leaveEvent(e);
}

void BotoEina::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void BotoEina::contextMenuEvent(QContextMenuEvent *e)
{
    if (!m_menu) {
        e->ignore();
        return;
    }
    e->accept();
    // The hold timer of a press that ended in this menu must not fire.
    if (m_espera)
        m_espera->stop();
    m_premut = false;
    m_mantingut = false;
    // The menu runs its own event loop, in which it may be destroyed; the guarded pointer is then
    // null and deleting it does nothing. No member of the button is used after exec(), so the
    // button may also go in the meantime.
    QPointer<QMenu> menu(menuContext());
    menu->exec(e->globalPos());
    delete menu;
}

// ---- CapcaleraDesplegable ----

CapcaleraDesplegable::CapcaleraDesplegable(const QString &titol, const TemaAplicada &tema, QWidget *pare)
    : QLabel(pare)
    , m_titol(titol)
{
    // The title is shown literally: a character such as "<" is not taken for the start of markup.
    setTextFormat(Qt::PlainText);
    QFont f = lletra(12);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    setText(::tr(titol));
    setContentsMargins(14, 12, 14, 6);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ColorsCarril::de(tema).apagat);
    setPalette(pal);
}

// ---- FilaEina ----

FilaEina::FilaEina(const EinaCarril &eina, bool actiu, std::optional<bool> favorita, const TemaAplicada &tema,
    std::function<void()> onTria, std::function<void()> onFavorit, QWidget *pare)
    : QWidget(pare)
    , m_eina(eina)
    , m_actiu(actiu)
    , m_favorita(favorita)
    , m_tema(tema)
    , m_onTria(std::move(onTria))
    , m_onFavorit(std::move(onFavorit))
{
    instalaAccessible();
    setFixedHeight(alcada);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAccessibleName(::tr(eina.nom));
    // Comes after the fixed height, from which the star's vertical place is worked out. The width
    // is not final yet, so paintEvent() sets the star's place again when it no longer fits.
    posaEstrella();
}

QSize FilaEina::sizeHint() const
{
    return {300, alcada};
}

QString FilaEina::textDrecera() const
{
    const auto d = dreceraDe(m_eina.codi);
    return d ? EtiquetaRapida::teclesNatives(d->text()) : QString();
}

QRect FilaEina::rectEstrella() const
{
    // A row without a star gives an empty rectangle, which contains no point, so clicks anywhere
    // on such a row choose the tool.
    if (!m_favorita)
        return {};
    // The right margin of 14 is the highlight's inset of 6 plus 8 of padding. In a row 300 wide
    // the star starts at 270 and ends at 286.
    return QRect(width() - 14 - 16, (height() - 16) / 2, 16, 16);
}

void FilaEina::posaEstrella()
{
    if (!m_favorita) {
        delete m_estrella;
        m_estrella = nullptr;
        // Cleared together with the square that carried it, so the next call does not set a text
        // on a label that is gone.
        m_etiquetaEstrella = nullptr;
        return;
    }
    const char *ajuda
        = *m_favorita ? perTraduir("Treu-la dels favorits") : perTraduir("Afegeix-la als favorits");
    if (!m_estrella) {
        // The square only carries the star's hover label: it ignores the
        // clicks, which reach the row.
        m_estrella = new QWidget(this);
        m_estrella->setObjectName(QStringLiteral("estrella"));
        m_etiquetaEstrella
            = etiquetaRapida(m_estrella, QString::fromUtf8(ajuda), EtiquetaRapida::Costat::sota, m_tema);
    } else {
        m_etiquetaEstrella->setText(QString::fromUtf8(ajuda));
    }
    m_estrella->setGeometry(rectEstrella());
    m_estrella->show();
}

void FilaEina::setActiu(bool actiu)
{
    if (m_actiu == actiu)
        return;
    m_actiu = actiu;
    update();
}

void FilaEina::setFavorita(std::optional<bool> favorita)
{
    // No value and false are different states: no value means a row without a star, false a row
    // with a hollow one. Passing from one to the other creates or removes the star's square.
    if (m_favorita == favorita)
        return;
    m_favorita = favorita;
    posaEstrella();
    update();
}

void FilaEina::paintEvent(QPaintEvent *)
{
    // The star hangs from the right edge, and the row has no resize handler, so a change of width
    // is caught here. The comparison avoids setting the same geometry at each painting.
    if (m_estrella && m_estrella->geometry() != rectEstrella())
        m_estrella->setGeometry(rectEstrella());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorsCarril c = ColorsCarril::de(m_tema);
    // The highlight sits 6 points in from the list's edges.
    const QRectF fons = QRectF(rect()).adjusted(6, 0, -6, 0);
    if (m_actiu)
        p.fillPath(quadreArrodonit(fons), c.fort);
    else if (m_sota)
        p.fillPath(quadreArrodonit(fons), c.fonsFila);
    const QColor tinta = m_actiu ? m_tema.fons : c.fort;
    qreal x = fons.left() + 8;
    pintaIconaEinaDeCau(p, QRectF(x, (height() - 28) / 2.0, 28, 28), m_eina.codi, tinta);
    x += 28 + 10;
    // The right limit moves left as each item takes its room, and the name gets what remains. At a
    // width of 300 it starts at 286; a star brings it to 260, and a shortcut 30 wide to 220. The
    // name starts at 52, so it has 168 before it is shortened.
    qreal dreta = fons.right() - 8;
    if (m_favorita) {
        const QRect r = rectEstrella();
        const QColor color = *m_favorita ? c.fort : c.apagat;
        // The symbol's drawing leaves a margin in its square: drawn over the
        // whole 16-point frame it reads as a 12-point glyph.
        iconaSimbol(*m_favorita ? QStringLiteral("star.fill") : QStringLiteral("star"), color, 16)
            .paint(&p, r);
        dreta = r.left() - 10;
    }
    const QString drecera = textDrecera();
    if (!drecera.isEmpty()) {
        p.setFont(lletra(13));
        p.setPen(c.apagat);
        const int ample = p.fontMetrics().horizontalAdvance(drecera);
        p.drawText(QRectF(dreta - ample, 0, ample, height()), Qt::AlignVCenter | Qt::AlignRight, drecera);
        dreta -= ample + 10;
    }
    p.setFont(lletra(14));
    p.setPen(tinta);
    const QString nom
        = p.fontMetrics().elidedText(::tr(m_eina.nom), Qt::ElideRight, int(std::max(0.0, dreta - x)));
    p.drawText(QRectF(x, 0, std::max(0.0, dreta - x), height()), Qt::AlignVCenter | Qt::AlignLeft, nom);
}

void FilaEina::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    m_premut = true;
    // Where the press began decides which action is possible. Pressing the star and letting go
    // elsewhere on the row does nothing, while pressing the row and letting go over the star
    // chooses the tool.
    m_premutEstrella = rectEstrella().contains(e->position().toPoint());
}

void FilaEina::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    const QPoint punt = e->position().toPoint();
    const bool estrella = m_premutEstrella;
    const bool premut = m_premut;
    m_premut = m_premutEstrella = false;
    // A click is a press and a release on the row: the release of the press
    // that held the rail button open over the list chooses nothing.
    if (!premut || !rect().contains(punt))
        return;
    // A click on the star runs only the star's action.
    if (estrella) {
        if (rectEstrella().contains(punt) && m_onFavorit)
            m_onFavorit();
        return;
    }
    if (m_onTria)
        m_onTria();
}

// The way in for assistive technology: it chooses the tool with no press or release, and leaves
// the star aside.
void FilaEina::tria()
{
    if (m_onTria)
        m_onTria();
}

void FilaEina::enterEvent(QEnterEvent *e)
{
    m_sota = true;
    update();
    QWidget::enterEvent(e);
}

void FilaEina::leaveEvent(QEvent *e)
{
    m_sota = false;
    update();
    QWidget::leaveEvent(e);
}

// ---- PopoverCarril ----

PopoverCarril::PopoverCarril(QWidget *contingut, const TemaAplicada &tema, QWidget *pare)
    : QFrame(pare, Qt::Popup | Qt::FramelessWindowHint)
    , m_contingut(contingut)
{
    setObjectName(QStringLiteral("popoverCarril"));
    // Closing destroys the popover and the list inside it, so a popover is shown once and the next
    // opening needs another.
    setAttribute(Qt::WA_DeleteOnClose);
    const ColorsCarril c = ColorsCarril::de(tema);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c.fonsDesplegable);
    pal.setColor(QPalette::WindowText, c.fort);
    setPalette(pal);
    m_vora = c.linia;
    auto *capsa = new QVBoxLayout(this);
    // The margin of one point keeps the contents off the outline that paintEvent() draws along the
    // edge.
    capsa->setContentsMargins(1, 1, 1, 1);
    capsa->setSpacing(0);
    // Adding the contents to the layout makes them a child of the popover, which owns them from
    // here on.
    capsa->addWidget(contingut);
}

void PopoverCarril::obre(QWidget *boto)
{
    // The final size is needed first, because the limits below depend on the popover's width and
    // height.
    adjustSize();
    // To the right of the button, its top level with the button's; kept on
    // the button's screen.
    QPoint p = boto->mapToGlobal(QPoint(boto->width() + 8, 0));
    if (QScreen *s = boto->screen()) {
        const QRect area = s->availableGeometry();
        // QRect::right() is the last column inside, hence the +1: on an area from 0 to 1439, a
        // popover 300 wide can start at 1140 at most. The inner maximum keeps the upper limit from
        // falling below the lower one, which std::clamp does not allow; a popover wider than the
        // screen starts at its left edge.
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(p);
    show();
}

void PopoverCarril::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(m_vora);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PopoverCarril::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    // Sent on hiding, so it covers a click outside as well as a call to close(). The owner uses it
    // to forget its pointer before the popover is destroyed.
    Q_EMIT tancat();
}

// ---- BotoDesplegable ----

BotoDesplegable::BotoDesplegable(const TemaAplicada &tema, QWidget *pare)
    : QWidget(pare)
    , m_tema(tema)
{
}

// Has to be called before setTema() or an opening, since both use m_boto unchecked, and once per
// object, because it installs the widget's layout. `esMeva` tells which preference keys concern
// this button.
void BotoDesplegable::posaBoto(BotoEina *boto, std::function<bool(const QString &)> esMeva)
{
    m_boto = boto;
    m_boto->setAmbMarca(true);
    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(0, 0, 0, 0);
    capsa->addWidget(m_boto);
    connect(PreferenciesCarril::compartides(), &PreferenciesCarril::canviat, this,
        [this, esMeva = std::move(esMeva)](const QString &clau) {
            if (esMeva(clau))
                refresca();
        });
    // The signal reports later changes, so the present state has to be read once here.
    refresca();
}

void BotoDesplegable::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    m_boto->setTema(tema);
    // A popover takes its colours when it is built, so an open one is closed instead of being left
    // in the old theme; the next opening uses the new one.
    setDesplegat(false);
}

void BotoDesplegable::setDesplegat(bool obert)
{
    if (obert == desplegat())
        return;
    if (!obert) {
        // close() hides the popover, so its signal clears m_popover during this call. The popover
        // deletes itself, and nothing here may delete it again.
        m_popover->close();
        m_popover = nullptr;
        return;
    }
    // The list is asked for at each opening, so it shows the tools and preferences of that moment.
    m_popover = new PopoverCarril(llista(), m_tema, this);
    m_popover->setObjectName(nomPopover());
    // A click outside closes the popover without passing through this method. Forgetting it here
    // lets the next opening start anew instead of using one about to be destroyed.
    connect(m_popover, &PopoverCarril::tancat, this, [this] { m_popover = nullptr; });
    m_popover->obre(m_boto);
}

#include "moc_BotoEina.cpp"
