#include "Grafic/DrawingCanvasView.h"

#include "Grafic/CapaScripts.h"

#include "Figures/Menes.h"
#include "Figures/ModelCarril.h"
#include "Figures/PanellEditor.h"
#include "Figures/PintorFigura.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/BarraRapidaView.h"
#include "Grafic/BotonsLlenc.h"
#include "Grafic/Llenc.h"
#include "Grafic/Marcs.h"
#include "Grafic/Rendiment.h"
#include "Grafic/ConfirmaEsborrarDibuixos.h"
#include "Grafic/Ticks.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Kit/MonitorTeclat.h"
#include "Scripts/PanellIndicador.h"
#include "Grafic/CapaAvisosPreu.h"
#include "Ordres/QuadreNovaAlarma.h"
#include "Grafic/TipusGrafic.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QLineF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include <unistd.h>

namespace {
bool banc()
{
    static const bool b = variablePresent("QUORVEL_BENCH");
    return b;
}

void compta(const char *etiqueta)
{
    if (Rendiment::actiu())
        Rendiment::registra(QString::fromLatin1(etiqueta), 0);
}


bool campDeTextActiu()
{
    return esCampDeText(QApplication::focusWidget());
}

} // namespace

struct DrawingCanvasView::Fotograma {
    RangVisible rang;
    QList<Candle> visibles;
    Panells panells;
    double ample = 0;
    std::optional<ChartTransform> t;
    QList<double> marquesPreu;
    QList<MarcaDeTemps> marquesTemps;
};

const QList<Figure> &FiguresLlenc::figures() const
{
    static const QList<Figure> cap;
    return cap;
}

void DrawingCanvasView::relegeixPreferencies()
{
    // The cursor and hide modes, as the tool rail stores them.
    PreferenciesCarril *p = m_preferencies ? m_preferencies.data() : PreferenciesCarril::compartides();
    const ModeCursor cursor = p->modeCursor();
    const ModeAmagat amagat = p->modeAmagat();
    m_modeCursor = cursor.rawValue();
    m_amagaIndicadors = amagat.amagaIndicadors();
    if (m_amagaDibuixos != amagat.amagaDibuixos()) {
        m_amagaDibuixos = amagat.amagaDibuixos();
        m_sota.reset();
    }
    refesLlegendes();
    colocaLlegendes();
    update();
}

void DrawingCanvasView::setPreferencies(PreferenciesCarril *p)
{
    if (m_preferencies)
        disconnect(m_preferencies, nullptr, this, nullptr);
    m_preferencies = p;
    if (p)
        connect(p, &PreferenciesCarril::canviat, this, [this](const QString &clau) {
            if (clau == PreferenciesCarril::clauCursor || clau == PreferenciesCarril::clauAmagat)
                relegeixPreferencies();
        });
    relegeixPreferencies();
}

void DrawingCanvasView::setImatges(FontImatges *f)
{
    m_imatges = f;
    figuresCanviades();
}

void DrawingCanvasView::setEsbos(const std::optional<Figure> &f)
{
    m_esbos = f;
    update();
}

void DrawingCanvasView::setPuntImant(const std::optional<QPointF> &p)
{
    m_puntImant = p;
    update();
}

void DrawingCanvasView::figuresCanviades()
{
    m_capaFigures = {};
    m_sota.reset();
    update();
    programaBarraRapida();
}

QList<int> DrawingCanvasView::figuresVisibles() const
{
    QList<int> r;
    const QList<Figure> &fs = m_figures->figures();
    for (qsizetype i = 0; i < fs.size(); ++i)
        if (fs.at(i).esVisible(m_marc, m_amagaDibuixos))
            r << int(i);
    return r;
}

DrawingCanvasView::DrawingCanvasView(QWidget *parent)
    : QWidget(parent)
    , m_rellotge([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setPreferencies(PreferenciesCarril::compartides());
    setMouseTracking(true);
    // The legends' values follow the candle under the cursor.
    connect(this, &DrawingCanvasView::cursorEspelmaChanged, this, &DrawingCanvasView::actualitzaValorsLlegendes);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    grabGesture(Qt::PinchGesture);
    BarraRapidaView::Accions rapida;
    rapida.figures = [this]() -> const QList<Figure> & { return m_figures->figures(); };
    rapida.substitueix = [this](int i, const Figure &f) { m_figures->substitueix(i, f); };
    rapida.esborra = [this](int i) { m_figures->remove(i); };
    rapida.recordaEstil = [this](const Figure &f) { m_figures->recordaEstil(f); };
    rapida.obreEditor = [this](int i) { setEditingIndex(i); };
    m_barraRapida = new BarraRapidaView(std::move(rapida), this);
    m_barraRapida->hide();
    // The price pane's context menu: the drawing under the pointer (its
    // editor, its removal), or every drawing of the symbol.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &a) {
        if (a.x() >= ampleSubfinestra() || a.y() >= alcadaSubfinestra())
            return;
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("menuContextual"));
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        // An alert at the price under the pointer, through the new-alert box.
        const double preuAvis = transformActual().price(a.y());
        if (onPosaAvis && std::isfinite(preuAvis) && preuAvis > 0) {
            menu->addAction(::tr("Avisa'm a %@", formataPreu(preuAvis, m_decimals, QLocale())), this,
                [this, preuAvis, on = mapToGlobal(a)] { obreQuadreAvis(preuAvis, on); });
            menu->addSeparator();
        }
        if (const auto sota = figuraSotaPunt(QPointF(a))) {
            const QUuid id = m_figures->figures().at(sota->first).id;
            // The drawing is found again by id when an item runs: the list
            // may have changed while the menu was open.
            const auto index = [this, id]() -> std::optional<int> {
                const QList<Figure> &fs = m_figures->figures();
                for (int i = 0; i < fs.size(); ++i)
                    if (fs[i].id == id)
                        return i;
                return std::nullopt;
            };
            menu->addAction(::tr("Ajustos…"), this, [this, index] {
                if (const auto i = index()) {
                    m_figures->setSeleccionada(*i);
                    setEditingIndex(*i);
                }
            });
            if (m_menuPlantilla) {
                QMenu *plantilla = menu->addMenu(::tr("Plantilla"));
                plantilla->setObjectName(QStringLiteral("menuPlantilla"));
                m_menuPlantilla(plantilla, id);
            }
            menu->addSeparator();
            menu->addAction(::tr("Esborra"), this, [this, index] {
                if (const auto i = index())
                    m_figures->remove(*i);
            });
        } else if (!m_figures->figures().isEmpty()) {
            menu->addAction(::tr("Esborra tots els dibuixos d'aquest símbol"), this, [this] {
                QPointer<DrawingCanvasView> viu(this);
                confirmaEsborrarDibuixos(this, QStringLiteral("confirmaEsborraTot"), [viu] {
                    if (!viu)
                        return;
                    QSet<int> tots;
                    for (int i = 0; i < viu->m_figures->figures().size(); ++i)
                        tots.insert(i);
                    viu->m_figures->setMultiples(tots);
                    viu->m_figures->esborraMultiples();
                });
            });
        }
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(mapToGlobal(a));
    });
    m_botoAra = new BotoAra(this);
    connect(m_botoAra, &QAbstractButton::clicked, this, &DrawingCanvasView::vesAlMomentActual);
    m_botoCantonada = new BotoCantonada(this);
    connect(m_botoCantonada, &QAbstractButton::clicked, this, &DrawingCanvasView::graficSencerDemanat);
    m_fotograma = new QTimer(this);
    m_fotograma->setInterval(16);
    m_fotograma->setTimerType(Qt::PreciseTimer);
    connect(m_fotograma, &QTimer::timeout, this, &DrawingCanvasView::tickTrackpad);
    // The countdown changes once a second; only its box is repainted.
    auto *segon = new QTimer(this);
    segon->setInterval(1000);
    connect(segon, &QTimer::timeout, this, [this] {
        if (m_opcions.compteEnrere && !serie().isEmpty())
            update(QRect(int(ampleSubfinestra()), 0, int(Llenc::ampleEixPreus), int(alcadaSubfinestra())));
    });
    segon->start();
}

DrawingCanvasView::~DrawingCanvasView()
{
    if (m_monitor)
        qApp->removeEventFilter(this);
    // The alert's box repaints the canvas when it goes: it goes now, while
    // the canvas is whole, not among the children its base class deletes.
    delete m_quadreTriat;
}

// ---------------------------------------------------------------- inputs

void DrawingCanvasView::setSerie(const QList<Candle> &candles)
{
    m_font = nullptr;
    m_propia = candles;
    serieCanviada();
}

void DrawingCanvasView::enllacaSerie(const QList<Candle> *candles)
{
    m_font = candles;
    m_propia = {};
    serieCanviada();
}

void DrawingCanvasView::serieCanviada()
{
    m_piramides.invalida();
    const QList<Candle> &s = serie();
    const std::optional<qint64> primer
        = s.isEmpty() ? std::nullopt : std::optional<qint64>(s.constFirst().time);
    const std::optional<qint64> darrer
        = s.isEmpty() ? std::nullopt : std::optional<qint64>(s.constLast().time);
    const bool primerCanvia = primer != m_primerTemps, darrerCanvia = darrer != m_darrerTemps;
    m_primerTemps = primer;
    m_darrerTemps = darrer;
    m_interval = intervalRobust(s, Marcs::segons(m_marc));
    // A live tick or a new bar extends the axis in constant time; older
    // history rebuilds it.
    m_eix = m_eix.actualitzat(s, m_interval);
    if (!m_viewport)
        programaFinestraInicial();
    if (primerCanvia)
        avisaSiCalMesHistoria();
    if (m_versioReplay && darrerCanvia)
        segueixReplay();
    update();
}

void DrawingCanvasView::setViva(EspelmaViva *viva)
{
    if (m_viva)
        disconnect(m_viva, nullptr, this, nullptr);
    m_viva = viva;
    if (viva)
        connect(viva, &EspelmaViva::canviat, this, [this] { update(regioViva()); });
    update();
}

void DrawingCanvasView::setOpcions(const OpcionsGrafic &o)
{
    m_opcions = o;
    refesLlegendes();
    colocaLlegendes();
    update();
}

void DrawingCanvasView::setTema(const TemaLlenc &t)
{
    m_tema = t;
    m_botoAra->setTema(t);
    m_botoCantonada->setTema(t);
    refesLlegendes();
    update();
}

void DrawingCanvasView::setDecimals(int d)
{
    m_decimals = d;
    update();
}

void DrawingCanvasView::setSimbolIMarc(const QString &simbol, const QString &marc)
{
    m_simbol = simbol;
    m_marc = marc;
    m_interval = intervalRobust(serie(), Marcs::segons(m_marc));
    m_eix = EixTemps(serie(), m_interval);
    update();
}

void DrawingCanvasView::setMarques(const QList<Marca> &m)
{
    const bool arriben = m_marques.isEmpty() && !m.isEmpty();
    m_marques = m;
    // Newly arrived levels enter the price range.
    if (arriben && m_viewport)
        actualitzaRangAuto(*m_viewport);
    update();
}

void DrawingCanvasView::setForaHores(const std::optional<ForaHores> &f)
{
    m_foraHores = f;
    update();
}

void DrawingCanvasView::setIndicadors(QList<IndicadorLlenc> ind)
{
    m_indicadors = std::move(ind);
    m_piramides.invalidaIndicadors();
    colocaBotons();
    refesLlegendes();
    colocaLlegendes();
    update();
}

void DrawingCanvasView::setFigures(FiguresLlenc *f)
{
    m_figures = f ? f : &m_senseFigures;
    // The store outlives a canvas that is being replaced: the guard keeps a
    // late change from reaching a canvas already taken down.
    m_figures->enCanviar([c = QPointer<DrawingCanvasView>(this)] {
        if (c)
            c->figuresCanviades();
    });
    figuresCanviades();
}

void DrawingCanvasView::setMemoriaVista(MemoriaVista *m)
{
    m_memoria = m;
}

void DrawingCanvasView::setActiveTool(const std::optional<QString> &eina)
{
    if (eina == m_eina)
        return;
    m_eina = eina;
    // A sketch belongs to the tool that started it.
    cancellaEsbos();
    if (m_eina == QLatin1String("imatge")) {
        // A one-shot tool: it asks for a file and gives itself back.
        m_eina.reset();
        QTimer::singleShot(0, this, &DrawingCanvasView::triaImatge);
    }
    acabaGest();
    programaBarraRapida();
    Q_EMIT activeToolChanged(m_eina);
    update();
}

void DrawingCanvasView::setEditingIndex(const std::optional<int> &i)
{
    if (i == m_editant)
        return;
    m_editant = i;
    actualitzaPanell();
    programaBarraRapida();
    Q_EMIT editingIndexChanged(i);
}

void DrawingCanvasView::setConstructorEditor(ConstructorEditor c)
{
    m_constructorEditor = std::move(c);
    actualitzaPanell();
}

void DrawingCanvasView::actualitzaPanell()
{
    if (!m_constructorEditor)
        return;
    const bool valid = m_editant && *m_editant >= 0 && *m_editant < m_figures->count();
    if (!valid) {
        if (m_panell)
            m_panell->tanca();
        return;
    }
    if (!m_panell) {
        m_panell = new PanellEditor(this);
        // An outside click closes the panel: the index goes with it.
        connect(m_panell, &PanellEditor::tancat, this, [this] { setEditingIndex(std::nullopt); });
    }
    m_panell->obre(m_constructorEditor(*m_editant, [this] { setEditingIndex(std::nullopt); }));
}

void DrawingCanvasView::setGraficSencer(bool sencer)
{
    m_graficSencer = sencer;
    m_botoCantonada->setActiu(sencer);
}

void DrawingCanvasView::setVersioReplay(const std::optional<int> &v)
{
    if (v == m_versioReplay)
        return;
    m_versioReplay = v;
    if (!v || *v != 0)
        reiniciaEscalaPreu();
}

void DrawingCanvasView::setTriantEspelma(bool triant)
{
    m_triant = triant;
}

void DrawingCanvasView::setRellotge(std::function<qint64()> r)
{
    m_rellotge = std::move(r);
}

void DrawingCanvasView::simulaCursor(const QPointF &p)
{
    m_cursor = p;
    actualitzaEspelmaSotaCursor(p.x(), transformActual());
    QWidget::update();
}

void DrawingCanvasView::setViewport(const std::optional<ViewportZoom> &v)
{
    m_viewport = v;
    update();
}

std::optional<QRectF> DrawingCanvasView::seleccioArea() const
{
    if (!m_gestArea || !m_fiArea)
        return std::nullopt;
    return QRectF(m_inici, *m_fiArea).normalized();
}

// ---------------------------------------------------------------- frame

double DrawingCanvasView::interval() const
{
    return m_interval;
}

DrawingCanvasView::Panells DrawingCanvasView::alcades() const
{
    Panells p;
    const double util = std::max(0.0, double(height()) - Llenc::alcadaEixTemps);
    const bool amaga = m_amagaIndicadors;
    bool volum = false;
    if (!amaga)
        for (const Indicador &i : m_opcions.indicadors)
            if (i.clau == QLatin1String("volum") && !i.amagat) {
                volum = true;
                break;
            }
    qsizetype propis = 0;
    if (!amaga)
        for (const IndicadorLlenc &i : m_indicadors)
            propis += i.sobrePreu ? 0 : 1;
    const PesosPanells pesos = pesosPanells(int(propis), volum, util);
    p.preu = pesos.preu;
    p.volum = pesos.volum;
    for (qsizetype i = 0; i < propis; ++i)
        p.propis << pesos.altres;
    return p;
}

double DrawingCanvasView::ampleSubfinestra() const
{
    return std::max(0.0, double(width()) - Llenc::ampleEixPreus);
}

double DrawingCanvasView::alcadaSubfinestra() const
{
    return alcades().preu;
}

DrawingCanvasView::Fotograma DrawingCanvasView::calcula() const
{
    Fotograma f;
    if (m_viewport) {
        f.rang = rangVisible(serie(), *m_viewport);
        if (!f.rang.buit())
            f.visibles
                = f.rang.count() == serie().size() ? serie() : serie().mid(f.rang.primer, f.rang.count());
    } else if (!serie().isEmpty()) {
        const qsizetype primer = std::max<qsizetype>(0, serie().size() - Llenc::espelmesInicials);
        f.rang = {primer, serie().size() - 1};
        f.visibles = serie().mid(primer);
    }
    f.panells = alcades();
    f.ample = ampleSubfinestra();
    std::optional<RangPreu> base = m_rangAuto;
    if (!base)
        base = rangAuto(serie(), f.rang, m_marques, m_opcions.coixi, m_opcions.escala);
    std::optional<RangPreu> rang;
    if (base)
        rang = rangPreusManual(*base, m_desplacament, m_escala, m_pivot, m_fraccioPivot);
    std::optional<ViewportZoom> v = m_viewport;
    if (!v && !f.visibles.isEmpty())
        v = ViewportZoom{double(f.visibles.constFirst().time),
            double(f.visibles.constLast().time) + double(m_opcions.dretaBarres) * m_interval};
    f.t.emplace(f.visibles, QSizeF(f.ample, f.panells.preu), rang, v, m_opcions.escala, m_eix);
    f.marquesPreu = marquesPreu(*f.t, std::max<qint64>(3, qint64(f.panells.preu / Llenc::pxPerMarcaPreu)));
    if (m_viewport)
        f.marquesTemps = ticks(*m_viewport, std::max<qint64>(4, qint64(f.ample / Llenc::pxPerMarcaTemps)),
            m_opcions.zonaHoraria(), m_eix);
    return f;
}

QRegion DrawingCanvasView::regioViva() const
{
    // Full repaint when a tick can move anything else: the extremes lines
    // follow the live high and low; no frame painted yet.
    if (!m_pintada.valida || m_opcions.liniaMaxMin || !m_viva || !m_viva->espelma() || serie().isEmpty())
        return QRegion(rect());
    const Panells p = alcades();
    const ChartTransform t = transformActual();
    const Candle &viva = *m_viva->espelma();
    const int W = width(), H = height();
    const double yAbans = m_pintada.ys.value(0), yAra = t.y(viva.close);
    const bool linia
        = m_opcions.tipusGrafic == TipusGrafic::linia || m_opcions.tipusGrafic == TipusGrafic::area;
    // The area's gradient starts at the line's highest point: when the live
    // point is or becomes it, the whole fill changes.
    if (m_opcions.tipusGrafic == TipusGrafic::area && yAra != yAbans
        && (!m_pintada.serie.daltAnteriors || !std::isfinite(yAra) || yAra < *m_pintada.serie.daltAnteriors
            || yAbans < *m_pintada.serie.daltAnteriors))
        return QRegion(rect());
    // The last bar's column to the right edge (its candle, the volume bar,
    // the price axis and the countdown); on a line, from the previous point,
    // since the segment into the live point moves with it (2 pt wide, round
    // caps, antialiased).
    double x0 = m_pintada.x;
    if (linia && m_pintada.serie.xAnterior)
        x0 = std::min(x0, std::floor(*m_pintada.serie.xAnterior) - 3);
    QRegion r(QRect(QPoint(int(std::floor(std::max(0.0, x0))), 0), QPoint(W, H)));
    // The bands of its old and new close line and label.
    QList<double> ys = m_pintada.ys;
    ys << yAra;
    // Level titles carry the profit and loss at the live price.
    for (const Marca &m : m_marques)
        ys << t.y(m.preu);
    for (double y : std::as_const(ys))
        if (std::isfinite(y)) {
            const int yc = int(std::lround(yFixada(y, p.preu)));
            r += QRect(0, yc - 16, W, 16 + 26); // the title above, the countdown below
        }
    if (p.volum > 0) {
        // The volume legend; every bar when the largest volume changes.
        r += QRect(0, int(p.preu), 260, 20);
        const auto volum = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
        const double altres = m_pintada.volums.volumAnteriors;
        if (m_pintada.volums.volumDarrera
            && std::max(altres, volum(m_pintada.volum)) != std::max(altres, volum(viva.volume)))
            r += QRect(0, int(std::floor(p.preu)), W, int(std::ceil(p.volum)) + 1);
    }
    return r;
}

ChartTransform DrawingCanvasView::transformActual() const
{
    return *calcula().t;
}

void DrawingCanvasView::programaFinestraInicial()
{
    if (serie().isEmpty())
        return;
    std::optional<ViewportZoom> recordada;
    if (m_memoria)
        recordada = m_memoria->vista(m_simbol, m_marc, m_eix);
    const auto f = finestraInicial(serie(), m_eix, m_opcions.dretaBarres, recordada);
    if (!f)
        return;
    m_viewport = f->viewport;
    actualitzaRangAuto(f->viewport);
    if (f->deMemoria)
        avisaSiCalMesHistoria();
}

void DrawingCanvasView::actualitzaRangAuto(const ViewportZoom &v)
{
    if (const auto r
        = rangAuto(serie(), rangVisible(serie(), v), m_marques, m_opcions.coixi, m_opcions.escala))
        m_rangAuto = r;
}

void DrawingCanvasView::reiniciaEscalaPreu()
{
    m_escala = 1;
    m_pivot.reset();
    m_fraccioPivot.reset();
    m_desplacament = 0;
    if (m_viewport)
        actualitzaRangAuto(*m_viewport);
    update();
}

void DrawingCanvasView::vesAlMomentActual()
{
    if (!m_viewport || serie().isEmpty())
        return;
    const ViewportZoom c = m_eix.comprimit(*m_viewport);
    const double cl = m_eix.comprimit(double(serie().constLast().time));
    m_viewport = m_eix.real(viewportAra(c, cl, m_interval, m_opcions.dretaBarres));
    m_desplacament = 0;
    m_escala = 1;
    m_pivot.reset();
    m_fraccioPivot.reset();
    actualitzaRangAuto(*m_viewport);
    update();
}

void DrawingCanvasView::segueixReplay()
{
    if (!m_versioReplay || !m_viewport || serie().size() < 2)
        return;
    const ViewportZoom c = m_eix.comprimit(*m_viewport);
    const double anterior = m_eix.comprimit(double(serie().at(serie().size() - 2).time));
    const double darrera = m_eix.comprimit(double(serie().constLast().time));
    if (const auto nou = viewportSeguint(c, anterior, darrera, m_interval, m_opcions.dretaBarres)) {
        m_viewport = m_eix.real(*nou);
        actualitzaRangAuto(*m_viewport);
        update();
    }
}

void DrawingCanvasView::avisaSiCalMesHistoria()
{
    if (!m_viewport || serie().isEmpty())
        return;
    if (calMesHistoria(*m_viewport, serie()))
        Q_EMIT necessitaMesHistoria(double(serie().constFirst().time));
}

void DrawingCanvasView::gestioScroll(double deltaX, double deltaY, double aX)
{
    const double inici = Rendiment::actiu() ? Rendiment::ara() : 0;
    if (!m_viewport)
        return;
    const ChartTransform t = transformActual();
    ViewportZoom c = m_eix.comprimit(*m_viewport);
    if (deltaX != 0) {
        const auto t0 = t.time(0), t1 = t.time(1);
        if (t0 && t1) {
            const double spp = m_eix.comprimit(*t1) - m_eix.comprimit(*t0);
            const double desplacament = deltaX * -ParametresZoom::pan * spp;
            if (std::isfinite(desplacament)) {
                c.inici += desplacament;
                c.final += desplacament;
            }
        }
    }
    if (deltaY != 0) {
        if (const auto pivot = t.time(aX)) {
            const double minim = 20 * m_interval;
            c = zoomed(c, ParametresZoom::factor(deltaY), m_eix.comprimit(*pivot), minim, std::max(minim, 3.1536e9));
        }
    }
    m_viewport = m_eix.real(c);
    if (deltaY != 0)
        actualitzaRangAuto(*m_viewport);
    avisaSiCalMesHistoria();
    update();
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("gest.scroll"), Rendiment::ara() - inici);
}

void DrawingCanvasView::gestioMagnify(double factor, double aX)
{
    if (!m_viewport)
        return;
    const auto pivot = transformActual().time(aX);
    if (!pivot)
        return;
    m_viewport = zoomedEnEix(*m_viewport, factor, *pivot, m_eix);
    actualitzaRangAuto(*m_viewport);
    avisaSiCalMesHistoria();
    update();
}

std::optional<Candle> DrawingCanvasView::etiquetaVolum(const QList<Candle> &visibles) const
{
    if (!m_cursorEspelma)
        return visibles.isEmpty() ? std::nullopt : std::optional<Candle>(visibles.constLast());
    // The copy taken when the pointer arrived goes stale while the live bar
    // moves under it.
    const QList<Candle> &s = serie();
    if (!s.isEmpty() && s.constLast().time == m_cursorEspelma->time)
        return darreraBarra(s, m_viva ? m_viva->espelma() : std::nullopt);
    return m_cursorEspelma;
}

void DrawingCanvasView::buidaEspelmaSotaCursor()
{
    if (!m_cursorEspelma)
        return;
    m_cursorEspelma.reset();
    Q_EMIT cursorEspelmaChanged(m_cursorEspelma);
}

void DrawingCanvasView::actualitzaEspelmaSotaCursor(double x, const ChartTransform &t)
{
    std::optional<Candle> c;
    if (const auto temps = t.time(x))
        c = espelmaMesPropera(t.candles(), *temps);
    if (!c) {
        buidaEspelmaSotaCursor();
        return;
    }
    if (m_cursorEspelma && m_cursorEspelma->time == c->time)
        return;
    m_cursorEspelma = c;
    Q_EMIT cursorEspelmaChanged(m_cursorEspelma);
}

// ---------------------------------------------------------------- painting

void DrawingCanvasView::setCapaScripts(CapaScripts *c)
{
    m_capaScripts = c;
    update();
}

void DrawingCanvasView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintaFotograma(p);
    // The bar follows its drawing through pans and zooms, and an alert's
    // box its line.
    if (m_figures->seleccionada())
        programaBarraRapida();
    if (m_quadreTriat)
        segueixQuadreTriat();
}

void DrawingCanvasView::update()
{
    m_capaBase.bruta = true;
    QWidget::update();
}

void DrawingCanvasView::update(const QRect &r)
{
    m_capaBase.bruta = true;
    QWidget::update(r);
}

void DrawingCanvasView::update(const QRegion &r)
{
    m_capaBase.bruta = true;
    QWidget::update(r);
}

void DrawingCanvasView::pinta(QPainter &p)
{
    m_capaBase.bruta = true;
    pintaBase(p);
    pintaMarquesCursor(p);
}

void DrawingCanvasView::pintaFotograma(QPainter &p)
{
    CapaBase &c = m_capaBase;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const bool reutilitza = !c.bruta && c.t && c.mida == size() && c.dpr == dpr;
    if (!reutilitza) {
        // Something besides the pointer changed: a plain frame, and the
        // picture is drawn again when the pointer next moves alone.
        c.imatge = QImage();
        pintaBase(p);
    } else {
        if (c.imatge.isNull()) {
            Cronometre crono("llenc.capaBase");
            c.imatge = QImage(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
            c.imatge.setDevicePixelRatio(dpr);
            c.imatge.fill(Qt::transparent);
            QPainter pi(&c.imatge);
            pi.setRenderHints(p.renderHints());
            pintaBase(pi);
        }
        p.drawImage(QPointF(0, 0), c.imatge);
    }
    c.bruta = false;
    c.mida = size();
    c.dpr = dpr;
    pintaMarquesCursor(p);
}

QRegion DrawingCanvasView::regioMarquesCursor() const
{
    const CapaBase &c = m_capaBase;
    QRegion r;
    if (!c.t)
        return r;
    const int W = width(), hPreu = int(std::ceil(c.hPreu));
    // A horizontal band with the price label, kept inside the pane as the
    // label is.
    const auto banda = [&](double y) {
        const int centre = int(std::clamp(y, 12.0, std::max(12.0, c.hPreu - 12)));
        r += QRect(0, centre - 14, W, 28);
    };
    if (m_cursor) {
        banda(m_cursor->y());
        r += QRect(int(m_cursor->x()) - 9, 0, 18, hPreu);
        r += QRect(0, height() - int(Llenc::alcadaEixTemps) - 1, W, int(Llenc::alcadaEixTemps) + 2);
    }
    if (m_cursorEix)
        banda(*m_cursorEix);
    if (const auto boto = centreBotoAlarma())
        r += QRect(int(boto->x()) - 16, int(boto->y()) - 16, 32, 32);
    return r;
}

void DrawingCanvasView::pintaMarquesCursor(QPainter &p)
{
    CapaBase &c = m_capaBase;
    if (!c.t)
        return;
    c.marques = regioMarquesCursor();
    const ChartTransform &t = *c.t;
    const double W = width(), H = height();
    const QString mode = m_modeCursor;
    p.save();
    p.setClipRect(QRectF(0, 0, c.ample, c.hPreu), Qt::IntersectClip);
    if (mode == QLatin1String("punt"))
        pintaCapaCursor(p, m_cursor, std::nullopt, 0, std::nullopt, m_tema);
    p.restore();
    pintaCreuat(p, QRectF(0, 0, W, c.hPreu), mode == QLatin1String("creu") ? m_cursor : std::nullopt, m_cursorEix,
        t, m_opcions, m_tema, m_decimals, Llenc::ampleEixPreus);
    if (const auto boto = centreBotoAlarma())
        pintaBotoMesAlarma(p, *boto, m_cursor && QLineF(*m_cursor, *boto).length() <= 10, m_tema);
    const QRectF eixTemps(0, H - Llenc::alcadaEixTemps, c.ample, Llenc::alcadaEixTemps);
    pintaEtiquetaTempsCreuat(p, eixTemps, t, mode == QLatin1String("creu") ? m_cursor : std::nullopt, m_opcions,
        m_marc, m_tema);
}

void DrawingCanvasView::pintaBase(QPainter &p)
{
    compta("llenc.body");
    const double iniciVisibles = Rendiment::actiu() ? Rendiment::ara() : 0;
    if (!m_viewport)
        programaFinestraInicial();
    Fotograma f = calcula();
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("llenc.visibles"), Rendiment::ara() - iniciVisibles);
    if (m_viewport && m_memoria)
        m_memoria->desa(m_simbol, m_marc, *m_viewport, m_eix);
    const ChartTransform &t = *f.t;
    {
        // Where the live bar shows, for the next tick's partial repaint.
        const std::optional<Candle> ultima = darreraBarra(serie(), m_viva ? m_viva->espelma() : std::nullopt);
        m_pintada.valida = ultima.has_value();
        m_pintada.volums = {};
        if (ultima) {
            m_pintada.x = t.x(double(ultima->time)).value_or(0) - t.ampleCos() / 2 - 2;
            m_pintada.ys = {t.y(ultima->close)};
            m_pintada.volum = ultima->volume;
        }
    }
    const double W = width(), H = height();
    const double ample = f.ample, hPreu = f.panells.preu;
    const std::optional<Candle> viva = m_viva ? m_viva->espelma() : std::nullopt;

    // Main pane: candles, indicators over the price, pointer marks.
    QList<Candle> aPintar = ambLaViva(f.visibles, viva);
    if (m_opcions.tipusGrafic == TipusGrafic::heikin)
        aPintar = heikinAshi(aPintar, serie(), 50);
    // More candles than pixel columns: the candles' extremes and volumes are
    // read per column from their pyramid, brought up to date once per change
    // of the list (the live bar is painted over it).
    const PiramideEspelmes *espelmes = nullptr;
    if (f.visibles.size() > qsizetype(std::ceil(ample))) {
        m_piramides.preparaEspelmes(serie());
        espelmes = m_piramides.espelmes();
    }
    p.save();
    p.setClipRect(QRectF(0, 0, ample, hPreu), Qt::IntersectClip);
    // Heikin-Ashi bars are not the list's candles.
    pintaEspelmes(p, aPintar, t, f.marquesPreu, f.marquesTemps, m_tema, m_opcions.reixaH, m_opcions.reixaV,
        m_opcions.tipusGrafic, &m_pintada.serie, m_opcions.tipusGrafic == TipusGrafic::heikin ? nullptr : espelmes,
        f.rang.primer);
    const bool amaga = m_amagaIndicadors;
    QList<const IndicadorLlenc *> sobre, propis;
    if (!amaga)
        for (const IndicadorLlenc &i : m_indicadors)
            (i.sobrePreu ? sobre : propis) << &i;
    // More candles than pixel columns: the lines are read per column from
    // their pyramids, brought up to date once per change of the data.
    const ColumnesIndicadors *piramides = nullptr;
    if (!amaga && !m_indicadors.isEmpty() && f.visibles.size() > qsizetype(std::ceil(ample))) {
        m_piramides.prepara(serie(), m_indicadors);
        piramides = &m_piramides;
    }
    {
        Cronometre c("indicadors.capa");
        for (const IndicadorLlenc *i : std::as_const(sobre))
            pintaIndicador(p, *i, f.visibles, t, m_tema.colorSentit(true), m_tema.colorSentit(false),
                QColor(), piramides, f.rang.primer);
    }
    // The scripts' drawings over the indicators, under the user's drawings.
    if (m_capaScripts && !amaga) {
        Cronometre c("scripts.capa");
        m_capaScripts->pinta(p, t, serie(), QSizeF(ample, hPreu));
    }
    m_capaBase.t = t;
    m_capaBase.ample = f.ample;
    m_capaBase.hPreu = hPreu;
    std::optional<QRectF> rect = m_lupa ? m_lupa : seleccioArea();
    std::optional<QPointF> ona;
    double progres = 0;
    if (m_ona) {
        progres = (Rendiment::ara() - m_iniciOna) / 0.6;
        if (progres < 1) {
            ona = m_ona;
            QTimer::singleShot(16, this, [this] { update(); });
        }
    }
    // The user's drawings over the series and indicators, under the
    // pointer marks.
    pintaCapaFigures(p, t, QRectF(0, 0, ample, hPreu));
    pintaCapaCursor(p, std::nullopt, ona, progres, rect, m_tema);
    p.restore();

    // Price axis, then the live overlay over the pane and the axis.
    pintaEixPreus(p, QRectF(ample, 0, Llenc::ampleEixPreus, hPreu), f.marquesPreu, t, m_tema, m_decimals);
    DadesViva d;
    d.ultima = darreraBarra(serie(), viva);
    d.visibles = f.visibles;
    if (m_opcions.liniaTancament)
        d.tancamentAhir = tancamentAhir(serie());
    d.marques = m_marques;
    d.foraHores = m_foraHores;
    {
        // The price labels of the visible line drawings.
        const QList<Figure> &fs = m_figures->figures();
        QList<Figure> visibles;
        for (int i : figuresVisibles())
            if (fs.at(i).etiquetes.value_or(false))
                visibles << fs.at(i);
        for (const EtiquetaFigura &e : etiquetesDeFigures(visibles, m_tema.fonsClar))
            if (std::isfinite(e.preu))
                d.etiquetesFigures << DadesViva::EtiquetaFigura{e.preu, e.color};
    }
    if (m_opcions.compteEnrere && !serie().isEmpty())
        d.compteEnrere = textCompteEnrere(serie().constLast().time, segonsDe(m_marc), m_rellotge());
    pintaCapaViva(p, QRectF(0, 0, W, hPreu), d, t, m_opcions, m_tema, m_decimals, Llenc::ampleEixPreus);
    pintaAvisosPreu(p, QSizeF(W, hPreu), Llenc::ampleEixPreus, avisosPintats(),
        m_quadreTriat ? std::optional<qint64>(m_idTriat) : std::nullopt, t, m_decimals, m_tema);

    // Volume and own panes under the price pane, sharing its time mapping.
    double y = hPreu;
    PanellIndicador::Dades dp;
    dp.viewport = t.viewport();
    dp.eix = m_eix;
    dp.tema = m_tema;
    dp.ampleEixPreus = Llenc::ampleEixPreus;
    if (f.panells.volum > 0) {
        // Heikin-Ashi bars keep the candles' times and volumes.
        dp.serie = aPintar;
        dp.espelmes = espelmes;
        dp.primer = f.rang.primer;
        p.save();
        p.translate(0, y);
        p.setClipRect(QRectF(0, 0, W, f.panells.volum), Qt::IntersectClip);
        PanellIndicador::dibuixaVolum(p, QSizeF(W, f.panells.volum), dp, 4.0 / 15, &m_pintada.volums);
        p.restore();
        // The volume legend row shows the volume of this frame's candle.
        const auto c = aPintar.isEmpty() ? std::nullopt : etiquetaVolum(aPintar);
        posaValorVolum(c ? std::optional<QString>(formataVolum(c->volume)) : std::nullopt);
        y += f.panells.volum;
    }
    dp.serie = f.visibles;
    dp.piramides = piramides;
    dp.primer = f.rang.primer;
    for (qsizetype k = 0; k < propis.size() && k < f.panells.propis.size(); ++k) {
        const double h = f.panells.propis[k];
        p.save();
        p.translate(0, y);
        p.setClipRect(QRectF(0, 0, W, h), Qt::IntersectClip);
        PanellIndicador::dibuixa(p, QSizeF(W, h), *propis[k], dp);
        p.restore();
        y += h;
    }

    // Time axis and the crosshair's time; the corner button is a child.
    const QRectF eixTemps(0, H - Llenc::alcadaEixTemps, ample, Llenc::alcadaEixTemps);
    pintaEixTemps(p, eixTemps, f.marquesTemps, t, m_tema);
    p.fillRect(QRectF(ample, H - Llenc::alcadaEixTemps, Llenc::ampleEixPreus, Llenc::alcadaEixTemps), m_tema.fons);
}

// Everything the painted figures layer depends on besides the drawings'
// own change count: the pane's mapping, the theme, the timeframe and the
// hide mode, and the live values of the last bar when a visible drawing
// reads them (volume profiles, VWAP, regression, bar patterns, positions).
struct DrawingCanvasView::ClauCapaFigures {
    const FiguresLlenc *llenc = nullptr;
    quint64 versio = 0;
    QSizeF mida;
    double preuMin = 0, preuMax = 0;
    std::optional<ViewportZoom> viewport;
    EscalaPreu escala = EscalaPreu::normal;
    qsizetype espelmes = 0;
    qint64 primera = 0, darrera = 0;
    double interval = 0;
    qsizetype barresEix = 0;
    double eixT0 = 0, eixTL = 0;
    QString marc;
    bool amaga = false;
    QRgb fons = 0;
    bool clar = false;
    QString pujaHex, baixaHex, fonsHex;
    double dpr = 1;
    std::optional<Candle> ultima;
    bool operator==(const ClauCapaFigures &) const = default;
};

namespace {
// The kinds whose painting reads the candles' values, not only their times.
bool llegeixEspelmes(const QString &mena)
{
    static const QSet<QString> menes{QStringLiteral("vwap"), QStringLiteral("perfil_fix"),
        QStringLiteral("perfil_ancorat"), QStringLiteral("regressio"), QStringLiteral("patro_barres"),
        QStringLiteral("fantasma"), QStringLiteral("llarg"), QStringLiteral("curt")};
    return menes.contains(mena);
}

// Notes whether a picture was missing, so that a layer waiting for one is
// not kept: the next frame asks again.
class ImatgesVigilades : public FontImatges {
public:
    ImatgesVigilades(FontImatges *font, ImatgesEscalades *escalades)
        : m_font(font)
        , m_escalades(escalades)
    {
    }
    bool falta = false;
    std::optional<QImage> imatge(const QString &src) override
    {
        if (!m_font)
            return std::nullopt; // no source: the placeholder for good
        std::optional<QImage> i = m_font->imatge(src);
        falta = falta || !i;
        return i;
    }
    std::optional<QImage> escalada(const QImage &img, QSize pixels) override
    {
        if (const auto r = m_font ? m_font->escalada(img, pixels) : std::nullopt)
            return r;
        return m_escalades->escalada(img, pixels);
    }

private:
    FontImatges *m_font;
    ImatgesEscalades *m_escalades;
};
} // namespace

std::shared_ptr<DrawingCanvasView::ClauCapaFigures> DrawingCanvasView::clauActual(
    const ChartTransform &t, double dpr) const
{
    auto k = std::make_shared<ClauCapaFigures>();
    k->llenc = m_figures;
    k->versio = m_figures->versio();
    k->mida = t.size();
    k->preuMin = t.priceMin();
    k->preuMax = t.priceMax();
    k->viewport = t.viewport();
    k->escala = t.escala();
    k->espelmes = t.candles().size();
    if (!t.candles().isEmpty()) {
        k->primera = t.candles().constFirst().time;
        k->darrera = t.candles().constLast().time;
    }
    if (const auto &e = t.eix()) {
        k->interval = e->interval();
        k->barresEix = e->count();
        k->eixT0 = e->t0();
        k->eixTL = e->tL();
    }
    k->marc = m_marc;
    k->amaga = m_amagaDibuixos;
    k->fons = m_tema.fons.rgba();
    k->clar = m_tema.fonsClar;
    k->pujaHex = m_tema.pujaHex;
    k->baixaHex = m_tema.baixaHex;
    k->fonsHex = m_tema.fonsHex;
    k->dpr = dpr;
    const QList<Figure> &fs = m_figures->figures();
    if (std::any_of(fs.cbegin(), fs.cend(), [](const Figure &f) { return llegeixEspelmes(f.mena); }))
        k->ultima = darreraBarra(serie(), m_viva ? m_viva->espelma() : std::nullopt);
    return k;
}

void DrawingCanvasView::pintaCapaFigures(QPainter &p, const ChartTransform &t, const QRectF &pane)
{
    Cronometre cron("figures.capa");
    const QList<Figure> &fs = m_figures->figures();
    const QList<int> visibles = figuresVisibles();
    const std::optional<int> triada = m_figures->seleccionada();
    const QSet<int> multiples = m_figures->multiples();
    const auto seleccionada = [&](int i) { return triada == i || multiples.contains(i); };
    // The chart's last price, not the last bar in view: a position's open
    // profit must not change as the chart scrolls.
    std::optional<double> ultim;
    if (const auto darrera = darreraBarra(serie(), m_viva ? m_viva->espelma() : std::nullopt))
        ultim = darrera->close;
    const auto pintaFigures = [&](QPainter &q, FontImatges *imatges) {
        for (int i : visibles)
            dibuixaFigura(fs.at(i), seleccionada(i), q, t, m_tema, imatges, ultim);
        for (int i : visibles)
            if (seleccionada(i))
                dibuixaNanses(fs.at(i), q, t, m_tema);
    };

    if (!visibles.isEmpty()) {
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const std::shared_ptr<ClauCapaFigures> clau = clauActual(t, dpr);
        if (m_capaFigures.clau && *m_capaFigures.clau == *clau && !m_capaFigures.imatge.isNull()) {
            // Unchanged since the layer was kept: lay it down again.
            p.drawImage(QPointF(0, 0), m_capaFigures.imatge);
        } else if (m_capaFigures.clau && *m_capaFigures.clau == *clau) {
            // The second frame in a row with the same drawings and mapping
            // (a hover, a tick): keep the layer for the frames to come.
            // During pans and zooms every frame differs, and painting
            // straight onto the canvas costs less than an image each time.
            QImage img(QSize(int(std::ceil(pane.width() * dpr)), int(std::ceil(pane.height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            ImatgesVigilades imatges(m_imatges, &m_escalades);
            {
                QPainter q(&img);
                q.setClipRect(pane);
                pintaFigures(q, &imatges);
            }
            p.drawImage(QPointF(0, 0), img);
            if (!imatges.falta)
                m_capaFigures.imatge = std::move(img);
            else
                m_capaFigures = {};
        } else {
            ImatgesVigilades imatges(m_imatges, &m_escalades);
            pintaFigures(p, &imatges);
            m_capaFigures = {QImage(), imatges.falta ? nullptr : clau};
        }
    } else {
        m_capaFigures = {};
    }
    // The sketch and the magnet ring change with every pointer move: never
    // kept.
    if (m_esbos)
        dibuixaFigura(*m_esbos, false, p, t, m_tema, nullptr, ultim);
    if (m_puntImant)
        dibuixaAnellImant(*m_puntImant, p);
}

std::optional<std::pair<int, FigureHit>> DrawingCanvasView::figuraSotaPunt(QPointF punt)
{
    const ChartTransform t = transformActual();
    const std::shared_ptr<ClauCapaFigures> clau = clauActual(t, 1);
    clau->ultima.reset();
    if (!m_sota || !m_clauSota || !(*m_clauSota == *clau)) {
        m_sota = std::make_shared<FiguraSotaPreparada>(
            m_figures->figures(), t, m_marc, m_figures->seleccionada(), m_amagaDibuixos);
        m_clauSota = clau;
    }
    return m_sota->troba(punt);
}

void DrawingCanvasView::colocaBotons()
{
    const double ample = ampleSubfinestra();
    const double hPreu = alcades().preu;
    m_botoAra->move(int(double(width()) - (Llenc::ampleEixPreus + 57) - 26), int(hPreu - 25 - 26));
    m_botoCantonada->setGeometry(int(ample), int(height() - Llenc::alcadaEixTemps), int(Llenc::ampleEixPreus),
        int(Llenc::alcadaEixTemps));
}

void DrawingCanvasView::resizeEvent(QResizeEvent *)
{
    colocaBotons();
    colocaLlegendes();
    programaBarraRapida();
}

// ---------------------------------------------------------------- pointer

void DrawingCanvasView::acabaGest()
{
    m_gest = Gest::cap;
    m_avisAgafat.reset();
    m_gestBoto = false;
    m_viewportPan.reset();
    m_desplacamentPan.reset();
    m_rangPan.reset();
    m_lupa.reset();
    m_gestArea = false;
    m_fiArea.reset();
    m_escalaDrag.reset();
    // The sketch itself outlives the gesture: multi-click drawings span several.
    m_gestEnCurs = false;
    m_gestTanca = false;
    m_puntPremuda.reset();
    posaAnell(std::nullopt);
    m_dragKind = FigureHit::none();
    m_dragIndex.reset();
    m_seleccioDiferida.reset();
    m_baseArrossega.reset();
}

void DrawingCanvasView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    const double ample = ampleSubfinestra(), hPreu = alcadaSubfinestra();
    m_inici = pos;
    m_modificadors = e->modifiers();
    if (pos.x() >= ample && pos.y() < hPreu) {
        m_gest = Gest::eix;
        premAvis(pos, true);
        return;
    }
    if (!(pos.x() < ample && pos.y() < hPreu))
        return;
    m_gest = Gest::pane;
    // The "+" button takes the press first, whatever tool is chosen.
    if (const auto boto = centreBotoAlarma(); boto && QLineF(pos, *boto).length() <= 10) {
        m_gestBoto = true;
        return;
    }
    compta("gest.drag");
    if (campDeTextActiu())
        QTimer::singleShot(0, this, [] {
            if (QWidget *w = QApplication::focusWidget())
                w->clearFocus();
        });
    m_gestArea = !m_eina && (m_modificadors & Qt::ControlModifier);
    if (!m_esbosDibuix) {
        const bool mesura = !m_eina && (m_modificadors & Qt::ShiftModifier) && !m_gestArea;
        if (mesura) {
            setActiveTool(QStringLiteral("mesura"));
            m_gest = Gest::pane; // the tool change ended no gesture of this press
        }
        m_mesuraAmbShift = mesura;
    }
    if (m_gestArea) {
        m_fiArea = pos;
        update();
        return;
    }
    if (!m_eina && m_modeCursor == QLatin1String("demo")) {
        m_ona = pos;
        m_iniciOna = Rendiment::ara();
        const double inici = m_iniciOna;
        QTimer::singleShot(600, this, [this, inici] {
            if (m_iniciOna == inici) {
                m_ona.reset();
                update();
            }
        });
    }
    if (m_eina == QLatin1String("lupa")) {
        m_lupa = QRectF(pos, pos);
        update();
        return;
    }
    const ChartTransform t = transformActual();
    if (m_eina) {
        // The drawing tools own the gesture.
        canviDibuix(*m_eina, pos, pos, t);
        update();
        return;
    }
    if (premAvis(pos, false))
        return; // an alert line was grabbed: no pan, no drawing edit
    startDrag(pos, t);
    if (m_dragIndex)
        return; // a movable drawing was hit: no pan
    m_viewportPan = m_viewport;
    m_desplacamentPan = m_desplacament;
    m_rangPan = RangPreu{t.priceMin(), t.priceMax()};
}

void DrawingCanvasView::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    const double ample = ampleSubfinestra(), hPreu = alcadaSubfinestra();
    if (m_gest == Gest::pane && m_triant && !m_eina) {
        // Until the pointer leaves the click's slop the press may still be
        // the replay's start, which does nothing else: nothing moves yet.
        const QPointF d = pos - m_inici;
        if (std::abs(d.x()) < 4 && std::abs(d.y()) < 4)
            return;
        if (const auto i = std::exchange(m_seleccioDiferida, std::nullopt); i && *i < m_figures->count()) {
            m_figures->setMultiples({});
            m_figures->setSeleccionada(*i);
        }
    }
    if (m_gest == Gest::pane && m_gestBoto) {
        if (QLineF(pos, m_inici).length() < 4)
            return;
        // Four points away it becomes an ordinary drag: a pan.
        m_gestBoto = false;
        const ChartTransform t0 = transformActual();
        m_viewportPan = m_viewport;
        m_desplacamentPan = m_desplacament;
        m_rangPan = RangPreu{t0.priceMin(), t0.priceMax()};
    }
    if (m_gest == Gest::pane) {
        compta("gest.drag");
        m_modificadors = e->modifiers();
        if (m_gestArea) {
            m_fiArea = pos;
        } else if (m_lupa) {
            m_lupa = QRectF(m_inici, pos);
        } else if (m_eina) {
            canviDibuix(*m_eina, m_inici, pos, transformActual());
        } else if (mouAvisAgafat(pos)) {
        } else if (m_dragIndex) {
            canviFigura(m_inici, pos, transformActual());
        } else if (!m_eina && m_viewportPan && m_desplacamentPan && m_rangPan) {
            compta("gest.pan");
            const ChartTransform t = transformActual();
            const auto t0 = t.time(0), t1 = t.time(1);
            if (t0 && t1) {
                const double spp = m_eix.comprimit(*t1) - m_eix.comprimit(*t0);
                m_viewport = viewportPanejat(*m_viewportPan, pos.x() - m_inici.x(), spp, m_eix);
                // Dragged back towards the oldest bars, the chart needs older
                // history as much as when scrolled there.
                avisaSiCalMesHistoria();
            }
            const ChartTransform tr({}, QSizeF(ample, hPreu), *m_rangPan, std::nullopt, m_opcions.escala, std::nullopt);
            m_desplacament = *m_desplacamentPan + tr.price(m_inici.y()) - tr.price(pos.y());
        }
        m_cursor = pos;
        update();
        return;
    }
    if (m_gest == Gest::eix && mouAvisAgafat(pos))
        return; // the label's alert moves; the axis keeps its scale
    if (m_gest == Gest::eix) {
        const QPointF d = pos - m_inici;
        if (!m_escalaDrag && std::hypot(d.x(), d.y()) < 10)
            return;
        if (!m_escalaDrag && hPreu > 0) {
            m_escalaDrag = m_escala;
            m_pivot = transformActual().price(m_inici.y()) - m_desplacament;
            m_fraccioPivot = m_inici.y() / hPreu;
        }
        m_escala = escalaArrossegada(m_escalaDrag.value_or(m_escala), d.y());
        update();
        return;
    }
    // Hover
    if (pos.x() >= 0 && pos.x() < ample && pos.y() >= 0 && pos.y() < hPreu) {
        m_cursor = pos;
        m_cursorEix.reset();
        const QString mode = m_modeCursor;
        setCursor(mode == QLatin1String("creu") || mode == QLatin1String("punt") ? Qt::BlankCursor : Qt::ArrowCursor);
        const ChartTransform t = transformActual();
        actualitzaEspelmaSotaCursor(pos.x(), t);
        m_modificadors = e->modifiers();
        if (m_esbosDibuix && esEinaDeDibuix() && !menes().value(*m_eina).lliure) {
            // Between the clicks of a drawing the rubber band follows.
            EsbosDibuix esbos = *m_esbosDibuix;
            if (const auto p = puntIAnell(pos, t, esbos.ancora())) {
                esbos.mouUltim(*p);
                posaEsbos(std::move(esbos));
            }
        } else if (!m_eina) {
            actualitzaCursorForma(pos);
            if (avisSota(m_avisos, pos.y(), t))
                setCursor(Qt::SizeVerCursor);
        }
    } else {
        const std::optional<double> eix
            = pos.x() >= ample && pos.y() < hPreu ? std::optional<double>(pos.y()) : std::nullopt;
        if (eix != m_cursorEix)
            m_cursorEix = eix;
        if (m_cursor) {
            m_cursor.reset();
            unsetCursor();
            // Off the price pane no candle is under the pointer: the status
            // line and the legends go back to their resting values.
            buidaEspelmaSotaCursor();
        }
    }
    // Only the pointer's marks move, from where they were painted to where
    // they go; whatever else changed above asked for its own repaint.
    QWidget::update(m_capaBase.marques + regioMarquesCursor());
}

void DrawingCanvasView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    const QPointF d = pos - m_inici;
    if (m_gest == Gest::eix) {
        deixaAvis(pos);
        m_escalaDrag.reset();
        m_gest = Gest::cap;
        return;
    }
    if (m_gest != Gest::pane)
        return;
    if (m_triant && !m_eina && std::abs(d.x()) < 4 && std::abs(d.y()) < 4) {
        // A click while a replay chooses its start picks the bar under the
        // press and nothing else, wherever it lands: on a drawing, an alert
        // line or the "+" button.
        if (const auto temps = transformActual().time(m_inici.x()))
            Q_EMIT espelmaTriada(*temps);
        acabaGest();
        update();
        return;
    }
    if (m_gestBoto) {
        if (std::abs(d.x()) < 4 && std::abs(d.y()) < 4)
            obreQuadreAvis(transformActual().price(m_inici.y()),
                mapToGlobal(QPoint(int(ampleSubfinestra()), int(m_inici.y()))));
        acabaGest();
        update();
        return;
    }
    if (deixaAvis(pos)) {
        acabaGest();
        update();
        return;
    }
    m_modificadors = e->modifiers();
    const ChartTransform t = transformActual();
    if (m_gestArea) {
        if (const auto r = seleccioArea()) {
            m_figures->setMultiples(m_figures->dinsRect(*r, t));
            m_figures->setSeleccionada(std::nullopt);
        }
    } else if (m_eina == QLatin1String("lupa")) {
        if (m_lupa)
            if (const auto v = rangLupa(m_lupa->left(), m_lupa->right(), t, 20 * m_interval)) {
                m_viewport = *v;
                m_desplacament = 0;
                actualitzaRangAuto(*m_viewport);
                avisaSiCalMesHistoria();
            }
        acabaGest();
        setActiveTool(std::nullopt);
    } else if (m_eina) {
        fiDibuix(*m_eina, m_inici, pos, t);
    } else {
        // A click selects the drawing under it (or erases it); on the empty
        // chart it clears the selection; a double click opens its editor.
        fiSeleccio(m_inici, pos, t);
    }
    acabaGest();
    update();
}

void DrawingCanvasView::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    const double ample = ampleSubfinestra();
    const Panells p = alcades();
    if (pos.y() < p.preu) {
        // The second press of a double click is a press too: it ends a
        // path being drawn and opens the selected drawing's editor.
        if (pos.x() >= ample) {
            reiniciaEscalaPreu();
            return;
        }
        mousePressEvent(e);
        // The platform's own double click on the selected drawing opens it
        // too, whatever the time between the two presses was.
        if (m_constructorEditor && !m_editant && !m_eina && m_modeCursor != QLatin1String("goma")
            && m_figures->seleccionada()) {
            const auto sota = figuraSotaPunt(pos);
            if (sota && sota->first == *m_figures->seleccionada())
                setEditingIndex(sota->first);
        } else if (!m_eina && m_modeCursor != QLatin1String("goma") && !m_figures->seleccionada()) {
            if (const auto id = indicadorSotaPunt(pos, transformActual()))
                Q_EMIT ajustaIndicador(*id);
        }
        return;
    }
    // A double click on a pane opens its indicator's settings.
    double y = p.preu;
    if (p.volum > 0) {
        if (pos.y() < y + p.volum) {
            for (const Indicador &i : m_opcions.indicadors)
                if (i.clau == QLatin1String("volum") && !i.amagat) {
                    Q_EMIT ajustaIndicador(i.id);
                    break;
                }
            return;
        }
        y += p.volum;
    }
    qsizetype k = 0;
    for (const IndicadorLlenc &i : m_indicadors) {
        if (i.sobrePreu)
            continue;
        if (k < p.propis.size() && pos.y() < y + p.propis[k]) {
            Q_EMIT ajustaIndicador(i.id);
            return;
        }
        y += p.propis.value(k);
        ++k;
    }
}

void DrawingCanvasView::leaveEvent(QEvent *)
{
    m_cursor.reset();
    m_cursorEix.reset();
    unsetCursor();
    if (m_cursorEspelma) {
        m_cursorEspelma.reset();
        Q_EMIT cursorEspelmaChanged(m_cursorEspelma);
    }
    QWidget::update(m_capaBase.marques);
}

// ---------------------------------------------------------------- wheel and trackpad

void DrawingCanvasView::wheelEvent(QWheelEvent *e)
{
    const QPointF pos = e->position();
    const bool sobrePanell = pos.x() >= 0 && pos.x() < ampleSubfinestra() && pos.y() >= 0 && pos.y() < alcadaSubfinestra();
    e->accept();
    if (!sobrePanell && !banc())
        return;
    if (!m_cursor)
        m_cursor = pos;
    compta("trackpad.event");
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (!e->pixelDelta().isNull()) {
        // Trackpad: added up and delivered once a frame.
        const QPointF d = e->pixelDelta();
        if (ctrl) {
            m_trackpad.magnify(d.y() / 100, pos);
        } else {
            const bool inercia = e->phase() == Qt::ScrollMomentum;
            compta(inercia ? "scroll.inercia" : (d.y() != 0 ? "scroll.dy" : "scroll.dy0"));
            if (Rendiment::actiu()) {
                // What reading the event's vertical delta costs; volatile so
                // that the read is not folded into the one above.
                const double inici = Rendiment::ara();
                [[maybe_unused]] const volatile double dy = e->pixelDelta().y();
                Rendiment::registra(QStringLiteral("scroll.|dy|"), Rendiment::ara() - inici);
            }
            m_trackpad.scroll(d.x(), d.y(), inercia, pos);
        }
        if (!m_fotograma->isActive())
            m_fotograma->start();
        return;
    }
    const QPoint a = e->angleDelta();
    if (ctrl) {
        gestioMagnify(std::pow(1.1, a.y() / 120.0), pos.x());
        return;
    }
    // A mouse wheel: a notch zooms by the step's limit; sideways pans, in the
    // trackpad's direction (most touchpads arrive here as angles, not pixels),
    // and Shift turns the wheel sideways as scroll areas do: up is left.
    const bool lateral = a.x() != 0 || (e->modifiers() & Qt::ShiftModifier);
    const double dx = a.x() != 0 ? a.x() / 3.0 : (lateral ? a.y() / 3.0 : 0);
    gestioScroll(dx, lateral ? 0 : a.y() / 3.0, pos.x());
}

void DrawingCanvasView::tickTrackpad()
{
    compta("trackpad.fotograma");
    compta("trackpad.buidat");
    const AcumuladorTrackpad::Buidat b = m_trackpad.buida();
    if (b.scroll) {
        if (banc() && !m_cursor)
            m_cursor = b.scroll->punt;
        if (m_cursor)
            gestioScroll(b.scroll->dx, b.scroll->dy, b.scroll->punt.x());
    }
    if (b.magnify && m_cursor)
        gestioMagnify(b.magnify->factor, b.magnify->pivot.x());
    if (!m_trackpad.pendent())
        m_fotograma->stop();
}

bool DrawingCanvasView::event(QEvent *e)
{
    if (e->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            m_trackpad.magnify(g->value(), g->position());
            if (!m_fotograma->isActive())
                m_fotograma->start();
            return true;
        }
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- keyboard

void DrawingCanvasView::showEvent(QShowEvent *)
{
    relegeixPreferencies();
    if (!m_monitor) {
        qApp->installEventFilter(this);
        m_monitor = true;
    }
    if (banc() && !m_banc) {
        m_banc = new QTimer(this);
        m_banc->setInterval(1000 / 60);
        m_banc->setTimerType(Qt::PreciseTimer);
        const QString valor = qEnvironmentVariable("QUORVEL_BENCH");
        connect(m_banc, &QTimer::timeout, this, [this, valor] {
            const QPointF centre(ampleSubfinestra() / 2, alcadaSubfinestra() / 2);
            if (m_trackpad.tickBanc(++m_tickBanc, valor, centre)) {
                m_banc->stop();
                static const char fi[] = "[bench] fi\n";
                [[maybe_unused]] const auto r = ::write(STDERR_FILENO, fi, sizeof fi - 1);
                Q_EMIT bancAcabat();
                return;
            }
            if (m_trackpad.pendent() && !m_fotograma->isActive())
                m_fotograma->start();
        });
        m_banc->start();
    }
}

void DrawingCanvasView::hideEvent(QHideEvent *)
{
    if (m_monitor) {
        qApp->removeEventFilter(this);
        m_monitor = false;
    }
}

bool DrawingCanvasView::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        // Key events reach the filter once per widget they propagate to:
        // act only on the first delivery, to the focus widget's window.
        auto *w = static_cast<QWidget *>(o);
        if (w->window() == window() && (w == QApplication::focusWidget() || !QApplication::focusWidget() || w == this))
            if (teclaPremuda(static_cast<QKeyEvent *>(e)))
                return true;
    }
    return QWidget::eventFilter(o, e);
}

bool DrawingCanvasView::teclaPremuda(QKeyEvent *e)
{
    const bool senseFull = QApplication::activeModalWidget() == nullptr;
    const int k = e->key();
    if (m_editant) {
        if (k == Qt::Key_Escape && senseFull) {
            setEditingIndex(std::nullopt);
            return true;
        }
        return false;
    }
    if (campDeTextActiu())
        return false;
    const Qt::KeyboardModifiers mods
        = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_V) && senseFull) {
        const ChartTransform t = transformActual();
        return k == Qt::Key_C ? m_figures->copia(t) : m_figures->enganxa(t);
    }
    const bool senseRes
        = !m_eina && !m_esbosDibuix && !m_figures->seleccionada() && m_figures->multiples().isEmpty();
    if (senseRes)
        return false;
    // A polyline or polygon in progress is finished by the keyboard as by a
    // double click: the points already placed are kept.
    const bool poligonalOberta = senseFull && m_esbosDibuix && [this] {
        const auto it = menes().constFind(m_esbosDibuix->mena);
        return it != menes().constEnd() && it->punts == 0 && !it->lliure;
    }();
    if (poligonalOberta && (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        tancaPoligonal(std::nullopt, transformActual());
        acabaGest();
        update();
        return true;
    }
    if (k == Qt::Key_Escape) {
        if (!m_eina && !m_esbosDibuix) {
            m_figures->setSeleccionada(std::nullopt);
            m_figures->setMultiples({});
        } else {
            cancellaEsbos();
            setActiveTool(std::nullopt);
        }
        update();
        return true;
    }
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        if (!m_figures->multiples().isEmpty()) {
            m_figures->esborraMultiples();
        } else if (const auto s = m_figures->seleccionada()) {
            m_figures->remove(*s);
        } else {
            return false;
        }
        update();
        return true;
    }
    return false;
}

void DrawingCanvasView::obreQuadreAvis(double preu, QPoint on)
{
    delete m_quadreAvis;
    // The price text in the user's locale, no grouping, the symbol's decimals.
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    auto *marc = new QFrame(this, Qt::Popup);
    marc->setObjectName(QStringLiteral("quadreNovaAlarma"));
    marc->setAttribute(Qt::WA_DeleteOnClose);
    marc->setFrameShape(QFrame::StyledPanel);
    auto *capsa = new QVBoxLayout(marc);
    capsa->setContentsMargins(0, 0, 0, 0);
    QPointer<QFrame> viu(marc);
    auto *q = new QuadreNovaAlarma(
        m_decimals, QString(), std::nullopt,
        [this, viu](double p, QString nota) {
            // Closed first: one Return, one alert.
            if (viu)
                viu->close();
            if (onPosaAvis)
                onPosaAvis(p, nota);
        },
        [viu] {
            if (viu)
                viu->close();
        },
        l.toString(preu, 'f', m_decimals), QString(), marc);
    capsa->addWidget(q);
    m_quadreAvis = marc;
    marc->adjustSize();
    marc->move(on);
    marc->show();
    q->campPreu()->setFocus();
}

void DrawingCanvasView::setAvisos(const QList<AvisPreu> &totes)
{
    // Only price alerts are lines at their level. A condition alert watches
    // its drawing (a trend line extended, an indicator), not its `preu`: a
    // line there would say it fires where it does not, and dragging it
    // would move nothing the backend watches.
    QList<AvisPreu> avisos;
    for (const AvisPreu &a : totes)
        if (!a.esCondicio())
            avisos.append(a);
    if (avisos == m_avisos)
        return;
    m_avisos = std::move(avisos);
    // The box of an alert removed elsewhere (the drawer, a reload) goes with it.
    if (m_quadreTriat
        && std::none_of(m_avisos.cbegin(), m_avisos.cend(), [this](const AvisPreu &a) { return a.id == m_idTriat; }))
        m_quadreTriat->close();
    update();
}

#include "moc_DrawingCanvasView.cpp"
