// The terminal's indicators: the computed series follow the candles, the
// chart options' list and the theme onto the canvas; the start-up loads the
// user's scripts and starts the server-computed series once the options are
// known; edits of the list reach the chart options and their save.

#include "Terminal/TerminalView.h"

#include "Grafic/DrawingCanvasView.h"
#include "Grafic/IndicadorsLlenc.h"
#include "Scripts/AjustosIndicadorView.h"
#include "Scripts/IndicadorsPickerView.h"
#include "Terminal/BarraView.h"
#include "Terminal/IndicadorsTerminal.h"

#include <QLayout>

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
        = [ind, api]() -> QCoro::Task<bool> { return ind->scriptsUsuari()->carrega(api); };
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
        if (!m_canvas)
            return;
        m_canvas->setIndicadors(indicadorsPerAlLlenc(ind->indicadors(), ind->calculats(),
            IndicadorsTerminal::paleta(temaAplicada()), m_canvas->treuIndicadors()));
        m_canvas->setResultatsScripts(ind->scriptsUsuari()->resultats());
        m_canvas->setCalculats(ind->calculats());
    };
    // The legends' actions: the list goes to the terminal whole; the
    // report to the part that shows it.
    const auto connectaLlegendes = [this, ind](DrawingCanvasView *c) {
        connect(c, &DrawingCanvasView::indicadorsEditats, ind,
            [ind](const QList<Indicador> &llista) { ind->actualitzaIndicadors(llista); });
        connect(c, &DrawingCanvasView::informeDemanat, this, [this](const QString &id) {
            if (obreInformeScript)
                obreInformeScript(id);
        });
    };
    connect(this, &TerminalView::canvasRefet, this, connectaLlegendes);
    if (m_canvas)
        connectaLlegendes(m_canvas);
    connect(ind, &IndicadorsTerminal::calculatsCanviats, this, alimenta);
    connect(ind, &IndicadorsTerminal::indicadorsCanviats, this, alimenta);
    connect(&m_estat, &CarregaGrafic::temaCanviat, this, alimenta);
    connect(this, &TerminalView::canvasRefet, this, alimenta);
    alimenta();
}

// The picker sits in the top bar's indicator slot and follows the list,
// the theme and the user's scripts; the settings sheet opens while
// `indicadorEnAjust` names an instance, editing it through a binding.
void TerminalView::connectaPickerIAjustos()
{
    IndicadorsTerminal *ind = m_indicadors.get();
    // The script editor and the strategy report open through the script
    // state, which the terminal's sheets follow.
    EstatScripts *scripts = ind->scriptsUsuari();
    if (!obreEditorScript)
        obreEditorScript = [scripts](std::optional<ScriptUsuari> s) {
            EditorObert e;
            e.script = std::move(s);
            scripts->setEditor(e);
        };
    if (!obreInformeScript)
        obreInformeScript = [scripts](const QString &id) { scripts->setInforme(InformeObert{id}); };
    if (BarraView *b = barraView()) {
        QWidget *ranura = b->ranuraIndicadors();
        auto *picker = new IndicadorsPickerView(temaAplicada(), ranura);
        ranura->layout()->addWidget(picker);
        ranura->show();
        m_picker = picker;
        picker->onCanvi = [ind](QList<Indicador> llista) { ind->actualitzaIndicadors(std::move(llista)); };
        picker->onEditor = [this](std::optional<ScriptUsuari> s) {
            if (obreEditorScript)
                obreEditorScript(std::move(s));
        };
        const auto refresca = [this, picker, ind] {
            picker->setTema(temaAplicada());
            picker->setIndicadors(ind->indicadors());
            picker->setScripts(ind->scriptsUsuari()->scripts());
        };
        connect(ind, &IndicadorsTerminal::indicadorsCanviats, picker, refresca);
        connect(ind->scriptsUsuari(), &EstatScripts::scriptsCanviats, picker, refresca);
        connect(&m_estat, &CarregaGrafic::temaCanviat, picker, refresca);
        refresca();
    }
    connect(this, &TerminalView::indicadorEnAjustChanged, this, &TerminalView::segueixIndicadorEnAjust);
}

void TerminalView::segueixIndicadorEnAjust()
{
    if (!m_indicadorEnAjust) {
        if (m_ajustosIndicador)
            m_ajustosIndicador->close();
        return;
    }
    if (m_ajustosIndicador) {
        // Another instance: the sheet is built afresh for it.
        m_ajustosIndicador->disconnect(this);
        m_ajustosIndicador->close();
    }
    IndicadorsTerminal *ind = m_indicadors.get();
    const QString id = *m_indicadorEnAjust;
    QPointer<IndicadorsTerminal> viu(ind);
    Vincle<Indicador> vincle;
    vincle.llegeix = [viu, id] { return viu ? viu->indicador(id) : Indicador(id, QString()); };
    vincle.escriu = [viu, id](const Indicador &nou) {
        if (viu)
            viu->escriuIndicador(id, nou);
    };
    auto resultat = [viu, id]() -> std::optional<ResultatPine> {
        if (!viu)
            return std::nullopt;
        const auto &r = viu->scriptsUsuari()->resultats();
        const auto it = r.constFind(id);
        return it == r.cend() ? std::nullopt : std::optional<ResultatPine>(*it);
    };
    auto *full = new AjustosIndicadorView(
        std::move(vincle), temaAplicada(), IndicadorsTerminal::paleta(temaAplicada()), std::move(resultat),
        [viu, id] {
            if (viu)
                viu->treuIndicador(id);
        },
        this);
    full->setAttribute(Qt::WA_DeleteOnClose);
    m_ajustosIndicador = full;
    connect(&m_estat, &CarregaGrafic::temaCanviat, full, [this, full] {
        full->setTema(temaAplicada(), IndicadorsTerminal::paleta(temaAplicada()));
    });
    connect(full, &QDialog::finished, this, [this, full] {
        if (m_ajustosIndicador == full)
            setIndicadorEnAjust(std::nullopt);
    });
    full->open();
}

IndicadorsPickerView *TerminalView::pickerIndicadors() const
{
    return m_picker;
}

AjustosIndicadorView *TerminalView::ajustosIndicadorView() const
{
    return m_ajustosIndicador;
}
