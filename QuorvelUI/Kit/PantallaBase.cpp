#include "Kit/PantallaBase.h"

#include "Kit/RodaProgres.h"

#include "Directe/ClientDirecte.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <coroutine>
#include <limits>
#include <utility>

// The pulsing placeholder shown while nothing has loaded yet.
class EsqueletPantalla : public QWidget {
public:
    static constexpr double amplades[] = {1.0, 0.92, 0.96, 0.7, 0.88, 0.6};

    explicit EsqueletPantalla(QWidget *parent)
        : QWidget(parent)
    {
        setAccessibleName(tr("Carregant…"));
        m_pols.setInterval(900);
        QObject::connect(&m_pols, &QTimer::timeout, this, [this] {
            m_atenuat = !m_atenuat;
            update();
        });
    }
    void setReduitMoviment(bool si)
    {
        m_reduit = si;
        engega();
    }
    bool atenuat() const { return m_atenuat; }

protected:
    void showEvent(QShowEvent *) override { engega(); }
    void hideEvent(QHideEvent *) override { m_pols.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_atenuat ? 0.5 : 1.0);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.15);
        const double w = std::max(0, width() - 36);
        double y = 18;
        auto bloc = [&](double amplada, double alcada) {
            QPainterPath cami;
            cami.addRoundedRect(QRectF(18, y, amplada, alcada), 4, 4);
            p.fillPath(cami, c);
            y += alcada + 12;
        };
        bloc(180, 20);
        for (double f : amplades)
            bloc(w * f, 12);
    }

private:
    void engega()
    {
        if (m_reduit) {
            m_pols.stop();
            m_atenuat = false;
            update();
        } else if (isVisible() && !m_pols.isActive()) {
            m_pols.start();
        }
    }
    QTimer m_pols;
    bool m_atenuat = false;
    bool m_reduit = false;
};

namespace {
double s_msPerSegon = 1000;
} // namespace

void PantallaBaseNucli::setMsPerSegon(double ms)
{
    s_msPerSegon = ms;
}

double PantallaBaseNucli::msPerSegon()
{
    return s_msPerSegon;
}

PantallaBaseNucli::PantallaBaseNucli(NavegacioClosa *navegacio, Connexio *connexio, QWidget *parent)
    : QWidget(parent)
    , m_navegacio(navegacio)
{
    m_pila = new QStackedLayout(this);
    m_pila->setContentsMargins(0, 0, 0, 0);

    m_esquelet = new EsqueletPantalla(this);
    m_pila->addWidget(m_esquelet);

    auto *error = new QWidget(this);
    auto *columna = new QVBoxLayout(error);
    columna->setSpacing(10);
    columna->addStretch();
    m_textError = new QLabel(error);
    m_textError->setTextFormat(Qt::PlainText);
    m_textError->setAlignment(Qt::AlignCenter);
    m_textError->setWordWrap(true);
    columna->addWidget(m_textError);
    auto *boto = new QPushButton(tr("Torna-ho a provar"), error);
    boto->setObjectName(QStringLiteral("tornaHoAProvar"));
    columna->addWidget(boto, 0, Qt::AlignHCenter);
    columna->addStretch();
    m_pila->addWidget(error);
    connect(boto, &QPushButton::clicked, this, &PantallaBaseNucli::tornaHoAProvar);

    m_pagina = new QWidget(this);
    auto *pagina = new QVBoxLayout(m_pagina);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->setSpacing(0);
    m_falladaRecarrega = new QLabel(m_pagina);
    m_falladaRecarrega->setObjectName(QStringLiteral("falladaRecarrega"));
    m_falladaRecarrega->setTextFormat(Qt::PlainText);
    m_falladaRecarrega->setWordWrap(true);
    m_falladaRecarrega->setContentsMargins(18, 10, 18, 0);
    m_falladaRecarrega->hide();
    pagina->addWidget(m_falladaRecarrega);
    m_desplaca = new QScrollArea(m_pagina);
    m_desplaca->setWidgetResizable(true);
    m_desplaca->setFrameShape(QFrame::NoFrame);
    m_opacitat = new QGraphicsOpacityEffect(m_desplaca);
    m_opacitat->setOpacity(1.0);
    m_desplaca->setGraphicsEffect(m_opacitat);
    pagina->addWidget(m_desplaca, 1);
    m_pila->addWidget(m_pagina);

    m_rodaPetita = new RodaProgres(16, this);
    m_rodaGran = new RodaProgres(40, this);

    Connexio *c = connexio ? connexio : &Connexio::shared();
    connect(c, &Connexio::enLiniaCanviat, this, [this](bool enLinia) {
        if (enLinia && ambError())
            tornaHoAProvar();
    });
    mostraCarregant();
}

namespace PantallaBaseDetall {

struct Espera {
    QTimer rellotge;
    std::coroutine_handle<> continua;

    // Resumes the load once, whichever comes first: the timer, or the view
    // going away.
    void desperta()
    {
        rellotge.stop();
        QObject::disconnect(&rellotge, nullptr, nullptr, nullptr);
        if (const auto c = std::exchange(continua, {}))
            c.resume();
    }
};

} // namespace PantallaBaseDetall

namespace {

// Suspends on a wait until it is woken.
struct Despertador {
    PantallaBaseDetall::Espera *e;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> c)
    {
        e->continua = c;
        // A functor without arguments: the timeout signal's private tag is
        // never bound to a reference (the undefined-behaviour checker
        // reports the null one).
        QObject::connect(&e->rellotge, &QTimer::timeout, &e->rellotge, [w = e] { w->desperta(); });
    }
    void await_resume() const noexcept { }
};

} // namespace

PantallaBaseNucli::~PantallaBaseNucli()
{
    // The running load ends at its next await without touching the view. A
    // load waiting for its next turn goes on at once, here, rather than at
    // the event loop's next pass, which never comes when the program is
    // quitting: suspended there, it would keep all it holds for good.
    m_vida->viva = false;
    ++m_vida->execucio;
    const QList<PantallaBaseDetall::Espera *> esperes = std::exchange(m_vida->esperes, {});
    for (PantallaBaseDetall::Espera *e : esperes)
        e->desperta();
}

void PantallaBaseNucli::setReduitMoviment(bool si)
{
    m_esquelet->setReduitMoviment(si);
}

void PantallaBaseNucli::recarrega()
{
    ++m_tanda;
    arrenca();
}

void PantallaBaseNucli::tornaHoAProvar()
{
    posaCarregant();
    ++m_tanda;
    arrenca();
}

bool PantallaBaseNucli::Pausa::vigent() const
{
    if (!tipus)
        return true;
    // While its base classes are being destroyed an object's type is the
    // base's: a view whose own part is gone is told from a whole one.
    return vista && typeid(*vista) == *tipus;
}

void PantallaBaseNucli::afegeixPausa(Pausa p)
{
    m_pauses.append(std::move(p));
    if (m_pausada && m_pauses.last().atura)
        m_pauses.last().atura();
}

void PantallaBaseNucli::pausaAmbLaPantalla(
    QObject *vista, std::function<void()> atura, std::function<void()> repren)
{
    Q_ASSERT(vista);
    afegeixPausa({std::move(atura), std::move(repren), vista, &typeid(*vista)});
}

void PantallaBaseNucli::pausaAmbLaPantalla(ClientDirecte *client)
{
    // What the client followed when the screen was hidden; the client forgets
    // its symbols when it disconnects.
    struct Seguit {
        QHash<QString, QString> parells;
        FontDirecte font = FontDirecte::yahoo;
        QHash<QString, double> refs;
        HorariDirecte horari = HorariDirecte::eua;
    };
    auto seguit = std::make_shared<std::optional<Seguit>>();
    QPointer<ClientDirecte> c(client);
    afegeixPausa({
        [c, seguit] {
            if (!c || c->parells().isEmpty())
                return;
            *seguit = Seguit{c->parells(), c->font(), c->refs(), c->horari()};
            c->desconnecta();
        },
        [c, seguit] {
            if (c && *seguit && c->parells().isEmpty())
                c->connecta((*seguit)->parells, (*seguit)->font, (*seguit)->refs, (*seguit)->horari);
            seguit->reset();
        },
    });
}

QWidget *PantallaBaseNucli::contingut() const
{
    return m_contingut;
}

void PantallaBaseNucli::mostraFalladaRecarrega(const std::optional<QString> &text)
{
    if (text) {
        // The fall colour of the palette in use when it is said.
        QPalette p = m_falladaRecarrega->palette();
        p.setColor(QPalette::WindowText, Color::baixa());
        m_falladaRecarrega->setPalette(p);
        m_falladaRecarrega->setText(::tr("No s'ha pogut actualitzar: %@", *text));
    }
    m_falladaRecarrega->setVisible(text.has_value());
    Q_EMIT estatCanviat();
}

void PantallaBaseNucli::passadaAcabada()
{
    m_deguda = false;
    m_passada.start();
}

double PantallaBaseNucli::segonsDesDeLaPassada() const
{
    if (!m_passada.isValid())
        return std::numeric_limits<double>::infinity();
    return double(m_passada.elapsed()) / s_msPerSegon;
}

void PantallaBaseNucli::cancella()
{
    ++m_vida->execucio;
    // Ends the waits of the superseded run now; it sees its generation gone.
    for (PantallaBaseDetall::Espera *e : std::as_const(m_vida->esperes))
        e->rellotge.start(0);
}

void PantallaBaseNucli::arrenca()
{
    cancella();
    m_deguda = true;
    if (isVisible())
        corre(m_vida->execucio, false);
}

void PantallaBaseNucli::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rodaPetita->move(width() - m_rodaPetita->width() - 12, 12);
    m_rodaGran->move((width() - m_rodaGran->width()) / 2, (height() - m_rodaGran->height()) / 2);
}

void PantallaBaseNucli::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    cancella();
    corre(m_vida->execucio, true);
    if (m_pausada) {
        m_pausada = false;
        for (const Pausa &p : std::as_const(m_pauses))
            if (p.repren && p.vigent())
                p.repren();
    }
}

void PantallaBaseNucli::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    cancella();
    if (!m_pausada) {
        m_pausada = true;
        for (const Pausa &p : std::as_const(m_pauses))
            if (p.atura && p.vigent())
                p.atura();
    }
}

QCoro::Task<void> PantallaBaseNucli::espera(std::shared_ptr<Vida> vida, double segons)
{
    PantallaBaseDetall::Espera e;
    e.rellotge.setSingleShot(true);
    vida->esperes.append(&e);
    e.rellotge.start(static_cast<int>(std::clamp(segons * s_msPerSegon, 0.0, 2.0e9)));
    co_await Despertador{&e};
    vida->esperes.removeAll(&e);
}

void PantallaBaseNucli::mostraCarregant()
{
    m_pila->setCurrentWidget(m_esquelet);
    actualitzaIndicadors();
}

void PantallaBaseNucli::mostraError(const QString &text)
{
    m_textError->setText(text);
    m_pila->setCurrentIndex(1);
    actualitzaIndicadors();
}

void PantallaBaseNucli::mostraDades(QWidget *contingut)
{
    // A rebuilt content keeps the reader's place.
    const int x = m_desplaca->horizontalScrollBar()->value();
    const int y = m_desplaca->verticalScrollBar()->value();
    auto *marc = new QWidget;
    auto *capsa = new QVBoxLayout(marc);
    capsa->setContentsMargins(18, 18, 18, 18);
    if (contingut)
        capsa->addWidget(contingut);
    capsa->addStretch();
    delete m_desplaca->takeWidget();
    m_contingut = contingut;
    m_desplaca->setWidget(marc);
    m_pila->setCurrentWidget(m_pagina);
    // The scroll ranges follow the new content's size only once its layout
    // has run.
    capsa->activate();
    QEvent pregunta(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_desplaca, &pregunta);
    m_desplaca->horizontalScrollBar()->setValue(x);
    m_desplaca->verticalScrollBar()->setValue(y);
    actualitzaIndicadors();
}

void PantallaBaseNucli::mostraDadesActuals()
{
    m_pila->setCurrentWidget(m_pagina);
    actualitzaIndicadors();
}

void PantallaBaseNucli::setRefrescant(bool si)
{
    if (m_refrescant == si)
        return;
    m_refrescant = si;
    actualitzaIndicadors();
}

void PantallaBaseNucli::setRecarregant(bool si)
{
    if (m_recarregant == si)
        return;
    m_recarregant = si;
    actualitzaIndicadors();
}

void PantallaBaseNucli::actualitzaIndicadors()
{
    const bool dades = m_pila->currentWidget() == m_pagina;
    m_opacitat->setOpacity(dades && m_recarregant ? 0.45 : 1.0);
    m_rodaPetita->setActiva(dades && m_refrescant && !m_recarregant);
    m_rodaGran->setActiva(dades && m_recarregant);
    Q_EMIT estatCanviat();
}

void PantallaBaseNucli::informa(const QString &pantalla, std::exception_ptr e) const
{
    if (m_informa)
        m_informa(pantalla, e);
    else
        Diagnostic::shared().error(pantalla, e);
}

void PantallaBaseNucli::caducaSessio() const
{
    if (m_navegacio && m_navegacio->onSessioCaducada)
        m_navegacio->onSessioCaducada();
}

QString PantallaBaseNucli::missatge(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        // The friendly text covers network faults and the client's own
        // errors (the server's text, "Sessió caducada", an unexpected reply).
        return textAmable(x);
    } catch (...) {
    }
    return tr("Resposta inesperada del servidor");
}

bool PantallaBaseNucli::passatger(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return esPassatger(x);
    } catch (...) {
    }
    return false;
}

bool PantallaBaseNucli::sessioCaducada(const std::exception_ptr &e)
{
    return esSessioCaducada(e);
}

#include "moc_PantallaBase.cpp"
