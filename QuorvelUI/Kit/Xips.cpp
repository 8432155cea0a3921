/*
 * Builds small chips, links, badges and status lines: some are push buttons dressed by a style
 * sheet, the others are painted by hand, with size hints that add up the paddings used in
 * painting. The button-based ones rebuild their style when the environment signals a new palette
 * or font. The logo badge fetches its image in a coroutine started when it is first shown, and a
 * generation counter throws away a result that a newer request has overtaken.
 */
#include "Kit/Xips.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/FormatsKit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

Xip::Xip(const Entorn *entorn, const QString &nom, bool actiu, std::function<void()> accio, QWidget *parent)
    : QPushButton(EstilKit::textLiteral(nom), parent)
    , m_entorn(entorn)
    , m_actiu(actiu)
{
    setCursor(Qt::PointingHandCursor);
    estil();
    // Without an environment the chip is styled this once and follows no later palette or font
    // change.
    if (entorn) {
        connect(entorn, &Entorn::paletaCanviada, this, &Xip::estil);
        connect(entorn, &Entorn::lletraCanviada, this, &Xip::estil);
    }
    connect(this, &QPushButton::clicked, this, [accio] {
        if (accio)
            accio();
    });
}

void Xip::setActiu(bool actiu)
{
    if (actiu == m_actiu)
        return;
    m_actiu = actiu;
    estil();
}

void Xip::estil()
{
    // Prominent (filled with the accent) when on, bordered when off.
    const Paleta &p = Entorn::paletaDe(m_entorn);
    setFont(EstilKit::lletra(m_entorn, 13));
    // The bordered style has one pixel less padding on each side to make up for its border (9 + 1
    // = 10 across, 2 + 1 = 3 down), so the chip keeps its size when it is switched on or off.
    setStyleSheet(m_actiu ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 6px; padding: 3px 10px; }")
                                .arg(EstilKit::accent().name())
                          : QStringLiteral("QPushButton { background: transparent; color: %1;"
                                           " border: 1px solid %2; border-radius: 6px; padding: 2px 9px; }")
                                .arg(p.tinta.name(), p.vora.name()));
}

namespace {

// Space and Return run a warning chip's action, as they press a button.
class TeclesXip : public QObject {
public:
    // The chip is the parent, so the filter dies with it. The action is called unchecked below:
    // install this filter just for a chip that has one.
    TeclesXip(QWidget *xip, std::function<void()> accio)
        : QObject(xip)
        , m_accio(std::move(accio))
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_accio();
                // The key is consumed here; focus events go on to the chip, which needs them.
                return true;
            }
        } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            static_cast<QWidget *>(o)->update(); // the focus ring
        return false;
    }

private:
    std::function<void()> m_accio;
};

} // namespace

XipAvis::XipAvis(const Entorn *entorn, const QString &text, const QColor &color, const QString &ajuda,
    std::function<void()> accio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_text(text)
    , m_color(color)
    , m_accio(std::move(accio))
{
    // Without help of its own the chip shows its full text on hover, which can be read even when
    // the painted one is elided.
    setToolTip(ajuda.isEmpty() ? text : ajuda);
    setAccessibleName(text);
    if (m_accio) {
        setCursor(Qt::PointingHandCursor);
        // A chip with an action is a button: Tab reaches it.
        setFocusPolicy(Qt::StrongFocus);
        installEventFilter(new TeclesXip(this, m_accio));
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize XipAvis::sizeHint() const
{
    const QFontMetrics fm(lletra(14, QFont::Medium));
    // 24 is the 12 px of padding on both sides and 12 is the 6 px above and below. A text of 100
    // px asks for 125; one of 500 px is held at 440 and gets elided into the 416 left between the
    // paddings.
    return QSize(std::min(440, fm.horizontalAdvance(m_text) + 24 + 1), fm.height() + 12);
}

QSize XipAvis::minimumSizeHint() const
{
    const QFontMetrics fm(lletra(14, QFont::Medium));
    // Room for about four characters, but no more than the full hint, so a very short text does
    // not get a minimum wider than its preferred width.
    return QSize(std::min(sizeHint().width(), 24 + fm.averageCharWidth() * 4), fm.height() + 12);
}

void XipAvis::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the one-pixel outline falls on whole pixels and is not
    // cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(EstilKit::ambOpacitat(m_color, 0.35), 1));
    p.setBrush(EstilKit::ambOpacitat(m_color, 0.11));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (hasFocus()) {
        // One pixel in, because the focus ring is two pixels wide and half of it lies outside its
        // path.
        const QRectF a = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(EstilKit::accent(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(a, a.height() / 2, a.height() / 2);
    }
    p.setPen(m_color);
    const QFont f = lletra(14, QFont::Medium);
    p.setFont(f);
    const QRect t = rect().adjusted(12, 6, -12, -6);
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        QFontMetrics(f).elidedText(m_text, Qt::ElideRight, t.width()));
}

void XipAvis::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing outside the chip cancels the click, as with a button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_accio)
        m_accio();
    WidgetKit::mouseReleaseEvent(e);
}

BotoMesXips::BotoMesXips(const Entorn *entorn, int n, std::function<void()> accio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_boto(new QPushButton(n == 1 ? ::tr("+1 avís més") : ::tr("+%d avisos més", n), this))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 6, 12, 6);
    l->addWidget(m_boto);
    m_boto->setFlat(true);
    m_boto->setCursor(Qt::PointingHandCursor);
    // Called by hand to give the label its first font and colour. It uses m_boto, so the button
    // has to exist by now.
    entornCanviat();
    connect(m_boto, &QPushButton::clicked, this, [accio] {
        if (accio)
            accio();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BotoMesXips::entornCanviat()
{
    m_boto->setFont(lletra(14, QFont::Medium));
    m_boto->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; background: transparent; }")
                              .arg(paleta().tenue.name()));
    WidgetKit::entornCanviat();
}

void BotoMesXips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(paleta().tenue, 0.15));
    const QRectF r = rect();
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

Tiquer::Tiquer(const Entorn *entorn, const QString &t, NavegacioClosa *navegacio, QWidget *parent)
    : QPushButton(t.isEmpty() ? ::tr("—") : EstilKit::textLiteral(t), parent)
{
    setFlat(true);
    // Captured by value: the lambda runs again on later signals, long after the constructor's
    // arguments are gone, and the ticker is not kept in a member.
    const auto estil = [this, entorn, buit = t.isEmpty()] {
        setFont(EstilKit::lletra(entorn, 13, buit ? QFont::Normal : QFont::DemiBold));
        setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }")
                          .arg(buit ? Entorn::paletaDe(entorn).tenue.name() : EstilKit::accent().name()));
    };
    estil();
    if (entorn) {
        connect(entorn, &Entorn::paletaCanviada, this, estil);
        connect(entorn, &Entorn::lletraCanviada, this, estil);
    }
    // An empty ticker stays a disabled dash in the faint colour: returning here leaves it without
    // hand cursor or click handler.
    if (t.isEmpty()) {
        setEnabled(false);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    // The link may outlive the navigation object; a click then does nothing.
    QPointer<NavegacioClosa> nav(navegacio);
    connect(this, &QPushButton::clicked, this, [nav, t] {
        if (!nav)
            return;
        nav->setValorObert(t.toUpper());
        nav->setRutaWeb(std::nullopt);
    });
}

Logo::Logo(const Entorn *entorn, const QString &url, const QString &inicial, double mida, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_estil(Estil::simple)
    , m_logo(url)
    , m_inicial(inicial)
    , m_mida(mida)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(inicial);
}

Logo::Logo(const Entorn *entorn, const QString &logo, const QString &logo2, const QString &inicial, double mida,
    QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_estil(Estil::tema)
    , m_logo(logo)
    , m_logo2(logo2)
    , m_inicial(inicial)
    , m_mida(mida)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(inicial);
}

QSize Logo::sizeHint() const
{
    // Rounded up so that a fractional diameter is not cut: 20.5 reserves 21 pixels.
    const int m = int(std::ceil(m_mida));
    return QSize(m, m);
}

QFont Logo::lletraInicial() const
{
    // Half the diameter, not scaled with the system's text size.
    return ::lletra(m_mida * 0.5);
}

void Logo::setUrls(const QString &logo, const QString &logo2)
{
    if (logo == m_logo && logo2 == m_logo2)
        return;
    m_logo = logo;
    m_logo2 = logo2;
    // Before the first show the addresses are just stored, and showEvent loads them. Afterwards
    // the new load starts at once, and the old image stays on screen until it ends.
    if (m_mostrat)
        carrega();
}

void Logo::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (!m_mostrat) {
        m_mostrat = true;
        carrega();
    }
}

void Logo::carrega()
{
    // The counter goes up before the load starts, so a load still under way finds its own number
    // out of date and gives up.
    tasca(++m_generacio, m_logo, m_logo2);
}

// The addresses come by value because the coroutine outlives the call: references could dangle
// once it is suspended.
QCoro::Task<void> Logo::tasca(quint64 generacio, QString logo, QString logo2)
{
    QPointer<Logo> viu(this);
    CarregadorLogos *c = m_carregador ? m_carregador : &CarregadorLogos::shared();
    QImage img = co_await c->imatge(logo);
    // The badge may have been destroyed during the wait, so the pointer is tested before the
    // member is read. The same test follows the second wait.
    if (!viu || generacio != m_generacio)
        co_return;
    // The second address is tried just for the themed badge, and when the first gave no image.
    if (img.isNull() && m_estil == Estil::tema)
        img = co_await c->imatge(logo2);
    // Replaced by a newer load meanwhile: that one decides.
    if (!viu || generacio != m_generacio)
        co_return;
    // A null image is stored too, which makes paintEvent draw the initial; the signal is therefore
    // emitted after a failed load as well.
    m_imatge = img;
    update();
    Q_EMIT carregat();
}

void Logo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The circle follows the exact diameter and not the widget's rectangle, which may be up to a
    // pixel larger.
    const QRectF r(0, 0, m_mida, m_mida);
    QPainterPath cercle;
    cercle.addEllipse(r);
    p.setClipPath(cercle);
    const bool clar = Entorn::temaDe(entorn()).fonsClar;
    // In the themed style the 7 % disc has an alpha of int(17.85) = 17.
    const QColor disc = m_estil == Estil::simple ? EstilKit::ambOpacitat(paleta().tenue, 0.15)
        : clar                                   ? QColor(0, 0, 0, int(0.07 * 255))
                                                 : QColor(255, 255, 255, int(0.07 * 255));
    p.fillRect(r, disc);
    if (!m_imatge.isNull()) {
        // The whole image is fitted inside and centred: one of 200 x 100 in a badge of 40 becomes
        // 40 x 20 with its top at 10, and the disc shows above and below it.
        const QSizeF s = QSizeF(m_imatge.size()).scaled(r.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()),
            m_imatge);
        return;
    }
    const QColor tinta = m_estil == Estil::simple ? paleta().tenue
        : clar                                    ? QColor(0x1f, 0x24, 0x30)
                                                  : QColor(0xd6, 0xda, 0xe2);
    p.setPen(tinta);
    p.setFont(lletraInicial());
    p.drawText(r, Qt::AlignCenter, m_inicial);
}

EtiquetaSessio::EtiquetaSessio(const Entorn *entorn, SessioTic sessio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_sessio(sessio)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(sessio != SessioTic::regular);
}

QColor EtiquetaSessio::color(SessioTic s)
{
    // Everything but pre gets the violet; the regular session does too, but it is not painted.
    return s == SessioTic::pre ? QColor(0x4c, 0x9b, 0xe8) : QColor(0xb0, 0x7b, 0xe8);
}

QString EtiquetaSessio::text(SessioTic s)
{
    switch (s) {
    case SessioTic::pre: return QStringLiteral("Pre");
    case SessioTic::regular: return {};
    case SessioTic::post:
    case SessioTic::estesa: return QStringLiteral("Post");
    }
    return {};
}

QSize EtiquetaSessio::sizeHint() const
{
    if (m_sessio == SessioTic::regular)
        return QSize(0, 0);
    const QFontMetrics fm(lletra(13, QFont::DemiBold));
    return QSize(fm.horizontalAdvance(text(m_sessio)) + 8 + 1, fm.height() + 2);
}

void EtiquetaSessio::paintEvent(QPaintEvent *)
{
    if (m_sessio == SessioTic::regular)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color(m_sessio);
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(c, 0.15));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setPen(c);
    p.setFont(lletra(13, QFont::DemiBold));
    p.drawText(rect(), Qt::AlignCenter, text(m_sessio));
}

RetolDirecte::RetolDirecte(const Entorn *entorn, const EstatDirecte &estat, const QString &etiqueta,
    HorariDirecte horari, int n, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_estat(estat)
    , m_etiqueta(etiqueta)
    , m_horari(horari)
    , m_n(n)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The two counts differ: the live text shows e.n, while the text for closed exchanges with mixed
// hours shows the n passed apart.
QString RetolDirecte::text(const EstatDirecte &e, const QString &etiqueta, HorariDirecte horari, int n)
{
    switch (e.cas) {
    case EstatDirecte::Cas::enDirecte: return ::tr("en directe · %d %@", e.n, etiqueta);
    case EstatDirecte::Cas::tancat:
        if (horari == HorariDirecte::mixt)
            return ::tr("borses tancades · la cripto es mou · %d %@", n, etiqueta);
        return ::tr("mercat tancat · obre %@", e.properaObertura);
    case EstatDirecte::Cas::connectant: return ::tr("connectant…");
    case EstatDirecte::Cas::reconnectant: return ::tr("reconnectant…");
    // Nothing asked for can be followed: no socket opens, nothing will come.
    case EstatDirecte::Cas::senseSimbols:
        return ::tr("sense preus en directe");
    }
    return {};
}

QColor RetolDirecte::colorPunt(const EstatDirecte &e)
{
    switch (e.cas) {
    case EstatDirecte::Cas::enDirecte: return Color::puja();
    case EstatDirecte::Cas::tancat:
    case EstatDirecte::Cas::senseSimbols:
        return EstilKit::gris();
    // Connecting and reconnecting share the yellow dot.
    default: return EstilKit::groc();
    }
}

void RetolDirecte::setEstat(const EstatDirecte &estat)
{
    m_estat = estat;
    // The text changes length with the state, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

void RetolDirecte::setDades(const EstatDirecte &estat, HorariDirecte horari, int n)
{
    m_estat = estat;
    m_horari = horari;
    m_n = n;
    updateGeometry();
    update();
}

QSize RetolDirecte::sizeHint() const
{
    const QFontMetrics fm(lletra(13));
    // The dot's 7 px and a gap of 5 make the 12 px at which paintEvent starts the text. A text of
    // 60 px asks for 73.
    return QSize(7 + 5 + fm.horizontalAdvance(text(m_estat, m_etiqueta, m_horari, m_n)) + 1, fm.height());
}

void RetolDirecte::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorPunt(m_estat));
    p.drawEllipse(QRectF(0, height() / 2.0 - 3.5, 7, 7));
    p.setPen(paleta().tenue);
    const QFont f = lletra(13);
    p.setFont(f);
    const QRect t = rect().adjusted(12, 0, 0, 0);
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        QFontMetrics(f).elidedText(text(m_estat, m_etiqueta, m_horari, m_n), Qt::ElideRight, t.width()));
}

#include "moc_Xips.cpp"
