// The terminal's indicators: the computed series follow the candles, the
// chart options' list and the theme onto the canvas; the start-up loads the
// user's scripts and starts the server-computed series once the options are
// known; edits of the list reach the chart options and their save.

#include "Terminal/TerminalView.h"

#include "Grafic/DrawingCanvasView.h"
#include "Grafic/IndicadorsLlenc.h"
#include "Terminal/IndicadorsTerminal.h"

#include <QPointer>

void TerminalView::connectaIndicadors()
{
    m_indicadors = std::make_unique<IndicadorsTerminal>();
    IndicadorsTerminal *ind = m_indicadors.get();
    ind->setAPI(&m_api);
    ind->setRellotge(grafic()->rellotge());
    ind->setAnota([this](std::exception_ptr e) { anota(e); });
    ind->setEspelmes(&grafic()->candles());
    ind->selecciona(simbol(), marc());
    ind->carregaIndicadors(m_estat.opcions().indicadors);
    // An edit goes into the chart options at once (the canvas draws the
    // volume pane from them), then to the save of the edits.
    ind->setDesaIndicadors([this](const QList<Indicador> &llista) {
        OpcionsGrafic o = m_estat.opcions();
        o.indicadors = llista;
        m_estat.setOpcions(o);
        if (desaIndicadors)
            desaIndicadors(llista);
    });

    QuorvelAPI *api = &m_api;
    m_estat.carregaScripts
        = [ind, api]() -> QCoro::Task<void> { co_await ind->scriptsUsuari()->carrega(api); };
    m_estat.refrescaRemots = [ind] { ind->refrescaRemots(); };

    connect(grafic(), &TerminalGrafic::candlesCanviades, ind, &IndicadorsTerminal::espelmesCanviades);
    const auto segueixGrafic = [this, ind] { ind->selecciona(simbol(), marc()); };
    connect(&m_estat, &CarregaGrafic::simbolCanviat, ind, segueixGrafic);
    connect(&m_estat, &CarregaGrafic::marcCanviat, ind, segueixGrafic);
    // The loaded options (or an edit made elsewhere) bring their list; the
    // terminal's own edits come back unchanged and do nothing.
    connect(&m_estat, &CarregaGrafic::opcionsCanviades, ind,
        [this, ind] { ind->carregaIndicadors(m_estat.opcions().indicadors); });

    const auto alimenta = [this, ind] {
        if (m_canvas)
            m_canvas->setIndicadors(indicadorsPerAlLlenc(ind->indicadors(), ind->calculats(),
                IndicadorsTerminal::paleta(temaAplicada()), m_canvas->treuIndicadors()));
    };
    connect(ind, &IndicadorsTerminal::calculatsCanviats, this, alimenta);
    connect(ind, &IndicadorsTerminal::indicadorsCanviats, this, alimenta);
    connect(&m_estat, &CarregaGrafic::temaCanviat, this, alimenta);
    connect(this, &TerminalView::canvasRefet, this, alimenta);
    alimenta();
}
