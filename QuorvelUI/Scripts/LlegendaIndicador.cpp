/*
 * Builds one legend row from a Dades value and wires its hover and mouse input to the
 * std::function actions the owner sets. The constructor lays out the row once; afterwards only the
 * value text and the hover state change, through setValor and setSobre. Pointer events from Qt end
 * in setSobre, which shows the button strip and makes paintEvent draw the row's background. Button
 * clicks and a double click on the label run a copy of the matching action, since that action may
 * replace the row itself.
 */
#include "Scripts/LlegendaIndicador.h"

#include "Fonaments/Idioma.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Kit/LletraXifres.h"
#include "Kit/Paleta.h"
#include "Scripts/PecesScripts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using PecesScripts::BotoIcona;

namespace {

QFont lletraDe(double punts)
{
    QFont f;
    f.setPointSizeF(punts);
    return f;
}

// Only the WindowText role is replaced, which is the one QLabel draws its text with; the rest of
// the label's palette stays.
void pintaText(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Plain text format, so that markup characters in a label or a warning are shown as typed instead
// of being read as rich text.
QLabel *nouText(const QString &nom, QWidget *pare)
{
    auto *l = new QLabel(pare);
    l->setObjectName(nom);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The dot: a 7-point circle in the line's colour.
class PuntLlegenda : public QWidget {
public:
    PuntLlegenda(const QColor &c, QWidget *pare)
        : QWidget(pare)
        , m_c(c)
    {
        setObjectName(QStringLiteral("punt"));
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_c);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_c;
};

} // namespace

// Widgets join the layout from left to right in the order created here. m_avis and m_fonts stay
// null when their data is absent, so callers of those getters must check them.
LlegendaIndicador::LlegendaIndicador(Dades d, QWidget *parent)
    : QWidget(parent)
    , m_d(std::move(d))
{
    setObjectName(QStringLiteral("llegenda:") + m_d.indicador.id);
    setAttribute(Qt::WA_Hover);
    setFont(lletraDe(12));
    const QColor tinta = ColorsCrom::tinta(m_d.fonsClar);
    const QColor tenue = ColorsCrom::tenue(m_d.fonsClar);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(5, 1, 5, 1);
    fila->setSpacing(5);
    // The row always has its layout's size hint: when setValor changes or hides the value, the row
    // resizes by itself.
    fila->setSizeConstraint(QLayout::SetFixedSize);

    fila->addWidget(new PuntLlegenda(m_d.color.isValid() ? m_d.color : tenue, this));

    m_etiqueta = nouText(QStringLiteral("etiqueta"), this);
    m_etiqueta->setText(etiquetaIndicador(m_d.indicador));
    QFont f = font();
    f.setStrikeOut(m_d.indicador.amagat);
    m_etiqueta->setFont(f);
    QColor c = m_d.indicador.amagat ? tenue : tinta;
    if (m_d.avis)
        c.setAlphaF(0.6f);
    pintaText(m_etiqueta, c);
    // The label is a child widget and gets its double click first; the filter catches it there.
    m_etiqueta->installEventFilter(this);
    fila->addWidget(m_etiqueta);

    m_valor = nouText(QStringLiteral("valor"), this);
    m_valor->setFont(lletraXifres(nullptr, 12));
    pintaText(m_valor, tenue);
    fila->addWidget(m_valor);
    setValor(m_d.valor);

    if (m_d.avis) {
        m_avis = nouText(QStringLiteral("avis"), this);
        m_avis->setText(*m_d.avis);
        m_avis->setToolTip(PecesScripts::ajudaPlana(m_d.ajudaAvis.value_or(QString())));
        pintaText(m_avis, tenue);
        fila->addWidget(m_avis);
    }
    if (m_d.fonts) {
        m_fonts = nouText(QStringLiteral("fonts"), this);
        m_fonts->setText(*m_d.fonts);
        m_fonts->setFont(lletraDe(10));
        QColor t = tenue;
        // Scales the alpha the colour already has instead of setting a fixed one, so a tenue that
        // is itself translucent still comes out fainter.
        t.setAlphaF(t.alphaF() * 0.75f);
        pintaText(m_fonts, t);
        fila->addWidget(m_fonts);
    }

    m_botons = new QWidget(this);
    m_botons->setObjectName(QStringLiteral("botons"));
    auto *bs = new QHBoxLayout(m_botons);
    bs->setContentsMargins(0, 0, 0, 0);
    bs->setSpacing(1);
    // Takes a pointer to the member, not its value: the actions are still empty during
    // construction and are looked up at each click, so they can be set or replaced later.
    const auto boto
        = [&](const QString &simbol, const QString &nom, std::function<void()> LlegendaIndicador::*accio) {
              auto *b = new BotoIcona(simbol, 11, 16, m_botons);
              b->setColor(tenue);
              b->setAccessibleName(::tr(nom));
              connect(b, &QAbstractButton::clicked, this, [this, accio] {
                  // The row may be rebuilt by what the action changes: the
                  // action runs on a copy.
                  if (const std::function<void()> f = this->*accio)
                      f();
              });
              bs->addWidget(b);
          };
    if (m_d.teInforme)
        boto(QStringLiteral("chart.bar.xaxis"), QStringLiteral("Informe"), &LlegendaIndicador::onInforme);
    boto(m_d.indicador.amagat ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
        m_d.indicador.amagat ? QStringLiteral("Mostra") : QStringLiteral("Amaga"),
        &LlegendaIndicador::onAmaga);
    boto(QStringLiteral("gearshape"), QStringLiteral("Ajustos de l'indicador"), &LlegendaIndicador::onAjusta);
    boto(QStringLiteral("xmark"), QStringLiteral("Treu"), &LlegendaIndicador::onTreu);
    // Hidden buttons keep their room, so that the row does not change
    // width under the pointer.
    QSizePolicy sp = m_botons->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    m_botons->setSizePolicy(sp);
    m_botons->hide();
    fila->addWidget(m_botons);
}

// No value hides the label, while an empty string leaves it shown without text.
void LlegendaIndicador::setValor(const std::optional<QString> &valor)
{
    m_d.valor = valor;
    const QString t = valor.value_or(QString());
    if (m_valor->text() != t)
        m_valor->setText(t);
    m_valor->setHidden(!valor);
}

// Searches the child objects of the strip, so the buttons are found while it is hidden too.
QList<BotoIcona *> LlegendaIndicador::llistaBotons() const
{
    return m_botons->findChildren<BotoIcona *>();
}

void LlegendaIndicador::setSobre(bool sobre)
{
    if (sobre == m_sobre)
        return;
    m_sobre = sobre;
    m_botons->setVisible(sobre);
    update();
}

void LlegendaIndicador::paintEvent(QPaintEvent *)
{
    if (!m_sobre)
        return;
    QPainter p(this);
    PecesScripts::pintaFonsSuau(p, QRectF(rect()), m_d.fonsClar);
}

void LlegendaIndicador::enterEvent(QEnterEvent *)
{
    setSobre(true);
}

void LlegendaIndicador::leaveEvent(QEvent *)
{
    setSobre(false);
}

// The double click is consumed even when no onAjusta is set. Other events go on to the label.
bool LlegendaIndicador::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_etiqueta && e->type() == QEvent::MouseButtonDblClick) {
        if (const std::function<void()> f = onAjusta)
            f();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Accepting the event stops Qt from passing it on to the parent widget; the same holds for the
// release and the double click below.
void LlegendaIndicador::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}

void LlegendaIndicador::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}

void LlegendaIndicador::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
}

#include "moc_LlegendaIndicador.cpp"
