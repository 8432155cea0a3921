// The script sheets: the editor opens while the scripts' state names one,
// saves and deletes through the terminal's indicators and clears the state
// when it closes.

#include "Terminal/TerminalView.h"

#include "Grafic/CapaScripts.h"
#include "Grafic/DrawingCanvasView.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/InformeEstrategia.h"
#include "Scripts/EditorScriptView.h"
#include "Scripts/InformeEstrategiaView.h"
#include "Terminal/EstatScripts.h"
#include "Terminal/IndicadorsTerminal.h"
#include "Terminal/TextosReplay.h"

#include <QPointer>

// Two sheets, the script editor and the strategy report, follow the scripts' state, which names
// what is open. Asking for a sheet sets the state; its change signal reaches segueixEditorScript
// or segueixInformeScript, which keep, replace or make the sheet. Closing a sheet goes the other
// way and clears the state, unless that already names another item. The same state feeds the
// script layer drawn on the chart canvas. connectaScripts ties this together and needs the
// indicators and the chart to exist before it runs.
EditorScriptView *TerminalView::editorScript() const
{
    return m_editorScript;
}

InformeEstrategiaView *TerminalView::informeScript() const
{
    return m_informeScript;
}

// A second call would repeat the connections, so each change would then be handled twice.
void TerminalView::connectaScripts()
{
    EstatScripts *estat = m_indicadors->scriptsUsuari();
    connect(estat, &EstatScripts::editorCanviat, this, &TerminalView::segueixEditorScript);
    connect(estat, &EstatScripts::informeCanviat, this, &TerminalView::segueixInformeScript);
    // An open report follows the script's newest run.
    connect(estat, &EstatScripts::versioCanviada, this, [this, estat] {
        if (!m_informeScript || !estat->informe())
            return;
        const QString id = estat->informe()->id;
        // A script without a result gives a default one here, and the sheet is still refreshed, so
        // the figures of an earlier run do not stay on it.
        const ResultatPine r = estat->resultats().value(id);
        const auto def = definicio(m_indicadors->indicador(id).clau);
        m_informeScript->mostra(def ? def->curt : QString(), r.estrategia, r.temps.value_or(QList<double>{}),
            monedaInforme(simbol()));
    });
    // The picker's and the legends' ways in name the sheet in the state.
    obreEditorScript = [estat](std::optional<ScriptUsuari> s) {
        // The id is new for each request, not taken from the script: asking twice for the same
        // script replaces the sheet. A report is known by its script's id instead, so asking for
        // it again keeps the open one.
        estat->setEditor(EditorObert{QUuid::createUuid(), std::move(s)});
    };
    obreInformeScript = [estat](const QString &id) { estat->setInforme(InformeObert{id}); };

    // The layer follows the results, the list, the theme and the replay,
    // and goes onto every new canvas.
    m_capaScripts = std::make_shared<CapaScripts>();
    connect(estat, &EstatScripts::versioCanviada, this, &TerminalView::alimentaCapaScripts);
    connect(m_indicadors.get(), &IndicadorsTerminal::indicadorsCanviats, this,
        &TerminalView::alimentaCapaScripts);
    connect(&m_estat, &CarregaGrafic::temaCanviat, this, &TerminalView::alimentaCapaScripts);
    connect(grafic(), &TerminalGrafic::replayCanviat, this, &TerminalView::alimentaCapaScripts);
    connect(this, &TerminalView::canvasRefet, this, [this](DrawingCanvasView *c) {
        if (c)
            c->setCapaScripts(m_capaScripts.get());
    });
    // A canvas made before the connection above gets no canvasRefet for it, so it is given the
    // layer here.
    if (m_canvas)
        m_canvas->setCapaScripts(m_capaScripts.get());
    alimentaCapaScripts();
}

// Hands over the whole state whichever signal called, so a new source of changes only has to be
// connected to this method.
void TerminalView::alimentaCapaScripts()
{
    EstatScripts *estat = m_indicadors->scriptsUsuari();
    CapaScripts *capa = m_capaScripts.get();
    capa->setResultats(estat->resultats(), estat->versio());
    capa->setIndicadors(m_indicadors->indicadors());
    capa->setFonsClar(temaAplicada().fonsClar);
    capa->setMarquesReplay(marquesReplay(grafic()->replay(), grafic()->decimals(), QLocale()));
    if (m_canvas)
        m_canvas->update();
}

void TerminalView::segueixEditorScript()
{
    EstatScripts *estat = m_indicadors->scriptsUsuari();
    const std::optional<EditorObert> &obert = estat->editor();
    // A new item replaces the sheet of the previous one.
    if (m_editorScript && (!obert || m_editorScript->property("idObert").toUuid() != obert->id)) {
        EditorScriptView *vell = m_editorScript;
        m_editorScript = nullptr;
        // Cut off before closing: the old sheet's finished signal must not reach this view while
        // the state already names the next item.
        vell->disconnect(this);
        vell->close();
        vell->deleteLater();
    }
    // Reached with a sheet still open only when its id matches the state: it is kept as it is,
    // with whatever the user has typed.
    if (!obert || m_editorScript)
        return;
    IndicadorsTerminal *ind = m_indicadors.get();
    QPointer<IndicadorsTerminal> viuInd(ind);
    // The three callbacks are coroutines, and a lambda's captures live in the lambda, not in the
    // coroutine's frame. Each therefore reads its captured pointer only before its first
    // suspension; after the wait it uses locals alone.
    auto desa = [viuInd](std::optional<ScriptUsuari> script, QString nom,
                    QString codi) -> QCoro::Task<EditorScriptView::ResultatDesa> {
        // With the indicators gone there is nothing to save to: the result carries neither an
        // error text nor a saved script.
        if (!viuInd)
            co_return EditorScriptView::ResultatDesa{QString(), std::nullopt};
        const IndicadorsTerminal::ScriptDesat r
            = co_await viuInd->desaScriptIDona(std::move(script), std::move(nom), std::move(codi));
        co_return EditorScriptView::ResultatDesa{r.error, r.desat};
    };
    auto treu = [viuInd](ScriptUsuari script) -> QCoro::Task<void> {
        if (viuInd)
            co_await viuInd->treuScript(std::move(script));
    };
    QPointer<EstatScripts> viuEstat(estat);
    auto comprova = [viuEstat](QString codi) -> QCoro::Task<QList<ResultatPine::ErrorScript>> {
        if (!viuEstat)
            co_return QList<ResultatPine::ErrorScript>{};
        co_return co_await viuEstat->comprova(std::move(codi));
    };
    auto *e = new EditorScriptView(
        obert->script, temaAplicada(), std::move(comprova), std::move(desa), std::move(treu), this);
    // This property is what the next change of state is compared with; without it an open sheet
    // would never match and would be replaced each time.
    e->setProperty("idObert", obert->id);
    e->setAttribute(Qt::WA_DeleteOnClose);
    m_editorScript = e;
    // Copied, because the lambda runs long after the state's item may have changed. If the state
    // has gone from item A to item B, the closing of A's sheet finds B's id and leaves it alone.
    const QUuid id = obert->id;
    connect(e, &QDialog::finished, this, [this, estat, id] {
        // Only the item this sheet was opened for is cleared.
        if (estat->editor() && estat->editor()->id == id)
            estat->setEditor(std::nullopt);
    });
    e->open();
}

void TerminalView::segueixInformeScript()
{
    EstatScripts *estat = m_indicadors->scriptsUsuari();
    const std::optional<InformeObert> &obert = estat->informe();
    // Same steps as for the editor, with the script's id as the mark. A new run of the same script
    // does not come through here: the versioCanviada handler refreshes the open sheet.
    if (m_informeScript && (!obert || m_informeScript->property("idObert").toString() != obert->id)) {
        InformeEstrategiaView *vell = m_informeScript;
        m_informeScript = nullptr;
        vell->disconnect(this);
        vell->close();
        vell->deleteLater();
    }
    if (!obert || m_informeScript)
        return;
    const ResultatPine r = estat->resultats().value(obert->id);
    const Indicador ind = m_indicadors->indicador(obert->id);
    // A key with no definition leaves the title empty; the sheet opens all the same.
    const auto def = definicio(ind.clau);
    QList<double> temps = r.temps.value_or(QList<double>{});
    // Without a report the sheet is empty.
    auto *v = new InformeEstrategiaView(m_entorn, def ? def->curt : QString(), r.estrategia, temps,
        monedaInforme(simbol()), temaAplicada(), this);
    v->setProperty("idObert", obert->id);
    v->setAttribute(Qt::WA_DeleteOnClose);
    m_informeScript = v;
    const QString id = obert->id;
    connect(v, &QDialog::finished, this, [estat, id] {
        if (estat->informe() && estat->informe()->id == id)
            estat->setInforme(std::nullopt);
    });
    v->open();
}
