/*
 * Builds popup menus from rows: a frame with a scrolling column takes rows, titles and separators,
 * then opens under a button. Rows are buttons that paint their own icon, title, detail and check
 * mark, and the popup finds them again as children of its content widget instead of keeping a
 * list. Add the contents first and call obreSota() once, at the end: it closes the column with a
 * stretch, measures it, places the popup and focuses a row. Hiding the popup emits tancat(), and
 * closing it also deletes it.
 */
#include "Pantalles/Cartera/MenusCartera.h"

#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

double escala(const Entorn *e)
{
    return e ? e->escalaText() : 1.0;
}

} // namespace

TitolMenu::TitolMenu(const Entorn *entorn, const QString &text, QWidget *parent)
    : TextKit(entorn, text, 13, QFont::DemiBold, parent)
{
    setTo(To::tenue);
    setMajuscules(true, 0.6);
    setContentsMargins(10, 8, 10, 2);
}

FilaMenu::FilaMenu(const Entorn *entorn, const QString &titol, const std::optional<QString> &detall,
    const std::optional<QString> &simbol, bool activa, bool perill, QWidget *icona,
    std::function<void()> accio, QWidget *parent)
    : QAbstractButton(parent)
    , m_entorn(entorn)
    , m_titol(titol)
    , m_detall(detall)
    , m_simbol(simbol)
    , m_activa(activa)
    , m_perill(perill)
    , m_icona(simbol ? nullptr : icona)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(titol);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row takes ownership of the icon widget. A symbol wins over it, so when both are given
    // the widget is deleted instead of leaking. A kept icon lets mouse events through, so clicking
    // it clicks the row.
    if (m_icona) {
        m_icona->setParent(this);
        m_icona->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (icona) {
        icona->deleteLater();
    }
    // An empty function is not connected, since calling one would throw. The row does not close
    // the menu itself; that is left to the action or to whoever listens to the click.
    if (accio)
        connect(this, &QAbstractButton::clicked, this, [accio = std::move(accio)] { accio(); });
}

// The height is the taller of the text and the 32 px icon box, plus 16. At scale 1, a 20 px title
// and a 16 px detail give 20 + 1 + 16 = 37 and a row of 53; without the detail the box wins and
// the row is 48.
QSize FilaMenu::sizeHint() const
{
    const double s = escala(m_entorn);
    const QFontMetricsF t(EstilKit::lletra(m_entorn, 16, QFont::Medium));
    const QFontMetricsF d(EstilKit::lletra(m_entorn, 13));
    const double alt = t.height() + (m_detall ? 1 + d.height() : 0);
    return QSize(int(300 * s), int(std::ceil(std::max(alt, 32.0 * s) + 16)));
}

void FilaMenu::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    m_sobre = true;
    update();
}

void FilaMenu::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    m_sobre = false;
    update();
}

void FilaMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    const double s = escala(m_entorn);
    const QRectF r = rect();
    if (m_sobre || hasFocus()) {
        QPainterPath cami;
        cami.addRoundedRect(r, 8, 8);
        p.fillPath(cami, EstilKit::ambOpacitat(pal.tenue, 0.12));
    }
    const QColor vermell = Color::baixa();
    const QColor tinta = isEnabled() ? pal.tinta : EstilKit::ambOpacitat(pal.tenue, 0.6);
    const double x0 = 10;
    const double caixa = 32 * s;
    const QRectF icona(x0, (r.height() - caixa) / 2, caixa, caixa);
    if (m_simbol) {
        const int costat = int(18 * s);
        // Disabled is tested first, so a dangerous row that cannot be used is greyed, not red; the
        // title follows the same rule.
        const QColor c = !isEnabled() ? tinta : m_perill ? vermell : EstilKit::accent();
        iconaSimbol(*m_simbol, c, costat)
            .paint(&p,
                QRect(int(icona.center().x() - costat / 2.0), int(icona.center().y() - costat / 2.0), costat,
                    costat));
    } else if (m_icona) {
        const QSize m = m_icona->sizeHint();
        // The icon widget is placed while painting because its position depends on the current row
        // height and text scale.
        m_icona->setGeometry(int(icona.center().x() - m.width() / 2.0),
            int(icona.center().y() - m.height() / 2.0), m.width(), m.height());
    }
    const double xt = icona.right() + 12;
    // At scale 1 the text starts at 10 + 32 + 12 = 54, so a 300 px row leaves 300 - 54 - 10 = 236
    // px for it. The check mark of an active row takes 14 + 12 more, leaving 210; longer text is
    // elided.
    double ampleText = r.width() - xt - 10;
    if (m_activa)
        ampleText -= 14 * s + 12;
    const QFont ft = EstilKit::lletra(m_entorn, 16, QFont::Medium);
    const QFont fd = EstilKit::lletra(m_entorn, 13);
    const QFontMetricsF mt(ft), md(fd);
    const double alt = mt.height() + (m_detall ? 1 + md.height() : 0);
    double y = (r.height() - alt) / 2;
    p.setFont(ft);
    p.setPen(m_perill && isEnabled() ? vermell : tinta);
    p.drawText(QRectF(xt, y, ampleText, mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
        mt.elidedText(m_titol, Qt::ElideRight, ampleText));
    if (m_detall) {
        y += mt.height() + 1;
        p.setFont(fd);
        p.setPen(pal.tenue);
        p.drawText(QRectF(xt, y, ampleText, md.height()), Qt::AlignLeft | Qt::AlignVCenter,
            md.elidedText(*m_detall, Qt::ElideRight, ampleText));
    }
    if (m_activa) {
        const int costat = int(14 * s);
        iconaSimbol(QStringLiteral("checkmark"), EstilKit::accent(), costat)
            .paint(
                &p, QRect(int(r.right() - 10 - costat), int(r.center().y() - costat / 2.0), costat, costat));
    }
}

FullMenu::FullMenu(const Entorn *entorn, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("fullMenu"));
    // Pointers to the popup go stale soon after it closes, so callers should let go of them on
    // tancat().
    setAttribute(Qt::WA_DeleteOnClose);
    segueixPaleta(this, entorn);
    auto *l = new QVBoxLayout(this);
    // Leaves room for the 1 px border that paintEvent() draws around the popup.
    l->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contingut = new QWidget;
    m_contingut->setAutoFillBackground(false);
    m_columna = new QVBoxLayout(m_contingut);
    m_columna->setContentsMargins(8, 8, 8, 8);
    m_columna->setSpacing(2);
    m_scroll->setWidget(m_contingut);
    m_scroll->viewport()->setAutoFillBackground(false);
    l->addWidget(m_scroll);
}

void FullMenu::afegeix(QWidget *w)
{
    m_columna->addWidget(w);
}

void FullMenu::afegeixSeparador()
{
    auto *s = new QFrame(m_contingut);
    s->setObjectName(QStringLiteral("separador"));
    s->setFrameShape(QFrame::HLine);
    s->setFixedHeight(9);
    s->setStyleSheet(QStringLiteral("color: %1;").arg(Entorn::paletaDe(m_entorn).vora.name()));
    m_columna->addWidget(s);
}

// Only direct children count: a row nested inside another widget gets neither the initial focus
// nor the arrow keys handled here.
QList<FilaMenu *> FullMenu::files() const
{
    return m_contingut->findChildren<FilaMenu *>(QString(), Qt::FindDirectChildrenOnly);
}

void FullMenu::obreSota(QWidget *ancora)
{
    // Takes up the spare height when the popup is taller than its rows. Anything added after this
    // call would land below the stretch.
    m_columna->addStretch(1);
    const double s = escala(m_entorn);
    const int ample = int(std::clamp(360 * s, 320.0, 360 * s));
    // Under its button, from its left edge, or ending at its right edge
    // when the button sits in the right half of its window.
    const QWidget *finestra = ancora->window();
    const bool aLaDreta = ancora->mapTo(finestra, QPoint(ancora->width() / 2, 0)).x() > finestra->width() / 2;
    // For a button at x 900, 80 wide, in a window 1000 wide, the centre 940 is past 500. At scale
    // 1 the popup then starts at 900 + 80 - 360 = 620 and ends at 980, level with the button.
    const QPoint baix
        = ancora->mapToGlobal(QPoint(aLaDreta ? ancora->width() - ample : 0, ancora->height() + 4));
    const int altContingut = m_contingut->sizeHint().height() + 4;
    QRect lloc(baix, QSize(ample, altContingut));
    const QScreen *pantalla = ancora->screen();
    // Kept within the screen that shows its button (a button off every
    // screen, as in an offscreen render, leaves it where it is).
    if (pantalla && pantalla->availableGeometry().contains(ancora->mapToGlobal(ancora->rect().center()))) {
        const QRect disponible = pantalla->availableGeometry();
        // The height is cut to the room below the button less 8 px, and the rest is reached by
        // scrolling: 500 px of content with 300 px below gives 292. The next step keeps it from
        // going under 120.
        lloc.setHeight(std::min(altContingut, disponible.bottom() - baix.y() - 8));
        lloc.setHeight(std::max(lloc.height(), 120));
        if (lloc.right() > disponible.right())
            lloc.moveRight(disponible.right());
        // The left edge is settled last, so on a screen narrower than the popup the start of the
        // rows stays visible.
        lloc.moveLeft(std::max(lloc.left(), disponible.left()));
    }
    setGeometry(lloc);
    show();
    const QList<FilaMenu *> f = files();
    for (FilaMenu *x : f)
        if (x->isEnabled()) {
            x->setFocus();
            break;
        }
}

void FullMenu::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const QList<FilaMenu *> f = files();
        QList<FilaMenu *> actives;
        for (FilaMenu *x : f)
            if (x->isEnabled())
                actives.append(x);
        if (actives.isEmpty())
            return;
        // When no enabled row has the focus, indexOf() gives -1: Down then goes to row 0 and Up to
        // the last one. Both wrap around, so with three rows Down from 2 gives 3 % 3 = 0.
        qsizetype i = actives.indexOf(qobject_cast<FilaMenu *>(focusWidget()));
        i = e->key() == Qt::Key_Down ? (i + 1) % actives.size() : (i <= 0 ? actives.size() - 1 : i - 1);
        actives.at(i)->setFocus();
        m_scroll->ensureWidgetVisible(actives.at(i));
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *x = qobject_cast<FilaMenu *>(focusWidget()); x && x->isEnabled()) {
            // The click runs the row's action, which may close the popup, so nothing is done after
            // it.
            x->click();
            return;
        }
        break;
    default:
        break;
    }
    QFrame::keyPressEvent(e);
}

// The signal is tied to hiding, so Escape, a click outside and a plain hide() all send it, and on
// closing it goes out before the popup is deleted.
void FullMenu::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    Q_EMIT tancat();
}

void FullMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    p.fillRect(rect(), pal.panell);
    p.setPen(pal.vora);
    // A 1 px outline of the full rect would put its right and bottom lines just outside the
    // widget, hence one pixel less.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

#include "moc_MenusCartera.cpp"
