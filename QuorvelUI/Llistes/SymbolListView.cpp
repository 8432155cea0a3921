/*
 * Shows grouped symbols with their figures in a hand-painted list where sections are folded,
 * renamed, deleted and filled by dragging. The model holds the elements; the delegate reads them
 * along with the panel's hover, drop and reveal state, and the view and captions turn mouse events
 * into calls on the panel. Edits are handed to m_porta as functions over the sections, and errors
 * come back to the message line. The loop m_bucle passes quotes to the model and is stopped when
 * the panel hides. Asynchronous answers check that the panel still exists before touching it.
 */
#include "Llistes/SymbolListView.h"

#include "Client/QuorvelAPI.h"
#include "Directe/PreusViusLlista.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Rendiment.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/IconesSimbol.h"
#include "Kit/LletraXifres.h"
#include "Llistes/BucleLlista.h"
#include "Llistes/DeixaFila.h"
#include "Llistes/ModelLlista.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Fixed colour pairs: light background first.
QColor parell(const TemaAplicada &t, const char *clar, const char *fosc)
{
    return QColor(QString::fromLatin1(t.fonsClar ? clar : fosc));
}
QColor colorTinta(const TemaAplicada &t)
{
    return parell(t, "#1f2430", "#d6dae2");
}
QColor colorGris(const TemaAplicada &t)
{
    return parell(t, "#6b7280", "#7b8494");
}
QColor colorVora(const TemaAplicada &t)
{
    return parell(t, "#dcdfe6", "#262c38");
}
QColor colorMissatge(const TemaAplicada &t)
{
    return parell(t, "#c62828", "#ef5350");
}
QColor colorPuja(const TemaAplicada &t)
{
    return parell(t, "#0e7d76", "#2fc3ba");
}
QColor colorBaixa(const TemaAplicada &t)
{
    return parell(t, "#c62828", "#ef5350");
}
QColor colorSeparador(const TemaAplicada &t)
{
    // On a light background the line is black at 41 of 255, about 16 %, so it darkens whatever
    // fill the row has; on a dark one it is opaque.
    return t.fonsClar ? QColor(0, 0, 0, 41) : QColor(QStringLiteral("#262c38"));
}
QColor ambOpacitat(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}
const QColor blauDesti = QColor::fromRgbF(0.16f, 0.38f, 1.0f, 1.0f);

QFont lletra(int px, QFont::Weight pes = QFont::Normal)
{
    QFont f = QApplication::font();
    // Set in pixels, since the rows that hold the text have fixed pixel heights.
    f.setPixelSize(px);
    f.setWeight(pes);
    return f;
}

constexpr int altFila = 25;
constexpr int altCapcalera = 30;
constexpr int ampleVisual = 260; // of a dragged row's image

// Where the pieces of a row and of a header sit.
struct GeometriaFila {
    QRect logo, nom, preu, canvi, paperera;
};
// Laid out from the right edge inwards; the name takes what is left. For a row 300 px wide at x 0,
// with columns of 92 and 66, the change covers 222 to 287, the price 122 to 213, the logo 12 to 32
// and the name 42 to 113. Painting, tooltips and clicks all ask here, so what is drawn and what
// reacts stay in the same place.
GeometriaFila geometria(const QRect &r, double ultim, double dia)
{
    GeometriaFila g;
    const int dreta = r.right() - 12;
    g.canvi = QRect(dreta - int(dia) + 1, r.top() + 1, int(dia), r.height() - 2);
    g.preu = QRect(g.canvi.left() - 8 - int(ultim), r.top() + 1, int(ultim), r.height() - 2);
    g.logo = QRect(r.left() + 12, r.center().y() - 10, 21, 21);
    // With wide columns in a narrow panel the name ends up with no width, not a negative one.
    g.nom = QRect(g.logo.right() + 10, r.top() + 1, std::max(0, g.preu.left() - 8 - g.logo.right() - 10),
        r.height() - 2);
    const int ampleBoto = 11 + 10;
    // The bin has no room of its own: it lies over the right end of the change column, at 263 to
    // 283 in the example above.
    g.paperera = QRect(dreta - 4 - ampleBoto + 1, r.center().y() - 9, ampleBoto, 18);
    return g;
}
struct GeometriaCapcalera {
    QRect llapis, paperera;
};
GeometriaCapcalera geometriaCapcalera(const QRect &r)
{
    // The title's band leaves out 10 px above and 5 below. In a header of 30 the band is 15 high
    // and the button 17, so y is top + 10 - 1 and the button sticks out one pixel on both sides.
    const int y = r.top() + 10 + (r.height() - 15 - 17) / 2;
    GeometriaCapcalera g;
    g.paperera = QRect(r.right() - 12 - 17 + 1, y, 17, 17);
    g.llapis = QRect(g.paperera.left() - 2 - 17, y, 17, 17);
    return g;
}

} // namespace

namespace LlistaPanell {

// Paints the top zone, the headers and the rows.
class Delegat : public QStyledItemDelegate {
public:
    explicit Delegat(SymbolListView *panell)
        : QStyledItemDelegate(panell)
        , m_p(panell)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const auto &e = m_p->model()->element(index.row());
        switch (e.tipus) {
        case ModelLlista::Tipus::zonaDalt:
            // The top zone is a thin strip that opens from 6 to 26 px while it is the drop target.
            // The view does not ask for sizes on a repaint, so setDesti has to request a new
            // layout.
            return {10, m_p->destiArrossegament() == e.clau ? 26 : 6};
        case ModelLlista::Tipus::capcalera:
            return {10, altCapcalera};
        case ModelLlista::Tipus::fila:
            break;
        }
        return {10, altFila};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        pinta(p, o.rect, index.row(), true);
    }
    // Also draws the image of a dragged row: with ambBoto false the hover fill, the reveal tint,
    // the bin and the drop line are left out.
    void pinta(QPainter *p, const QRect &r, int i, bool ambBoto) const
    {
        const ModelLlista *m = m_p->model();
        const auto &e = m->element(i);
        const TemaAplicada &t = m_p->tema();
        // Saved and restored around each element, so that its pen, font and hints do not leak into
        // the next one.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (e.tipus == ModelLlista::Tipus::zonaDalt) {
            if (m_p->destiArrossegament() == e.clau)
                p->fillRect(r, ambOpacitat(t.puja, 0.25));
        } else if (e.tipus == ModelLlista::Tipus::capcalera) {
            pintaCapcalera(p, r, *m->grupDe(i));
        } else {
            pintaFila(p, r, i, ambBoto);
        }
        p->restore();
    }

private:
    // One slot for each font in use, with ranures as their count. The cache key is the text alone,
    // so a text drawn in another size or weight needs another slot: rNom and rNomActiu differ just
    // in weight.
    enum Ranura { rNom, rNomActiu, rXifres, rPetites, rInicial, rTitol, ranures };
    // Laid-out texts, kept per font: a row's texts change far less often
    // than the list is painted, and laying text out is most of a paint.
    const QStaticText &preparat(QPainter *p, const QString &t, Ranura ranura) const
    {
        // The painter must already have the slot's font: the text is laid out with it once, and a
        // wrong font would stay in the cache.
        auto &cau = m_cau[ranura];
        auto it = cau.find(t);
        if (it == cau.end()) {
            // Prices keep bringing new texts, so a slot that has passed 4000 entries is emptied
            // whole. The reference returned is therefore good until the next text is prepared in
            // the same slot.
            if (cau.size() > 4000)
                cau.clear();
            QStaticText st(t);
            // A name that contains markup characters is drawn as it stands.
            st.setTextFormat(Qt::PlainText);
            st.setPerformanceHint(QStaticText::AggressiveCaching);
            st.prepare(QTransform(), p->font());
            it = cau.insert(t, st);
        }
        return *it;
    }
    void dibuixa(QPainter *p, const QRect &r, Qt::Alignment a, const QString &t, Ranura ranura) const
    {
        const QStaticText &st = preparat(p, t, ranura);
        const QSizeF mida = st.size();
        qreal x = r.left();
        // right() is the last pixel inside the rectangle, hence the + 1. A text of 50 px in a
        // column from 122 to 213 starts at 164.
        if (a & Qt::AlignRight)
            x = r.right() + 1 - mida.width();
        else if (a & Qt::AlignHCenter)
            x = r.left() + (r.width() - mida.width()) / 2;
        // The vertical flags are not read: the text is centred in height in every case.
        p->drawStaticText(QPointF(x, r.top() + (r.height() - mida.height()) / 2), st);
    }
    mutable QHash<QString, QStaticText> m_cau[ranures];

    void pintaCapcalera(QPainter *p, const QRect &r, const GrupSimbols &g) const
    {
        const TemaAplicada &t = m_p->tema();
        if (m_p->destiArrossegament() == clauFila(g.titol, {}))
            p->fillRect(r, ambOpacitat(t.puja, 0.25));
        const QRect cos = r.adjusted(12, 10, -12, -5);
        const bool tancat = m_p->grupsTancats().contains(g.titol);
        p->setPen(colorGris(t));
        p->setFont(lletra(9));
        const QRectF marca(cos.left(), cos.top(), 10, cos.height());
        p->save();
        // The arrow turns about the centre of its own box: it points down for an open section and
        // right for a folded one.
        p->translate(marca.center());
        if (tancat)
            p->rotate(-90);
        p->drawText(QRectF(-5, -cos.height() / 2.0, 10, cos.height()), Qt::AlignCenter, QStringLiteral("▾"));
        p->restore();
        QFont f = lletra(11, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
        p->setFont(f);
        // The pencil and the bin appear on the user's own sections while the cursor is over them.
        // The title is then clipped 4 px before the pencil, and otherwise runs to the margin.
        const bool botons = g.propi && m_p->grupSotaElCursor() == g.titol;
        const GeometriaCapcalera gc = geometriaCapcalera(r);
        const int fi = botons ? gc.llapis.left() - 4 : cos.right();
        p->save();
        const QRect titolR(cos.left() + 15, cos.top(), fi - cos.left() - 15, cos.height());
        p->setClipRect(titolR);
        dibuixa(p, titolR, Qt::AlignLeft | Qt::AlignVCenter, g.titolVisible().toUpper(), rTitol);
        p->restore();
        if (botons) {
            iconaSimbol(QStringLiteral("pencil"), colorGris(t), 11)
                .paint(p, gc.llapis.adjusted(3, 3, -3, -3));
            iconaSimbol(QStringLiteral("trash"), colorGris(t), 11)
                .paint(p, gc.paperera.adjusted(3, 3, -3, -3));
        }
    }
    void pintaFila(QPainter *p, const QRect &r, int i, bool ambBoto) const
    {
        const ModelLlista *m = m_p->model();
        const auto &e = m->element(i);
        const FilaSimbol &f = *m->fila(i);
        const GrupSimbols &g = *m->grupDe(i);
        const TemaAplicada &t = m_p->tema();
        const bool actiu = f.simbol == m_p->simbolActiu();
        const bool sota = m_p->filaSotaElCursor() == f.simbol;
        // The active row's fill replaces the hover fill; the reveal tint below is laid over either
        // one.
        if (actiu)
            p->fillRect(r, ambOpacitat(t.puja, 0.16));
        else if (sota && ambBoto)
            p->fillRect(r, t.fonsClar ? QColor(0, 0, 0, 10) : QColor(255, 255, 255, 10));
        // The tint fades with the animation: at an intensity of 0.5 its opacity is 0.175.
        if (ambBoto && m_p->acabatDAfegir() == e.clau)
            p->fillRect(r, ambOpacitat(t.puja, 0.35 * m_p->intensitatAfegit()));
        if (actiu) {
            p->setPen(QPen(t.puja, 1));
            p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        const GeometriaFila gf = geometria(r, m->ampleUltim(), m->ampleDia());
        // Logo: the image, or the initial on a faint disc.
        p->setPen(Qt::NoPen);
        p->setBrush(t.fonsClar ? QColor(0, 0, 0, 18) : QColor(255, 255, 255, 18));
        p->drawEllipse(gf.logo);
        // Painting is what asks for logos, so a row that is not painted requests none. Until an
        // image arrives, or if none does, the initial is drawn.
        const QImage img = m_p->logo(f);
        if (!img.isNull()) {
            QPainterPath cercle;
            cercle.addEllipse(QRectF(gf.logo));
            p->save();
            p->setClipPath(cercle);
            p->drawImage(gf.logo, img);
            p->restore();
        } else {
            p->setPen(colorTinta(t));
            p->setFont(lletra(10));
            dibuixa(p, gf.logo, Qt::AlignCenter, f.inicial, rInicial);
        }
        p->setPen(colorTinta(t));
        p->setFont(lletra(14, actiu ? QFont::DemiBold : QFont::Normal));
        p->save();
        // A long name is cut at the edge of its column instead of running under the price.
        p->setClipRect(gf.nom);
        dibuixa(p, gf.nom, Qt::AlignLeft | Qt::AlignVCenter, f.curt, actiu ? rNomActiu : rNom);
        p->restore();
        const ModelLlista::Textos &tx = m->textos(f.simbol);
        // A change of zero counts as a rise. With no change known the price is in ink and the
        // change column, further down, in grey.
        const QColor colorCanvi = !tx.canviValor ? colorTinta(t)
            : *tx.canviValor >= 0                ? colorPuja(t)
                                                 : colorBaixa(t);
        // Figures of equal width, so that prices line up as they change.
        static const QFont xifres = [] {
            QFont f = lletra(13);
            // Without the bundled family the application's font stays.
            if (const QString familia = familiaXifres(); !familia.isEmpty())
                f.setFamily(familia);
            return f;
        }();
        static const QFont petites = [] {
            QFont f = xifres;
            f.setPixelSize(10);
            return f;
        }();
        // Set before the price is measured, because preparat lays the text out in the painter's
        // current font.
        p->setFont(xifres);
        p->setPen(colorCanvi);
        // A price wider than its column shrinks to 0.8 of its size.
        const bool cap = preparat(p, tx.preu, rXifres).size().width() <= gf.preu.width();
        if (!cap)
            p->setFont(petites);
        dibuixa(p, gf.preu, Qt::AlignRight | Qt::AlignVCenter, tx.preu, cap ? rXifres : rPetites);
        // The price may have left the small font in place; the change is drawn at full size.
        p->setFont(xifres);
        p->setPen(tx.canviValor ? colorCanvi : colorGris(t));
        dibuixa(p, gf.canvi, Qt::AlignRight | Qt::AlignVCenter, tx.canvi, rXifres);
        // Half a pixel below the last row of pixels, the line falls on the boundary with the next
        // row.
        p->setPen(QPen(colorSeparador(t), 1));
        p->drawLine(QPointF(r.left() + 14, r.bottom() + 0.5), QPointF(r.right() - 14, r.bottom() + 0.5));
        if (ambBoto && sota && g.propi) {
            QPainterPath fons;
            fons.addRoundedRect(QRectF(gf.paperera), 4, 4);
            // Nearly opaque, to cover the change figure that the bin lies on.
            p->fillPath(fons, ambOpacitat(t.fons, 0.9));
            iconaSimbol(QStringLiteral("trash"), colorGris(t), 11)
                .paint(p, gf.paperera.adjusted(5, 3, -5, -3));
        }
        if (ambBoto && m_p->destiArrossegament() == e.clau) {
            // The side depends on the row being dragged as well as on the target. The bar is 3 px
            // high inside the row: for one from 100 to 124 it covers 122 to 124, or 100 to 102.
            const bool aSota = ratllaSota(m_p->arrossegada(), e.clau, m->grups());
            p->fillRect(QRect(r.left(), aSota ? r.bottom() - 2 : r.top(), r.width(), 3), blauDesti);
        }
    }

    SymbolListView *m_p;
};

// The list: hover, clicks, the context menu and drag and drop.
class Vista : public QListView {
public:
    explicit Vista(SymbolListView *p)
        : QListView(p)
        , m_p(p)
    {
        // Without tracking, moves would arrive just while a button is held, and hover would not
        // work.
        setMouseTracking(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The highlighted row comes from the panel's active symbol and not from a selection in the
        // view.
        setSelectionMode(QAbstractItemView::NoSelection);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
    }
    Delegat *delegat = nullptr;
    // Makes the view ask the delegate for its sizes again, once control is back in the event loop.
    void refesMides() { scheduleDelayedItemsLayout(); }
    // The drop key of the target at a point, and whether it takes drops.
    std::optional<std::pair<QString, bool>> desti(const QPoint &pos) const
    {
        const QModelIndex i = indexAt(pos);
        if (!i.isValid())
            return std::nullopt;
        const auto &e = m_p->model()->element(i.row());
        // A header takes drops if its section is the user's own. Rows and the top zone answer yes
        // here; mouFila can still refuse the move when it is carried out.
        if (e.tipus == ModelLlista::Tipus::capcalera)
            return std::make_pair(e.clau, m_p->model()->grupDe(i.row())->propi);
        return std::make_pair(e.clau, true);
    }

protected:
    bool viewportEvent(QEvent *ev) override
    {
        if (ev->type() == QEvent::ToolTip) {
            auto *he = static_cast<QHelpEvent *>(ev);
            const QString text = consell(he->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(he->globalPos(), text, viewport());
            // Handled here in full, so the base view does not look for a tooltip in the model.
            return true;
        }
        return QListView::viewportEvent(ev);
    }
    QString consell(const QPoint &pos) const
    {
        const QModelIndex i = indexAt(pos);
        if (!i.isValid())
            return {};
        const auto &e = m_p->model()->element(i.row());
        const QRect r = visualRect(i);
        // The areas are those used for painting, so the help appears over the pencil and the bin
        // and not over the rest of the header.
        if (e.tipus == ModelLlista::Tipus::capcalera && m_p->model()->grupDe(i.row())->propi) {
            const auto gc = geometriaCapcalera(r);
            if (gc.llapis.contains(pos))
                return ::tr("Reanomena la secció");
            if (gc.paperera.contains(pos))
                return ::tr("Esborra la secció");
        }
        if (e.tipus == ModelLlista::Tipus::fila && m_p->model()->grupDe(i.row())->propi
            && geometria(r, m_p->model()->ampleUltim(), m_p->model()->ampleDia()).paperera.contains(pos))
            return ::tr("Treu de les teves seccions");
        return {};
    }
    void mouseMoveEvent(QMouseEvent *ev) override
    {
        const QModelIndex i = indexAt(ev->pos());
        std::optional<QString> fila, grup;
        if (i.isValid()) {
            const auto &e = m_p->model()->element(i.row());
            if (e.tipus == ModelLlista::Tipus::fila)
                fila = m_p->model()->fila(i.row())->simbol;
            else if (e.tipus == ModelLlista::Tipus::capcalera)
                grup = m_p->model()->grupDe(i.row())->titol;
        }
        // Both setters ignore a value they already have, so moving within one row does not repaint
        // the list.
        m_p->setFilaSota(fila);
        m_p->setGrupSota(grup);
        // A press becomes a drag once the pointer has travelled the platform's distance, counted
        // as the sum of both axes: with a distance of 10, 6 px across and 4 down are enough.
        if ((ev->buttons() & Qt::LeftButton) && m_premut && m_premut->isValid()
            && (ev->globalPosition().toPoint() - m_inici).manhattanLength()
                >= QApplication::startDragDistance()) {
            const int fila = m_premut->row();
            // Forgotten before the drag begins, because the drag runs an event loop of its own and
            // a later release must not count as a click.
            m_premut.reset();
            arrossega(fila);
        }
    }
    void leaveEvent(QEvent *) override
    {
        m_p->setFilaSota(std::nullopt);
        m_p->setGrupSota(std::nullopt);
    }
    // The base handler is not called, so the view starts no selection or drag of its own. Right
    // clicks open the row's menu; left presses are remembered for the release or the drag.
    void mousePressEvent(QMouseEvent *ev) override
    {
        const QModelIndex i = indexAt(ev->pos());
        if (ev->button() == Qt::RightButton) {
            if (i.isValid() && m_p->model()->element(i.row()).tipus == ModelLlista::Tipus::fila)
                if (QMenu *m = m_p->menuFila(i.row())) {
                    // The menu is a child of the panel and would otherwise stay in memory until
                    // the panel goes.
                    m->setAttribute(Qt::WA_DeleteOnClose);
                    m->popup(ev->globalPosition().toPoint());
                }
            return;
        }
        if (ev->button() != Qt::LeftButton || !i.isValid())
            return;
        m_inici = ev->globalPosition().toPoint();
        // A persistent index follows its row if others are inserted above it, and turns invalid
        // when the model is reset; the release then does nothing.
        m_premut = QPersistentModelIndex(i);
    }
    void mouseReleaseEvent(QMouseEvent *ev) override
    {
        if (ev->button() != Qt::LeftButton || !m_premut || !m_premut->isValid())
            return;
        const int fila = m_premut->row();
        m_premut.reset();
        // The row is the one pressed, even if the pointer has since moved to another one.
        clic(fila, ev->pos());
    }
    // The second press of a double click counts as an ordinary one: double-clicking a header folds
    // it and unfolds it again.
    void mouseDoubleClickEvent(QMouseEvent *ev) override { mousePressEvent(ev); }
    // Left empty to switch off the view's own drag; arrossega starts the real one.
    void startDrag(Qt::DropActions) override { }
    void dragEnterEvent(QDragEnterEvent *ev) override
    {
        // Any text is let in at this point; whether the place under the pointer takes it is
        // decided on each move.
        if (ev->mimeData()->hasText())
            ev->acceptProposedAction();
        else
            ev->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *ev) override
    {
        const auto d = ev->mimeData()->hasText() ? desti(ev->position().toPoint()) : std::nullopt;
        if (!d || !d->second) {
            // Over a place that takes no drops the mark is removed, so the last valid target does
            // not stay lit.
            m_p->setDesti(std::nullopt);
            ev->ignore();
            return;
        }
        m_p->setDesti(d->first);
        ev->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_p->setDesti(std::nullopt); }
    void dropEvent(QDropEvent *ev) override
    {
        const auto d = desti(ev->position().toPoint());
        m_p->setDesti(std::nullopt);
        if (!d || !d->second || !ev->mimeData()->hasText()) {
            ev->ignore();
            return;
        }
        ev->acceptProposedAction();
        const QString text = ev->mimeData()->text();
        const QString clau = d->first;
        m_p->setArrossegada(std::nullopt);
        // Carried out once the drop has returned, as the platform hands the
        // text over.
        QTimer::singleShot(0, m_p, [p = m_p, text, clau] { p->mou(text, clau); });
    }

public:
    // Tests the buttons first and falls back to the whole element: a header folds and a row is
    // selected. The release point is compared with the rectangle of the pressed row. A click on
    // the top zone does nothing.
    void clic(int fila, const QPoint &pos)
    {
        const auto &e = m_p->model()->element(fila);
        const QRect r = visualRect(model()->index(fila, 0));
        if (e.tipus == ModelLlista::Tipus::capcalera) {
            const GrupSimbols &g = *m_p->model()->grupDe(fila);
            const auto gc = geometriaCapcalera(r);
            // The same condition under which the pencil and the bin are painted, so an invisible
            // button cannot be hit. A click there on any other header just folds it.
            if (g.propi && m_p->grupSotaElCursor() == g.titol) {
                if (gc.llapis.contains(pos))
                    return m_p->comencaReanomenar(g.titol);
                if (gc.paperera.contains(pos))
                    return m_p->esborraSeccioIDesa(g.titol);
            }
            m_p->plega(g.titol);
        } else if (e.tipus == ModelLlista::Tipus::fila) {
            const FilaSimbol &f = *m_p->model()->fila(fila);
            const auto gf = geometria(r, m_p->model()->ampleUltim(), m_p->model()->ampleDia());
            if (m_p->model()->grupDe(fila)->propi && m_p->filaSotaElCursor() == f.simbol
                && gf.paperera.contains(pos))
                return m_p->treuSimbolIDesa(f.simbol);
            if (m_p->m_e.onSelect)
                m_p->m_e.onSelect(f.simbol);
        }
    }

private:
    void arrossega(int fila)
    {
        const QString clau = m_p->model()->element(fila).clau;
        m_p->setArrossegada(clau);
        auto *dades = new QMimeData;
        dades->setText(clau);
        auto *drag = new QDrag(this);
        // The drag takes ownership of the data, and Qt disposes of the drag object itself when it
        // ends.
        drag->setMimeData(dades);
        drag->setPixmap(m_p->imatgeArrossegada(fila));
        // The image hangs from the pointer at half its height: 25 / 2 = 12.
        drag->setHotSpot(QPoint(20, altFila / 2));
        // Blocks until the drop or a cancel, while other events keep being handled.
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }

    SymbolListView *m_p;
    std::optional<QPersistentModelIndex> m_premut;
    QPoint m_inici;
};

// The captions row, with the handles of the two numeric columns.
class Caps : public QWidget {
public:
    explicit Caps(SymbolListView *p)
        : QWidget(p)
        , m_p(p)
    {
        // 31 px in all: a text line of 14 with 8 above and below, and one for the bottom rule.
        setFixedHeight(8 + 14 + 8 + 1);
        setMouseTracking(true);
    }
    // The handle is 9 px wide and centred 6 px to the left of its column. In a row of 300 with
    // columns of 92 and 66 the handles cover 112 to 120 and 212 to 220. The sums repeat those of
    // geometria and must change with them.
    QRect nansa(bool ultim) const
    {
        const QRect r = rect();
        const int dreta = r.right() - 12;
        const int dia = int(m_p->model()->ampleDia());
        const int ultimA = int(m_p->model()->ampleUltim());
        const int x = ultim ? dreta - dia + 1 - 8 - ultimA : dreta - dia + 1;
        return QRect(x - 6 - 4, 0, 9, r.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const TemaAplicada &t = m_p->tema();
        p.fillRect(rect(), t.fons);
        QFont f = lletra(11);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        p.setFont(f);
        p.setPen(colorGris(t));
        const QRect cos = rect().adjusted(0, 8, 0, -9);
        const GeometriaFila g = geometria(
            QRect(0, cos.top(), width(), cos.height()), m_p->model()->ampleUltim(), m_p->model()->ampleDia());
        // The first caption ends 8 px before the price column, like the names below it: from 12, a
        // width of 122 - 20 reaches 113.
        p.drawText(QRect(12, cos.top(), g.preu.left() - 20, cos.height()), Qt::AlignLeft | Qt::AlignVCenter,
            ::tr("SÍMBOL"));
        p.drawText(g.preu, Qt::AlignRight | Qt::AlignVCenter, ::tr("ÚLTIM"));
        p.drawText(g.canvi, Qt::AlignRight | Qt::AlignVCenter, ::tr("DIA"));
        p.setPen(colorVora(t));
        for (bool u : {true, false}) {
            const QRect n = nansa(u);
            p.drawLine(n.center().x(), n.center().y() - 6, n.center().x(), n.center().y() + 5);
        }
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
    void mouseMoveEvent(QMouseEvent *ev) override
    {
        if (m_arrossega) {
            const double dx = ev->globalPosition().x() - m_inici;
            // A movement under one pixel is ignored at first, so a plain click changes nothing.
            // Once the drag has begun every value counts, which allows going back to the starting
            // width.
            if (std::abs(dx) >= 1 || m_mogut) {
                m_mogut = true;
                // The columns are anchored at the right, so dragging to the left widens them: from
                // 92, a move of -30 gives 122. Widths stay between 40 and 220, and each step is
                // written to the settings.
                m_p->posaCap(*m_arrossega, std::clamp(m_capInici - dx, 40.0, 220.0));
            }
            return;
        }
        const bool sobre = nansa(true).contains(ev->pos()) || nansa(false).contains(ev->pos());
        setCursor(sobre ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
    void mousePressEvent(QMouseEvent *ev) override
    {
        for (bool u : {true, false})
            if (nansa(u).contains(ev->pos())) {
                m_arrossega = u;
                m_mogut = false;
                m_inici = ev->globalPosition().x();
                m_capInici = u ? m_p->colUltim() : m_p->colDia();
            }
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_arrossega.reset(); }
    void mouseDoubleClickEvent(QMouseEvent *ev) override
    {
        // A double click puts back the same widths the constructor uses when nothing is saved.
        for (bool u : {true, false})
            if (nansa(u).contains(ev->pos()))
                m_p->posaCap(u, u ? 92 : 66);
        m_arrossega.reset();
    }

private:
    SymbolListView *m_p;
    std::optional<bool> m_arrossega;
    bool m_mogut = false;
    double m_inici = 0;
    double m_capInici = 0;
};

// The panel's width handle at its leading edge.
class Nansa : public QWidget {
public:
    explicit Nansa(SymbolListView *p)
        : QWidget(p)
        , m_p(p)
    {
        // The width changes from the left side, as the panel's content starts right after this
        // handle.
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(colorVora(m_p->tema()));
        p.drawLine(0, 0, 0, height());
    }
    void mousePressEvent(QMouseEvent *ev) override
    {
        // Measured in global coordinates, because the handle itself moves as the panel is resized.
        m_inici = ev->globalPosition().x();
        m_arrossega = true;
        m_ampleInici.reset();
    }
    void mouseMoveEvent(QMouseEvent *ev) override
    {
        if (!m_arrossega)
            return;
        const double dx = ev->globalPosition().x() - m_inici;
        // The starting width is not taken until the pointer has moved a whole pixel, so a click
        // alone leaves no dragged width behind and nothing is saved on release.
        if (!m_ampleInici && std::abs(dx) < 1)
            return;
        if (!m_ampleInici)
            m_ampleInici = m_p->ample();
        const double w = *m_ampleInici - dx;
        // Moving left makes the panel wider: from 310, a move of -50 gives 360. The result is held
        // between 240 and 640, and falls back to 310 if it is not a finite number.
        m_p->m_ampleArrossegant = std::isfinite(w) ? std::clamp(w, 240.0, 640.0) : 310.0;
        m_p->setFixedWidth(int(std::round(m_p->ampleMostrat())));
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_arrossega = false;
        // The width lives in m_ampleArrossegant during the drag and reaches the settings here,
        // once.
        if (m_p->m_ampleArrossegant)
            m_p->posaAmple(*m_p->m_ampleArrossegant, true);
        m_p->m_ampleArrossegant.reset();
        m_ampleInici.reset();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        m_arrossega = false;
        m_p->posaAmple(310, true);
    }

private:
    SymbolListView *m_p;
    bool m_arrossega = false;
    double m_inici = 0;
    std::optional<double> m_ampleInici;
};

} // namespace LlistaPanell

using namespace LlistaPanell;

SymbolListView::SymbolListView(Entrades e, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(e))
    , m_porta(m_e.porta)
    , m_model(new ModelLlista(this))
    , m_viu(new PreusViusLlista(m_e.directe, this))
    , m_simbolActiu(m_e.simbolActiu)
    , m_tema(m_e.tema)
    , m_actiu(m_e.actiu)
{
    setObjectName(QStringLiteral("symbolList"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_bucle = new BucleLlista(m_e.api, m_e.rellotge, m_porta, m_viu, this);
    // The loop asks for the groups when it needs them and so gets those the model holds at that
    // moment.
    m_bucle->grups = [this] { return m_model->grups(); };
    m_model->setViu(m_viu);
    connect(m_bucle, &BucleLlista::cotitzacionsCanviades, this,
        [this] { m_model->setCotitzacions(m_bucle->cotitzacions()); });

    // Widths, column sizes and folded sections come back from the settings before any group is
    // set, so the first rows already appear in their saved state.
    QSettings s;
    m_ample = s.value(clauAmple, 310.0).toDouble();
    m_colUltim = s.value(clauColUltim, 92.0).toDouble();
    m_colDia = s.value(clauColDia, 66.0).toDouble();
    const QStringList tancats = s.value(clauGrupsTancats).toStringList();
    m_tancats = QSet<QString>(tancats.begin(), tancats.end());
    m_model->setCaps(m_colUltim, m_colDia);
    m_model->setTancats(m_tancats);

    auto *fora = new QHBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(0);
    m_nansa = new Nansa(this);
    fora->addWidget(m_nansa);
    auto *col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    fora->addLayout(col, 1);

    // A. The picker of named lists and the search button.
    m_capcalera = new QWidget(this);
    auto *fila = new QHBoxLayout(m_capcalera);
    fila->setContentsMargins(12, 8, 10, 2);
    fila->setSpacing(4);
    m_selector = new QToolButton(m_capcalera);
    m_selector->setObjectName(QStringLiteral("selectorLlista"));
    m_selector->setPopupMode(QToolButton::InstantPopup);
    m_selector->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The reversed direction puts the arrow icon after the list's name instead of before it.
    m_selector->setLayoutDirection(Qt::RightToLeft);
    m_selector->setAutoRaise(true);
    m_selector->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_selector->setFont(lletra(13, QFont::DemiBold));
    auto *menu = new QMenu(m_selector);
    m_selector->setMenu(menu);
    // The menu is filled each time it opens, so it shows the lists as last received.
    connect(menu, &QMenu::aboutToShow, this, [this] { menuLlistes(); });
    fila->addWidget(m_selector);
    fila->addStretch(1);
    m_botoCerca = new QPushButton(m_capcalera);
    m_botoCerca->setObjectName(QStringLiteral("botoCerca"));
    m_botoCerca->setFixedSize(26, 24);
    m_botoCerca->setFlat(true);
    m_botoCerca->setToolTip(::tr("Afegeix símbol (Ctrl+K)"));
    m_botoCerca->setAccessibleName(::tr("Afegeix símbol"));
    connect(m_botoCerca, &QPushButton::clicked, this, [this] {
        if (m_e.onCerca)
            m_e.onCerca();
    });
    fila->addWidget(m_botoCerca);
    col->addWidget(m_capcalera);

    // B. Captions. C. The list.
    m_caps = new Caps(this);
    col->addWidget(m_caps);
    m_vista = new Vista(this);
    m_vista->setObjectName(QStringLiteral("vistaLlista"));
    m_vista->delegat = new Delegat(this);
    m_vista->setItemDelegate(m_vista->delegat);
    m_vista->setModel(m_model);
    col->addWidget(m_vista, 1);
    // Captions and rows share the column widths, so both are repainted when these change.
    connect(m_model, &ModelLlista::ampladesCanviades, this, [this] {
        m_caps->update();
        m_vista->viewport()->update();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (Rendiment::actiu())
            Rendiment::registra(QStringLiteral("llista.body"), 0);
        // A reset may move the header being renamed or take it away; the editor is placed again or
        // closed.
        refesReanomena();
    });

    // The rename editor, laid over the header in rename mode.
    m_reanomena = new QWidget(m_vista->viewport());
    auto *fr = new QHBoxLayout(m_reanomena);
    fr->setContentsMargins(12, 4, 12, 3);
    fr->setSpacing(6);
    m_campReanomena = new QLineEdit(m_reanomena);
    m_campReanomena->setPlaceholderText(::tr("Nom de la secció"));
    m_campReanomena->setFont(lletra(12));
    fr->addWidget(m_campReanomena, 1);
    auto *ok = new QPushButton(::tr("OK"), m_reanomena);
    auto *cancel = new QPushButton(::tr("Cancel·la"), m_reanomena);
    for (auto *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setFont(lletra(12));
        fr->addWidget(b);
    }
    m_reanomena->hide();
    const auto confirma = [this] {
        if (m_seccioEnEdicio)
            confirmaReanomenar(*m_seccioEnEdicio);
    };
    connect(m_campReanomena, &QLineEdit::returnPressed, this, confirma);
    connect(ok, &QPushButton::clicked, this, confirma);
    connect(cancel, &QPushButton::clicked, this, [this] { cancel·laReanomenar(); });
    // The editor is not a row and does not scroll by itself: each step of the scroll bar puts it
    // back over its header.
    connect(m_vista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refesReanomena(); });

    // D. The message line.
    m_missatge = new QLabel(this);
    m_missatge->setObjectName(QStringLiteral("missatgeLlista"));
    // Messages can carry names and symbols from outside, which are shown literally and not read as
    // markup.
    m_missatge->setTextFormat(Qt::PlainText);
    m_missatge->setWordWrap(true);
    m_missatge->setAlignment(Qt::AlignCenter);
    m_missatge->setContentsMargins(12, 6, 12, 6);
    m_missatge->setFont(lletra(11));
    m_missatge->hide();
    col->addWidget(m_missatge);

    // E. The new-section footer.
    m_peu = new QWidget(this);
    m_peu->setObjectName(QStringLiteral("peuLlista"));
    auto *fp = new QHBoxLayout(m_peu);
    fp->setContentsMargins(10, 9, 10, 8);
    fp->setSpacing(4);
    m_novaSeccio = new QLineEdit(m_peu);
    m_novaSeccio->setPlaceholderText(::tr("Secció nova"));
    m_novaSeccio->setFont(lletra(12));
    fp->addWidget(m_novaSeccio, 1);
    m_botoNova = new QPushButton(QStringLiteral("+"), m_peu);
    m_botoNova->setAccessibleName(::tr("Crea la secció"));
    m_botoNova->setAutoDefault(false);
    m_botoNova->setEnabled(false);
    fp->addWidget(m_botoNova);
    // The + button is enabled while netTruncat still gets a name out of what is typed.
    connect(m_novaSeccio, &QLineEdit::textChanged, this,
        [this](const QString &t) { m_botoNova->setEnabled(netTruncat(t, maxNomSeccio).has_value()); });
    connect(m_botoNova, &QPushButton::clicked, this, [this] {
        // The name is read before the field is cleared; clearing it also disables the button
        // through textChanged.
        const QString nom = m_novaSeccio->text();
        m_novaSeccio->clear();
        creaSeccioIDesa(nom);
    });
    col->addWidget(m_peu);

    // Applies the width just read without writing it back.
    posaAmple(m_ample, false);
    refesEstil();
    refesSelector();
    // Goes through setGrups, so the rows of this first load are recorded as seen and none is shown
    // as new.
    if (m_e.grups)
        setGrups(m_e.grups());
    carregaLlistes();
}

SymbolListView::~SymbolListView()
{
    // Stopped while the model and the live prices still exist; as children they are destroyed
    // later, by the QWidget destructor.
    m_bucle->atura();
}

QListView *SymbolListView::vista() const
{
    return m_vista;
}

QWidget *SymbolListView::caps() const
{
    return m_caps;
}

QWidget *SymbolListView::nansaAmple() const
{
    return m_nansa;
}

double SymbolListView::ampleMostrat() const
{
    // During a drag of the handle the provisional width takes the place of the saved one.
    return ampleLlista(m_ampleArrossegant.value_or(m_ample));
}

// Rebuilds each colour from the theme. It touches the fields, buttons and list directly, so they
// all have to exist before the first call.
void SymbolListView::refesEstil()
{
    const TemaAplicada &t = m_tema;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, t.fons);
    pal.setColor(QPalette::Base, t.fons);
    pal.setColor(QPalette::Text, colorTinta(t));
    pal.setColor(QPalette::WindowText, colorTinta(t));
    pal.setColor(QPalette::ButtonText, colorTinta(t));
    pal.setColor(QPalette::PlaceholderText, colorGris(t));
    setPalette(pal);
    setAutoFillBackground(true);
    // The viewport is left unfilled and the panel's own background shows through behind the rows.
    m_vista->viewport()->setAutoFillBackground(false);
    const QString camp = QStringLiteral(
        "QLineEdit{background:%1;border:1px solid %2;border-radius:5px;padding:3px 7px;color:%3;}")
                             .arg((t.fonsClar ? t.panell() : QColor(QStringLiteral("#0a0d12"))).name(),
                                 colorVora(t).name(), colorTinta(t).name());
    m_novaSeccio->setStyleSheet(camp);
    m_campReanomena->setStyleSheet(camp);
    m_botoNova->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:none;border-radius:5px;padding:3px 9px;color:%2;}"
                       "QPushButton:disabled{color:%3;}")
            .arg(colorVora(t).name(), colorTinta(t).name(), colorGris(t).name()));
    m_botoCerca->setIcon(iconaSimbol(QStringLiteral("plus"), colorTinta(t), 14));
    m_botoCerca->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:none;border-radius:6px;}")
            .arg(t.fonsClar ? QStringLiteral("rgba(0,0,0,18)") : QStringLiteral("rgba(255,255,255,18)")));
    m_selector->setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;text-align:left;}"
                                             "QToolButton::menu-indicator{image:none;width:0;}")
                                  .arg(colorTinta(t).name()));
    m_selector->setIcon(iconaSimbol(QStringLiteral("chevron.down"), colorTinta(t), 9));
    m_missatge->setStyleSheet(QStringLiteral("color:%1;").arg(colorMissatge(t).name()));
    m_peu->setStyleSheet(QString());
    m_caps->update();
    m_nansa->update();
    m_vista->viewport()->update();
    update();
}

void SymbolListView::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    // The footer's top border.
    QPainter p(this);
    p.setPen(colorVora(m_tema));
    // Taken from the footer's current position, since the message line above appears and
    // disappears. The rule starts after the width handle.
    const int y = m_peu->geometry().top();
    p.drawLine(m_nansa->width(), y, width(), y);
}

void SymbolListView::setGrups(const QList<GrupSimbols> &g)
{
    // The model goes first: the loop reads its groups from it, and revela compares the keys it now
    // holds with those seen before.
    m_model->setGrups(g);
    m_bucle->revisa();
    revela();
}

void SymbolListView::setSimbolActiu(const QString &s)
{
    if (s == m_simbolActiu)
        return;
    m_simbolActiu = s;
    m_vista->viewport()->update();
}

void SymbolListView::setActiu(bool a)
{
    // Kept even while hidden; showEvent hands it to the loop when the panel appears.
    m_actiu = a;
    if (isVisible())
        m_bucle->setActiu(a);
}

void SymbolListView::setTema(const TemaAplicada &t)
{
    m_tema = t;
    refesEstil();
}

void SymbolListView::usaConfigDirecte(const ConfigDirecte &c)
{
    m_viu->atura();
    delete m_viu;
    m_viu = new PreusViusLlista(c, this);
    m_model->setViu(m_viu);
    auto *vell = m_bucle;
    m_bucle = new BucleLlista(m_e.api, m_e.rellotge, m_porta, m_viu, this);
    m_bucle->grups = [this] { return m_model->grups(); };
    connect(m_bucle, &BucleLlista::cotitzacionsCanviades, this,
        [this] { m_model->setCotitzacions(m_bucle->cotitzacions()); });
    vell->atura();
    vell->deleteLater();
    // If the panel is hidden the new loop waits for showEvent to start it.
    if (isVisible())
        m_bucle->setActiu(m_actiu);
}

void SymbolListView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_bucle->setActiu(m_actiu);
}

void SymbolListView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_bucle->atura();
}

void SymbolListView::posaAmple(double ample, bool desa)
{
    m_ample = ample;
    if (desa)
        QSettings().setValue(clauAmple, ample);
    setFixedWidth(int(std::round(ampleMostrat())));
}

void SymbolListView::posaCap(bool ultim, double valor)
{
    (ultim ? m_colUltim : m_colDia) = valor;
    QSettings().setValue(ultim ? clauColUltim : clauColDia, valor);
    m_model->setCaps(m_colUltim, m_colDia);
}

void SymbolListView::plega(const QString &titol)
{
    if (m_tancats.contains(titol))
        m_tancats.remove(titol);
    else
        m_tancats.insert(titol);
    // The whole set of folded titles is written at each change, and the constructor reads it back.
    QSettings().setValue(clauGrupsTancats, QStringList(m_tancats.begin(), m_tancats.end()));
    m_model->setTancats(m_tancats);
}

void SymbolListView::setDesti(const std::optional<QString> &d)
{
    if (d == m_desti)
        return;
    // The top zone changes height when it becomes the target or stops being it, so both the old
    // and the new value are checked, before m_desti is overwritten. For other targets a repaint is
    // enough.
    const bool zona = m_desti == QStringLiteral("|") || d == QStringLiteral("|");
    m_desti = d;
    if (zona)
        m_vista->refesMides();
    m_vista->viewport()->update();
}

void SymbolListView::setFilaSota(const std::optional<QString> &s)
{
    if (s == m_filaSota)
        return;
    m_filaSota = s;
    m_vista->viewport()->update();
}

void SymbolListView::setGrupSota(const std::optional<QString> &t)
{
    if (t == m_grupSota)
        return;
    m_grupSota = t;
    m_vista->viewport()->update();
}

// Called from painting, so it answers at once with what it has. An address missing from m_logos
// has no answer yet, one with a null image has failed, and any other is ready. The second address
// is reached once the first is known to have failed.
QImage SymbolListView::logo(const FilaSimbol &f)
{
    for (const QString &ref : {f.logo, f.logo2}) {
        if (ref.isEmpty())
            continue;
        const auto it = m_logos.constFind(ref);
        if (it != m_logos.constEnd()) {
            if (!it->isNull())
                return *it;
            continue;
        }
        // Each address is requested once, however many times its row is painted before the answer
        // arrives.
        if (!m_logosDemanats.contains(ref)) {
            m_logosDemanats.insert(ref);
            QPointer<SymbolListView> viu(this);
            // The values go in as parameters and not as captures: parameters are copied into the
            // coroutine, while captures would be lost with this temporary lambda at the first
            // wait.
            [](QPointer<SymbolListView> viu, QString ref) -> QCoro::Task<void> {
                const QImage img = co_await CarregadorLogos::shared().imatge(ref);
                if (!viu)
                    co_return;
                // A failure is stored as a null image, so the address is not asked for again. The
                // image is reduced to 42 px, twice the 21 of the badge, for dense screens.
                viu->m_logos.insert(ref,
                    img.isNull() ? QImage()
                                 : img.scaled(42, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                // The repaint calls logo again, which now finds the image or goes on to the second
                // address.
                viu->m_vista->viewport()->update();
            }(viu, ref);
        }
        // The second logo only once the first has failed.
        return {};
    }
    return {};
}

QPixmap SymbolListView::imatgeArrossegada(int index) const
{
    const int alt = altFila;
    const qreal dpr = devicePixelRatioF();
    // The pixmap is made in device pixels: at a ratio of 2, the image of 260 x 25 takes 520 x 50.
    QPixmap px(QSize(ampleVisual, alt) * dpr);
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    QPixmap fila(px.size());
    fila.setDevicePixelRatio(dpr);
    fila.fill(m_tema.fons);
    {
        QPainter p(&fila);
        m_vista->delegat->pinta(&p, QRect(0, 0, ampleVisual, alt), index, false);
    }
    // The row is painted opaque first and then laid down whole at 85 %. Applying the opacity to
    // each stroke would let the fills show through one another.
    QPainter p(&px);
    p.setOpacity(0.85);
    p.drawPixmap(0, 0, fila);
    return px;
}

// --- Editing ---

Seccions SymbolListView::seccionsActuals() const
{
    return ::seccionsActuals(m_model->grups());
}

void SymbolListView::posaError(const std::optional<QString> &e)
{
    // Repeating the same message changes nothing and emits no signal. An empty value hides the
    // line.
    if (e == m_error)
        return;
    m_error = e;
    m_missatge->setText(e.value_or(QString()));
    m_missatge->setVisible(e.has_value());
    Q_EMIT errorCanviat();
}

void SymbolListView::desa(EdicioSeccions e)
{
    if (!m_porta)
        return;
    // The previous message goes away as the new attempt starts; the answer sets another one if it
    // fails. Without m_porta nothing is saved and the message is left alone.
    posaError(std::nullopt);
    QPointer<SymbolListView> viu(this);
    m_porta->desa(std::move(e), [viu](const PortaSeccions::Resultat &r) {
        if (viu && r.error)
            viu->posaError(r.error);
    });
}

bool SymbolListView::mou(const QString &arrossegat, const QString &desti)
{
    setDesti(std::nullopt);
    const ResultatDeixar r = mouFila(m_model->grups(), arrossegat, desti);
    // A drop that changes nothing ends here, without saving.
    if (!r.fet)
        return false;
    // The rearranged groups are shown before the save is answered: through m_porta if it can take
    // them, and otherwise straight into this panel.
    if (r.grupsLocals && m_porta && m_porta->posaGrups)
        m_porta->posaGrups(*r.grupsLocals);
    else if (r.grupsLocals)
        setGrups(*r.grupsLocals);
    desa(r.edicio);
    return true;
}

void SymbolListView::creaSeccioIDesa(const QString &nom)
{
    // The edit is a function over whatever sections it is given, and not a copy of those now on
    // screen. Deleting a section and removing a symbol are passed in the same form.
    desa(EdicionsLlista::deSeccions([nom](const Seccions &s) { return creaSeccio(s, nom); }));
}

void SymbolListView::comencaReanomenar(const QString &titol)
{
    m_campReanomena->setText(titol);
    // Set before refesReanomena, which reads it to find the header; the field gets the focus once
    // it is in place and visible.
    m_seccioEnEdicio = titol;
    refesReanomena();
    m_campReanomena->setFocus();
    m_campReanomena->selectAll();
}

void SymbolListView::confirmaReanomenar(const QString &titol)
{
    const QString ara = m_campReanomena->text();
    m_seccioEnEdicio.reset();
    refesReanomena();
    desa(EdicionsLlista::deSeccions(
        [titol, ara](const Seccions &s) { return reanomenaSeccio(s, titol, ara); }));
}

void SymbolListView::cancel·laReanomenar()
{
    m_seccioEnEdicio.reset();
    refesReanomena();
}

// Brings the editor into line with m_seccioEnEdicio: hidden when it is empty, closed when its
// header is no longer in the model, and otherwise laid over that header. Safe to repeat, as it is
// on every scroll and reset.
void SymbolListView::refesReanomena()
{
    if (!m_seccioEnEdicio) {
        m_reanomena->hide();
        return;
    }
    const int i = m_model->indexDeClau(clauFila(*m_seccioEnEdicio, {}));
    if (i < 0) {
        // The section went away meanwhile (a reload): nothing to rename.
        m_seccioEnEdicio.reset();
        m_reanomena->hide();
        return;
    }
    const QRect r = m_vista->visualRect(m_model->index(i, 0));
    // The header may be lower than the editor needs. If the editor asked for 34 px, it would cover
    // the header's 30 and 4 of the row below.
    m_reanomena->setGeometry(
        r.left(), r.top(), r.width(), std::max(r.height(), m_reanomena->sizeHint().height()));
    // Filled, so that the header's title does not show through behind the field.
    m_reanomena->setAutoFillBackground(true);
    m_reanomena->show();
    m_reanomena->raise();
}

void SymbolListView::esborraSeccioIDesa(const QString &nom)
{
    desa(EdicionsLlista::deSeccions([nom](const Seccions &s) { return esborraSeccio(s, nom); }));
}

void SymbolListView::treuSimbolIDesa(const QString &simbol)
{
    desa(EdicionsLlista::deSeccions([simbol](const Seccions &s) { return treuSimbol(s, simbol); }));
}

void SymbolListView::mouASeccioIDesa(const QString &simbol, const QString &a)
{
    desa(EdicionsLlista::deSeccionsOpcional(
        [simbol, a](const Seccions &s) { return mouASeccio(s, simbol, a); }));
}

QMenu *SymbolListView::menuFila(int index)
{
    const FilaSimbol *f = m_model->fila(index);
    const GrupSimbols *g = m_model->grupDe(index);
    // Headers and the top zone have no symbol and get no menu; the caller has to check for null.
    if (!f || !g)
        return nullptr;
    auto *m = new QMenu(this);
    // Copied for the actions, because the model may replace its rows while the menu is open.
    const QString simbol = f->simbol;
    const QString titolFila = g->titol;
    const bool propi = g->propi;
    for (const auto &desti : m_model->grups()) {
        // Offers the user's own sections apart from the one the row is already in. From such a
        // section the symbol moves; from any other group it is added.
        if (!desti.propi || desti.titol == titolFila)
            continue;
        // The top section's name is a phrase of its own ("A dalt de tot"),
        // which reads wrong in the middle of a sentence.
        const QString text = desti.titol.isEmpty()
            ? (propi ? ::tr("Mou a dalt de tot") : ::tr("Afegeix a dalt de tot"))
            : (propi ? ::tr("Mou a %@", desti.titolVisible()) : ::tr("Afegeix a %@", desti.titolVisible()));
        const QString a = desti.titol;
        m->addAction(text, this, [this, simbol, a] { mouASeccioIDesa(simbol, a); });
    }
    QAction *treu
        = m->addAction(::tr("Treu de les teves seccions"), this, [this, simbol] { treuSimbolIDesa(simbol); });
    treu->setObjectName(QStringLiteral("treu"));
    return m;
}

// --- Reveal of a new row ---

void SymbolListView::revela()
{
    // Compares the keys of the user's own sections with those of the previous call, to find the
    // rows that have just appeared.
    const QStringList n = m_model->clausPropies();
    QStringList noves;
    for (const auto &k : n)
        if (!m_clausVistes.contains(k))
            noves.append(k);
    // With nothing seen before, as in the first load, all rows would count as new, so none is
    // revealed.
    if (!m_clausVistes.isEmpty() && !noves.isEmpty()) {
        // If several came together the last one is shown: with a and b seen and a, b, c, d now
        // present, it is d.
        const QString k = noves.last();
        const QString seccio = parteixClau(k).first;
        // A row in a folded section could not be scrolled to, so the section is unfolded first,
        // which is saved too.
        if (m_tancats.contains(seccio))
            plega(seccio);
        QTimer::singleShot(80, this, [this, k] {
            // Looked up again by key after the wait: the rows may have moved or the new one may be
            // gone, in which case nothing is scrolled.
            const int i = m_model->indexDeClau(k);
            if (i >= 0)
                m_vista->scrollTo(m_model->index(i, 0), QAbstractItemView::PositionAtCenter);
            m_acabatDAfegir = k;
            m_intensitatAfegit = 1;
            m_vista->viewport()->update();
            // The tint stays whole for 2.5 s before it fades. If another row has been revealed
            // meanwhile, the mark belongs to that one and this timer leaves it alone.
            QTimer::singleShot(2500, this, [this, k] {
                if (m_acabatDAfegir != k)
                    return;
                // Fades out over 0.8 s, then clears, unless a newer row took it.
                auto *a = new QVariantAnimation(this);
                a->setStartValue(1.0);
                a->setEndValue(0.0);
                a->setDuration(800);
                a->setEasingCurve(QEasingCurve::OutCubic);
                connect(a, &QVariantAnimation::valueChanged, this, [this, k](const QVariant &v) {
                    if (m_acabatDAfegir != k)
                        return;
                    m_intensitatAfegit = v.toDouble();
                    m_vista->viewport()->update();
                });
                connect(a, &QVariantAnimation::finished, this, [this, k] {
                    if (m_acabatDAfegir == k) {
                        m_acabatDAfegir.reset();
                        m_vista->viewport()->update();
                    }
                });
                a->start(QAbstractAnimation::DeleteWhenStopped);
            });
        });
    }
    // Replaced and not merged, so a row that is removed and later added again counts as new.
    m_clausVistes = QSet<QString>(n.begin(), n.end());
}

// --- Named lists ---

void SymbolListView::carregaLlistes()
{
    if (!m_e.api)
        return;
    // Each load takes a number, and so does each list action that brings new lists. A slow load
    // finds that its number has passed and cannot overwrite newer data.
    const int generacio = ++m_generacioLlistes;
    QPointer<SymbolListView> viu(this);
    [](QPointer<SymbolListView> viu, QuorvelAPI *api, int generacio) -> QCoro::Task<void> {
        std::optional<EstatLlistes> e;
        try {
            // If the request throws, e stays empty; the lists are then cleared and the selector is
            // left without a name.
            e = co_await api->carregaLlistes();
        } catch (...) {
        }
        if (!viu || generacio != viu->m_generacioLlistes)
            co_return;
        viu->m_llistes = e;
        viu->refesSelector();
    }(viu, m_e.api, generacio);
}

void SymbolListView::refesSelector()
{
    m_selector->setText(m_llistes ? m_llistes->nomActiva() : QString());
    Q_EMIT llistesCanviades();
}

QMenu *SymbolListView::menuLlistes()
{
    QMenu *m = m_selector->menu();
    // Removes and deletes the actions of the previous opening, since the menu itself is kept and
    // reused.
    m->clear();
    const QString activa = m_llistes ? m_llistes->activa : QString();
    if (m_llistes)
        for (const auto &l : m_llistes->llistes) {
            QAction *a = m->addAction(l.nom + QStringLiteral(" · ") + QString::number(l.n));
            if (l.id == activa)
                a->setIcon(iconaSimbol(QStringLiteral("checkmark"), colorTinta(m_tema), 14));
            // The action keeps the identifier and not a reference into m_llistes, which a later
            // answer may replace.
            const QString id = l.id;
            connect(
                a, &QAction::triggered, this, [this, id] { fesALlista(QStringLiteral("tria"), id, {}, {}); });
        }
    m->addSeparator();
    m->addAction(::tr("Llista nova…"), this, [this] { obreQuadre(QuadreLlista::nova); });
    m->addAction(::tr("Importa de TradingView…"), this, [this] {
        const QString cami = QFileDialog::getOpenFileName(this, ::tr("Importa de TradingView…"), QString(),
            ::tr("Llistes de símbols (*.txt *.csv)") + QStringLiteral(";;") + ::tr("Tots els fitxers (*)"));
        if (!cami.isEmpty())
            importaDeFitxer(cami);
    });
    m->addSeparator();
    m->addAction(::tr("Reanomena…"), this, [this] { obreQuadre(QuadreLlista::reanomena); });
    m->addAction(::tr("Buida la llista"), this, [this] { obreConfirmacio(QStringLiteral("buida")); });
    QAction *esborra
        = m->addAction(::tr("Esborra la llista"), this, [this] { obreConfirmacio(QStringLiteral("treu")); });
    esborra->setObjectName(QStringLiteral("esborraLlista"));
    // The last list cannot be deleted: the action needs at least two, and is also disabled while
    // the lists are unknown.
    esborra->setEnabled(m_llistes && m_llistes->llistes.size() >= 2);
    return m;
}

void SymbolListView::obreQuadre(QuadreLlista q)
{
    QInputDialog d(this);
    d.setWindowTitle(q == QuadreLlista::reanomena ? ::tr("Reanomena la llista") : ::tr("Llista nova"));
    d.setLabelText(q == QuadreLlista::reanomena ? ::tr("Reanomena la llista") : ::tr("Llista nova"));
    // Renaming starts from the active list's name; a new list starts empty.
    d.setTextValue(q == QuadreLlista::reanomena && m_llistes ? m_llistes->nomActiva() : QString());
    d.setOkButtonText(::tr("Desa"));
    d.setCancelButtonText(::tr("Cancel·la"));
    if (auto *camp = d.findChild<QLineEdit *>())
        camp->setPlaceholderText(::tr("Nom"));
    // Runs as a modal dialog: the code below waits for the answer, and a cancel leaves everything
    // as it was.
    if (d.exec() != QDialog::Accepted)
        return;
    fesALlista(q == QuadreLlista::nova ? QStringLiteral("nova") : QStringLiteral("reanomena"),
        m_llistes ? m_llistes->activa : QString(), d.textValue(), {});
}

void SymbolListView::obreConfirmacio(const QString &accio)
{
    const bool treu = accio == QLatin1String("treu");
    QMessageBox c(this);
    c.setIcon(QMessageBox::Warning);
    c.setText(treu ? ::tr("Vols esborrar aquesta llista?") : ::tr("Vols buidar aquesta llista?"));
    QPushButton *fes = c.addButton(treu ? ::tr("Esborra") : ::tr("Buida"), QMessageBox::DestructiveRole);
    QPushButton *no = c.addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    fes->setAutoDefault(false);
    // Cancel answers both Return and Escape, so emptying or deleting a list takes a deliberate
    // click on the other button.
    c.setDefaultButton(no);
    c.setEscapeButton(no);
    c.exec();
    if (c.clickedButton() == fes)
        fesALlista(accio, m_llistes ? m_llistes->activa : QString(), {}, {});
}

// The single way out for the actions on whole lists: choose, create, rename, empty, delete and
// import. Each one fills in the arguments it needs and leaves the others empty.
void SymbolListView::fesALlista(
    const QString &accio, const QString &id, const QString &nom, const QString &text)
{
    if (!m_porta)
        return;
    posaError(std::nullopt);
    QPointer<SymbolListView> viu(this);
    m_porta->accio(accio, id, nom, text, [viu](const PortaSeccions::Resultat &r) {
        if (!viu)
            return;
        if (r.error) {
            viu->posaError(r.error);
            return;
        }
        if (!r.llistes)
            return;
        // Counts as a newer load, so an answer from carregaLlistes still on its way is discarded.
        ++viu->m_generacioLlistes;
        viu->m_llistes = r.llistes;
        viu->refesSelector();
        const auto &fora = r.llistes->fora;
        // The action succeeded, but some symbols were left out; the message line is used to name
        // them.
        if (fora && !fora->isEmpty()) {
            // Up to six are named. With eight, the message gives the count of 8, the first six and
            // an ellipsis.
            QString llista = fora->mid(0, 6).join(QStringLiteral(", "));
            if (fora->size() > 6)
                llista += QStringLiteral("…");
            viu->posaError(fora->size() == 1
                    ? ::tr("1 símbol no s'ha pogut portar: %@", llista)
                    : ::tr("%d símbols no s'han pogut portar: %@", int(fora->size()), llista));
        }
    });
}

void SymbolListView::importaDeFitxer(const QString &cami)
{
    QFile f(cami);
    std::optional<QString> text;
    // Reads at most one byte over the size limit, enough for a file that is too large to be told
    // from one that just fits, without loading all of it.
    if (f.open(QIODevice::ReadOnly))
        text = textDeFitxerDeLlista(f.read(midaMaximaFitxerLlista + 1));
    // A file that cannot be opened and one whose content is not accepted end in the same message,
    // and nothing is sent.
    if (!text) {
        posaError(::tr("No s'ha pogut llegir el fitxer."));
        return;
    }
    // No list identifier is given; the name is worked out from the file's name without its folder.
    fesALlista(QStringLiteral("importa"), QString(), nomDeLlista(QFileInfo(cami).fileName()), *text);
}

#include "moc_SymbolListView.cpp"
