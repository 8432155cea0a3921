#include "Terminal/TerminalView.h"

#include "Closca/NavegacioClosa.h"
#include "Figures/BotoEina.h"
#include "Figures/DrawingToolRailView.h"
#include "Figures/EditorFiguraView.h"
#include "Figures/FigureHitTest.h"
#include "Figures/GrupsEines.h"
#include "Fonaments/CodisColor.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/DrawingCanvasView.h"
#include "Figures/BarraFavoritsView.h"
#include "Grafic/Rendiment.h"
#include "Grafic/TemaLlenc.h"
#include "Kit/MonitorTeclat.h"
#include "Kit/Paleta.h"
#include "Ordres/AvisosDisparats.h"
#include "Temes/ComprovacionsTema.h"
#include "Temes/EdicioTema.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/EinesTerminal.h"
#include "Terminal/LiniaEstat.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

// The canvas's view of the drawing store.
class FiguresTerminal final : public FiguresLlenc {
public:
    explicit FiguresTerminal(FigureStore *store)
        : m_store(store)
    {
        const auto canvi = [this] {
            ++m_versio;
            if (m_enCanviar)
                m_enCanviar();
        };
        // Connected through a member: the connections end with this object.
        QObject::connect(store, &FigureStore::figuresChanged, &m_context, canvi);
        QObject::connect(store, &FigureStore::selectedChanged, &m_context, canvi);
        QObject::connect(store, &FigureStore::multiplesChanged, &m_context, canvi);
    }
    const QList<Figure> &figures() const override { return m_store->figures(); }
    quint64 versio() const override { return m_versio; }
    void enCanviar(std::function<void()> f) override { m_enCanviar = std::move(f); }
    qsizetype count() const override { return m_store->figures().size(); }
    std::optional<int> seleccionada() const override { return m_store->selected(); }
    void setSeleccionada(std::optional<int> i) override { m_store->setSelected(i); }
    QSet<int> multiples() const override { return m_store->multiples(); }
    void setMultiples(const QSet<int> &m) override { m_store->setMultiples(m); }
    bool copia(const ChartTransform &t) override { return m_store->copia(t); }
    bool enganxa(const ChartTransform &t) override { return m_store->enganxa(t); }
    void remove(int i) override { m_store->remove(i); }
    void esborraMultiples() override { m_store->esborraMultiples(); }
    void afegeix(const Figure &f) override { m_store->add(f); }
    void mouNansa(int at, int ex, int ey, double t, double preu) override { m_store->mouNansa(at, ex, ey, t, preu); }
    void recordaEstil(const Figure &f) override { m_store->recordaEstil(f); }
    void substitueix(int i, const Figure &f) override
    {
        QList<Figure> llista = m_store->figures();
        if (i < 0 || i >= llista.size())
            return;
        llista[i] = f;
        m_store->setFigures(llista);
    }
    QSet<int> dinsRect(const QRectF &r, const ChartTransform &t) const override
    {
        return figuresDinsRect(m_store->figures(), r, t);
    }

private:
    FigureStore *m_store;
    quint64 m_versio = 0;
    std::function<void()> m_enCanviar;
    QObject m_context;
};

namespace {

// One refresh of what the terminal shows from its state, counted in the
// performance log as one evaluation of the terminal's content.
void comptaCos()
{
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("terminal.body"), 0);
}

// An empty slot for a part of the terminal that other code fills.
QWidget *ranura(const QString &nom, QWidget *pare, Qt::Orientation o)
{
    auto *w = new QWidget(pare);
    w->setObjectName(nom);
    QBoxLayout *l = o == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(w))
                                        : static_cast<QBoxLayout *>(new QVBoxLayout(w));
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

} // namespace

TerminalView::TerminalView(QuorvelAPI &api, NavegacioClosa *navegacio, QWidget *parent, const Entorn *entorn)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_estat(new QSettings(this))
{
    setObjectName(QStringLiteral("terminal"));
    m_estat.setAPI(&m_api);
    m_figuresLlenc = std::make_unique<FiguresTerminal>(m_estat.figures());
    m_calaixVisible = QSettings().value(clauCalaixVisible, true).toBool();

    // Top bar over the main row: rail, chart area, symbol list.
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    m_barraSuperior = ranura(QStringLiteral("barraSuperior"), this, Qt::Horizontal);
    columna->addWidget(m_barraSuperior);
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    columna->addLayout(fila, 1);
    m_carril = ranura(QStringLiteral("carrilEines"), this, Qt::Vertical);
    fila->addWidget(m_carril);
    m_railView = new DrawingToolRailView(accionsCarril(), temaAplicada(), m_carril);
    m_carril->layout()->addWidget(m_railView);
    connect(this, &TerminalView::activeToolChanged, m_railView, &DrawingToolRailView::refresca);
    connect(figureStore(), &FigureStore::figuresChanged, m_railView, &DrawingToolRailView::refresca);

    // The chart area: the chart block (banner, canvas with its overlays,
    // replay bar) over the positions drawer.
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("areaGrafic"));
    m_area->setMinimumSize(ampleMinim, 400);
    m_area->installEventFilter(this);
    auto *capsaArea = new QVBoxLayout(m_area);
    capsaArea->setContentsMargins(0, 0, 0, 0);
    capsaArea->setSpacing(0);
    m_bloc = new QWidget(m_area);
    m_bloc->setObjectName(QStringLiteral("blocGrafic"));
    m_bloc->setMinimumSize(ampleMinim, 200);
    m_capsaBloc = new QVBoxLayout(m_bloc);
    m_capsaBloc->setContentsMargins(0, 0, 0, 0);
    m_capsaBloc->setSpacing(0);
    m_baner = ranura(QStringLiteral("banerAvisos"), m_bloc, Qt::Vertical);
    m_capsaBloc->addWidget(m_baner);
    m_barraReplay = ranura(QStringLiteral("barraReplay"), m_bloc, Qt::Vertical);
    m_capsaBloc->addWidget(m_barraReplay);
    capsaArea->addWidget(m_bloc, 1);
    m_calaix = ranura(QStringLiteral("calaix"), m_area, Qt::Vertical);
    capsaArea->addWidget(m_calaix);
    fila->addWidget(m_area, 1);
    m_llista = ranura(QStringLiteral("llistaSimbols"), this, Qt::Vertical);
    fila->addWidget(m_llista);

    m_linia = new StatusLineView(m_entorn);
    m_linia->setOnTitol([this] { setMostraCerca(true); });
    m_linia->setOnNumeros([this](bool mostra) { posaNumeros(mostra); });
    m_estatView = new EstatView(m_entorn);
    m_liniaViva = new LiniaEstatViva(grafic()->cursorEspelma(), m_linia, this);
    refesCanvas();

    TerminalGrafic *g = grafic();
    connect(g, &TerminalGrafic::candlesCanviades, this, [this] {
        alimentaSerie();
        alimentaLinia();
        alimentaEstat();
    });
    connect(g, &TerminalGrafic::vivaCanviada, this, &TerminalView::alimentaViva);
    connect(g, &TerminalGrafic::enDirecteCanviat, this, &TerminalView::alimentaEstat);
    connect(g, &TerminalGrafic::errorCanviat, this, &TerminalView::alimentaEstat);
    connect(g, &TerminalGrafic::replayCanviat, this, [this] {
        alimentaEstat();
        if (m_canvas) {
            m_canvas->setForaHores(std::nullopt);
            m_canvas->setVersioReplay(grafic()->replay() ? std::optional<int>(grafic()->ajustReplay()) : std::nullopt);
        }
    });
    connect(g, &TerminalGrafic::foraHoresCanviat, this, [this] {
        const auto &f = grafic()->foraHores();
        // No out-of-hours price over a replayed chart.
        if (m_canvas)
            m_canvas->setForaHores(f && !grafic()->replay() ? std::optional<ForaHores>(ForaHores{f->preu, f->sessio})
                                                             : std::nullopt);
    });
    connect(&m_estat, &CarregaGrafic::sessioCaducada, this, &TerminalView::sessioCaducada);
    connect(&m_estat, &CarregaGrafic::simbolCanviat, this, [this] {
        setEditingIndexEstil(std::nullopt);
        refesCanvas();
    });
    connect(&m_estat, &CarregaGrafic::marcCanviat, this, &TerminalView::refesCanvas);
    connect(&m_estat, &CarregaGrafic::seleccioAmagada, this, [this] { setEditingIndexEstil(std::nullopt); });
    connect(&m_estat, &CarregaGrafic::infoSimbolCanviada, this, [this] { m_linia->setInfo(m_estat.infoSimbol()); });
    connect(&m_estat, &CarregaGrafic::marquesCanviades, this, [this] {
        if (m_canvas)
            m_canvas->setMarques(m_estat.marques());
    });
    connect(&m_estat, &CarregaGrafic::opcionsCanviades, this, &TerminalView::alimentaOpcions);
    connect(&m_estat, &CarregaGrafic::temaCanviat, this, &TerminalView::alimentaTema);
    connect(&m_estat, &CarregaGrafic::dibuixosCanviat, this, &TerminalView::alimentaEstat);

    if (m_navegacio)
        connect(m_navegacio, &NavegacioClosa::canviat, this, &TerminalView::obreDemanat);
    obreDemanat();

    monitorTeclat(this, [this](QKeyEvent *e, QWidget *desti) { return teclaPremuda(e, desti); });
    // Hidden, the terminal takes no keys meant for other screens.
    setEnabled(m_activa);
    alimentaTema();
    alimentaOpcions();
    alimentaEstat();

    construeixFavorits();
    m_desaTerminal = std::make_unique<DesaTerminal>(this);
    MarcsTerminal *marcs = m_desaTerminal->marcs();
    connect(marcs, &MarcsTerminal::colorsAplicats, this,
        [this](const TemaColors &c) { posaVoresIMetxes(c, true); });
    connect(marcs, &MarcsTerminal::colorsSeguits, this,
        [this](const TemaColors &c) { posaVoresIMetxes(c, false); });
    connect(marcs, &MarcsTerminal::aplicacioFallida, this, &TerminalView::temaNoAplicat);
    construeixReplay();
    connectaIndicadors();
    connectaScripts();
    construeixBarra();
    connectaPickerIAjustos();
    construeixCalaix();
    construeixLlista();
    construeixAvisos();
    // The saved layout (a drawer hidden before a restart) holds from the
    // start, not only after the first change.
    aplicaDisposicio();
}

TerminalView::~TerminalView()
{
    // Nothing the model still reports while it closes may reach the views
    // being taken down here.
    disconnect(grafic(), nullptr, this, nullptr);
    disconnect(&m_estat, nullptr, this, nullptr);
    // The replay bar follows the canvas's moves by asking this view: the
    // canvas's last events, sent while this view is taken down, are not its.
    soltaReplay();
    soltaBarra();
    soltaLlista();
    delete m_capaCerca; // the search sheet reads the list and the save gate
    m_estat.atura();
    // The overlays live inside the canvas but are owned here.
    m_linia->setParent(nullptr);
    m_estatView->setParent(nullptr);
    delete m_linia;
    delete m_estatView;
}

// --- The window's interface ---

void TerminalView::setActiva(bool activa)
{
    if (activa == m_activa)
        return;
    m_activa = activa;
    ++m_canvisActiva;
    setEnabled(activa);
    m_estat.setActiva(activa);
    activaLlista();
}

void TerminalView::setTemaDemanat(const std::optional<QString> &nom)
{
    if (!nom)
        return;
    // Taken at once and cleared, so that asking for the same name again
    // applies it again.
    if (aplicaTemaDemanat)
        aplicaTemaDemanat(*nom);
    m_temaDemanat = std::nullopt;
    Q_EMIT temaDemanatCanviat(std::nullopt);
}

void TerminalView::obreDemanat()
{
    if (m_navegacio && m_navegacio->simbolDemanat()) {
        const QString s = *m_navegacio->simbolDemanat();
        m_navegacio->setSimbolDemanat(std::nullopt);
        seleccionaSimbol(s);
    }
}

void TerminalView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (QWidget *w = window(); w && w != m_finestra) {
        if (m_finestra)
            m_finestra->removeEventFilter(this);
        m_finestra = w;
        w->installEventFilter(this);
    }
    apareix();
}

void TerminalView::apareix()
{
    if (m_mostrat)
        return;
    m_mostrat = true;
    m_fonsDit = temaAplicada().fonsHex;
    Q_EMIT tema(m_estat.tema());
    m_estat.arrenca();
    m_disparats->arrenca();
}

// --- Errors ---

void TerminalView::anota(std::exception_ptr e)
{
    grafic()->anota(e);
}

void TerminalView::setError(const std::optional<QString> &text)
{
    grafic()->setError(text);
}

// --- The canvas ---

void TerminalView::refesCanvas()
{
    // The overlays move to the new canvas; they must not die with the old one.
    m_linia->setParent(nullptr);
    m_estatView->setParent(nullptr);
    if (m_canvas) {
        m_canvas->hide();
        m_canvas->deleteLater();
    }
    m_canvas = new DrawingCanvasView(m_bloc);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->installEventFilter(this);
    m_capsaBloc->insertWidget(1, m_canvas, 1);
    m_linia->setParent(m_canvas);
    m_estatView->setParent(m_canvas);

    DrawingCanvasView *c = m_canvas;
    c->setMemoriaVista(&m_memoria);
    c->setSimbolIMarc(simbol(), marc());
    c->setFigures(m_figuresLlenc.get());
    c->setViva(&m_viva);
    c->setTema(TemaLlenc(temaAplicada()));
    c->setOpcions(m_estat.opcions());
    c->setDecimals(grafic()->decimals());
    c->setMarques(m_estat.marques());
    c->setActiveTool(m_activeTool);
    c->setEditingIndex(m_editingIndexEstil);
    c->setConstructorEditor([this](int i, std::function<void()> tanca) -> QWidget * {
        FigureStore *store = m_estat.figures();
        if (i < 0 || i >= store->figures().size())
            return nullptr;
        EntradesEditor e;
        e.store = store;
        e.id = store->figures().at(i).id;
        e.fonsClar = temaAplicada().fonsClar;
        e.decimals = grafic()->decimals();
        e.propisMarcs = m_estat.propisMarcs();
        e.api = &m_api;
        e.simbol = simbol();
        e.plantilles = m_estat.plantillesStore();
        e.onTanca = std::move(tanca);
        e.obreOperar = [this](const PeticioOrdre &p) { obreOperar(p); };
        e.onAvis = m_canvas->avisDeFigura(i);
        return new EditorFiguraView(std::move(e));
    });
    c->onPosaAvis = [this](double preu, const QString &nota) { posaAvis(preu, nota); };
    c->setApi(&m_api);
    c->setAvisos(m_estat.avisos());
    c->onMouAvis = [this](qint64 id, double preu) { mouAvis(id, preu); };
    c->onTreuAvis = [this](qint64 id) { treuAvis(id); };
    c->setModeImant(EinesTerminal::modeImant(QSettings()));
    c->setGraficSencer(m_graficSencer);
    c->enllacaSerie(&grafic()->candles());

    connect(c, &DrawingCanvasView::necessitaMesHistoria, this,
        [this](double abansDe) { grafic()->demanaMesHistoria(qint64(abansDe)); });
    connect(c, &DrawingCanvasView::graficSencerDemanat, this, &TerminalView::alternaGraficSencer);
    connect(c, &DrawingCanvasView::espelmaTriada, this, [this](double temps) {
        if (grafic()->replay())
            grafic()->triaInici(qint64(temps));
    });
    connect(c, &DrawingCanvasView::activeToolChanged, this, &TerminalView::setActiveTool);
    connect(c, &DrawingCanvasView::editingIndexChanged, this, &TerminalView::setEditingIndexEstil);
    connect(c, &DrawingCanvasView::ajustaIndicador, this, [this](const QString &id) { setIndicadorEnAjust(id); });
    connect(c, &DrawingCanvasView::cursorEspelmaChanged, this,
        [this](const std::optional<Candle> &v) { grafic()->cursorEspelma()->setVela(v); });

    c->show();
    m_linia->show();
    alimentaLinia();
    alimentaEstat();
    Q_EMIT canvasRefet(c);
}

void TerminalView::alimentaSerie()
{
    comptaCos();
    if (m_canvas) {
        m_canvas->enllacaSerie(&grafic()->candles());
        m_canvas->setDecimals(grafic()->decimals());
    }
}

void TerminalView::alimentaViva()
{
    comptaCos();
    // A price moves only the live bar; the symbol, options and day change
    // come through their own signals.
    m_viva.setEspelma(grafic()->espelmaViva());
    m_liniaViva->setUltima(darreraBarra(grafic()->candles(), m_viva.espelma()));
}

void TerminalView::alimentaLinia()
{
    comptaCos();
    const QList<Candle> &candles = grafic()->candles();
    m_linia->setSimbolIMarc(simbol(), marc());
    m_linia->setInfo(m_estat.infoSimbol());
    m_linia->setDecimals(grafic()->decimals());
    const OpcionsGrafic &o = m_estat.opcions();
    m_linia->setOpcions(o.eVolum, o.eOhlc, o.eCanvi, o.eDia ? variacioDia(candles) : std::nullopt);
    m_linia->setCompacte(estret());
    // The live bar in place of the stored one, so the hovered last bar and
    // the resting line both show current values.
    m_liniaViva->setUltima(darreraBarra(candles, m_viva.espelma()));
    m_linia->adjustSize();
}

void TerminalView::alimentaEstat()
{
    comptaCos();
    TerminalGrafic *g = grafic();
    // A replay is never shown as live, even with the source still connected.
    m_estatView->setEstat(g->fontEspelmes(), g->candles().size(), g->enDirecte() && !g->replay(), g->error());
    m_estatView->setAvisDibuixos(m_estat.dibuixosFallits());
    colocaCapes();
}

void TerminalView::alimentaTema()
{
    comptaCos();
    const TemaAplicada &t = temaAplicada();
    if (m_canvas)
        m_canvas->setTema(TemaLlenc(t));
    m_linia->setTema(t);
    m_estatView->setTema(t);
    if (m_favorits)
        m_favorits->setTema(t);
    if (m_railView)
        m_railView->setTema(t);
    QPalette p = palette();
    p.setColor(QPalette::Window, t.fons);
    p.setColor(QPalette::WindowText, ColorsCrom::tinta(t.fonsClar));
    setPalette(p);
    setAutoFillBackground(true);
    avisaColorsInvisibles();
    if (m_mostrat && t.fonsHex != m_fonsDit) {
        m_fonsDit = t.fonsHex;
        Q_EMIT tema(t);
    }
}

void TerminalView::posaVoresIMetxes(const TemaColors &colors, bool desa)
{
    OpcionsGrafic o = m_estat.opcions();
    QMap<QString, AnyCodableValue> canvis;
    const auto posa = [&canvis](QString &opcio, const QString &valor, const char *clau) {
        if (opcio == valor)
            return;
        opcio = valor;
        canvis.insert(QLatin1String(clau), AnyCodableValue(valor));
    };
    posa(o.voraPuja, colors.vora_puja, "vora_puja");
    posa(o.voraBaixa, colors.vora_baixa, "vora_baixa");
    posa(o.metxaPuja, colors.metxa_puja, "metxa_puja");
    posa(o.metxaBaixa, colors.metxa_baixa, "metxa_baixa");
    if (canvis.isEmpty())
        return;
    m_estat.setOpcions(o);
    if (desa && desaOpcioGrafic)
        desaOpcioGrafic(canvis);
}

void TerminalView::avisaColorsInvisibles()
{
    // The colours as drawn, borders and wicks resolved.
    const TemaAplicada &t = temaAplicada();
    TemaColors c;
    c.fons = toHex(t.fons);
    c.reixa = toHex(t.reixa);
    c.puja = toHex(t.puja);
    c.baixa = toHex(t.baixa);
    c.text = toHex(t.text);
    c.vora_puja = toHex(t.voraPuja);
    c.vora_baixa = toHex(t.voraBaixa);
    c.metxa_puja = toHex(t.metxaPuja);
    c.metxa_baixa = toHex(t.metxaBaixa);
    std::optional<QString> avis;
    for (const RecomanacioTema &r : recomanacionsTema(c)) {
        // Only what cannot be seen at all: a weak contrast is a matter of
        // taste, a contrast of 1 is a candle or wick in the background colour.
        const bool peca = r.codi == QLatin1String("puja") || r.codi == QLatin1String("baixa")
            || r.codi == QLatin1String("metxa_puja") || r.codi == QLatin1String("metxa_baixa");
        if (peca && r.nivell == QLatin1String("avis") && r.valor <= 1.0) {
            avis = EdicioTemes::text(r);
            break;
        }
    }
    m_estatView->setAvisTema(avis);
    colocaCapes();
}

void TerminalView::alimentaOpcions()
{
    if (m_canvas)
        m_canvas->setOpcions(m_estat.opcions());
    alimentaLinia();
}

void TerminalView::posaNumeros(bool mostra)
{
    OpcionsGrafic o = m_estat.opcions();
    o.eOhlc = mostra;
    o.eCanvi = mostra;
    m_estat.setOpcions(o);
    if (desaOpcioGrafic)
        desaOpcioGrafic({{QStringLiteral("e_ohlc"), AnyCodableValue(qint64(mostra ? 1 : 0))},
            {QStringLiteral("e_canvi"), AnyCodableValue(qint64(mostra ? 1 : 0))}});
}

bool TerminalView::estret() const
{
    return m_area->width() < ampleEstret;
}

void TerminalView::colocaCapes()
{
    if (!m_canvas)
        return;
    const int w = m_canvas->width();
    const int h = m_canvas->height();
    // Narrow: bottom-left, and only with an error; else top-right.
    const bool estreta = estret();
    const bool mostra = !m_estatView->text().isEmpty() && (!estreta || m_estatView->teAvis());
    m_estatView->setVisible(mostra);
    // The status line ends before the price axis and, beside it at the top,
    // before the badge's text (right-aligned in its frame), with a gap.
    const int xLinia = 10 - 4; // the title's highlight sticks out 4 points
    int finalLinia = int(m_canvas->ampleSubfinestra()) - 8;
    if (mostra) {
        const int ample = qMin(EstatView::ampleMaxim, qMax(0, w - 10 - 78));
        m_estatView->setFixedWidth(ample);
        m_estatView->adjustSize();
        if (estreta) {
            m_estatView->move(10, h - 10 - m_estatView->height());
        } else {
            m_estatView->move(w - 78 - ample, 8);
            const int text = m_estatView->fontMetrics()
                                 .boundingRect(QRect(0, 0, ample, h), Qt::TextWordWrap, m_estatView->text())
                                 .width();
            finalLinia = std::min(finalLinia, m_estatView->x() + ample - text - 12);
        }
        m_estatView->raise();
    }
    m_linia->setCompacte(estreta);
    m_linia->setAmpleMaxim(std::max(1, finalLinia - xLinia));
    m_linia->adjustSize();
    m_linia->move(xLinia, 8);
    m_linia->raise();
    int sotaCapes = m_linia->geometry().bottom();
    if (mostra && !estreta) {
        // The line folds no narrower than its widest figure and its title:
        // where that still reaches the badge's text, the badge folds into
        // the room left beside the line, or, with too little of it, moves
        // under the line. Text is never drawn over text.
        const int fiLinia = m_linia->geometry().right() + 12;
        const auto iniciText = [&] {
            const int ample = m_estatView->width();
            const int text = m_estatView->fontMetrics()
                                 .boundingRect(QRect(0, 0, ample, h), Qt::TextWordWrap, m_estatView->text())
                                 .width();
            return m_estatView->x() + ample - text;
        };
        if (fiLinia > iniciText()) {
            const int lloc = w - 78 - fiLinia;
            if (lloc >= ampleMinimInsignia) {
                m_estatView->setFixedWidth(lloc);
                m_estatView->adjustSize();
                m_estatView->move(w - 78 - lloc, 8);
            } else {
                m_estatView->move(m_estatView->x(), m_linia->geometry().bottom() + 4);
            }
            sotaCapes = std::max(sotaCapes, m_estatView->geometry().bottom());
        }
    }
    // One line ends at 30 points, where the legends have always started.
    m_canvas->setIniciLlegendes(std::max(30, sotaCapes + 4));
}

bool TerminalView::eventFilter(QObject *o, QEvent *e)
{
    if ((o == m_canvas || o == m_area) && e->type() == QEvent::Resize)
        colocaCapes();
    if ((o == m_canvas || o == m_area || o == m_carril || o == m_llista)
        && (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show
            || e->type() == QEvent::Hide))
        colocaFavorits();
    if (o == m_finestra && e->type() == QEvent::WindowStateChange && m_graficSencer && !m_finestra->isFullScreen()) {
        // Full screen left by the window's own control: full-chart mode ends
        // with it, restoring the list and drawer.
        m_pantallaCompletaPosadaPelSencer = false;
        surtDelGraficSencer();
    }
    return QWidget::eventFilter(o, e);
}

// --- Tool and layout state ---

void TerminalView::setActiveTool(const std::optional<QString> &eina)
{
    if (m_activeTool == eina)
        return;
    m_activeTool = eina;
    if (m_canvas)
        m_canvas->setActiveTool(eina);
    Q_EMIT activeToolChanged();
}

void TerminalView::setEditingIndexEstil(const std::optional<int> &i)
{
    if (m_editingIndexEstil == i)
        return;
    m_editingIndexEstil = i;
    if (m_canvas)
        m_canvas->setEditingIndex(i);
    Q_EMIT editingIndexEstilChanged();
}

void TerminalView::setIndicadorEnAjust(const std::optional<QString> &id)
{
    if (m_indicadorEnAjust == id)
        return;
    m_indicadorEnAjust = id;
    Q_EMIT indicadorEnAjustChanged();
}

void TerminalView::setMostraLlista(bool b)
{
    if (m_mostraLlista == b)
        return;
    m_mostraLlista = b;
    aplicaDisposicio();
}

void TerminalView::setMostraCerca(bool b)
{
    if (m_mostraCerca == b)
        return;
    m_mostraCerca = b;
    // A sheet given from outside is only shown; otherwise the terminal
    // builds its own each time.
    if (!m_fullCerca) {
        if (b)
            obreCercaPropia();
        else
            tancaCercaPropia();
    }
    aplicaDisposicio();
}

void TerminalView::posaFullCerca(QWidget *full)
{
    m_fullCerca = full;
    aplicaDisposicio();
}

void TerminalView::setCalaixVisible(bool b)
{
    if (m_calaixVisible == b)
        return;
    m_calaixVisible = b;
    QSettings().setValue(clauCalaixVisible, b);
    aplicaDisposicio();
}

void TerminalView::aplicaDisposicio()
{
    comptaCos();
    m_llista->setVisible(m_mostraLlista);
    m_calaix->setVisible(m_calaixVisible);
    if (m_fullCerca)
        m_fullCerca->setVisible(m_mostraCerca);
    Q_EMIT disposicioCanviada();
}

void TerminalView::alternaGraficSencer()
{
    if (m_graficSencer) {
        surtDelGraficSencer();
        return;
    }
    m_llistaAbansDeSencer = m_mostraLlista;
    m_calaixAbansDeSencer = m_calaixVisible;
    m_mostraLlista = false;
    m_calaixVisible = false; // not stored: the user's choice comes back after
    m_graficSencer = true;
    aplicaDisposicio();
    if (m_canvas)
        m_canvas->setGraficSencer(true);
    Q_EMIT graficSencer(true);
    m_pantallaCompletaPosadaPelSencer = false;
    if (QWidget *w = window(); w && w != this && !w->isFullScreen()) {
        m_pantallaCompletaPosadaPelSencer = true;
        w->setWindowState(w->windowState() | Qt::WindowFullScreen);
    }
}

void TerminalView::surtDelGraficSencer()
{
    if (!m_graficSencer)
        return;
    m_graficSencer = false;
    if (m_canvas)
        m_canvas->setGraficSencer(false);
    Q_EMIT graficSencer(false);
    m_mostraLlista = m_llistaAbansDeSencer;
    m_calaixVisible = m_calaixAbansDeSencer;
    aplicaDisposicio();
    if (m_pantallaCompletaPosadaPelSencer) {
        m_pantallaCompletaPosadaPelSencer = false;
        if (QWidget *w = window(); w && w->isFullScreen())
            w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    }
    m_pantallaCompletaPosadaPelSencer = false;
}

// --- Keyboard ---

bool TerminalView::teclaPremuda(QKeyEvent *e, QWidget *desti)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    // The application's focus, not this window's: a key typed into a sheet
    // over the terminal has the sheet's widget as its target.
    if (!desti)
        desti = QApplication::focusWidget() ? QApplication::focusWidget()
            : window()->focusWidget()       ? window()->focusWidget()
                                            : window();
    // A key typed into a dialog or another main window is that window's.
    if (desti->window() != window())
        return false;
    // Cmd is Ctrl here and Ctrl is Meta.
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool opcio = m & Qt::AltModifier;
    const bool cmd = m & Qt::ControlModifier;
    const bool control = m & Qt::MetaModifier;
    const bool shift = m & Qt::ShiftModifier;
    const bool enText = esCampDeText(desti);
    const bool fullObert = QApplication::activeModalWidget() != nullptr;
    if (opcio && !cmd && !control) {
        if (m_editingIndexEstil || cercaOberta() || fullObert || enText)
            return false;
        if (const auto eina = einaPerDrecera(e->key(), shift)) {
            // Through the rail's way, so that the tool's group remembers it.
            activaEina(*eina, [this](const std::optional<QString> &codi) { setActiveTool(codi); });
            return true;
        }
        return false;
    }
    // While a sheet is up, undo belongs to the sheet, never to the
    // drawings behind it.
    if (e->key() == Qt::Key_Z && !m_editingIndexEstil && !enText && !fullObert && cmd && !opcio && !control) {
        if (shift)
            figureStore()->refes();
        else
            figureStore()->desfes();
        return true;
    }
    return false;
}

#include "moc_TerminalView.cpp"
