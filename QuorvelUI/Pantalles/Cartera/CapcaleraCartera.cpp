/*
 * Draws the header of the portfolio screen: a button showing the active portfolio's name, an add
 * button and an error line, with a popover menu behind each button. Each record arrives through
 * mostra(), which keeps it together with its reload callback; the menus are built from that stored
 * record every time they open. Rows don't act directly: they go through desDelMenu(), which closes
 * the open menu first and then hands over to the CarteraView. Busy state and error text belong to
 * that view, and its signals drive what is enabled and shown here.
 */
#include "Pantalles/Cartera/CapcaleraCartera.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/MenusCartera.h"
#include "Pantalles/GestioCarteres.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace GestioCarteres;

namespace {

// Shown as the name while the record yields no active portfolio.
const QString guio = QString(QChar(0x2014));

double escala(const Entorn *e)
{
    return e ? e->escalaText() : 1.0;
}

// The monogram of a portfolio row: its first letter on a rounded square,
// white on the accent for the active one.
class Monograma : public WidgetKit {
public:
    Monograma(const Entorn *e, const QString &lletraInicial, bool activa)
        : WidgetKit(e)
        , m_lletra(lletraInicial)
        , m_activa(activa)
    {
    }
    QSize sizeHint() const override
    {
        // The side follows the text scale: 32 at 1.0, 40 at 1.25. The corner radius used in
        // painting stays at 9.
        const int c = int(32 * escala(entorn()));
        return {c, c};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath cami;
        cami.addRoundedRect(r, 9, 9);
        p.fillPath(cami, m_activa ? EstilKit::accent() : EstilKit::ambOpacitat(paleta().tenue, 0.15));
        p.setFont(lletra(16, QFont::Bold));
        p.setPen(m_activa ? QColor(Qt::white) : paleta().tenue);
        p.drawText(r, Qt::AlignCenter, m_lletra);
    }

private:
    QString m_lletra;
    bool m_activa;
};

} // namespace

SelectorCartera::SelectorCartera(const Entorn *entorn, QWidget *parent)
    : QAbstractButton(parent)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("selectorCartera"));
    setToolTip(::tr("Canvia de cartera"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth(), and a name wrapping to two lines
    // would get the height of the size hint. It must be set before setSizePolicy(), which stores a
    // copy.
    sp.setHeightForWidth(true);
    sp.setHorizontalStretch(1);
    setSizePolicy(sp);
}

void SelectorCartera::setNom(const QString &nom)
{
    // Reloading a record with the same name costs no new layout or repaint. A different name needs
    // both, since the size hints are measured from it.
    if (nom == m_nom)
        return;
    m_nom = nom;
    setAccessibleName(nom);
    updateGeometry();
    update();
}

QString SelectorCartera::nom() const
{
    return m_nom;
}

// The box of the name, at the origin, for a widget `ample` wide; both sizing and painting use it,
// so they agree on the wrapping. At scale 1.0 the chevron and its gap take 22, so a width of 300
// leaves 278 for text, and a width of 50 still gets the floor of 40.
QRectF SelectorCartera::rectNom(double ample) const
{
    const QFontMetricsF m(EstilKit::lletra(m_entorn, 28, QFont::Bold));
    const double chevron = 16 * escala(m_entorn) + 6;
    const double disponible = std::max(40.0, ample - chevron);
    const QRectF r = m.boundingRect(QRectF(0, 0, disponible, 1e6), Qt::TextWordWrap, m_nom);
    // A single word wider than the space is clamped to it, and the height stops at two lines:
    // three lines of 34 give 68, not 102.
    return QRectF(0, 0, std::min(disponible, r.width()), std::min(r.height(), 2 * m.lineSpacing()));
}

int SelectorCartera::heightForWidth(int w) const
{
    const QFontMetricsF c(EstilKit::lletra(m_entorn, 13, QFont::DemiBold));
    // Caption height, a gap of 1, then the name. paintEvent() places the name at the same offset,
    // so the two must change together.
    return int(std::ceil(c.height() + 1 + rectNom(w).height()));
}

QSize SelectorCartera::sizeHint() const
{
    const QFontMetricsF m(EstilKit::lletra(m_entorn, 28, QFont::Bold));
    // Two pixels more than rectNom() reserves, so that truncating to int doesn't force a wrap. An
    // advance of 200.4 at scale 1.0 gives 224.4; width 224 then leaves 202, and the name stays on
    // one line.
    const double ample = m.horizontalAdvance(m_nom) + 16 * escala(m_entorn) + 8;
    return QSize(int(std::ceil(ample)), heightForWidth(int(ample)));
}

QSize SelectorCartera::minimumSizeHint() const
{
    return QSize(80, heightForWidth(80));
}

void SelectorCartera::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Paleta &pal = Entorn::paletaDe(m_entorn);
    const QColor tenue = isEnabled() ? pal.tenue : EstilKit::ambOpacitat(pal.tenue, 0.5);
    const QFont fc = EstilKit::lletra(m_entorn, 13, QFont::DemiBold);
    QFont fcEspaiat = fc;
    fcEspaiat.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QFontMetricsF mc(fcEspaiat);
    p.setFont(fcEspaiat);
    p.setPen(tenue);
    p.drawText(
        QRectF(0, 0, width(), mc.height()), Qt::AlignLeft | Qt::AlignVCenter, ::tr("Cartera").toUpper());
    const QRectF n = rectNom(width()).translated(0, mc.height() + 1);
    const QFont fn = EstilKit::lletra(m_entorn, 28, QFont::Bold);
    p.setFont(fn);
    p.setPen(isEnabled() ? pal.tinta : tenue);
    const QFontMetricsF mn(fn);
    QString text = m_nom;
    // Measured again without the two-line cap, to learn whether the name overflows it; the
    // tolerance of 1 absorbs rounding. The shortened text gets two line widths less two average
    // characters, as wrapping at words leaves some of the first line unused: 278 wide with
    // characters of 14 gives 528.
    if (mn.boundingRect(QRectF(0, 0, n.width(), 1e6), Qt::TextWordWrap, text).height() > n.height() + 1)
        text = mn.elidedText(text, Qt::ElideRight, n.width() * 2 - mn.averageCharWidth() * 2);
    p.drawText(n, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    const int costat = int(16 * escala(m_entorn));
    // Sits 6 to the right of the name's box, the gap rectNom() reserves, with its bottom 2 below
    // the baseline of the first line, so it stays up there when the name wraps.
    iconaSimbol(QStringLiteral("chevron.down"), tenue, costat)
        .paint(&p, QRect(int(n.right() + 6), int(n.top() + mn.ascent() - costat + 2), costat, costat));
}

CapcaleraCartera::CapcaleraCartera(CarteraView &vista, QWidget *parent)
    : QWidget(parent)
    , m_vista(vista)
{
    setObjectName(QStringLiteral("capcaleraCartera"));
    const Entorn *e = vista.entorn();
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    m_controls = new QWidget(this);
    auto *h = new QHBoxLayout(m_controls);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    m_selector = new SelectorCartera(e, m_controls);
    h->addWidget(m_selector, 1, Qt::AlignVCenter);
    h->addStretch(0);
    m_afegeix = new QPushButton(EstilKit::textLiteral(::tr("Afegeix")), m_controls);
    m_afegeix->setObjectName(QStringLiteral("afegeix"));
    m_afegeix->setIcon(iconaSimbol(QStringLiteral("plus"), Qt::white, int(16 * escala(e))));
    m_afegeix->setFont(EstilKit::lletra(e, 16, QFont::DemiBold));
    m_afegeix->setCursor(Qt::PointingHandCursor);
    m_afegeix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The disabled colour is written as HexArgb because the default name() would drop its alpha.
    m_afegeix->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 8px; padding: 8px 16px; }"
                                            "QPushButton:disabled { background: %2; }")
                                 .arg(EstilKit::accent().name(),
                                     EstilKit::ambOpacitat(EstilKit::accent(), 0.45).name(QColor::HexArgb)));
    h->addWidget(m_afegeix, 0, Qt::AlignVCenter);
    c->addWidget(m_controls);
    m_error = new TextKit(e, QString(), 13, QFont::Normal, this);
    m_error->setObjectName(QStringLiteral("errorCartera"));
    m_error->setColor(Color::baixa());
    m_error->setMultilinia(true);
    m_error->setVisible(false);
    c->addWidget(m_error);

    connect(m_selector, &QAbstractButton::clicked, this, &CapcaleraCartera::obreCarteres);
    connect(m_afegeix, &QPushButton::clicked, this, &CapcaleraCartera::obreAfegeix);
    connect(&vista, &CarteraView::ocupatCanviat, this, &CapcaleraCartera::refrescaOcupat);
    connect(&vista, &CarteraView::errorCanviat, this, [this] {
        m_error->setText(m_vista.error().value_or(QString()));
        m_error->setVisible(m_vista.error().has_value());
    });
    // The signals only report changes, so an error or busy state that already exists at
    // construction has to be read here.
    m_error->setText(m_vista.error().value_or(QString()));
    m_error->setVisible(m_vista.error().has_value());
    refrescaOcupat();
}

void CapcaleraCartera::refrescaOcupat()
{
    // Applied to the container, which covers both buttons at once; the error line lies outside it
    // and is not affected.
    habilitaSenseSaltFocus(m_controls, !m_vista.ocupat());
}

void CapcaleraCartera::mostra(const PantallaCartera &d, std::function<void()> recarrega)
{
    m_d = d;
    m_recarrega = std::move(recarrega);
    m_selector->setNom(nomActiva(d).value_or(guio));
}

// Runs a row's action after closing whichever menu is open, or at once when there is none.
void CapcaleraCartera::desDelMenu(std::function<void()> accio)
{
    // Read before the closes, so the choice below doesn't depend on what closing does to these
    // members.
    const bool obert = m_menuCarteres || m_menuAfegeix;
    if (m_menuCarteres)
        m_menuCarteres->close();
    if (m_menuAfegeix)
        m_menuAfegeix->close();
    if (!obert) {
        accio();
        return;
    }
    // Once the popover is gone; a screen closed meanwhile runs nothing.
    QTimer::singleShot(CarteraView::retardMenuMs(), this, std::move(accio));
}

void CapcaleraCartera::obreCarteres()
{
    if (m_vista.ocupat() || m_menuCarteres)
        return;
    const Entorn *e = m_vista.entorn();
    auto *m = new FullMenu(e, this);
    m->setObjectName(QStringLiteral("menuCarteres"));
    m->afegeix(new TitolMenu(e, ::tr("Les teves carteres")));
    QuorvelAPI *api = &m_vista.api();
    for (const FilaMenuCartera &f : filesMenu(m_d)) {
        // Copied because the row's callback runs after the loop, when the list `f` refers to is
        // gone.
        const qint64 id = f.id;
        const bool activa = f.activa;
        auto *fila = new FilaMenu(e, f.titol, f.detall, std::nullopt, f.activa, false,
            new Monograma(e, f.inicial, f.activa), [this, id, activa, api] {
                desDelMenu([this, id, activa, api] {
                    // Choosing the portfolio already active just closes the menu, with no request
                    // or reload.
                    if (activa)
                        return;
                    m_vista.executa(
                        m_recarrega, [api, id]() -> QCoro::Task<void> { co_await api->triaCartera(id); });
                });
            });
        fila->setObjectName(QStringLiteral("cartera-%1").arg(id));
        m->afegeix(fila);
    }
    m->afegeixSeparador();
    const auto fixa = [&](const char *nom, const QString &titol, const char *simbol, bool perill,
                          std::function<void()> accio) {
        // The row owns its copy of the action, as `fixa` and its parameters end long before a
        // click.
        auto *fila = new FilaMenu(e, titol, std::nullopt, QString::fromLatin1(simbol), false, perill, nullptr,
            [this, accio = std::move(accio)] { desDelMenu(accio); });
        fila->setObjectName(QString::fromLatin1(nom));
        m->afegeix(fila);
    };
    fixa("totes", ::tr("Totes les carteres…"), "square.grid.2x2", false, [this] { m_vista.obreTotes(); });
    fixa("nova", ::tr("Nova cartera…"), "plus", false, [this] { m_vista.demanaNova(); });
    fixa("reanomena", ::tr("Canvia el nom…"), "pencil", false, [this] { m_vista.demanaNom(); });
    // The last remaining portfolio can't be deleted from here.
    if (m_d.carteres().size() >= 2)
        fixa("esborra", ::tr("Esborra…"), "trash", true, [this] { m_vista.demanaEsborrarCartera(); });
    // Stored before the menu shows, so that a click on a row finds it open and takes the delayed
    // path in desDelMenu().
    m_menuCarteres = m;
    m->obreSota(m_selector);
}

void CapcaleraCartera::obreAfegeix()
{
    if (m_vista.ocupat() || m_menuAfegeix)
        return;
    const Entorn *e = m_vista.entorn();
    auto *m = new FullMenu(e, this);
    m->setObjectName(QStringLiteral("menuAfegeix"));
    const QList<OpcioAfegir> opcions = opcionsAfegir(m_d);
    const auto fila = [&](const OpcioAfegir &o) {
        QWidget *icona = o.logo ? new Logo(e, *o.logo, o.inicial, 26) : nullptr;
        // An option has either its logo or its symbol, never both. The callback holds a copy of
        // `o`, which outlives the local list.
        auto *f = new FilaMenu(e, o.titol, o.detall, o.logo ? std::nullopt : o.simbol, false, false, icona,
            [this, o] { desDelMenu([this, o] { m_vista.afegeix(o); }); });
        f->setObjectName(QStringLiteral("opcio-") + o.id);
        // Disabled options stay listed but can't be chosen.
        f->setEnabled(!o.desactivada);
        m->afegeix(f);
    };
    // Two passes split the options around the heading and keep their order within each group: A, B
    // (synchronising), C becomes A, C, heading, B.
    for (const OpcioAfegir &o : opcions)
        if (!o.sincronitza)
            fila(o);
    m->afegeix(new TitolMenu(e, ::tr("Sincronitza un exchange")));
    for (const OpcioAfegir &o : opcions)
        if (o.sincronitza)
            fila(o);
    m_menuAfegeix = m;
    m->obreSota(m_afegeix);
}

#include "moc_CapcaleraCartera.cpp"
