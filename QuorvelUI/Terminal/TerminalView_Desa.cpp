// The terminal's wiring of saved chart edits, themes and timeframes.

#include "Terminal/AvisSortida.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/TerminalView.h"

#include <QEvent>
#include <QTimer>

DesaTerminal::DesaTerminal(TerminalView *terminal)
    : m_terminal(terminal)
    , m_desa(&terminal->api())
    , m_marcs(&terminal->api())
{
    CarregaGrafic *estat = terminal->estat();
    m_desa.setRellotge(terminal->grafic()->rellotge());

    // Drawings: every change of the store once the symbol's drawings are in,
    // saved under the symbol shown when it was made.
    FigureStore *store = terminal->figureStore();
    connect(store, &FigureStore::figuresChanged, this, [this, estat, store] {
        m_desa.setDibuixosCarregats(estat->dibuixosCarregats());
        m_desa.dibuixosCanviats(estat->simbol(), store->figures());
    });
    connect(estat, &CarregaGrafic::dibuixosCanviat, this,
        [this, estat] { m_desa.setDibuixosCarregats(estat->dibuixosCarregats()); });

    // Options: changed keys come through the view's hook; the loaded options
    // and indicator lists written into the terminal's state are followed.
    terminal->desaOpcioGrafic
        = [this](const QMap<QString, AnyCodableValue> &canvis) { m_desa.desaOpcioGrafic(canvis); };
    connect(estat, &CarregaGrafic::opcionsCanviades, this, &DesaTerminal::opcionsDeLEstat);
    connect(&m_desa, &DesaEdicions::opcionsCanviades, this, [this, estat] {
        if (m_desa.opcionsCarregades())
            estat->setOpcions(m_desa.opcions());
    });

    // Themes load with the start-up; the applied one goes to the terminal.
    estat->carregaTemes = [this] { return m_marcs.carregaTemes(); };
    connect(&m_marcs, &MarcsTerminal::temaCanviat, this, [this, estat] { estat->setTema(m_marcs.tema()); });
    terminal->aplicaTemaDemanat = [this](const QString &nom) { m_marcs.demanaTema(nom); };

    // Timeframes: one list, whichever side changed it.
    connect(estat, &CarregaGrafic::marcsCanviats, this,
        [this, estat] { m_marcs.setMarcs(estat->barraMarcs(), estat->propisMarcs()); });
    connect(&m_marcs, &MarcsTerminal::marcsCanviats, this,
        [this, estat] { estat->setMarcs(m_marcs.barraMarcs(), m_marcs.propisMarcs()); });

    // Failures.
    connect(
        &m_marcs, &MarcsTerminal::error, this, [this](const QString &text) { m_terminal->setError(text); });
    connect(&m_marcs, &MarcsTerminal::sessioCaducada, terminal, &TerminalView::sessioCaducada);
    connect(&m_desa, &DesaEdicions::sessioCaducada, terminal, &TerminalView::sessioCaducada);
    connect(&m_desa, &DesaEdicions::estatCanviat, this, &DesaTerminal::errorDesat);

    // Leaving with edits not saved yet waits for them (or warns): closing the
    // window, and whatever else destroys the terminal (log-out, a language
    // change) through avisSortida(). The window is known once shown.
    m_avis = new AvisSortida(&m_desa, terminal, this);

    terminal->installEventFilter(this);
}

DesaTerminal::~DesaTerminal() = default;

AvisSortida *DesaTerminal::avisSortida() const
{
    return m_avis;
}

bool DesaTerminal::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_terminal && e->type() == QEvent::Show && !m_arrencat) {
        m_arrencat = true;
        if (QWidget *finestra = m_terminal->window(); finestra && finestra != m_terminal)
            m_avis->vigila(finestra);
        // The terminal's start-up loads the options once; this load is tried
        // again until it succeeds, so that saves held for the options do
        // not wait for ever after a failure. The first to arrive wins.
        QTimer::singleShot(0, this, [this] { m_desa.carregaOpcions(); });
    }
    return QObject::eventFilter(o, e);
}

void DesaTerminal::opcionsDeLEstat()
{
    CarregaGrafic *estat = m_terminal->estat();
    if (estat->opcionsCarregades() && !m_estatCarregat) {
        // The start-up's own load: the first of the two loads to arrive wins;
        // a later one must not undo edits laid over the first.
        m_estatCarregat = true;
        if (!m_desa.opcionsCarregades())
            m_desa.rebOpcions(estat->opcions());
        else
            estat->setOpcions(m_desa.opcions());
        return;
    }
    if (!m_desa.opcionsCarregades())
        return;
    const OpcionsGrafic &o = estat->opcions();
    // An indicator list written straight into the state (picker, legend,
    // scripts) is saved like one handed to actualitzaIndicadors.
    if (o.indicadors != m_desa.opcions().indicadors)
        m_desa.actualitzaIndicadors(o.indicadors);
    m_desa.setOpcions(o);
}

void DesaTerminal::errorDesat()
{
    const QString text = m_desa.error();
    const std::optional<QString> &actual = m_terminal->grafic()->error();
    if (!text.isEmpty()) {
        if (actual != text)
            m_terminal->setError(text);
        m_errorPosat = text;
    } else if (m_errorPosat) {
        if (actual == m_errorPosat)
            m_terminal->setError(std::nullopt);
        m_errorPosat.reset();
    }
}
