/*
 * Paints a table of fixed-width columns and equal-height rows in one widget, and turns mouse
 * positions back into cells with the same arithmetic. The setters here return early on an equal
 * value; those that can change the layout go through recalcula, which derives the row height, the
 * scroll range and the size hint. Painting, clicks, cursor and hover text read the scroll offset
 * through desp(), so what is drawn and what is hit stay aligned. The table changes neither its
 * sort nor its rows on a click: it emits a signal, and the owner answers through setOrdre and
 * setFiles.
 */
#include "Calaix/TaulaCalaix.h"

#include "Calaix/FormatCalaix.h"
#include "Fonaments/Idioma.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int padX = 8;
constexpr int logo = 16;
constexpr int espaiLogo = 5;

} // namespace

TaulaCalaix::TaulaCalaix(QWidget *parent)
    : QWidget(parent)
    , m_barra(new QScrollBar(Qt::Horizontal, this))
{
    // Without tracking, moves arrive only while a button is held and the hand cursor would not
    // follow the rows.
    setMouseTracking(true);
    // The corners of the box are rounded, so the parent's background has to show through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_barra->hide();
    // Painting reads the bar's value through desp(), so a repaint is all that scrolling needs.
    connect(m_barra, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_lletra = font();
    m_lletra.setPointSizeF(12 * 0.75);
    m_lletra.setPixelSize(12);
    m_negreta = m_lletra;
    m_negreta.setWeight(QFont::DemiBold);
    m_petita = m_lletra;
    m_petita.setPixelSize(10);
    m_capcalera = m_petita;
    m_capcalera.setWeight(QFont::DemiBold);
    m_capcalera.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    // The height is fixed to the size hint, which is why recalcula calls updateGeometry when the
    // rows change.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaulaCalaix::setColumnes(QList<ColCalaix> cols, QSet<int> textos, bool ordenable)
{
    if (cols == m_cols && textos == m_textos && ordenable == m_ordenable)
        return;
    m_cols = std::move(cols);
    m_textos = std::move(textos);
    m_ordenable = ordenable;
    // Each leading edge is the sum of the widths before it: widths 80 and 120 give edges 8 and 88.
    // m_x must stay as long as m_cols, since the rect methods and celaA index both together.
    m_x.clear();
    double x = padX;
    for (const auto &c : m_cols) {
        m_x.append(x);
        x += c.ample;
    }
    recalcula();
}

void TaulaCalaix::setOrdre(const QString &text)
{
    if (text == m_ordre)
        return;
    m_ordre = text;
    // Only the heading strip shows the sort arrow, so the rows are left unpainted.
    update(0, 0, width(), altCapcalera);
}

// The comparison covers every field of every cell, so a change of hover text alone also counts as
// new rows.
bool TaulaCalaix::setFiles(QList<FilaCalaix> files)
{
    if (files == m_files)
        return false;
    m_files = std::move(files);
    ++m_canvis;
    recalcula();
    update();
    return true;
}

void TaulaCalaix::setPaleta(const PaletaCalaix &p)
{
    if (p == m_paleta)
        return;
    m_paleta = p;
    update();
}

void TaulaCalaix::setAmpleMinim(double a)
{
    a = std::max(0.0, a);
    if (a == m_ampleMinim)
        return;
    m_ampleMinim = a;
    recalcula();
}

// Padding on both sides plus the columns, never below the minimum: widths 80 and 120 give 216, or
// 600 if the minimum is 600.
double TaulaCalaix::ampleContingut() const
{
    double w = 2 * padX;
    for (const auto &c : m_cols)
        w += c.ample;
    return std::max(w, m_ampleMinim);
}

// Derives everything that depends on rows, columns or width. Must run after each change of these,
// before the next paint or hit test.
void TaulaCalaix::recalcula()
{
    // A single two-line cell makes all the rows 36 high instead of 26. One shared height lets
    // rectFila and celaA find a row by multiplying or dividing.
    bool dues = false;
    for (const auto &f : m_files)
        for (const auto &c : f.cels)
            dues = dues || c.tipus == CelCalaix::Tipus::dues;
    m_altFila = dues ? 36 : 26;
    const int w = width();
    const int contingut = int(std::ceil(ampleContingut()));
    const bool cal = contingut > w && w > 0;
    // Content of 700 in a width of 500 gives a range of 0 to 200, so the last position shows the
    // right end exactly.
    m_barra->setRange(0, cal ? contingut - w : 0);
    m_barra->setPageStep(std::max(1, w));
    // Visibility is set before sizeHint is asked below, because the hint adds the bar's height
    // only when the bar shows.
    m_barra->setVisible(cal);
    updateGeometry();
    const QSize s = sizeHint();
    m_barra->setGeometry(0, s.height() - m_barra->sizeHint().height(), w, m_barra->sizeHint().height());
}

// Ten rows of 26 give 26 + 1 + 260 = 287, plus the bar if there is one. isVisibleTo answers for
// the bar even while the table itself is not yet on screen. The width hint stops at 600; wider
// content is left to scrolling.
QSize TaulaCalaix::sizeHint() const
{
    const int h = altCapcalera + 1 + int(m_files.size()) * m_altFila
        + (m_barra->isVisibleTo(const_cast<TaulaCalaix *>(this)) ? m_barra->sizeHint().height() : 0);
    return {int(std::ceil(std::min(ampleContingut(), 600.0))), h};
}

void TaulaCalaix::resizeEvent(QResizeEvent *)
{
    recalcula();
}

// Zero without a visible bar, so a value left in it cannot shift the content.
int TaulaCalaix::desp() const
{
    return m_barra->isVisible() ? m_barra->value() : 0;
}

// Empty for an index out of range or a column without a title, which paintEvent then skips. The
// arrow appears only on the column named by the sort text.
QString TaulaCalaix::textCapcalera(int col) const
{
    if (col < 0 || col >= m_cols.size() || m_cols.at(col).titol.isEmpty())
        return {};
    QString t = ::tr(m_cols.at(col).titol).toUpper();
    const auto o = OrdreTaula::llegeix(m_ordre);
    if (m_ordenable && o && o->col == col)
        t += o->desc ? QStringLiteral(" \u25BE") : QStringLiteral(" \u25B4");
    return t;
}

// The index must be valid: unlike textCapcalera, this and rectCela do not check it.
QRect TaulaCalaix::rectCapcalera(int col) const
{
    return QRect(int(m_x.at(col)) - desp(), 0, int(m_cols.at(col).ample), altCapcalera);
}

QRect TaulaCalaix::rectFila(int fila) const
{
    return QRect(-desp(), altCapcalera + 1 + fila * m_altFila, int(std::ceil(ampleContingut())), m_altFila);
}

QRect TaulaCalaix::rectCela(int fila, int col) const
{
    const QRect f = rectFila(fila);
    return QRect(int(m_x.at(col)) - desp(), f.top(), int(m_cols.at(col).ample), f.height());
}

// Gives the row and column under a point, or nothing above the first row and below the last. The
// column is -1 in the side padding, so callers must test it before indexing. With rows of 26, y =
// 60 leaves 33 after the heading and its rule, which is row 1.
std::optional<std::pair<int, int>> TaulaCalaix::celaA(QPoint p) const
{
    const int y = p.y() - altCapcalera - 1;
    // Tested before dividing: integer division rounds towards zero and would turn -5 into row 0.
    if (y < 0)
        return std::nullopt;
    const int fila = y / m_altFila;
    if (fila >= m_files.size())
        return std::nullopt;
    const double x = p.x() + desp();
    int col = -1;
    for (int i = 0; i < m_cols.size(); ++i)
        if (x >= m_x.at(i) && x < m_x.at(i) + m_cols.at(i).ample)
            col = i;
    return std::make_pair(fila, col);
}

void TaulaCalaix::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = altCapcalera + 1 + int(m_files.size()) * m_altFila;
    // The half pixel puts the centre of the one-pixel border on whole pixels, so its straight
    // sides stay sharp.
    const QRectF caixa(0.5 - desp(), 0.5, ampleContingut() - 1, h - 1);
    // Only the exposed part: a long table's box is never filled or clipped
    // whole, which would cost as much as painting every row.
    p.setClipRect(e->rect());
    QRectF visible = caixa & QRectF(e->rect()).adjusted(0, -8, 0, 8);
    if (visible.top() > caixa.top())
        visible.setTop(visible.top() - 8); // its corners fall outside the clip
    if (visible.bottom() < caixa.bottom())
        visible.setBottom(visible.bottom() + 8);
    QPainterPath vora;
    vora.addRoundedRect(visible, 6, 6);
    // The body of the box is a plain fill; only the strips that hold the
    // rounded corners take the (far slower) antialiased path.
    const QRect interior = QRectF(caixa.left(), caixa.top() + 6, caixa.width(), caixa.height() - 12).toAlignedRect();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(interior & e->rect(), m_paleta.fonsTaula);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &franja : {QRectF(caixa.left() - 1, caixa.top() - 1, caixa.width() + 2, 8),
             QRectF(caixa.left() - 1, caixa.bottom() - 7, caixa.width() + 2, 8)}) {
        const QRect r = franja.toAlignedRect() & e->rect();
        if (r.isEmpty())
            continue;
        p.setClipRect(r);
        p.fillPath(vora, m_paleta.fonsTaula);
    }
    // One pixel in from the box, so that cells and row rules never paint over the border.
    p.setClipRect(caixa.adjusted(1, 1, -1, -1).toAlignedRect() & e->rect());
    p.setRenderHint(QPainter::Antialiasing, false);

    // Headings.
    if (e->rect().top() < altCapcalera) {
        const auto o = OrdreTaula::llegeix(m_ordre);
        p.setFont(m_capcalera);
        for (int i = 0; i < m_cols.size(); ++i) {
            const QString t = textCapcalera(i);
            if (t.isEmpty())
                continue;
            const bool activa = m_ordenable && o && o->col == i;
            p.setPen(activa ? m_paleta.ink : m_paleta.muted);
            p.drawText(rectCapcalera(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, t);
        }
    }
    p.fillRect(QRectF(-desp(), altCapcalera, ampleContingut(), 1), m_paleta.rule);

    // Only the rows inside the exposed area.
    const int primera = std::max(0, (e->rect().top() - altCapcalera - 1) / m_altFila);
    // An exposed strip from y = 100 to 200 with rows of 26 gives rows 2 to 6. The first is held at
    // 0 and the last at the final row, so an empty table gives -1 and the loop does not run.
    const int darrera
        = std::min(int(m_files.size()) - 1, (e->rect().bottom() - altCapcalera - 1) / m_altFila);
    for (int f = primera; f <= darrera; ++f) {
        const FilaCalaix &fila = m_files.at(f);
        const QRect rf = rectFila(f);
        // A row may hold fewer cells than there are columns; the rest stays blank.
        for (int c = 0; c < m_cols.size() && c < fila.cels.size(); ++c)
            pintaCela(p, fila.cels.at(c), rectCela(f, c).adjusted(0, 4, 0, -4));
        if (fila.marcada)
            p.fillRect(QRect(rf.left(), rf.top(), 3, rf.height()), m_paleta.warn);
        p.fillRect(QRect(rf.left(), rf.bottom(), rf.width(), 1), m_paleta.rule);
    }
    // The border goes last and with the wider clip, over the fills.
    p.setClipRect(e->rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_paleta.rule, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vora);
}

// `lletra` picks both the font and its cache: 0 normal, 1 bold, 2 small, 3 heading. The caller
// sets the same font on the painter first, since drawStaticText lays the text out again when the
// fonts differ.
void TaulaCalaix::text(QPainter &p, const QRect &r, const QString &t, int lletra) const
{
    if (t.isEmpty())
        return;
    auto &cau = m_formes[lletra];
    auto it = cau.find(t);
    if (it == cau.end()) {
        // Texts that change with each refresh would make the cache grow without end, so past 20000
        // entries it is emptied and refills from what is drawn.
        if (cau.size() > 20000)
            cau.clear();
        QStaticText st(t);
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        const QFont &f = lletra == 0 ? m_lletra
            : lletra == 1            ? m_negreta
            : lletra == 2            ? m_petita
                                     : m_capcalera;
        st.prepare(QTransform(), f);
        it = cau.insert(t, st);
    }
    const QSizeF m = it->size();
    const QPointF on(r.left(), r.top() + (r.height() - m.height()) / 2);
    // Clipping costs a save and a restore, so only text that is too wide pays for it. Intersecting
    // keeps the exposed-area clip in force.
    if (m.width() > r.width()) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawStaticText(on, *it);
        p.restore();
    } else {
        p.drawStaticText(on, *it);
    }
}

void TaulaCalaix::pintaCela(QPainter &p, const CelCalaix &c, const QRect &r0) const
{
    QRect r = r0;
    const int alinea = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine; // the button
    if (!c.logo.isEmpty()) {
        const QRect rl(r.left(), r.center().y() - logo / 2 + 1, logo, logo);
        // With no logo source set, the first letter of the code stands in, drawn on a disc below.
        std::pair<QImage, QString> l
            = m_fontLogo ? m_fontLogo(c.logo) : std::make_pair(QImage(), c.logo.left(1));
        if (!l.first.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rl, l.first);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(m_paleta.rule);
            p.drawEllipse(rl);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(m_paleta.muted);
            p.setFont(m_petita);
            p.drawText(rl, Qt::AlignCenter, l.second.left(1).toUpper());
        }
        // The rest of the cell starts 21 px further on: the logo's 16 and a gap of 5.
        r.setLeft(r.left() + logo + espaiLogo);
    }
    switch (c.tipus) {
    case CelCalaix::Tipus::cel:
        p.setFont(c.negreta ? m_negreta : m_lletra);
        p.setPen(c.colorDalt.isValid() ? c.colorDalt : m_paleta.ink);
        text(p, r, c.dalt, c.negreta ? 1 : 0);
        break;
    case CelCalaix::Tipus::dues: {
        // The upper line takes pixels 1 to 15 and the lower 17 to 28, which needs the 36 px row
        // that recalcula chooses.
        const QRect dalt(r.left(), r.top() + 1, r.width(), 15);
        const QRect sota(r.left(), r.top() + 17, r.width(), 12);
        p.setFont(m_negreta);
        p.setPen(c.colorDalt.isValid() ? c.colorDalt : m_paleta.ink);
        text(p, dalt, c.dalt, 1);
        p.setFont(m_petita);
        p.setPen(c.colorSota.isValid() ? c.colorSota : m_paleta.muted);
        text(p, sota, c.sota, 2);
        break;
    }
    case CelCalaix::Tipus::xip: {
        p.setFont(m_petita);
        // The chip is as wide as its text plus 6 px on each side, whatever the column's width.
        const int w = QFontMetrics(m_petita).horizontalAdvance(c.dalt) + 12;
        const QRectF rx(r.left() + 0.5, r.center().y() - 7.5, w, 15);
        p.setRenderHint(QPainter::Antialiasing);
        QColor vora = c.avis ? m_paleta.warn : m_paleta.rule;
        if (c.avis)
            vora.setAlphaF(0.4f);
        p.setPen(QPen(vora, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rx, 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(c.avis ? m_paleta.warn : m_paleta.ink);
        p.drawText(rx, Qt::AlignCenter, c.dalt);
        break;
    }
    case CelCalaix::Tipus::boto:
        p.setFont(m_lletra);
        p.setPen(m_paleta.warn);
        // Drawn as plain text, but the whole cell takes the click, since mousePressEvent tests the
        // column and not this rectangle.
        p.drawText(QRect(r.left(), r.center().y() - 11, r.width(), 22), alinea, c.dalt);
        break;
    }
}

// Each branch emits last and then returns, so a handler may replace the rows through setFiles
// although `f` refers into them.
void TaulaCalaix::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    if (pt.y() < altCapcalera) {
        if (!m_ordenable)
            return;
        for (int i = 0; i < m_cols.size(); ++i)
            if (!m_cols.at(i).titol.isEmpty() && rectCapcalera(i).contains(pt)) {
                // The new sort is worked out from the current text and only asked for; the arrow
                // moves when the owner calls setOrdre.
                const auto nou = OrdreTaula::clica(OrdreTaula::llegeix(m_ordre), i, m_textos.contains(i));
                Q_EMIT ordreDemanat(nou.text());
                return;
            }
        return;
    }
    const auto c = celaA(pt);
    if (!c)
        return;
    const FilaCalaix &f = m_files.at(c->first);
    // The button is tested before the row, so its click does not also count as a click on the row.
    if (c->second >= 0 && c->second < f.cels.size() && f.cels.at(c->second).tipus == CelCalaix::Tipus::boto) {
        Q_EMIT botoClicat(c->first);
        return;
    }
    if (f.clicable)
        Q_EMIT filaClicada(c->first);
}

void TaulaCalaix::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    const auto c = celaA(pt);
    if (!c) {
        if (pt.y() < altCapcalera)
            setCursor(Qt::ArrowCursor);
        return;
    }
    const FilaCalaix &f = m_files.at(c->first);
    const bool boto
        = c->second >= 0 && c->second < f.cels.size() && f.cels.at(c->second).tipus == CelCalaix::Tipus::boto;
    if (f.clicable || boto)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void TaulaCalaix::leaveEvent(QEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void TaulaCalaix::wheelEvent(QWheelEvent *e)
{
    // Sideways only: vertical turns go on to the drawer's scroll area.
    const int dx = e->angleDelta().x();
    if (m_barra->isVisible() && dx != 0) {
        // One usual wheel notch of 120 moves the content by 60 px; setValue keeps the result
        // inside the range.
        m_barra->setValue(m_barra->value() - dx / 2);
        e->accept();
        return;
    }
    e->ignore();
}

// Answers hover text per cell, since there are no cell widgets to carry their own.
bool TaulaCalaix::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const auto c = celaA(h->pos());
        if (c && c->second >= 0 && c->second < m_files.at(c->first).cels.size()) {
            const QString a = m_files.at(c->first).cels.at(c->second).ajuda;
            if (!a.isEmpty()) {
                QToolTip::showText(h->globalPos(), a, this);
                return true;
            }
        }
        // Over a cell without text, the tip of the previous cell must go.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

// Without a parent the caller owns the label.
QLabel *buitCalaix(const QString &text, const PaletaCalaix &p, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    l->setContentsMargins(0, 6, 0, 6);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, p.muted);
    l->setPalette(pal);
    return l;
}

#include "moc_TaulaCalaix.cpp"
