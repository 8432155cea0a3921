// The price alerts of the symbol on screen: create, move and remove, each
// one backend call whose reply is the symbol's whole list; and the poll of
// triggered alerts, announced on the desktop, by a sound and on a banner
// over the chart.

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Grafic/DrawingCanvasView.h"
#include "Ordres/AvisosDisparats.h"
#include "Ordres/BanerDisparades.h"
#include "Ordres/SoTema.h"
#include "Terminal/TerminalView.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>

namespace {

QCoro::Task<void> executa(QPointer<TerminalView> v, QString s, qint64 torn,
    std::function<QCoro::Task<QList<AvisPreu>>(QString)> accio)
{
    std::optional<QList<AvisPreu>> r;
    std::exception_ptr error;
    try {
        r = co_await accio(s);
    } catch (...) {
        error = std::current_exception();
    }
    // A reply for a symbol no longer on screen is dropped, and so is its error.
    if (!v || v->simbol() != s)
        co_return;
    if (r) {
        if (torn == v->tornAccioAvis())
            v->estat()->aplicaAvisos(s, *r);
        co_return;
    }
    bool massa = false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        massa = e.cas() == APIError::Cas::server && e.text() == QLatin1String("massa");
    } catch (...) {
    }
    if (massa)
        v->setError(::tr("Màxim 40 alarmes per símbol"));
    else
        v->anota(error);
    // Reloads at once: a failed move's line goes back to the stored price.
    v->estat()->refrescaAvisos(s);
}

double preuAra(TerminalView *v)
{
    const auto &c = v->grafic()->candles();
    return c.isEmpty() ? 0 : double(c.last().close);
}

} // namespace

void TerminalView::accioAvis(std::function<QCoro::Task<QList<AvisPreu>>(QString)> accio)
{
    executa(QPointer<TerminalView>(this), simbol(), ++m_tornAccioAvis, std::move(accio));
}

void TerminalView::posaAvis(double preu, const QString &nota)
{
    QuorvelAPI *api = &m_api;
    const double ara = preuAra(this);
    accioAvis([api, preu, ara, nota](QString s) { return api->posaAvisPreu(std::move(s), preu, ara, nota); });
}

void TerminalView::mouAvis(qint64 id, double preu)
{
    // The dropped line stays where the user left it while the call runs.
    QList<AvisPreu> l = m_estat.avisos();
    for (AvisPreu &a : l)
        if (a.id == id) {
            a.preu = preu;
            a.mena = QStringLiteral("preu");
            a.def.reset();
        }
    m_estat.aplicaAvisos(simbol(), l);
    QuorvelAPI *api = &m_api;
    const double ara = preuAra(this);
    accioAvis([api, id, preu, ara](QString s) { return api->mouAvisPreu(id, preu, ara, std::move(s)); });
}

void TerminalView::treuAvis(qint64 id)
{
    QuorvelAPI *api = &m_api;
    accioAvis([api, id](QString s) { return api->treuAvisPreu(id, std::move(s)); });
}

void TerminalView::construeixAvisos()
{
    auto *notificador = new NotificadorDBus(QDBusConnection::sessionBus(), this);
    notificador->enFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    // The theme's sound, the bell where none can be played.
    static SoTema so([] { QApplication::beep(); });
    notificador->soAlternatiu = &so;
    m_disparats = new AvisosDisparats(&m_api, notificador, &so, nullptr, this);
    // Laid over the chart block, at its top centre.
    m_banerDisparades = new BanerDisparades(
        m_disparats, temaAplicada(), [this](const QString &s) { seleccionaSimbol(s); }, m_bloc);
    connect(m_disparats, &AvisosDisparats::anunciat, this, [this] { m_estat.refrescaAvisos(simbol()); });
    connect(&m_estat, &CarregaGrafic::avisosCanviats, this, [this] {
        if (m_canvas)
            m_canvas->setAvisos(m_estat.avisos());
    });
    connect(&m_estat, &CarregaGrafic::temaCanviat, m_banerDisparades,
        [this] { m_banerDisparades->setTema(temaAplicada()); });
}
