/*
 * Scales boxes given in percent onto a map of fixed ratio, paints them in one widget, and turns
 * clicks, keys and screen-reader presses into calls of alObrir. Painting, hit testing, arrow moves
 * and accessible rectangles all go through rectMapa and rectPeca, so what is seen and what is hit
 * agree. A box is known by its index in m_peces, also for the focus and the accessible children,
 * so setPeces has to mend both when the number of boxes changes.
 */
#include "Pantalles/Avui/MapaCartera.h"

#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Mercats/ColorsMapa.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStaticText>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace {

// One box, for screen readers: a button named after the holding, whose
// description is the hover help and whose press opens it.
class AccessiblePeca : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePeca(MapaCartera *mapa, qsizetype k)
        : m_mapa(mapa)
        , m_k(k)
    {
    }
    // The box is held by index alone: with three boxes, index 3 is not valid. After a repricing
    // with the same count it stays valid and reads the new data.
    bool isValid() const override { return m_mapa && m_k < m_mapa->peces().size(); }
    // A box has no QObject of its own, which is why the map registers its interface by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_mapa ? m_mapa->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_mapa); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const PeçaMapaCartera &p = m_mapa->peces().at(m_k);
        if (t == QAccessible::Name)
            return MapaCartera::nom(p);
        if (t == QAccessible::Description)
            return MapaCartera::ajuda(p, m_mapa->moneda(), QLocale());
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounds outwards, so the integer rectangle holds the whole fractional box. Readers expect
        // screen coordinates, hence the mapped corner.
        const QRect r = m_mapa->rectEnWidget(m_k).toAlignedRect();
        return QRect(m_mapa->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = m_mapa && m_mapa->hasFocus() && m_mapa->focus() == m_k;
        s.invisible = !m_mapa || !m_mapa->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt reaches the press action through this cast; without it the box would be read but
        // could not be pressed.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &nom) override
    {
        if (nom == pressAction() && isValid())
            m_mapa->obre(m_k);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<MapaCartera> m_mapa;
    qsizetype m_k;
};

// The map itself: one child per box, made when first asked for and kept
// until the boxes change, so that a reader sees the same object each time.
class AccessibleMapa : public QAccessibleWidget {
public:
    explicit AccessibleMapa(MapaCartera *mapa)
        : QAccessibleWidget(mapa, QAccessible::Graphic)
    {
    }
    ~AccessibleMapa() override { oblida(); }
    MapaCartera *mapa() const { return static_cast<MapaCartera *>(widget()); }
    int childCount() const override { return int(mapa()->peces().size()); }
    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // An id of 0 means the child is not made yet. When the count differs, the old interfaces
        // are deleted and the list starts again with zeros.
        if (m_fills.size() != childCount()) {
            const_cast<AccessibleMapa *>(this)->oblida();
            m_fills.resize(childCount(), 0);
        }
        // Registering gives the interface to Qt's cache, which owns it from then on; here just its
        // id is kept.
        if (!m_fills[i])
            m_fills[i] = QAccessible::registerAccessibleInterface(new AccessiblePeca(mapa(), i));
        return QAccessible::accessibleInterface(m_fills[i]);
    }
    int indexOfChild(const QAccessibleInterface *fill) const override
    {
        for (int i = 0; i < m_fills.size(); ++i)
            if (m_fills[i] && QAccessible::accessibleInterface(m_fills[i]) == fill)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const qsizetype k = mapa()->pecaA(mapa()->mapFromGlobal(QPoint(x, y)));
        return k >= 0 ? child(int(k)) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return mapa()->hasFocus() && mapa()->focus() >= 0 ? child(int(mapa()->focus())) : nullptr;
    }
    void oblida()
    {
        // Deletes through the cache, as it owns the interfaces; clearing the list alone would
        // leave them registered. Pointers handed out by child() are dead after this.
        for (const QAccessible::Id id : std::as_const(m_fills))
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        m_fills.clear();
    }

private:
    mutable QList<QAccessible::Id> m_fills;
};

QAccessibleInterface *fabrica(const QString &classe, QObject *o)
{
    // Qt offers class names to each installed factory; null lets it go on to the others.
    if (classe == QLatin1String("MapaCartera") && o && o->isWidgetType())
        return new AccessibleMapa(static_cast<MapaCartera *>(o));
    return nullptr;
}

} // namespace

void MapaCartera::registraAccessibilitat()
{
    // A static local is initialised once, so the first map installs the factory and later maps add
    // no second one.
    static const bool fet = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(fet);
}

MapaCartera::MapaCartera(const Entorn *entorn, QWidget *parent)
    : WidgetKit(entorn, parent)
{
    registraAccessibilitat();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void MapaCartera::setPeces(const QList<PeçaMapaCartera> &peces, const Moneda &moneda)
{
    // A tick that changes nothing costs no repaint and no accessibility event.
    if (peces == m_peces && moneda == m_moneda)
        return;
    const bool mateixesPeces = peces.size() == m_peces.size();
    m_peces = peces;
    m_moneda = moneda;
    // An index past the end would break the at() in mouFocus. Going from ten boxes to six, focus 8
    // becomes -1, while focus 3 stays on position 3, whichever holding is there now.
    if (m_focus >= m_peces.size())
        m_focus = -1;
    if (QAccessible::isActive()) {
        // With another count the cached children no longer fit, so they are dropped before the
        // reorder event makes readers ask again. With the same count they find the new data by
        // index, and a name change is enough.
        if (!mateixesPeces) {
            if (auto *a = static_cast<AccessibleMapa *>(QAccessible::queryAccessibleInterface(this)))
                a->oblida();
            QAccessibleEvent e(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&e);
        } else {
            QAccessibleEvent e(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
    }
    update();
}

QRectF MapaCartera::rectEnWidget(qsizetype k) const
{
    const QRectF m = rectMapa();
    return rectPeca(m_peces.at(k), m.size()).translated(m.topLeft());
}

void MapaCartera::obre(qsizetype k)
{
    // k is -1 when Return is pressed before any arrow, and alObrir may be unset; both cases do
    // nothing.
    if (k >= 0 && k < m_peces.size() && alObrir)
        alObrir(m_peces.at(k));
}

void MapaCartera::setEstret(bool estret)
{
    if (m_estret == estret)
        return;
    m_estret = estret;
    // The ratio also changes heightForWidth, so the layout has to ask again: 800 wide goes from
    // 500 to 600 high.
    updateGeometry();
    update();
}

MapaCartera::Etiquetes MapaCartera::etiquetes(const PeçaMapaCartera &p, QSizeF mida)
{
    Etiquetes e;
    // Each further line asks for more room. A box of 80 × 50 shows name and percentage but no
    // money, for which it lacks 64 of height; one of 60 × 90 shows the name alone, being narrower
    // than 70.
    e.nom = mida.width() >= 46 && mida.height() >= 26;
    const bool gris = !p.diaPct;
    e.pct = !gris && mida.width() >= 70 && mida.height() >= 44;
    e.eur = e.pct && mida.height() >= 64;
    return e;
}

QRectF MapaCartera::rectPeca(const PeçaMapaCartera &p, QSizeF mida)
{
    // In a map of 800 × 500, a box with x 25, y 50, w 50, h 20 lies at (200, 250) and measures 400
    // × 100.
    return {p.x / 100 * mida.width(), p.y / 100 * mida.height(), p.w / 100 * mida.width(),
        p.h / 100 * mida.height()};
}

QColor MapaCartera::fons(const PeçaMapaCartera &p, const Paleta &paleta)
{
    if (!p.diaPct)
        return EstilKit::ambOpacitat(paleta.tenue, 0.2);
    const RGB c = colorMapa(p.diaPct, 3);
    return QColor(c.r, c.g, c.b);
}

QString MapaCartera::nom(const PeçaMapaCartera &p)
{
    return p.ticker ? p.nom : ::tr("Efectiu");
}

QString MapaCartera::ajuda(const PeçaMapaCartera &p, const Moneda &moneda, const QLocale &locale)
{
    // The weight is written without locale, as "%.1f%%" would.
    QStringList parts{nom(p), QString::number(p.pes, 'f', 1) + QLatin1Char('%')};
    if (p.diaPct) {
        parts << formataPct(p.diaPct, 1, true, locale) << formataDiners(p.diaEur, moneda, 0, locale);
    }
    return parts.join(QStringLiteral(" · "));
}

QRectF MapaCartera::rectMapa() const
{
    const double w = width();
    const double h = height();
    // Tries the full width first, then the full height if the map would be too tall. A widget of
    // 800 × 400 at 1.6 would need 500 of height, so the map becomes 640 × 400 and the free strip
    // is left on the right.
    double mw = w;
    double mh = w / ratio();
    if (mh > h) {
        mh = h;
        mw = h * ratio();
    }
    return {0, 0, mw, mh};
}

qsizetype MapaCartera::pecaA(QPointF p) const
{
    const QRectF m = rectMapa();
    if (!m.contains(p))
        return -1;
    // Goes backwards because later boxes are painted over earlier ones; on a shared edge, which
    // both rectangles contain, the later box wins.
    for (qsizetype k = m_peces.size() - 1; k >= 0; --k)
        if (rectPeca(m_peces.at(k), m.size()).translated(m.topLeft()).contains(p))
            return k;
    return -1;
}

int MapaCartera::heightForWidth(int w) const
{
    // Rounds up so that the map keeps the full width: 801 / 1.6 is 500.6, and a height of 500
    // would make rectMapa shrink the map to 800.
    return int(std::ceil(w / ratio()));
}

QSize MapaCartera::sizeHint() const
{
    return {800, heightForWidth(800)};
}

bool MapaCartera::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const qsizetype k = pecaA(h->pos());
        if (k >= 0)
            QToolTip::showText(h->globalPos(), ajuda(m_peces.at(k), m_moneda, QLocale()), this);
        else
            QToolTip::hideText();
        // Returning true keeps the base class from handling the tip as well.
        return true;
    }
    return WidgetKit::event(e);
}

void MapaCartera::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Later shows leave the opacity as it is. m_reduit is read just once, below, so
    // setReduitMoviment has to be called before the first show.
    if (m_aparegut)
        return;
    m_aparegut = true;
    if (m_reduit) {
        m_opacitat = 1;
        update();
        return;
    }
    m_fosa = new QVariantAnimation(this);
    m_fosa->setStartValue(0.0);
    m_fosa->setEndValue(1.0);
    m_fosa->setDuration(450);
    m_fosa->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fosa, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacitat = v.toDouble();
        update();
    });
    m_fosa->start(QAbstractAnimation::DeleteWhenStopped);
}

void MapaCartera::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacitat);
    const Paleta &pal = paleta();
    const QRectF m = rectMapa();
    p.fillRect(m, pal.fons);
    const QLocale locale;
    const QFont fNom = lletra(16, QFont::DemiBold);
    const QFont fXifra = lletraXifres(entorn(), 14);
    const QFontMetricsF mNom(fNom);
    const QFontMetricsF mXifra(fXifra);
    const double hNom = mNom.height();
    const double hXifra = mXifra.height();
    // Twenty boxes allow 144 entries, while one paint uses at most 60, three labels a box, so the
    // cache is not emptied at every repaint.
    if (m_textos.size() > 4 * m_peces.size() + 64)
        m_textos.clear(); // labels of boxes gone or of old prices
    for (qsizetype k = 0; k < m_peces.size(); ++k) {
        const PeçaMapaCartera &pc = m_peces.at(k);
        const QRectF r = rectPeca(pc, m.size()).translated(m.topLeft());
        // Inset by half the gap over the map's background, which then shows
        // as the border between boxes: cheaper than stroking each box.
        p.fillRect(r.adjusted(0.75, 0.75, -0.75, -0.75), fons(pc, pal));
        const Etiquetes e = etiquetes(pc, r.size());
        if (!e.nom)
            continue;
        QStringList linies;
        QList<int> lletres; // 0 the name's face, 1 the figures'
        linies << mNom.elidedText(nom(pc), Qt::ElideRight, std::max(0.0, r.width() - 12));
        lletres << 0;
        if (e.pct) {
            linies << formataPct(pc.diaPct, 1, true, locale);
            lletres << 1;
        }
        if (e.eur) {
            linies << formataDiners(pc.diaEur, m_moneda, 0, locale);
            lletres << 1;
        }
        // Starts at -1 because each line adds its height plus one of gap and the last needs no
        // gap: heights 20, 17 and 17 give 56. The first line then starts 28 above the centre.
        double alt = -1;
        for (qsizetype i = 0; i < linies.size(); ++i)
            alt += (i == 0 ? hNom : hXifra) + 1;
        double y = r.center().y() - alt / 2;
        const bool gris = !pc.diaPct;
        for (qsizetype i = 0; i < linies.size(); ++i) {
            const double h = i == 0 ? hNom : hXifra;
            const QFont &f = lletres.at(i) == 0 ? fNom : fXifra;
            // Laid out once per text and face; a tick changes few of them.
            const QString clau = QString::number(lletres.at(i)) + linies.at(i);
            // The key begins with the face's digit, so the same text in both fonts gets two
            // entries, each laid out for its own font.
            auto it = m_textos.find(clau);
            if (it == m_textos.end()) {
                QStaticText st(linies.at(i));
                // Without this, a name holding markup characters could be taken for rich text.
                st.setTextFormat(Qt::PlainText);
                st.prepare(QTransform(), f);
                it = m_textos.insert(clau, st);
            }
            const QSizeF mida = it->size();
            // Centres the text between margins of 6: with the box at 100, 112 wide, and a text 40
            // wide, x is 100 + 6 + 30 = 136.
            const QPointF on(r.left() + 6 + (r.width() - 12 - mida.width()) / 2, y + (h - mida.height()) / 2);
            p.setFont(f);
            if (!gris) {
                // The shadow is the same text, darker, one point lower.
                p.setPen(QColor(0, 0, 0, int(0.45 * 255)));
                p.drawStaticText(on + QPointF(0, 1), *it);
                p.setPen(Qt::white);
            } else {
                p.setPen(pal.tinta);
            }
            p.drawStaticText(on, *it);
            y += h + 1;
        }
    }
    // The rounded corners: the background over what lies outside them,
    // cheaper than clipping every box to a path.
    QPainterPath cantons;
    cantons.addRect(m);
    QPainterPath arrodonit;
    arrodonit.addRoundedRect(m, 12, 12);
    p.fillPath(cantons.subtracted(arrodonit), pal.fons);
    // Drawn last, so that neither the boxes nor the corner fill cover the frame.
    if (hasFocus() && m_focus >= 0 && m_focus < m_peces.size()) {
        const QRectF r = rectPeca(m_peces.at(m_focus), m.size()).translated(m.topLeft());
        p.setPen(QPen(EstilKit::accent(), 2));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

void MapaCartera::mouseReleaseEvent(QMouseEvent *e)
{
    const qsizetype k = pecaA(e->position());
    if (e->button() == Qt::LeftButton && k >= 0 && alObrir)
        alObrir(m_peces.at(k));
    WidgetKit::mouseReleaseEvent(e);
}

void MapaCartera::anunciaFocus()
{
    if (!QAccessible::isActive() || m_focus < 0)
        return;
    QAccessibleEvent e(this, QAccessible::Focus);
    // Points the event at the box instead of the whole map.
    e.setChild(int(m_focus));
    QAccessible::updateAccessibility(&e);
}

void MapaCartera::mouFocus(int dx, int dy)
{
    if (m_peces.isEmpty())
        return;
    // The first arrow just enters the map at box 0, whatever its direction.
    if (m_focus < 0) {
        m_focus = 0;
        anunciaFocus();
        update();
        return;
    }
    const QSizeF mida = rectMapa().size();
    const QPointF c = rectPeca(m_peces.at(m_focus), mida).center();
    qsizetype millor = -1;
    double dMillor = 0;
    for (qsizetype k = 0; k < m_peces.size(); ++k) {
        if (k == m_focus)
            continue;
        const QPointF d = rectPeca(m_peces.at(k), mida).center() - c;
        // The centre distance projected on the arrow. Boxes behind or level with the current one,
        // within half a pixel, are no candidates.
        const double endavant = d.x() * dx + d.y() * dy;
        if (endavant <= 0.5)
            continue;
        // Along the arrow first; sideways distance weighs more.
        const double costat = std::abs(d.x() * dy) + std::abs(d.y() * dx);
        // For the right arrow, a box 100 ahead and 20 aside scores 140 and beats one 60 ahead and
        // 50 aside, which scores 160.
        const double dist = endavant + 2 * costat;
        if (millor < 0 || dist < dMillor) {
            millor = k;
            dMillor = dist;
        }
    }
    // With nothing ahead the focus stays put; it does not wrap round.
    if (millor >= 0) {
        m_focus = millor;
        anunciaFocus();
        update();
    }
}

void MapaCartera::keyPressEvent(QKeyEvent *e)
{
    // The handled keys return without calling the base class, so the event stays accepted and does
    // not travel on to the parent.
    switch (e->key()) {
    case Qt::Key_Left:
        mouFocus(-1, 0);
        return;
    case Qt::Key_Right:
        mouFocus(1, 0);
        return;
    case Qt::Key_Up:
        mouFocus(0, -1);
        return;
    case Qt::Key_Down:
        mouFocus(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        obre(m_focus);
        return;
    default:
        WidgetKit::keyPressEvent(e);
    }
}

#include "moc_MapaCartera.cpp"
