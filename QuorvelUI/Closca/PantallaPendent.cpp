#include "Closca/PantallaPendent.h"

#include "Fonaments/Idioma.h"

#include <QLabel>
#include <QVBoxLayout>

PantallaPendent::PantallaPendent(const QString &titol, QWidget *parent)
    : QWidget(parent)
{
    auto *columna = new QVBoxLayout(this);
    columna->addStretch(1);
    m_titol = new QLabel(titol, this);
    m_titol->setObjectName(QStringLiteral("titol"));
    m_titol->setTextFormat(Qt::PlainText);
    m_titol->setAlignment(Qt::AlignCenter);
    QFont f = m_titol->font();
    f.setPointSizeF(18);
    f.setWeight(QFont::DemiBold);
    m_titol->setFont(f);
    columna->addWidget(m_titol);
    m_detall = new QLabel(this);
    m_detall->setTextFormat(Qt::PlainText);
    m_detall->setAlignment(Qt::AlignCenter);
    m_detall->setVisible(false);
    columna->addWidget(m_detall);
    auto *pendent = new QLabel(::tr("Pendent"), this);
    pendent->setTextFormat(Qt::PlainText);
    pendent->setAlignment(Qt::AlignCenter);
    pendent->setEnabled(false);
    columna->addWidget(pendent);
    columna->addStretch(1);
}

QString PantallaPendent::titol() const
{
    return m_titol->text();
}

void PantallaPendent::setTitol(const QString &titol)
{
    m_titol->setText(titol);
}

void PantallaPendent::setDetall(const QString &detall)
{
    m_detall->setText(detall);
    m_detall->setVisible(!detall.isEmpty());
}

#include "moc_PantallaPendent.cpp"
