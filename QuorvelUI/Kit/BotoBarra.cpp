#include "Kit/BotoBarra.h"

#include "Kit/Paleta.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

BotoBarra::BotoBarra(TemaAplicada tema, bool actiu, bool desactivat, QString ajuda,
    std::function<void()> accio, QWidget *etiqueta, QWidget *parent)
    : QAbstractButton(parent)
    , m_tema(std::move(tema))
    , m_actiu(actiu)
    , m_etiqueta(etiqueta)
{
    auto *capa = new QHBoxLayout(this);
    capa->setContentsMargins(8, 4, 8, 4);
    etiqueta->setParent(this);
    etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    capa->addWidget(etiqueta);
    setToolTip(ajuda);
    setAccessibleName(ajuda);
    setCursor(Qt::PointingHandCursor);
    if (accio)
        connect(this, &QAbstractButton::clicked, this, [accio = std::move(accio)] { accio(); });
    setDesactivat(desactivat);
}

void BotoBarra::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    update();
}

void BotoBarra::setActiu(bool actiu)
{
    m_actiu = actiu;
    update();
}

void BotoBarra::setDesactivat(bool desactivat)
{
    setEnabled(!desactivat);
    aplicaOpacitat();
}

void BotoBarra::aplicaOpacitat()
{
    if (isEnabled()) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *efecte = new QGraphicsOpacityEffect(this);
    efecte->setOpacity(0.3);
    setGraphicsEffect(efecte);
}

QSize BotoBarra::sizeHint() const
{
    return layout()->sizeHint().expandedTo(QSize(26, 26));
}

void BotoBarra::paintEvent(QPaintEvent *)
{
    if (!m_actiu && !m_sobre && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fons = ColorsCrom::tinta(m_tema.fonsClar);
    fons.setAlphaF(m_actiu || isDown() ? 0.14f : 0.07f);
    p.setPen(Qt::NoPen);
    p.setBrush(fons);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
}

void BotoBarra::enterEvent(QEnterEvent *)
{
    m_sobre = true;
    update();
}

void BotoBarra::leaveEvent(QEvent *)
{
    m_sobre = false;
    update();
}
