/*
 * Keeps the chart's edits in local state and feeds them to save paths: one per symbol for
 * drawings, one each for indicators, options and colours. An edit goes to its path's edita; the
 * path reports back through fallada or desat, which maintain the shared map of error lines and
 * emit estatCanviat. The indicator and option paths start held back and are released by
 * rebOpcions, which first merges early edits into the loaded options. Loading retries itself
 * through the clock until options arrive, unless the session has expired or the request was
 * cancelled.
 */
#include "Terminal/DesaEdicions.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Closca/Diagnostic.h"
#include "Fonaments/Idioma.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

namespace {

// The friendly text of a failure, to be set inside a sentence of our own
// that ends with its own full stop: one the text brings is dropped, so that
// the line never shows two ("…cannot be reached.. It will be tried again.").
QString textDe(std::exception_ptr e)
{
    QString t;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        t = textAmable(x);
    } catch (...) {
        t = ::tr("Error desconegut");
    }
    // Trimming comes first, since trailing white space would hide the full stop from the test
    // below.
    t = t.trimmed();
    // An ellipsis is part of the text, not its full stop.
    if (t.endsWith(QLatin1Char('.')) && !t.endsWith(QLatin1String("..")))
        t.chop(1);
    return t;
}

// The keys as one JSON object; a value that cannot be written (a number
// that is not finite) is left out.
QJsonObject objecteDe(const DesaEdicions::CanvisOpcions &canvis)
{
    QJsonObject o;
    for (auto it = canvis.begin(); it != canvis.end(); ++it) {
        try {
            o.insert(it.key(), it.value().json());
        } catch (const std::exception &) {
        }
    }
    return o;
}

const QString clauIndicadors = QStringLiteral("indicadors");

} // namespace

// The paths receive m_rellotge while being built, so both clock members must stay declared before
// them in the class. The send functions capture `api` itself rather than `this`, so a save under
// way does not reach back into this object for it.
DesaEdicions::DesaEdicions(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_rellotgeSistema(std::make_unique<RellotgeSistema>())
    , m_rellotge(m_rellotgeSistema.get())
    , m_indicadors(this, m_rellotge, pausaMs,
          [api](QList<Indicador> l) -> QCoro::Task<void> { co_await api->desaIndicadors(std::move(l)); })
    , m_canvisOpcions(this, m_rellotge, pausaMs,
          [api](CanvisOpcions c) -> QCoro::Task<void> { co_await api->desaOpcionsGrafic(std::move(c)); })
    , m_colors(this, m_rellotge, pausaMs,
          [api](ColorsBasics c) -> QCoro::Task<void> { co_await api->desaColorsBasics(std::move(c)); })
{
    prepara(m_indicadors);
    prepara(m_canvisOpcions);
    prepara(m_colors);

    // Saves of the options and their indicator list wait for the options.
    m_indicadors.setRetingut(true);
    m_canvisOpcions.setRetingut(true);

    // The digit at the start of each key sets its rank on the error line: the map is sorted and
    // error() shows the first entry, so a failed options load ("0-carrega") comes before drawings,
    // indicators, options and colours.
    m_indicadors.setOnFallada([this](std::exception_ptr e, bool reintenta) {
        fallada(QStringLiteral("2-indicadors"), ::tr("Els indicadors no s'han desat: %@.", textDe(e)), e,
            reintenta, false);
    });
    m_indicadors.setOnDesat([this] { desat(QStringLiteral("2-indicadors")); });

    // Changed keys gather while they wait; a failed key goes back unless the
    // user changed it again meanwhile (the newer value wins).
    m_canvisOpcions.setFusiona([](CanvisOpcions &esperant, CanvisOpcions nous) {
        // insert overwrites, so the later edit wins: waiting {a: 1, b: 2} and new {b: 3} become
        // {a: 1, b: 3}.
        for (auto it = nous.begin(); it != nous.end(); ++it)
            esperant.insert(it.key(), it.value());
    });
    m_canvisOpcions.setRetorna([](std::optional<CanvisOpcions> &esperant, CanvisOpcions fallits) {
        if (!esperant) {
            esperant = std::move(fallits);
            return;
        }
        // Here the waiting values are the newer ones and are kept: failed {a: 1, b: 2} with
        // waiting {b: 3} gives {a: 1, b: 3}.
        for (auto it = fallits.begin(); it != fallits.end(); ++it)
            if (!esperant->contains(it.key()))
                esperant->insert(it.key(), it.value());
    });
    // The failure goes to Diagnostic only when intents() is 1, so repeated tries do not fill the
    // log with the same error.
    m_canvisOpcions.setOnFallada([this](std::exception_ptr e, bool reintenta) {
        fallada(QStringLiteral("3-opcions"), ::tr("Les opcions del gràfic no s'han desat: %@.", textDe(e)), e,
            reintenta, m_canvisOpcions.intents() == 1);
    });
    m_canvisOpcions.setOnDesat([this] { desat(QStringLiteral("3-opcions")); });

    m_colors.setOnFallada([this](std::exception_ptr e, bool reintenta) {
        fallada(QStringLiteral("4-colors"), ::tr("Els colors del tema no s'han desat: %@.", textDe(e)), e,
            reintenta, m_colors.intents() == 1);
    });
    m_colors.setOnDesat([this] { desat(QStringLiteral("4-colors")); });
}

DesaEdicions::~DesaEdicions() = default;

template <typename T> void DesaEdicions::prepara(CamiDesat<T> &c)
{
    // An expired session or a cancelled request is not worth another try.
    c.setReintentable([](std::exception_ptr e) { return !esSessioCaducada(e) && !Diagnostic::esCancellacio(e); });
}

void DesaEdicions::setRellotge(Rellotge *r)
{
    // Null returns to the clock owned here. Existing paths must be told one by one; drawing paths
    // created later pick up m_rellotge in camiDibuixos.
    m_rellotge = r ? r : m_rellotgeSistema.get();
    m_indicadors.setRellotge(m_rellotge);
    m_canvisOpcions.setRellotge(m_rellotge);
    m_colors.setRellotge(m_rellotge);
    for (const auto &c : std::as_const(m_dibuixos))
        c->setRellotge(m_rellotge);
}

bool DesaEdicions::caducada(std::exception_ptr e)
{
    if (!esSessioCaducada(e))
        return false;
    // The test has a side effect: a true result means the signal has already gone out, so callers
    // need not report the expiry again.
    Q_EMIT sessioCaducada();
    return true;
}

void DesaEdicions::fallada(
    const QString &clau, QString linia, std::exception_ptr e, bool reintenta, bool informa)
{
    if (informa)
        Diagnostic::shared().error(QStringLiteral("ajustos"), e);
    // Neither case adds an error line, but listeners are still told, because what is unsaved may
    // have changed.
    if (caducada(e) || Diagnostic::esCancellacio(e)) {
        Q_EMIT estatCanviat();
        return;
    }
    if (reintenta)
        linia += QLatin1Char(' ') + ::tr("Es tornarà a provar.");
    // One entry per key: a repeated failure replaces the path's earlier line instead of adding
    // another.
    m_errors.insert(clau, linia);
    Q_EMIT estatCanviat();
}

void DesaEdicions::desat(const QString &clau)
{
    m_errors.remove(clau);
    Q_EMIT estatCanviat();
}

QString DesaEdicions::error() const
{
    return m_errors.isEmpty() ? QString() : m_errors.first();
}

// ---- drawings ----

void DesaEdicions::setDibuixosCarregats(bool si)
{
    m_dibuixosCarregats = si;
}

DesaEdicions::CamiDibuixos &DesaEdicions::camiDibuixos(const QString &simbol)
{
    // operator[] creates an empty entry for a new symbol, filled in below. The path lives behind a
    // shared pointer, so the reference returned stays valid when the hash grows and moves its
    // entries.
    auto &c = m_dibuixos[simbol];
    if (c)
        return *c;
    QuorvelAPI *api = m_api;
    c = std::make_shared<CamiDibuixos>(
        this, m_rellotge, pausaDibuixosMs, [api, simbol](QList<Figure> f) -> QCoro::Task<void> {
            co_await api->desaDibuixos(simbol, std::move(f));
        });
    prepara(*c);
    // The symbol is part of the key, so a successful save for one symbol does not clear the error
    // of another.
    const QString clau = QStringLiteral("1-dibuixos:") + simbol;
    c->setOnFallada([this, clau, simbol](std::exception_ptr e, bool reintenta) {
        fallada(clau, ::tr("Els dibuixos de %@ no s'han desat: %@.", simbol, textDe(e)), e, reintenta, false);
    });
    c->setOnDesat([this, clau] { desat(clau); });
    return *c;
}

void DesaEdicions::dibuixosCanviats(const QString &simbol, const QList<Figure> &figures)
{
    // Before the symbol's drawings are loaded the list is either the one
    // just loaded or one that never came from the backend: saving it would
    // replace the user's drawings there.
    if (!m_dibuixosCarregats)
        return;
    // Read before the edit, so that the signal marks the step from nothing unsaved to something
    // unsaved and not every further change to a drawing.
    const bool abans = dibuixosSenseDesar();
    camiDibuixos(simbol).edita(figures);
    if (!abans)
        Q_EMIT estatCanviat();
}

bool DesaEdicions::dibuixosSenseDesar() const
{
    return std::any_of(m_dibuixos.begin(), m_dibuixos.end(), [](const auto &c) { return c->senseDesar(); });
}

QStringList DesaEdicions::simbolsSenseDesar() const
{
    QStringList r;
    for (auto it = m_dibuixos.begin(); it != m_dibuixos.end(); ++it)
        if (it.value()->senseDesar())
            r.append(it.key());
    // A QHash has no stable order; sorting gives the same list each time for the same symbols.
    r.sort();
    return r;
}

// ---- options and indicators ----

QCoro::Task<void> DesaEdicions::carregaOpcions()
{
    // One load at a time, and none after success: a second load would lay older backend values
    // over edits made since.
    if (m_carregantOpcions || m_opcionsCarregades)
        co_return;
    m_carregantOpcions = true;
    ++m_tornOpcions; // a retry already waiting is superseded by this load
    // This object may be destroyed while the request is awaited. After the await, `viu` must be
    // checked before any member is touched, on the success path and on the failure path alike.
    QPointer<DesaEdicions> viu(this);
    std::exception_ptr error;
    try {
        OpcionsGrafic o = co_await m_api->carregaOpcionsGrafic();
        if (!viu)
            co_return;
        m_carregantOpcions = false;
        if (m_opcionsCarregades)
            co_return; // they came another way meanwhile; the first load wins
        m_intentsOpcions = 0;
        m_errors.remove(QStringLiteral("0-carrega"));
        rebOpcions(o);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    m_carregantOpcions = false;
    if (caducada(error) || Diagnostic::esCancellacio(error) || m_opcionsCarregades)
        co_return;
    m_errors.insert(QStringLiteral("0-carrega"),
        ::tr("Les opcions del gràfic no s'han carregat: %@. Els canvis es desaran quan es carreguin.",
            textDe(error)));
    Q_EMIT estatCanviat();
    programaCarregaOpcions();
}

void DesaEdicions::programaCarregaOpcions()
{
    // Counted before the wait is worked out, so the first failure asks with 1. The waits run 5,
    // 10, 20, 40 and then 60 seconds.
    ++m_intentsOpcions;
    const qint64 ms = esperaDoblada(m_intentsOpcions, primeraEsperaOpcionsMs, darreraEsperaOpcionsMs);
    const quint64 torn = m_tornOpcions;
    // A load started by other means raises m_tornOpcions, so a timer set before it finds a
    // different number and does nothing. Without this, two chains of retries could run side by
    // side.
    m_rellotge->despres(ms, this, [this, torn] {
        if (torn == m_tornOpcions && !m_opcionsCarregades)
            carregaOpcions();
    });
}

void DesaEdicions::rebOpcions(const OpcionsGrafic &carregades)
{
    OpcionsGrafic nou = carregades;
    // Option keys changed before the load (or still unsaved) stay as the
    // user set them.
    if (const auto &c = m_canvisOpcions.esperant())
        nou = OpcionsGrafic::descodifica(objecteDe(*c), nou);
    // This must run before m_opcions is replaced below, as it still holds the user's edited list.
    // The base exists only if the indicators were edited before the load.
    if (m_baseIndicadors) {
        nou.indicadors = fusionaIndicadors(*m_baseIndicadors, m_opcions.indicadors, carregades.indicadors);
        m_baseIndicadors.reset();
        // A merged list equal to the backend's needs no save, so the waiting one is withdrawn;
        // otherwise the merged list takes the place of the one made on the default options.
        if (nou.indicadors == carregades.indicadors)
            m_indicadors.posa(std::nullopt);
        else
            m_indicadors.posa(nou.indicadors);
    }
    m_opcions = std::move(nou);
    m_opcionsCarregades = true;
    // Released only now that the waiting indicator list is the merged one; doing it earlier could
    // send the unmerged list and overwrite the backend's.
    m_indicadors.setRetingut(false);
    m_canvisOpcions.setRetingut(false);
    Q_EMIT opcionsCanviades();
    Q_EMIT estatCanviat();
}

QList<Indicador> DesaEdicions::fusionaIndicadors(
    const QList<Indicador> &base, const QList<Indicador> &local, const QList<Indicador> &carregats)
{
    // The maps point into the argument lists, which stay unchanged for the whole call.
    QHash<QString, const Indicador *> deBase, deLocal;
    for (const Indicador &i : base)
        deBase.insert(i.id, &i);
    for (const Indicador &i : local)
        deLocal.insert(i.id, &i);

    // Example: base [A, B], local [A changed, C], loaded [A, B, D]. The first loop takes the
    // changed A, skips B and keeps D; the second adds C, giving [A changed, D, C]. The loaded
    // order leads and local additions follow.
    QList<Indicador> r;
    QSet<QString> posats;
    for (const Indicador &i : carregats) {
        const Indicador *b = deBase.value(i.id);
        const Indicador *l = deLocal.value(i.id);
        if (b && !l)
            continue; // the user removed it
        if (l && (!b || !(*l == *b)))
            r.append(*l); // the user changed it (or added one with this id)
        else
            r.append(i);
        posats.insert(i.id);
    }
    for (const Indicador &i : local) {
        if (posats.contains(i.id))
            continue;
        const Indicador *b = deBase.value(i.id);
        if (b && *b == i)
            continue; // untouched here, and the backend no longer has it
        // Reached by indicators added here, and by ones edited here that the backend has since
        // lost: the user's edit outweighs the removal.
        r.append(i);
        posats.insert(i.id);
    }
    return r;
}

void DesaEdicions::setOpcions(const OpcionsGrafic &o)
{
    if (!m_opcionsCarregades || o == m_opcions)
        return;
    m_opcions = o;
    Q_EMIT opcionsCanviades();
}

void DesaEdicions::actualitzaIndicadors(QList<Indicador> nous)
{
    // Taken at the first early edit only, and before the list is overwritten. Later edits keep
    // this base, so the merge sees the sum of all of them.
    if (!m_opcionsCarregades && !m_baseIndicadors)
        m_baseIndicadors = m_opcions.indicadors;
    m_opcions.indicadors = nous;
    const bool abans = m_indicadors.senseDesar();
    m_indicadors.edita(std::move(nous));
    Q_EMIT opcionsCanviades();
    if (!abans)
        Q_EMIT estatCanviat();
}

void DesaEdicions::desaOpcioGrafic(const CanvisOpcions &canvis)
{
    CanvisOpcions c = canvis;
    c.remove(clauIndicadors); // the indicator list has its own path
    if (c.isEmpty())
        return;
    // Decoded on top of the current options, so keys not named in `canvis` keep their values.
    const OpcionsGrafic nou = OpcionsGrafic::descodifica(objecteDe(c), m_opcions);
    const bool abans = m_canvisOpcions.senseDesar();
    m_canvisOpcions.edita(std::move(c));
    // The save was scheduled above even if the options come out equal; only the signal depends on
    // a real difference.
    if (!(nou == m_opcions)) {
        m_opcions = nou;
        Q_EMIT opcionsCanviades();
    }
    if (!abans)
        Q_EMIT estatCanviat();
}

DesaEdicions::CanvisOpcions DesaEdicions::canvisOpcionsPendents() const
{
    // An empty map when nothing waits, so callers need no separate test.
    return m_canvisOpcions.esperant().value_or(CanvisOpcions());
}

// ---- colours ----

void DesaEdicions::desaColorsTema(const TemaColors &colors)
{
    const bool abans = m_colors.senseDesar();
    // A whole set replaces the waiting one, so no merging of single colours is needed; the last
    // field is left unset.
    m_colors.edita(ColorsBasics{colors.fons, colors.reixa, colors.puja, colors.baixa, std::nullopt});
    if (!abans)
        Q_EMIT estatCanviat();
}

// ---- all kinds ----

bool DesaEdicions::indicadorsSenseDesar() const
{
    return m_indicadors.senseDesar();
}

bool DesaEdicions::opcionsSenseDesar() const
{
    return m_canvisOpcions.senseDesar();
}

bool DesaEdicions::colorsSenseDesar() const
{
    return m_colors.senseDesar();
}

bool DesaEdicions::senseDesar() const
{
    return dibuixosSenseDesar() || indicadorsSenseDesar() || opcionsSenseDesar() || colorsSenseDesar();
}

void DesaEdicions::desaAra()
{
    // Covers the paths of all symbols edited so far, not just the one now on the chart, since
    // entries stay in the hash after a symbol switch.
    for (const auto &c : std::as_const(m_dibuixos))
        c->desaAra();
    m_indicadors.desaAra();
    m_canvisOpcions.desaAra();
    m_colors.desaAra();
}

#include "moc_DesaEdicions.cpp"
