/*
 * Builds the sidebar, made of a header with the logo, a scrolling list of screens by group and a
 * footer, and lets headings and rows be dragged into a new order. The view keeps no order of its
 * own: grups() reads it from OrdreMenu, a drop or a reset goes out through onOrdre, and the
 * ordreCanviat signal brings a rebuild by construeix. Clicks go out through the callbacks in
 * Accions, and the owner answers with the setters. During a drag the pieces share the recorded
 * piece and the drop line, both held by the view. A rebuild replaces all the pieces, so pointers
 * to them must not be kept.
 */
#include "Closca/BarraLateralView.h"

#include "Closca/OrdreMenu.h"
#include "Fonaments/Idioma.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Kit/EtiquetaRapida.h"
#include "Kit/IconesSimbol.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Takes the first colour on a light background and the second on a dark one; a text colorHex
// cannot read gives grey.
QColor parell(bool clar, const char *llum, const char *fosc)
{
    return colorHex(QString::fromLatin1(clar ? llum : fosc)).value_or(Qt::gray);
}

// A group header or a screen row: a piece that can be dragged, that takes
// drops, draws the drop line at its edges and offers the reset of the order.
class PecaBarra : public QWidget {
public:
    PecaBarra(BarraLateralView *barra, PecaMenu peca, bool fix, QWidget *pare)
        : QWidget(pare)
        , m_barra(barra)
        , m_peca(std::move(peca))
        , m_fix(fix)
    {
        // A fixed piece takes no drops, starts no drag and has no menu, so nothing can be placed
        // next to it by dropping on it.
        setAcceptDrops(!m_fix);
    }
    const PecaMenu &peca() const { return m_peca; }

protected:
    virtual void clicat() { }

    void mousePressEvent(QMouseEvent *e) override
    {
        // The press may become a click or a drag; the remembered point decides which, in the move
        // and release handlers.
        if (e->button() == Qt::LeftButton)
            m_premut = e->position().toPoint();
        QWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A drag begins only once the pointer has travelled the system's drag distance, so a
        // slightly shaky click remains a click.
        if (m_fix || !m_premut || !(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - *m_premut).manhattanLength() < QApplication::startDragDistance())
            return;
        // Forgetting the press here keeps the end of the drag from counting as a click.
        m_premut.reset();
        // Recorded before the drag starts, because the targets check it in valida from the first
        // enter event on.
        m_barra->setArrossegant(m_peca);
        auto *dades = new QMimeData;
        dades->setText(BarraLateralView::textPeca(m_peca));
        auto *drag = new QDrag(this);
        drag->setMimeData(dades);
        drag->setPixmap(grab());
        drag->exec(Qt::MoveAction);
        // No leave event reaches a row while a drag runs.
        if (m_barra)
            m_barra->refrescaSota();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A click needs the press and the release on the same piece; sliding off before letting go
        // cancels it.
        const bool clic = m_premut && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        // Cleared before clicat, which runs the owner's callback.
        m_premut.reset();
        if (clic)
            clicat();
    }

    // True for a piece of this sidebar dropped on another, movable one. It checks only that some
    // text is there; dropEvent compares the text itself.
    bool valida(const QMimeData *dades) const
    {
        const auto &a = m_barra->arrossegant();
        return !m_fix && dades && dades->hasText() && a && !(*a == m_peca);
    }
    // The upper half means before: in a row 25 high, y = 12 is before and y = 13 after.
    bool abans(const QPointF &p) const { return p.y() < height() / 2.0; }

    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (valida(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (!valida(e->mimeData())) {
            e->ignore();
            return;
        }
        // The line shows where the piece would land, which lloc may move away from the piece under
        // the pointer.
        m_barra->setLinia(m_barra->lloc(m_peca, abans(e->position())));
        e->setDropAction(Qt::MoveAction);
        e->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_barra->setLinia(std::nullopt); }
    // Checks the drop, clears the drag's state and leaves the move itself to a queued call of
    // deixa.
    void dropEvent(QDropEvent *e) override
    {
        m_barra->setLinia(std::nullopt);
        m_barra->refrescaSota();
        // A copy, since the view's record is cleared below while the text check and the queued
        // call still need the piece.
        const auto arrossegada = m_barra->arrossegant();
        // Must come before the record is cleared: valida reads it, and its success is what makes
        // `*arrossegada` valid further down.
        if (!valida(e->mimeData())) {
            e->ignore();
            return;
        }
        const bool ab = abans(e->position());
        m_barra->setArrossegant(std::nullopt);
        e->setDropAction(Qt::MoveAction);
        e->accept();
        // Text that is not the payload of the recorded piece (from another
        // application, or a stale piece) changes nothing.
        if (e->mimeData()->text() != BarraLateralView::textPeca(*arrossegada))
            return;
        // The drop handler rebuilds the column, this item included: run it
        // once the event is over.
        QPointer<BarraLateralView> barra(m_barra);
        // Copied because this widget may be gone when the queued call runs.
        const PecaMenu sobre = m_peca;
        QMetaObject::invokeMethod(
            m_barra,
            [barra, arrossegada, sobre, ab] {
                if (barra)
                    barra->deixa(*arrossegada, sobre, ab);
            },
            Qt::QueuedConnection);
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        // A fixed piece swallows the event without showing a menu.
        if (m_fix)
            return;
        QMenu *menu = m_barra->menuContext(this);
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

    // The drop line, when the sidebar's line names this piece.
    void pintaLinia(QPainter &p)
    {
        const auto &l = m_barra->linia();
        if (!l || !(l->peca == m_peca))
            return;
        // A bar 2 px high at the top or bottom edge, 10 px in from each side.
        const QRectF r(10, l->abans ? 0 : height() - 2, width() - 20, 2);
        QPainterPath cami;
        cami.addRoundedRect(r, 1, 1);
        p.fillPath(cami, m_barra->tintaForta());
    }

    BarraLateralView *m_barra;
    PecaMenu m_peca;
    bool m_fix;
    // Holds the press point from a left press until the release or the start of a drag; empty
    // otherwise.
    std::optional<QPoint> m_premut;
};

// A group's heading. It inherits the empty clicat, so a click does nothing and it serves only for
// dragging and dropping.
class CapGrup : public PecaBarra {
public:
    CapGrup(BarraLateralView *barra, const QString &titol, bool fix, QWidget *pare)
        : PecaBarra(barra, PecaMenu::grup(titol), fix, pare)
        , m_text(::tr(titol).toUpper())
    {
        // Named by the untranslated title, so capGrup finds it in any language.
        setObjectName(QStringLiteral("grup:") + titol);
        QFont f = lletra(10, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        setFont(f);
        // 14 px above the text and 4 below, the same insets paintEvent uses; change both together.
        setFixedHeight(14 + QFontMetrics(f).height() + 4);
        if (!fix)
            setCursor(Qt::OpenHandCursor);
    }
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_barra->tintaApagada());
        p.setFont(font());
        p.drawText(rect().adjusted(14, 14, -14, -4), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        pintaLinia(p);
    }

private:
    QString m_text;
};

// One screen's row: its icon, its title when expanded, and the fills for selection and hover.
class FilaBarra : public PecaBarra {
public:
    FilaBarra(BarraLateralView *barra, const Pantalla &pantalla, bool fix, QWidget *pare)
        : PecaBarra(barra, PecaMenu::entrada(pantalla.id), fix, pare)
        , m_pantalla(pantalla)
    {
        setObjectName(QStringLiteral("fila:") + pantalla.id);
        setFont(lletra(13));
        setFixedHeight(qMax(15, QFontMetrics(font()).height()) + 10);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Collapsed, the hint gives the title, which is not painted then. Expanded, it gives the
        // shortcut, and stays empty for a screen without one.
        QString ajuda;
        if (barra->plegada())
            ajuda = pantalla.titol;
        else if (const auto tecla = drecera(pantalla.id))
            ajuda = QStringLiteral("⌘") + *tecla;
        m_etiqueta = etiquetaRapida(this, ajuda, EtiquetaRapida::Costat::dreta, barra->tema());
    }
    bool sota() const { return m_sota; }
    // The hover fill follows where the pointer really is: enter and leave
    // events do not come when the row moves under a still pointer.
    void segueixPunter() { setSota(isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))); }

protected:
    // Only reports the id; the row is painted as selected once the owner calls setSeleccio.
    void clicat() override
    {
        if (m_barra->accions().onTria)
            m_barra->accions().onTria(m_pantalla.id);
    }
    void enterEvent(QEnterEvent *e) override
    {
        setSota(true);
        PecaBarra::enterEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        setSota(false);
        PecaBarra::leaveEvent(e);
    }
    // Repaints only on a real change, since refrescaSota calls this for every row on each scroll
    // step. The state is also published as the property "sota".
    void setSota(bool sota)
    {
        if (sota == m_sota)
            return;
        m_sota = sota;
        setProperty("sota", sota);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool actiu = m_pantalla.id == m_barra->seleccio();
        const QRectF fons = QRectF(rect()).adjusted(8, 0, -8, 0);
        // The selected row gets the full fill and a hovered one the same colour at half strength;
        // selection wins when both hold.
        if (actiu || m_sota) {
            QColor c = m_barra->farciment();
            if (!actiu)
                c.setAlphaF(0.5);
            QPainterPath cami;
            cami.addRoundedRect(fons, 6, 6);
            p.fillPath(cami, c);
        }
        const bool plegada = m_barra->plegada();
        // The icon is centred in a box 20 px wide. Expanded, the fill starts at 8, so the box
        // starts at 18, the icon at 20 and the text at 47. Collapsed in a width of 56, the centre
        // is 28 and the icon again starts at 20.
        const int xIcona = plegada ? int(fons.center().x()) - 10 : int(fons.left()) + 10;
        const QIcon icona
            = iconaSimbol(m_pantalla.simbol, actiu ? m_barra->tintaForta() : m_barra->tintaApagada(), 16);
        icona.paint(&p, QRect(xIcona + 2, (height() - 16) / 2, 16, 16));
        if (!plegada) {
            p.setPen(m_barra->tintaForta());
            p.setFont(font());
            // Ends 10 px before the fill's right edge: in a row 200 wide that leaves 192 - 10 - 47
            // = 135 px, and a longer title is cut with an ellipsis.
            const QRect text(xIcona + 20 + 9, 0, int(fons.right()) - 10 - (xIcona + 29), height());
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(font()).elidedText(::tr(m_pantalla.titol), Qt::ElideRight, text.width()));
        }
        pintaLinia(p);
    }

private:
    Pantalla m_pantalla;
    EtiquetaRapida *m_etiqueta;
    bool m_sota = false;
};

// A fixed gap or the collapsed group separator: never draggable.
class Separador : public QWidget {
public:
    Separador(QColor color, int alt, QWidget *pare)
        : QWidget(pare)
        , m_color(std::move(color))
    {
        setFixedHeight(alt);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_color.isValid())
            return;
        QPainter p(this);
        p.fillRect(QRect((width() - 24) / 2, height() / 2, 24, 1), m_color);
    }

private:
    QColor m_color;
};

} // namespace

// Keeps a reference to `ordreMenu`, which must therefore outlive the view.
BarraLateralView::BarraLateralView(const TemaAplicada &tema, const QUrl &baseURL, const QString &seleccio,
    bool plegada, Accions accions, OrdreMenu &ordreMenu, QWidget *parent)
    : QWidget(parent)
    , m_tema(tema)
    , m_baseURL(baseURL)
    , m_seleccio(seleccio)
    , m_plegada(plegada)
    , m_accions(std::move(accions))
    , m_ordreMenu(ordreMenu)
{
    setObjectName(QStringLiteral("barraLateral"));
    setAutoFillBackground(true);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(0);
    // The single path by which a new order reaches the screen, whether it came from a drop, a
    // reset or elsewhere. The column layout has to exist before the first construeix.
    connect(&m_ordreMenu, &OrdreMenu::ordreCanviat, this, &BarraLateralView::construeix);
    construeix();
}

// Appends to the base's own path, so a backend under a prefix works: "/app" becomes
// "/app/static/logo/..." and an empty path "/static/logo/...". The last part of the name follows
// the background.
QString BarraLateralView::urlLogo(const QUrl &base, bool fonsClar)
{
    QString cami = base.path();
    if (!cami.endsWith(QLatin1Char('/')))
        cami += QLatin1Char('/');
    QUrl u = base;
    u.setPath(cami + QStringLiteral("static/logo/quorvel-") + (fonsClar ? QStringLiteral("clar") : QStringLiteral("fosc"))
        + QStringLiteral(".png"));
    return u.toString();
}

// Finds the theme by its background colour, ignoring case. Any other background gives nothing, and
// omplePeu then marks no theme button as active.
std::optional<QString> BarraLateralView::temaActual(const QString &fonsHex)
{
    const QString h = fonsHex.toLower();
    if (h == QLatin1String("#ffffff"))
        return QStringLiteral("clar");
    if (h == QLatin1String("#131722"))
        return QStringLiteral("fosc");
    if (h == QLatin1String("#e8e2d5"))
        return QStringLiteral("sepia");
    return std::nullopt;
}

// The letter before the name keeps a group and a screen with the same name apart. The drag carries
// this text and dropEvent compares it.
QString BarraLateralView::textPeca(const PecaMenu &peca)
{
    return (peca.tipus == PecaMenu::Tipus::grup ? QStringLiteral("quorvel-menu:g:") : QStringLiteral("quorvel-menu:e:"))
        + peca.nom;
}

// This and the next two colours are worked out from the theme on each call, so they cannot lag
// behind m_tema.
QColor BarraLateralView::tintaForta() const
{
    return parell(m_tema.fonsClar, "#1f2430", "#d6dae2");
}
QColor BarraLateralView::tintaApagada() const
{
    return parell(m_tema.fonsClar, "#6b7280", "#7b8494");
}
QColor BarraLateralView::farciment() const
{
    return parell(m_tema.fonsClar, "#dcdfe6", "#262c38");
}

// Worked out afresh on each call, so it always matches the stored order.
QList<GrupPantalles> BarraLateralView::grups() const
{
    return grupsOrdenats(m_ordreMenu.ordre());
}

void BarraLateralView::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    construeix();
}

void BarraLateralView::setAvisTema(const std::optional<QString> &avis)
{
    // Kept even while collapsed, when there is no label to show it; omplePeu applies it again on
    // expanding.
    m_avisTema = avis;
    // In place: it may be cleared from inside a button's own handler.
    if (m_etiquetaAvisTema) {
        m_etiquetaAvisTema->setText(avis.value_or(QString()));
        m_etiquetaAvisTema->setVisible(avis.has_value());
    }
}

// Repaints in place instead of rebuilding, so the scroll position and the hover state survive a
// change of screen.
void BarraLateralView::setSeleccio(const QString &id)
{
    if (m_seleccio == id)
        return;
    m_seleccio = id;
    for (auto *w : findChildren<PecaBarra *>())
        w->update();
    // Chosen from the keyboard or a menu: the row comes into view.
    mostraSeleccio();
}

void BarraLateralView::setPlegada(bool plegada)
{
    if (m_plegada == plegada)
        return;
    m_plegada = plegada;
    // Header, headings, rows and footer all differ between the two states, so everything is made
    // anew.
    construeix();
}

void BarraLateralView::setLinia(const std::optional<LiniaMenu> &linia)
{
    // Move events come in a stream during a drag; the same line again must not repaint the sidebar
    // each time.
    if (m_linia == linia)
        return;
    m_linia = linia;
    for (auto *w : findChildren<PecaBarra *>())
        w->update();
}

// Gives the place where the line is drawn. It does not decide the move: dropEvent hands deixa the
// piece and the half really hit.
LiniaMenu BarraLateralView::lloc(const PecaMenu &sobre, bool abans) const
{
    if (m_arrossegant && m_arrossegant->tipus == PecaMenu::Tipus::grup && sobre.tipus == PecaMenu::Tipus::entrada) {
        // A group dragged over a row lands after the row's whole group.
        for (const auto &g : grups()) {
            // With a group dragged over the first of three rows, the result is "after the third
            // row", since a group cannot land inside another.
            for (const auto &p : g.pantalles)
                if (p.id == sobre.nom)
                    return {PecaMenu::entrada(g.pantalles.last().id), false};
        }
    }
    return {sobre, abans};
}

// Works out the new order and hands it to the owner. It does not touch the column itself; the
// rebuild follows from ordreCanviat.
void BarraLateralView::deixa(const PecaMenu &peca, const PecaMenu &sobre, bool abans)
{
    const QList<GrupPantalles> ara = grups();
    const QList<GrupPantalles> nou = mou(peca, sobre, abans, ara);
    // A drop that leaves the order as it was is not reported, so it does not turn the default
    // order into a stored one.
    if (nou == ara || !m_accions.onOrdre)
        return;
    m_accions.onOrdre(ordreDe(nou));
}

// There is something to reset only while an order is stored.
bool BarraLateralView::restablible() const
{
    return m_ordreMenu.ordre().has_value();
}

// Returns a menu that belongs to `pare`; the caller shows it and sees to its deletion.
QMenu *BarraLateralView::menuContext(QWidget *pare)
{
    auto *menu = new QMenu(pare);
    QAction *a = menu->addAction(::tr("Restableix l'ordre del menú"));
    a->setObjectName(QStringLiteral("restableix"));
    a->setEnabled(restablible());
    QPointer<BarraLateralView> jo(this);
    connect(a, &QAction::triggered, this, [jo] {
        // An empty order means back to the default, where deixa sends a full one.
        if (jo && jo->m_accions.onOrdre)
            jo->m_accions.onOrdre(std::nullopt);
    });
    return menu;
}

// This and the next two look widgets up by the object name set when they were built. They give
// null for what the present state lacks: collapsed, there are no headings and no theme buttons.
QWidget *BarraLateralView::fila(const QString &id) const
{
    return findChild<QWidget *>(QStringLiteral("fila:") + id);
}

QWidget *BarraLateralView::capGrup(const QString &titol) const
{
    return findChild<QWidget *>(QStringLiteral("grup:") + titol);
}

QAbstractButton *BarraLateralView::botoTema(const QString &clau) const
{
    return findChild<QAbstractButton *>(QStringLiteral("tema:") + clau);
}

void BarraLateralView::construeix()
{
    // Rebuilt whole: a change of theme, of the collapsed flag or of the
    // order touches nearly every element. A rebuild may start from inside
    // one of the old widgets' handlers, so they go later.
    const int desplacament = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // takeAt hands over the layout item but not its widget, so each is disposed of separately.
    while (QLayoutItem *item = m_columna->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // Out of the tree at once, because the deletion comes later: until then findChild
            // would still find the old rows, which bear the same names as the new ones.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // The line belongs to a drag over the old pieces; the new ones start without it.
    m_linia.reset();

    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_tema.fons);
    pal.setColor(QPalette::Base, m_tema.fons);
    pal.setColor(QPalette::WindowText, tintaForta());
    pal.setColor(QPalette::ButtonText, tintaApagada());
    setPalette(pal);

    m_columna->addSpacing(38);

    // Header: the logo (expanded) and the collapse button.
    m_capcalera = new QWidget(this);
    auto *cap = new QHBoxLayout(m_capcalera);
    cap->setContentsMargins(m_plegada ? 0 : 14, 0, m_plegada ? 0 : 14, 0);
    cap->setSpacing(6);
    // The old label is on its way to deletion. Null also tells carregaLogo, and a fetch still
    // under way, that the collapsed sidebar has no logo.
    m_logo = nullptr;
    if (!m_plegada) {
        m_logo = new QLabel(m_capcalera);
        m_logo->setObjectName(QStringLiteral("logo"));
        m_logo->setTextFormat(Qt::PlainText);
        m_logo->setFixedHeight(26);
        cap->addWidget(m_logo);
        cap->addStretch(1);
    }
    auto *plega = new QToolButton(m_capcalera);
    plega->setObjectName(QStringLiteral("plega"));
    plega->setAutoRaise(true);
    plega->setFixedSize(26, 24);
    plega->setIcon(iconaSimbol(QStringLiteral("sidebar.left"), tintaApagada(), 16));
    plega->setIconSize(QSize(16, 16));
    // Only reports the click; the owner changes the state through setPlegada.
    connect(plega, &QToolButton::clicked, this, [this] {
        if (m_accions.onPlega)
            m_accions.onPlega();
    });
    etiquetaRapida(plega,
        QString::fromUtf8(m_plegada ? perTraduir("Mostra el menú (⌃⌘S)") : perTraduir("Amaga el menú (⌃⌘S)")),
        EtiquetaRapida::Costat::dreta, m_tema);
    m_plega = plega;
    if (m_plegada)
        cap->addWidget(plega, 0, Qt::AlignHCenter);
    else
        cap->addWidget(plega);
    m_columna->addWidget(m_capcalera);
    // Needs the label made above, and does nothing when there is none.
    carregaLogo();

    // The groups in the user's order. A window too short for all of them
    // shows a thin bar: the rows below the fold must be seen to exist.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("grups"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling moves rows under a still pointer, so the hover fill is worked out again at each
    // step.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BarraLateralView::refrescaSota);
    {
        QColor agafador = tintaApagada();
        agafador.setAlphaF(0.55f);
        // The colour is written with its alpha; the plain name of a colour leaves it out and the
        // handle would be opaque.
        m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 0 2px 0; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                                                         .arg(agafador.name(QColor::HexArgb)));
    }
    auto *llista = new QWidget;
    llista->setAutoFillBackground(false);
    auto *files = new QVBoxLayout(llista);
    files->setContentsMargins(0, 0, 0, 14);
    files->setSpacing(1);
    for (const auto &g : grups()) {
        // Fixed holds for the group as a whole: its heading and all its rows.
        const bool fix = grupsFixos().contains(g.titol);
        // Collapsed, each group starts with a short line. Expanded, a group whose only screen
        // bears the group's own title gets a gap, since a heading would say the same word twice;
        // the others get a heading.
        if (m_plegada)
            files->addWidget(new Separador(farciment(), 17, llista));
        else if (g.pantalles.size() == 1 && g.pantalles.first().titol == g.titol)
            files->addWidget(new Separador(QColor(), 14, llista));
        else
            files->addWidget(new CapGrup(this, g.titol, fix, llista));
        for (const auto &p : g.pantalles)
            files->addWidget(new FilaBarra(this, p, fix, llista));
    }
    // Takes up the spare height, so a short list stays at the top with its rows together.
    files->addStretch(1);
    m_scroll->setWidget(llista);
    m_scroll->viewport()->setAutoFillBackground(false);
    llista->setPalette(pal);
    m_columna->addWidget(m_scroll, 1);

    omplePeu();

    // A rebuild (theme, fold, order) keeps the list where the user left it,
    // and the selected row in view, once the new list is laid out.
    QPointer<BarraLateralView> jo(this);
    QMetaObject::invokeMethod(
        this,
        [jo, desplacament] {
            if (!jo || !jo->m_scroll)
                return;
            // The old position first, then the selected row: mostraSeleccio moves the list only if
            // the row is not in view there. The hover comes last, once the rows have stopped
            // moving.
            jo->m_scroll->verticalScrollBar()->setValue(desplacament);
            jo->mostraSeleccio();
            jo->refrescaSota();
        },
        Qt::QueuedConnection);
}

// The row class has no Q_OBJECT, so findChildren cannot select it by type; the cast picks the rows
// out of all the widgets.
void BarraLateralView::refrescaSota()
{
    for (QWidget *w : findChildren<QWidget *>())
        if (auto *f = dynamic_cast<FilaBarra *>(w))
            f->segueixPunter();
}

// Does nothing when the selected id has no row in the list.
void BarraLateralView::mostraSeleccio()
{
    if (!m_scroll || !m_scroll->widget())
        return;
    QWidget *f = fila(m_seleccio);
    if (!f)
        return;
    // The list's layout may still be pending (a rebuild, a first show).
    if (QLayout *l = m_scroll->widget()->layout())
        l->activate();
    // Leaves 8 px above or below the row, so it does not stick to the edge.
    m_scroll->ensureWidgetVisible(f, 0, 8);
}

// Builds the footer: two buttons and, when expanded, the theme buttons and the notice of a failed
// theme change. Called by construeix after the list, which puts it at the bottom.
void BarraLateralView::omplePeu()
{
    m_peu = new QWidget(this);
    auto *peu = new QVBoxLayout(m_peu);
    peu->setContentsMargins(0, 0, 0, 0);
    peu->setSpacing(0);
    // The callback is passed as a pointer to a member of Accions and looked up at each click, so
    // an unset one is simply skipped.
    const auto botoPeu = [&](const QString &titol, const QString &icona, const QString &ajuda,
                             std::function<void()> BarraLateralView::Accions::*accio) {
        auto *b = new QToolButton(m_peu);
        // The object name depends on the title: anything other than the first button's title gets
        // the second name, so a third button would need a name of its own.
        b->setObjectName(titol == QLatin1String("Novetats") ? QStringLiteral("novetats")
                                                            : QStringLiteral("suggeriment"));
        b->setAutoRaise(true);
        b->setText(::tr(titol));
        b->setIcon(iconaSimbol(icona, tintaApagada(), 14));
        b->setToolButtonStyle(m_plegada ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        b->setFont(lletra(12));
        b->setToolTip(::tr(ajuda));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 5px 8px; border: none; }")
                             .arg(tintaApagada().name()));
        // Captures by value: this handler outlives both the helper and the method, whose locals
        // the helper itself refers to.
        connect(b, &QToolButton::clicked, this, [this, accio] {
            if (m_accions.*accio)
                (m_accions.*accio)();
        });
        auto *fila = new QHBoxLayout;
        fila->setContentsMargins(12, 0, 12, 0);
        fila->addWidget(b, 0, m_plegada ? Qt::AlignHCenter : Qt::AlignLeft);
        peu->addLayout(fila);
        return b;
    };
    m_novetats = botoPeu(QString::fromUtf8(perTraduir("Novetats")), QStringLiteral("sparkles"),
        QString::fromUtf8(perTraduir("Què hi ha de nou a cada versió")), &Accions::onNovetats);
    m_suggeriment = botoPeu(QString::fromUtf8(perTraduir("Suggeriment")), QStringLiteral("bubble.left"),
        QString::fromUtf8(perTraduir("Envia un suggeriment")), &Accions::onSuggeriment);

    if (m_plegada) {
        peu->addSpacing(12);
    } else {
        auto *temes = new QHBoxLayout;
        temes->setContentsMargins(12, 6, 12, 12);
        temes->setSpacing(2);
        const auto actual = temaActual(m_tema.fonsHex);
        const std::pair<const char *, const char *> llista[] = {
            {"clar", perTraduir("Clar")}, {"fosc", perTraduir("Fosc")}, {"sepia", perTraduir("Sèpia")}};
        for (const auto &[clau, nom] : llista) {
            const QString k = QString::fromLatin1(clau);
            auto *b = new QToolButton(m_peu);
            b->setObjectName(QStringLiteral("tema:") + k);
            b->setText(::tr(nom));
            b->setFont(lletra(11));
            b->setToolTip(::tr("Aparença de tota l'app"));
            b->setCursor(Qt::PointingHandCursor);
            // False for all three when the background is none of the known ones.
            const bool actiu = actual == k;
            b->setCheckable(false);
            b->setProperty("actiu", actiu);
            b->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 5px; "
                                            "padding: 4px 8px; }")
                                 .arg(actiu ? tintaForta().name() : tintaApagada().name(),
                                     actiu ? farciment().name() : QStringLiteral("transparent")));
            connect(b, &QToolButton::clicked, this, [this, k] {
                // A new choice: the last one's failure no longer applies.
                setAvisTema(std::nullopt);
                // Only asks for the theme; the button is marked as active after setTema rebuilds
                // the footer.
                if (m_accions.onTema)
                    m_accions.onTema(k);
            });
            temes->addWidget(b);
        }
        temes->addStretch(1);
        peu->addLayout(temes);
    }
    // Collapsed it stays null, and setAvisTema then only keeps the text. Without this it would
    // point at the label of the previous build.
    m_etiquetaAvisTema = nullptr;
    if (!m_plegada) {
        // The failure's text comes from the backend or the network layer.
        m_etiquetaAvisTema = new QLabel(m_peu);
        m_etiquetaAvisTema->setObjectName(QStringLiteral("avisTema"));
        // Markup inside such a message is shown as it is and not rendered.
        m_etiquetaAvisTema->setTextFormat(Qt::PlainText);
        m_etiquetaAvisTema->setWordWrap(true);
        m_etiquetaAvisTema->setFont(lletra(11));
        m_etiquetaAvisTema->setContentsMargins(12, 0, 12, 10);
        m_etiquetaAvisTema->setStyleSheet(QStringLiteral("color: #e5484d;"));
        peu->addWidget(m_etiquetaAvisTema);
        // Fills the new label with the notice kept from before the rebuild, or hides it when there
        // is none.
        setAvisTema(m_avisTema);
    }
    m_columna->addWidget(m_peu);
}

// Shows the name as text at once and replaces it with the picture when that arrives, so a slow or
// failed fetch still leaves a readable header.
void BarraLateralView::carregaLogo()
{
    if (!m_logo)
        return;
    const QString url = urlLogo(m_baseURL, m_tema.fonsClar);
    m_logo->setText(QStringLiteral("Quorvel"));
    m_logo->setFont(lletra(15, QFont::DemiBold));
    QPalette p = m_logo->palette();
    p.setColor(QPalette::WindowText, tintaForta());
    m_logo->setPalette(p);
    // Numbers each load. If the theme changes while a picture is on its way, the older answer has
    // a lower number and is dropped instead of covering the new logo.
    const int generacio = ++m_generacioLogo;
    QPointer<BarraLateralView> jo(this);
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine and survive the wait, while captures would die with the temporary lambda.
    [](QPointer<BarraLateralView> jo, QString url, int generacio) -> QCoro::Task<void> {
        const QImage img = co_await CarregadorLogos::shared().imatge(url);
        // During the wait the view may have gone, a newer load may have started or the sidebar may
        // have been collapsed; a null picture means there is none. In each case the label is left
        // as it is.
        if (!jo || generacio != jo->m_generacioLogo || !jo->m_logo || img.isNull())
            co_return;
        // Scaled to the label's fixed height of 26, keeping its proportions.
        jo->m_logo->setPixmap(QPixmap::fromImage(img.scaledToHeight(26, Qt::SmoothTransformation)));
    }(jo, url, generacio);
}

#include "moc_BarraLateralView.cpp"
