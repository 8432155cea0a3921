/*
 * Shows the result of a strategy run as a sheet: key figure cards, the equity curve and the table
 * of trades. The constructor fixes the colours and builds the frame that stays, then calls
 * `mostra`, which can be called again for a later run and replaces the whole scrolled content.
 * Texts and their tones are prepared by helpers such as `targetesInforme` and `filaInforme`; the
 * curve and the table keep their own copy of the data and paint from it, so a repaint doesn't go
 * back to the report. The table and its heading row are separate widgets that have to agree on
 * column widths.
 */
#include "Scripts/InformeEstrategiaView.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/LletraXifres.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Falls back to grey when the text can't be read as a colour, so the result is a valid colour
// either way.
QColor fixa(const char *hex)
{
    return colorHex(QLatin1String(hex)).value_or(QColor(Qt::gray));
}

// Plain text keeps a strategy's name from being read as markup.
QLabel *etiqueta(const QString &text, const QFont &f, const QColor &color, QWidget *pare)
{
    auto *l = new QLabel(text, pare);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// Capitals are applied to the translated text. The spacing is absolute, 0.6 px between letters,
// and doesn't grow with the font.
QLabel *titolSeccio(const QString &text, const QColor &color, QWidget *pare)
{
    QFont f = lletra(11);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return etiqueta(text.toUpper(), f, color, pare);
}

QFont xifres(double punts)
{
    return lletraXifres(nullptr, punts);
}

} // namespace

// ---- the equity curve ----

CorbaCapital::CorbaCapital(QList<QPair<QDateTime, double>> punts, double capitalInicial, const QColor &linia,
    const QColor &tenue, QWidget *parent)
    : QWidget(parent)
    , m_punts(std::move(punts))
    , m_inicial(capitalInicial)
    , m_linia(linia)
    , m_tenue(tenue)
{
    // The height is fixed and the width comes from the layout, so paintEvent works out its scale
    // anew from the current width.
    setObjectName(QStringLiteral("corbaCapital"));
    setFixedHeight(180);
}

// Settles the value scale first, then the plot area that the labels leave free, and then draws
// guides, initial capital, curve and dates. With no points it still shows the scale and the line
// of the initial capital.
void CorbaCapital::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = xifres(10);
    p.setFont(f);
    const QFontMetricsF fm(f);
    // The value scale leaves room for its labels on the right and the dates
    // below; zero is not forced into the range.
    double lo = m_inicial, hi = m_inicial;
    // The range starts at the initial capital, so its line falls inside the plot even if the curve
    // stays on one side. With 10000 at the start and points at 9800 and 10400, the range is 9800
    // to 10400.
    for (const auto &pt : m_punts) {
        lo = std::min(lo, pt.second);
        hi = std::max(hi, pt.second);
    }
    // An infinite bound would make every position meaningless, so nothing is drawn.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return;
    // A flat curve would make `y` divide by zero. It is opened by 1% of the value and by at least
    // 1: 10000 becomes 9900 to 10100, and 0 becomes -1 to 1.
    if (hi - lo < 1e-9) {
        const double d = std::max(std::fabs(hi) * 0.01, 1.0);
        lo -= d;
        hi += d;
    }
    // Five percent of air on both sides keeps the line off the edges: 9800 to 10400 becomes 9770
    // to 10430.
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    const QLocale locale;
    // The label column takes the wider of the two end values plus 8 px.
    const double ampleEtiqueta = std::max(fm.horizontalAdvance(formataNumero(hi, 0, 0, locale)),
                                     fm.horizontalAdvance(formataNumero(lo, 0, 0, locale)))
        + 8;
    // The lower limit of 1 keeps the area from turning empty or negative in a very small widget.
    const QRectF area(
        0, 4, std::max(1.0, width() - ampleEtiqueta), std::max(1.0, height() - fm.height() - 8));
    // Widget coordinates grow downwards, so the value is measured up from the bottom: in 9770 to
    // 10430, 10100 lands at half height.
    const auto y = [&](double v) { return area.bottom() - (v - lo) / (hi - lo) * area.height(); };

    // Value labels and light guides at three levels.
    QColor guia = m_tenue;
    guia.setAlphaF(0.15);
    for (int k = 0; k < 3; ++k) {
        // Levels at 10%, 50% and 90% of the range; for 9770 to 10430 these are 9836, 10100 and
        // 10364.
        const double v = lo + (hi - lo) * (0.1 + 0.4 * k);
        const double yy = y(v);
        p.setPen(QPen(guia, 1));
        p.drawLine(QPointF(area.left(), yy), QPointF(area.right(), yy));
        p.setPen(m_tenue);
        // drawText takes a baseline, so the text is lowered by about half the ascent to centre the
        // figure on its guide.
        p.drawText(QPointF(area.right() + 6, yy + fm.ascent() / 2 - 1), formataNumero(v, 0, 0, locale));
    }
    // The initial capital.
    QColor regla = m_tenue;
    regla.setAlphaF(0.5);
    QPen pr(regla, 1);
    // Dash lengths count in pen widths; with a pen of 1 that means 4 px drawn and 4 px left out.
    pr.setDashPattern({4, 4});
    p.setPen(pr);
    p.drawLine(QPointF(area.left(), y(m_inicial)), QPointF(area.right(), y(m_inicial)));
    // Must come before the first and last points are read, which an empty list doesn't have.
    if (m_punts.isEmpty())
        return;
    // Takes the first and last points as the ends of the time axis, so the list has to be in time
    // order.
    const qint64 t0 = m_punts.constFirst().first.toMSecsSinceEpoch();
    const qint64 t1 = m_punts.constLast().first.toMSecsSinceEpoch();
    // At least one millisecond, so that a single point doesn't divide by zero.
    const double dt = std::max<double>(1, double(t1 - t0));
    // Places points by elapsed time, not by their index: a gap in the data shows as a longer
    // stretch of line.
    const auto x = [&](const QDateTime &d) {
        return area.left() + double(d.toMSecsSinceEpoch() - t0) / dt * area.width();
    };
    QPainterPath cami;
    cami.moveTo(x(m_punts.constFirst().first), y(m_punts.constFirst().second));
    for (qsizetype i = 1; i < m_punts.size(); ++i)
        cami.lineTo(x(m_punts[i].first), y(m_punts[i].second));
    p.setPen(QPen(m_linia, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cami);
    // Dates at the start, middle and end.
    p.setPen(m_tenue);
    const double yData = area.bottom() + fm.ascent() + 4;
    for (int k = 0; k < 3; ++k) {
        // Evenly spaced in time like the curve, so a ten-day span is labelled at days 0, 5 and 10.
        // The middle date need not be that of a point.
        const QDateTime d = QDateTime::fromMSecsSinceEpoch(t0 + qint64(dt * k / 2));
        const QString t = locale.toString(d.date(), QLocale::ShortFormat);
        const double w = fm.horizontalAdvance(t);
        // Centred on its position and then pushed inside the plot: a first date 60 px wide would
        // start at -30 and starts at 0.
        const double xx = std::clamp(area.left() + area.width() * k / 2 - w / 2, 0.0, area.right() - w);
        p.drawText(QPointF(xx, yData), t);
    }
}

// ---- the trades ----

TaulaOperacions::TaulaOperacions(QList<FilaInforme> files, const Colors &colors, QWidget *parent)
    : QWidget(parent)
    , m_files(std::move(files))
    , m_colors(colors)
{
    setObjectName(QStringLiteral("taulaOperacions"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As tall as all its rows together; the sheet's scroll area does the scrolling. Rounded up so
    // that a fractional row height doesn't cut the last row.
    setFixedHeight(int(std::ceil(altFila * double(m_files.size()))));
}

QSize TaulaOperacions::sizeHint() const
{
    return {600, int(std::ceil(altFila * double(m_files.size())))};
}

// Gives the start and width of the six columns. Five are fixed and add up to 510; the last takes
// what is left, so a width of 800 gives it 290, and below 510 it gets 0.
QList<QPair<double, double>> TaulaOperacions::columnes(double ample)
{
    // `mostra` repeats these widths for the heading row; change both together or the headings
    // drift away from their figures.
    static const double fixes[] = {30, 60, 170, 170, 80};
    QList<QPair<double, double>> r;
    double x = 0;
    for (double w : fixes) {
        r.append({x, w});
        x += w;
    }
    r.append({x, std::max(0.0, ample - x)});
    return r;
}

// Shortens the left part and keeps the end: "Entry · breakout · 101.5" may lose letters of "Entry
// · breakout", but " · 101.5" stays.
QString TaulaOperacions::textDetall(const QString &text, const QFontMetricsF &fm, double ample)
{
    if (fm.horizontalAdvance(text) <= ample)
        return text;
    // The price after the last separator is a figure and stays whole; the
    // ids and the comment before it give way.
    const qsizetype tall = text.lastIndexOf(QStringLiteral(" · "));
    // With no separator there is no price to protect, and the text is cut at the end.
    if (tall < 0)
        return fm.elidedText(text, Qt::ElideRight, ample);
    // Includes the separator itself. The left part gets the width that remains, or 0 if the price
    // alone already fills the cell.
    const QString preu = text.mid(tall);
    return fm.elidedText(text.left(tall), Qt::ElideRight, std::max(0.0, ample - fm.horizontalAdvance(preu)))
        + preu;
}

void TaulaOperacions::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QFont f = xifres(12);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const auto cols = columnes(width());
    // Only the rows the exposed rectangle touches.
    const qsizetype primera = std::max<qsizetype>(0, qsizetype(e->rect().top() / altFila));
    // One past the last row to draw: an exposed bottom edge inside row 7 gives 8. The limit to the
    // number of rows covers the pixel added by rounding the height up.
    const qsizetype darrera
        = std::min<qsizetype>(m_files.size(), qsizetype(e->rect().bottom() / altFila) + 1);
    const double linia = fm.height();
    for (qsizetype i = primera; i < darrera; ++i) {
        const FilaInforme &fila = m_files[i];
        // Text begins 3 px below the top of the row; the second line of a cell starts one line
        // height plus 1 px further down.
        const double y0 = double(i) * altFila + 3;
        // Left-aligned cells give up 4 px on the right so that neighbours don't touch;
        // right-aligned ones use the full width to line up with their heading.
        const auto text = [&](int c, double y, const QString &t, const QColor &color, bool dreta) {
            p.setPen(color);
            const QRectF r(cols[c].first, y, cols[c].second - (dreta ? 0 : 4), linia);
            p.drawText(r, (dreta ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                fm.elidedText(t, Qt::ElideRight, r.width()));
        };
        text(0, y0, fila.num, m_colors.text, false);
        text(1, y0, fila.costat, fila.llarg ? m_colors.guany : m_colors.perdua, false);
        // Like `text`, but shortens with `textDetall` so that the price at the end stays readable.
        const auto detall = [&](int c, double y, const QString &t) {
            p.setPen(m_colors.tenue);
            const QRectF r(cols[c].first, y, cols[c].second - 4, linia);
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop, textDetall(t, fm, r.width()));
        };
        text(2, y0, fila.entrada, m_colors.text, false);
        detall(2, y0 + linia + 1, fila.entradaDetall);
        text(3, y0, fila.sortida, m_colors.text, false);
        detall(3, y0 + linia + 1, fila.sortidaDetall);
        text(4, y0, fila.quantitat, m_colors.text, true);
        // Gain and loss have their own colours; the remaining tones use the normal text colour.
        // The side in column 1 is coloured by long or short, not by the result.
        const QColor cr = fila.toResultat == ToInforme::guany ? m_colors.guany
            : fila.toResultat == ToInforme::perdua            ? m_colors.perdua
                                                              : m_colors.text;
        text(5, y0, fila.resultat, cr, true);
        text(5, y0 + linia + 1, fila.resultatPct, m_colors.tenue, true);
        p.setPen(QPen(m_colors.divisor, 1));
        // Half a pixel above the row's lower edge, which keeps the line of the last row inside the
        // widget.
        const double yd = double(i + 1) * altFila - 0.5;
        p.drawLine(QPointF(0, yd), QPointF(width(), yd));
    }
}

// ---- the sheet ----

InformeEstrategiaView::InformeEstrategiaView(const Entorn *entorn, const QString &nom,
    const std::optional<ResultatPine::Estrategia> &estrategia, const QList<double> &temps,
    const std::optional<QString> &moneda, const TemaAplicada &tema, QWidget *parent)
    : QDialog(parent)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("informeEstrategia"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(ample, alt);
    const bool clar = tema.fonsClar;
    // On a light background the sheet takes the theme's panel colour; on a dark one it uses its
    // own fixed colour. The colours are chosen here once, and `mostra` reuses them for each new
    // run.
    const QColor fons = clar ? tema.panell() : fixa("#0c0f14");
    m_colors.text = fixa(clar ? "#1f2430" : "#d6dae2");
    m_colors.tenue = fixa(clar ? "#6b7280" : "#7b8494");
    m_colors.guany = fixa(clar ? "#0e7d76" : "#2fc3ba");
    m_colors.perdua = fixa(clar ? "#c62828" : "#ef5350");
    m_colors.divisor = fixa(clar ? "#dcdfe6" : "#262c38");
    const QColor text = m_colors.text;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fons);
    pal.setColor(QPalette::Base, fons);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Button, fons);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto *capcalera = new QHBoxLayout;
    capcalera->setContentsMargins(14, 14, 14, 14);
    m_titol = etiqueta(nom, lletra(15, QFont::DemiBold), text, this);
    capcalera->addWidget(m_titol, 1);
    m_tanca = new QPushButton(this);
    m_tanca->setObjectName(QStringLiteral("tanca"));
    m_tanca->setFlat(true);
    // In a dialog an auto-default button answers to Enter; this one should close the sheet on a
    // click.
    m_tanca->setAutoDefault(false);
    m_tanca->setIcon(iconaSimbol(QStringLiteral("xmark"), text, 14));
    m_tanca->setToolTip(::tr("Tanca"));
    m_tanca->setAccessibleName(::tr("Tanca"));
    connect(m_tanca, &QPushButton::clicked, this, &QDialog::reject);
    capcalera->addWidget(m_tanca);
    columna->addLayout(capcalera);
    // The divider is a 1 px frame filled with its Window colour, hence the auto fill.
    auto *linia = new QFrame(this);
    linia->setFixedHeight(1);
    linia->setAutoFillBackground(true);
    QPalette pl = linia->palette();
    pl.setColor(QPalette::Window, m_colors.divisor);
    linia->setPalette(pl);
    columna->addWidget(linia);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which is what gives the table's last column
    // its room.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Being there for short reports too, the bar doesn't change the content's width from one run
    // to the next.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    columna->addWidget(m_scroll, 1);
    // Holds the header at the top when there is no report to show.
    columna->addStretch(0);
    // Comes last: it needs the colours, the title and the scroll area made above.
    mostra(nom, estrategia, temps, moneda);
}

// Replaces everything below the header for a new run. The old content is deleted at once, so it
// must not be called from a signal of a widget inside that content.
void InformeEstrategiaView::mostra(const QString &nom,
    const std::optional<ResultatPine::Estrategia> &estrategia, const QList<double> &temps,
    const std::optional<QString> &moneda)
{
    setWindowTitle(nom);
    m_titol->setText(nom);
    // The new content where the reader was: a run that follows the chart
    // does not send them back to the top.
    const int desplacat = m_scroll->verticalScrollBar()->value();
    // These point at widgets inside the old content and are let go before it is deleted. Those a
    // report doesn't fill stay null, such as `m_taula` when there are no trades.
    m_targetes.clear();
    m_corba = nullptr;
    m_taula = nullptr;
    m_sense = nullptr;
    // `takeWidget` gives the ownership back. On the first call there is no content, and deleting
    // null does nothing.
    delete m_scroll->takeWidget();
    // Without a report the sheet is empty.
    m_scroll->setVisible(estrategia.has_value());
    if (!estrategia)
        return;
    const ResultatPine::Estrategia &informe = *estrategia;
    const QColor text = m_colors.text, tenue = m_colors.tenue;
    auto *cos = new QWidget;
    auto *seccions = new QVBoxLayout(cos);
    seccions->setContentsMargins(14, 14, 14, 14);
    seccions->setSpacing(14);

    // Key figures, four to a row.
    auto *graella = new QGridLayout;
    graella->setHorizontalSpacing(10);
    graella->setVerticalSpacing(10);
    const QLocale locale;
    const QList<TargetaInforme> ts = targetesInforme(informe, moneda, locale);
    for (qsizetype i = 0; i < ts.size(); ++i) {
        const TargetaInforme &t = ts[i];
        TargetaKPI::Dades d;
        d.titol = t.titol;
        d.valor = t.valor;
        d.detall = t.detall;
        switch (t.to) {
        case ToInforme::neutre:
            d.color = text;
            break;
        case ToInforme::guany:
            d.color = m_colors.guany;
            break;
        case ToInforme::perdua:
            d.color = m_colors.perdua;
            break;
        // Sets no colour, leaving the one `Dades` starts with.
        case ToInforme::primari:
            break;
        }
        auto *k = new TargetaKPI(m_entorn, d, cos);
        // Lets the cards shrink below their natural width so that four fit in a row.
        k->setMinimumWidth(10);
        // Four cards share the width: a long title (the card's first line)
        // or detail (its last, which holds figures) takes a second line
        // rather than losing its end.
        const auto linies = k->findChildren<TextKit *>(Qt::FindDirectChildrenOnly);
        if (!linies.isEmpty())
            linies.first()->setMultilinia(true);
        // The last line is the detail only if there is one; the count check keeps the value from
        // being taken for it in a card of two lines.
        if (d.detall && linies.size() > 2)
            linies.last()->setMultilinia(true);
        m_targetes.append(k);
        // Four to a row: card 5 goes to row 1, column 1.
        graella->addWidget(k, int(i / 4), int(i % 4));
    }
    // Equal stretch keeps the columns the same width whatever the cards hold, also when the last
    // row is not full.
    for (int c = 0; c < 4; ++c)
        graella->setColumnStretch(c, 1);
    seccions->addLayout(graella);

    // The equity curve.
    auto *capital = new QVBoxLayout;
    capital->setSpacing(6);
    capital->addWidget(titolSeccio(::tr("Capital"), tenue, cos));
    // Pairs the times with the equity values. The line takes its colour from the net profit, and
    // exactly 0 counts as a gain.
    m_corba = new CorbaCapital(zipTemps(temps, informe.equity), informe.capitalInicial,
        informe.beneficiNet >= 0 ? m_colors.guany : m_colors.perdua, tenue, cos);
    capital->addWidget(m_corba);
    seccions->addLayout(capital);

    // The trades.
    auto *ops = new QVBoxLayout;
    ops->setSpacing(4);
    ops->addWidget(titolSeccio(::tr("Operacions"), tenue, cos));
    auto *capFila = new QWidget(cos);
    capFila->setFixedHeight(18);
    {
        const QFont f = lletra(11);
        const QStringList noms{QStringLiteral("#"), ::tr("Costat"), ::tr("Entrada"), ::tr("Sortida"),
            ::tr("Quantitat"), ::tr("Resultat")};
        auto *h = new QHBoxLayout(capFila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // The same widths as in `TaulaOperacions::columnes`. The sixth heading has no fixed width
        // and stretches, as the last column does there.
        const int amples[] = {30, 60, 170, 170, 80};
        for (int c = 0; c < 6; ++c) {
            auto *l = etiqueta(noms[c], f, tenue, capFila);
            // Quantity and result are aligned right, as the table paints their figures.
            l->setAlignment((c >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            if (c < 5)
                l->setFixedWidth(amples[c]);
            h->addWidget(l, c == 5 ? 1 : 0);
        }
    }
    ops->addWidget(capFila);
    const QList<ResultatPine::Estrategia::Operacio> llista = operacionsInforme(informe);
    // With no trades a sentence takes the table's place; the heading row stays.
    if (llista.isEmpty()) {
        m_sense = etiqueta(::tr("Cap operació amb aquestes espelmes."), lletra(12), tenue, cos);
        m_sense->setContentsMargins(0, 8, 0, 8);
        ops->addWidget(m_sense);
    } else {
        QList<FilaInforme> files;
        files.reserve(llista.size());
        // Texts are formatted once here, so scrolling through a long table doesn't format them
        // again.
        for (const auto &o : llista)
            files.append(filaInforme(o, moneda, locale));
        m_taula = new TaulaOperacions(std::move(files), m_colors, cos);
        ops->addWidget(m_taula);
    }
    seccions->addLayout(ops);
    // Takes up spare height, so a short report stays at the top.
    seccions->addStretch(1);
    m_scroll->setWidget(cos);
    if (desplacat > 0) {
        QScrollBar *barra = m_scroll->verticalScrollBar();
        // Waits for the event loop, since the scroll bar gets the range of the new content when
        // that is laid out; set now, the value could be cut to a smaller range. A shorter report
        // stops at its end. With the bar as context, the call is dropped if the sheet is destroyed
        // first.
        QTimer::singleShot(0, barra, [barra, desplacat] { barra->setValue(desplacat); });
    }
}

#include "moc_InformeEstrategiaView.cpp"
