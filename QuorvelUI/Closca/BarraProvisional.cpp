#include "Closca/BarraProvisional.h"

#include "Closca/OrdreMenu.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Kit/IconesSimbol.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int rolId = Qt::UserRole + 1;
constexpr int ampladaPlegada = 48;
}

BarraProvisional::BarraProvisional(std::function<void(const QString &)> onTria, QWidget *parent)
    : QWidget(parent)
    , m_onTria(std::move(onTria))
{
    setObjectName(QStringLiteral("barra"));
    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(8, 10, 8, 10);
    m_llista = new QListWidget(this);
    m_llista->setIconSize(QSize(18, 18));
    m_llista->setFrameShape(QFrame::NoFrame);
    m_llista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_llista->setFocusPolicy(Qt::NoFocus);
    m_llista->viewport()->setAutoFillBackground(false);
    m_llista->setAutoFillBackground(false);
    capsa->addWidget(m_llista);
    connect(m_llista, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QString id = item->data(rolId).toString();
        if (!id.isEmpty() && m_onTria)
            m_onTria(id);
    });
    connect(&OrdreMenu::shared(), &OrdreMenu::ordreCanviat, this, &BarraProvisional::omple);
    omple();
}

void BarraProvisional::omple()
{
    m_llista->clear();
    for (const GrupPantalles &g : grupsOrdenats(OrdreMenu::shared().ordre())) {
        if (!m_plegada) {
            if (m_llista->count() > 0) {
                auto *espai = new QListWidgetItem(m_llista);
                espai->setFlags(Qt::NoItemFlags);
                espai->setSizeHint(QSize(1, 6));
            }
            auto *cap = new QListWidgetItem(::tr(g.titol).toUpper(), m_llista);
            cap->setFlags(Qt::NoItemFlags);
            QFont f = cap->font();
            f.setPointSizeF(8.5);
            f.setWeight(QFont::DemiBold);
            cap->setFont(f);
        }
        for (const Pantalla &p : g.pantalles) {
            const QString titol = ::tr(p.titol);
            auto *fila = new QListWidgetItem(m_plegada ? QString() : titol, m_llista);
            fila->setData(rolId, p.id);
            fila->setIcon(iconaSimbol(p.simbol, m_tinta));
            if (m_plegada)
                fila->setSizeHint(QSize(ampladaPlegada, 30));
            fila->setToolTip(titol);
            if (m_plegada)
                fila->setTextAlignment(Qt::AlignCenter);
        }
    }
    setSeleccio(m_seleccio);
}

void BarraProvisional::setColors(const QColor &tinta, const QColor &farciment)
{
    const bool canvi = tinta != m_tinta;
    m_tinta = tinta;
    m_llista->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"
                                           "QListWidget::item { padding: 3px 8px; border-radius: 6px; }"
                                           "QListWidget::item:selected { background: %1; color: %2; }")
                                .arg(farciment.name(), tinta.name()));
    if (canvi)
        omple();
}

void BarraProvisional::setSeleccio(const QString &id)
{
    m_seleccio = id;
    m_llista->clearSelection();
    for (int i = 0; i < m_llista->count(); ++i) {
        QListWidgetItem *item = m_llista->item(i);
        if (item->data(rolId).toString() == id) {
            item->setSelected(true);
            m_llista->setCurrentItem(item);
        }
    }
}

void BarraProvisional::setPlegada(bool plegada)
{
    if (plegada == m_plegada)
        return;
    m_plegada = plegada;
    omple();
}
