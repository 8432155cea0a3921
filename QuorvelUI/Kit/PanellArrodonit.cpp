#include "Kit/PanellArrodonit.h"

#include <QPainter>
#include <QVBoxLayout>

PanellArrodonit::PanellArrodonit(
    const Entorn *entorn, QWidget *contingut, const QMargins &marges, double radi, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_contingut(contingut)
    , m_radi(radi)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(marges);
    v->setSpacing(0);
    v->addWidget(contingut);
}

void PanellArrodonit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paleta().panell);
    p.drawRoundedRect(QRectF(rect()), m_radi, m_radi);
}

#include "moc_PanellArrodonit.cpp"
