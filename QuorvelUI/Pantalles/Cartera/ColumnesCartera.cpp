/*
 * Shows the portfolio as a horizontal strip of columns, one per platform, each with header figures
 * above a scrolling body of rows. ColumnesCartera::mostra rebuilds the order chips and the columns
 * only when the order or the platform list changed, then hands the record to each column. A column
 * keeps its own copy, turns it into a flat list of elements and gives both to its CosColumna, a
 * single painted widget that compares row signatures to repaint only what a new record altered.
 * Row indexes tie the two together, so the copy must be set before the elements. Clicks and keys
 * come back through a callback that drives the navigation.
 */
#include "Pantalles/Cartera/TargetesCartera.h"
#include "Pantalles/Cartera/PecesCartera.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/LogoRodo.h"
#include "Kit/FormatsKit.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CarteraView.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

using namespace TextosCartera;

using namespace PecesCartera;

namespace {

// Text wider than the rectangle is cut with an ellipsis on the right. The font and pen stay set on
// the painter afterwards, so callers set their own before drawing anything else.
void linia(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &c,
    Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, a, QFontMetricsF(f).elidedText(t, Qt::ElideRight, r.width()));
}

} // namespace

// One element of a column's body, painted.
struct ElementColumna {
    enum class Mena { posicio, efectiu, futur, titol, pista, etiqueta } mena;
    // Height of the row alone; the gap of 6 under it is added by rectDe and setElements.
    double alt = 0;
    qsizetype fila = -1; // posicio, efectiu: the row in the record
    FuturCartera futur; // futur
    QString text; // titol, pista, etiqueta
};

// What a row's drawing depends on: its names (shared with the record, cheap
// to keep) and its figures as they come, so that no text is formatted to
// find out whether it changed.
struct FirmaElement {
    ElementColumna::Mena mena = ElementColumna::Mena::titol;
    // The meaning depends on `mena` and is given by CosColumna::firma: a position uses all four
    // for its names and logo, cash the first three, and titles, hints and labels only `a`.
    std::optional<QString> a, b, c, d;
    // Optional, so that a missing figure and a zero count as different drawings.
    std::optional<double> x, y, z;
    // Sign of the position's result. The amount itself is not drawn, only its colour, so a change
    // of amount alone must not cause a repaint.
    int signe = 0;
    int barra = 0; // the share bar, in quarters of a pixel
    std::optional<FuturCartera> futur;
    bool operator==(const FirmaElement &) const = default;
    // Only the figures of a position differ: its right-hand block and its
    // bar are all that must be drawn again.
    bool nomesXifres(const FirmaElement &o) const
    {
        // x, y, signe and barra are left out on purpose. The result is also true for two equal
        // signatures, so the caller tests equality first.
        return mena == ElementColumna::Mena::posicio && o.mena == mena && a == o.a && b == o.b && c == o.c
            && d == o.d;
    }
};

// The index in m_el is the key of everything kept per row: the signatures, the drawn widths, the
// partial marks and the keyboard row. When the rows are laid out anew, those must be replaced or
// dropped with them.
class CosColumna : public WidgetKit {
public:
    CosColumna(const Entorn *e, QWidget *parent)
        : WidgetKit(e, parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // Keeps the pointer `d`, not a copy: the record must live, at the same address, until the next
    // call or the end of the widget. The column passes its own member for that reason.
    void setElements(const PantallaCartera *d, QList<ElementColumna> el, double valorPlataforma)
    {
        m_d = d;
        // Decides whether the layout stands: same number of rows, same kinds and same heights.
        // Currency and locale are tested here because they change the text of the figures without
        // appearing in the signatures. Two positions that swap places still count as the same
        // layout; their names differ, so both rows are repainted whole.
        bool mateixos = el.size() == m_el.size() && d->moneda == m_moneda && QLocale().name() == m_locale;
        for (qsizetype i = 0; mateixos && i < el.size(); ++i)
            mateixos = el.at(i).mena == m_el.at(i).mena && el.at(i).alt == m_el.at(i).alt;
        m_el = std::move(el);
        m_valorPlataforma = valorPlataforma;
        m_moneda = d->moneda;
        m_locale = QLocale().name();
        // Built only after m_d and m_valorPlataforma are set, since firma() reads both.
        QList<FirmaElement> firmes;
        firmes.reserve(m_el.size());
        for (const ElementColumna &e : std::as_const(m_el))
            firmes.append(firma(e));
        if (mateixos) {
            // Live figures: repaint only the rows whose drawing changed, and
            // of a position whose names stayed, only its figures and bar.
            QRegion canvi;
            for (qsizetype i = 0; i < m_el.size(); ++i) {
                if (firmes.at(i) == m_firmes.at(i))
                    continue;
                const QRectF r = rectDe(i);
                // Zero when the row is not a position or has not been drawn since the last layout.
                // There is no known block width then, and the whole row is asked for, with 2
                // pixels around it to take in the focus ring.
                const double ample = m_pintats.value(i).ample;
                if (ample > 0 && firmes.at(i).nomesXifres(m_firmes.at(i))) {
                    canvi += zonaXifres(i, ample);
                    // Tells paintEvent that this row may leave its logo and names alone. The mark
                    // waits as long as the row is out of view.
                    m_parcials.insert(i);
                } else
                    canvi += r.toAlignedRect().adjusted(-2, -2, 2, 2);
            }
            m_firmes = std::move(firmes);
            if (!canvi.isEmpty())
                update(canvi);
            // The heights are unchanged here, so the widget's own height needs no work.
            return;
        }
        m_firmes = std::move(firmes);
        // The widths were stored by row index and could now belong to another row.
        m_pintats.clear();
        m_parcials.clear();
        // The keyboard row is an index, kept while it is in range; -1 means none.
        if (m_actual >= m_el.size())
            m_actual = -1;
        // Must add up as rectDe does: 8 on top, then each height plus 6. The final 2 joins the
        // last gap to leave 8 at the bottom. Two rows of 64 give 8 + 70 + 70 + 2 = 150.
        double h = 8;
        for (const ElementColumna &e : m_el)
            h += e.alt + 6;
        const int alt = int(std::ceil(h + 2));
        // A new fixed height makes the scroll area lay itself out again, so it is set only when it
        // differs.
        if (alt != m_alt) {
            m_alt = alt;
            setFixedHeight(alt);
        }
        update();
    }
    qsizetype actual() const { return m_actual; }
    const QList<ElementColumna> &elements() const { return m_el; }
    int alturaContingut() const { return m_alt; }
    // Called with whichever element was clicked, titles and hints included; the receiver picks by
    // `mena`.
    std::function<void(const ElementColumna &)> alClicar;

protected:
    // The right-hand block of figures of row i, `ample` wide, and its bar.
    QRegion zonaXifres(qsizetype i, double ample) const
    {
        const QRectF r = rectDe(i);
        const double s = escala(entorn());
        // Repeats the geometry of paintEvent: 12 of padding, 6 between name and figures, 2 of
        // margin past the edge. With a row from 8 to 292 and a block of 50, the zone runs from 224
        // to 294. Changing the layout there means changing it here, or old pixels stay on screen.
        QRegion z(QRectF(r.right() - 12 - ample - 6, r.top(), ample + 6 + 12 + 2, r.height()).toAlignedRect());
        // The strip of the share bar across the row: the bar is 3 high, with 2 spare above and
        // below.
        z += QRectF(r.left(), r.bottom() - 9 * s - 2, r.width(), 3 + 4).toAlignedRect();
        return z;
    }
    // Must hold everything paintEvent reads for a row of each kind. A figure drawn there but
    // absent here would keep its old text on screen until something else repainted the row.
    FirmaElement firma(const ElementColumna &e) const
    {
        FirmaElement f;
        f.mena = e.mena;
        switch (e.mena) {
        case ElementColumna::Mena::posicio: {
            const FilaCartera &r = m_d->rows.at(e.fila);
            // A platform worth zero or less gives no shares, which also avoids dividing by zero.
            const double part = m_valorPlataforma > 0 ? r.value.value_or(0) / m_valorPlataforma : 0;
            f.a = r.label;
            f.b = r.ticker;
            f.c = r.logo;
            f.d = r.inicial;
            f.x = r.value;
            f.y = r.pnlPct;
            // Gives 1, -1 or 0; a missing result counts as zero.
            f.signe = r.pnl ? (*r.pnl > 0) - (*r.pnl < 0) : 0;
            // width() - 40 is the bar's full length: 16 of row margins and 24 of padding. In a
            // column 300 wide, a share of 0.25 is 65 pixels, stored as 260. A smaller move than a
            // quarter of a pixel usually leaves the number, and so the bar, as it was.
            f.barra = int(std::lround(std::clamp(part, 0.0, 1.0) * (width() - 40) * 4));
            break;
        }
        case ElementColumna::Mena::efectiu: {
            const FilaCartera &r = m_d->rows.at(e.fila);
            f.a = r.logo;
            f.b = r.inicial;
            f.c = r.currency;
            f.x = r.value;
            f.y = r.weight;
            f.z = r.quantity;
            break;
        }
        case ElementColumna::Mena::futur:
            // The whole future is compared by its own equality; it is repainted entire, never by
            // figures alone.
            f.futur = e.futur;
            break;
        default:
            f.a = e.text;
        }
        return f;
    }
    // The row's logo cut round, once loaded; null while it loads or when it
    // cannot (the initial is drawn instead).
    QImage logoDe(const QString &ref)
    {
        if (ref.isEmpty())
            return {};
        if (auto it = m_logos.constFind(ref); it != m_logos.constEnd())
            return it.value();
        // Asked before and still without an image: it is loading or it failed. Either way it is
        // not asked again during this widget's life.
        if (m_logosDemanats.contains(ref))
            return {};
        // Marked before the load starts, because this runs on each paint and would otherwise start
        // a new load every time.
        m_logosDemanats.insert(ref);
        // Through the shared loader: the cards and tables of the same
        // positions fetch each logo once.
        auto tasca = [](QPointer<CosColumna> c, CarregadorLogos *l, QString ref) -> QCoro::Task<void> {
            // The column may be deleted during this wait, hence the QPointer checked after it. The
            // lambda captures nothing because its closure is gone by the time the coroutine
            // resumes; the parameters live in the coroutine's own frame.
            const QImage img = co_await l->imatge(ref);
            if (!c || img.isNull())
                co_return;
            // Cut at twice the drawn size, 44 pixels at scale 1, to stay sharp on dense screens.
            c->m_logos.insert(ref, logoRodo(img, int(std::ceil(22 * escala(c->entorn()) * 2))));
            // Several rows may share the logo, so the whole widget is asked for.
            c->update();
        };
        // A QCoro task starts running at once and goes on when the returned object is dropped, so
        // nothing has to hold it.
        tasca(QPointer<CosColumna>(this), &CarregadorLogos::shared(), ref);
        // Not empty when the load finished without waiting: the logo then appears in this same
        // paint.
        return m_logos.value(ref);
    }
    static bool clicable(const ElementColumna &e)
    {
        return e.mena == ElementColumna::Mena::posicio || e.mena == ElementColumna::Mena::futur;
    }
    // Tab and Shift+Tab go through the rows that open something, then
    // leave the column.
    bool focusNextPrevChild(bool seguent) override
    {
        if (hasFocus()) {
            // From -1, going forward starts at row 0, while going back starts at -2 and ends the
            // loop at once, so the focus leaves the column. Titles, cash and hints are stepped
            // over.
            for (qsizetype i = m_actual + (seguent ? 1 : -1); i >= 0 && i < m_el.size(); i += seguent ? 1 : -1)
                if (clicable(m_el.at(i))) {
                    m_actual = i;
                    update();
                    return true;
                }
        }
        return WidgetKit::focusNextPrevChild(seguent);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        // Tab enters at the first row that opens something, Shift+Tab at the last. Focus gained in
        // another way, such as a click, leaves the keyboard row where it was.
        const bool endavant = e->reason() == Qt::TabFocusReason;
        if (endavant || e->reason() == Qt::BacktabFocusReason) {
            m_actual = -1;
            for (qsizetype k = 0; k < m_el.size(); ++k) {
                const qsizetype i = endavant ? k : m_el.size() - 1 - k;
                if (clicable(m_el.at(i))) {
                    m_actual = i;
                    break;
                }
            }
        }
        WidgetKit::focusInEvent(e);
        // The ring is drawn only while the widget has the focus, so gaining it must repaint, as
        // losing it does.
        update();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        WidgetKit::focusOutEvent(e);
        update();
    }
    QRectF rectDe(qsizetype i) const
    {
        // Adds up the rows above. With heights of 64 and 64, row 0 starts at 8 and row 1 at 78.
        double y = 8;
        for (qsizetype k = 0; k < i; ++k)
            y += m_el.at(k).alt + 6;
        return QRectF(8, y, width() - 16, m_el.at(i).alt);
    }
    qsizetype elementA(QPointF p) const
    {
        // The gaps between rows and the side margins belong to no row and give -1.
        for (qsizetype i = 0; i < m_el.size(); ++i)
            if (rectDe(i).contains(p))
                return i;
        return -1;
    }
    QString ajudaDe(const ElementColumna &e) const
    {
        if (e.mena == ElementColumna::Mena::posicio) {
            const FilaCartera &f = m_d->rows.at(e.fila);
            // The ticker is added only when it says more than the name.
            return f.nom() != f.ticker ? f.nom() + QStringLiteral(" · ") + f.ticker : f.nom();
        }
        if (e.mena == ElementColumna::Mena::futur) {
            QString t = ::tr("Veure-la al gràfic") + QStringLiteral(" · ") + e.futur.posicio.simbol;
            if (!e.futur.ordres.isEmpty())
                t += QLatin1Char('\n') + ::tr("Ordres pendents") + QStringLiteral(":\n")
                    + textOrdres(e.futur.ordres);
            return t;
        }
        // A null text makes event() hide the tooltip that was showing.
        return {};
    }
    bool event(QEvent *ev) override
    {
        if (ev->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(ev);
            const qsizetype i = elementA(h->pos());
            const QString t = i >= 0 ? ajudaDe(m_el.at(i)) : QString();
            // Names and orders come from the backend: never read as rich text.
            if (t.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), Qt::convertFromPlainText(t, Qt::WhiteSpaceNormal), this);
            return true;
        }
        return WidgetKit::event(ev);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const qsizetype i = elementA(e->position());
        if (i >= 0 && alClicar)
            alClicar(m_el.at(i));
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Holds row indexes; `k` below is a place in this list, not a row. With positions at rows
        // 0 and 1, a title at 2 and cash at 3, a future at row 5 is entry 2.
        QList<qsizetype> clicables;
        for (qsizetype i = 0; i < m_el.size(); ++i)
            if (m_el.at(i).mena == ElementColumna::Mena::posicio
                || m_el.at(i).mena == ElementColumna::Mena::futur)
                clicables.append(i);
        if (clicables.isEmpty())
            return WidgetKit::keyPressEvent(e);
        // -1 when no row is current or the current one opens nothing. Both Down and Up then land
        // on the first entry.
        qsizetype k = clicables.indexOf(m_actual);
        if (e->key() == Qt::Key_Down)
            k = std::min(k + 1, clicables.size() - 1);
        else if (e->key() == Qt::Key_Up)
            k = std::max<qsizetype>(k - 1, 0);
        else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            && m_actual >= 0 && alClicar) {
            alClicar(m_el.at(m_actual));
            // The key is used up here; keys not handled below go on to the base class.
            return;
        } else
            return WidgetKit::keyPressEvent(e);
        m_actual = clicables.at(std::max<qsizetype>(k, 0));
        update();
    }
    void paintEvent(QPaintEvent *ev) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = paleta();
        const double s = escala(entorn());
        const QLocale loc;
        for (qsizetype i = 0; i < m_el.size(); ++i) {
            const QRectF r = rectDe(i);
            // This is the bounding rectangle of the area asked for. When two distant rows changed,
            // those between them are drawn as well, but Qt clips the painter to the real region.
            // Skipped rows keep their partial mark.
            if (!r.intersects(ev->rect()))
                continue;
            const ElementColumna &e = m_el.at(i);
            if (e.mena == ElementColumna::Mena::titol) {
                linia(p, r.adjusted(0, 6, 0, 0), e.text, lletra(14, QFont::DemiBold), pal.tenue);
                continue;
            }
            if (e.mena == ElementColumna::Mena::pista) {
                linia(p, r, e.text, lletra(13), pal.tenue);
                continue;
            }
            if (e.mena == ElementColumna::Mena::etiqueta) {
                const QColor c = EstilKit::taronja();
                p.setPen(Qt::NoPen);
                p.setBrush(EstilKit::ambOpacitat(c, 0.15));
                const QFont f = lletra(13);
                // As wide as its text plus 6 on each side, and no wider than the row; a longer
                // text is cut by linia().
                const double w = std::min(r.width(), QFontMetricsF(f).horizontalAdvance(e.text) + 12);
                p.drawRoundedRect(QRectF(r.left(), r.top(), w, r.height()), 4, 4);
                linia(p, QRectF(r.left() + 6, r.top(), w - 12, r.height()), e.text, f, c);
                continue;
            }
            QPainterPath forma;
            forma.addRoundedRect(r, 8, 8);
            // Also done in a partial repaint, so the new figures are drawn on a fresh panel and
            // not over the old ones.
            p.fillPath(forma, pal.panell);
            if (hasFocus() && i == m_actual) {
                p.setPen(QPen(EstilKit::accent(), 2));
                p.setBrush(Qt::NoBrush);
                p.drawPath(forma);
            }
            // The inner box of the row. In a column 300 wide the row is 284 and `w` is 260, the
            // same width that firma() uses for the bar.
            const double x0 = r.left() + 12, w = r.width() - 24;
            const double l = 22 * s;
            const auto logo = [&](double y, const QString &ini, const QString &ref) {
                // The load of a logo starts the first time its row is drawn. Rows that have not
                // been scrolled into view ask for nothing.
                if (const QImage img = logoDe(ref); !img.isNull()) {
                    p.save();
                    // The image is larger than its place and is scaled down here; save and restore
                    // keep this hint from the rest of the painting.
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    p.drawImage(QRectF(x0, y, l, l), img);
                    p.restore();
                    return;
                }
                p.setPen(Qt::NoPen);
                p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.15));
                p.drawEllipse(QRectF(x0, y, l, l));
                linia(p, QRectF(x0, y, l, l), ini.left(2).toUpper(), lletra(10, QFont::DemiBold), pal.tenue,
                    Qt::AlignCenter);
            };
            if (e.mena == ElementColumna::Mena::posicio) {
                const FilaCartera &f = m_d->rows.at(e.fila);
                const double y = r.top() + 9 * s;
                const QString v = formataDiners(f.value, m_d->moneda, 0, loc);
                const QString pc = formataPct(f.pnlPct, 1, true, loc);
                const QFont fv = lletra(16, QFont::DemiBold);
                const QColor cp = colorSigne(f.pnl);
                // Only the figures and the bar asked for (a batch of ticks):
                // the same block width as drawn last, when the texts keep
                // their length (digits are of equal width).
                const Pintat abans = m_pintats.value(i);
                // Three conditions: the row was marked, it has been drawn whole before, and the
                // area asked for inside the row lies within the figures and the bar. If an exposed
                // area or a newly arrived logo joined the same paint, the area is larger and the
                // row is drawn whole.
                const bool parcial = m_parcials.contains(i) && abans.ample > 0
                    && (QRegion(r.toAlignedRect()) & ev->region()).subtracted(zonaXifres(i, abans.ample)).isEmpty();
                // Removed in both cases, so the next paint of the row is whole unless new figures
                // mark it again.
                m_parcials.remove(i);
                double wd = abans.ample;
                if (parcial) {
                    // A text of another length, such as 999 growing to 1000, may not suit the old
                    // block. It is drawn in the old width for now, and the whole row is asked for
                    // again to measure it anew.
                    if (v.size() != abans.valor.size() || pc.size() != abans.pct.size())
                        update(r.toAlignedRect().adjusted(-2, -2, 2, 2)); // the name makes room again
                    p.setFont(fv);
                    p.setPen(pal.tinta);
                    // Drawn without measuring or cutting, which is what makes the partial path
                    // cheap.
                    p.drawText(QRectF(x0 + w - wd, y - 4, wd, 22 * s), Qt::AlignRight | Qt::AlignVCenter, v);
                    p.setFont(lletra(14));
                    p.setPen(cp.isValid() ? cp : pal.tinta);
                    p.drawText(QRectF(x0 + w - wd, y + 18 * s, wd, 16 * s), Qt::AlignRight | Qt::AlignVCenter, pc);
                } else {
                    logo(y, f.inicial ? *f.inicial : f.ticker.left(1), f.logo.value_or(QString()));
                    // The wider of the two texts sets the block, so that amount and percentage
                    // share their right edge and the name gets the rest.
                    wd = std::max(
                        QFontMetricsF(fv).horizontalAdvance(v), QFontMetricsF(lletra(14)).horizontalAdvance(pc));
                    // The name's room: with 260 inside, a logo of 22 and figures of 60, 260 - 22 -
                    // 10 - 60 - 6 leaves 162.
                    const double xt = x0 + l + 10, wt = w - l - 10 - wd - 6;
                    linia(p, QRectF(xt, y - 4, wt, 22 * s), f.nom(), fv, pal.tinta);
                    if (f.nom() != f.ticker)
                        linia(p, QRectF(xt, y + 18 * s, wt, 16 * s), f.ticker, lletra(13), pal.tenue);
                    linia(p, QRectF(x0 + w - wd, y - 4, wd, 22 * s), v, fv, pal.tinta,
                        Qt::AlignRight | Qt::AlignVCenter);
                    linia(p, QRectF(x0 + w - wd, y + 18 * s, wd, 16 * s), pc, lletra(14),
                        cp.isValid() ? cp : pal.tinta, Qt::AlignRight | Qt::AlignVCenter);
                    // Stored only by a whole drawing: later partial ones compare their text
                    // lengths with these and reuse this width.
                    m_pintats.insert(i, Pintat{v, pc, wd});
                }
                // The same share as in firma(); both must change together, or a moved bar would
                // not be noticed.
                const double part = m_valorPlataforma > 0 ? f.value.value_or(0) / m_valorPlataforma : 0;
                const QRectF b(x0, r.bottom() - 9 * s, w, 3);
                p.setPen(Qt::NoPen);
                p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.18));
                p.drawRoundedRect(b, 1.5, 1.5);
                p.setBrush(EstilKit::accent());
                // A share under 0 or over 1 stops at the ends of the bar. 500 out of 2000 fills 65
                // of 260 pixels.
                p.drawRoundedRect(
                    QRectF(b.left(), b.top(), b.width() * std::clamp(part, 0.0, 1.0), 3), 1.5, 1.5);
            } else if (e.mena == ElementColumna::Mena::efectiu) {
                const FilaCartera &f = m_d->rows.at(e.fila);
                const double y = r.center().y() - l / 2;
                logo(y, f.inicial.value_or(QString()), f.logo.value_or(QString()));
                const QString wtext = formataPct(f.weight, 1, false, loc);
                const double ww = QFontMetricsF(lletra(14)).horizontalAdvance(wtext);
                const double xt = x0 + l + 10;
                // Cash in another currency gets a second line with its own quantity, and the first
                // line moves up by 6 to make room. A missing currency is treated as euros.
                const bool altra = f.currency && *f.currency != QLatin1String("EUR");
                linia(p, QRectF(xt, altra ? y - 6 : y, w - l - 16 - ww, 20 * s),
                    formataDiners(f.value, m_d->moneda, 0, loc), lletra(16, QFont::DemiBold), pal.tinta);
                if (altra)
                    linia(p, QRectF(xt, y + 14 * s, w - l - 16 - ww, 16 * s),
                        textPreu(f.quantity.value_or(0)) + QLatin1Char(' ') + *f.currency, lletra(13),
                        pal.tenue);
                linia(p, QRectF(x0 + w - ww, y, ww, 20 * s), wtext, lletra(14), pal.tenue,
                    Qt::AlignRight | Qt::AlignVCenter);
            } else {
                const FuturCartera &x = e.futur;
                const PosicioCalaix &pc = x.posicio;
                const double y = r.top() + 9 * s;
                logo(y, x.inicial, x.logo.value_or(QString()));
                // Only gains are given a plus sign here.
                const QString v = (x.resultatEur > 0 ? QStringLiteral("+") : QString())
                    + formataDiners(x.resultatEur, m_d->moneda, 0, loc);
                const QFont fv = lletra(16, QFont::DemiBold);
                const auto pf = pctFutur(x);
                // Without a percentage the text is empty and takes no width, so the amount alone
                // sets the block.
                const QString pcs = pf ? formataPct(pf->first, 1, true, loc) : QString();
                const double wd = std::max(
                    QFontMetricsF(fv).horizontalAdvance(v), QFontMetricsF(lletra(14)).horizontalAdvance(pcs));
                const double xt = x0 + l + 10, wt = w - l - 10 - wd - 6;
                linia(p, QRectF(xt, y - 4, wt, 22 * s), pc.simbol, fv, pal.tinta);
                linia(p, QRectF(xt, y + 18 * s, wt, 16 * s), textCostat(pc), lletra(13),
                    pc.esLlarg() ? Color::puja() : Color::baixa());
                const QColor cv = colorSigne(x.resultatEur);
                linia(p, QRectF(x0 + w - wd, y - 4, wd, 22 * s), v, fv, cv.isValid() ? cv : pal.tinta,
                    Qt::AlignRight | Qt::AlignVCenter);
                if (pf) {
                    // The percentage takes its colour from the position's own result, whereas the
                    // amount above takes it from the result in euros.
                    const QColor cr = colorSigne(pc.resultat);
                    linia(p, QRectF(x0 + w - wd, y + 18 * s, wd, 16 * s), pcs, lletra(14),
                        cr.isValid() ? cr : pal.tinta, Qt::AlignRight | Qt::AlignVCenter);
                }
                // 32 is the logo's 22 plus the gap of 10, which lines the chips up with the text
                // at scale 1.
                double xx = x0 + 32;
                const double yy = r.top() + 50 * s;
                // Both chips are drawn, target first and then stop; each starts 4 pixels after the
                // end of the one before.
                for (const XipCela &c : {pastillaNivell(QStringLiteral("TP"), pc.objectiu, {}),
                         pastillaNivell(QStringLiteral("SL"), pc.stop, {})}) {
                    const QFont f = lletra(13, QFont::DemiBold);
                    const QColor cc = c.color.isValid() ? c.color : pal.tenue;
                    const double wc = QFontMetricsF(f).horizontalAdvance(c.text) + 14;
                    const QRectF rc(xx, yy, wc, QFontMetricsF(f).height() + 2);
                    p.setPen(Qt::NoPen);
                    p.setBrush(EstilKit::ambOpacitat(cc, 0.14));
                    p.drawRoundedRect(rc, rc.height() / 2, rc.height() / 2);
                    linia(p, rc, c.text, f, cc, Qt::AlignCenter);
                    xx += wc + 4;
                }
            }
        }
    }

private:
    // Points into the owning column and is null until the first setElements. Nothing reads it
    // before then, as there are no rows.
    const PantallaCartera *m_d = nullptr;
    QList<ElementColumna> m_el;
    double m_valorPlataforma = 0;
    int m_alt = -1;
    qsizetype m_actual = -1;
    QList<FirmaElement> m_firmes;
    Moneda m_moneda;
    QString m_locale;
    // What each position row last drew on its right: the figures' texts and
    // the block's width; rows repainted in part are listed until drawn.
    struct Pintat {
        QString valor, pct;
        double ample = 0;
    };
    QHash<qsizetype, Pintat> m_pintats;
    QSet<qsizetype> m_parcials;
    // Logos are kept by reference, not by row, so they survive a new layout and a change of order.
    QHash<QString, QImage> m_logos;
    QSet<QString> m_logosDemanats;
};

namespace {

// One column: header and figures on top, the scrolling body under them.
class ColumnaPlataforma : public WidgetKit {
public:
    ColumnaPlataforma(const Entorn *e, const QString &nom, QWidget *parent)
        : WidgetKit(e, parent)
        , m_nom(nom)
    {
        // ColumnesCartera::cos finds a column by this name, so it uses the raw platform name and
        // not the translated one shown in the header.
        setObjectName(QStringLiteral("columna-") + nom);
        setFixedWidth(int(300 * escala(e)));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        m_cap = new QWidget(this);
        auto *c = new QVBoxLayout(m_cap);
        c->setContentsMargins(14, 12, 14, 12);
        c->setSpacing(2);
        auto *primera = new QWidget(m_cap);
        auto *ph = new QHBoxLayout(primera);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(6);
        ph->addWidget(new TextKit(e, ::tr(nom), 16, QFont::DemiBold, primera));
        m_compte = new TextKit(e, QString(), 14, QFont::Normal, primera);
        m_compte->setTo(TextKit::To::tenue);
        ph->addWidget(m_compte);
        ph->addStretch(1);
        c->addWidget(primera);
        m_xifra = new QWidget(m_cap);
        auto *xh = new QHBoxLayout(m_xifra);
        xh->setContentsMargins(0, 0, 0, 0);
        xh->setSpacing(6);
        m_valor = new TextKit(e, QString(), 22, QFont::DemiBold, m_xifra);
        m_valor->setMinim(0.6);
        xh->addWidget(m_valor);
        m_pes = new TextKit(e, QString(), 14, QFont::Normal, m_xifra);
        m_pes->setTo(TextKit::To::tenue);
        xh->addWidget(m_pes);
        xh->addStretch(1);
        c->addWidget(m_xifra);
        m_guany = new TextKit(e, QString(), 14, QFont::Normal, m_cap);
        c->addWidget(m_guany);
        m_efectiu = new TextKit(e, QString(), 14, QFont::Normal, m_cap);
        m_efectiu->setTo(TextKit::To::tenue);
        c->addWidget(m_efectiu);
        m_obert = new TextKit(e, QString(), 14, QFont::Normal, m_cap);
        c->addWidget(m_obert);
        l->addWidget(m_cap);
        auto *div = new QFrame(this);
        div->setFrameShape(QFrame::HLine);
        div->setFrameShadow(QFrame::Plain);
        l->addWidget(div);
        m_desplaca = new QScrollArea(this);
        m_desplaca->setFrameShape(QFrame::NoFrame);
        // With the horizontal bar off, the body takes the viewport's width; its rows are laid out
        // from width().
        m_desplaca->setWidgetResizable(true);
        m_desplaca->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_desplaca->viewport()->setAutoFillBackground(false);
        m_cos = new CosColumna(e, m_desplaca);
        m_desplaca->setWidget(m_cos);
        l->addWidget(m_desplaca);
        // Takes the spare height, so a short column keeps its header and body together at the top.
        l->addStretch(1);
    }

    CosColumna *cos() const { return m_cos; }

    // Fills the header, builds the element list and hands it to the body. It runs for each record
    // on the same widgets, so every text and visibility must be set again, not only when present.
    void mostra(const PantallaCartera &d, const QString &ordre, NavegacioClosa &n)
    {
        const ResumPlataforma r = d.resum(m_nom);
        const QLocale loc;
        m_compte->setText(r.posicions >= 1 ? QStringLiteral("· ")
                    + (r.posicions == 1 ? ::tr("1 posició") : ::tr("%d posicions", r.posicions))
                                           : QString());
        // A platform without rows of its own hides its value, gain and cash lines; its name and
        // the open result of its futures can still show.
        bool teFiles = false;
        for (const FilaCartera &f : d.rows)
            teFiles = teFiles || f.plataforma() == m_nom;
        m_xifra->setVisible(teFiles);
        m_guany->setVisible(teFiles);
        m_efectiu->setVisible(teFiles);
        m_valor->setText(formataDiners(r.valor, d.moneda, 0, loc));
        m_pes->setText(QStringLiteral("· ") + formataPct(r.pes, 1, false, loc));
        m_guany->setText(textGuany(r, d.moneda) + QStringLiteral(" · ") + ::tr("Cost") + QLatin1Char(' ')
            + (r.cost != 0 ? formataDiners(r.cost, d.moneda, 0, loc) : guio));
        const QColor cg = colorSigne(r.pnl);
        // The label is reused between records, so it has to go back to plain ink when the result
        // no longer has a colour.
        if (cg.isValid())
            m_guany->setColor(cg);
        else
            m_guany->setTo(TextKit::To::tinta);
        m_efectiu->setText(::tr("Efectiu") + QLatin1Char(' ') + formataDiners(r.efectiu, d.moneda, 0, loc));
        m_obert->setVisible(r.futursObert.has_value());
        if (r.futursObert) {
            m_obert->setText(textObert(*r.futursObert, d.moneda));
            const QColor c = colorSigne(r.futursObert);
            if (c.isValid())
                m_obert->setColor(c);
        }
        // The heights below are those paintEvent draws into: a position's bar and a future's chips
        // are placed by offsets inside them. Change both sides together.
        const double s = escala(entorn());
        QList<ElementColumna> el;
        // The index refers to d.rows and holds for the copy made below, since the copy keeps the
        // order of the rows.
        for (qsizetype i : posicionsDe(d, m_nom, ordre))
            el.append({ElementColumna::Mena::posicio, 64 * s, i, {}, {}});
        const QList<qsizetype> efectiu = efectiuDe(d, m_nom);
        if (!efectiu.isEmpty()) {
            el.append({ElementColumna::Mena::titol, 24 * s, -1, {}, ::tr("Efectiu a %@", ::tr(m_nom))});
            for (qsizetype i : efectiu)
                el.append({ElementColumna::Mena::efectiu, 52 * s, i, {}, {}});
        }
        for (const GrupFutursCartera &g : futursDe(d, m_nom)) {
            el.append({ElementColumna::Mena::titol, 24 * s, -1, {}, ::tr("Futurs a %@", g.nom)});
            // Tested before the error, so a group still being read shows the hint even if it also
            // carries an error. Positions are listed only when neither applies.
            if (g.llegint)
                el.append({ElementColumna::Mena::pista, 18 * s, -1, {},
                    ::tr("S'estan llegint els futurs de %@: torna a carregar d'aquí a uns segons.", g.nom)});
            else if (!g.error.isEmpty())
                el.append({ElementColumna::Mena::etiqueta, 20 * s, -1, {},
                    ::tr("No s'han pogut llegir els futurs de %@.", g.nom)});
            else
                for (const FuturCartera &x : g.posicions())
                    el.append({ElementColumna::Mena::futur, 84 * s, -1, x, {}});
        }
        // Copied first, because the body keeps the address it is given: `d` belongs to the caller,
        // while this member lasts as long as the column.
        m_d = d;
        m_cos->setElements(&m_d, el, r.valor.value_or(0));
        // The body grows to its content up to 560 scaled points, then scrolls.
        m_desplaca->setFixedHeight(std::min(int(560 * s), m_cos->alturaContingut()));
        // Only the pointer is kept, so the navigation must outlive the clicks on this column.
        NavegacioClosa *nav = &n;
        m_cos->alClicar = [this, nav](const ElementColumna &e) {
            if (e.mena == ElementColumna::Mena::posicio) {
                // Looked up in the column's copy at the moment of the click, so it matches the
                // rows on screen.
                nav->setValorObert(m_d.rows.at(e.fila).ticker.toUpper());
                nav->setRutaWeb(std::nullopt);
            } else if (e.mena == ElementColumna::Mena::futur) {
                const PosicioCalaix &p = e.futur.posicio;
                // The chart's symbol is preferred; the position's own is used when that one is
                // empty.
                nav->obreTerminal(p.grafic.isEmpty() ? p.simbol : p.grafic);
            }
        };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // Moved in by half a pixel so that the outline, 1 wide, falls on whole pixels and is not
        // cut at the widget's edge.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(forma, EstilKit::ambOpacitat(paleta().tenue, 0.06));
        p.setPen(QPen(EstilKit::ambOpacitat(paleta().tenue, 0.15), 1));
        p.drawPath(forma);
    }

private:
    QString m_nom;
    PantallaCartera m_d;
    QWidget *m_cap;
    QWidget *m_xifra;
    TextKit *m_compte, *m_valor, *m_pes, *m_guany, *m_efectiu, *m_obert;
    QScrollArea *m_desplaca;
    CosColumna *m_cos;
};

} // namespace

ColumnesCartera::ColumnesCartera(CarteraView &v, QWidget *parent)
    : DisposicioCartera(parent)
    , m_v(v)
{
    setObjectName(QStringLiteral("columnesCartera"));
    const Entorn *e = v.entorn();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    m_ordre = new QWidget(this);
    // Given a parent, the layout installs itself on it, which is why it is reached through
    // m_ordre->layout() from here on.
    new QHBoxLayout(m_ordre);
    m_ordre->layout()->setContentsMargins(0, 0, 0, 0);
    m_ordre->layout()->setSpacing(10);
    l->addWidget(m_ordre);
    m_franja = new QScrollArea(this);
    m_franja->setFrameShape(QFrame::NoFrame);
    // Always shown, so that the height set in mostra() can count on it and does not change with
    // the number of columns.
    m_franja->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_franja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_franja->setWidgetResizable(true);
    m_fila = new QWidget(m_franja);
    m_columnes = new QHBoxLayout(m_fila);
    m_columnes->setContentsMargins(2, 2, 2, 2);
    m_columnes->setSpacing(12);
    m_columnes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_franja->setWidget(m_fila);
    l->addWidget(m_franja);
    m_pista = new Pista(e,
        ::tr("El resultat obert dels futurs no se suma al valor de la cartera: el col·lateral ja hi pot ser "
             "com a saldo."),
        this);
    l->addWidget(m_pista);
}

CosColumna *ColumnesCartera::cos(const QString &plataforma) const
{
    // Compares names in turn; a platform without a column gives null, which the caller must
    // expect.
    for (QWidget *w : m_widgetsColumnes)
        if (w->objectName() == QStringLiteral("columna-") + plataforma)
            return static_cast<ColumnaPlataforma *>(w)->cos();
    return nullptr;
}

void ColumnesCartera::construeix(const PantallaCartera &d)
{
    // Deleting a widget also takes it out of its layout. The stretch at the end is not a widget
    // and stays, so mostra() removes it before calling here.
    for (QWidget *w : std::as_const(m_widgetsColumnes))
        delete w;
    m_widgetsColumnes.clear();
    // Remembered so that mostra() can tell whether the next record has the same platforms in the
    // same order.
    m_noms = plataformes(d);
    for (const QString &n : std::as_const(m_noms)) {
        auto *c = new ColumnaPlataforma(m_v.entorn(), n, m_fila);
        m_columnes->addWidget(c, 0, Qt::AlignTop);
        m_widgetsColumnes.append(c);
    }
    m_columnes->addStretch(1);
}

// The steps depend on each other: the columns must exist before they are filled, and be filled
// before their height is measured.
bool ColumnesCartera::mostra(const PantallaCartera &d)
{
    m_d = d;
    const QString ordre = ordreEfectiu(CarteraView::ordreColumnes());
    // The chips are made anew only when the order changes, since that is when another one must
    // look selected.
    if (ordre != m_ordreConstruit) {
        m_ordreConstruit = ordre;
        QLayout *h = m_ordre->layout();
        // Later, not now: the chip being clicked is among them.
        while (QLayoutItem *it = h->takeAt(0)) {
            if (QWidget *w = it->widget()) {
                // Hidden at once because deleteLater leaves the old chips alive until control
                // returns to the event loop, and they would show beside the new ones.
                w->hide();
                w->deleteLater();
            }
            // Frees the layout's item only; the widget it held is a separate object, dealt with
            // above.
            delete it;
        }
        static_cast<QHBoxLayout *>(h)->addStretch(1);
        auto *t
            = new TextKit(m_v.entorn(), ::tr("Ordena per") + QStringLiteral(":"), 14, QFont::Normal, m_ordre);
        t->setTo(TextKit::To::tenue);
        h->addWidget(t);
        const QList<std::pair<QString, QString>> ordres{{QStringLiteral("valor"), ::tr("Valor")},
            {QStringLiteral("guany"), ::tr("Guany %")}, {QStringLiteral("nom"), ::tr("Nom")}};
        for (const auto &[id, titol] : ordres) {
            // A click only tells the view the new order. The chips and rows follow when mostra()
            // runs and reads that order again.
            auto *x = new Xip(
                m_v.entorn(), titol, id == ordre, [this, id] { m_v.setOrdreColumnes(id); }, m_ordre);
            x->setObjectName(QStringLiteral("ordre-") + id);
            h->addWidget(x);
        }
    }
    if (plataformes(d) != m_noms) {
        // Columns follow their platforms; a changed list is laid out anew.
        QLayoutItem *stretch = m_columnes->count() ? m_columnes->takeAt(m_columnes->count() - 1) : nullptr;
        // The last item is the stretch added by construeix, which adds a new one; keeping the old
        // one would leave space before the new columns. It is null when there are no columns yet,
        // and deleting null does nothing.
        delete stretch;
        construeix(d);
    }
    // Done for each record, whether or not the columns were rebuilt; the bodies work out for
    // themselves what to repaint.
    for (QWidget *w : std::as_const(m_widgetsColumnes))
        static_cast<ColumnaPlataforma *>(w)->mostra(d, ordre, m_v.navegacio());
    m_pista->setVisible(!d.futurs().isEmpty());
    int alt = 0;
    for (QWidget *w : std::as_const(m_widgetsColumnes))
        alt = std::max(alt, w->sizeHint().height());
    // The tallest column sets the height, plus the row's margins of 2 above and below and the
    // scroll bar. A column of 400 with a bar of 14 gives 418.
    m_franja->setFixedHeight(alt + 4 + m_franja->horizontalScrollBar()->sizeHint().height());
    return true;
}
