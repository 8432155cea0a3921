/*
 * Builds the symbol search sheet: a query field, kind chips, a list of hits and a footer that
 * picks the section a hit is added to. The search state lives in ModelCerca; typing, chips, keys
 * and clicks call into it, and its canviat signal runs refresca(), which copies the state back
 * into the widgets. Rows are painted straight from the model's elements by row number, so the item
 * model has to be reset when those elements change. The hover state sits in the list and is read
 * by its delegate, and both place the "+" with the same function, so the drawn button and the
 * clickable one agree.
 */
#include "Llistes/SymbolSearchView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/Diagnostic.h"
#include "Fonaments/Idioma.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/MonitorTeclat.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SeccionsSimbols.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <QCoroTask>

namespace {

// Starts from the application font, so a QApplication must exist by the first call. The size is
// rounded and held at 1 or more because Qt refuses pixel sizes of zero or less: 0.4 rounds to 0
// and becomes 1. The spacing is in pixels, not a percentage.
QFont lletraPx(double px, QFont::Weight pes = QFont::Normal, double espaiat = 0)
{
    QFont f = QApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(pes);
    if (espaiat != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espaiat);
    return f;
}

// Both colours are written as "#rrggbb" text and parsed on every call; the theme's light flag
// decides which one is used.
QColor parell(const TemaAplicada &t, const char *clar, const char *fosc)
{
    return QColor(QString::fromLatin1(t.fonsClar ? clar : fosc));
}

QColor tintaDe(const TemaAplicada &t)
{
    return parell(t, "#1f2430", "#d6dae2");
}
QColor apagatDe(const TemaAplicada &t)
{
    return parell(t, "#6b7280", "#7b8494");
}
QColor liniaDe(const TemaAplicada &t)
{
    return parell(t, "#dcdfe6", "#262c38");
}
// A veil, not a solid colour: black on a light theme and white on a dark one, so the same opacity
// darkens the first and lightens the second. At 0.05 it is the hover tint of a row and the fill of
// an idle chip.
QColor tenyit(const TemaAplicada &t, double opacitat)
{
    QColor c = t.fonsClar ? QColor(Qt::black) : QColor(Qt::white);
    c.setAlphaF(float(opacitat));
    return c;
}

// This font and the ones below are built on first use rather than at program start, when there is
// no QApplication to take the base font from. They are then kept, so a later change of the
// application font does not reach them.
const QFont &lletraTicker()
{
    static const QFont f = lletraPx(13, QFont::DemiBold);
    return f;
}
const QFont &lletraDescripcio()
{
    static const QFont f = lletraPx(12);
    return f;
}
const QFont &lletraMercat()
{
    static const QFont f = lletraPx(11, QFont::Normal, 0.44);
    return f;
}
const QFont &lletraMes()
{
    static const QFont f = lletraPx(12);
    return f;
}
const QFont &lletraCapcalera()
{
    static const QFont f = lletraPx(10, QFont::DemiBold, 0.8);
    return f;
}
const QFont &lletraInicial()
{
    static const QFont f = lletraPx(11);
    return f;
}

// The first and last terms are the top and bottom margins that DelegatCerca::paint() takes off the
// row, here and in the next constant. Change them together or the text is squeezed or off centre.
constexpr int altCapcalera = 25; // 9 + 13 + 3
constexpr int altBotoTot = 32; // 10 + 16 + 6

} // namespace

namespace FilaResultat {

// Anchored to the row's right edge, 18 in, and centred vertically. With a "+" 8 wide and a font 14
// high the button is 24 by 16; in a row 600 wide and 40 high it starts at x = 600 - 18 - 24 = 558
// and y = 20 - 8 = 12. Painting and hit testing both come here and must pass the same font.
QRectF rectMes(const QRectF &fila, const QFont &lletra)
{
    const QFontMetricsF fm(lletra);
    const double w = fm.horizontalAdvance(QStringLiteral("+")) + 16;
    const double h = fm.height() + 2;
    return QRectF(fila.right() - 18 - w, fila.center().y() - h / 2, w, h);
}

} // namespace FilaResultat

// ---- the chip ----

XipFiltre::XipFiltre(
    const QString &nom, bool actiu, const TemaAplicada &tema, std::function<void()> accio, QWidget *parent)
    : QAbstractButton(parent)
    , m_actiu(actiu)
    , m_tema(tema)
{
    setText(nom);
    setCursor(Qt::PointingHandCursor);
    // A click on a chip must not take the keyboard away from the query field.
    setFocusPolicy(Qt::NoFocus);
    // The chip does not switch itself on: the callback tells the model, and the sheet calls
    // setActiu() once the model reports the change. An empty callback is allowed.
    connect(this, &QAbstractButton::clicked, this, [accio = std::move(accio)] {
        if (accio)
            accio();
    });
}

void XipFiltre::setActiu(bool a)
{
    if (a == m_actiu)
        return;
    m_actiu = a;
    // The active chip is set in a heavier weight and so is usually wider; without this the layout
    // would keep the old width.
    updateGeometry();
    update();
}

// Only colours depend on the theme, so a repaint is enough and the layout is left alone.
void XipFiltre::setTema(const TemaAplicada &t)
{
    m_tema = t;
    update();
}

// Uses the same font choice as paintEvent(), with 12 of padding on the left and right and 4 above
// and below. Text 40 wide in a font 15 high gives 64 by 23.
QSize XipFiltre::sizeHint() const
{
    const QFontMetrics fm(lletraPx(12, m_actiu ? QFont::DemiBold : QFont::Normal));
    return QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 8);
}

// An active chip is filled with the ink colour, so its text takes the colour of the sheet's own
// background, the same pair of values as SymbolSearchView::fons().
QColor XipFiltre::colorText() const
{
    if (m_actiu)
        return m_tema.fonsClar ? m_tema.panell() : QColor(QStringLiteral("#10141b"));
    return apagatDe(m_tema);
}

QColor XipFiltre::colorFons() const
{
    return m_actiu ? tintaDe(m_tema) : tenyit(m_tema, 0.05);
}

void XipFiltre::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath cami;
    // The radius is capped at half the height, which gives fully round ends to a low chip: 23 high
    // gives 11.5. The limit of 14 takes over from a height of 28.
    cami.addRoundedRect(r, std::min(14.0, r.height() / 2), std::min(14.0, r.height() / 2));
    p.fillPath(cami, colorFons());
    p.setFont(lletraPx(12, m_actiu ? QFont::DemiBold : QFont::Normal));
    p.setPen(colorText());
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- the list ----

namespace CercaFull {

// The items of the list: one row per element of the model.
class Model : public QAbstractListModel {
public:
    // Keeps a plain pointer to the search model and no copy of its elements, so rowCount() and
    // data() answer from whatever the search model holds at that moment.
    explicit Model(ModelCerca *m, QObject *parent)
        : QAbstractListModel(parent)
        , m_m(m)
    {
    }
    int rowCount(const QModelIndex &pare) const override
    {
        // The list is flat: a valid parent means a row is being asked for its children, and it has
        // none.
        return pare.isValid() ? 0 : int(m_m->elements().size());
    }
    // Only screen readers get their text here. The visible row is drawn by DelegatCerca, which
    // fetches the element itself, so the other roles stay empty.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && index.isValid()) {
            const auto &e = m_m->elements().at(index.row());
            return e.tipus == ElementCerca::Tipus::fila ? e.resultat.tickerVisible() : e.text;
        }
        return {};
    }
    // Call it after the search model has changed its elements. A full reset makes the view drop
    // its old row count and heights, which also vary with the type of each element.
    void refes()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ModelCerca *m_m;
};

// A small spinning arc while a search runs.
class Roda : public QWidget {
public:
    explicit Roda(QWidget *parent)
        : QWidget(parent)
        , m_timer(new QTimer(this))
    {
        setFixedSize(16, 16);
        m_timer->setInterval(50);
        // 30 degrees every 50 ms is 12 steps a turn, or 0.6 seconds. The modulo keeps the angle
        // within 0 to 330.
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }
    // Asks for no repaint: while the arc is shown the timer repaints it within 50 ms anyway.
    void setColor(const QColor &c) { m_color = c; }

protected:
    // The timer runs only between show and hide, so an idle sheet is not woken twenty times a
    // second.
    void showEvent(QShowEvent *) override { m_timer->start(); }
    void hideEvent(QHideEvent *) override { m_timer->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc() counts in sixteenths of a degree and anticlockwise, so the minus sign makes
        // the arc turn clockwise. A span of 270 degrees leaves a quarter open, which is what makes
        // the turning visible.
        p.drawArc(QRectF(2, 2, 12, 12), -m_angle * 16, 270 * 16);
    }

private:
    QTimer *m_timer;
    QColor m_color = Qt::gray;
    int m_angle = 0;
};

// Tracks the row under the pointer and turns mouse releases into calls on the sheet or its model.
// The view's own selection is switched off, because the selected hit belongs to ModelCerca and is
// painted by the delegate.
class Llista : public QListView {
public:
    explicit Llista(SymbolSearchView *full)
        : QListView(full)
        , m_full(full)
    {
        // Without tracking, move events arrive only while a button is held and there would be no
        // hover.
        setMouseTracking(true);
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        // Keeps the keyboard in the query field when a row is clicked.
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        verticalScrollBar()->setSingleStep(18);
    }
    int sota = -1; // the row under the pointer
    bool sotaMes = false; // over that row's "+"

    // Returns null for a row out of range, including the -1 of an invalid index, so callers can
    // pass indexAt() results straight in. The pointer leads into the model's own list: do not hold
    // it across a call that may change the elements.
    const ElementCerca *element(int fila) const
    {
        const auto &els = m_full->model()->elements();
        return fila >= 0 && fila < els.size() ? &els.at(fila) : nullptr;
    }
    // In viewport coordinates, like the mouse positions it is compared with, so it follows the
    // scrolling. The font has to stay the one pintaFila() uses for the button.
    QRectF rectMes(int fila) const
    {
        return FilaResultat::rectMes(QRectF(visualRect(model()->index(fila, 0))), lletraMes());
    }

protected:
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int fila = indexAt(e->position().toPoint()).row();
        const ElementCerca *el = element(fila);
        // Headers do not react to the pointer and count as no row. The show-all row does react,
        // but has no "+".
        const int ara = el && el->tipus != ElementCerca::Tipus::capcalera ? fila : -1;
        const bool mes
            = ara >= 0 && el->tipus == ElementCerca::Tipus::fila && rectMes(ara).contains(e->position());
        // Moves within the same target change nothing, so the cursor, the tooltip and the repaint
        // are touched only when the row or the "+" state differs.
        if (ara != sota || mes != sotaMes) {
            sota = ara;
            sotaMes = mes;
            setCursor(ara >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
            setToolTip(mes ? ::tr("Desa'l a la teva llista") : QString());
            viewport()->update();
        }
        QListView::mouseMoveEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        sota = -1;
        sotaMes = false;
        viewport()->update();
        QListView::leaveEvent(e);
    }
    // The press stops here, so QListView starts no selection, drag or activation of its own; the
    // action comes on release.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    // Finds the target from the release position. The show-all row is handled first, then headers
    // are dropped, and what remains is a hit.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const int fila = indexAt(e->position().toPoint()).row();
        const ElementCerca *el = element(fila);
        if (!el)
            return;
        if (el->tipus == ElementCerca::Tipus::botoTot) {
            // Return straight after this: el points into the elements, and showing all may rebuild
            // them.
            m_full->model()->mostraTot();
            return;
        }
        if (el->tipus != ElementCerca::Tipus::fila)
            return;
        // The button lies inside the row, so it has to be tested first or each press on it would
        // open the hit instead.
        if (rectMes(fila).contains(e->position()))
            m_full->premMes(fila);
        else
            m_full->clicaFila(fila);
    }

private:
    SymbolSearchView *m_full;
};

// Draws and measures the three element types. It takes the hover from the list and the colours,
// logos and selection from the sheet; the list is its parent and deletes it, since a view does not
// own its delegate.
class DelegatCerca : public QStyledItemDelegate {
public:
    DelegatCerca(SymbolSearchView *full, Llista *llista)
        : QStyledItemDelegate(llista)
        , m_full(full)
        , m_llista(llista)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override;

private:
    void pintaFila(QPainter *p, const QRectF &r, const ElementCerca &e, int fila) const;
    SymbolSearchView *m_full;
    Llista *m_llista;
};

// The heights must agree with the margins used in paint(). A row that no longer has an element
// gets height 0.
QSize DelegatCerca::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const ElementCerca *e = m_llista->element(index.row());
    const int alt = !e                             ? 0
        : e->tipus == ElementCerca::Tipus::fila    ? FilaResultat::alt
        : e->tipus == ElementCerca::Tipus::botoTot ? altBotoTot
                                                   : altCapcalera;
    return QSize(m_llista->viewport()->width(), alt);
}

void DelegatCerca::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const
{
    const ElementCerca *e = m_llista->element(index.row());
    if (!e)
        return;
    const QRectF r(o.rect);
    p->save();
    switch (e->tipus) {
    case ElementCerca::Tipus::capcalera:
        p->setFont(lletraCapcalera());
        p->setPen(m_full->apagat());
        // The 36 taken off the width is the two side margins of 18, so the ellipsis falls inside
        // the drawn area. In a row 25 high the margins of 9 and 3 leave 13 for the text.
        p->drawText(r.adjusted(18, 9, -18, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(lletraCapcalera()).elidedText(e->text, Qt::ElideRight, r.width() - 36));
        break;
    case ElementCerca::Tipus::botoTot:
        p->setFont(lletraMes());
        p->setPen(m_full->tinta());
        p->drawText(
            r.adjusted(18, 10, -18, -6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e->text);
        break;
    case ElementCerca::Tipus::fila:
        pintaFila(p, r, *e, index.row());
        break;
    }
    p->restore();
}

// Lays the row out from both ends and gives the description the rest. With a row from 0 to 600,
// the disc spans 18 to 40 and a short ticker 51 to 179, so the description starts at 190. A "+"
// starting at 558 and a market label 60 wide put that label at 487, which leaves 487 - 11 - 190 =
// 286 for the description.
void DelegatCerca::pintaFila(QPainter *p, const QRectF &r, const ElementCerca &e, int fila) const
{
    const ResultatCerca &h = e.resultat;
    const bool sota = m_llista->sota == fila;
    // Compares the hit's own index, not the list row: headers take up rows too, so the two numbers
    // drift apart.
    const bool seleccionada = m_full->model()->seleccio() == e.index;
    const TemaAplicada &tema = m_full->tema();
    p->setRenderHint(QPainter::Antialiasing);
    if (sota || seleccionada)
        p->fillRect(r, tenyit(tema, 0.05));
    const double cy = r.center().y();
    double x = r.left() + 18;

    // Logo: a faint disc with the image, or the initial.
    const QRectF disc(x, cy - 11, 22, 22);
    p->setPen(Qt::NoPen);
    p->setBrush(tenyit(tema, 0.07));
    p->drawEllipse(disc);
    // May start a load and return a null image; the initial is drawn until a later repaint finds
    // the logo.
    const QImage img = m_full->logo(h);
    if (!img.isNull()) {
        QPainterPath cercle;
        cercle.addEllipse(disc);
        // The inner save and restore confine the circular clip to the image; otherwise the rest of
        // the row would be clipped away.
        p->save();
        p->setClipPath(cercle);
        // Fits the image within the 22 by 22 disc without stretching it: 44 by 22 becomes 22 by
        // 11, centred by the next line.
        const QSizeF m = QSizeF(img.size()).scaled(disc.size(), Qt::KeepAspectRatio);
        p->drawImage(QRectF(disc.center() - QPointF(m.width() / 2, m.height() / 2), m), img);
        p->restore();
    } else {
        p->setFont(lletraInicial());
        p->setPen(m_full->tinta());
        p->drawText(disc, Qt::AlignCenter, h.inicial());
    }
    x += 22 + 11;

    // Ticker, at least 128 wide so that descriptions line up.
    const QString ticker = h.tickerVisible();
    // The metrics are built once per thread and reused, since this runs for every visible row on
    // each repaint.
    static thread_local QFontMetricsF fmTicker(lletraTicker());
    const double wTicker = std::max(128.0, fmTicker.horizontalAdvance(ticker));
    p->setFont(lletraTicker());
    p->setPen(m_full->tinta());
    p->drawText(QRectF(x, r.top(), wTicker, r.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ticker);
    x += wTicker + 11;

    // "+", framed; dimmed while an add runs.
    const QRectF mes = FilaResultat::rectMes(r, lletraMes());
    // The list keeps one "+" flag for the hovered row, so it has to be joined with this row's own
    // hover test.
    const bool sotaMes = sota && m_llista->sotaMes;
    const bool enviant = m_full->model()->enviant();
    QColor textMes = sotaMes ? m_full->tinta() : m_full->apagat();
    QColor voraMes = sotaMes ? m_full->apagat() : m_full->colorLinia();
    // The dimming matches premMes(), which ignores presses during the same time.
    if (enviant) {
        textMes.setAlphaF(0.4f);
        voraMes.setAlphaF(0.4f);
    }
    p->setPen(QPen(voraMes, 1));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1 wide stroke on pixel centres, so it stays sharp and inside
    // the rectangle.
    p->drawRoundedRect(mes.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p->setFont(lletraMes());
    p->setPen(textMes);
    p->drawText(mes, Qt::AlignCenter, QStringLiteral("+"));

    // Market label, as wide as its text, before the button.
    const QString mercat = h.etiquetaMercat();
    static thread_local QFontMetricsF fmMercat(lletraMercat());
    const double wMercat = fmMercat.horizontalAdvance(mercat);
    const QRectF rMercat(mes.left() - 11 - wMercat, r.top(), wMercat, r.height());
    p->setFont(lletraMercat());
    p->setPen(m_full->apagat());
    p->drawText(rMercat, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mercat);

    // Description in what is left, cut with an ellipsis.
    const double wDesc = rMercat.left() - 11 - x;
    // With a long ticker or market label the remainder can be tiny or negative; then no
    // description is drawn.
    if (wDesc > 4) {
        static thread_local QFontMetricsF fmDesc(lletraDescripcio());
        p->setFont(lletraDescripcio());
        // No pen is set here: the description keeps the muted one set for the market label. Keep
        // that order if the steps are moved.
        p->drawText(QRectF(x, r.top(), wDesc, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            fmDesc.elidedText(h.descripcio, Qt::ElideRight, wDesc));
    }
}

} // namespace CercaFull

using namespace CercaFull;

// ---- the sheet ----

SymbolSearchView::SymbolSearchView(Entrades e, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(e))
{
    setObjectName(QStringLiteral("fullCerca"));
    setFixedSize(ample, alt);
    setAttribute(Qt::WA_StyledBackground, false);

    // A search function passed in wins over the API client. The lambda holds the plain api
    // pointer, so the client has to outlive the searches. With neither given, the search entry
    // stays empty.
    ModelCerca::Entrades me;
    if (m_e.cercador)
        me.cerca = m_e.cercador;
    else if (QuorvelAPI *api = m_e.api)
        me.cerca = [api](QString q) { return api->cercaSimbol(q); };
    me.porta = m_e.porta;
    me.grups = m_e.grups;
    me.estat = m_e.cerca;
    me.onSelect = m_e.onSelect;
    me.onTanca = m_e.onTanca;
    me.rellotge = m_e.rellotge;
    me.informa = [](std::exception_ptr x) { Diagnostic::shared().error(QStringLiteral("cercador"), x); };
    me.anota = m_e.anota;
    // Created before the widgets because the chips and the list model refer to it. The sheet is
    // its parent and deletes it.
    m_model = new ModelCerca(std::move(me), this);

    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(0, 0, 0, 0);
    capsa->setSpacing(0);

    // Header.
    auto *cap = new QHBoxLayout;
    cap->setContentsMargins(18, 16, 18, 10);
    m_titol = new QLabel(::tr("Cerca un símbol"), this);
    m_titol->setFont(lletraPx(17, QFont::DemiBold));
    m_tanca = new QPushButton(::tr("×"), this);
    m_tanca->setObjectName(QStringLiteral("tanca"));
    m_tanca->setFlat(true);
    // In a dialog an auto-default button would be pressed by Return, which here belongs to the
    // search.
    m_tanca->setAutoDefault(false);
    m_tanca->setFocusPolicy(Qt::NoFocus);
    m_tanca->setFixedSize(30, 30);
    m_tanca->setFont(lletraPx(19));
    m_tanca->setToolTip(::tr("Tanca"));
    m_tanca->setAccessibleName(::tr("Tanca"));
    m_tanca->setCursor(Qt::PointingHandCursor);
    connect(m_tanca, &QPushButton::clicked, this, [this] {
        if (m_e.onTanca)
            m_e.onTanca();
    });
    cap->addWidget(m_titol);
    cap->addStretch(1);
    cap->addWidget(m_tanca);
    capsa->addLayout(cap);

    // Query field in its rounded frame.
    m_marcCamp = new QWidget(this);
    m_marcCamp->setObjectName(QStringLiteral("marcCamp"));
    auto *fila = new QHBoxLayout(m_marcCamp);
    fila->setContentsMargins(12, 9, 12, 9);
    fila->setSpacing(8);
    m_camp = new QLineEdit(m_marcCamp);
    m_camp->setObjectName(QStringLiteral("campCerca"));
    m_camp->setFrame(false);
    m_camp->setPlaceholderText(::tr("Símbol, nom o ISIN — btcusdt, nvidia, IE00B4L5Y983"));
    m_camp->setFont(lletraPx(14));
    // Set before textChanged is connected further down, so restoring the earlier query does not
    // count as typing. m_e.cerca is read without a check, so the caller must supply it.
    m_camp->setText(m_e.cerca->text);
    // A click anywhere on the sheet that no control takes (a chip, the
    // header, a row) keeps the keyboard in the field, not in the chart
    // behind the sheet.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_camp);
    m_roda = new Roda(m_marcCamp);
    m_roda->hide();
    fila->addWidget(m_camp, 1);
    fila->addWidget(m_roda);
    auto *margeCamp = new QHBoxLayout;
    margeCamp->setContentsMargins(18, 0, 18, 10);
    margeCamp->addWidget(m_marcCamp);
    capsa->addLayout(margeCamp);

    // Error lines.
    m_errorCerca = new QLabel(this);
    m_errorAfegeix = new QLabel(this);
    for (QLabel *l : {m_errorCerca, m_errorAfegeix}) {
        // Messages are shown as they come, so any markup in them stays visible text.
        l->setTextFormat(Qt::PlainText);
        l->setFont(lletraPx(11));
        l->setContentsMargins(18, 0, 18, 8);
        l->setWordWrap(true);
        l->hide();
        capsa->addWidget(l);
    }

    // Kind chips.
    m_zonaXips = new QScrollArea(this);
    // A click on a chip leaves the keyboard with the query field: the
    // chips' area takes no focus (a scroll area would), and the sheet hands
    // a click's focus to the field (see below).
    m_zonaXips->setFocusPolicy(Qt::NoFocus);
    m_zonaXips->setFrameShape(QFrame::NoFrame);
    m_zonaXips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zonaXips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zonaXips->setWidgetResizable(true);
    m_zonaXips->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *filaXips = new QWidget;
    auto *capsaXips = new QHBoxLayout(filaXips);
    capsaXips->setContentsMargins(18, 0, 18, 12);
    capsaXips->setSpacing(6);
    // m_xips keeps the order of menesDeCerca(); refresca() pairs the two by position, so no chip
    // may be skipped or moved here.
    for (const MenaCerca &m : menesDeCerca()) {
        const QString codi = m.codi;
        auto *x = new XipFiltre(
            ::tr(m.nom), m_e.cerca->mena == codi, m_e.tema, [this, codi] { m_model->triaMena(codi); },
            filaXips);
        m_xips.append(x);
        capsaXips->addWidget(x);
    }
    capsaXips->addStretch(1);
    m_zonaXips->setWidget(filaXips);
    // Taken after the chips are in, because the height comes from their layout. With both scroll
    // bars off, a lower strip would cut them.
    m_zonaXips->setFixedHeight(filaXips->sizeHint().height());
    capsa->addWidget(m_zonaXips);

    // Hits.
    m_files = new Model(m_model, this);
    m_llista = new Llista(this);
    m_llista->setModel(m_files);
    m_llista->setItemDelegate(new DelegatCerca(this, m_llista));
    // The only stretch in the column: the list takes whatever height the fixed parts leave, and
    // gives it back when an error line appears.
    capsa->addWidget(m_llista, 1);

    // Footer.
    m_peu = new QWidget(this);
    m_peu->setObjectName(QStringLiteral("peuCerca"));
    auto *peu = new QHBoxLayout(m_peu);
    peu->setContentsMargins(18, 8, 18, 8);
    peu->setSpacing(4);
    m_textPeu = new QLabel(::tr("Clica la fila per veure-la. El «+» la desa a"), m_peu);
    m_seccio = new QComboBox(m_peu);
    m_seccio->setObjectName(QStringLiteral("seccioCerca"));
    m_seccio->setMaximumWidth(240);
    m_seccio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_seccio->setFocusPolicy(Qt::NoFocus);
    m_seccio->setFont(lletraPx(11));
    m_puntPeu = new QLabel(::tr("."), m_peu);
    for (QLabel *l : {m_textPeu, m_puntPeu})
        l->setFont(lletraPx(11));
    peu->addWidget(m_textPeu);
    peu->addWidget(m_seccio);
    peu->addWidget(m_puntPeu);
    peu->addStretch(1);
    capsa->addWidget(m_peu);
    // activated comes from a choice by the user, not from setCurrentIndex(); the flag also shuts
    // out anything that arrives while refesSeccions() refills the box. The value passed on is the
    // item's data, not its caption.
    connect(m_seccio, &QComboBox::activated, this, [this](int i) {
        if (!m_omplintSeccions)
            m_model->setDestiSeccio(m_seccio->itemData(i).toString());
    });

    connect(m_camp, &QLineEdit::textChanged, m_model, [this](const QString &t) { m_model->setText(t); });
    connect(m_model, &ModelCerca::canviat, this, &SymbolSearchView::refresca);
    // Moving the selection leaves the rows as they are, so a repaint and a scroll do, without the
    // model reset that refresca() makes.
    connect(m_model, &ModelCerca::seleccioCanviada, this, [this](std::optional<int> i) {
        m_llista->viewport()->update();
        centra(i);
    });
    connect(m_model, &ModelCerca::demanaFocus, this, [this] { m_camp->setFocus(Qt::OtherFocusReason); });
    connect(m_model, &ModelCerca::seleccionaTot, this, [this] { m_camp->selectAll(); });

    // Return, Enter, the arrows and Escape reach the sheet before the
    // field, so that Return acts once; while a popup (the footer's menu) is
    // open every key is the popup's.
    m_monitor = monitorTeclat(this, [this](QKeyEvent *ev, QWidget *desti) {
        // Returning false lets the key go its normal way. Keys meant for another window are left
        // alone, since the monitor may see those too.
        if (QApplication::activePopupWidget() || !desti || desti->window() != window())
            return false;
        return tecla(ev);
    });
    m_monitor->setAmbCampsDeText(true);

    refesEstil();
    // Runs after the connections above, so that the signals it sends reach the sheet. The section
    // box is filled afterwards, when the model has been opened.
    m_model->enObrir();
    refesSeccions();
}

SymbolSearchView::~SymbolSearchView() = default;

QListView *SymbolSearchView::llista() const
{
    return m_llista;
}

bool SymbolSearchView::rodaVisible() const
{
    // Asks whether the wheel itself was hidden. isVisible() would also say no whenever the sheet
    // is not on screen.
    return !m_roda->isHidden();
}

QColor SymbolSearchView::tinta() const
{
    return tintaDe(m_e.tema);
}
QColor SymbolSearchView::apagat() const
{
    return apagatDe(m_e.tema);
}
QColor SymbolSearchView::colorLinia() const
{
    return liniaDe(m_e.tema);
}
QColor SymbolSearchView::fons() const
{
    return m_e.tema.fonsClar ? m_e.tema.panell() : QColor(QStringLiteral("#10141b"));
}

// Only these five keys are offered to the model, and its answer says whether the key was used up.
// All others return false and go on to the field as typing.
bool SymbolSearchView::tecla(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
        return m_model->tecla(e->key());
    default:
        return false;
    }
}

void SymbolSearchView::grupsCanviats()
{
    // The model goes first: refesSeccions() reads the section options from it.
    m_model->grupsCanviats();
    refesSeccions();
}

void SymbolSearchView::setTema(const TemaAplicada &t)
{
    m_e.tema = t;
    refesEstil();
}

// Needs every widget to exist, so the constructor calls it after building them. Colours the
// delegate uses are not pushed from here; it asks the sheet for them at each paint.
void SymbolSearchView::refesEstil()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, tinta());
    pal.setColor(QPalette::Text, tinta());
    pal.setColor(QPalette::PlaceholderText, apagat());
    pal.setColor(QPalette::ButtonText, apagat());
    // The field has no background of its own, so the rounded frame painted by paintEvent() shows
    // through.
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    m_titol->setStyleSheet(QStringLiteral("color: %1;").arg(tinta().name()));
    m_tanca->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                               .arg(apagat().name()));
    m_camp->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; }")
                              .arg(tinta().name()));
    const QString colorError = QString::fromLatin1(m_e.tema.fonsClar ? "#c62828" : "#ef5350");
    for (QLabel *l : {m_errorCerca, m_errorAfegeix})
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colorError));
    for (QLabel *l : {m_textPeu, m_puntPeu})
        l->setStyleSheet(QStringLiteral("color: %1;").arg(apagat().name()));
    m_roda->setColor(apagat());
    for (XipFiltre *x : m_xips)
        x->setTema(m_e.tema);
    update();
}

// Brings the footer's box in line with the model. The items are rebuilt only if the options
// differ, so an unchanged box is not emptied and refilled. Each item carries the section name as
// data, and an empty name gets a readable caption.
void SymbolSearchView::refesSeccions()
{
    m_omplintSeccions = true;
    const QStringList opcions = m_model->opcionsSeccio();
    QStringList ara;
    for (int i = 0; i < m_seccio->count(); ++i)
        ara.append(m_seccio->itemData(i).toString());
    if (ara != opcions) {
        m_seccio->clear();
        for (const QString &o : opcions)
            m_seccio->addItem(o.isEmpty() ? ::tr("A dalt de tot") : o, o);
    }
    // A target that is not among the options gives -1, which max() turns into the first entry.
    // With two options and the second as target, indexOf() gives 1 and that one is shown.
    m_seccio->setCurrentIndex(std::max(0, int(opcions.indexOf(m_model->destiSeccio()))));
    m_omplintSeccions = false;
}

// Copies the whole state of the model into the widgets, whatever the change was. The order matters
// from the hover reset on: note the scroll position, reset the rows, put the position back, then
// bring the selection into view.
void SymbolSearchView::refresca()
{
    m_roda->setVisible(m_model->cercant());
    const auto mostra = [](QLabel *l, const std::optional<QString> &t) {
        l->setVisible(bool(t));
        if (t && l->text() != *t)
            l->setText(*t);
    };
    mostra(m_errorCerca, m_model->errorCerca());
    mostra(m_errorAfegeix, m_model->errorAfegeix());
    const QString mena = m_model->estat().mena;
    // Chip and kind are matched by position, which relies on the constructor having added one chip
    // per kind in this order.
    for (qsizetype i = 0; i < m_xips.size(); ++i)
        m_xips.at(i)->setActiu(menesDeCerca().at(i).codi == mena);
    // The number may now stand for another element, so the hover is cleared until the pointer
    // moves again.
    m_llista->sota = -1;
    m_llista->sotaMes = false;
    // The same rows (an add started or ended, an error line): the list stays
    // where it was; new hits start from the top.
    const auto &els = m_model->elements();
    // The number of elements and the first one stand for the whole list. Twelve elements before
    // and after with the same first symbol keep the scroll position; going from twelve to thirteen
    // does not.
    const QString primer = els.isEmpty()                 ? QString()
        : els.first().tipus == ElementCerca::Tipus::fila ? els.first().resultat.simbol
                                                         : els.first().text;
    const bool mateixes = els.size() == m_nombreElements && primer == m_primerElement;
    m_nombreElements = els.size();
    m_primerElement = primer;
    // Read before the reset, which can lose it.
    const int desplacament = m_llista->verticalScrollBar()->value();
    m_files->refes();
    if (mateixes)
        m_llista->verticalScrollBar()->setValue(desplacament);
    // The target can change in the model without a choice in the box, and the box then has to
    // follow.
    if (m_seccio->currentData().toString() != m_model->destiSeccio())
        refesSeccions();
    centra(m_model->seleccio());
}

// Turns a hit's index into its list row. For header, hit 0, hit 1, header, hit 2, index 2 is found
// at row 4. Gives -1 when no row carries the index.
int SymbolSearchView::filaDeIndex(int index) const
{
    const auto &els = m_model->elements();
    for (qsizetype i = 0; i < els.size(); ++i)
        if (els.at(i).tipus == ElementCerca::Tipus::fila && els.at(i).index == index)
            return int(i);
    return -1;
}

// Does nothing without a selection, for an index outside the flat list of hits, or when the hit
// has no row at the moment.
void SymbolSearchView::centra(std::optional<int> index)
{
    if (!index || *index < 0 || *index >= m_model->plana().size())
        return;
    const int fila = filaDeIndex(*index);
    if (fila >= 0)
        m_llista->scrollTo(m_files->index(fila, 0), QAbstractItemView::PositionAtCenter);
}

// Looks the element up again instead of taking a pointer, and ignores the press while an earlier
// add is running, so two never overlap from here.
void SymbolSearchView::premMes(int filaLlista)
{
    const ElementCerca *e = m_llista->element(filaLlista);
    if (!e || e->tipus != ElementCerca::Tipus::fila || m_model->enviant())
        return;
    m_model->afegeix(e->resultat.simbol);
}

void SymbolSearchView::clicaFila(int filaLlista)
{
    const ElementCerca *e = m_llista->element(filaLlista);
    if (!e || e->tipus != ElementCerca::Tipus::fila)
        return;
    m_model->obre(e->resultat.simbol);
}

// Called while painting, so it must return at once. A reference missing from m_logos is not loaded
// yet, a null image there means the load failed, and anything else is ready to draw. If the first
// logo fails, the repaint that follows finds the null entry, moves on and asks for the second.
QImage SymbolSearchView::logo(const ResultatCerca &r)
{
    for (const QString &ref : {r.logo, r.logo2}) {
        if (ref.isEmpty())
            continue;
        const auto it = m_logos.constFind(ref);
        if (it != m_logos.constEnd()) {
            if (!it->isNull())
                return *it;
            continue;
        }
        if (!m_logosDemanats.contains(ref)) {
            // Marked before the load starts, since repaints during the wait come through here
            // again. The mark is never removed, so a failed logo is not asked for again by this
            // sheet.
            m_logosDemanats.insert(ref);
            QPointer<SymbolSearchView> viu(this);
            // The lambda captures nothing and takes its values as parameters, which are copied
            // into the coroutine. Captures would be gone after the first suspension, as the lambda
            // itself is a temporary.
            [](QPointer<SymbolSearchView> viu, QString ref) -> QCoro::Task<void> {
                const QImage img = co_await CarregadorLogos::shared().imatge(ref);
                // The sheet may have been closed during the wait; the QPointer is then null and
                // the image is dropped.
                if (!viu)
                    co_return;
                // 44 is twice the 22 of the disc, which keeps the logo sharp on double-density
                // screens. A failure is stored as a null image, so that logo() can tell it from a
                // load still running.
                viu->m_logos.insert(ref,
                    img.isNull() ? QImage()
                                 : img.scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                viu->m_llista->viewport()->update();
            }(viu, ref);
        }
        // The second logo only once the first has failed.
        return {};
    }
    return {};
}

void SymbolSearchView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs at every show, so typing works at once when the sheet opens again.
    m_camp->setFocus(Qt::OtherFocusReason);
}

void SymbolSearchView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(forma, fons());
    // The lines below run the full width; the clip keeps them and anything else drawn here within
    // the rounded corners.
    p.setClipPath(forma);
    // The query field's frame.
    const QRectF camp = QRectF(m_marcCamp->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath marc;
    marc.addRoundedRect(camp, 7, 7);
    p.fillPath(marc, m_e.tema.fonsClar ? m_e.tema.panell() : QColor(QStringLiteral("#0a0d12")));
    p.setPen(QPen(colorLinia(), 1));
    p.drawPath(marc);
    // Lines over the list's and the footer's top edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(QPointF(0, m_llista->geometry().top()), QPointF(width(), m_llista->geometry().top()));
    p.drawLine(QPointF(0, m_peu->geometry().top()), QPointF(width(), m_peu->geometry().top()));
}

#include "moc_SymbolSearchView.cpp"
