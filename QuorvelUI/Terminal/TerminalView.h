#pragma once

// The chart terminal: built once per logged-in window and kept alive while
// the window lives, only hidden while another screen shows, so that its
// candles and live connections survive navigation.
//
// It owns every piece of chart state (through `CarregaGrafic`: symbol,
// timeframe, candles, live prices, drawings, options, levels) and lays out
// the top bar, the tool rail, the chart area with its status line and badge,
// the symbol list and the positions drawer. The bars, rail, list and drawer
// of other parts of the terminal go into the slots below; until they exist
// a slot holds nothing.

#include "Grafic/SerieEspelmes.h"
#include "Grafic/Viewport.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"
#include "Terminal/CarregaGrafic.h"
#include "Terminal/IndicadorsTerminal.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AjustosIndicadorView;
class AvisosDisparats;
struct PeticioOrdre;
class BanerDisparades;
class BarraFavoritsView;
class IndicadorsPickerView;
class PortaSeccions;
class SymbolListView;
class BarraReplay;
class PopoverArbre;
class BarraTerminal;
class BarraView;
class AjustosGraficView;
class CalaixPosicionsView;
class CacheImatges;
class BotoComparteixSimbol;
class ReplayTerminal;
struct AccionsBarra;
struct AccionsCarril;
enum class AccioFoto;
class DrawingCanvasView;
class DrawingToolRailView;
class Entorn;
class EstatView;
class EditorScriptView;
class InformeEstrategiaView;
class CapaScripts;
class FiguresTerminal;
class DesaTerminal;
class LiniaEstatViva;
class NavegacioClosa;
class QHBoxLayout;
class QImage;
class QKeyEvent;
class QVBoxLayout;
class QuorvelAPI;
class StatusLineView;
class SymbolSearchView;
struct EstatCerca;

class TerminalView : public QWidget {
    Q_OBJECT
public:
    static inline const QString simbolInicial = CarregaGrafic::simbolInicial;
    // The timeframe it starts on: QUORVEL_MARC, or "1W".
    static QString marcInicial() { return CarregaGrafic::marcInicial(); }
    static constexpr int ampleMinim = 600;
    // Below this width the status line and badge take their narrow forms.
    static constexpr int ampleEstret = 700;
    // Narrower than this, the badge's text would fold into a column of
    // single words: it moves under the status line instead.
    static constexpr int ampleMinimInsignia = 160;
    static inline const QString clauCalaixVisible = QStringLiteral("calaix.visible");
    static inline const QString clauImant = QStringLiteral("grafic.imant");
    static inline const QString clauMantenirEina = QStringLiteral("eina.mantenir");

    TerminalView(QuorvelAPI &api, NavegacioClosa *navegacio, QWidget *parent = nullptr,
        const Entorn *entorn = nullptr);
    ~TerminalView() override;

    // --- What the window drives ---
    // True while the terminal is the visible screen: live prices and the
    // keyboard follow it; the candles stay loaded while hidden.
    bool activa() const { return m_activa; }
    void setActiva(bool activa);
    int canvisActiva() const { return m_canvisActiva; }
    // The name of a theme another screen asks to apply: handed to
    // `aplicaTemaDemanat` and set back to none.
    void setTemaDemanat(const std::optional<QString> &nom);
    const std::optional<QString> &temaDemanat() const { return m_temaDemanat; }
    std::function<void(const QString &)> aplicaTemaDemanat;

    // The window opened: the terminal starts (its options, themes and
    // candles load) and reports its theme, even while another screen covers
    // it, so that the whole window takes the applied theme at once. Showing
    // the terminal does it too; it happens once.
    void apareix();
    bool aparegut() const { return m_mostrat; }

    // --- State and services the parts of the terminal share ---
    QuorvelAPI &api() const { return m_api; }
    const Entorn *entorn() const { return m_entorn; }
    CarregaGrafic *estat() { return &m_estat; }
    TerminalGrafic *grafic() { return m_estat.grafic(); }
    FigureStore *figureStore() { return m_estat.figures(); }
    EspelmaViva *viva() { return &m_viva; }
    MemoriaVista *memoriaVista() { return &m_memoria; }
    // The canvas is made anew on every symbol or timeframe switch, so that
    // its zoom, gestures and toolbar start afresh; `canvasRefet` says so.
    DrawingCanvasView *canvas() const { return m_canvas; }
    StatusLineView *liniaEstat() const { return m_linia; }
    EstatView *estatView() const { return m_estatView; }
    const QString &simbol() const { return m_estat.simbol(); }
    const QString &marc() const { return m_estat.marc(); }
    const TemaAplicada &temaAplicada() const { return m_estat.tema(); }

    // Errors of every operation of the terminal: cancellations are ignored,
    // the friendly text goes to the badge, an expired log-in ends the session.
    void anota(std::exception_ptr e);
    void setError(const std::optional<QString> &text);

    void seleccionaSimbol(const QString &nou) { m_estat.seleccionaSimbol(nou); }
    void seleccionaMarc(const QString &nou) { m_estat.seleccionaMarc(nou); }

    // Saves changed chart options (key → value); given by the part that saves
    // chart edits. The terminal applies the change at once in any case.
    std::function<void(const QMap<QString, AnyCodableValue> &)> desaOpcioGrafic;
    // Shows or hides the candle figures of the status line (prices and
    // change together) and saves the choice.
    void posaNumeros(bool mostra);

    // --- Slots of the other parts (empty until they exist) ---
    QWidget *barraSuperior() const { return m_barraSuperior; }
    QWidget *carrilEines() const { return m_carril; }
    // The drawing-tool rail in its slot.
    DrawingToolRailView *carril() const { return m_railView; }
    QWidget *llistaSimbols() const { return m_llista; }
    QWidget *calaix() const { return m_calaix; }
    // The positions drawer in the `calaix` slot (TerminalView_Calaix.cpp).
    CalaixPosicionsView *calaixView() const { return m_calaixView; }
    QWidget *banerAvisos() const { return m_baner; }
    // Price alerts of the symbol on screen (TerminalView_Avisos.cpp): each
    // action is one backend call whose reply is the symbol's whole list.
    void posaAvis(double preu, const QString &nota);
    void mouAvis(qint64 id, double preu);
    void treuAvis(qint64 id);
    // The poll of triggered alerts and its banner over the chart.
    AvisosDisparats *avisosDisparats() const { return m_disparats; }
    BanerDisparades *banerDisparades() const { return m_banerDisparades; }
    // The number of the newest alert action: only its reply is applied (a
    // late create could otherwise bring back an alert removed since).
    qint64 tornAccioAvis() const { return m_tornAccioAvis; }
    // Order entry in a sheet of its own, prefilled with a drawn position's
    // entry order (TerminalView_Operar.cpp).
    void obreOperar(const PeticioOrdre &p);
    QWidget *barraReplay() const { return m_barraReplay; }

    // --- Bar replay, the symbol card and the top bar's and rail's actions
    // (TerminalView_Replay.cpp) ---
    BarraReplay *barraReplayView() const;
    BotoComparteixSimbol *botoComparteix() const;
    // Starts a replay over the loaded candles, or leaves the running one.
    void alternaReplay();
    // The market's last price, also during a replay.
    std::optional<double> preuDeDebo();
    QCoro::Task<std::optional<std::pair<QImage, QByteArray>>> targetaSimbol();
    void triaTipusGrafic(TipusGrafic tipus);
    void fesFoto(AccioFoto accio);
    // The snapshot's save dialog; the platform's when empty.
    std::function<QString(QWidget *pare, const QString &nom)> triaFitxerFoto;
    AccionsBarra accionsBarra();
    AccionsCarril accionsCarril();

    // --- Layout and tool state ---
    const std::optional<QString> &activeTool() const { return m_activeTool; }
    void setActiveTool(const std::optional<QString> &eina);
    const std::optional<int> &editingIndexEstil() const { return m_editingIndexEstil; }
    void setEditingIndexEstil(const std::optional<int> &i);
    const std::optional<QString> &indicadorEnAjust() const { return m_indicadorEnAjust; }
    void setIndicadorEnAjust(const std::optional<QString> &id);
    bool mostraLlista() const { return m_mostraLlista; }
    void setMostraLlista(bool b);
    bool mostraCerca() const { return m_mostraCerca; }
    void setMostraCerca(bool b);
    // The symbol search overlay, shown while `mostraCerca` is set. Until one
    // is given the flag shows nothing, so it must not take the keyboard.
    void posaFullCerca(QWidget *full);
    bool cercaOberta() const { return m_mostraCerca && (m_fullCerca || m_capaCerca); }
    bool calaixVisible() const { return m_calaixVisible; }
    void setCalaixVisible(bool b);
    bool graficSencerActiu() const { return m_graficSencer; }
    void alternaGraficSencer();
    void surtDelGraficSencer();
    // The chart area is narrower than 700 points.
    bool estret() const;

    // The keyboard handler: tool shortcuts with Option, undo and redo of
    // drawing edits with Cmd+Z; true when the key was used. `desti` is the
    // widget the key is bound for (by default this window's focus widget):
    // keys bound for another window, or for a text field, are left alone.
    bool teclaPremuda(QKeyEvent *e, QWidget *desti = nullptr);

    // --- Indicators: computed series, scripts, server-computed series ---
    IndicadorsTerminal *indicadors() const { return m_indicadors.get(); }
    // Saves the chart options' indicator list; given by the part that saves
    // chart edits. The terminal applies the list at once in any case.
    std::function<void(const QList<Indicador> &)> desaIndicadors;
    // The top bar's indicator picker, once the bar exists.
    IndicadorsPickerView *pickerIndicadors() const;
    // The indicator settings sheet while it is open.
    AjustosIndicadorView *ajustosIndicadorView() const;
    // Opens the script editor on a script, or on a new one (none); given by
    // the part that owns the editor. The picker's "Nou script" and "Edita"
    // come here.
    std::function<void(std::optional<ScriptUsuari>)> obreEditorScript;
    // Opens the strategy report of a script instance; given by the part
    // that owns the report. The legends' report button comes here.
    std::function<void(const QString &id)> obreInformeScript;

Q_SIGNALS:
    // To the window.
    void temaDemanatCanviat(const std::optional<QString> &nom);
    void sessioCaducada();
    void graficSencer(bool entra);
    void amagaMenu();
    // The applied theme: when first shown and whenever its background
    // colour changes.
    void tema(const TemaAplicada &tema);
    // A theme could not be applied: why, in one line (the badge shows it too).
    void temaNoAplicat(const QString &text);
    // To the parts of the terminal.
    void canvasRefet(DrawingCanvasView *canvas);
    void activeToolChanged();
    void editingIndexEstilChanged();
    void indicadorEnAjustChanged();
    void disposicioCanviada(); // list, search, drawer or full-chart mode

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refesCanvas();
    void alimentaSerie();
    void alimentaViva();
    void alimentaLinia();
    void alimentaEstat();
    void alimentaTema();
    void alimentaOpcions();
    // The applied colours' borders and wicks become the chart options' (saved
    // when this terminal applied them).
    void posaVoresIMetxes(const TemaColors &colors, bool desa);
    // A candle or wick drawn in the background colour is invisible: the
    // theme checks' warning goes to the badge while the theme stays so.
    void avisaColorsInvisibles();
    void colocaCapes();
    void obreDemanat();
    void aplicaDisposicio();

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    CarregaGrafic m_estat;
    EspelmaViva m_viva;
    MemoriaVista m_memoria;
    std::unique_ptr<FiguresTerminal> m_figuresLlenc;

    bool m_activa = false;
    int m_canvisActiva = 0;
    std::optional<QString> m_temaDemanat;
    bool m_mostrat = false;
    QString m_fonsDit; // the background colour last told to the window
    std::optional<QString> m_avisTema; // the warning this view put in the badge

    std::optional<QString> m_activeTool;
    std::optional<int> m_editingIndexEstil;
    std::optional<QString> m_indicadorEnAjust;
    bool m_mostraLlista = true;
    bool m_mostraCerca = false;
    bool m_calaixVisible = true;
    bool m_graficSencer = false;
    bool m_llistaAbansDeSencer = true;
    bool m_calaixAbansDeSencer = true;
    bool m_pantallaCompletaPosadaPelSencer = false;

    QWidget *m_barraSuperior = nullptr;
    QWidget *m_carril = nullptr;
    DrawingToolRailView *m_railView = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_bloc = nullptr;
    QVBoxLayout *m_capsaBloc = nullptr;
    QWidget *m_baner = nullptr;
    QWidget *m_barraReplay = nullptr;
    QWidget *m_calaix = nullptr;
    CalaixPosicionsView *m_calaixView = nullptr;
    void construeixCalaix();
    void construeixAvisos();
    void accioAvis(std::function<QCoro::Task<QList<AvisPreu>>(QString)> accio);
    AvisosDisparats *m_disparats = nullptr;
    BanerDisparades *m_banerDisparades = nullptr;
    qint64 m_tornAccioAvis = 0;
    QWidget *m_llista = nullptr;
    QPointer<QWidget> m_fullCerca;
    DrawingCanvasView *m_canvas = nullptr;
    StatusLineView *m_linia = nullptr;
    EstatView *m_estatView = nullptr;
    LiniaEstatViva *m_liniaViva = nullptr;
    QPointer<QWidget> m_finestra; // watched for leaving full screen

    // --- Saving chart edits, themes and timeframes (TerminalView_Desa.cpp) ---
public:
    DesaTerminal *desaTerminal() const { return m_desaTerminal.get(); }

private:
    std::unique_ptr<DesaTerminal> m_desaTerminal; // last: goes before the state it follows
    void construeixReplay();
    void soltaReplay();
    ReplayTerminal *m_replayTerminal = nullptr;
    // Indicators (TerminalView_Indicadors.cpp); declared last, so that they
    // go before the chart state they read.
    void connectaIndicadors();
    std::unique_ptr<IndicadorsTerminal> m_indicadors;
    // The picker in the top bar and the settings sheet that
    // `indicadorEnAjust` opens (TerminalView_Indicadors.cpp).
    void connectaPickerIAjustos();
    void segueixIndicadorEnAjust();
    QPointer<IndicadorsPickerView> m_picker;
    QPointer<AjustosIndicadorView> m_ajustosIndicador;

    // --- The object tree and the favourites bar (TerminalView_Favorits.cpp) ---
public:
    // Opens the object tree beside the rail, or closes it.
    void alternaArbre();
    bool arbreObert() const;
    PopoverArbre *popoverArbre() const;
    BarraFavoritsView *barraFavorits() const { return m_favorits; }
Q_SIGNALS:
    // The object tree opened or closed (also by a click outside it).
    void arbreCanviat();

private:
    void construeixFavorits();
    // The favourites bar takes the main row's and the chart's rectangles.
    void colocaFavorits();
    QPointer<PopoverArbre> m_arbre;
    BarraFavoritsView *m_favorits = nullptr;
    // --- The top bar (TerminalView_Barra.cpp) ---
public:
    BarraView *barraView() const;
    // The chart settings sheet is shown while set.
    bool ajustosOberts() const { return m_ajustosOberts; }
    void setAjustosOberts(bool b);
    // The chart settings sheet while it is open.
    AjustosGraficView *ajustosView() const;
    // The pictures of the chart's image drawings.
    CacheImatges *cacheImatges() const;
Q_SIGNALS:
    void ajustosObertsChanged();

private:
    void construeixBarra();
    void soltaBarra();
    void completaAccionsBarra(AccionsBarra &a);
    BarraTerminal *m_barraTerminal = nullptr;
    bool m_ajustosOberts = false;
    // --- The symbol list beside the chart (TerminalView_Llista.cpp) ---
public:
    // The one gate through which every change of the symbol list is saved.
    PortaSeccions *portaSeccions() const { return m_portaSeccions; }
    SymbolListView *llistaView() const { return m_llistaView; }

private:
    void construeixLlista();
    void activaLlista();
    void soltaLlista();
    PortaSeccions *m_portaSeccions = nullptr;
    SymbolListView *m_llistaView = nullptr;
    // --- Script sheets: the editor and the strategy report, shown while
    // the scripts' state names them (TerminalView_Scripts.cpp) ---
public:
    EditorScriptView *editorScript() const;
    InformeEstrategiaView *informeScript() const;
    // What the scripts draw on the price pane (and the replay's trades).
    CapaScripts *capaScripts() const { return m_capaScripts.get(); }

private:
    void connectaScripts();
    void alimentaCapaScripts();
    std::shared_ptr<CapaScripts> m_capaScripts;
    void segueixEditorScript();
    void segueixInformeScript();
    QPointer<EditorScriptView> m_editorScript;
    QPointer<InformeEstrategiaView> m_informeScript;
    // --- The symbol search sheet over the chart (TerminalView_Cerca.cpp) ---
public:
    // What the search keeps from one sheet to the next: text, kind, hits.
    EstatCerca &estatCerca();
    // The sheet while `mostraCerca` shows it; built anew each time.
    SymbolSearchView *fullCercaView() const;

private:
    void obreCercaPropia();
    void tancaCercaPropia();
    std::shared_ptr<EstatCerca> m_estatCerca;
    QPointer<QWidget> m_capaCerca;
    QPointer<SymbolSearchView> m_fullCercaView;
};
