/*
 * Carries a query from typed text to drawn rows: setText raises the generation and starts a pause,
 * fesCerca awaits the reply, and the result lands in the terminal's EstatCerca. With fewer than
 * two characters the stored results are defaults built from the user's groups and the suggestions.
 * The drawn list and the flat keyboard order are cached until avisa() drops them and emits, so a
 * change to the text, kind or results has to end in it. An add goes through the gate and reports
 * back through copied callbacks.
 */
#include "Llistes/ModelCerca.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SeccionsSimbols.h"

#include <QSet>

namespace {

// The texts stay raw UTF-8 literals, and nom is translated only when suggeritsActuals reads it, so
// the static table does not freeze one language.
struct Suggerit {
    const char *simbol;
    const char *nom; // Catalan source text
    const char *casa;
};

// Suggested symbols by kind; the empty kind and funds have none.
const QHash<QString, QList<Suggerit>> &suggerits()
{
    static const QHash<QString, QList<Suggerit>> s{
        {QStringLiteral("index"),
            {{"^GSPC", perTraduir("S&P 500"), "Yahoo"}, {"^IXIC", perTraduir("Nasdaq Composite"), "Yahoo"},
                {"^DJI", perTraduir("Dow Jones"), "Yahoo"}, {"^IBEX", perTraduir("IBEX 35"), "Yahoo"},
                {"^STOXX50E", perTraduir("Euro Stoxx 50"), "Yahoo"}, {"^GDAXI", perTraduir("DAX"), "Yahoo"},
                {"^FTSE", perTraduir("FTSE 100"), "Yahoo"}, {"^N225", perTraduir("Nikkei 225"), "Yahoo"},
                {"^VIX", perTraduir("VIX"), "Yahoo"}}},
        {QStringLiteral("divisa"),
            {{"EURUSD=X", perTraduir("Euro / Dòlar"), "Yahoo"},
                {"GBPUSD=X", perTraduir("Lliura / Dòlar"), "Yahoo"},
                {"USDJPY=X", perTraduir("Dòlar / Ien"), "Yahoo"},
                {"EURGBP=X", perTraduir("Euro / Lliura"), "Yahoo"},
                {"USDCHF=X", perTraduir("Dòlar / Franc"), "Yahoo"},
                {"AUDUSD=X", perTraduir("Dòlar australià / Dòlar"), "Yahoo"}}},
        {QStringLiteral("futur"),
            {{"ES=F", perTraduir("S&P 500 E-mini"), "Yahoo"},
                {"NQ=F", perTraduir("Nasdaq 100 E-mini"), "Yahoo"}, {"GC=F", perTraduir("Or"), "Yahoo"},
                {"SI=F", perTraduir("Plata"), "Yahoo"}, {"CL=F", perTraduir("Petroli WTI"), "Yahoo"},
                {"NG=F", perTraduir("Gas natural"), "Yahoo"},
                {"ZB=F", perTraduir("Bo EUA 30 anys"), "Yahoo"}}},
        {QStringLiteral("etf"),
            {{"SPY", perTraduir("SPDR S&P 500"), "Yahoo"}, {"QQQ", perTraduir("Invesco QQQ"), "Yahoo"},
                {"IWDA.AS", perTraduir("iShares Core MSCI World"), "Yahoo"},
                {"VWCE.DE", perTraduir("Vanguard FTSE All-World"), "Yahoo"},
                {"GLD", perTraduir("SPDR Gold"), "Yahoo"}}},
        {QStringLiteral("accio"),
            {{"AAPL", perTraduir("Apple"), "Yahoo"}, {"MSFT", perTraduir("Microsoft"), "Yahoo"},
                {"NVDA", perTraduir("NVIDIA"), "Yahoo"}, {"AMZN", perTraduir("Amazon"), "Yahoo"},
                {"GOOGL", perTraduir("Alphabet"), "Yahoo"}, {"TSLA", perTraduir("Tesla"), "Yahoo"}}},
        {QStringLiteral("cripto"),
            {{"BINANCE:BTCUSDT", perTraduir("Bitcoin"), "Binance"},
                {"BINANCE:ETHUSDT", perTraduir("Ethereum"), "Binance"},
                {"BINANCE:SOLUSDT", perTraduir("Solana"), "Binance"},
                {"BINANCE:BNBUSDT", perTraduir("BNB"), "Binance"},
                {"BINANCE:XRPUSDT", perTraduir("XRP"), "Binance"}}},
    };
    return s;
}

// A timeout can carry the same OperationCanceledError, so without the tempsEsgotat() test a slow
// server would end the search with no message.
bool esCancel·lacioCerca(std::exception_ptr e)
{
    // The pointer must not be null, as rethrowing a null one is undefined. fesCerca asks only when
    // it has no result, and by then an exception has been stored.
    try {
        std::rethrow_exception(e);
    } catch (const ErrorXarxa &x) {
        return x.codi() == QNetworkReply::OperationCanceledError && !x.tempsEsgotat();
    } catch (...) {
        return false;
    }
}

QString textDError(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return ::tr("Resposta inesperada del servidor");
    }
}

// Turns hits into rows with running indexes from `inici`.
QList<FilaPintada> pintades(const QList<ResultatCerca> &hits, int &inici)
{
    // inici is left one past the last index used: two hits from 3 take 3 and 4, and the next
    // section starts at 5.
    QList<FilaPintada> r;
    r.reserve(hits.size());
    for (const auto &h : hits)
        r.append(FilaPintada{inici++, h});
    return r;
}

} // namespace

// m_porta reads m_e after the move, which works because the class declares m_e before m_porta.
ModelCerca::ModelCerca(Entrades e, QObject *parent)
    : QObject(parent)
    , m_e(std::move(e))
    , m_porta(m_e.porta)
{
    // estat is dereferenced without a check throughout the class, and Q_ASSERT stops only in debug
    // builds, so the caller has to supply it.
    Q_ASSERT(m_e.estat);
}

ModelCerca::~ModelCerca() = default;

QList<GrupSimbols> ModelCerca::grups() const
{
    return m_e.grups ? m_e.grups() : QList<GrupSimbols>();
}

void ModelCerca::avisa()
{
    // Both caches go before the signal, because a slot that redraws would otherwise be handed the
    // old rows.
    m_elements.reset();
    m_plana.reset();
    Q_EMIT canviat();
}

void ModelCerca::posaSeleccio(std::optional<int> s)
{
    if (m_seleccio == s)
        return;
    m_seleccio = s;
    m_elements.reset();
    Q_EMIT seleccioCanviada(s);
}

// The match is exact and in capitals; resultatDeFila raises the prefix to upper case before
// asking.
bool ModelCerca::esCasaCripto(const QString &prefix)
{
    static const QSet<QString> cases{QStringLiteral("BINANCE"), QStringLiteral("BINANCEF"),
        QStringLiteral("MEXC"), QStringLiteral("MEXCF"), QStringLiteral("COINBASE"), QStringLiteral("KRAKEN"),
        QStringLiteral("OKX"), QStringLiteral("BYBIT"), QStringLiteral("BITGET"), QStringLiteral("KUCOIN"),
        QStringLiteral("GATE"), QStringLiteral("BLOFIN"), QStringLiteral("BITVAVO")};
    return cases.contains(prefix);
}

ResultatCerca ModelCerca::resultatDeFila(const FilaSimbol &f)
{
    const QStringList peces = f.simbol.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString prefix = peces.isEmpty() ? QString() : peces.first().toUpper();
    // "BINANCE:ETHUSDT" passes by its prefix, and a USDT ending catches pairs from houses not in
    // the table. Whatever fails both tests becomes "accio", an index such as "^GSPC" included, as
    // no kind is read from the row.
    const bool cripto = esCasaCripto(prefix) || f.simbol.toUpper().endsWith(QLatin1String("USDT"));
    ResultatCerca r;
    r.simbol = f.simbol;
    r.curt = f.curt.isEmpty() ? f.simbol : f.curt;
    r.descripcio = f.casa;
    r.mena = cripto ? QStringLiteral("cripto") : QStringLiteral("accio");
    r.casa = f.casa;
    r.logo = f.logo;
    r.logo2 = f.logo2;
    return r;
}

QList<ResultatCerca> ModelCerca::suggeritsActuals() const
{
    QList<ResultatCerca> r;
    const auto it = suggerits().constFind(m_e.estat->mena);
    if (it == suggerits().cend())
        return r;
    for (const Suggerit &s : *it) {
        ResultatCerca h;
        h.simbol = QString::fromUtf8(s.simbol);
        const QStringList peces = h.simbol.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // The last piece is the short name: "BINANCE:BTCUSDT" gives "BTCUSDT", while "^GSPC" has
        // no colon and stays whole.
        if (!peces.isEmpty())
            h.curt = peces.last();
        h.descripcio = ::tr(s.nom);
        h.mena = m_e.estat->mena;
        h.casa = QString::fromUtf8(s.casa);
        r.append(h);
    }
    return r;
}

const ModelCerca::PerDefecte &ModelCerca::perDefecte() const
{
    const QString &mena = m_e.estat->mena;
    // The cache holds a single entry, so a change of kind or list version replaces it, and a
    // reference returned earlier then shows the new content.
    if (m_perDefecte && m_perDefecte->versio == m_versioGrups && m_perDefecte->mena == mena)
        return *m_perDefecte;
    PerDefecte d;
    d.versio = m_versioGrups;
    d.mena = mena;
    const QList<ResultatCerca> suggerits = suggeritsActuals();
    // One counter runs through all sections. If two groups keep 3 and 2 rows after the filter,
    // they take 0 to 2 and 3 to 4, and the first suggestion is 5.
    int index = 0;
    for (const GrupSimbols &g : grups()) {
        QList<ResultatCerca> hits;
        hits.reserve(g.files.size());
        for (const FilaSimbol &f : g.files)
            hits.append(resultatDeFila(f));
        // The results get the group's hits unfiltered and only the sections are filtered, so
        // elements() can count the hits that the active kind hides.
        d.resultats.borsa.append(hits);
        const QList<ResultatCerca> filtrats = filtra(hits, mena);
        if (!filtrats.isEmpty())
            d.seccions.append(SeccioResultats{g.titolVisible().toUpper(), pintades(filtrats, index)});
    }
    d.resultats.borsa.append(suggerits);
    if (!suggerits.isEmpty())
        d.seccions.append(SeccioResultats{::tr("SUGGERITS"), pintades(suggerits, index)});
    m_perDefecte = std::move(d);
    return *m_perDefecte;
}

ResultatsCerca ModelCerca::resultatsPerDefecte() const
{
    return perDefecte().resultats;
}

QList<SeccioResultats> ModelCerca::seccionsPerDefecte() const
{
    return perDefecte().seccions;
}

QList<SeccioResultats> ModelCerca::seccionsPintades() const
{
    const EstatCerca &e = *m_e.estat;
    // These sections come from perDefecte() but the flat list from estat->resultats, so the
    // methods that meet a query this short also store the defaults there.
    if (caractersConsulta(consultaNeta(e.text)) <= 1)
        return seccionsPerDefecte();
    QList<SeccioResultats> s;
    int index = 0;
    const QList<ResultatCerca> materies = filtra(e.resultats.materies, e.mena);
    const QList<ResultatCerca> cripto = filtra(e.resultats.cripto, e.mena);
    const QList<ResultatCerca> borsa = filtra(e.resultats.borsa, e.mena);
    if (!materies.isEmpty())
        s.append(SeccioResultats{::tr("MATÈRIES PRIMERES"), pintades(materies, index)});
    if (!cripto.isEmpty())
        s.append(SeccioResultats{::tr("CRIPTO"), pintades(cripto, index)});
    if (!borsa.isEmpty())
        s.append(SeccioResultats{::tr("BORSA"), pintades(borsa, index)});
    // A failed stock search becomes a header without rows, and only while no kind is chosen.
    if (borsa.isEmpty() && !e.resultats.errorBorsa.isEmpty() && e.mena.isEmpty())
        s.append(SeccioResultats{::tr("BORSA — %@", e.resultats.errorBorsa), {}});
    return s;
}

const QList<ResultatCerca> &ModelCerca::plana() const
{
    if (!m_plana)
        m_plana = m_e.estat->resultats.plana(m_e.estat->mena);
    return *m_plana;
}

const QList<ElementCerca> &ModelCerca::elements() const
{
    // The reference points into the cache and is good only until the next avisa() or change of
    // selection.
    if (m_elements)
        return *m_elements;
    QList<ElementCerca> r;
    const QList<SeccioResultats> s = seccionsPintades();
    if (!s.isEmpty()) {
        qsizetype n = 0;
        for (const auto &x : s)
            n += 1 + x.files.size();
        r.reserve(n);
        for (const auto &x : s) {
            r.append(ElementCerca{ElementCerca::Tipus::capcalera, x.titol, -1, {}});
            for (const auto &f : x.files)
                r.append(ElementCerca{ElementCerca::Tipus::fila, {}, f.index, f.resultat});
        }
    } else {
        const EstatCerca &e = *m_e.estat;
        // The button needs a chosen kind, so n is 0 without one. If "etf" has no hits but other
        // kinds have 4, n is 4 and the button offers them.
        const qsizetype n = e.mena.isEmpty() ? 0 : e.resultats.plana(QString()).size();
        if (n > 0)
            r.append(ElementCerca{ElementCerca::Tipus::botoTot,
                ::tr("Cap resultat a «%@». %d a «Tot» →", ::tr(nomMenaActiva()), qint64(n)), -1, {}});
        else if (e.senseResultats(m_cercant))
            r.append(ElementCerca{ElementCerca::Tipus::capcalera, ::tr("CAP RESULTAT"), -1, {}});
    }
    m_elements = std::move(r);
    return *m_elements;
}

QString ModelCerca::nomMenaActiva() const
{
    for (const auto &m : menesDeCerca())
        if (m.codi == m_e.estat->mena)
            return m.nom;
    // An unlisted code is returned as it stands.
    return m_e.estat->mena;
}

QStringList ModelCerca::opcionsSeccio() const
{
    // The top section is offered even when there are no groups, which gives revalidaSeccio a value
    // to fall back on.
    QStringList r{seccioDalt};
    for (const GrupSimbols &g : grups())
        if (g.propi && !g.titol.isEmpty())
            r.append(g.titol);
    return r;
}

void ModelCerca::enObrir()
{
    revalidaSeccio();
    EstatCerca &e = *m_e.estat;
    const QString q = consultaNeta(e.text);
    const int n = caractersConsulta(q);
    // The state may hold a query whose search never finished because the sheet closed first; it is
    // run again. A query equal to darreraConsultaResolta keeps its stored results and costs no
    // request.
    if (n >= 2 && q != e.darreraConsultaResolta)
        reprogramaCerca(e.text);
    if (n <= 1)
        e.resultats = resultatsPerDefecte();
    avisa();
    Q_EMIT demanaFocus();
    // The field takes the focus again once the sheet is on screen, then
    // selects its text, so that the next keystroke replaces the last query.
    if (m_e.rellotge) {
        m_e.rellotge->despres(focusMs, this, [this] { Q_EMIT demanaFocus(); });
        m_e.rellotge->despres(seleccionaTotMs, this, [this] { Q_EMIT seleccionaTot(); });
    }
}

void ModelCerca::setText(const QString &text)
{
    if (text == m_e.estat->text)
        return;
    m_e.estat->text = text;
    reprogramaCerca(text);
}

void ModelCerca::reprogramaCerca(const QString &text)
{
    posaSeleccio(std::nullopt);
    m_errorCerca.reset();
    m_errorAfegeix.reset();
    // Typing "b", "bt" and "btc" into a fresh model gives generations 1, 2 and 3. When the pause
    // of "bt" ends it holds 2, finds 3 and starts nothing.
    const quint64 g = ++m_generacio; // any pending pause is now stale
    const QString q = consultaNeta(text);
    if (caractersConsulta(q) < 2) {
        // Cleared here because a search still in flight is now overtaken and will return without
        // touching it.
        m_cercant = false;
        m_e.estat->resultats = resultatsPerDefecte();
        // Forgotten because the results are now the defaults. If the old query were typed again
        // and the sheet closed during the pause, enObrir would take it as resolved and show the
        // defaults under it.
        m_e.estat->darreraConsultaResolta.clear();
        avisa();
        return;
    }
    avisa();
    if (!m_e.rellotge)
        return;
    m_e.rellotge->despres(pausaMs, this, [this, q, g] {
        if (g == m_generacio)
            fesCerca(q, g);
    });
}

// The parameters are taken by value because the coroutine outlives the lambda that calls it. That
// lambda drops the task; a QCoro task starts at once and runs on without its owner.
QCoro::Task<void> ModelCerca::fesCerca(QString q, quint64 g)
{
    QPointer<ModelCerca> viu(this);
    m_cercant = true;
    avisa();
    std::optional<ResultatsCerca> r;
    std::exception_ptr error;
    if (m_e.cerca) {
        try {
            r = co_await m_e.cerca(q);
        } catch (...) {
            // The failure is only kept here, so that the check below comes first and an overtaken
            // search reports nothing.
            error = std::current_exception();
        }
    } else {
        error = std::make_exception_ptr(APIError::badResponse());
    }
    // The model may have been destroyed during the wait, so viu is tested before any member is
    // read. An overtaken search leaves m_cercant to the newer one.
    if (!viu || g != m_generacio)
        co_return;
    if (r) {
        m_e.estat->resultats = std::move(*r);
        m_e.estat->darreraConsultaResolta = q;
        m_errorCerca.reset();
    } else if (!esCancel·lacioCerca(error)) {
        // The earlier results stay and darreraConsultaResolta is not set, so the next opening
        // tries this query again.
        m_errorCerca = textDError(error);
        if (m_e.informa)
            m_e.informa(error);
        // anota hears only of an expired session; other failures stop at informa and the message.
        if (m_e.anota && esSessioCaducada(error))
            m_e.anota(error);
        // The callbacks run outside code that can destroy the model, so it is tested again before
        // m_cercant is written.
        if (!viu)
            co_return;
    }
    m_cercant = false;
    avisa();
}

void ModelCerca::triaMena(const QString &codi)
{
    m_e.estat->mena = codi;
    posaSeleccio(std::nullopt);
    // A new kind sends no request, as the search takes no kind and the views filter its stored
    // results. The defaults are stored anew because their suggestions depend on the kind.
    if (caractersConsulta(consultaNeta(m_e.estat->text)) <= 1)
        m_e.estat->resultats = resultatsPerDefecte();
    avisa();
}

void ModelCerca::mostraTot()
{
    m_e.estat->mena.clear();
    posaSeleccio(std::nullopt);
    avisa();
}

void ModelCerca::setDestiSeccio(const QString &s)
{
    if (m_desti == s)
        return;
    m_desti = s;
    avisa();
}

void ModelCerca::revalidaSeccio()
{
    // Afterwards m_desti is one of opcionsSeccio(), so a section that has gone falls back to the
    // top. This also gives a new sheet its first value.
    if (!opcionsSeccio().contains(m_desti))
        m_desti = seccioDalt;
}

void ModelCerca::grupsCanviats()
{
    // The version goes up first; otherwise resultatsPerDefecte() below would return the cached
    // hits of the old list.
    ++m_versioGrups;
    revalidaSeccio();
    // With a short query the keyboard walks the stored defaults: they are
    // stored again, so that the rows shown and the rows opened agree.
    if (caractersConsulta(consultaNeta(m_e.estat->text)) < 2) {
        m_e.estat->resultats = resultatsPerDefecte();
        posaSeleccio(std::nullopt);
    }
    avisa();
}

void ModelCerca::obre(const QString &simbolDonat)
{
    const QString simbol = simbolDonat; // the list it came from may change
    // The callbacks are copied so that onTanca still runs if onSelect destroys the model.
    const auto onSelect = m_e.onSelect;
    const auto onTanca = m_e.onTanca;
    if (onSelect)
        onSelect(simbol);
    if (onTanca)
        onTanca();
}

void ModelCerca::afegeix(const QString &simbol)
{
    afegeixASeccio(simbol, m_desti);
}

void ModelCerca::afegeixASeccio(const QString &simbolDonat, const QString &seccioDonada)
{
    // Copies: the row and the section they may come from are rebuilt by the
    // first notice below.
    const QString simbol = simbolDonat;
    const QString aSeccio = seccioDonada;
    // One add at a time: a second one before the gate answers is ignored, not queued.
    if (m_enviant)
        return;
    m_enviant = true;
    m_errorAfegeix.reset();
    avisa();
    // m_porta is a QPointer, so this covers a gate never given and one destroyed since.
    if (!m_porta) {
        m_errorAfegeix = ::tr("Resposta inesperada del servidor");
        m_enviant = false;
        avisa();
        return;
    }
    // The section is chosen on the list as the gate sends it (after a
    // resync, or after a save of the panel that ran first).
    EdicioSeccions edicio = [simbol, aSeccio](Arranjament &a) {
        // A section no longer in the list is not found, and the symbol goes to the top instead.
        bool hiEs = aSeccio == seccioDalt;
        for (const auto &s : a.seccions)
            hiEs = hiEs || (!s.nom.isEmpty() && s.nom == aSeccio);
        a.seccions = afegeixSimbol(a.seccions, simbol, hiEs ? aSeccio : seccioDalt);
    };
    QPointer<ModelCerca> viu(this);
    const auto onSelect = m_e.onSelect;
    const auto onTanca = m_e.onTanca;
    m_porta->desa(std::move(edicio), [viu, simbol, onSelect, onTanca](const PortaSeccions::Resultat &r) {
        if (r.desat) {
            // Saved: the symbol opens even when the list could not be
            // reloaded (the gate marks it out of sync and says nothing here).
            if (onSelect)
                onSelect(simbol);
            if (onTanca)
                onTanca();
            // Tested after the callbacks, since closing the sheet may have destroyed the model.
            if (viu) {
                viu->m_enviant = false;
                viu->avisa();
            }
            return;
        }
        if (!viu)
            return;
        viu->m_errorAfegeix = r.error.value_or(::tr("Resposta inesperada del servidor"));
        // A failed add closes nothing: the message is shown and the flag is freed, so the user can
        // try again.
        viu->m_enviant = false;
        viu->avisa();
    });
}

bool ModelCerca::tecla(int key)
{
    const QList<ResultatCerca> &p = plana();
    const int n = int(p.size());
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // With nothing selected Return opens the first hit; with no hits the key is consumed and
        // nothing opens.
        const int i = m_seleccio.value_or(0);
        if (i >= 0 && i < n)
            obre(p.at(i).simbol);
        return true;
    }
    case Qt::Key_Down:
        // From no selection, -1 + 1 gives row 0; on the last of 5 rows, min(4, 5) stays at 4.
        if (n > 0)
            posaSeleccio(std::min(n - 1, m_seleccio.value_or(-1) + 1));
        return true;
    case Qt::Key_Up:
        // Up from no selection starts at the last row, and it stops at 0 without wrapping round.
        if (n > 0)
            posaSeleccio(m_seleccio ? std::max(*m_seleccio - 1, 0) : n - 1);
        return true;
    case Qt::Key_Escape:
        if (m_e.onTanca)
            m_e.onTanca();
        return true;
    default:
        return false;
    }
}

#include "moc_ModelCerca.cpp"
