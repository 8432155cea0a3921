#pragma once

// The chart canvas: for its size it works out the visible candles, the
// price range and the one transform every layer of a frame draws with,
// paints the layers in their fixed order in one paintEvent, and turns
// mouse, wheel, trackpad and keyboard input into pans, zooms and
// selections. It reports the user's intent through signals only.

#include "Figures/EsbosDibuix.h"
#include "Figures/Figure.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Imant.h"
#include "Figures/ImatgesEscalades.h"
#include "Grafic/AcumuladorTrackpad.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/ColumnesIndicadors.h"
#include "Ordres/Avisos.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/PintorLlenc.h"
#include "Grafic/SerieEspelmes.h"
#include "Grafic/TemaLlenc.h"
#include "Grafic/Viewport.h"
#include "Indicadors/IndicadorsCalculats.h"
#include "Indicadors/ResultatPine.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BarraRapidaView;
class CacheImatges;
class BotoAra;
class BotoCantonada;
class FiguraSotaPreparada;
class FontImatges;
class QMenu;
class LlegendaIndicador;
class PanellEditor;
class PreferenciesCarril;
class QTimer;
class QuorvelAPI;

// What the canvas needs of the chart's drawings: selection, copy and paste,
// removal and the rubber band. The default holds no drawings.
class FiguresLlenc {
public:
    virtual ~FiguresLlenc() = default;
    virtual qsizetype count() const { return 0; }
    virtual std::optional<int> seleccionada() const { return std::nullopt; }
    virtual void setSeleccionada(std::optional<int>) { }
    virtual QSet<int> multiples() const { return {}; }
    virtual void setMultiples(const QSet<int> &) { }
    virtual bool copia(const ChartTransform &) { return false; }
    virtual bool enganxa(const ChartTransform &) { return false; }
    virtual void remove(int) { }
    virtual void esborraMultiples() { }
    virtual QSet<int> dinsRect(const QRectF &, const ChartTransform &) const { return {}; }
    // A finished drawing, appended (one undo step).
    virtual void afegeix(const Figure &) { }
    // One step of a handle drag (see FigureStore::mouNansa).
    virtual void mouNansa(int, int, int, double, double) { }
    // The drawing at an index replaced (a drag of its body).
    virtual void substitueix(int, const Figure &) { }
    // The next drawing of this kind starts with its style.
    virtual void recordaEstil(const Figure &) { }
    // The drawings in drawing order (index 0 drawn first).
    virtual const QList<Figure> &figures() const;
    // Changes with every change of the drawings or the selection, so that
    // what the canvas keeps of them (the painted layer, the prepared hit
    // tests) is rebuilt only then.
    virtual quint64 versio() const { return 0; }
    // Called after every change of the drawings or the selection; one
    // listener, replaced by the next call.
    virtual void enCanviar(std::function<void()>) { }
};

class CapaScripts;

class DrawingCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingCanvasView(QWidget *parent = nullptr);
    ~DrawingCanvasView() override;

    // --- Inputs ---
    // A list of the canvas's own (snapshots, previews).
    void setSerie(const QList<Candle> &candles);
    // The model's list, read where it lives and never copied: a second
    // reference held across the model's in-place write of the live bar
    // would make that write copy the whole history. The list must outlive
    // the canvas (or be replaced); call again after every change of it.
    void enllacaSerie(const QList<Candle> *candles);
    const QList<Candle> &candles() const { return m_font ? *m_font : m_propia; }
    void setViva(EspelmaViva *viva);
    void setOpcions(const OpcionsGrafic &o);
    const OpcionsGrafic &opcions() const { return m_opcions; }
    void setTema(const TemaLlenc &t);
    void setDecimals(int d);
    // Creates a price alert of the chart's symbol (price, note); absent: the
    // context menu offers no alert.
    std::function<void(double, QString)> onPosaAvis;
    // The new-alert box opened from the context menu, while it is open.
    QWidget *quadreAvisObert() const { return m_quadreAvis; }
    void obreQuadreAvis(double preu, QPoint global);
    // The price alerts of the chart's symbol, drawn as lines with labels.
    void setAvisos(const QList<AvisPreu> &avisos);
    const QList<AvisPreu> &avisos() const { return m_avisos; }
    // Moves (id, price) and removes (id) an alert; given by the terminal.
    std::function<void(qint64, double)> onMouAvis;
    std::function<void(qint64)> onTreuAvis;
    // The alerts as painted: the one being dragged at its dragged price.
    QList<AvisPreu> avisosPintats() const;
    // The box of an existing alert, while it is open.
    QWidget *quadreAvisTriat() const { return m_quadreTriat; }
    // Where the open alert's box points, in the canvas: the x it was opened
    // at and the line's height under transform `t`, held inside the plot;
    // none when no such box is open or its alert is gone.
    std::optional<QPointF> ancoraQuadreAvis(const ChartTransform &t) const;
    // The centre of the "+" button that creates an alert, while it shows.
    std::optional<QPointF> centreBotoAlarma() const;
    // The backend client a trend-line drawing's alert goes through.
    void setApi(QuorvelAPI *api) { m_api = api; }
    // The alert button's action for the drawing at `index`, answering whether
    // the alert was placed; none for an index outside the list or a kind
    // without alerts. The drawing is looked up again when the action runs,
    // by its id.
    std::function<QCoro::Task<bool>()> avisDeFigura(int index);

private:
    // The alert line dragged on the plot or by its axis label.
    struct AvisAgafat {
        qint64 id = 0;
        double preu = 0;
        bool mogut = false;
    };
    std::optional<AvisAgafat> m_avisAgafat;
    bool m_gestBoto = false; // the press began on the "+" button
    std::optional<double> yBoto() const;
    QPointer<QWidget> m_quadreTriat;
    qint64 m_idTriat = 0; // the alert of the open box
    double m_xTriat = 0; // where along the plot it was opened
    QPoint m_ancoraTriat; // where the box pointed when last placed
    void segueixQuadreTriat();
    bool premAvis(QPointF pos, bool eix);
    bool mouAvisAgafat(QPointF pos);
    bool deixaAvis(QPointF pos);
    void obreQuadreTriat(const AvisPreu &a, QPoint global);

public:
    void setSimbolIMarc(const QString &simbol, const QString &marc);
    void setMarques(const QList<Marca> &m);
    void setForaHores(const std::optional<ForaHores> &f);
    void setIndicadors(QList<IndicadorLlenc> ind);
    // Gives the indicator form back (the canvas holds none until the next
    // setIndicadors), so that a new form can reuse its storage.
    QList<IndicadorLlenc> treuIndicadors() { return std::exchange(m_indicadors, {}); }
    void setFigures(FiguresLlenc *f);
    // What the user's scripts draw over the price (not owned; none: nothing).
    void setCapaScripts(CapaScripts *c);
    CapaScripts *capaScripts() const { return m_capaScripts; }
    void setMemoriaVista(MemoriaVista *m);
    void setActiveTool(const std::optional<QString> &eina);
    const std::optional<QString> &activeTool() const { return m_eina; }
    void setEditingIndex(const std::optional<int> &i);
    const std::optional<int> &editingIndex() const { return m_editant; }
    // Builds the property editor of the drawing at an index, given the
    // action that closes it. With a builder the canvas shows the editor in
    // its floating panel while the editing index names a drawing, and a
    // double click on the selected drawing opens it.
    using ConstructorEditor = std::function<QWidget *(int index, std::function<void()> tanca)>;
    void setConstructorEditor(ConstructorEditor c);
    // Fills the context menu's style-templates submenu for the drawing with
    // this id; without it the submenu is left out.
    using OmpleMenuPlantilla = std::function<void(QMenu *, const QUuid &)>;
    void setMenuPlantilla(OmpleMenuPlantilla f) { m_menuPlantilla = std::move(f); }
    PanellEditor *panellEditor() const { return m_panell; }
    void setGraficSencer(bool sencer);
    void setVersioReplay(const std::optional<int> &v);
    // While set, a click picks the replay's start bar.
    void setTriantEspelma(bool triant);
    // Unix seconds now, for the countdown; the system clock unless a test
    // gives another.
    void setRellotge(std::function<qint64()> r);
    // Places the pointer over the price pane, as a hover would (the
    // offscreen renderer has no pointer).
    void simulaCursor(const QPointF &p);
    // Reads the cursor and hide modes again from the rail's preferences
    // (done when the canvas is shown and on every write to them).
    void relegeixPreferencies();
    // The preferences followed; the application's shared object unless a
    // test gives another.
    void setPreferencies(PreferenciesCarril *p);
    // Where image drawings find their pictures (none: placeholders).
    void setImatges(FontImatges *f);
    // The drawing being drawn, painted over the saved ones, and the point
    // the magnet snapped to; set by the drawing interactions.
    void setEsbos(const std::optional<Figure> &f);
    void setPuntImant(const std::optional<QPointF> &p);
    // The drawing under a pane point and what of it, as a click or a hover
    // sees it (visible drawings only, the selected one first).
    std::optional<std::pair<int, FigureHit>> figuraSotaPunt(QPointF punt);
    // The candle under the crosshair, for the status line.
    const std::optional<Candle> &cursorEspelma() const { return m_cursorEspelma; }
    // The candle whose volume the volume legend shows: the one under the
    // crosshair (the live bar with its current values when it is the last),
    // else the last visible one.
    std::optional<Candle> etiquetaVolum(const QList<Candle> &visibles) const;

    // --- View state, read by tests and the terminal ---
    const std::optional<ViewportZoom> &viewport() const { return m_viewport; }
    void setViewport(const std::optional<ViewportZoom> &v);
    const std::optional<RangPreu> &rangPreusAuto() const { return m_rangAuto; }
    double desplacamentPreuManual() const { return m_desplacament; }
    double escalaPreuManual() const { return m_escala; }
    std::optional<double> pivotPreuManual() const { return m_pivot; }
    std::optional<QRectF> seleccioArea() const;

    // The transform of a frame of the current size and state.
    ChartTransform transformActual() const;
    double ampleSubfinestra() const;
    double alcadaSubfinestra() const;

    void reiniciaEscalaPreu();
    void vesAlMomentActual();
    void segueixReplay();
    void avisaSiCalMesHistoria();
    void gestioScroll(double deltaX, double deltaY, double aX);
    void gestioMagnify(double factor, double aX);
    // The key handler: true when the key was used.
    bool teclaPremuda(QKeyEvent *e);

    // Paints one whole frame into a painter of the widget's size (clipped
    // by the painter to what needs repainting).
    void pinta(QPainter &p);
    // Paints a frame as the widget does: when only the pointer moved since
    // the last frame, the kept picture of the chart and the crosshair over
    // it.
    void pintaFotograma(QPainter &p);
    // Where the pointer's marks (crosshair, its labels, the alert button)
    // lie as things stand: a pointer move repaints the old and the new.
    QRegion regioMarquesCursor() const;

    // Every repaint the canvas asks for by itself marks the kept picture
    // stale; a pointer move that only moves the crosshair asks for its
    // repaint through QWidget::update and keeps it.
    void update();
    void update(const QRect &r);
    void update(const QRegion &r);
    void update(int x, int y, int w, int h) { update(QRect(x, y, w, h)); }
    // What a change of the live bar repaints: its column to the right edge
    // (from the previous point on a line), the bands of its old and new
    // close, the volume legend, and whatever scale the bar takes part in:
    // the area's gradient, the volume bars.
    QRegion regioViva() const;

    BotoAra *botoAra() const { return m_botoAra; }
    BotoCantonada *botoCantonada() const { return m_botoCantonada; }

Q_SIGNALS:
    void necessitaMesHistoria(double abansDe);
    void graficSencerDemanat();
    void espelmaTriada(double temps);
    void activeToolChanged(const std::optional<QString> &eina);
    void editingIndexChanged(const std::optional<int> &i);
    void ajustaIndicador(const QString &id);
    void cursorEspelmaChanged(const std::optional<Candle> &c);
    void bancAcabat();
    // A legend's show, hide or remove: the chart's whole new indicator list.
    void indicadorsEditats(const QList<Indicador> &llista);
    // A strategy legend's report button.
    void informeDemanat(const QString &id);
    // A failure to tell the user in one line (placing a picture).
    void error(const QString &text);
    // The picture that failed before has now been placed: the line above,
    // when it still shows, is no longer true.
    void errorSuperat(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // The chart without the pointer's marks, kept between frames in which
    // only the pointer moves, with what the marks are placed by.
    struct CapaBase {
        QImage imatge; // drawn on the first frame that can reuse it
        bool bruta = true;
        QSize mida;
        double dpr = 0;
        std::optional<ChartTransform> t;
        double ample = 0, hPreu = 0;
        QRegion marques; // where the last frame painted the pointer's marks
    };
    CapaBase m_capaBase;
    void pintaBase(QPainter &p);
    void pintaMarquesCursor(QPainter &p);

    struct Panells {
        double preu = 0;
        double volum = 0;
        QList<double> propis;
    };
    struct Fotograma;
    Fotograma calcula() const;
    Panells alcades() const;
    double interval() const;
    void programaFinestraInicial();
    void actualitzaRangAuto(const ViewportZoom &v);
    void actualitzaEspelmaSotaCursor(double x, const ChartTransform &t);
    void buidaEspelmaSotaCursor();
    void acabaGest();
    void serieCanviada();
    void colocaBotons();
    void tickTrackpad();
    void afegeixAlTrackpad();

    // Inputs
    const QList<Candle> &serie() const { return candles(); }
    QList<Candle> m_propia;
    const QList<Candle> *m_font = nullptr;
    // First and last time of the list as last seen, to tell what changed.
    std::optional<qint64> m_primerTemps;
    std::optional<qint64> m_darrerTemps;
    EixTemps m_eix;
    double m_interval = 3600;
    QPointer<EspelmaViva> m_viva;
    OpcionsGrafic m_opcions;
    TemaLlenc m_tema = TemaLlenc::clar();
    int m_decimals = 2;
    QPointer<QWidget> m_quadreAvis;
    QList<AvisPreu> m_avisos;
    QString m_simbol;
    QuorvelAPI *m_api = nullptr;
    static QCoro::Task<bool> posaAvisDeFigura(QPointer<DrawingCanvasView> llenc, int index, QUuid id);
    QString m_marc;
    QList<Marca> m_marques;
    std::optional<ForaHores> m_foraHores;
    QList<IndicadorLlenc> m_indicadors;
    // The lines' pyramids for frames that gather them per pixel column.
    ColumnesIndicadors m_piramides;
    CapaScripts *m_capaScripts = nullptr;
    FiguresLlenc m_senseFigures;
    FiguresLlenc *m_figures = &m_senseFigures;
    MemoriaVista *m_memoria = nullptr;
    std::optional<QString> m_eina;
    std::optional<int> m_editant;
    ConstructorEditor m_constructorEditor;
    OmpleMenuPlantilla m_menuPlantilla;
    PanellEditor *m_panell = nullptr;
    void actualitzaPanell();
    bool m_graficSencer = false;
    std::optional<int> m_versioReplay;
    bool m_triant = false;
    std::function<qint64()> m_rellotge;
    QString m_modeCursor = QStringLiteral("creu");
    bool m_amagaIndicadors = false;
    bool m_amagaDibuixos = false;
    QPointer<PreferenciesCarril> m_preferencies;
    FontImatges *m_imatges = nullptr;
    ImatgesEscalades m_escalades; // pictures at the size shown, kept across pans
    std::optional<Figure> m_esbos;
    std::optional<QPointF> m_puntImant;

    // View state
    std::optional<ViewportZoom> m_viewport;
    bool m_finestraProgramada = false;
    std::optional<RangPreu> m_rangAuto;
    double m_desplacament = 0;
    double m_escala = 1;
    std::optional<double> m_pivot;
    std::optional<double> m_fraccioPivot;
    std::optional<QPointF> m_cursor;
    std::optional<double> m_cursorEix;
    std::optional<Candle> m_cursorEspelma;
    // The gesture in progress
    enum class Gest { cap, pane, eix };
    Gest m_gest = Gest::cap;
    QPointF m_inici;
    Qt::KeyboardModifiers m_modificadors;
    bool m_gestArea = false;
    std::optional<QPointF> m_fiArea;
    std::optional<QRectF> m_lupa;
    std::optional<ViewportZoom> m_viewportPan;
    std::optional<double> m_desplacamentPan;
    std::optional<RangPreu> m_rangPan;
    std::optional<double> m_escalaDrag;
    std::optional<QPointF> m_ona;
    double m_iniciOna = 0;
    // Trackpad coalescing, one delivery per frame
    AcumuladorTrackpad m_trackpad;
    QTimer *m_fotograma = nullptr;
    QTimer *m_banc = nullptr;
    int m_tickBanc = 0;
    bool m_monitor = false;

    // Where the last frame painted the live bar.
    struct Pintada {
        bool valida = false;
        double x = 0;
        QList<double> ys;
        double volum = 0; // of the live bar
        RastreSerie serie;
        RastreSerie volums;
    };
    Pintada m_pintada;

    BotoAra *m_botoAra = nullptr;
    BotoCantonada *m_botoCantonada = nullptr;

    // The figures layer as last painted: the visible drawings' bodies and
    // handles, kept while nothing they depend on changes, so that a
    // crosshair move or a live tick only lays the image down again.
    struct ClauCapaFigures;
    struct CapaFigures {
        QImage imatge;
        std::shared_ptr<ClauCapaFigures> clau;
    };
    CapaFigures m_capaFigures;
    int m_iniciLlegendes = 30;
    void pintaCapaFigures(QPainter &p, const ChartTransform &t, const QRectF &pane);
    QList<int> figuresVisibles() const;
    void figuresCanviades();
    // The hit tests of the drawings, prepared for one state of them.
    std::shared_ptr<FiguraSotaPreparada> m_sota;
    std::shared_ptr<ClauCapaFigures> m_clauSota;
    std::shared_ptr<ClauCapaFigures> clauActual(const ChartTransform &t, double dpr) const;

    // --- Indicator legends (DrawingCanvasView_Llegendes.cpp) ---
public:
    // The computed series and the scripts' latest results, which the
    // legends and the double click on an indicator line read.
    void setCalculats(const IndicadorsCalculats &c);
    const IndicadorsCalculats &calculats() const { return m_calculats; }
    void setResultatsScripts(const QMap<QString, ResultatPine> &r);
    // The rows now shown: the price pane's column, then the volume pane's,
    // then one per own pane, in order.
    QList<LlegendaIndicador *> llegendes() const;
    // The visible instance drawn over the price with a line under a pane
    // point (the latest of the list wins).
    std::optional<QString> indicadorSotaPunt(QPointF punt, const ChartTransform &t) const;
    // Where the price pane's legends start: under the status line laid over
    // the chart, however many lines it takes.
    void setIniciLlegendes(int y);
    int iniciLlegendes() const { return m_iniciLlegendes; }

private:
    void refesLlegendes();
    void colocaLlegendes();
    void actualitzaValorsLlegendes();
    void posaValorVolum(const std::optional<QString> &valor);
    LlegendaIndicador *novaLlegenda(const Indicador &ind, std::optional<QString> valor);
    IndicadorsCalculats m_calculats;
    QMap<QString, ResultatPine> m_resultatsScripts;
    QString m_empremtaLlegendes;
    QList<QPointer<LlegendaIndicador>> m_llegendesPreu;
    QPointer<LlegendaIndicador> m_llegendaVolum;
    QList<QPointer<LlegendaIndicador>> m_llegendesPanells;

    // --- Drawing with the pointer, and moving drawings
    // (DrawingCanvasView_Dibuix.cpp) ---
public:
    static inline const QString clauMantenirEina = QStringLiteral("eina.mantenir");
    void setModeImant(ModeImant m) { m_modeImant = m; }
    ModeImant modeImant() const { return m_modeImant; }
    // Seconds between the two clicks of a double click (0.4).
    void setDoubleClickWindow(double s) { m_doubleClickWindow = s; }
    const std::optional<EsbosDibuix> &esbosDibuix() const { return m_esbosDibuix; }
    const std::optional<QPointF> &puntImant() const { return m_puntImant; }
    std::optional<int> dragIndex() const { return m_dragIndex; }
    // A change and the end of a pane gesture while `tool` is active.
    void canviDibuix(const QString &tool, QPointF inici, QPointF lloc, const ChartTransform &t);
    void fiDibuix(const QString &tool, QPointF inici, QPointF lloc, const ChartTransform &t);
    void creaEinaDUnPunt(const QString &tool, const ChartTransform &t);
    void acabaEsbos(std::optional<QPointF> a, const ChartTransform &t);
    // Ends a free-count drawing: at a double click's place, or without one
    // from the keyboard (the rubber band then is no point of it).
    void tancaPoligonal(std::optional<QPointF> aPixel, const ChartTransform &t);
    bool isDoubleClick(QPointF a);
    // The chart point for a pane point after the magnet and the Shift
    // constraint; moves the magnet ring.
    std::optional<FigurePoint> puntIAnell(
        QPointF punt, const ChartTransform &t, const std::optional<FigurePoint> &ancora);
    // Cancels the sketch (a tool change, Escape).
    void cancellaEsbos();
    // The quick toolbar of the selected drawing (hidden while none is due).
    BarraRapidaView *barraRapida() const { return m_barraRapida; }
    void actualitzaBarraRapida();
    // Pictures: uploads go through the cache; a placed picture is an
    // "imatge" drawing centred at `centre` (the pane's middle by default).
    void setCacheImatges(CacheImatges *c);
    QCoro::Task<void> posaImatge(QString cami, std::optional<QPointF> centre);
    void afegeixImatge(const QString &src, QSize pixels, std::optional<QPointF> centre);

private:
    bool esEinaDeDibuix() const;
    void posaEsbos(std::optional<EsbosDibuix> e);
    void posaAnell(const std::optional<QPointF> &p);
    void donaEina(bool mesura);
    // Press on no tool: what is under the pointer, for moving it.
    void startDrag(QPointF a, const ChartTransform &t);
    bool canviFigura(QPointF inici, QPointF lloc, const ChartTransform &t);
    void fiSeleccio(QPointF inici, QPointF lloc, const ChartTransform &t);
    void actualitzaCursorForma(QPointF a);

    ModeImant m_modeImant = ModeImant::apagat;
    std::optional<EsbosDibuix> m_esbosDibuix;
    bool m_gestEnCurs = false;
    bool m_gestTanca = false;
    std::optional<FigurePoint> m_puntPremuda;
    bool m_mesuraAmbShift = false;
    std::optional<double> m_lastClickTime;
    std::optional<QPointF> m_lastClickLocation;
    double m_doubleClickWindow = 0.4;
    FigureHit m_dragKind;
    std::optional<int> m_dragIndex;
    // While a replay chooses its start, the drawing under the press: it is
    // selected once the gesture is no longer a click, so that a click picks
    // the bar alone.
    std::optional<int> m_seleccioDiferida;
    std::optional<QList<QPointF>> m_baseArrossega;
    BarraRapidaView *m_barraRapida = nullptr;
    QPointer<CacheImatges> m_cacheImatges;
    QString m_errorImatge; // the last picture failure reported, until one is placed
    void triaImatge();
    bool m_barraRapidaProgramada = false;
    void programaBarraRapida();
};
