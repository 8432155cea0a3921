// The positions drawer under the chart: built into the terminal's `calaix`
// slot with the chart's symbol, theme and last close; it follows their
// changes and the room of the chart area.

#include "Calaix/CalaixPosicionsView.h"
#include "Ordres/AlarmesView.h"
#include "Terminal/TerminalView.h"

#include <QBoxLayout>
#include <QEvent>

namespace {

// Keeps the drawer's bound on its height in step with the chart area.
class MidaArea : public QObject {
public:
    MidaArea(QWidget *area, CalaixPosicionsView *calaix)
        : QObject(calaix)
        , m_area(area)
        , m_calaix(calaix)
    {
        area->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_area && e->type() == QEvent::Resize)
            m_calaix->setAltFinestra(m_area->height());
        return false;
    }

private:
    QWidget *m_area;
    CalaixPosicionsView *m_calaix;
};

} // namespace

void TerminalView::construeixCalaix()
{
    CalaixPosicionsView::Entrades e;
    e.api = &m_api;
    e.tema = temaAplicada();
    e.simbolActiu = simbol();
    e.marc = marc();
    e.altFinestra = m_area->height();
    e.preuActual = [this]() -> std::optional<double> {
        const auto &c = grafic()->candles();
        if (c.isEmpty())
            return std::nullopt;
        return c.last().close;
    };
    e.onSelect = [this](const QString &s) { seleccionaSimbol(s); };
    // The alerts tab changed the user's alerts: the chart's lines reload.
    e.onAlarmesCanviades = [this] { m_estat.refrescaAvisos(simbol()); };
    m_calaixView = new CalaixPosicionsView(std::move(e), m_calaix);
    m_calaix->layout()->addWidget(m_calaixView);
    m_calaixView->model()->alCaducarSessio = [this](std::exception_ptr e) { anota(e); };
    new MidaArea(m_area, m_calaixView);
    connect(m_calaixView, &CalaixPosicionsView::amagat, this, [this] { setCalaixVisible(false); });
    connect(&m_estat, &CarregaGrafic::simbolCanviat, m_calaixView,
        [this] { m_calaixView->setSimbolActiu(simbol()); });
    connect(&m_estat, &CarregaGrafic::marcCanviat, m_calaixView,
        [this] { m_calaixView->alarmes()->setMarc(marc()); });
    connect(&m_estat, &CarregaGrafic::temaCanviat, m_calaixView,
        [this] { m_calaixView->setTema(temaAplicada()); });
}
