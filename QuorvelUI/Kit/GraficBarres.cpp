/*
 * Paints horizontal bars scaled to the largest absolute value of a list, as a single widget or as
 * a chart of clickable rows. The static functions of the single bar do the arithmetic and the
 * drawing, and the chart calls them for its rows, so both share scale and colours. setFiles stores
 * the rows and derives their common maximum. Row and track rectangles are not stored: painting,
 * hit testing and tooltips work them out from the current fonts and width. The mouse handlers keep
 * the hovered and the pressed row as indexes, -1 meaning none.
 */
#include "Kit/GraficBarres.h"

#include "Kit/FormatsKit.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kAltBarra = 10;
// The centre mark is taller than the bar, 16 against 10, so it sticks out 3 points above and below
// it.
constexpr double kAltMarca = 16;
constexpr double kAmpleMinimBarra = 56;
constexpr double kPunts = 16;
constexpr double kPadV = 6, kPadH = 8, kEspai = 10;
constexpr double kRadiFila = 8;

// Two runs on one line from `x`: the first bold in `tinta`, then two spaces
// and the second muted; each cut at its end when the room runs out.
void duesParts(QPainter &p, const QRectF &r, const QString &primer, const QString &segon, const QFont &base,
    const QColor &tinta, const QColor &tenue, Qt::Alignment alineacio)
{
    QFont negreta = base;
    negreta.setWeight(QFont::Bold);
    const QFontMetricsF fmN(negreta), fmB(base);
    const QString resta = segon.isEmpty() ? QString() : QStringLiteral("  ") + segon;
    const double wN = fmN.horizontalAdvance(primer);
    const double wR = fmB.horizontalAdvance(resta);
    // Right alignment is done by moving the start, since two fonts cannot go in one drawText call:
    // parts of 60 and 20 in a room of 100 start at 20. Text wider than the room starts at the left
    // edge and is cut at its end.
    double x = r.left();
    if (alineacio & Qt::AlignRight)
        x = std::max(r.left(), r.right() - wN - wR);
    const QString n = fmN.elidedText(primer, Qt::ElideRight, r.right() - x);
    p.setFont(negreta);
    p.setPen(tinta);
    p.drawText(QRectF(x, r.top(), r.right() - x, r.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, n);
    // Advances by the text as cut, not by its full width, so the second part begins where the
    // first really ends.
    x += fmN.horizontalAdvance(n);
    // A muted part cut down to a letter or two and an ellipsis says
    // nothing: it is left out.
    if (resta.isEmpty() || x >= r.right())
        return;
    const QString tallat = fmB.elidedText(resta, Qt::ElideRight, r.right() - x);
    // "ab…" has three characters and is dropped, while a short text that fits whole, such as "kg",
    // equals the original and is kept.
    if (tallat.trimmed().size() < 4 && tallat.trimmed() != resta.trimmed())
        return;
    p.setFont(base);
    p.setPen(tenue);
    p.drawText(QRectF(x, r.top(), r.right() - x, r.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tallat);
}

} // namespace

// ---- one bar ----

BarraProporcional::BarraProporcional(
    const Entorn *entorn, std::optional<double> valor, double maxim, bool doble, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_valor(valor)
    , m_maxim(maxim)
    , m_doble(doble)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarraProporcional::setValor(std::optional<double> valor, double maxim)
{
    m_valor = valor;
    m_maxim = maxim;
    // A repaint is enough: the size hints depend on m_doble and not on the value.
    update();
}

std::optional<QRectF> BarraProporcional::rectBarra(
    std::optional<double> valor, double maxim, bool doble, double ample, double alt)
{
    // A value that is not a number has no length to show: the track stays
    // alone rather than a full bar claiming the list's largest move.
    if (!valor || !std::isfinite(*valor) || !(ample > 0))
        return std::nullopt;
    const double v = *valor;
    // A maximum of zero, or one that is not finite, gives a fraction of 0 instead of a division by
    // it. A value beyond the maximum is held at the full length.
    const double fraccio = (std::isfinite(maxim) && maxim > 0) ? std::min(std::abs(v) / maxim, 1.0) : 0.0;
    // Two-sided, each sign has half the track: -30 against a maximum of 60 in a width of 200 gives
    // 0.5 of 100, a bar of 50 that starts at 50 and ends at the centre.
    const double llarg = fraccio * (doble ? ample / 2 : ample);
    const double w = std::max(llarg, 2.0);
    // Zero counts as positive here, so its 2-point bar lies just right of the centre.
    const double x = !doble ? 0.0 : v >= 0 ? ample / 2 : ample / 2 - w;
    return QRectF(x, 0, w, alt);
}

QColor BarraProporcional::colorBarra(double valor, const Paleta &paleta)
{
    return valor > 0 ? Color::puja() : valor < 0 ? Color::baixa() : paleta.tenue;
}

double BarraProporcional::maximAbsolut(const QList<std::optional<double>> &valors)
{
    // Starting from 0 covers an empty list and one without finite values; rectBarra then takes the
    // 0 as "no scale".
    double m = 0;
    for (const auto &v : valors)
        if (v && std::isfinite(*v))
            m = std::max(m, std::abs(*v));
    return m;
}

void BarraProporcional::pinta(
    QPainter &p, const QRectF &r, std::optional<double> valor, double maxim, bool doble, const Paleta &paleta)
{
    const double y = r.center().y() - kAltBarra / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(paleta.tenue, 0.15));
    p.drawRoundedRect(QRectF(r.left(), y, r.width(), kAltBarra), kAltBarra / 2, kAltBarra / 2);
    // rectBarra gives a rectangle only when the value is present and finite, which is what allows
    // *valor to be read inside the block.
    if (const auto b = rectBarra(valor, maxim, doble, r.width(), kAltBarra)) {
        p.setBrush(colorBarra(*valor, paleta));
        p.drawRoundedRect(b->translated(r.left(), y), kAltBarra / 2, kAltBarra / 2);
    }
    // The mark is drawn last so that a bar starting at the centre does not cover it.
    if (doble) {
        p.setBrush(paleta.tenue);
        p.drawRect(QRectF(r.left() + r.width() / 2, r.center().y() - kAltMarca / 2, 1, kAltMarca));
    }
}

QSize BarraProporcional::sizeHint() const
{
    // The two-sided height is that of the mark, 16, because a 10-point widget would cut the mark's
    // ends.
    return QSize(int(kAmpleMinimBarra) * 2, int(m_doble ? kAltMarca : kAltBarra));
}

QSize BarraProporcional::minimumSizeHint() const
{
    return QSize(int(kAmpleMinimBarra), int(m_doble ? kAltMarca : kAltBarra));
}

void BarraProporcional::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pinta(p, QRectF(rect()), m_valor, m_maxim, m_doble, paleta());
}

// ---- the bar chart ----

GraficBarres::GraficBarres(const Entorn *entorn, const QString &titol, const QList<FilaGraficBarres> &files,
    bool doble, double ampleValor, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_titol(titol)
    , m_doble(doble)
    , m_ampleValor(ampleValor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
    setAccessibleName(titol);
    setFiles(files);
}

void GraficBarres::setFiles(const QList<FilaGraficBarres> &files)
{
    m_files = files;
    QList<std::optional<double>> valors;
    for (const auto &f : m_files)
        valors.append(f.valor);
    m_maxim = BarraProporcional::maximAbsolut(valors);
    // The old indexes may lie past the end of the new list or point to a different row. Clearing
    // m_premut also means that a press made before the change does not end in a click.
    m_sobre = m_premut = -1;
    unsetCursor();
    // The hints depend on the number of rows and on their texts, so the layout has to ask for them
    // again.
    updateGeometry();
    update();
}

double GraficBarres::alcadaTitol() const
{
    if (m_titol.isEmpty())
        return 0;
    // The 4 points are the gap under the title; paintEvent takes the same 4 off the title's
    // rectangle.
    return std::ceil(QFontMetricsF(lletra(16, QFont::DemiBold)).height()) + 4;
}

double GraficBarres::alcadaFila() const
{
    return std::ceil(QFontMetricsF(lletra(kPunts)).height()) + 2 * kPadV;
}

QRectF GraficBarres::rectFila(qsizetype i) const
{
    return QRectF(0, alcadaTitol() + double(i) * alcadaFila(), width(), alcadaFila());
}

double GraficBarres::ampleColumnaValor() const
{
    // At least the width asked for, and never less than the widest value
    // text: the value is what the row is read for.
    QFont negreta = lletra(kPunts, QFont::Bold);
    const QFontMetricsF fmN(negreta), fmB(lletra(kPunts));
    double w = m_ampleValor;
    // The two spaces before the detail are measured because duesParts draws them too; leaving them
    // out would make the column too narrow and cut the detail.
    for (const auto &r : m_files)
        w = std::max(w,
            std::ceil(fmN.horizontalAdvance(r.textValor)
                + (r.detallValor.isEmpty() ? 0.0
                                           : fmB.horizontalAdvance(QStringLiteral("  ") + r.detallValor))));
    return w;
}

QRectF GraficBarres::rectPista(qsizetype i) const
{
    // The name and the bar share what the value column leaves, the bar
    // never under its minimum.
    const QRectF f = rectFila(i).adjusted(kPadH, kPadV, -kPadH, -kPadV);
    // For a width of 400 and a value column of 80, the inner width is 384 and 284 are free: the
    // bar gets 142, from 160 to 302, and the value column starts at 312. With less than 112 free
    // the bar stays at 56 and the name takes the loss.
    const double lliure = std::max(0.0, f.width() - ampleColumnaValor() - 2 * kEspai);
    const double barra = std::max(kAmpleMinimBarra, lliure / 2);
    const double x = f.left() + std::max(0.0, lliure - barra) + kEspai;
    return QRectF(x, f.top(), barra, f.height());
}

std::optional<QRectF> GraficBarres::rectBarra(qsizetype i) const
{
    // The index is checked here because rectFila and rectPista accept any number and at() must not
    // get one out of range.
    if (i < 0 || i >= m_files.size())
        return std::nullopt;
    const QRectF pista = rectPista(i);
    const auto b
        = BarraProporcional::rectBarra(m_files.at(i).valor, m_maxim, m_doble, pista.width(), kAltBarra);
    if (!b)
        return std::nullopt;
    // Uses the same vertical centring as pinta, so the rectangle returned matches the bar on
    // screen.
    return b->translated(pista.left(), pista.center().y() - kAltBarra / 2);
}

qsizetype GraficBarres::filaA(QPointF p) const
{
    // Rows touch each other and QRectF::contains includes the edges, so a point on a shared border
    // belongs to the upper row, the first one found.
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (rectFila(i).contains(p))
            return i;
    return -1;
}

QSize GraficBarres::sizeHint() const
{
    const QFont f = lletra(kPunts, QFont::Bold);
    const QFontMetricsF fm(f);
    double nom = 0;
    for (const auto &r : m_files)
        nom = std::max(nom, fm.horizontalAdvance(r.nom + QStringLiteral("  ") + r.detall));
    // The name's width, capped at 240, counts twice because rectPista splits the free width evenly
    // between name and bar.
    const double ample
        = 2 * kPadH + 2 * std::max(kAmpleMinimBarra, std::min(nom, 240.0)) + 2 * kEspai + ampleColumnaValor();
    return QSize(
        int(std::ceil(ample)), int(std::ceil(alcadaTitol() + double(m_files.size()) * alcadaFila())));
}

QSize GraficBarres::minimumSizeHint() const
{
    // At this width rectPista has 96 free: 56 go to the bar and 40 to the name.
    const double ample = 2 * kPadH + kAmpleMinimBarra + 40 + 2 * kEspai + ampleColumnaValor();
    return QSize(int(std::ceil(ample)), sizeHint().height());
}

void GraficBarres::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    if (!m_titol.isEmpty()) {
        p.setPen(pal.tinta);
        EstilKit::textAjustat(p, QRectF(0, 0, width(), alcadaTitol() - 4), m_titol,
            lletra(16, QFont::DemiBold), 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QFont base = lletra(kPunts);
    const double ampleValor = ampleColumnaValor();
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const QRectF fila = rectFila(i);
        if (!fila.intersects(QRectF(e->rect())))
            continue;
        const FilaGraficBarres &r = m_files.at(i);
        // Set for every row, not only the pressed one, because the painter would otherwise keep
        // 0.8 for the rows that follow.
        p.setOpacity(i == m_premut ? 0.8 : 1.0);
        if (i == m_sobre) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.12));
            p.drawRoundedRect(fila, kRadiFila, kRadiFila);
        }
        const QRectF pista = rectPista(i);
        const QRectF dins = fila.adjusted(kPadH, kPadV, -kPadH, -kPadV);
        duesParts(p, QRectF(dins.left(), dins.top(), pista.left() - kEspai - dins.left(), dins.height()),
            r.nom, r.detall, base, pal.tinta, pal.tenue, Qt::AlignLeft);
        BarraProporcional::pinta(p, pista, r.valor, m_maxim, m_doble, pal);
        const bool ambValor = r.valor && std::isfinite(*r.valor);
        // A zero or missing value has its text in the normal ink; colorBarra would mute the zero.
        const QColor color
            = ambValor && *r.valor != 0 ? BarraProporcional::colorBarra(*r.valor, pal) : pal.tinta;
        duesParts(p, QRectF(dins.right() - ampleValor, dins.top(), ampleValor, dins.height()), r.textValor,
            r.detallValor, base, color, pal.tenue, Qt::AlignRight);
    }
}

void GraficBarres::mouSobre(qsizetype fila)
{
    // Moves within one row end here, which saves a repaint for each mouse event.
    if (fila == m_sobre)
        return;
    m_sobre = fila;
    if (fila >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void GraficBarres::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_premut = filaA(e->position());
        update();
    }
    WidgetKit::mousePressEvent(e);
}

void GraficBarres::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // The press is cleared before the signal goes out, so a slot that calls setFiles finds no
        // press pending. Releasing on another row, or outside the rows, emits nothing.
        const qsizetype premut = std::exchange(m_premut, -1);
        update();
        if (premut >= 0 && filaA(e->position()) == premut)
            Q_EMIT filaClicada(premut);
    }
    WidgetKit::mouseReleaseEvent(e);
}

void GraficBarres::mouseMoveEvent(QMouseEvent *e)
{
    mouSobre(filaA(e->position()));
    WidgetKit::mouseMoveEvent(e);
}

void GraficBarres::leaveEvent(QEvent *e)
{
    mouSobre(-1);
    WidgetKit::leaveEvent(e);
}

bool GraficBarres::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        // Passing the row's rectangle to showText makes the tooltip disappear when the pointer
        // leaves that row.
        const qsizetype i = filaA(h->pos());
        if (i >= 0 && !m_files.at(i).ajuda.isEmpty())
            // Escaped inside a paragraph: a tooltip would read markup in a
            // name that came from the backend.
            QToolTip::showText(h->globalPos(),
                QStringLiteral("<p style='white-space:pre'>%1</p>").arg(m_files.at(i).ajuda.toHtmlEscaped()),
                this, rectFila(i).toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return WidgetKit::event(e);
}

#include "moc_GraficBarres.cpp"
