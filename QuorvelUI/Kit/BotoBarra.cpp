/*
 * Runs a small bar button whose look follows three states: on, hovered and disabled. The button
 * holds one label widget and colours it through its palette; an icon label reads that palette when
 * it paints. A change of the on state, of the hover or of the theme's background kind runs
 * pintaEtiqueta for the label and update for the border, while disabling only lays an opacity
 * effect over the whole button. A click runs the caller's action, and setAjuda creates, changes or
 * deletes the hover label.
 */
#include "Kit/BotoBarra.h"

#include "Fonaments/Idioma.h"
#include "Kit/EstilKit.h"
#include "Kit/EtiquetaRapida.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Paleta.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double radi = 6;

// An icon that takes the colour of the text around it.
class IconaBarra : public QWidget {
public:
    IconaBarra(QString simbol, int costat)
        : m_simbol(std::move(simbol))
        , m_costat(costat)
    {
        setObjectName(QStringLiteral("icona:") + m_simbol);
        setFixedSize(costat, costat);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor c = palette().color(QPalette::WindowText);
        // The colour is fixed in the icon when it is made, so a new text colour in the palette
        // needs a new icon; otherwise the kept one is drawn again.
        if (c != m_color || m_icona.isNull()) {
            m_color = c;
            m_icona = iconaSimbol(m_simbol, c, m_costat);
        }
        QPainter p(this);
        m_icona.paint(&p, rect());
    }

private:
    QString m_simbol;
    int m_costat;
    QColor m_color;
    QIcon m_icona;
};

} // namespace

BotoBarra::BotoBarra(TemaAplicada tema, bool actiu, bool desactivat, QString ajuda,
    std::function<void()> accio, QWidget *etiqueta, QWidget *parent)
    : QAbstractButton(parent)
    , m_tema(std::move(tema))
    , m_actiu(actiu)
    , m_accio(std::move(accio))
    , m_etiqueta(etiqueta)
{
    auto *capa = new QHBoxLayout(this);
    capa->setContentsMargins(8, 0, 8, 0);
    capa->setSpacing(0);
    etiqueta->setParent(this);
    // The mouse passes through the label, so a press on it reaches the button and its hitButton
    // test.
    etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    capa->addWidget(etiqueta, 0, Qt::AlignCenter);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Clicks are taken while disabled too, so that the hover border and the
    // label keep following the pointer; a disabled button runs nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may be empty, and calling an empty std::function throws.
        if (!m_desactivat && m_accio)
            m_accio();
    });
    setAjuda(ajuda);
    setDesactivat(desactivat);
    pintaEtiqueta();
}

QWidget *BotoBarra::etiquetaText(const QString &text, double punts)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(lletra(punts));
    l->setObjectName(QStringLiteral("text"));
    return l;
}

QWidget *BotoBarra::etiquetaIcona(const QString &simbol, int costat)
{
    return new IconaBarra(simbol, costat);
}

void BotoBarra::setTema(const TemaAplicada &tema)
{
    // The colours drawn here depend on fonsClar alone, so a theme with the same value is stored
    // with no repaint and no call to the hover label.
    if (tema.fonsClar == m_tema.fonsClar) {
        m_tema = tema;
        return;
    }
    m_tema = tema;
    if (m_rapida)
        m_rapida->setTema(tema);
    pintaEtiqueta();
    update();
}

void BotoBarra::setActiu(bool actiu)
{
    if (actiu == m_actiu)
        return;
    m_actiu = actiu;
    pintaEtiqueta();
    update();
}

void BotoBarra::setDesactivat(bool desactivat)
{
    // QWidget's own enabled flag is left alone, because Qt sends no mouse events to a disabled
    // widget.
    m_desactivat = desactivat;
    aplicaOpacitat();
}

void BotoBarra::setAjuda(const QString &ajuda)
{
    // An unchanged text is skipped only when its hover label already exists or none is wanted.
    if (ajuda == m_ajuda && (m_rapida || ajuda.isEmpty()))
        return;
    m_ajuda = ajuda;
    if (ajuda.isEmpty()) {
        // The pointer is cleared at once, because setTema and the next setAjuda test it before
        // using the label.
        delete m_rapida;
        m_rapida = nullptr;
        setAccessibleName(QString());
        return;
    }
    setAccessibleName(::tr(ajuda));
    // The leading :: reaches the free function, which the accessor of the same name hides inside
    // the class.
    if (m_rapida)
        m_rapida->setText(ajuda);
    else
        m_rapida = ::etiquetaRapida(this, ajuda, EtiquetaRapida::Costat::sota, m_tema);
}

QColor BotoBarra::colorEtiqueta() const
{
    return m_actiu || m_sobre ? ColorsCrom::tinta(m_tema.fonsClar) : ColorsCrom::tenue(m_tema.fonsClar);
}

void BotoBarra::pintaEtiqueta()
{
    // Labels inside a button draw with the button-text role: every role a
    // label may draw its text with takes the colour.
    const QColor c = colorEtiqueta();
    const auto pinta = [&c](QWidget *w) {
        QPalette p = w->palette();
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(r, c);
        w->setPalette(p);
    };
    pinta(m_etiqueta);
    // Children with a palette of their own (a label inside a row) follow.
    for (QWidget *w : m_etiqueta->findChildren<QWidget *>())
        pinta(w);
    m_etiqueta->update();
}

void BotoBarra::aplicaOpacitat()
{
    if (!m_desactivat) {
        setGraphicsEffect(nullptr);
        return;
    }
    // setGraphicsEffect takes ownership and deletes the effect set before, so repeated calls leave
    // one effect at most.
    auto *efecte = new QGraphicsOpacityEffect(this);
    efecte->setOpacity(0.3);
    setGraphicsEffect(efecte);
}

QSize BotoBarra::sizeHint() const
{
    // An icon label has no size hint of its own, only its fixed size, so the minimum counts too. A
    // 15-point icon gives 15 + 16 = 31 wide, and its height of 15 is raised to 30.
    const QSize e = m_etiqueta->sizeHint().expandedTo(m_etiqueta->minimumSize());
    return QSize(e.width() + 16, e.height()).expandedTo(QSize(costatMinim, costatMinim));
}

bool BotoBarra::hitButton(const QPoint &pos) const
{
    // The corners outside the rounded shape take no click: the point (0, 0) lies about 8.5 from
    // the corner's centre at (6, 6), beyond the radius of 6.
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), radi, radi);
    return forma.contains(pos);
}

void BotoBarra::paintEvent(QPaintEvent *)
{
    if (!m_actiu && !m_sobre)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor vora = ColorsCrom::vora(m_tema.fonsClar);
    // The 1-point line lies inside the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(vora, 1));
    p.setBrush(m_actiu ? QBrush(vora) : QBrush(Qt::NoBrush));
    // The radius shrinks by the same half point as the rectangle, so the outer edge of the line
    // keeps a radius of 6.
    p.drawRoundedRect(r, radi - 0.5, radi - 0.5);
}

void BotoBarra::enterEvent(QEnterEvent *)
{
    m_sobre = true;
    pintaEtiqueta();
    update();
}

void BotoBarra::leaveEvent(QEvent *)
{
    m_sobre = false;
    pintaEtiqueta();
    update();
}

#include "moc_BotoBarra.cpp"
