/*
 * Shows rows that the owner describes through a cell function, on a QTableView whose model only
 * counts rows and columns. A change of rows, columns, order or captions goes through reordena,
 * which rebuilds the list from view rows to the owner's rows and then fits widths, heights and
 * editors. disposa computes where the pieces of a cell lie; painting, tooltips, clicks, the mouse
 * cursor and the keyboard cursor share it, so they agree on the places. Cells with an editor are
 * covered by real widgets, made for the rows in the viewport and reused as these change. Events
 * leave as signals or callbacks that carry the owner's row number, not the view's.
 */
#include "Kit/TaulaSimple.h"

#include "Kit/Blocs.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/LogoRodo.h"
#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using ReglesTaula::Clic;
using ReglesTaula::OrdreLocal;

namespace {
// The pieces' sizes, in points.
constexpr double midaLogo = 20;
constexpr double midaSimbol = 16;
constexpr double ampleEspurna = 56;
constexpr double altEspurna = 18;
constexpr double altEspurnaOmple = 26;
constexpr double ampleBarra = 36;
constexpr double altBarra = 5;
constexpr double espaiPeces = 6; // between logo, text, chips, actions, sparkline
constexpr double espaiNota = 4;
constexpr double espaiXips = 4;
constexpr double espaiAccions = 8;
constexpr double margeXip = 6; // left and right of a chip's text
constexpr double ampleBarres = 12; // three bars of 3 with 1.5 between
// The height of the tallest bar: pintaCela draws them 5 + 3 * i high, so 5, 8 and 11. A change
// here needs that formula changed too.
constexpr double altBarres = 11;
constexpr double ampleChevro = 8; // the menu mark of an icon button
constexpr double marcFons = 6; // inside a heat tint
// How many of the caller's first rows are read to size the rows: a screen's
// cells are alike down a column, so these tell whether rows need room for
// logos or second lines.
constexpr qsizetype filesMesurades = 64;

// The keys of the fonts of textFix: the cells' by weight and face, and two
// of their own.
int clauLletra(QFont::Weight pes, bool numerica)
{
    // The face takes the lowest bit: QFont::Normal (400) gives 800, or 801 for figures. lletraCela
    // builds its key by the same formula, so both must change together. The results are positive
    // and so cannot meet the two negative keys below.
    return int(pes) * 2 + (numerica ? 1 : 0);
}
// Serves the second and the third line of a cell, which are both drawn in m_lletraSegona.
constexpr int clauSegona = -1;
constexpr int clauInicial = -2;

QColor colorSigne(double v, const Paleta &pal)
{
    if (v > 0)
        return Color::puja();
    if (v < 0)
        return Color::baixa();
    return pal.tenue; // zero, or not a number
}
} // namespace

// Accepts only http and https addresses that name a host. The url is encoded and parsed again in
// strict mode, so that one built leniently is held to the strict rules too. A mailto: or file:
// address gives false, and so does an http one without a host.
bool enllacSegur(const QUrl &url)
{
    const QUrl u(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    return u.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        && !u.host().isEmpty();
}

// Returns false both when the address is refused and when openUrl cannot hand it to the desktop,
// so the result does not tell the two apart.
bool obreEnllacSegur(const QUrl &url)
{
    if (!enllacSegur(url))
        return false;
    return QDesktopServices::openUrl(url);
}

// ---- model: rows and columns only; cells are drawn by the delegate ----

class ModelTaulaSimple : public QAbstractTableModel {
public:
    explicit ModelTaulaSimple(TaulaSimple *t)
        : QAbstractTableModel(t)
        , m_t(t)
    {
    }
    int rowCount(const QModelIndex &pare = {}) const override
    {
        // With captions the rows are counted in m_mapa, which holds captions and rows together: 5
        // rows under 2 captions make 7 view rows. Both lists are built by reordena. A valid parent
        // has no children, because the table is flat.
        return pare.isValid() ? 0 : int(m_t->m_caps.isEmpty() ? m_t->m_vistes.size() : m_t->m_mapa.size());
    }
    int columnCount(const QModelIndex &pare = {}) const override
    {
        return pare.isValid() ? 0 : int(m_t->m_columnes.size());
    }
    // Answers only the display and the accessible text; the delegate paints from the cell function
    // and does not ask here. A caption gives its text in column 0 alone, so that it is not
    // repeated for each column it runs across.
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole) || !m_t->m_cel)
            return {};
        if (rol == Qt::AccessibleTextRole) {
            const qsizetype f = m_t->capDeFila(i.row()) >= 0 ? -1 : m_t->filaDeVista(i.row());
            if (f < 0)
                return {};
            const Cela c = m_t->m_cel(f, i.column());
            return c.accessible.isEmpty() ? c.text : c.accessible;
        }
        if (const qsizetype k = m_t->capDeFila(i.row()); k >= 0)
            return i.column() == 0 ? m_t->m_caps.at(k).text : QVariant();
        const qsizetype f = m_t->filaDeVista(i.row());
        return f < 0 ? QVariant() : m_t->m_cel(f, i.column()).text;
    }
    QVariant headerData(int secc, Qt::Orientation o, int rol) const override
    {
        if (o == Qt::Horizontal && rol == Qt::DisplayRole)
            return m_t->textCapcalera(secc);
        return {};
    }
    // An empty reset: the model keeps no data, so the table changes its own lists first and then
    // calls this to make the view count again. The view also loses its current row here, which is
    // why reordena avoids it where it can.
    void reinicia()
    {
        beginResetModel();
        endResetModel();
    }
    // Without columns the last section would be -1; the maximum keeps the range at 0.
    void canviCapcalera() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

private:
    TaulaSimple *m_t;
};

// ---- delegate: one cell ----

class DelegatTaula : public QStyledItemDelegate {
public:
    explicit DelegatTaula(TaulaSimple *t)
        : QStyledItemDelegate(t)
        , m_t(t)
    {
    }
    // Asks the cell function for the cell at each paint, lays it out with disposa and hands both
    // to pintaCela. The painter is shared with the cells drawn after this one, so every way out
    // restores it.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &i) const override
    {
        const Paleta &pal = m_t->paleta();
        const int col = i.column();
        p->save();
        if (const qsizetype k = m_t->capDeFila(i.row()); k >= 0) {
            // The caption runs across the whole row from the view's left edge;
            // each cell draws its share, so that a cell repainted alone
            // (hover) shows the same.
            p->setClipRect(opt.rect);
            const QRect fila(0, opt.rect.top(), m_t->m_vista->viewport()->width(), opt.rect.height());
            // The text sits at the bottom of the row, and any extra height becomes space above it.
            // With m_alturaCap at 18 and a row of 28, the text's rectangle starts 10 below the
            // row's top.
            const QRectF r = QRectF(fila).adjusted(0, fila.height() - m_t->m_alturaCap, 0, 0);
            p->setPen(pal.tinta);
            EstilKit::textAjustat(
                *p, r, m_t->m_caps.at(k).text, m_t->m_lletraCap, 1.0, Qt::AlignLeft | Qt::AlignVCenter);
            p->restore();
            return;
        }
        if (m_t->m_teclat && m_t->m_vista->hasFocus() && i.row() == m_t->m_vista->currentIndex().row())
            p->fillRect(opt.rect, EstilKit::ambOpacitat(EstilKit::accent(), 0.14));
        p->setPen(EstilKit::ambOpacitat(pal.vora, 0.6));
        p->drawLine(opt.rect.topLeft(), opt.rect.topRight());
        const qsizetype fila = m_t->filaDeVista(i.row());
        if (!m_t->m_cel || fila < 0) {
            p->restore();
            return;
        }
        const Cela c = m_t->m_cel(fila, col);
        if (c.editor) {
            // Its widget lies over the cell and shows it.
            p->restore();
            return;
        }
        // Set after the tint and the rule, so a dimmed cell still shows those two at their own
        // strength. Values below 0 count as 0.
        if (c.opacitat < 1)
            p->setOpacity(std::max(0.0, c.opacitat));
        const DisposicioCela d = m_t->disposa(c, m_t->caixaCela(opt.rect, col), col);
        m_t->pintaCela(*p, c, d, col);
        if (const auto &f = m_t->m_focus; f && f->col == col && m_t->m_vista->hasFocus()
            && i.row() == m_t->m_vista->currentIndex().row()) {
            const QList<QRectF> &peces = f->boto ? d.botons : d.accions;
            // The cell has just been read again and may have fewer pieces than when the cursor was
            // placed, so the index is checked against the present layout.
            if (f->peca >= 0 && f->peca < peces.size()) {
                // The keyboard's cursor over one action of the row.
                p->setOpacity(1);
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(QPen(EstilKit::accent(), 1.5));
                p->setBrush(Qt::NoBrush);
                p->drawRoundedRect(peces.at(f->peca).adjusted(-3, -1, 3, 1), 4, 4);
            }
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(80, m_t->alturaFila());
    }

private:
    TaulaSimple *m_t;
};

// ---- header: titles with arrows; only the title text reacts ----

class CapcaleraTaula : public QHeaderView {
public:
    explicit CapcaleraTaula(TaulaSimple *t)
        : QHeaderView(Qt::Horizontal, t)
        , m_t(t)
    {
        // The header's own click handling stays off: a section would react over its whole width,
        // while mouseReleaseEvent below reacts to the title only.
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumSectionSize(0);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override
    {
        return QSize(
            QHeaderView::sizeHint().width(), QFontMetrics(m_t->lletraCela(QFont::Normal)).height() + 6);
    }
    // The rectangle of the title text of a section.
    QRect rectTitol(int secc) const
    {
        // Repeats the geometry of paintSection: 4 less at the bottom, the gap left out in all
        // columns but the last, and the same alignment. If the two drift apart, the hand cursor
        // and the clicks miss the drawn title. The width is the text's plus 2, and at most the
        // section's: a title of 38 gives 40.
        const int n = int(m_t->m_columnes.size());
        QRect r(sectionViewportPosition(secc), 0, sectionSize(secc), height() - 4);
        if (secc < n - 1)
            r.setRight(r.right() - int(ReglesTaula::espaiColumnes));
        const QFontMetrics fm(m_t->lletraCela(QFont::Normal));
        const int w = std::min(r.width(), fm.horizontalAdvance(m_t->textCapcalera(secc)) + 2);
        const Columna &c = m_t->m_columnes.at(secc);
        if (c.numerica || c.alineacio == Alineacio::final)
            return QRect(r.right() - w, r.top(), w, r.height());
        if (c.alineacio == Alineacio::centre)
            return QRect(r.center().x() - w / 2, r.top(), w, r.height());
        return QRect(r.left(), r.top(), w, r.height());
    }

protected:
    // The header lies on the table's own background: only the titles are drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        for (int i = 0; i < count(); ++i) {
            const int x = sectionViewportPosition(i);
            const QRect r(x, 0, sectionSize(i), height());
            if (r.right() >= 0 && r.left() <= width())
                paintSection(&p, r, i);
        }
    }
    void paintSection(QPainter *p, const QRect &rect, int secc) const override
    {
        if (secc < 0 || secc >= m_t->m_columnes.size())
            return;
        const Paleta &pal = m_t->paleta();
        p->save();
        p->setPen(m_t->direccio(secc) ? pal.tinta : pal.tenue);
        QRectF r = rect;
        r.setBottom(r.bottom() - 4);
        if (secc < m_t->m_columnes.size() - 1)
            r.setRight(r.right() - ReglesTaula::espaiColumnes);
        const Columna &c = m_t->m_columnes.at(secc);
        Qt::Alignment al = Qt::AlignVCenter;
        al |= (c.numerica || c.alineacio == Alineacio::final) ? Qt::AlignRight
            : c.alineacio == Alineacio::centre                ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        EstilKit::textAjustat(*p, r, m_t->textCapcalera(secc), m_t->lletraCela(QFont::Normal), 0.7, al);
        p->restore();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int s = logicalIndexAt(e->position().toPoint());
        // The hand shows only where a release would have an effect: clicable is the same test that
        // clicaCapcalera makes before it acts.
        const bool sobre
            = s >= 0 && OrdreLocal::clicable(m_t->config()) && rectTitol(s).contains(e->position().toPoint());
        setCursor(sobre ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QHeaderView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const QPoint pt = e->position().toPoint();
        const int s = logicalIndexAt(pt);
        // Whether the header may be clicked at all is not asked here, as clicaCapcalera checks it
        // itself.
        if (e->button() == Qt::LeftButton && s >= 0 && rectTitol(s).contains(pt))
            m_t->clicaCapcalera(s);
        QHeaderView::mouseReleaseEvent(e);
    }

private:
    TaulaSimple *m_t;
};


// ---- editors over cells: widgets for the cells on screen only ----

namespace {
// A line field that can be marked: a value that cannot be saved gets a
// border in the fall colour.
class LiniaMarcable : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // A plain field: changing it repaints nothing, so sincronitza calls update() after it.
    bool dolenta = false;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLineEdit::paintEvent(e);
        if (!dolenta)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Color::baixa(), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen's width of 1.5, so the whole stroke falls inside the widget
        // instead of being clipped at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
};
} // namespace

// The widget over one editor cell. It builds at most one piece of each kind and shows the one its
// cell needs, so colocaEditors can pass it from cell to cell. Values come in through sincronitza,
// and the user's edits go out through editorEditat and editorMenu of the table, which read fila
// and col to know the cell.
class EditorTaula : public QWidget {
public:
    EditorTaula(TaulaSimple *t, QWidget *pare)
        : QWidget(pare)
        , m_t(t)
    {
        m_l = new QHBoxLayout(this);
        m_l->setContentsMargins(0, 0, 0, 0);
        m_l->setSpacing(2);
    }

    // The owner's row, not the view's. It is -1 while the widget serves no cell, and the table
    // then drops whatever the widget reports.
    qsizetype fila = -1;
    int col = -1;
    // Empty until the first posaMena. entornCanviat clears it on free widgets, so that the next
    // posaMena does not return early and sets the pieces again.
    std::optional<EditorCela::Mena> mena;
    QCheckBox *casella = nullptr;
    LiniaMarcable *linia = nullptr;
    QToolButton *boto = nullptr;
    QComboBox *llista = nullptr;

    // Builds the pieces of a kind once; the widget keeps them for reuse.
    void posaMena(EditorCela::Mena m)
    {
        if (mena == m)
            return;
        mena = m;
        using M = EditorCela::Mena;
        if (m == M::casella && !casella) {
            casella = new QCheckBox(this);
            m_l->addWidget(casella, 0, Qt::AlignLeft | Qt::AlignVCenter);
            // clicked is used rather than toggled because setChecked does not emit it; textEdited
            // and activated below likewise come from the user and not from setText or
            // setCurrentIndex. Otherwise a value written by sincronitza would return as an edit.
            QObject::connect(casella, &QCheckBox::clicked, this, [this](bool si) { m_t->editorEditat(this, si); });
        }
        if (m == M::linia && !linia) {
            linia = new LiniaMarcable(this);
            // The field goes first and takes all the stretch; posaMenu inserts its button at 1,
            // right after it, and chips are appended behind both.
            m_l->insertWidget(0, linia, 1);
            QObject::connect(
                linia, &QLineEdit::textEdited, this, [this](const QString &text) { m_t->editorEditat(this, text); });
        }
        if (m == M::llista && !llista) {
            llista = new QComboBox(this);
            m_l->addWidget(llista, 1);
            // Written back only when the user picks: a value off the list
            // stays as it is until then.
            QObject::connect(llista, &QComboBox::activated, this, [this](int i) { m_t->editorEditat(this, i); });
        }
        if (casella)
            casella->setVisible(m == M::casella);
        if (linia)
            linia->setVisible(m == M::linia);
        // Hidden for each new kind, the line included: sincronitza calls posaMenu after this for a
        // line, and that shows the button again if there are entries.
        if (boto)
            boto->setVisible(false);
        if (llista)
            llista->setVisible(m == M::llista);
        if (m != M::linia)
            posaXips({});
    }

    void posaMenu(const QStringList &entrades, const QString &ajuda, const QColor &tinta)
    {
        if (!boto && entrades.isEmpty())
            return;
        if (!boto) {
            // Built for the first row that has a menu: most rows have none.
            boto = new QToolButton(this);
            boto->setAutoRaise(true);
            boto->setPopupMode(QToolButton::InstantPopup);
            boto->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
            boto->setFocusPolicy(Qt::NoFocus);
            boto->setMenu(new QMenu(boto));
            m_l->insertWidget(1, boto);
        }
        // Comes before the comparison below: a reused widget may have had its button hidden by
        // posaMena while m_entrades still holds the same list, and it must show again without a
        // rebuild.
        boto->setVisible(!entrades.isEmpty());
        if (entrades == m_entrades)
            return;
        m_entrades = entrades;
        QMenu *menu = boto->menu();
        menu->clear();
        // Each action carries its position in the list, which is what the owner receives. clear()
        // has deleted the former actions, and their connections went with them.
        for (int i = 0; i < entrades.size(); ++i)
            QObject::connect(menu->addAction(entrades.at(i)), &QAction::triggered, this,
                [this, i] { m_t->editorMenu(this, i); });
        boto->setIcon(m_t->iconaDe(QStringLiteral("chevron.down"), tinta));
        boto->setToolTip(ajuda);
        boto->setAccessibleName(ajuda);
    }

    void posaXips(const QList<XipCela> &xips)
    {
        // sincronitza runs on every scroll step and after every edit, so unchanged chips return
        // here and keep their labels.
        if (xips == m_xipsCela)
            return;
        m_xipsCela = xips;
        // Deleting a label also takes it out of the layout, so only the list has to be emptied
        // afterwards.
        qDeleteAll(m_xips);
        m_xips.clear();
        for (const XipCela &x : xips) {
            // Chips over an editor are warnings or tags; the kit's chip
            // draws both (orange for a coloured one).
            auto *e = new Etiqueta(m_t->entorn(), x.text, x.color.isValid(), this);
            e->setObjectName(QStringLiteral("xip"));
            e->setToolTip(x.ajuda);
            e->setAccessibleName(x.text);
            e->setAccessibleDescription(x.ajuda);
            m_l->addSpacing(0);
            m_l->addWidget(e, 0, Qt::AlignVCenter);
            m_xips.append(e);
        }
    }
    const QList<Etiqueta *> &xips() const { return m_xips; }

    // Starts from the theme's palette each time, so dimming does not add up: two calls with 0.5
    // leave a solid text at alpha 0.5, not 0.25. forca is for a change of theme, where the opacity
    // may be the same while the colours are not.
    void posaOpacitat(double o, bool forca = false)
    {
        if (o == m_opacitat && !forca)
            return;
        m_opacitat = o;
        // The fields on the theme's own surfaces (the table's rows are
        // transparent); a dimmed row dims their texts.
        QPalette q = paletaQt(m_t->paleta());
        if (o < 1)
            for (auto rol : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText}) {
                QColor c = q.color(rol);
                c.setAlphaF(c.alphaF() * float(std::max(0.0, o)));
                q.setColor(rol, c);
            }
        setPalette(q);
    }

private:
    TaulaSimple *m_t;
    QHBoxLayout *m_l;
    QStringList m_entrades;
    QList<XipCela> m_xipsCela;
    QList<Etiqueta *> m_xips;
    double m_opacitat = 1;
};

// ---- the table ----

TaulaSimple::TaulaSimple(const Entorn *entorn, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_vista(new QTableView(this))
    , m_model(new ModelTaulaSimple(this))
    , m_capcalera(new CapcaleraTaula(this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_vista);
    m_vista->setModel(m_model);
    m_vista->setHorizontalHeader(m_capcalera);
    m_vista->setItemDelegate(new DelegatTaula(this));
    m_vista->verticalHeader()->hide();
    m_vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_vista->setShowGrid(false);
    m_vista->setFrameShape(QFrame::NoFrame);
    m_vista->setSelectionMode(QAbstractItemView::NoSelection);
    // The table stays out of the Tab chain until setTeclat(true) gives the view a focus policy.
    m_vista->setFocusPolicy(Qt::NoFocus);
    m_vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vista->setWordWrap(false);
    m_vista->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vista->viewport()->setAutoFillBackground(false);
    m_vista->setAutoFillBackground(false);
    m_vista->setMouseTracking(true);
    // The widths follow the width the rows really get (less a scroll bar).
    m_vista->viewport()->installEventFilter(this);
    // The view reports the click of a cell; where in the cell it fell comes
    // from the release the event filter saw just before.
    connect(m_vista, &QTableView::clicked, this, [this](const QModelIndex &) { clicaCela(m_posClic); });
    // Another current row: the keyboard's cursor is back on the row itself.
    connect(m_vista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { m_focus.reset(); });
    // Editors follow the rows on screen.
    connect(m_vista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocaEditors(); });
    connect(m_vista->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocaEditors(); });
    // The logo and picture caches are charged in bytes, here 16 MiB. The text cache is charged one
    // per entry, the default cost of QCache, which is why its limit is a plain count.
    m_logos.setMaxCost(16 * 1024 * 1024);
    // A few screens of rows' texts, in every font.
    m_textos.setMaxCost(4000);
    m_imatges.setMaxCost(8 * 1024 * 1024);
    // Sets the fonts, line heights and palette once at the start; until then alturaFila has
    // nothing to work from.
    entornCanviat();
}

TaulaSimple::~TaulaSimple()
{
    // The view and its header read this table's rows and columns: they go
    // before the members they read. Nor does this table see the events
    // the view sends while it is destroyed (its focus leaving).
    m_vista->viewport()->removeEventFilter(this);
    m_vista->removeEventFilter(this);
    // The editors are children of the viewport and are deleted with the view, so the lists must
    // not keep pointers to them.
    m_editorsActius.clear();
    m_editorsLliures.clear();
    delete m_vista;
    // eventFilter and colocaEditors test this pointer, so a late call during destruction returns
    // instead of reaching the deleted view.
    m_vista = nullptr;
}

// Built afresh at each call from the callbacks now set. servidor points into m_servidor, so use
// the result at once and do not keep it across a setServidor.
OrdreLocal::Config TaulaSimple::config() const
{
    OrdreLocal::Config c;
    c.alClicarCapcalera = bool(m_alClicarCapcalera);
    c.ordreDe = m_ordreDe;
    c.valor = bool(m_valor);
    c.servidor = m_servidor ? &*m_servidor : nullptr;
    return c;
}

void TaulaSimple::setColumnes(const QList<Columna> &columnes)
{
    m_columnes = columnes;
    reordena();
}

// The measure comes before the layout because reordena and the functions it calls read the wrap
// and editor flags and the row height found there. The cell function is kept and called again on
// paints, clicks and mouse moves, so what it captures must stay valid, and it must answer for rows
// 0 to n - 1.
void TaulaSimple::setFiles(qsizetype n, CelFn cel)
{
    m_n = n;
    m_cel = std::move(cel);
    mesuraContingut();
    reordena();
}

// The cheap way to show new values in the same number of rows: the view keeps its sections, scroll
// position and current row, and only cells whose content differs are repainted. Anything that
// could change the layout falls back to setFiles.
void TaulaSimple::refrescaFiles(qsizetype n, CelFn cel)
{
    // Captions, wrapping rows and editors lay rows out by their content:
    // those take the whole way.
    if (n != m_n || !m_cel || !m_caps.isEmpty() || m_ajusta || m_ambEditors
        || m_model->rowCount() != m_vista->verticalHeader()->count()) {
        setFiles(n, std::move(cel));
        return;
    }
    m_cel = std::move(cel);
    // The same test as in reordena; keep the two in step. When it fails, m_vistes is left alone,
    // since with an unchanged number of rows the last order still covers them all.
    if (!m_alClicarCapcalera && m_valor && m_ordre.col() && *m_ordre.col() < m_columnes.size()) {
        const int col = *m_ordre.col();
        QList<ValorOrdre> claus;
        claus.reserve(m_n);
        for (qsizetype i = 0; i < m_n; ++i)
            claus.append(m_valor(i, col));
        m_vistes = ordenaPosicionsFiles(claus, m_ordre.desc());
    }
    // Only the cells on screen are read; those that differ from what was
    // painted (or were never compared) are repainted, each alone.
    const auto [primera, darrera] = filesVisibles();
    // Keyed by view row and column, so when two rows swap places both differ and are repainted.
    // Only cells on screen enter: after a scroll from rows 0-9 to 10-19 the next refresh finds no
    // entries for the new ones and repaints them, and the one after that can compare.
    QHash<QPair<int, int>, Cela> ara;
    QRegion brut;
    for (int r = primera; r <= darrera; ++r) {
        const qsizetype fila = filaDeVista(r);
        if (fila < 0)
            continue;
        for (int c = 0; c < m_columnes.size(); ++c) {
            if (m_vista->isColumnHidden(c))
                continue;
            Cela x = m_cel(fila, c);
            const auto it = m_pintades.constFind({r, c});
            if (it == m_pintades.constEnd() || !(*it == x))
                brut += m_vista->visualRect(m_model->index(r, c));
            ara.insert({r, c}, std::move(x));
        }
    }
    m_pintades = std::move(ara);
    if (!brut.isEmpty())
        m_vista->viewport()->update(brut);
}

// Goes by the exposed part of the viewport, so rows cut off by an outer scrolling page are not
// counted. With nothing to see it returns {0, -1}, over which a loop from first to last does not
// run. rowAt gives -1 below the last row, which means that the rows end above the bottom edge, so
// the last one is taken.
std::pair<int, int> TaulaSimple::filesVisibles() const
{
    const QRect vis = m_vista->viewport()->visibleRegion().boundingRect();
    const int n = m_model->rowCount();
    if (vis.isEmpty() || n == 0)
        return {0, -1};
    int a = m_vista->rowAt(vis.top());
    int b = m_vista->rowAt(vis.bottom());
    if (a < 0)
        a = 0;
    if (b < 0)
        b = n - 1;
    return {a, b};
}

void TaulaSimple::repintaFila(int filaVista)
{
    if (filaVista < 0 || filaVista >= m_model->rowCount())
        return;
    QWidget *vp = m_vista->viewport();
    vp->update(QRect(0, m_vista->rowViewportPosition(filaVista), vp->width(), m_vista->rowHeight(filaVista)));
}

// Null is allowed: logoDe then uses the shared loader. Forgetting the failures lets the new loader
// try references that the former could not deliver, and the repaint makes logoDe ask for those on
// screen.
void TaulaSimple::setCarregador(CarregadorLogos *c)
{
    m_carregador = c;
    m_logos.clear();
    m_logosFallits.clear();
    m_vista->viewport()->update();
}

void TaulaSimple::setValor(ValorFn valor)
{
    m_valor = std::move(valor);
    reordena();
}

// The rows keep their order; only the titles are read again, since their arrows depend on
// config().
void TaulaSimple::setServidor(std::optional<OrdreServidor> servidor)
{
    m_servidor = std::move(servidor);
    m_model->canviCapcalera();
}

void TaulaSimple::setAlClicarCapcalera(std::function<void(int)> f)
{
    m_alClicarCapcalera = std::move(f);
    reordena();
}

void TaulaSimple::setOrdreDe(std::function<std::optional<int>(int)> f)
{
    m_ordreDe = std::move(f);
    m_model->canviCapcalera();
    m_capcalera->viewport()->update();
}

void TaulaSimple::setAlClicar(std::function<void(qsizetype)> f)
{
    m_alClicar = std::move(f);
    // A starting value only: actualitzaCursor refines it at each mouse move by what lies under the
    // pointer.
    m_vista->viewport()->setCursor(m_alClicar ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Rows that open take the keyboard: arrows move, Return opens.
    if (m_alClicar)
        setTeclat(true);
}

void TaulaSimple::setPadVertical(double pad)
{
    if (pad == m_pad)
        return;
    // The padding enters the row height and the places of captions and editors, so the whole path
    // of an environment change is run.
    m_pad = pad;
    entornCanviat();
}

// inici counts positions in the displayed order, not the owner's rows, and the captions must come
// in ascending order of it, because reordena walks rows and captions once, side by side. Equal
// captions return early and spare the view a reset.
void TaulaSimple::setCapsGrup(QList<CapGrupTaula> caps)
{
    if (caps == m_caps)
        return;
    m_caps = std::move(caps);
    reordena();
}

// Undoes the coding of m_mapa: an entry of 0 or more is a position in m_vistes, and a negative one
// is caption -1 - v. So -1 is caption 0 and -3 is caption 2. A result of -1 means that the row is
// no caption.
qsizetype TaulaSimple::capDeFila(int filaVista) const
{
    if (m_caps.isEmpty() || filaVista < 0 || filaVista >= m_mapa.size())
        return -1;
    const qsizetype v = m_mapa.at(filaVista);
    return v < 0 ? -1 - v : -1;
}

// Gives the owner's row, or -1 for a caption or a row out of range; callers test this before they
// ask the cell function. With m_vistes {2, 0, 1} under one caption, m_mapa is {-1, 0, 1, 2}: view
// row 1 is position 0 and so the owner's row 2.
qsizetype TaulaSimple::filaDeVista(int filaVista) const
{
    if (m_caps.isEmpty())
        return filaVista >= 0 && filaVista < m_vistes.size() ? m_vistes.at(filaVista) : -1;
    if (filaVista < 0 || filaVista >= m_mapa.size())
        return -1;
    const qsizetype v = m_mapa.at(filaVista);
    return v < 0 ? -1 : m_vistes.at(v);
}

void TaulaSimple::setAlCompletAlContingut(bool b)
{
    m_completa = b;
    m_vista->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    ajustaAltura();
}

std::optional<int> TaulaSimple::direccio(int i) const
{
    return m_ordre.direccio(i, config());
}

void TaulaSimple::clicaCapcalera(int i)
{
    const auto c = config();
    if (!OrdreLocal::clicable(c))
        return;
    const Clic r = m_ordre.clica(i, c);
    // m_ordre tells who does the ordering: the owner's callback, the server or this table. For the
    // server the rows are laid out before the request goes out, so the table reflects the click
    // without waiting for an answer. cap changes no rows.
    switch (r.accio) {
    case Clic::Accio::fora:
        m_alClicarCapcalera(i);
        break;
    case Clic::Accio::servidor:
        reordena();
        if (m_servidor && m_servidor->ordena)
            m_servidor->ordena(r.clau);
        break;
    case Clic::Accio::local:
        reordena();
        break;
    case Clic::Accio::cap:
        break;
    }
    m_capcalera->viewport()->update();
}

QString TaulaSimple::textCapcalera(int i) const
{
    if (i < 0 || i >= m_columnes.size())
        return {};
    QString t = m_columnes.at(i).titol.toUpper();
    // The arrow is part of the title, so rectTitol measures it too and a click on it counts as one
    // on the title. A negative direction points down.
    if (const auto d = direccio(i))
        t += *d < 0 ? QStringLiteral(" ▾") : QStringLiteral(" ▴");
    return t;
}

bool TaulaSimple::ambCapcalera() const
{
    for (const auto &c : m_columnes)
        if (!c.titol.isEmpty())
            return true;
    return false;
}

// The content, the padding above and below, and 1 for the rule along the top. A content of 16 with
// a padding of 4.5 gives 16 + 9 + 1 = 26. caixaCela takes the same amounts off again.
int TaulaSimple::alturaFila() const
{
    return m_alturaContingut + int(std::ceil(2 * m_pad)) + 1;
}

// The flags start from false, so rows shrink again when new content no longer needs the room. They
// are read elsewhere as well: m_ajusta turns on heights per row, and m_ambEditors the widgets over
// cells.
void TaulaSimple::mesuraContingut()
{
    m_duesLinies = false;
    m_ambLogo = false;
    bool tresLinies = false, espurnaAlta = false;
    m_ajusta = false;
    m_ambEditors = false;
    if (m_cel)
        for (qsizetype f = 0; f < std::min(m_n, filesMesurades); ++f)
            for (int c = 0; c < m_columnes.size(); ++c) {
                const Cela x = m_cel(f, c);
                m_ajusta = m_ajusta || x.ajusta;
                m_duesLinies = m_duesLinies || !x.segona.isEmpty();
                tresLinies = tresLinies || !x.tercera.isEmpty();
                espurnaAlta = espurnaAlta || (x.espurnaOmple && !x.espurna.isEmpty());
                m_ambLogo = m_ambLogo || !x.logo.isEmpty() || !x.inicial.isEmpty();
                m_ambEditors = m_ambEditors || x.editor.has_value();
            }
    // Tab moves between the editors rather than the view's current cell.
    if (m_ambEditors)
        m_vista->setTabKeyNavigation(false);
    const int abans = m_alturaContingut;
    // Rows as high as their tallest cell: the lines of text, a logo, a
    // sparkline that fills its cell.
    const int linies = tresLinies ? 2 : m_duesLinies ? 1 : 0;
    // A third line reserves the second one too, even where no cell has it. With letters of 16 and
    // small lines of 13, three lines need 16 + 2 * 13 = 42, against 20 for a logo, 26 for a
    // filling sparkline and 16 + 8 = 24 for an editor; the largest wins.
    m_alturaContingut = std::max({m_alturaLletra + linies * m_alturaSegona, m_ambLogo ? int(std::ceil(midaLogo)) : 0,
        espurnaAlta ? int(altEspurnaOmple) : 0, m_ambEditors ? alturaEditor() : 0});
    // The default height belongs to plain rows, so the captions are given theirs again after it
    // changes.
    if (m_alturaContingut != abans) {
        m_vista->verticalHeader()->setDefaultSectionSize(alturaFila());
        ajustaCaps();
    }
}

// Builds the displayed order and brings the view in line with it. The table sorts by itself only
// if the owner has not taken over the header clicks, there is a value function, and the sorted
// column still exists; otherwise rows stand as the owner numbers them. The sort keys are read once
// per row beforehand, not at each comparison.
void TaulaSimple::reordena()
{
    QList<qsizetype> r;
    if (!m_alClicarCapcalera && m_valor && m_ordre.col() && *m_ordre.col() < m_columnes.size()) {
        const int col = *m_ordre.col();
        QList<ValorOrdre> claus;
        claus.reserve(m_n);
        for (qsizetype i = 0; i < m_n; ++i)
            claus.append(m_valor(i, col));
        r = ordenaPosicionsFiles(claus, m_ordre.desc());
    } else {
        r.reserve(m_n);
        for (qsizetype i = 0; i < m_n; ++i)
            r.append(i);
    }
    m_vistes = std::move(r);
    // Each caption before its first row; captions past the end close the list.
    m_mapa.clear();
    // Three rows with captions starting at 0 and 2 give {-1, 0, 1, -2, 2}. Captions with the same
    // start follow one another, so a group without rows still shows its caption. Without captions
    // the list stays empty and m_vistes is used directly.
    if (!m_caps.isEmpty()) {
        m_mapa.reserve(m_vistes.size() + m_caps.size());
        qsizetype k = 0;
        for (qsizetype i = 0; i < m_vistes.size(); ++i) {
            for (; k < m_caps.size() && m_caps.at(k).inici <= i; ++k)
                m_mapa.append(-1 - k);
            m_mapa.append(i);
        }
        for (; k < m_caps.size(); ++k)
            m_mapa.append(-1 - k);
    }
    // The same number of rows and columns: the view keeps its sections and
    // current row and only repaints its rows (a reset would also lay out
    // both headers again). Captions and wrapping rows give rows their own
    // heights: those, and the first list after them, take the reset.
    const bool mateixes = m_caps.isEmpty() && !m_ajusta && m_mapaAbans == 0
        && m_vista->verticalHeader()->count() == m_model->rowCount()
        && m_vista->horizontalHeader()->count() == m_model->columnCount();
    m_mapaAbans = m_mapa.isEmpty() && !m_ajusta ? 0 : 1; // rows of their own heights
    // These entries are keyed by view row, and a view row may now show another of the owner's
    // rows.
    m_pintades.clear();
    if (mateixes)
        m_vista->viewport()->update();
    else
        m_model->reinicia();
    // Order matters: a reset returns rows to the default height, so the captions are sized again;
    // the header is shown or hidden before ajustaAltura asks whether it counts; and the widths
    // come before the total height, since wrapping rows depend on them.
    ajustaCaps();
    m_capcalera->setVisible(ambCapcalera());
    ajustaAmples();
    ajustaAltura();
}

void TaulaSimple::ajustaAmples()
{
    // Until the first measure the offered width counts as unlimited.
    const double ofert = m_mesurat ? double(m_vista->viewport()->width()) : qInf();
    const auto a = ReglesTaula::amplades(m_columnes, ofert);
    m_desplaca = a.desplaca;
    for (int i = 0; i < a.amples.size(); ++i) {
        const double gap = i < a.amples.size() - 1 ? ReglesTaula::espaiColumnes : 0;
        // Each column but the last also holds the gap to its neighbour, which painting and hit
        // tests take off again. Rounding down keeps the columns together from growing past the
        // widths handed out: 83.7 becomes 83.
        m_vista->setColumnWidth(i, int(std::floor(a.amples.at(i) + gap)));
    }
    // Wrapped texts need the new column widths to find their heights, and the editors need both to
    // find their cells.
    ajustaFilesAjustades();
    colocaEditors();
}

// The tallest wrapped text decides, and the result is at least a plain row's height. The text is
// laid out in the width it will be painted in, with a height of 1e6 as good as unlimited. A text
// 48 high with a padding of 4 gives 48 + 8 + 1 = 57.
int TaulaSimple::alturaFilaVista(int filaVista) const
{
    const qsizetype fila = filaDeVista(filaVista);
    int h = alturaFila();
    if (fila < 0 || !m_cel)
        return h;
    for (int c = 0; c < m_columnes.size(); ++c) {
        const Cela x = m_cel(fila, c);
        if (!x.ajusta || x.text.isEmpty())
            continue;
        double w = m_vista->columnWidth(c);
        if (c < m_columnes.size() - 1)
            w -= ReglesTaula::espaiColumnes;
        const QFontMetricsF fm(lletraCela(x.pes, m_columnes.at(c).numerica));
        const double alt
            = fm.boundingRect(QRectF(0, 0, std::max(1.0, w), 1e6), Qt::TextWordWrap | Qt::AlignLeft, x.text).height();
        h = std::max(h, int(std::ceil(alt + 2 * m_pad)) + 1);
    }
    return h;
}

// Reads the cells of every row, not only those on screen, because the length of the whole list
// depends on them. Captions are passed over, as ajustaCaps sizes them. With updates off, each
// resize does not set off a repaint of its own.
void TaulaSimple::ajustaFilesAjustades()
{
    if (!m_ajusta)
        return;
    QHeaderView *h = m_vista->verticalHeader();
    const bool actives = h->updatesEnabled();
    h->setUpdatesEnabled(false);
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (filaDeVista(r) >= 0)
            h->resizeSection(r, alturaFilaVista(r));
    h->setUpdatesEnabled(actives);
    ajustaAltura();
}

void TaulaSimple::ajustaAltura()
{
    if (!m_completa) {
        // Undoes a former setFixedHeight, which sets both the minimum and the maximum.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        updateGeometry();
        return;
    }
    // isHidden tells whether the header was hidden on purpose; isVisible would also be false
    // before the window is first shown, and the header's height would be missing.
    const int cap = m_capcalera->isHidden() ? 0 : m_capcalera->sizeHint().height();
    int caps = 0;
    for (qsizetype k = 0; k < m_caps.size(); ++k)
        caps += alturaCap(k);
    if (m_ajusta) {
        setFixedHeight(cap + m_vista->verticalHeader()->length() + 2);
        return;
    }
    // Plain rows need no walk: a header of 22, 10 rows of 26 and captions of 18 and 28 give 22 +
    // 260 + 46 + 2 = 330. Wrapping rows have taken the measured length of the vertical header
    // above instead, which includes the captions.
    setFixedHeight(cap + int(m_vistes.size()) * alturaFila() + caps + 2);
}

void TaulaSimple::ajustaCaps()
{
    // One resize per caption row; with the header's updates off each resize
    // costs a constant, not a walk over every row.
    QHeaderView *h = m_vista->verticalHeader();
    const bool actives = h->updatesEnabled();
    h->setUpdatesEnabled(false);
    for (qsizetype r = 0; r < m_mapa.size(); ++r)
        if (const qsizetype v = m_mapa.at(r); v < 0)
            h->resizeSection(int(r), alturaCap(-1 - v));
    h->setUpdatesEnabled(actives);
}

QFont TaulaSimple::lletraCap() const
{
    return m_lletraCap;
}

// Captions after the first get 10 more, which the delegate leaves as space above the text to set
// the groups apart.
int TaulaSimple::alturaCap(qsizetype k) const
{
    return m_alturaCap + (k > 0 ? 10 : 0);
}

// A table that scrolls asks for 12 rows at most, one that shows everything for all of them. In the
// second case ajustaAltura also fixes the height, so there this is no more than a hint for the
// width.
QSize TaulaSimple::sizeHint() const
{
    const int cap = ambCapcalera() ? m_capcalera->sizeHint().height() : 0;
    const qsizetype files = m_completa ? m_vistes.size() : std::min<qsizetype>(m_vistes.size(), 12);
    return QSize(int(ReglesTaula::ampleMinim(m_columnes)), cap + int(files) * alturaFila() + 2);
}

void TaulaSimple::setTeclat(bool si)
{
    m_teclat = si;
    m_focus.reset();
    m_vista->setFocusPolicy(si ? Qt::StrongFocus : Qt::NoFocus);
    if (si) {
        // setAlClicar may call this many times over. Qt keeps a filter installed twice only once,
        // and the unique connection below does the same for the repaint.
        m_vista->installEventFilter(this);
        // Tab walks the current row's actions, then leaves the table: never
        // from cell to cell.
        m_vista->setTabKeyNavigation(false);
        // The tint spans the row: the whole viewport follows the current row.
        connect(m_vista->selectionModel(), &QItemSelectionModel::currentChanged, m_vista->viewport(),
            qOverload<>(&QWidget::update), Qt::UniqueConnection);
    }
    else
        m_vista->removeEventFilter(this);
}

// Moves the keyboard's cursor to the next or previous action or button of the current row. The
// result tells the event filter whether the key is used up: false lets Tab take the focus out of
// the table.
bool TaulaSimple::mouFocus(bool endavant)
{
    const int r = m_vista->currentIndex().row();
    const qsizetype fila = filaDeVista(r);
    if (fila < 0 || !m_cel) {
        m_focus.reset();
        return false;
    }
    // The row's enabled actions and buttons, in the order they are drawn.
    QList<FocusCela> parades;
    for (int c = 0; c < m_columnes.size(); ++c) {
        if (m_vista->isColumnHidden(c))
            continue;
        const Cela x = m_cel(fila, c);
        // A wrapping cell draws no actions or buttons, and an editor cell takes the focus through
        // its own widget, so neither has stops here.
        if (x.ajusta || x.editor)
            continue;
        for (int k = 0; k < x.accions.size(); ++k)
            if (x.accions.at(k).activa)
                parades.append({c, k, false});
        for (int k = 0; k < x.botons.size(); ++k)
            if (x.botons.at(k).activa)
                parades.append({c, k, true});
    }
    // Stops are compared by place instead of being looked up, so the move still works if the
    // action under the cursor has since been disabled or removed. In one column actions come
    // before buttons: (2, action 1) is before (2, button 0), which is before (3, action 0).
    auto abans = [](const FocusCela &a, const FocusCela &b) {
        return std::tuple(a.col, a.boto, a.peca) < std::tuple(b.col, b.boto, b.peca);
    };
    std::optional<FocusCela> nou;
    if (endavant) {
        for (const FocusCela &f : std::as_const(parades))
            if (!m_focus || abans(*m_focus, f)) {
                nou = f;
                break;
            }
    } else if (m_focus) {
        for (qsizetype i = parades.size() - 1; i >= 0; --i)
            if (abans(parades.at(i), *m_focus)) {
                nou = parades.at(i);
                break;
            }
    }
    // Backwards from the first action the cursor is back on the row, which
    // still holds the focus.
    const bool queda = nou || (!endavant && m_focus);
    m_focus = nou;
    repintaFila(r);
    return queda;
}

void TaulaSimple::runFocus()
{
    const int r = m_vista->currentIndex().row();
    const qsizetype fila = filaDeVista(r);
    if (!m_focus || fila < 0 || !m_cel)
        return;
    const FocusCela f = *m_focus;
    // Read afresh, since the action may have been disabled or removed after the cursor came to it;
    // in that case nothing is sent.
    const Cela x = m_cel(fila, f.col);
    if (f.boto) {
        if (f.peca >= x.botons.size() || !x.botons.at(f.peca).activa)
            return;
        const DisposicioCela d = disposicio(r, f.col);
        // A menu opened by the owner at this point appears just under the button, 4 below its
        // lower left corner, as no mouse position is at hand.
        const QPoint on = f.peca < d.botons.size() ? d.botons.at(f.peca).bottomLeft().toPoint() : QPoint();
        Q_EMIT botoCela(fila, f.col, f.peca, false, m_vista->viewport()->mapToGlobal(on + QPoint(0, 4)));
        return;
    }
    if (f.peca < x.accions.size() && x.accions.at(f.peca).activa)
        Q_EMIT accioCela(fila, f.col, f.peca);
}

qsizetype TaulaSimple::filaActual() const
{
    const QModelIndex i = m_vista->currentIndex();
    return i.isValid() ? filaDeVista(i.row()) : -1;
}

// Serves two objects: the view, for keys and focus while the keyboard is on, and its viewport, for
// size, mouse, tooltips and context menus. Returning true keeps the event from the view.
bool TaulaSimple::eventFilter(QObject *o, QEvent *e)
{
    if (m_vista && o == m_vista && m_teclat) {
        // The arrows move the current row (the view does it); Return opens it.
        if (e->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(e);
            const int k = ke->key();
            const bool lliure = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (lliure && (k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
                const bool endavant = k == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
                // Past the row's last action (or back from the row) the
                // view passes the focus on, as Tab does elsewhere.
                return mouFocus(endavant);
            }
            // Tested before the row's own Return below: with the cursor on an action the key runs
            // that action, and only on the bare row does it open the row.
            if (m_focus && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space)) {
                runFocus();
                return true;
            }
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_alClicar) {
                if (const qsizetype f = filaActual(); f >= 0)
                    m_alClicar(f);
                return true;
            }
        } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // The first focus needs a current row, the second one if the first is a caption. This
            // must come before the cursor is set below: changing the current row resets m_focus,
            // and mouFocus works on the current row.
            if (e->type() == QEvent::FocusIn && !m_vista->currentIndex().isValid() && m_model->rowCount() > 0)
                m_vista->setCurrentIndex(m_model->index(capDeFila(0) >= 0 && m_model->rowCount() > 1 ? 1 : 0, 0));
            if (e->type() == QEvent::FocusIn) {
                // Come back into with Shift+Tab: on the row's last action.
                m_focus.reset();
                if (static_cast<QFocusEvent *>(e)->reason() == Qt::BacktabFocusReason) {
                    // No real stop reaches these values, so stepping back from here lands on the
                    // last one. If the row has none, the cursor stays on the row itself.
                    constexpr int fi = std::numeric_limits<int>::max();
                    m_focus = FocusCela{fi, fi, true}; // after every stop
                    mouFocus(false);
                }
            }
            m_vista->viewport()->update();
        }
        return WidgetKit::eventFilter(o, e);
    }
    if (!m_vista || o != m_vista->viewport())
        return WidgetKit::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Resize:
        // From now on ajustaAmples goes by the viewport's real width instead of an unlimited one.
        m_mesurat = true;
        ajustaAmples();
        break;
    case QEvent::MouseButtonRelease:
        m_posClic = static_cast<QMouseEvent *>(e)->position().toPoint();
        break;
    case QEvent::MouseMove:
        actualitzaCursor(static_cast<QMouseEvent *>(e)->position().toPoint());
        break;
    case QEvent::ToolTip: {
        auto *h = static_cast<QHelpEvent *>(e);
        const QString t = ajudaA(h->pos());
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), t, m_vista->viewport());
        // Handled here in either case, so the view does not look for a tooltip of its own in the
        // model.
        return true;
    }
    case QEvent::ContextMenu: {
        auto *m = static_cast<QContextMenuEvent *>(e);
        // On a button with a menu the right click asks for that menu, just as its chevron does,
        // and a disabled one swallows the click. Elsewhere the owner gets the cell through
        // menuCela; captions and empty space go on to the default handling.
        if (const auto b = botoA(m->pos()); b && b->ambMenu) {
            if (b->activa)
                Q_EMIT botoCela(b->fila, b->col, b->boto, true, m->globalPos());
            return true;
        }
        const auto c = celaA(m->pos());
        const qsizetype fila = c ? filaDeVista(c->first) : -1;
        if (fila < 0)
            break;
        Q_EMIT menuCela(fila, c->second, m->globalPos());
        return true;
    }
    default:
        break;
    }
    return WidgetKit::eventFilter(o, e);
}

std::optional<std::pair<int, int>> TaulaSimple::celaA(QPoint p) const
{
    const QModelIndex i = m_vista->indexAt(p);
    if (!i.isValid())
        return std::nullopt;
    return std::pair{i.row(), i.column()};
}

// The cell without the gap to the next column, the rule at its top and the padding. Painting and
// hit tests must all start from this box. A cell 26 high with a padding of 4.5 gives a box from
// 5.5 to 21.5, which is the content height of 16.
QRectF TaulaSimple::caixaCela(const QRect &rectCela, int col) const
{
    QRectF r = rectCela;
    if (col < m_columnes.size() - 1)
        r.setRight(r.right() - ReglesTaula::espaiColumnes);
    return r.adjusted(0, 1 + m_pad, 0, -m_pad);
}

DisposicioCela TaulaSimple::disposicio(int filaVista, int col) const
{
    const qsizetype fila = filaDeVista(filaVista);
    if (fila < 0 || !m_cel || col < 0 || col >= m_columnes.size())
        return {};
    const QRect r = m_vista->visualRect(m_model->index(filaVista, col));
    return disposa(m_cel(fila, col), caixaCela(r, col), col);
}

// The most precise help wins: a chip, an action or a button under the pointer, and otherwise the
// cell's own text, also when the piece has none. The loops go over the layout's lists, which are
// empty for a wrapping cell even if the cell names chips or actions.
QString TaulaSimple::ajudaA(QPoint p) const
{
    const auto c = celaA(p);
    const qsizetype fila = c ? filaDeVista(c->first) : -1;
    if (fila < 0 || !m_cel)
        return {};
    const Cela x = m_cel(fila, c->second);
    const DisposicioCela d = disposa(
        x, caixaCela(m_vista->visualRect(m_model->index(c->first, c->second)), c->second), c->second);
    for (qsizetype k = 0; k < d.xips.size(); ++k)
        if (d.xips.at(k).contains(p) && !x.xips.at(k).ajuda.isEmpty())
            return x.xips.at(k).ajuda;
    for (qsizetype k = 0; k < d.accions.size(); ++k)
        if (d.accions.at(k).contains(p) && !x.accions.at(k).ajuda.isEmpty())
            return x.accions.at(k).ajuda;
    for (qsizetype k = 0; k < d.botons.size(); ++k)
        if (d.botons.at(k).contains(p) && !x.botons.at(k).ajuda.isEmpty())
            return x.botons.at(k).ajuda;
    return x.ajuda;
}

// A click has one taker, tried from the most precise to the widest: button, action, link,
// clickable cell, whole row. Captions and empty space take none.
void TaulaSimple::clicaCela(QPoint p)
{
    const auto c = celaA(p);
    const qsizetype fila = c ? filaDeVista(c->first) : -1;
    if (fila < 0)
        return;
    const int col = c->second;
    if (const auto b = botoA(p)) {
        // A disabled button swallows its click, as a disabled action does.
        if (b->activa)
            Q_EMIT botoCela(
                b->fila, b->col, b->boto, b->menu, m_vista->viewport()->mapToGlobal(p + QPoint(0, 4)));
        return;
    }
    if (m_cel) {
        const Cela x = m_cel(fila, col);
        if (!x.accions.isEmpty()) {
            const DisposicioCela d
                = disposa(x, caixaCela(m_vista->visualRect(m_model->index(c->first, col)), col), col);
            for (qsizetype k = 0; k < d.accions.size(); ++k)
                if (d.accions.at(k).contains(p)) {
                    // A disabled action swallows its click: the row under
                    // it was not the target.
                    if (x.accions.at(k).activa)
                        Q_EMIT accioCela(fila, col, int(k));
                    return;
                }
        }
        if (x.enllac.isValid()) {
            // The click ends here whether or not the address was opened; it does not fall through
            // to the row.
            obreEnllacSegur(x.enllac);
            return;
        }
        if (x.clicable) {
            Q_EMIT celaClicada(fila, col);
            return;
        }
    }
    if (m_alClicar)
        m_alClicar(fila);
}

// Reports a disabled button as well, so that callers can swallow its click instead of passing it
// to the row. The chevron's rectangle is null for a button without a menu and contains no point,
// so the menu flag is then false.
std::optional<TaulaSimple::BotoTrobat> TaulaSimple::botoA(QPoint p) const
{
    const auto c = celaA(p);
    const qsizetype fila = c ? filaDeVista(c->first) : -1;
    if (fila < 0 || !m_cel)
        return std::nullopt;
    const Cela x = m_cel(fila, c->second);
    if (x.botons.isEmpty())
        return std::nullopt;
    const DisposicioCela d = disposa(
        x, caixaCela(m_vista->visualRect(m_model->index(c->first, c->second)), c->second), c->second);
    for (qsizetype k = 0; k < d.botons.size(); ++k)
        if (d.botons.at(k).contains(p)) {
            const BotoCela &b = x.botons.at(k);
            return BotoTrobat{fila, c->second, int(k), b.activa, d.menusBotons.at(k).contains(p), b.ambMenu};
        }
    return std::nullopt;
}

// Follows the same priorities as clicaCela: what lies directly under the pointer overrides the
// row, so a disabled action shows the arrow even in a row that opens.
void TaulaSimple::actualitzaCursor(QPoint p)
{
    bool ma = bool(m_alClicar);
    const auto c = celaA(p);
    const qsizetype fila = c ? filaDeVista(c->first) : -1;
    if (fila >= 0 && m_cel) {
        const Cela x = m_cel(fila, c->second);
        ma = ma || x.clicable || x.enllac.isValid();
        if (!x.accions.isEmpty()) {
            const DisposicioCela d = disposa(
                x, caixaCela(m_vista->visualRect(m_model->index(c->first, c->second)), c->second), c->second);
            for (qsizetype k = 0; k < d.accions.size(); ++k)
                if (d.accions.at(k).contains(p))
                    ma = x.accions.at(k).activa;
        }
        if (const auto b = botoA(p))
            ma = b->activa;
    }
    const Qt::CursorShape forma = ma ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (m_vista->viewport()->cursor().shape() != forma)
        m_vista->viewport()->setCursor(forma);
}

// Works in two passes: first the widths of all pieces, to learn how much the text block may take
// and where the content starts, then the rectangles from left to right. Both passes must count the
// same pieces with the same gaps, or the content leaves its alignment. The rectangles are in the
// coordinates of the box passed in.
DisposicioCela TaulaSimple::disposa(const Cela &c, const QRectF &caixa, int col) const
{
    DisposicioCela d;
    d.cela = caixa;
    if (col < 0 || col >= m_columnes.size())
        return d;
    // A wrapping cell is only its text: no other piece is placed, so none is painted or clickable.
    if (c.ajusta) {
        d.text = caixa;
        d.textMostrat = c.text;
        return d;
    }
    const Columna &co = m_columnes.at(col);
    QRectF r = caixa;
    if (c.fons.isValid() && c.fons.alpha() > 0)
        r.adjust(marcFons, 0, -marcFons, 0);

    const QFont lt = lletraText(c, co.numerica);
    const QFontMetricsF fm(lt);
    const bool ambLogo = !c.logo.isEmpty() || !c.inicial.isEmpty();
    const bool ambSimbol = !c.simbol.isEmpty();
    // Measures with the same prepared text that pintaCela draws, so measuring also fills the cache
    // for painting. The key and the font must belong together.
    auto ample = [this](const QString &t, int clau, const QFont &f) {
        return t.isEmpty() ? 0.0 : textFix(t, clau, f).size().width();
    };
    double wText = ample(c.text, clauText(c, co.numerica), lt);
    const QFont ln = lletraCela(QFont::Normal, co.numerica);
    double wNota = ample(c.nota, clauLletra(QFont::Normal, co.numerica), ln);
    const double wSegona = ample(c.segona, clauSegona, m_lletraSegona);
    QList<double> wXips, wAccions;
    for (const XipCela &x : c.xips)
        wXips.append(ample(x.text, clauLletra(x.pes, false), lletraCela(x.pes)) + 2 * margeXip);
    const QFont la = lletraCela(QFont::Normal);
    const QFontMetricsF fa(la);
    for (const AccioCela &a : c.accions)
        wAccions.append(ample(a.text, clauLletra(QFont::Normal, false), la));

    // The widths of the pieces other than the text block, with their gaps.
    double altres = 0;
    int peces = 0;
    // The first piece adds its width, each later one also the gap before it: a logo of 20 and a
    // symbol of 16 add up to 20 + 16 + 6 = 42.
    auto afegeix = [&](double w) { altres += w + (peces++ > 0 ? espaiPeces : 0); };
    if (ambLogo)
        afegeix(midaLogo);
    if (ambSimbol)
        afegeix(midaSimbol);
    if (c.barres)
        afegeix(ampleBarres);
    if (!c.xips.isEmpty()) {
        double w = 0;
        for (double x : wXips)
            w += x;
        afegeix(w + espaiXips * (wXips.size() - 1));
    }
    if (!c.accions.isEmpty()) {
        double w = 0;
        for (double x : wAccions)
            w += x;
        afegeix(w + espaiAccions * (wAccions.size() - 1));
    }
    if (c.barra)
        afegeix(ampleBarra);
    for (const BotoCela &b : c.botons)
        afegeix(midaSimbol + (b.ambMenu ? ampleChevro : 0));
    // A sparkline that fills its cell is left out, because it takes whatever remains after the
    // other pieces.
    if (!c.espurna.isEmpty() && !c.espurnaOmple)
        afegeix(ampleEspurna);
    const double wTercera = ample(c.tercera, clauSegona, m_lletraSegona);
    const bool ambBloc = !c.text.isEmpty() || !c.nota.isEmpty() || !c.segona.isEmpty() || !c.tercera.isEmpty();
    const double gapBloc = ambBloc && peces > 0 ? espaiPeces : 0;

    // The text block gets what the other pieces leave; the text shrinks
    // (numbers down to 80 %) and is then cut, the note and second line cut.
    const double lliure = std::max(0.0, r.width() - altres - gapBloc);
    const double gapNota = wText > 0 && wNota > 0 ? espaiNota : 0;
    double linia1 = wText + gapNota + wNota;
    d.textMostrat = c.text;
    d.notaMostrada = c.nota;
    d.segonaMostrada = c.segona;
    QFont lletraText = lt;
    if (linia1 > lliure) {
        // The text gives way before the note: it gets what is left once the whole note is counted,
        // and the note is cut below only if that still does not suffice.
        const double perText = std::max(0.0, lliure - gapNota - wNota);
        if (wText > perText) {
            // A cell's own limit, if above 0, replaces the default. At 1 the text is not shrunk at
            // all but cut straight away, as in columns without figures.
            const double minim = c.minimText > 0 ? std::min(c.minimText, 1.0) : co.numerica ? 0.8 : 1.0;
            if (minim < 1 && perText > 0) {
                // The 0.97 leaves some slack, as text does not shrink exactly in step with its
                // font. For 66 of room, a text of 70 is scaled by 0.97 * 66 / 70 = 0.91 to about
                // 64 and fits. One of 90 would need 0.71, is held at 0.8, comes to about 72 and is
                // then cut.
                d.escalaText = std::max(minim, 0.97 * perText / wText);
                lletraText.setPointSizeF(lt.pointSizeF() * d.escalaText);
            }
            const QFontMetricsF fe(lletraText);
            wText = fe.horizontalAdvance(c.text);
            if (wText > perText) {
                d.textMostrat = fe.elidedText(c.text, Qt::ElideRight, perText);
                wText = d.textMostrat.isEmpty() ? 0 : fe.horizontalAdvance(d.textMostrat);
            }
        }
        const double perNota = std::max(0.0, lliure - wText - gapNota);
        if (wNota > perNota) {
            const QFontMetricsF fn(ln);
            d.notaMostrada = fn.elidedText(c.nota, Qt::ElideRight, perNota);
            wNota = d.notaMostrada.isEmpty() ? 0 : fn.horizontalAdvance(d.notaMostrada);
        }
        linia1 = wText + gapNota + wNota;
    }
    double wSeg = wSegona;
    if (wSeg > lliure) {
        d.segonaMostrada = QFontMetricsF(m_lletraSegona).elidedText(c.segona, Qt::ElideRight, lliure);
        wSeg = lliure;
    }
    double wTer = wTercera;
    d.terceraMostrada = c.tercera;
    if (wTer > lliure) {
        d.terceraMostrada = QFontMetricsF(m_lletraSegona).elidedText(c.tercera, Qt::ElideRight, lliure);
        wTer = lliure;
    }
    const double bloc = ambBloc ? std::max({linia1, wSeg, wTer}) : 0;
    const double total = altres + gapBloc + bloc;

    double x = r.left();
    if (co.numerica || co.alineacio == Alineacio::final)
        x = r.right() - total;
    else if (co.alineacio == Alineacio::centre)
        x = r.center().x() - total / 2;
    // Content wider than the box starts at its left edge and does not run back over the previous
    // column: with the box from 0 to 100 and a total of 120, right alignment would give -20.
    x = std::max(x, r.left());
    const double cy = r.center().y();
    // Places a piece centred on the row's middle and moves x on past it and its gap, so the order
    // of the calls below is the order on screen.
    auto peca = [&](double w, double h) {
        const QRectF q(x, cy - h / 2, w, h);
        x += w + espaiPeces;
        return q;
    };
    if (ambLogo)
        d.logo = peca(midaLogo, midaLogo);
    if (ambSimbol)
        d.simbol = peca(midaSimbol, midaSimbol);
    if (c.barres)
        d.barres = peca(ampleBarres, altBarres);
    if (ambBloc) {
        // A shrunk text has a lower line, so the block is centred with the height of the font
        // really used.
        const double h1 = d.escalaText < 1 ? QFontMetricsF(lletraText).height() : fm.height();
        const double h2 = c.segona.isEmpty() ? 0 : double(m_alturaSegona);
        const double h3 = c.tercera.isEmpty() ? 0 : double(m_alturaSegona);
        const double dalt = cy - (h1 + h2 + h3) / 2;
        // Within a block wider than its first line (a long second line),
        // the first line keeps the column's alignment.
        double x1 = x;
        if (co.numerica || co.alineacio == Alineacio::final)
            x1 = x + bloc - linia1;
        d.text = QRectF(x1, dalt, wText, h1);
        if (wNota > 0)
            d.nota = QRectF(x1 + wText + gapNota, dalt, wNota, h1);
        if (h2 > 0) {
            double x2 = x;
            if (co.numerica || co.alineacio == Alineacio::final)
                x2 = x + bloc - wSeg;
            d.segona = QRectF(x2, dalt + h1, wSeg, h2);
        }
        if (h3 > 0)
            d.tercera = QRectF(x, dalt + h1 + h2, wTer, h3);
        x += bloc + espaiPeces;
    }
    if (!c.xips.isEmpty()) {
        const double h = fm.height() + 2;
        for (double w : wXips) {
            d.xips.append(QRectF(x, cy - h / 2, w, h));
            x += w + espaiXips;
        }
        // The loop has added a chip gap after the last chip; this turns it into the gap between
        // pieces, 6 - 4 = 2 more. For the actions below the same step gives 6 - 8 = -2.
        x += espaiPeces - espaiXips;
    }
    if (!c.accions.isEmpty()) {
        const double h = fa.height();
        for (double w : wAccions) {
            d.accions.append(QRectF(x, cy - h / 2, w, h));
            x += w + espaiAccions;
        }
        x += espaiPeces - espaiAccions;
    }
    if (c.barra)
        d.barra = peca(ampleBarra, altBarra);
    for (const BotoCela &b : c.botons) {
        const double w = midaSimbol + (b.ambMenu ? ampleChevro : 0);
        // The box is as tall as the row, for an easy target.
        const QRectF q(x, r.top(), w, r.height());
        d.botons.append(q);
        // A null rectangle keeps this list in step with the buttons, so one index serves both.
        d.menusBotons.append(b.ambMenu ? QRectF(x + midaSimbol, r.top(), ampleChevro, r.height()) : QRectF());
        x += w + espaiPeces;
    }
    if (!c.espurna.isEmpty() && c.espurnaOmple) {
        const double w = std::max(0.0, r.right() - x);
        d.espurna = QRectF(x, cy - altEspurnaOmple / 2, w, altEspurnaOmple);
    } else if (!c.espurna.isEmpty()) {
        d.espurna = peca(ampleEspurna, altEspurna);
    }
    return d;
}

// Draws what disposa placed, so the layout must come from the same cell: the lists of both are
// read by the same index. It leaves its pen, font and render hints set on the painter, which the
// delegate restores.
void TaulaSimple::pintaCela(QPainter &p, const Cela &c, const DisposicioCela &d, int col) const
{
    const Paleta &pal = paleta();
    const bool numerica = col >= 0 && col < m_columnes.size() && m_columnes.at(col).numerica;
    if (c.fons.isValid() && c.fons.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.fons);
        p.drawRoundedRect(d.cela.adjusted(0, -2, 0, 2), 4, 4);
    }
    if (c.ajusta) {
        p.setFont(lletraText(c, numerica));
        p.setPen(c.color.isValid() ? c.color : c.tenue ? pal.tenue : pal.tinta);
        p.drawText(d.text, int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter), c.text);
        return;
    }
    // Serves to round positions to device pixels: at a ratio of 2, a coordinate of 10.3 becomes
    // round(20.6) / 2 = 10.5.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Pictures go on whole device pixels, copied rather than resampled.
    auto aDispositiu
        = [dpr](QPointF q) { return QPointF(std::round(q.x() * dpr) / dpr, std::round(q.y() * dpr) / dpr); };
    if (!d.logo.isNull()) {
        const QColor disc = EstilKit::ambOpacitat(pal.tenue, 0.15);
        // Null while the logo is on its way or has failed; the call itself starts the fetch. Until
        // then the initial stands in, and the table repaints when the image arrives.
        const QImage *img = c.logo.isEmpty() ? nullptr : logoDe(c.logo);
        // The disc, with the initial when no logo shows.
        const QString inicial = img ? QString() : c.inicial;
        // The key names what the picture depends on, so cells with the same initial share one, and
        // the bare disc under a logo is drawn only once per ratio.
        const QString clau
            = QStringLiteral("logo|") + disc.name(QColor::HexArgb) + QLatin1Char('|') + inicial;
        p.drawImage(aDispositiu(d.logo.topLeft()), imatgeFixa(clau, d.logo.size(), dpr, [&](QPainter &q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(disc);
            q.drawEllipse(QRectF(QPointF(0, 0), d.logo.size()));
            if (!inicial.isEmpty()) {
                q.setFont(m_lletraInicial);
                q.setPen(pal.tenue);
                q.drawText(QRectF(QPointF(0, 0), d.logo.size()), Qt::AlignCenter, inicial);
            }
        }));
        // The pointer leads into the logo cache. The picture drawn in between goes into another
        // cache, so it cannot push this image out.
        if (img) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(aDispositiu(d.logo.topLeft()), d.logo.size()), *img);
            p.restore();
        }
    }
    // The first match wins: a link keeps the accent colour even if the cell also has a sign or a
    // colour of its own.
    const QColor tinta = c.enllac.isValid() ? EstilKit::accent()
        : c.signe                           ? colorSigne(*c.signe, pal)
        : c.color.isValid()                 ? c.color
        : c.tenue                           ? pal.tenue
                                            : pal.tinta;
    if (!d.simbol.isNull())
        iconaDe(c.simbol, c.colorSimbol.isValid() ? c.colorSimbol : tinta).paint(&p, d.simbol.toAlignedRect());
    if (c.barres && !d.barres.isNull()) {
        const int encesos = std::clamp(*c.barres, 0, 3);
        const QColor encesa = encesos == 3 ? EstilKit::taronja() : pal.tenue;
        const QColor apagada = EstilKit::ambOpacitat(pal.tenue, 0.25);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // Heights of 5, 8 and 11 on a common base line. The lefts are 0, 4.5 and 9, so the
            // third bar ends at 12, the width that disposa set aside.
            const double alt = 5 + 3 * i;
            p.setBrush(i < encesos ? encesa : apagada);
            p.drawRoundedRect(QRectF(d.barres.left() + i * 4.5, d.barres.bottom() - alt, 3, alt), 1, 1);
        }
        p.restore();
    }
    // A text as laid out: the shaped copy when whole, else the cut or
    // shrunk form drawn directly (rare: only overflowing cells).
    auto escriu = [&](const QRectF &r, const QString &mostrat, const QString &sencer, int clau, QFont f) {
        p.setFont(f);
        // The smallest int marks a font altered for this cell, shrunk or underlined: its text must
        // not enter the cache, whose keys stand for the unaltered fonts.
        if (mostrat == sencer && clau != std::numeric_limits<int>::min()) {
            p.drawStaticText(r.topLeft(), textFix(sencer, clau, f));
            return;
        }
        // drawText at a point expects the base line, while drawStaticText above takes the top left
        // corner; the ascent makes up the difference.
        p.drawText(QPointF(r.left(), r.top() + QFontMetricsF(f).ascent()), mostrat);
    };
    if (!d.textMostrat.isEmpty()) {
        QFont f = lletraText(c, numerica);
        int clau = clauText(c, numerica);
        if (d.escalaText < 1 || c.enllac.isValid()) {
            f.setPointSizeF(f.pointSizeF() * d.escalaText);
            f.setUnderline(c.enllac.isValid());
            clau = std::numeric_limits<int>::min();
        }
        p.setPen(tinta);
        escriu(d.text, d.textMostrat, c.text, clau, f);
    }
    if (!d.notaMostrada.isEmpty() && !d.nota.isNull()) {
        p.setPen(pal.tenue);
        escriu(d.nota, d.notaMostrada, c.nota, clauLletra(QFont::Normal, numerica),
            lletraCela(QFont::Normal, numerica));
    }
    if (!d.segonaMostrada.isEmpty() && !d.segona.isNull()) {
        p.setPen(pal.tenue);
        escriu(d.segona, d.segonaMostrada, c.segona, clauSegona, m_lletraSegona);
    }
    if (!d.terceraMostrada.isEmpty() && !d.tercera.isNull()) {
        p.setPen(EstilKit::ambOpacitat(pal.tenue, 0.7));
        escriu(d.tercera, d.terceraMostrada, c.tercera, clauSegona, m_lletraSegona);
    }
    if (!d.barra.isNull() && c.barra) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double radi = d.barra.height() / 2;
        p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.18));
        p.drawRoundedRect(d.barra, radi, radi);
        // Shares outside 0 to 1 are held at the ends: 0.25 fills 9 of the 36, and 1.4 fills the
        // whole bar.
        const double ple = std::clamp(*c.barra, 0.0, 1.0) * d.barra.width();
        if (ple > 0) {
            p.setBrush(EstilKit::accent());
            p.drawRoundedRect(QRectF(d.barra.topLeft(), QSizeF(ple, d.barra.height())), radi, radi);
        }
        p.restore();
    }
    for (qsizetype k = 0; k < d.xips.size(); ++k) {
        const XipCela &x = c.xips.at(k);
        const QRectF &q = d.xips.at(k);
        const QColor color = x.color.isValid() ? x.color : pal.tenue;
        // The width is in the key because the picture is as large as the chip; the height follows
        // from the font, and a change of fonts clears the cache. The text is filled in last, so a
        // percent sign and digit in it are not taken for one of the placeholders.
        const QString clau = QStringLiteral("xip|%1|%2|%3|%4|%5")
                                 .arg(color.name(QColor::HexArgb))
                                 .arg(int(x.pes))
                                 .arg(x.capsula)
                                 .arg(q.width())
                                 .arg(x.text);
        p.drawImage(aDispositiu(q.topLeft()), imatgeFixa(clau, q.size(), dpr, [&](QPainter &g) {
            const QRectF r(QPointF(0, 0), q.size());
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(EstilKit::ambOpacitat(color, x.capsula ? 0.14 : 0.15));
            const double radi = x.capsula ? r.height() / 2 : 4;
            g.drawRoundedRect(r, radi, radi);
            const QFont f = lletraCela(x.pes);
            const QFontMetricsF fm(f);
            g.setFont(f);
            g.setPen(color);
            g.drawText(QPointF(margeXip, r.height() / 2 - fm.height() / 2 + fm.ascent()), x.text);
        }));
    }
    if (!d.accions.isEmpty()) {
        const QFont f = lletraCela(QFont::Normal);
        p.setFont(f);
        for (qsizetype k = 0; k < d.accions.size(); ++k) {
            const AccioCela &a = c.accions.at(k);
            const QColor color = a.color.isValid() ? a.color : EstilKit::accent();
            p.setPen(a.activa ? color : EstilKit::ambOpacitat(pal.tenue, 0.5));
            p.drawStaticText(d.accions.at(k).topLeft(), textFix(a.text, clauLletra(QFont::Normal, false), f));
        }
    }
    for (qsizetype k = 0; k < d.botons.size() && k < c.botons.size(); ++k) {
        const BotoCela &b = c.botons.at(k);
        const QRectF &q = d.botons.at(k);
        QColor color = b.color.isValid() ? b.color : pal.tinta;
        if (!b.activa)
            color = EstilKit::ambOpacitat(color, 0.35);
        // The button's box is as tall as the row, but the icon keeps its own size in the middle of
        // it.
        const QRectF icona(q.left(), q.center().y() - midaSimbol / 2, midaSimbol, midaSimbol);
        iconaDe(b.simbol, color).paint(&p, icona.toAlignedRect());
        if (b.ambMenu) {
            const QRectF m = d.menusBotons.at(k);
            const QPointF c0(m.center().x(), m.center().y() + 1);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(EstilKit::ambOpacitat(pal.tenue, b.activa ? 1 : 0.35), 1.2));
            p.drawPolyline(QPolygonF{c0 + QPointF(-2.5, -1.5), c0 + QPointF(0, 1), c0 + QPointF(2.5, -1.5)});
            p.restore();
        }
    }
    // Two points at least: with a single one n would be 0, and the division for the horizontal
    // place would fail.
    if (!d.espurna.isNull() && c.espurna.size() >= 2) {
        const auto [lo, hi] = std::minmax_element(c.espurna.cbegin(), c.espurna.cend());
        const double n = double(c.espurna.size() - 1);
        QPolygonF punts;
        punts.reserve(c.espurna.size());
        for (qsizetype i = 0; i < c.espurna.size(); ++i) {
            // The lowest value lies at the bottom and the highest at the top: 2, 4, 3 at a height
            // of 18 give 18, 0 and 9. When all are equal the line runs through the middle, which
            // also avoids dividing by zero.
            const double v = c.espurna.at(i);
            const double y
                = *hi > *lo ? d.espurna.height() * (1 - (v - *lo) / (*hi - *lo)) : d.espurna.height() * 0.5;
            punts.append(QPointF(d.espurna.left() + i * d.espurna.width() / n, d.espurna.top() + y));
        }
        const QColor color = !c.puja ? pal.tenue : *c.puja ? Color::puja() : Color::baixa();
        QPen llapis(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        llapis.setMiterLimit(10);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(llapis);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(punts);
    }
}

// The font itself is not in the key, so clau must name it in full, and a change of fonts has to
// clear the cache. The separator keeps key and text apart: 80 with "01" is not 800 with "1". The
// cache owns the result and a later call may drop it, so use the reference at once.
const QStaticText &TaulaSimple::textFix(const QString &text, int clau, const QFont &f) const
{
    QString k = QString::number(clau);
    k += QChar(0x1f);
    k += text;
    if (const QStaticText *t = m_textos.object(k))
        return *t;
    auto *t = new QStaticText(text);
    // Backend texts are plain: never read as markup.
    t->setTextFormat(Qt::PlainText);
    t->setPerformanceHint(QStaticText::AggressiveCaching);
    t->prepare(QTransform(), f);
    m_textos.insert(k, t);
    return *m_textos.object(k);
}

// Draws a small picture once and keeps it by key and device pixel ratio. pinta works in logical
// units, because the ratio is set on the image before the painter starts; the pixel size is
// rounded up, so 20.5 at a ratio of 1.5 gives 31. Use the returned reference before the next call,
// which may replace or drop the image.
const QImage &TaulaSimple::imatgeFixa(
    const QString &clau, QSizeF mida, qreal dpr, const std::function<void(QPainter &)> &pinta) const
{
    const QString k = clau + QLatin1Char('|') + QString::number(dpr);
    if (const QImage *img = m_imatges.object(k))
        return *img;
    const QSize px(int(std::ceil(mida.width() * dpr)), int(std::ceil(mida.height() * dpr)));
    auto *img = new QImage(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img->setDevicePixelRatio(dpr);
    img->fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved or handed to the cache.
        QPainter p(img);
        pinta(p);
    }
    // The limit is a quarter of the cache, 2 MiB of its 8, so one picture cannot push out most of
    // the others. The member only keeps the image alive for the caller, until the next oversized
    // one.
    if (img->sizeInBytes() > m_imatges.maxCost() / 4) {
        // Too large to keep (a chip as wide as a screen): drawn this once.
        m_imatgeSolta = std::move(*img);
        delete img;
        return m_imatgeSolta;
    }
    m_imatges.insert(k, img, int(img->sizeInBytes()));
    return *m_imatges.object(k);
}

const QIcon &TaulaSimple::iconaDe(const QString &simbol, const QColor &color) const
{
    // The colour's alpha is part of the key, so the faded icon of a disabled button is kept apart
    // from the full one.
    const QString clau = simbol + QLatin1Char('|') + color.name(QColor::HexArgb);
    auto it = m_icones.constFind(clau);
    if (it == m_icones.constEnd())
        it = m_icones.insert(clau, iconaSimbol(simbol, color, int(midaSimbol)));
    return it.value();
}

// Returns the round logo if it is there; otherwise it returns null and starts a fetch. Painting
// calls this again and again, so a reference under way is not asked for twice, and one that failed
// is not tried again until setCarregador clears the list.
const QImage *TaulaSimple::logoDe(const QString &ref) const
{
    if (const QImage *img = m_logos.object(ref))
        return img;
    if (m_logosFallits.contains(ref) || m_logosDemanats.contains(ref))
        return nullptr;
    m_logosDemanats.insert(ref);
    // The loader keeps every image it fetched: asking again after this
    // table dropped its copy costs no fetch.
    auto tasca = [](QPointer<TaulaSimple> t, CarregadorLogos *c, QString ref) -> QCoro::Task<void> {
        // The lambda captures nothing on purpose: parameters are copied into the coroutine's
        // frame, while captures would be gone with the lambda once logoDe returns.
        const QImage img = co_await c->imatge(ref);
        // The table may have been destroyed during the wait, so no member is touched before this
        // test.
        if (!t)
            co_return;
        t->m_logosDemanats.remove(ref);
        if (img.isNull()) {
            t->m_logosFallits.insert(ref);
            co_return;
        }
        // Kept at twice the drawn size (sharp at a device pixel ratio of
        // 2), so that painting a row only draws an image.
        auto *rodona = new QImage(logoRodo(img, int(std::ceil(midaLogo * 2))));
        t->m_logos.insert(ref, rodona, int(rodona->sizeInBytes()));
        t->m_vista->viewport()->update();
    };
    auto *jo = const_cast<TaulaSimple *>(this);
    tasca(QPointer<TaulaSimple>(jo), m_carregador ? m_carregador : &CarregadorLogos::shared(), ref);
    return m_logos.object(ref); // a loader that answers at once
}

void TaulaSimple::resizeEvent(QResizeEvent *e)
{
    WidgetKit::resizeEvent(e);
    m_mesurat = true;
    ajustaAmples();
}

QFont TaulaSimple::lletraCela(QFont::Weight pes, bool numerica) const
{
    const int clau = int(pes) * 2 + (numerica ? 1 : 0);
    auto it = m_lletres.constFind(clau);
    if (it == m_lletres.constEnd())
        it = m_lletres.insert(clau, numerica ? lletraXifres(entorn(), 13, pes) : lletra(13, pes));
    return it.value();
}

// Monospaced cells use the same font cache under keys of their own, and a column of figures makes
// no difference to them.
QFont TaulaSimple::lletraText(const Cela &c, bool numerica) const
{
    if (!c.monospai)
        return lletraCela(c.pes, numerica);
    const int clau = clauText(c, numerica);
    auto it = m_lletres.constFind(clau);
    if (it == m_lletres.constEnd())
        it = m_lletres.insert(clau, lletra(13, c.pes, DissenyLletra::monospai));
    return it.value();
}

// Qt's weights end at 1000, so the keys of clauLletra end at 2001 and cannot meet 100000 and
// above. The same number serves as the key in the font cache and in the text cache.
int TaulaSimple::clauText(const Cela &c, bool numerica) const
{
    // The monospaced faces after every key of the cells' own fonts.
    return c.monospai ? 100000 + int(c.pes) : clauLletra(c.pes, numerica);
}

QFont TaulaSimple::lletraSegona() const
{
    return m_lletraSegona;
}

// Everything that depends on fonts, colours or padding is renewed here, and the order counts: the
// font cache is emptied first, then the line heights are taken, and only then is the content
// measured with them. Logos stay, as they depend on neither theme nor text size.
void TaulaSimple::entornCanviat()
{
    m_lletres.clear();
    // The taller of the text and figure fonts, so that both fit the same row.
    m_alturaLletra = std::max(QFontMetrics(lletraCela(QFont::Normal)).height(),
        QFontMetrics(lletraCela(QFont::Normal, true)).height());
    m_lletraSegona = lletra(11);
    m_alturaSegona = QFontMetrics(m_lletraSegona).height();
    m_icones.clear();
    m_textos.clear();
    m_imatges.clear();
    m_lletraInicial = ::lletra(midaLogo * 0.5); // half the diameter, not scaled with the text size
    mesuraContingut();
    m_lletraCap = lletra(14, QFont::DemiBold);
    m_alturaCap = QFontMetrics(m_lletraCap).height();
    // The rows lie on the surface around the table.
    QPalette q = paletaQt(paleta());
    q.setColor(QPalette::Base, Qt::transparent);
    setPalette(q);
    m_vista->verticalHeader()->setDefaultSectionSize(alturaFila());
    ajustaCaps();
    m_capcalera->setFixedHeight(m_capcalera->sizeHint().height());
    ajustaAmples();
    ajustaAltura();
    WidgetKit::entornCanviat();
    for (EditorTaula *e : std::as_const(m_editorsLliures))
        e->mena.reset(); // laid out afresh with the new fonts when reused
    for (EditorTaula *e : std::as_const(m_editorsActius)) {
        e->setFont(lletraCela(QFont::Normal));
        // Forced, as the colours changed even if the opacity did not; refrescaEditors then sets
        // the cell's own opacity again.
        e->posaOpacitat(1, true);
    }
    refrescaEditors();
    m_vista->viewport()->update();
}

// ---- editors ----

int TaulaSimple::alturaEditor() const
{
    // mesuraContingut makes rows with editors at least this high, so the widgets fit between the
    // paddings.
    return m_alturaLletra + 8;
}

// Null when the cell has no editor or its row has none placed at the moment.
QWidget *TaulaSimple::editorA(qsizetype fila, int col) const
{
    return m_editorsActius.value({fila, col}, nullptr);
}

// Matches widgets to the editor cells in view: it lists the cells, keeps the widgets of those that
// stay, frees the rest, fills the gaps from the free ones or with new ones, and hides what is left
// over. Widgets are keyed by the owner's row, so a field keeps its place in its row when a sort
// moves it.
void TaulaSimple::colocaEditors()
{
    // Moving the focus or showing a widget can scroll the view, and scrolling calls this again;
    // the flag stops that inner call while the lists are half built.
    if (m_colocant || !m_vista)
        return;
    // Without editor cells there is still work if widgets remain from before: they have to be
    // released and hidden.
    if (!m_ambEditors || !m_cel) {
        if (m_editorsActius.isEmpty())
            return;
    }
    m_colocant = true;
    QHash<QPair<qsizetype, int>, EditorTaula *> abans = std::move(m_editorsActius);
    m_editorsActius.clear();
    QWidget *vp = m_vista->viewport();
    const int n = m_model->rowCount();
    struct Lloc {
        int r;
        qsizetype fila;
        int c;
        Cela cela;
    };
    QList<Lloc> llocs;
    if (m_ambEditors && m_cel && n > 0 && vp->height() > 0) {
        // Goes by the whole viewport, not by its exposed part as filesVisibles does, so rows cut
        // off by an outer page have their editors too.
        int primera = m_vista->rowAt(0);
        int darrera = m_vista->rowAt(vp->height() - 1);
        if (primera < 0)
            primera = 0;
        if (darrera < 0)
            darrera = n - 1;
        for (int r = primera; r <= darrera; ++r) {
            const qsizetype fila = filaDeVista(r);
            if (fila < 0)
                continue;
            for (int c = 0; c < m_columnes.size(); ++c) {
                if (m_vista->isColumnHidden(c))
                    continue;
                Cela x = m_cel(fila, c);
                if (x.editor)
                    llocs.append(Lloc{r, fila, c, std::move(x)});
            }
        }
    }
    // A cell that stays on screen keeps its widget (and the focus and
    // selection of a field being typed in); the widgets of cells that left
    // serve the cells that came.
    for (const Lloc &l : std::as_const(llocs))
        if (EditorTaula *e = abans.take({l.fila, l.c}))
            m_editorsActius.insert({l.fila, l.c}, e);
    for (EditorTaula *e : std::as_const(abans)) {
        // A field being typed in that leaves the screen gives its focus to
        // the table, never to another row's field.
        if (const QWidget *f = QApplication::focusWidget(); f && e->isAncestorOf(f))
            m_vista->setFocus();
        // From here on editorEditat and editorMenu ignore this widget until it serves a cell
        // again.
        e->fila = -1;
        m_editorsLliures.append(e);
    }
    abans.clear();
    const int alt = alturaEditor();
    for (const Lloc &l : std::as_const(llocs)) {
        const QPair<qsizetype, int> clau{l.fila, l.c};
        EditorTaula *e = m_editorsActius.value(clau, nullptr);
        if (!e) {
            // Prefer a free widget already built for this kind.
            for (qsizetype i = m_editorsLliures.size() - 1; i >= 0; --i)
                if (m_editorsLliures.at(i)->mena == l.cela.editor->mena) {
                    e = m_editorsLliures.takeAt(i);
                    break;
                }
            if (!e && !m_editorsLliures.isEmpty())
                e = m_editorsLliures.takeLast();
            if (!e) {
                e = new EditorTaula(this, vp);
                e->setFont(lletraCela(QFont::Normal));
                e->posaOpacitat(1, true);
            }
            m_editorsActius.insert(clau, e);
        }
        e->fila = l.fila;
        e->col = l.c;
        const QRectF caixa = caixaCela(m_vista->visualRect(m_model->index(l.r, l.c)), l.c);
        const int y = int(std::round(caixa.center().y() - alt / 2.0));
        const QRect g(int(caixa.left()), y, int(caixa.width()), alt);
        if (e->geometry() != g)
            e->setGeometry(g);
        // Filled before it is shown, so a reused widget does not appear with the values of its
        // former cell.
        sincronitza(e, l.cela);
        if (e->isHidden())
            e->show();
    }
    for (EditorTaula *e : std::as_const(m_editorsLliures))
        if (!e->isHidden())
            e->hide();
    // Tab goes along the row, then to the next row shown, whatever order the
    // widgets were made in.
    QWidget *anterior = nullptr;
    for (const Lloc &l : std::as_const(llocs)) {
        EditorTaula *e = m_editorsActius.value({l.fila, l.c}, nullptr);
        // isVisibleTo asks about the piece within its widget only; isVisible would be false for
        // all while the window is not yet shown, and no order would be set.
        QWidget *w = !e ? nullptr
            : e->casella && e->casella->isVisibleTo(e) ? static_cast<QWidget *>(e->casella)
            : e->linia && e->linia->isVisibleTo(e)     ? static_cast<QWidget *>(e->linia)
            : e->llista && e->llista->isVisibleTo(e)   ? static_cast<QWidget *>(e->llista)
                                                       : nullptr;
        if (!w)
            continue;
        if (anterior)
            QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
    m_colocant = false;
}

// Brings a widget in line with its cell, which must have an editor. It runs often, also while the
// user types, so most values are written only where they differ, and signals are blocked while the
// value itself is written.
void TaulaSimple::sincronitza(EditorTaula *e, const Cela &c)
{
    const EditorCela &d = *c.editor;
    using M = EditorCela::Mena;
    e->posaMena(d.mena);
    e->posaOpacitat(c.opacitat);
    switch (d.mena) {
    case M::casella:
        if (e->casella->isChecked() != d.marcada) {
            QSignalBlocker b(e->casella);
            e->casella->setChecked(d.marcada);
        }
        e->casella->setAccessibleName(d.accessible);
        break;
    case M::linia: {
        LiniaMarcable *l = static_cast<LiniaMarcable *>(e->linia);
        // A text that already matches is left alone, because setText would drop the field's
        // selection and undo history at each key.
        if (l->text() != d.text) {
            // The text the owner keeps (say, upper-cased) replaces what was
            // typed; the cursor stays where it was.
            const int cursor = l->cursorPosition();
            QSignalBlocker b(l);
            l->setText(d.text);
            l->setCursorPosition(std::min(cursor, int(d.text.size())));
        }
        if (l->placeholderText() != d.placeholder)
            l->setPlaceholderText(d.placeholder);
        const Qt::Alignment al = d.dreta ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        if (l->alignment() != al)
            l->setAlignment(al);
        if (l->dolenta != d.dolenta) {
            l->dolenta = d.dolenta;
            l->update();
        }
        l->setAccessibleName(d.accessible.isEmpty() ? d.placeholder : d.accessible);
        e->posaMenu(d.menu, d.ajudaMenu, paleta().tenue);
        e->posaXips(c.xips);
        break;
    }
    case M::llista: {
        QComboBox *b = e->llista;
        QSignalBlocker bl(b);
        QStringList ara;
        ara.reserve(b->count());
        for (int i = 0; i < b->count(); ++i)
            ara.append(b->itemText(i));
        // The list is rebuilt only when the entries changed. Filling an empty box makes Qt choose
        // the first entry by itself, which the index set below corrects.
        if (ara != d.opcions) {
            b->clear();
            b->addItems(d.opcions);
        }
        // A value off the list shows no entry rather than a wrong one.
        const int i = d.actual >= 0 && d.actual < d.opcions.size() ? d.actual : -1;
        if (b->currentIndex() != i)
            b->setCurrentIndex(i);
        b->setAccessibleName(d.accessible);
        break;
    }
    }
}

// Reads every active editor cell again, not just the edited one, since one edit may change others
// in the owner's data; the repaint does the same for the painted cells.
void TaulaSimple::refrescaEditors()
{
    if (!m_cel)
        return;
    for (auto it = m_editorsActius.cbegin(); it != m_editorsActius.cend(); ++it) {
        // A widget may still stand for a row beyond the present count, which the cell function
        // must not be asked for.
        if (it.key().first >= m_n)
            continue;
        const Cela c = m_cel(it.key().first, it.key().second);
        if (c.editor)
            sincronitza(it.value(), c);
    }
    m_vista->viewport()->update();
}

// The owner's handler may delete this table, hence the guarded pointer after the signal. The
// refresh then writes back what the owner really keeps: if a value was refused or altered, the
// widget returns to what the cell function says.
void TaulaSimple::editorEditat(EditorTaula *e, const QVariant &valor)
{
    if (e->fila < 0)
        return;
    QPointer<TaulaSimple> viu(this);
    Q_EMIT editaCela(e->fila, e->col, valor);
    if (viu)
        refrescaEditors();
}

// entrada is the position in the cell's menu list. Choosing an entry may change the cell or delete
// the table, so the same guard and refresh follow as after an edit.
void TaulaSimple::editorMenu(EditorTaula *e, int entrada)
{
    if (e->fila < 0)
        return;
    QPointer<TaulaSimple> viu(this);
    Q_EMIT menuEditorCela(e->fila, e->col, entrada);
    if (viu)
        refrescaEditors();
}

#include "moc_TaulaSimple.cpp"
