/*
 * Edits and list actions enter one queue, and a single coroutine empties it while m_enviant is
 * true. Each round takes either one action or the run of edits at the front, sends it, reloads the
 * list and then tells the callers how it ended. With edit, edit, action, edit waiting, the first
 * two share a save, the action goes alone and the last edit gets its own save. When a reload fails
 * after a successful send, the list is marked out of sync, and the next edits must reload it
 * before they are applied.
 */
#include "Llistes/PortaSeccions.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"

namespace {

bool esCancel·lacio(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ErrorXarxa &x) {
        return x.codi() == QNetworkReply::OperationCanceledError && !x.tempsEsgotat();
    } catch (...) {
        return false;
    }
}

QString textDe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return tr("Resposta inesperada del servidor");
    }
}

} // namespace

namespace EdicionsLlista {

EdicioSeccions deSeccions(std::function<Seccions(const Seccions &)> f)
{
    return [f = std::move(f)](Arranjament &a) { a.seccions = f(a.seccions); };
}

EdicioSeccions deSeccionsOpcional(std::function<std::optional<Seccions>(const Seccions &)> f)
{
    // An empty result means the edit does not apply, and the sections stay untouched.
    return [f = std::move(f)](Arranjament &a) {
        if (auto r = f(a.seccions))
            a.seccions = std::move(*r);
    };
}

EdicioSeccions col·loca(QString titol, QString simbol, std::optional<QString> despresDe)
{
    return [=](Arranjament &a) {
        const auto posa = [&](QStringList &l) {
            // When the symbol or its anchor is no longer in the list, for instance after a reload,
            // the row stays where it is.
            if (!l.contains(simbol) || (despresDe && !l.contains(*despresDe)))
                return;
            l.removeAll(simbol);
            // The anchor is looked up after the removal, which may have shifted it. Placing A
            // after C in A, B, C leaves B, C, finds C at 1 and inserts at 2, giving B, C, A.
            const qsizetype i = despresDe ? l.indexOf(*despresDe) + 1 : 0;
            l.insert(i, simbol);
        };
        // Own sections are searched first, so an own section wins over a server group with the
        // same title.
        for (auto &s : a.seccions)
            if (s.nom == titol) {
                posa(s.simbols);
                return;
            }
        const auto it = a.ordres.find(titol);
        if (it != a.ordres.end())
            posa(*it);
    };
}

EdicioSeccions capCanvi()
{
    return [](Arranjament &) {};
}

} // namespace EdicionsLlista

// The old index j is compared with the target's index k after the removal to tell the direction.
// In A, B, C, D, dropping A on C gives j = 0 and k = 1, so A goes in at 2: B, C, A, D. Dropping D
// on B gives j = 3 and k = 1, so D goes in at 1: A, D, B, C. A target that is not empty and not in
// the list sends the symbol to the end.
bool reordenaSimbols(QStringList &simbols, const QString &simbol, const QString &desti)
{
    if (simbol == desti)
        return false;
    const qsizetype j = simbols.indexOf(simbol);
    if (j < 0)
        return false;
    simbols.removeAt(j);
    qsizetype k = simbols.indexOf(desti);
    if (k < 0)
        k = simbols.size();
    if (desti.isEmpty())
        k = 0;
    else if (k >= j)
        k = std::min(k + 1, simbols.size());
    simbols.insert(k, simbol);
    return true;
}

PortaSeccions::PortaSeccions(QObject *parent)
    : QObject(parent)
{
}

void PortaSeccions::setDesincronitzat(bool d)
{
    if (d == m_desincronitzat)
        return;
    m_desincronitzat = d;
    Q_EMIT desincronitzatChanged(d);
}

void PortaSeccions::setEnviant(bool e)
{
    if (e == m_enviant)
        return;
    m_enviant = e;
    Q_EMIT enviantChanged(e);
}

void PortaSeccions::reporta(std::exception_ptr e)
{
    // Only an expired session goes to anota; other failures reach the caller through informa
    // alone.
    if (anota && esSessioCaducada(e))
        anota(e);
}

void PortaSeccions::desa(EdicioSeccions edicio, Informa informa)
{
    m_cua.push_back(Peticio{std::move(edicio), false, {}, {}, {}, {}, std::move(informa)});
    // While a round is running the entry just waits, since the loop in executa looks at the queue
    // again after each round.
    if (!m_enviant)
        executa();
}

void PortaSeccions::accio(QString accio, QString id, QString nom, QString text, Informa informa)
{
    m_cua.push_back(Peticio{
        {}, true, std::move(accio), std::move(id), std::move(nom), std::move(text), std::move(informa)});
    if (!m_enviant)
        executa();
}

bool PortaSeccions::recarregat(const QList<GrupSimbols> &grups)
{
    // A list loaded elsewhere during a save may predate it, so it is refused and the caller gets
    // false.
    if (m_enviant)
        return false;
    if (posaGrups)
        posaGrups(grups);
    setDesincronitzat(false);
    return true;
}

QCoro::Task<void> PortaSeccions::executa()
{
    QPointer<PortaSeccions> viu(this);
    // Set before the first wait, so that a request arriving during it queues up instead of
    // starting a second loop.
    setEnviant(true);
    while (!m_cua.empty()) {
        const auto informa = [](const QList<Peticio> &lot, const Resultat &r) {
            for (const auto &p : lot)
                if (p.informa)
                    p.informa(r);
        };
        QList<Peticio> lot;
        std::exception_ptr error;
        if (!m_api) {
            while (!m_cua.empty()) {
                lot.append(std::move(m_cua.front()));
                m_cua.pop_front();
            }
            informa(lot, {tr("Resposta inesperada del servidor"), std::nullopt});
            break;
        }

        if (m_cua.front().esAccio) {
            // A list action goes alone; its reply is the lists' new state.
            lot.append(std::move(m_cua.front()));
            m_cua.pop_front();
            // The reference points into lot, which lives in the coroutine's frame, so the strings
            // outlast the wait.
            const Peticio &p = lot.first();
            std::optional<EstatLlistes> estat;
            try {
                estat = co_await m_api->accioLlista(p.accio, p.id, p.nom, p.text);
            } catch (...) {
                error = std::current_exception();
            }
            if (!viu)
                co_return;
            if (error) {
                if (!esCancel·lacio(error))
                    reporta(error);
                informa(lot, {textDe(error), std::nullopt});
                continue;
            }
            std::optional<QList<GrupSimbols>> grups;
            try {
                grups = co_await m_api->carregaLlistaSimbols();
            } catch (...) {
                error = std::current_exception();
            }
            if (!viu)
                co_return;
            if (grups) {
                if (posaGrups)
                    posaGrups(*grups);
                setDesincronitzat(false);
            } else {
                // The action itself went through, so its caller still gets a result without an
                // error; only the list is marked as stale.
                reporta(error);
                setDesincronitzat(true);
            }
            informa(lot, {std::nullopt, estat});
            continue;
        }

        // A list known to be stale is brought up to date first.
        if (m_desincronitzat) {
            std::optional<QList<GrupSimbols>> grups;
            try {
                grups = co_await m_api->carregaLlistaSimbols();
            } catch (...) {
                error = std::current_exception();
            }
            if (!viu)
                co_return;
            if (!grups) {
                reporta(error);
                // Every edit waiting on the stale list goes unsent.
                while (!m_cua.empty() && !m_cua.front().esAccio) {
                    lot.append(std::move(m_cua.front()));
                    m_cua.pop_front();
                }
                informa(lot,
                    {tr("La llista no està sincronitzada amb el servidor; torna-ho a provar."),
                        std::nullopt});
                continue;
            }
            if (posaGrups)
                posaGrups(*grups);
            setDesincronitzat(false);
        }

        // Every waiting edit, in order, on the list as it now stands.
        while (!m_cua.empty() && !m_cua.front().esAccio) {
            lot.append(std::move(m_cua.front()));
            m_cua.pop_front();
        }
        // Read only now, after any reload, so the edits build on the current list and each one
        // sees the result of those before it. Edits queued during the save below wait for the next
        // round.
        Arranjament a = Arranjament::de(llegeixGrups ? llegeixGrups() : QList<GrupSimbols>());
        for (const auto &p : lot)
            p.edicio(a);
        try {
            co_await m_api->desaSeccions(a.seccions, a.ordres);
        } catch (...) {
            error = std::current_exception();
        }
        if (!viu)
            co_return;
        if (error) {
            if (!esCancel·lacio(error))
                reporta(error);
            // The edits went out as one save, so they fail together. Their changes were made on
            // the local copy, and the guarded list is not written.
            informa(lot, {textDe(error), std::nullopt});
            continue;
        }
        std::optional<QList<GrupSimbols>> grups;
        try {
            grups = co_await m_api->carregaLlistaSimbols();
        } catch (...) {
            error = std::current_exception();
        }
        if (!viu)
            co_return;
        if (grups) {
            if (posaGrups)
                posaGrups(*grups);
            informa(lot, {std::nullopt, std::nullopt, true});
        } else {
            reporta(error);
            setDesincronitzat(true);
            // An error text together with desat set to true means saved but not refreshed, so a
            // caller must not read the text alone as a failed save.
            informa(lot,
                {tr("S'ha desat, però no s'ha pogut refrescar la llista -es tornarà a provar en el proper "
                    "canvi."),
                    std::nullopt, true});
        }
    }
    setEnviant(false);
}

#include "moc_PortaSeccions.cpp"
