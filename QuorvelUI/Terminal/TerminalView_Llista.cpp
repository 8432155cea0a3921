// The symbol list beside the chart: built into the terminal's `llistaSimbols`
// slot over the terminal's list of groups, with the save gate that every
// change of that list goes through; it follows the chart's symbol, theme,
// live sources and whether the terminal is on screen.

#include "Directe/ConfigDirecte.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SymbolListView.h"
#include "Terminal/TerminalView.h"

#include <QBoxLayout>

void TerminalView::construeixLlista()
{
    m_portaSeccions = new PortaSeccions(this);
    m_portaSeccions->setAPI(&m_api);
    m_portaSeccions->llegeixGrups = [this] { return m_estat.grups(); };
    m_portaSeccions->posaGrups = [this](const QList<GrupSimbols> &g) { m_estat.setGrups(g); };
    m_portaSeccions->anota = [this](std::exception_ptr e) { anota(e); };

    SymbolListView::Entrades e;
    e.api = &m_api;
    e.porta = m_portaSeccions;
    e.rellotge = grafic()->rellotge();
    e.grups = [this] { return m_estat.grups(); };
    e.simbolActiu = simbol();
    e.onSelect = [this](const QString &s) { seleccionaSimbol(s); };
    e.onCerca = [this] { setMostraCerca(true); };
    e.actiu = m_activa;
    e.tema = temaAplicada();
    e.directe = m_estat.configDirecte();
    m_llistaView = new SymbolListView(std::move(e), m_llista);
    m_llista->layout()->addWidget(m_llistaView);
    connect(&m_estat, &CarregaGrafic::grupsCanviats, m_llistaView,
        [this] { m_llistaView->setGrups(m_estat.grups()); });
    connect(&m_estat, &CarregaGrafic::simbolCanviat, m_llistaView,
        [this] { m_llistaView->setSimbolActiu(simbol()); });
    connect(&m_estat, &CarregaGrafic::temaCanviat, m_llistaView,
        [this] { m_llistaView->setTema(temaAplicada()); });
    connect(&m_estat, &CarregaGrafic::configDirecteCanviada, m_llistaView,
        [this] { m_llistaView->usaConfigDirecte(m_estat.configDirecte()); });
}

void TerminalView::activaLlista()
{
    if (m_llistaView)
        m_llistaView->setActiu(m_activa);
}

void TerminalView::soltaLlista()
{
    // The panel reads the terminal's list: it goes before the state does.
    delete m_llistaView;
    m_llistaView = nullptr;
    if (m_portaSeccions) {
        m_portaSeccions->llegeixGrups = nullptr;
        m_portaSeccions->posaGrups = nullptr;
        m_portaSeccions->anota = nullptr;
    }
}
