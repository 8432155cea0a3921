#include "Terminal/TerminalView.h"

#include "Figures/ArbreObjectesView.h"
#include "Figures/BarraFavoritsView.h"
#include "Figures/BotoEina.h"
#include "Figures/DrawingToolRailView.h"
#include "Figures/PreferenciesCarril.h"
#include "Grafic/DrawingCanvasView.h"

#include <QCursor>

void TerminalView::construeixFavorits()
{
    m_carril->installEventFilter(this);
    m_llista->installEventFilter(this);
    m_favorits = new BarraFavoritsView(PreferenciesCarril::compartides(), temaAplicada(), this);
    m_favorits->setEinaActiva(m_activeTool);
    // A tool picked on the bar is remembered by its rail group, as one
    // picked by its shortcut is.
    m_favorits->onActiva = [this](const QString &codi) {
        activaEina(codi, [this](const std::optional<QString> &c) { setActiveTool(c); });
    };
    connect(this, &TerminalView::activeToolChanged, m_favorits,
        [this] { m_favorits->setEinaActiva(m_activeTool); });
    // The rail's tree button shows the tree open or closed, also when a
    // click outside closed it.
    if (m_railView)
        connect(this, &TerminalView::arbreCanviat, m_railView, &DrawingToolRailView::refresca);
    colocaFavorits();
}

void TerminalView::colocaFavorits()
{
    if (!m_favorits)
        return;
    // The overlay is the main row: rail, chart area and symbol list.
    QRect fila;
    for (QWidget *w : {m_carril, m_area, m_llista})
        if (w && !w->isHidden())
            fila = fila.united(w->geometry());
    QWidget *grafic = m_canvas ? static_cast<QWidget *>(m_canvas) : m_bloc;
    QRect marc;
    if (grafic && !fila.isEmpty())
        marc = QRect(grafic->mapTo(this, QPoint(0, 0)) - fila.topLeft(), grafic->size());
    m_favorits->setMarcs(QRectF(fila), QRectF(marc));
    if (m_favorits->isVisible())
        m_favorits->raise();
}

PopoverArbre *TerminalView::popoverArbre() const
{
    return m_arbre;
}

bool TerminalView::arbreObert() const
{
    return m_arbre && m_arbre->isVisible();
}

void TerminalView::alternaArbre()
{
    if (arbreObert()) {
        m_arbre->close();
        return;
    }
    if (!m_arbre) {
        m_arbre = new PopoverArbre(figureStore(), temaAplicada(), this);
        m_arbre->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_arbre, &PopoverArbre::tancat, this, &TerminalView::arbreCanviat);
        connect(&m_estat, &CarregaGrafic::temaCanviat, m_arbre, [this] { m_arbre->setTema(temaAplicada()); });
    }
    // Beside the rail, level with the rail's button under the pointer (the
    // one that asked); at the rail's top when none is.
    QPoint lloc = m_carril->mapToGlobal(QPoint(m_carril->width(), 0));
    if (m_carril->rect().contains(m_carril->mapFromGlobal(QCursor::pos()))) {
        QWidget *boto = m_carril->childAt(m_carril->mapFromGlobal(QCursor::pos()));
        while (boto && boto->parentWidget() && boto->parentWidget() != m_carril
            && boto->parentWidget()->parentWidget() != m_carril)
            boto = boto->parentWidget();
        if (boto)
            lloc.setY(boto->mapToGlobal(QPoint(0, 0)).y());
    }
    m_arbre->obre(lloc);
    Q_EMIT arbreCanviat();
}
