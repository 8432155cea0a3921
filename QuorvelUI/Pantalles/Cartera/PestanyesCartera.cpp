/*
 * Fills the three tabs of the portfolio screen, distribution rings, returns and movements, from
 * one PantallaCartera passed to their mostra methods. A mostra compares the data it needs with the
 * copy kept from its last call and returns early when nothing changed, so repeated refreshes keep
 * the existing widgets. When something did change, the first two tabs empty their layout and build
 * new widgets, while the movements tab keeps its table and swaps the records behind it, replacing
 * just the totals strip. Clicks on a contributor bar or a table row leave the tab through the
 * shared NavegacioClosa pointer, which is checked for null before use.
 */
#include "Pantalles/Cartera/PestanyesCartera.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/Grafics.h"
#include "Kit/LletraXifres.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/GestioCarteres.h"
#include "Pantalles/NomTipus.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Color::perSigne;

// Keeps the order of the pairs, so the order chosen by GestioCarteres::ordenades reaches the chart
// unchanged.
QList<SerieNomenada> series(const QList<std::pair<QString, SerieTemporal>> &parells)
{
    QList<SerieNomenada> r;
    for (const auto &[nom, serie] : parells)
        r.append(SerieNomenada{nom, serie});
    return r;
}

// The currency is captured by copy because the chart keeps the formatter after the mostra call
// that made it has returned. The locale is read at each call, so a later change of the default
// locale shows up the next time a value is formatted.
FormatValor diners(const Moneda &m)
{
    return [m](double v) { return formataDiners(v, m, 0, QLocale()); };
}

// Empties a layout, nested ones included, but leaves the layout itself in place so that the caller
// can refill it.
void buida(QLayout *l)
{
    // Taking an item shifts the rest down, so index 0 is read until takeAt returns null.
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            // deleteLater waits for the event loop, so without hiding the old widget first it
            // could still be seen among the new ones.
            w->hide();
            w->deleteLater();
        } else if (QLayout *f = it->layout()) {
            buida(f);
        }
        // takeAt hands the item over to the caller. For a widget this frees just the layout's
        // wrapper, and for a nested layout the item is the layout itself, which has to be emptied
        // first.
        delete it;
    }
}

} // namespace

// ---- distribution ----

PestanyaDistribucio::PestanyaDistribucio(const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("pestanya-distribucio"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 6, 0, 0);
    m_graella = new QWidget(this);
    // Passing m_graella as the parent installs this as its layout, and mostra reaches it again
    // through m_graella->layout().
    new GraellaAdaptable(460, 20, 8, Qt::AlignLeft | Qt::AlignTop, m_graella);
    l->addWidget(m_graella);
}

// Rebuilds all four rings at once when the distribution or the currency differs from what is on
// screen.
void PestanyaDistribucio::mostra(const PantallaCartera &d)
{
    // The currency is part of the comparison because the ring amounts are formatted with it: the
    // same slices in another currency still need new widgets.
    const auto llegit = std::make_pair(d.distribucio(), d.moneda);
    if (m_mostrat == llegit)
        return;
    m_mostrat = llegit;
    buida(m_graella->layout());
    // The table below stores pointers into this copy, so it has to live until the loop ends.
    const DistribucioCartera dist = llegit.first;
    // The texts are kept here in the source language and go through ::tr inside the loop, which
    // leaves the raw title available as an object name.
    const struct {
        const char *titol;
        const char *subtitol;
        const QList<TrosAnella> *trossos;
    } figures[] = {{perTraduir("Per plataforma"), "", &dist.plataforma},
        {perTraduir("Per tipus"), "", &dist.tipus}, {perTraduir("Per divisa"), "", &dist.moneda},
        {perTraduir("Per sector"), perTraduir("Fons, cripto i valors sense sector conegut van a «Altres»"),
            &dist.sector}};
    for (const auto &f : figures) {
        QList<GeometriaKit::Tros> t;
        // The backend names the type slices by their codes.
        const bool perCodi = f.trossos == &dist.tipus;
        for (const TrosAnella &x : *f.trossos) {
            QString nom = perCodi ? nomTipus(x.nom) : x.nom;
            // A type name gets its first letter upper-cased. The empty check matters because an
            // empty string has no position 0.
            if (perCodi && !nom.isEmpty())
                nom[0] = nom.at(0).toUpper();
            t.append(GeometriaKit::Tros{nom, x.simbol, x.valor, x.logo});
        }
        auto *anella = new Anella(m_entorn, t, 200, true, diners(d.moneda));
        // A figure without a subtitle holds "", whose first character is the terminating zero, so
        // it gets an empty QString without a call to ::tr.
        auto *fig = new Figura(
            m_entorn, ::tr(f.titol), *f.subtitol ? ::tr(f.subtitol) : QString(), anella, m_graella);
        // The name comes from the untranslated title, so finding a figure by name works the same
        // in any interface language.
        fig->setObjectName(QString::fromUtf8(f.titol));
        m_graella->layout()->addWidget(fig);
    }
}

// ---- returns: the contributors' bars ----

BarresRendiment::BarresRendiment(const Entorn *entorn, const QList<RendimentPosicio> &items,
    const Moneda &moneda, NavegacioClosa *navegacio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_items(items)
    , m_parts(parts(items))
    , m_moneda(moneda)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("barresRendiment"));
    // Without tracking, move events arrive only while a button is pressed, and the cursor would
    // not change on plain hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *l = new Logo(
            entorn, items.at(i).logo.value_or(QString()), items.at(i).inicial.value_or(QString()), 20, this);
        // Lets clicks, moves and tooltips over a logo reach this widget, whose hit test works on
        // whole rows.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The row index in the name is how paintEvent finds the logo that belongs to a row.
        l->setObjectName(QStringLiteral("logo-%1").arg(i));
    }
}

// Scales the bars against the largest gain or loss by absolute value, so the longest one fills its
// half. Amounts of 200, -50 and 0 give 1, 0.25 and 0; the sign is dropped here and fila picks the
// side from pnl.
QList<double> BarresRendiment::parts(const QList<RendimentPosicio> &items)
{
    double m = 0;
    for (const RendimentPosicio &r : items)
        m = std::max(m, std::abs(r.pnl));
    QList<double> p;
    // When all amounts are zero, or the list is empty, the maximum stays 0 and the test avoids a
    // division by zero.
    for (const RendimentPosicio &r : items)
        p.append(m > 0 ? std::abs(r.pnl) / m : 0.0);
    return p;
}

// Both the width measurement in fila and the drawing in paintEvent use this text, so the column is
// wide enough for what is painted. The percentage is left out when the record has none.
QString BarresRendiment::textImport(const RendimentPosicio &r) const
{
    QString t = formataDiners(r.pnl, m_moneda, 0, QLocale());
    if (r.pnlPct)
        t += QStringLiteral(" · ") + formataPct(r.pnlPct, 1, true, QLocale());
    return t;
}

// At least 22, the height of the bar area, or the text height when that is larger, plus 10 for the
// 5 pixels that fila leaves above and below. A 16 pt line measuring 18 gives rows of 32.
double BarresRendiment::alturaFila() const
{
    return std::max(22.0, QFontMetricsF(lletra(16)).height()) + 10;
}

// Works out a row's rectangles from the current width and fonts; painting uses them directly. With
// width 700, rows of 32 and an amount column of 150, row 2 starts at y = 68, the bar area runs
// from x = 242 to 538, each half is 147.5 and the centre line stands at 389.5. A loss with part
// 0.25 then spans 36.875 to the left, starting at 352.625. The index must be valid, since
// m_items.at is called with it.
BarresRendiment::FilaPintada BarresRendiment::fila(qsizetype i) const
{
    FilaPintada f;
    const double h = alturaFila();
    const double y = i * (h + 2);
    f.fila = QRectF(0, y, width(), h);
    // One width for every amount, so that the centre lines line up.
    double ampleImport = 150;
    // The widest text of the whole list decides, not this row's own, with 150 as the floor and 2
    // pixels to spare.
    const QFontMetricsF mi(lletraXifres(entorn(), 16));
    for (const RendimentPosicio &r : m_items)
        ampleImport = std::max(ampleImport, mi.horizontalAdvance(textImport(r)) + 2);
    f.nom = QRectF(0, y + 5, 230, h - 10);
    f.import = QRectF(width() - ampleImport, y + 5, ampleImport, h - 10);
    // 12 pixels separate the bar area from the name and from the amount. In a very narrow widget
    // the subtraction goes negative, and the clamp turns that into an empty bar.
    f.barra = QRectF(230 + 12, y + (h - 22) / 2, std::max(0.0, f.import.left() - 12 - (230 + 12)), 22);
    const double meitat = std::max(0.0, (f.barra.width() - 1) / 2);
    f.centre = QRectF(f.barra.left() + meitat, f.barra.top(), 1, 22);
    const double part = m_parts.value(i);
    const double pnl = m_items.at(i).pnl;
    const double cy = f.barra.center().y() - 8;
    // Losses grow leftwards from the centre line and gains rightwards. The rectangle that does not
    // apply stays empty, which paintEvent takes as nothing to draw; for a zero amount that is
    // both.
    if (pnl < 0 && part > 0)
        f.perdua = QRectF(f.centre.left() - part * meitat, cy, part * meitat, 16);
    if (pnl > 0 && part > 0)
        f.guany = QRectF(f.centre.right(), cy, part * meitat, 16);
    return f;
}

// Returns -1 above the first row, below the last one and in the 2-pixel gaps. With rows of 32 the
// step is 34: y = 70 falls 2 pixels into row 2, while y = 67 is 33 pixels into row 1 and so lies
// in the gap.
qsizetype BarresRendiment::filaA(QPointF p) const
{
    const double h = alturaFila() + 2;
    // floor, not plain truncation: y = -1 must give row -1, whereas truncating would give row 0
    // and pass the checks below.
    const qsizetype i = qsizetype(std::floor(p.y() / h));
    return i >= 0 && i < m_items.size() && p.y() - i * h <= alturaFila() ? i : -1;
}

// Accepts whatever filaA returns, -1 included. Currency rows have no value page to open, so a
// click on them does nothing, and the ticker is passed on in upper case.
void BarresRendiment::clica(qsizetype i)
{
    if (i < 0 || i >= m_items.size() || m_items.at(i).esMoneda() || !m_navegacio)
        return;
    m_navegacio->setRutaWeb(std::nullopt);
    m_navegacio->setValorObert(m_items.at(i).ticker.toUpper());
}

// The last row has no gap after it, hence the -2: three rows of 32 give 3 * 34 - 2 = 100. The
// vertical policy is Fixed, so this becomes the real height, rounded up so that the last row is
// not cut.
QSize BarresRendiment::sizeHint() const
{
    const double h = m_items.isEmpty() ? 0 : m_items.size() * (alturaFila() + 2) - 2;
    return QSize(600, int(std::ceil(h)));
}

// Only the width may shrink; the rows keep their full height.
QSize BarresRendiment::minimumSizeHint() const
{
    return QSize(430, sizeHint().height());
}

void BarresRendiment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = paleta();
    const QFont fn = lletra(16);
    const QFont fi = lletraXifres(entorn(), 16);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const FilaPintada f = fila(i);
        const RendimentPosicio &r = m_items.at(i);
        // The logos are child widgets outside any layout, and their place depends on the font and
        // row height, so they are set here from the same geometry as the painted parts.
        if (QWidget *logo
            = findChild<QWidget *>(QStringLiteral("logo-%1").arg(i), Qt::FindDirectChildrenOnly))
            logo->setGeometry(0, int(f.nom.center().y() - 10), 20, 20);
        p.setFont(fn);
        p.setPen(pal.tinta);
        // Leaves room for the 20-pixel logo and 8 more before the name; longer names are cut with
        // an ellipsis.
        const QRectF t = f.nom.adjusted(28, 0, 0, 0);
        p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(fn).elidedText(r.nom, Qt::ElideRight, t.width()));
        p.fillRect(f.centre, EstilKit::ambOpacitat(pal.tenue, 0.4));
        // At most one of the two rectangles has an area, because the sign of pnl decides which one
        // fila fills.
        for (const auto &[rect, color] :
            {std::pair{f.perdua, Color::baixa()}, std::pair{f.guany, Color::puja()}}) {
            if (rect.isEmpty())
                continue;
            QPainterPath c;
            c.addRoundedRect(rect, 3, 3);
            p.fillPath(c, EstilKit::ambOpacitat(color, 0.9));
        }
        p.setFont(fi);
        const QColor c = perSigne(r.pnl);
        // perSigne may give an invalid colour, and the amount then falls back to the normal ink.
        p.setPen(c.isValid() ? c : pal.tinta);
        p.drawText(f.import, Qt::AlignRight | Qt::AlignVCenter, textImport(r));
    }
}

void BarresRendiment::mouseMoveEvent(QMouseEvent *e)
{
    setCursor(filaA(e->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    WidgetKit::mouseMoveEvent(e);
}

void BarresRendiment::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        clica(filaA(e->position()));
    WidgetKit::mouseReleaseEvent(e);
}

// Tooltips are resolved by row here because one widget paints them all. They show the full name,
// which the painted text may have shortened, and a pointer between rows hides the tip.
bool BarresRendiment::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const qsizetype i = filaA(h->pos());
        if (i >= 0)
            QToolTip::showText(h->globalPos(), m_items.at(i).nom, this);
        else
            QToolTip::hideText();
        return true;
    }
    return WidgetKit::event(e);
}

// ---- returns: the tab ----

PestanyaRendiment::PestanyaRendiment(const Entorn *entorn, NavegacioClosa *navegacio, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("pestanya-rendiment"));
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(0);
}

// Compares everything construeix draws from: positions, returns, charts and currency. A change in
// any of them rebuilds the whole column.
void PestanyaRendiment::mostra(const PantallaCartera &d)
{
    Llegit l{d.rendimentPosicions(), d.rend, d.grafs, d.moneda};
    if (m_mostrat == l)
        return;
    m_mostrat = std::move(l);
    buida(m_columna);
    // buida has just scheduled the old bars for deletion, and construeix sets the pointer again
    // only when there are positions, so a stale one must not survive.
    m_barres = nullptr;
    construeix(d);
}

// Appends from top to bottom and expects an empty column, so mostra has to clear it first.
void PestanyaRendiment::construeix(const PantallaCartera &d)
{
    const Entorn *e = m_entorn;
    const QLocale loc;
    const Moneda &m = d.moneda;
    // Who brings the gain.
    m_columna->addWidget(new Seccio(e, ::tr("Qui aporta el guany"), this));
    const QList<RendimentPosicio> items = d.rendimentPosicions();
    if (items.isEmpty()) {
        m_columna->addWidget(new Buit(e, ::tr("Encara no hi ha prou dades."), this));
    } else {
        m_barres = new BarresRendiment(e, items, m, m_navegacio, this);
        m_columna->addWidget(m_barres);
        m_columna->addSpacing(6);
        auto *pista = new Pista(e,
            ::tr("Plusvàlua latent de cada posició, de la que més guanya a la que més perd. A l'efectiu, el "
                 "guany "
                 "de canvi."),
            this);
        pista->setMultilinia(true);
        m_columna->addWidget(pista);
    }

    // What was really earned.
    const Rendibilitat &rend = d.rend;
    // The block needs both the money and the time figures, which are dereferenced below. Without
    // either, the tab goes straight from the bars to the value charts.
    if (!rend.buit && rend.diners && rend.temps) {
        auto *bloc = new QWidget(this);
        bloc->setObjectName(QStringLiteral("rendibilitat"));
        auto *b = new QVBoxLayout(bloc);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(0);
        const Diners &di = *rend.diners;
        const Temps &te = *rend.temps;
        b->addWidget(new Seccio(e, ::tr("Quant has guanyat de debò"), bloc));
        b->addSpacing(10);
        auto *kpis = new FilaKPI(10, bloc);
        // Captures by reference, which is fine because it is called only within this block while
        // kpis and e are in scope.
        const auto kpi
            = [&](const QString &titol, const QString &valor, const QString &detall, const QColor &c) {
                  TargetaKPI::Dades dd;
                  dd.titol = titol;
                  dd.valor = valor;
                  dd.detall = detall;
                  dd.color = c;
                  kpis->afegeix(new TargetaKPI(e, dd, kpis), 1);
              };
        kpi(::tr("TIR"), formataPct(di.tir, 1, true, loc),
            ::tr("anual, comptant quan hi vas posar cada euro"), perSigne(di.tir));
        // Prefers the annual figure and falls back to the total. The caption then drops the word
        // for annual and the value gets no sign colour, so a total is not read as a yearly rate.
        kpi(::tr("Rendiment del que tenies"), formataPct(te.anual ? te.anual : te.total, 1, true, loc),
            te.anual ? ::tr("anual, sense l'efecte d'aportar (TWR)") : ::tr("sense l'efecte d'aportar (TWR)"),
            te.anual ? perSigne(te.anual) : QColor());
        kpi(::tr("Hi has posat"), formataDiners(di.posat, m, 2, loc),
            ::tr("i n'has tret %@", formataDiners(di.tret, m, 2, loc)), {});
        kpi(::tr("Guany"), formataDiners(di.guany, m, 2, loc), ::tr("en %@ anys", formataFix(di.anys, 1)),
            perSigne(di.guany));
        b->addWidget(kpis);
        b->addSpacing(14);
        auto *cols = new Columnes(24, bloc);
        auto *expl = new QWidget(cols);
        auto *el = new QVBoxLayout(expl);
        el->setContentsMargins(0, 0, 0, 0);
        el->setSpacing(8);
        auto *cap = new TextKit(e, ::tr("LES DUES XIFRES, I PER QUÈ NO SÓN IGUALS"), 13, QFont::Normal, expl);
        cap->setTo(TextKit::To::tenue);
        cap->setMajuscules(true, 0.6);
        el->addWidget(cap);
        for (const auto &[terme, text] : {std::pair{::tr("TIR"),
                                              ::tr("Compta QUAN hi vas posar cada euro. Si vas carregar fort "
                                                   "just abans d'una caiguda, ho nota. És "
                                                   "el teu resultat com a inversor.")},
                 std::pair{::tr("TWR"),
                     ::tr("Treu l'efecte d'entrar i sortir diners i deixa només com s'ha comportat el que "
                          "tenies. És el "
                          "que publiquen els fons, i l'única que es pot comparar amb un índex.")}}) {
            auto *fila = new QWidget(expl);
            auto *fl = new QVBoxLayout(fila);
            fl->setContentsMargins(0, 0, 0, 0);
            fl->setSpacing(2);
            fl->addWidget(new TextKit(e, terme, 14, QFont::DemiBold, fila));
            auto *x = new TextKit(e, text, 14, QFont::Normal, fila);
            x->setTo(TextKit::To::tenue);
            x->setMultilinia(true);
            fl->addWidget(x);
            el->addWidget(fila);
        }
        cols->afegeix(expl, 1);
        if (te.perAny && !te.perAny->isEmpty()) {
            QList<FilaMini> files;
            for (const RendimentAny &a : *te.perAny)
                files.append(
                    FilaMini{QString::number(a.any), formataPct(a.pct, 1, true, loc), perSigne(a.pct), {}});
            auto *mini = new MiniTaula(e, ::tr("Any per any"), files, cols);
            mini->setObjectName(QStringLiteral("anyPerAny"));
            mini->setFixedWidth(220);
            cols->afegeix(mini);
        }
        b->addWidget(cols);
        QList<SerieNomenada> crua;
        // The chart below is created even without this series, and then receives an empty list.
        if (rend.serieCrua)
            crua.append(SerieNomenada{::tr("El que has tingut de debò"), *rend.serieCrua});
        b->addWidget(new Figura(e, ::tr("El que has tingut, dia a dia"),
            ::tr("Reconstruït de les teves operacions: el que tenies cada dia, al preu d'aquell dia"),
            new GraficLinia(e, crua, 220, {}, diners(m), std::nullopt, QString()), bloc));
        // Shown only when at least one position was left out of the calculation. The names under
        // it are a separate optional field, so the note can appear without them.
        if (rend.sense && *rend.sense >= 1) {
            b->addSpacing(8);
            auto *nota = new Pista(e,
                ::tr("Calculat amb %d posicions. En queden %d fora perquè són un saldo declarat i no diuen "
                     "quan les "
                     "vas comprar: obre'ls l'historial des de la fitxa de cada una i hi entraran.",
                    rend.amb.value_or(0), *rend.sense),
                bloc);
            nota->setObjectName(QStringLiteral("notaSense"));
            nota->setMultilinia(true);
            b->addWidget(nota);
            if (rend.nomsSense && !rend.nomsSense->isEmpty()) {
                auto *noms
                    = new TextKit(e, rend.nomsSense->join(QStringLiteral(", ")), 13, QFont::Normal, bloc);
                noms->setObjectName(QStringLiteral("nomsSense"));
                noms->setColor(EstilKit::ambOpacitat(Entorn::paletaDe(e).tenue, 0.7));
                noms->setMultilinia(true);
                b->addSpacing(2);
                b->addWidget(noms);
            }
        }
        m_columna->addWidget(bloc);
    }

    // The value charts.
    QString subtitol = ::tr("Simulació: què hauria valgut la barreja d'avui. No és el teu historial real");
    // The count of real days extends the subtitle once there is at least one, while the text keeps
    // saying that the curve is a simulation.
    if (d.grafs.diesReals && *d.grafs.diesReals >= 1)
        subtitol += ::tr(", que es comença a guardar ara (%d dies)", *d.grafs.diesReals);
    auto *evolucio = new Figura(e, ::tr("Evolució del valor"), subtitol,
        new GraficLiniaNavegable(e,
            series(GestioCarteres::ordenades(
                d.grafs.series.valor, {QStringLiteral("Simulació amb les posicions d'avui")})),
            365, QString(), diners(m)),
        this);
    evolucio->setObjectName(QStringLiteral("evolucio"));
    m_columna->addWidget(evolucio);
    // The comparison is on a base of 100, not in money, so its axis uses plain whole numbers. A
    // value that is not finite becomes a dash.
    const FormatValor pla
        = [](double v) { return std::isfinite(v) ? QLocale().toString(v, 'f', 0) : QString(QChar(0x2014)); };
    auto *contra = new Figura(e, ::tr("La teva barreja contra els índexs"), ::tr("Base 100 fa un any"),
        new GraficLinia(e,
            series(
                GestioCarteres::ordenades(d.grafs.series.comparativa, {QStringLiteral("La teva cartera")})),
            220, {}, pla, std::nullopt, QString()),
        this);
    contra->setObjectName(QStringLiteral("comparativa"));
    m_columna->addWidget(contra);
    const QMap<QString, double> rendiment = d.grafs.rendiment();
    // An empty map would leave a blank row and its spacing, so the whole strip is skipped.
    if (!rendiment.isEmpty()) {
        m_columna->addSpacing(6);
        auto *fila = new QWidget(this);
        fila->setObjectName(QStringLiteral("rendiments"));
        new FluxLayout(16, false, fila);
        for (const auto &[nom, valor] :
            GestioCarteres::ordenades(rendiment, {QStringLiteral("La teva cartera")})) {
            auto *par = new QWidget(fila);
            auto *h = new QHBoxLayout(par);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            h->addWidget(new TextKit(e, nom, 13, QFont::DemiBold, par));
            auto *v = new TextKit(e, formataPct(valor, 1, true, loc), 13, QFont::Normal, par);
            v->setDisseny(DissenyLletra::monospai);
            // Without a valid sign colour the text keeps the one it was created with.
            if (perSigne(valor).isValid())
                v->setColor(perSigne(valor));
            h->addWidget(v);
            fila->layout()->addWidget(par);
        }
        m_columna->addWidget(fila);
    }
}

// ---- movements ----

PestanyaMoviments::PestanyaMoviments(const Entorn *entorn, NavegacioClosa *navegacio, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("pestanya-moviments"));
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(0);
    // This holder and the empty message below share the column, and mostra makes one of them
    // visible depending on whether there are operations.
    m_ambOperacions = new QWidget(this);
    auto *a = new QVBoxLayout(m_ambOperacions);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(0);
    m_titol = new Seccio(entorn, QString(), m_ambOperacions);
    a->addWidget(m_titol);
    m_taula = new TaulaSimple(entorn, m_ambOperacions);
    m_taula->setObjectName(QStringLiteral("taulaMoviments"));
    m_taula->setPadVertical(5);
    m_taula->setAlCompletAlContingut(false);
    m_taula->setMinimumHeight(360);
    // The position in this list is the column number that the switches in setValor and setFiles
    // test, so a column added or moved here has to change in both. Currency is the default case
    // there.
    m_taula->setColumnes({Columna{::tr("Data"), 100, Alineacio::inici, false, {}},
        Columna{::tr("Posició"), std::nullopt, Alineacio::inici, false, {}},
        Columna{::tr("Tipus"), 130, Alineacio::inici, false, {}},
        Columna{::tr("Quantitat"), 90, Alineacio::inici, true, {}},
        Columna{::tr("Preu"), 90, Alineacio::inici, true, {}},
        Columna{::tr("Divisa"), 60, Alineacio::inici, false, {}}});
    // Gives the table the record's own values, with quantity and price as numbers, so that 9 and
    // 10 compare as numbers and not as their formatted texts. It reads m_operacions when called,
    // so it stays valid after mostra replaces the list.
    m_taula->setValor([this](qsizetype i, int col) -> ValorOrdre {
        const OperacioCartera &o = m_operacions.at(i);
        switch (col) {
        case 0:
            return ValorOrdre::d(o.data);
        case 1:
            return ValorOrdre::t(o.nom);
        case 2:
            return ValorOrdre::t(o.tipusNom);
        case 3:
            return ValorOrdre::n(o.quantitat);
        case 4:
            return ValorOrdre::n(o.preu);
        default:
            return ValorOrdre::t(o.moneda);
        }
    });
    // Opens the movements of the position the operation belongs to, not the single operation. The
    // index is checked against the current list.
    m_taula->setAlClicar([this](qsizetype i) {
        if (m_navegacio && i >= 0 && i < m_operacions.size())
            m_navegacio->obreMoviments(m_operacions.at(i).posicio);
    });
    a->addWidget(m_taula, 1);
    a->addSpacing(6);
    a->addWidget(new Pista(
        entorn, ::tr("Per apuntar-ne una o esborrar-la, obre-la: clic a la fila."), m_ambOperacions));
    m_buit = new Buit(entorn,
        ::tr("Encara no hi ha cap operació apuntada. A la vista Taula de Posicions, «operacions» de cada "
             "posició obre "
             "on apuntar-hi les compres, vendes i dividends."),
        this);
    static_cast<TextKit *>(m_buit)->setMultilinia(true);
    m_buit->setContentsMargins(0, 14, 0, 0);
    m_columna->addWidget(m_ambOperacions, 1);
    m_columna->addWidget(m_buit);
}

// Empty until the first mostra, a state that mostra itself tests for.
QString PestanyaMoviments::titol() const
{
    return m_titol->text();
}

// Totals and operations are compared separately, so a change in the totals alone leaves the table
// as it is, and new operations alone leave the totals strip.
void PestanyaMoviments::mostra(const PantallaCartera &d)
{
    const auto totals = std::make_pair(d.realitzat, d.moneda);
    if (m_totalsMostrats != totals) {
        m_totalsMostrats = totals;
        // The pointer is cleared because the new data may not call for a strip, and the next
        // change would otherwise touch a deleted widget.
        if (m_totals) {
            m_totals->hide();
            m_totals->deleteLater();
            m_totals = nullptr;
        }
        // Without at least one position with movements there is nothing realised to add up, and
        // the tab has no totals strip.
        if (d.realitzat && d.realitzat->ambMoviments && *d.realitzat->ambMoviments >= 1) {
            const QLocale loc;
            const Realitzat &r = *d.realitzat;
            auto *marc = new QWidget(this);
            marc->setObjectName(QStringLiteral("totalsMoviments"));
            auto *ml = new QVBoxLayout(marc);
            ml->setContentsMargins(0, 10, 0, 0);
            auto *fila = new FilaKPI(10, marc);
            const auto kpi = [&](const QString &titol, std::optional<double> x, const QColor &c) {
                TargetaKPI::Dades dd;
                dd.titol = titol;
                dd.valor = formataDiners(x, d.moneda, 2, loc);
                dd.color = c;
                dd.gran = true;
                fila->afegeix(new TargetaKPI(m_entorn, dd, fila), 1);
            };
            kpi(::tr("Resultat realitzat"), r.realitzatEur, perSigne(r.realitzatEur));
            kpi(::tr("Dividends"), r.dividendsEur, {});
            kpi(::tr("Comissions"), r.comissionsEur, {});
            ml->addWidget(fila);
            m_totals = marc;
            // Index 0 puts the strip above the table and the empty message, which the constructor
            // added to the column.
            m_columna->insertWidget(0, marc);
        }
    }
    const QList<OperacioCartera> ops = d.operacions();
    // On the first call an empty portfolio already equals the empty m_operacions. The title check
    // lets that call through, since otherwise the visibility of the table and the message would
    // not be set.
    if (ops == m_operacions && !m_titol->text().isEmpty())
        return;
    m_operacions = ops;
    m_titol->setText(ops.size() == 1 ? ::tr("1 operació") : ::tr("%d operacions", qint64(ops.size())));
    m_ambOperacions->setVisible(!ops.isEmpty());
    m_buit->setVisible(ops.isEmpty());
    // The number texts once per record: the table asks for cells often.
    const QLocale loc;
    const QString guio(QChar(0x2014));
    // Runs parallel to m_operacions, quantity first and price second, so both must be refilled
    // together: the cell callback reads them with the same index.
    m_textos.clear();
    m_textos.reserve(ops.size());
    for (const OperacioCartera &o : ops)
        m_textos.append({o.quantitat ? formataPreu(*o.quantitat, decimalsDeLlista(*o.quantitat), loc) : guio,
            o.preu ? formataPreu(*o.preu, decimalsDeLlista(*o.preu), loc) : guio});
    // Comes after m_operacions and m_textos are complete, because the callback reads both members
    // and the row count must match them.
    m_taula->setFiles(ops.size(), [this](qsizetype i, int col) -> Cela {
        const OperacioCartera &o = m_operacions.at(i);
        Cela c;
        switch (col) {
        case 0:
            c.text = o.data;
            break;
        case 1:
            c.text = o.nom;
            c.pes = QFont::DemiBold;
            break;
        case 2:
            c.text = o.tipusNom;
            // Purchases and sales take the rise and fall colours; other types pass an invalid
            // colour, which sets none of its own.
            c.color = o.esCompra() ? Color::puja() : o.esVenda() ? Color::baixa() : QColor();
            break;
        case 3:
            c.text = m_textos.at(i).first;
            break;
        case 4:
            c.text = m_textos.at(i).second;
            break;
        default:
            c.text = o.moneda.value_or(QString());
            c.tenue = true;
            break;
        }
        return c;
    });
}

#include "moc_PestanyesCartera.cpp"
