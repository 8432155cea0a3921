/*
 * Paints dated line charts with a crosshair, a navigable version with period buttons and dragging,
 * a donut with its legend, a drawdown area and lines over named categories. GeometriaLinia and
 * GeometriaKit supply ticks, windows, arcs and points, while the widgets here measure text,
 * reserve room for it and draw. In the navigable chart, buttons and drags change a date window;
 * refresca cuts the full series to that window and hands the result, with the cursor, to the inner
 * line chart. Mouse events over that inner chart are handled through an event filter in its
 * parent.
 */
#include "Kit/Grafics.h"

#include "Fonaments/CanviDia.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"
#include "Kit/Xips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace GL = GeometriaLinia;

namespace {

QString textBuit()
{
    return ::tr("Encara no hi ha prou dades.");
}

void pintaBuit(QPainter &p, const QRect &r, const QFont &f, const QColor &c)
{
    QFont fi = f;
    fi.setItalic(true);
    p.setFont(fi);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, textBuit());
}

QString textData(const QDateTime &d, GL::FormatData f)
{
    // The day is taken in UTC, as the crosshair label does. A stamp at midnight UTC read in a zone
    // west of it would show the day before.
    const QDate dia = d.toTimeZone(QTimeZone::utc()).date();
    switch (f) {
    case GL::FormatData::diaMes: return QLocale().toString(dia, QStringLiteral("d MMM"));
    case GL::FormatData::mesAny: return QLocale().toString(dia, QStringLiteral("MMM yy"));
    case GL::FormatData::any: return QString::number(dia.year());
    }
    return {};
}

// The legend of a chart of several series: a dot of each series' colour
// and its name, left to right from `x`.
void pintaLlegenda(QPainter &p, const QStringList &noms, double x, double y, const QFont &f, const QColor &tenue)
{
    p.setFont(f);
    const QFontMetricsF fml(f);
    for (qsizetype k = 0; k < noms.size(); ++k) {
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::paletaLinia(k));
        p.drawEllipse(QRectF(x, y + fml.height() / 2 - 4, 8, 8));
        p.setPen(tenue);
        // This drawText overload takes the baseline, not the top of the text, hence the ascent.
        p.drawText(QPointF(x + 12, y + fml.ascent()), noms.at(k));
        x += 12 + fml.horizontalAdvance(noms.at(k)) + 14;
    }
}

} // namespace

// ---- line chart ----

GraficLinia::GraficLinia(const Entorn *entorn, const QList<SerieNomenada> &series, double alt,
    const QList<double> &guies, FormatValor format, std::optional<double> cursor, const QString &divisa,
    QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_series(series)
    , m_alt(alt)
    , m_guies(guies)
    , m_format(format ? std::move(format) : FormatValor([](double v) { return formataFix(v, 2); }))
    , m_cursor(cursor)
    , m_divisa(divisa)
    , m_dades(GL::dades(series, guies))
{
    setFixedHeight(int(std::ceil(alt)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GraficLinia::setSeries(const QList<SerieNomenada> &series)
{
    m_series = series;
    // Painting, scale and crosshair read m_dades and not m_series, so the two must change
    // together. The guides given at construction are used again.
    m_dades = GL::dades(series, m_guies);
    update();
}

void GraficLinia::setCursorX(std::optional<double> x)
{
    // Repeated positions, and clearing a cursor that is already absent, cause no repaint.
    if (x == m_cursor)
        return;
    m_cursor = x;
    update();
}

QSize GraficLinia::sizeHint() const
{
    return QSize(400, int(std::ceil(m_alt)));
}

QSize GraficLinia::minimumSizeHint() const
{
    return QSize(120, int(std::ceil(m_alt)));
}

double GraficLinia::alturaLlegenda() const
{
    // Both escala and paintEvent use this height, the first to end the plot above the legend and
    // the second to place it, so the legend cannot overlap the dates.
    return m_series.size() > 1 ? QFontMetricsF(lletra(12)).height() + 8 : 0;
}

double GraficLinia::ampleEixValors() const
{
    const QFontMetricsF fm(lletra(11));
    double w = 0;
    // Measures the labels of the same ticks that paintEvent draws. Of the 8 points added, 6 remain
    // as the gap between label and plot.
    for (double v : GL::ticksValors(m_dades.minim(), m_dades.maxim()))
        w = std::max(w, fm.horizontalAdvance(m_format(v)));
    return std::ceil(w) + 8;
}

GL::Escala GraficLinia::escala() const
{
    const double dataH = QFontMetricsF(lletra(11)).height() + 6;
    const double x0 = ampleEixValors();
    // With a width of 400 and a value axis of 48 the plot runs from 48 to 394. The lower limit of
    // 1 stops its size from reaching zero or going negative when the widget is smaller than its
    // margins.
    QRectF plot(x0, 6, std::max(1.0, width() - x0 - 6), std::max(1.0, height() - 6 - dataH - alturaLlegenda()));
    return {plot, m_dades.primer, m_dades.darrer, m_dades.minim(), m_dades.maxim()};
}

QStringList GraficLinia::liniesEtiqueta(const QDateTime &dia, const QList<GL::FilaCreu> &files) const
{
    // The date goes first and then one line per series, in the order of `files`. creu measures
    // these strings to size the label, but paintEvent takes only the date from them and draws the
    // other lines piece by piece, so a change to the text has to be made in both places.
    QStringList r;
    r << QLocale().toString(dia.toTimeZone(QTimeZone::utc()).date(), QStringLiteral("d MMM yyyy"));
    const bool varies = files.size() > 1;
    for (const auto &f : files) {
        QString t;
        if (varies)
            t += f.nom + QStringLiteral("  ");
        t += m_format(f.valor);
        if (!m_divisa.isEmpty())
            t += QLatin1Char(' ') + m_divisa;
        if (const auto pct = GL::canviDesDelPrimer(f.valor, f.primer)) {
            // A change judged neutral at two decimals is printed without a forced sign.
            const bool signe = signeVariacio(*pct, 2) != SigneVariacio::neutre;
            t += QStringLiteral("  ") + formataPct(*pct, 2, signe, QLocale());
        }
        r << t;
    }
    return r;
}

std::optional<GraficLinia::Creu> GraficLinia::creu() const
{
    if (!m_cursor || m_dades.buida())
        return std::nullopt;
    // The scale is worked out on each call, so the crosshair follows a resize or a font change
    // with nothing stored to refresh.
    const GL::Escala e = escala();
    // The cursor is in the widget's coordinates and dataA is given the distance from the plot's
    // left edge. Where no date results, there is no crosshair.
    const auto data = e.dataA(*m_cursor - e.plot.left());
    if (!data)
        return std::nullopt;
    Creu c;
    c.files = GL::filesCreu(m_dades, *data);
    if (c.files.isEmpty())
        return std::nullopt;
    // The line stands on the date of the data found, not under the pointer, so it jumps from one
    // date to the next as the mouse moves.
    c.liniaX = e.x(c.files.first().dia);
    c.linies = liniesEtiqueta(c.files.first().dia, c.files);
    const QFontMetricsF fm(lletra(14));
    double w = 0;
    // The 15 points are the room of the coloured dot, present on the series' lines when there are
    // several; paintEvent moves its text by the same 15.
    for (qsizetype i = 0; i < c.linies.size(); ++i)
        w = std::max(w, fm.horizontalAdvance(c.linies.at(i)) + (i > 0 && c.files.size() > 1 ? 15 : 0));
    // Adds 3 between lines and 8 above and below: two lines of 17 give 34 + 3 + 16 = 53. The 22
    // added to the width are 11 for each side, and paintEvent starts its text at those same 8 and
    // 11.
    const double h = fm.height() * double(c.linies.size()) + 3 * double(c.linies.size() - 1) + 16;
    w += 22;
    const double y = e.plot.top() + 6;
    if (GL::etiquetaAEsquerra(c.liniaX, width()))
        c.etiqueta = QRectF(std::max(0.0, c.liniaX - 10) - w, y, w, h);
    else
        c.etiqueta = QRectF(c.liniaX + 10, y, w, h);
    return c;
}

void GraficLinia::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    // The steps below need dates for a scale and at least one line, so a chart without data ends
    // here with its message.
    if (m_dades.buida()) {
        pintaBuit(p, rect(), lletra(13), pal.tenue);
        return;
    }
    const GL::Escala e = escala();
    const QRectF &pl = e.plot;
    const QColor graella = EstilKit::ambOpacitat(pal.vora, 0.8);
    const QFont fEix = lletra(11);
    const QFontMetricsF fm(fEix);
    p.setFont(fEix);

    // Value axis: grid lines and labels on the leading side.
    for (double v : GL::ticksValors(e.minim, e.maxim)) {
        const double y = e.y(v);
        p.setPen(QPen(graella, 1));
        p.drawLine(QPointF(pl.left(), y), QPointF(pl.right(), y));
        p.setPen(pal.tenue);
        p.drawText(QRectF(0, y - fm.height() / 2, pl.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
            m_format(v));
    }
    // Date axis.
    const auto ticks = GL::ticksDates(m_dades.primer, m_dades.darrer);
    for (const auto &d : ticks.dates) {
        const double x = e.x(d);
        p.setPen(QPen(graella, 1));
        p.drawLine(QPointF(x, pl.top()), QPointF(x, pl.bottom()));
        p.setPen(pal.tenue);
        const QString t = textData(d, ticks.format);
        const double w = fm.horizontalAdvance(t);
        // Centred under its grid line, then pushed inwards so that the first and last dates are
        // not cut by the widget's edge.
        p.drawText(QPointF(std::clamp(x - w / 2, 0.0, width() - w), pl.bottom() + 3 + fm.ascent()), t);
    }

    // Area under a single series, then the lines, then the guides.
    QList<QPolygonF> linies;
    // One polygon per entry, empty ones included, so that k still picks the right colour.
    for (const auto &punts : m_dades.punts) {
        QPolygonF pol;
        pol.reserve(punts.size());
        for (const auto &pt : punts)
            pol.append(QPointF(e.x(pt.dia), e.y(pt.valor)));
        linies.append(pol);
    }
    p.save();
    // The clip keeps lines and area inside the plot, with 1 point of slack for strokes that run
    // along its edge. The restore that follows is needed for the legend and the label, which may
    // lie outside it.
    p.setClipRect(pl.adjusted(-1, -1, 1, 1));
    if (m_series.size() == 1)
        EstilKit::areaDegradada(p, linies.first(), pl.bottom(), EstilKit::paletaLinia(0), 0.22, pl.top(), pl.bottom());
    for (qsizetype k = 0; k < linies.size(); ++k) {
        // A single point has no segment to stroke, so it is shown as a dot 3 points across.
        if (linies.at(k).size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::paletaLinia(k));
            p.drawEllipse(linies.at(k).first(), 1.5, 1.5);
        }
        EstilKit::linia(p, linies.at(k), EstilKit::paletaLinia(k), 2);
    }
    p.restore();
    for (double g : m_guies)
        if (std::isfinite(g))
            EstilKit::reglaDiscontinua(p, QPointF(pl.left(), e.y(g)), QPointF(pl.right(), e.y(g)), pal.tenue, 1, 4);

    // Legend below the plot, with two or more series.
    if (m_series.size() > 1) {
        QStringList noms;
        for (const auto &s : m_series)
            noms.append(s.nom);
        pintaLlegenda(p, noms, pl.left(), height() - alturaLlegenda() + 4, lletra(12), pal.tenue);
    }

    // Crosshair.
    const auto c = creu();
    if (!c)
        return;
    EstilKit::reglaDiscontinua(p, QPointF(c->liniaX, pl.top()), QPointF(c->liniaX, pl.bottom()), pal.tenue, 1, 3);
    for (const auto &f : c->files)
        EstilKit::puntAmbVora(p, QPointF(c->liniaX, e.y(f.valor)), 10, EstilKit::paletaLinia(f.k));
    EstilKit::panellFlotant(p, c->etiqueta, EstilKit::ambOpacitat(pal.panell, 0.92));
    const QFont f14 = lletra(14), f14b = lletra(14, QFont::DemiBold);
    const QFontMetricsF fm14(f14);
    double y = c->etiqueta.top() + 8;
    const double x0 = c->etiqueta.left() + 11;
    p.setFont(f14b);
    p.setPen(pal.tinta);
    p.drawText(QPointF(x0, y + fm14.ascent()), c->linies.first());
    y += fm14.height() + 3;
    for (qsizetype i = 0; i < c->files.size(); ++i) {
        const auto &f = c->files.at(i);
        double x = x0;
        if (c->files.size() > 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::paletaLinia(f.k));
            p.drawEllipse(QRectF(x, y + fm14.height() / 2 - 4.5, 9, 9));
            x += 15;
            p.setFont(f14);
            p.setPen(pal.tinta);
            p.drawText(QPointF(x, y + fm14.ascent()), f.nom);
            x += fm14.horizontalAdvance(f.nom) + 6;
        }
        QString valor = m_format(f.valor);
        if (!m_divisa.isEmpty())
            valor += QLatin1Char(' ') + m_divisa;
        p.setFont(f14b);
        p.setPen(pal.tinta);
        p.drawText(QPointF(x, y + fm14.ascent()), valor);
        // The value is drawn in the bolder font and must be measured with it; the regular metrics
        // would place the percentage too far left.
        x += QFontMetricsF(f14b).horizontalAdvance(valor) + 6;
        if (const auto pct = GL::canviDesDelPrimer(f.valor, f.primer)) {
            // One sign decides both the colour of the percentage and whether it carries its sign,
            // so the two cannot disagree.
            const SigneVariacio s = VariacioDia{*pct, f.valor - f.primer}.signe();
            p.setFont(f14);
            p.setPen(s == SigneVariacio::puja ? Color::puja() : s == SigneVariacio::baixa ? Color::baixa() : pal.tenue);
            p.drawText(QPointF(x, y + fm14.ascent()), formataPct(*pct, 2, s != SigneVariacio::neutre, QLocale()));
        }
        y += fm14.height() + 3;
    }
}

// ---- navigable line chart ----

GraficLiniaNavegable::GraficLiniaNavegable(const Entorn *entorn, const QList<SerieNomenada> &series, int obre,
    const QString &divisa, FormatValor format, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_series(series)
    , m_obre(obre)
    , m_divisa(divisa)
    , m_format(std::move(format))
    , m_selector(new QWidget(this))
    , m_grafic(new GraficLinia(entorn, series, 220, {}, m_format, std::nullopt, divisa, this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto *sel = new QHBoxLayout(m_selector);
    sel->setContentsMargins(0, 0, 0, 0);
    sel->setSpacing(0);
    for (const auto &per : GL::periodes()) {
        auto *b = new QToolButton(m_selector);
        b->setText(::tr(per.text));
        // The buttons belong to no exclusive group. A click toggles its own button, and refresca
        // then sets them all from m_marc, so clicking the chosen period again leaves it checked.
        b->setCheckable(true);
        const int dies = per.dies;
        connect(b, &QToolButton::clicked, this, [this, dies] { triaPeriode(dies); });
        sel->addWidget(b);
        // Kept in the order of GL::periodes(): segmentTriat and refresca pair button i with period
        // i.
        m_segments.append(b);
    }
    l->addWidget(m_selector, 0, Qt::AlignRight);
    l->addWidget(m_grafic);
    // The filter needs the moves made with no button pressed to place the crosshair, and tracking
    // is what delivers them.
    m_grafic->setMouseTracking(true);
    m_grafic->installEventFilter(this);
    // Applies the first style and fonts, so it has to come after the loop that fills m_segments.
    entornCanviat();
    refresca();
}

void GraficLiniaNavegable::entornCanviat()
{
    m_selector->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; padding: 2px 8px; color: %2;"
                                             " background: transparent; }"
                                             "QToolButton:checked { background: %3; color: white; }")
                                  .arg(paleta().vora.name(), paleta().tinta.name(), EstilKit::accent().name()));
    for (auto *b : std::as_const(m_segments))
        b->setFont(lletra(12));
    WidgetKit::entornCanviat();
}

void GraficLiniaNavegable::setSeries(const QList<SerieNomenada> &series)
{
    // The chosen period and window survive a change of series; only the cut is done again.
    m_series = series;
    refresca();
}

bool GraficLiniaNavegable::ambSelector() const
{
    return GL::limits(m_series).has_value();
}

std::optional<GL::Finestra> GraficLiniaNavegable::finestra() const
{
    const auto lim = GL::limits(m_series);
    if (!lim)
        return std::nullopt;
    // A window fixed by a button or a drag comes first. Until then the window follows the marked
    // period, or m_obre while none is marked.
    if (m_finestra)
        return m_finestra;
    return GL::perMarc(m_marc.value_or(m_obre), *lim);
}

std::optional<int> GraficLiniaNavegable::segmentTriat() const
{
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        if (m_segments.at(i)->isChecked())
            return GL::periodes().at(i).dies;
    return std::nullopt;
}

void GraficLiniaNavegable::triaPeriode(int dies)
{
    const auto lim = GL::limits(m_series);
    if (!lim)
        return;
    // Both are stored: the window decides what is shown and the period which button is checked.
    m_marc = dies;
    m_finestra = GL::perMarc(dies, *lim);
    refresca();
}

void GraficLiniaNavegable::arrossega(double dx, double x)
{
    const auto lim = GL::limits(m_series);
    const auto w = finestra();
    if (!lim || !w)
        return;
    // `dx` is the whole distance from the press, so it is applied to the window as it was when the
    // drag began. Applied to the window already moved, steps at 10 and 20 would add up to 30
    // instead of 20.
    if (!m_abansArrossegar)
        m_abansArrossegar = *w;
    m_finestra = GL::arrossega(*m_abansArrossegar, *lim, dx, m_grafic->width());
    // After a drag the window no longer stands for a period, so refresca leaves the buttons
    // unchecked.
    m_marc.reset();
    m_cursor = x;
    refresca();
}

void GraficLiniaNavegable::acabaArrossegament()
{
    // The next drag then starts from the window where this one ended.
    m_abansArrossegar.reset();
}

void GraficLiniaNavegable::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Marks the opening period the first time the chart is shown. Once a period is marked or a
    // drag has set a window, hiding and showing again keeps the user's choice.
    if (!m_marc && !m_finestra) {
        m_marc = m_obre;
        refresca();
    }
}

bool GraficLiniaNavegable::eventFilter(QObject *o, QEvent *e)
{
    // Without a selector there is no window to move, so the chart's events go to the base class.
    if (o != m_grafic || !ambSelector())
        return WidgetKit::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        const QPointF pt = m->position();
        if (m_inici && (m->buttons() & Qt::LeftButton)) {
            const double dx = pt.x() - m_inici->x();
            // Up to 4 points a press is not yet a drag: a move of (3, 2) measures 3.6 and is
            // ignored, (3, 3) measures 4.2 and starts it. Once started, the flag keeps the drag
            // going even if the pointer comes back to where it began.
            if (m_arrossegant || std::hypot(dx, pt.y() - m_inici->y()) >= 4) {
                m_arrossegant = true;
                arrossega(dx, pt.x());
                // A drag move is consumed here; the other mouse events return false and still
                // reach the chart.
                return true;
            }
        }
        m_cursor = pt.x();
        m_grafic->setCursorX(m_cursor);
        return false;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            m_inici = static_cast<QMouseEvent *>(e)->position();
        return false;
    case QEvent::MouseButtonRelease:
        m_inici.reset();
        m_arrossegant = false;
        // Has to run on release, or the next drag would start from the window saved for this one.
        acabaArrossegament();
        return false;
    case QEvent::Leave:
        m_cursor.reset();
        m_grafic->setCursorX(std::nullopt);
        return false;
    default:
        return WidgetKit::eventFilter(o, e);
    }
}

void GraficLiniaNavegable::refresca()
{
    const auto w = finestra();
    m_selector->setVisible(w.has_value());
    // Without a window the series are shown whole, with neither cursor nor buttons.
    if (!w) {
        m_grafic->setSeries(m_series);
        m_grafic->setCursorX(std::nullopt);
        return;
    }
    // The cut goes into a separate list and m_series stays complete, so a wider period can be
    // chosen later.
    QList<SerieNomenada> tallades;
    for (const auto &s : std::as_const(m_series))
        tallades.append({s.nom, GL::retalla(s.serie, *w)});
    m_grafic->setSeries(tallades);
    m_grafic->setCursorX(m_cursor);
    // setChecked does not emit clicked, so this does not call triaPeriode again.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_segments.at(i)->setChecked(m_marc && *m_marc == GL::periodes().at(i).dies);
}

// ---- donut ----

namespace {

// The ring, painted from the drawn slices, with the total and the count in
// its centre.
class Anell : public WidgetKit {
public:
    Anell(const Entorn *entorn, const QList<GeometriaKit::TrosPintat> &p, double mida, bool gran, QStringList centre,
        QWidget *parent)
        : WidgetKit(entorn, parent)
        , m_p(p)
        , m_mida(mida)
        , m_gran(gran)
        , m_centre(std::move(centre))
    {
        setFixedSize(int(std::ceil(mida)), int(std::ceil(mida)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so the radius leaves half of the 22 points outside it:
        // for a size of 150 it is 64 and the ring spans 53 to 75, just reaching the widget's edge.
        const double r = (m_mida - 22) / 2;
        const QPointF c(m_mida / 2, m_mida / 2);
        const QRectF caixa(c.x() - r, c.y() - r, 2 * r, 2 * r);
        p.setPen(QPen(EstilKit::ambOpacitat(paleta().tenue, 0.15), 22));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(caixa);
        const auto arcs = GeometriaKit::arcsAnella(m_p);
        for (qsizetype i = 0; i < arcs.size(); ++i) {
            // Arc i belongs to slice i, and the colour goes by the slice's id, as in the legend's
            // squares. The flat cap ends each arc at its angle; other caps would run into the
            // neighbour.
            p.setPen(QPen(GeometriaKit::paletaAnella().at(m_p.at(i).id % 10), 22, Qt::SolidLine, Qt::FlatCap));
            // Qt's angles grow counter-clockwise from three o'clock.
            const double inici = -arcs.at(i).inici, llarg = -(arcs.at(i).fi - arcs.at(i).inici);
            // drawArc counts in sixteenths of a degree. An arc from -90 to 0 becomes a start of
            // 1440 and a span of -1440: clockwise from the top to three o'clock.
            p.drawArc(caixa, int(std::lround(inici * 16)), int(std::lround(llarg * 16)));
        }
        // The width of the hole, the size less the ring's 22 points on both sides: 106 for a size
        // of 150.
        const double w = m_mida - 44;
        const QFont f1 = lletra(m_gran ? 20 : 15, QFont::DemiBold), f2 = lletra(m_gran ? 13 : 10);
        const double h1 = QFontMetricsF(f1).height(), h2 = QFontMetricsF(f2).height();
        const double y = c.y() - (h1 + 2 + h2) / 2;
        p.setPen(paleta().tinta);
        EstilKit::textAjustat(p, QRectF(c.x() - w / 2, y, w, h1), m_centre.value(0), f1, 0.6, Qt::AlignCenter);
        p.setPen(paleta().tenue);
        EstilKit::textAjustat(
            p, QRectF(c.x() - w / 2, y + h1 + 2, w, h2), m_centre.value(1), f2, 0.6, Qt::AlignCenter);
    }

private:
    QList<GeometriaKit::TrosPintat> m_p;
    double m_mida;
    bool m_gran;
    QStringList m_centre;
};

class Quadret : public QWidget {
public:
    Quadret(const QColor &c, QWidget *parent)
        : QWidget(parent)
        , m_c(c)
    {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_c);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    QColor m_c;
};

} // namespace

Anella::Anella(const Entorn *entorn, const QList<GeometriaKit::Tros> &trossos, double mida, bool gran,
    FormatValor format, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_pintats(GeometriaKit::pintats(trossos, [](int n) { return ::tr("Altres (%d)", n); }))
    , m_mida(mida)
    , m_gran(gran)
    , m_format(format ? std::move(format) : FormatValor([](double v) { return formataFix(v, 0); }))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The large donut may be narrower than ring and legend side by side.
    if (gran)
        l->setSizeConstraint(QLayout::SetNoConstraint);
    // With no slices m_caixa and m_llegenda are not set, which is why the methods below test them
    // before use.
    if (m_pintats.isEmpty()) {
        auto *b = new TextKit(entorn, ::tr("Encara no hi ha prou dades."), 13, QFont::Normal, this);
        b->setCursiva(true);
        b->setTo(TextKit::To::tenue);
        l->addWidget(b);
        return;
    }
    auto *dins = new QWidget(this);
    m_caixa = new QBoxLayout(QBoxLayout::LeftToRight, dins);
    m_caixa->setContentsMargins(0, 0, 0, 0);
    m_caixa->setSpacing(20);
    m_caixa->addWidget(new Anell(entorn, m_pintats, mida, gran, centre(), dins), 0, Qt::AlignVCenter);
    m_llegenda = new QWidget(dins);
    auto *ll = new QVBoxLayout(m_llegenda);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(3);
    const double pt = gran ? 14 : 12.5;
    // Ring and legend go through the same list, so their slices come in the same order.
    for (const auto &s : std::as_const(m_pintats)) {
        auto *fila = new QHBoxLayout();
        fila->setSpacing(9);
        fila->addWidget(new Quadret(GeometriaKit::paletaAnella().at(s.id % 10), m_llegenda));
        auto *grup = new QHBoxLayout();
        grup->setSpacing(6);
        if (s.logo && !s.logo->isEmpty())
            grup->addWidget(new Logo(entorn, *s.logo, s.nom.left(1), 14, m_llegenda));
        auto *nom = new TextKit(entorn, s.nom, pt, QFont::Normal, m_llegenda);
        grup->addWidget(nom, 1);
        if (s.simbol && !s.simbol->isEmpty()) {
            auto *sim = new TextKit(entorn, *s.simbol, 10.5, QFont::Normal, m_llegenda);
            sim->setDisseny(DissenyLletra::monospai);
            sim->setTo(TextKit::To::tenue);
            grup->addWidget(sim);
        }
        fila->addLayout(grup, 1);
        fila->addWidget(new TextKit(entorn, formataPct(s.pes, 1, false, QLocale()), pt, QFont::Bold, m_llegenda));
        // The value is added only when it tells more than the percentage: 25.03 beside a weight of
        // 25 is left out, 1200 is shown.
        if (std::abs(s.valor - s.pes) > 0.05) {
            auto *v = new TextKit(entorn, m_format(s.valor), pt, QFont::Normal, m_llegenda);
            v->setTo(TextKit::To::tenue);
            fila->addWidget(v);
        }
        ll->addLayout(fila);
    }
    // This minimum also feeds resizeEvent, which compares the width with it to choose the
    // arrangement, and minimumSizeHint.
    m_llegenda->setMinimumWidth(gran ? 220 : 250);
    m_llegenda->setMaximumWidth(440);
    m_caixa->addWidget(m_llegenda, 1, Qt::AlignVCenter);
    l->addWidget(dins);
}

QStringList Anella::centre() const
{
    return {m_format(GeometriaKit::totalPintats(m_pintats)),
        m_pintats.size() == 1 ? ::tr("1 línia") : ::tr("%d línies", int(m_pintats.size()))};
}

QSize Anella::minimumSizeHint() const
{
    if (!m_gran || !m_llegenda)
        return WidgetKit::minimumSizeHint();
    // Ring above the legend.
    const QSize ll = m_llegenda->minimumSizeHint().expandedTo(m_llegenda->minimumSize());
    // The minimum is that of the stacked arrangement, with the 14 points resizeEvent sets between
    // ring and legend. Asking for the side-by-side width would keep the widget from ever becoming
    // narrow enough to stack.
    return QSize(std::max(int(std::ceil(m_mida)), ll.width()), int(std::ceil(m_mida)) + 14 + ll.height());
}

bool Anella::llegendaASota() const
{
    return m_caixa && m_caixa->direction() == QBoxLayout::TopToBottom;
}

void Anella::resizeEvent(QResizeEvent *e)
{
    WidgetKit::resizeEvent(e);
    if (!m_caixa || !m_gran)
        return;
    // The first arrangement that fits: beside the ring, else below it.
    const bool cap = width() >= m_mida + 20 + m_llegenda->minimumWidth();
    // A large donut of 180 needs 180 + 20 + 220 = 420: at 420 the legend is beside the ring, at
    // 419 below it.
    const auto dir = cap ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Only a real change touches the layout, so ordinary resizes do not set off another
    // arrangement.
    if (m_caixa->direction() != dir) {
        m_caixa->setDirection(dir);
        m_caixa->setSpacing(cap ? 20 : 14);
    }
}

// ---- drawdown ----

Caiguda::Caiguda(const Entorn *entorn, const QList<double> &valors, double alt, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_valors(valors)
    , m_alt(alt)
{
    setFixedHeight(int(std::ceil(alt)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Caiguda::sizeHint() const
{
    return QSize(300, int(std::ceil(m_alt)));
}

void Caiguda::paintEvent(QPaintEvent *)
{
    // The points are computed for the current size on each paint, so a resize needs no other
    // handling.
    const auto punts = GeometriaKit::puntsCaiguda(m_valors, width(), height());
    if (punts.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF area;
    // The two corners at the top close the shape along the upper edge, so the fill lies between
    // that edge and the curve. The line drawn afterwards uses the points alone and leaves the
    // closing sides without a stroke.
    area.append(QPointF(0, 0));
    for (const auto &pt : punts)
        area.append(pt);
    area.append(QPointF(width(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(Color::baixa(), 0.18));
    p.drawPolygon(area);
    EstilKit::linia(p, QPolygonF(punts), Color::baixa(), 1.2);
}

// ---- categorical line chart ----

GraficCategories::GraficCategories(const Entorn *entorn, const QStringList &categories,
    const QList<SerieCategories> &series, double alt, FormatValor format, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_categories(categories)
    , m_series(series)
    , m_alt(alt)
    , m_format(format ? std::move(format) : FormatValor([](double v) { return formataFix(v, 2); }))
{
    // Values beyond the last category have no place on the axis and do not count for the range;
    // linies skips them in the same way.
    for (const auto &s : m_series)
        for (qsizetype i = 0; i < s.valors.size() && i < m_categories.size(); ++i)
            if (const auto &v = s.valors.at(i); v && std::isfinite(*v)) {
                m_minim = std::min(m_minim, *v);
                m_maxim = std::max(m_maxim, *v);
            }
    setFixedHeight(int(std::ceil(alt)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool GraficCategories::buit() const
{
    // One finite value is enough to leave the minimum at or below the maximum, since the
    // constructor widens both to include it.
    return !(m_minim <= m_maxim) || m_categories.isEmpty();
}

QSize GraficCategories::sizeHint() const
{
    return QSize(400, int(std::ceil(m_alt)));
}

QSize GraficCategories::minimumSizeHint() const
{
    return QSize(120, int(std::ceil(m_alt)));
}

// When every value is 5 the range is 4.5 to 5.5. Without that band yDe could divide by a zero
// height.
std::pair<double, double> GraficCategories::rang() const
{
    // A flat chart still gets a band around its one value.
    if (m_maxim - m_minim < 1e-9)
        return {m_minim - 0.5, m_maxim + 0.5};
    return {m_minim, m_maxim};
}

QRectF GraficCategories::plot() const
{
    const QFontMetricsF fm(lletra(11));
    const auto [lo, hi] = rang();
    // Room is kept for the widest label among the ticks of rang(), the same ones paintEvent
    // writes.
    double w = 0;
    for (double v : GL::ticksValors(lo, hi))
        w = std::max(w, fm.horizontalAdvance(m_format(v)));
    const double x0 = std::ceil(w) + 8;
    const double llegenda = m_series.size() > 1 ? QFontMetricsF(lletra(12)).height() + 8 : 0;
    const double dataH = fm.height() + 6;
    return QRectF(x0, 6, std::max(1.0, width() - x0 - 10), std::max(1.0, height() - 6 - dataH - llegenda));
}

double GraficCategories::xDe(qsizetype i) const
{
    const QRectF pl = plot();
    const double pas = pl.width() / double(std::max<qsizetype>(1, m_categories.size()));
    // Each category has an equal slot and its point in the middle: three in a plot 300 wide fall
    // at 50, 150 and 250 from its left edge.
    return pl.left() + pas * (double(i) + 0.5);
}

double GraficCategories::yDe(double v) const
{
    const QRectF pl = plot();
    const auto [lo, hi] = rang();
    const auto ticks = GL::ticksValors(lo, hi);
    // The axis is stretched to whichever lies further out, data or end ticks, so neither a point
    // nor a grid line falls outside the plot.
    const double a = ticks.isEmpty() ? lo : std::min(lo, ticks.first());
    const double b = ticks.isEmpty() ? hi : std::max(hi, ticks.last());
    return pl.bottom() - (v - a) / (b - a) * pl.height();
}

QList<QPolygonF> GraficCategories::linies() const
{
    QList<QPolygonF> r;
    for (const auto &s : m_series) {
        QPolygonF pol;
        // An absent value leaves its point out of this line only.
        for (qsizetype i = 0; i < s.valors.size() && i < m_categories.size(); ++i)
            if (const auto &v = s.valors.at(i); v && std::isfinite(*v))
                pol.append(QPointF(xDe(i), yDe(*v)));
        // Added even when empty, because the position in the list chooses the line's colour.
        r.append(pol);
    }
    return r;
}

void GraficCategories::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    if (buit()) {
        pintaBuit(p, rect(), lletra(13), pal.tenue);
        return;
    }
    const QRectF pl = plot();
    const QColor graella = EstilKit::ambOpacitat(pal.vora, 0.8);
    const QFont fEix = lletra(11);
    const QFontMetricsF fm(fEix);
    p.setFont(fEix);
    const auto [lo, hi] = rang();
    for (double v : GL::ticksValors(lo, hi)) {
        const double y = yDe(v);
        p.setPen(QPen(graella, 1));
        p.drawLine(QPointF(pl.left(), y), QPointF(pl.right(), y));
        p.setPen(pal.tenue);
        p.drawText(QRectF(0, y - fm.height() / 2, pl.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
            m_format(v));
    }
    // Category labels; every other one when they would touch.
    double ampleMax = 0;
    for (const auto &c : m_categories)
        ampleMax = std::max(ampleMax, fm.horizontalAdvance(c));
    const double pas = pl.width() / double(std::max<qsizetype>(1, m_categories.size()));
    // With the widest label at 50 and slots of 40, 56 / 40 rounds up to 2 and every second label
    // is written; slots of 20 give 3.
    const qsizetype salt = std::max<qsizetype>(1, qsizetype(std::ceil((ampleMax + 6) / std::max(1.0, pas))));
    p.setPen(pal.tenue);
    for (qsizetype i = 0; i < m_categories.size(); i += salt) {
        const double x = xDe(i);
        const double w = fm.horizontalAdvance(m_categories.at(i));
        p.drawText(QPointF(x - w / 2, pl.bottom() + 3 + fm.ascent()), m_categories.at(i));
    }
    const QList<QPolygonF> ls = linies();
    for (qsizetype k = 0; k < ls.size(); ++k) {
        EstilKit::linia(p, ls.at(k), EstilKit::paletaLinia(k), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::paletaLinia(k));
        // The dots mark the values themselves, and they keep a series with a single value visible
        // when there is no segment to draw.
        for (const QPointF &q : ls.at(k))
            p.drawEllipse(q, 2.5, 2.5);
    }
    if (m_series.size() > 1) {
        QStringList noms;
        for (const auto &s : m_series)
            noms.append(s.nom);
        // The height in brackets repeats the legend's room reserved in plot(), so both must change
        // together.
        pintaLlegenda(p, noms, pl.left(), height() - (QFontMetricsF(lletra(12)).height() + 8) + 4, lletra(12), pal.tenue);
    }
}

#include "moc_Grafics.cpp"
