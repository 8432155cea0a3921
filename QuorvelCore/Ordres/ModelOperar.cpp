/*
 * Takes an order from an editable form, through the backend's confirmation, to its result. revisa
 * builds the request from the form and has the backend prepare it, and only a summary that matches
 * the request opens the confirmation step. envia then sends a request rebuilt from that summary,
 * not from the form, with a key that is kept when the same order is sent again after a network
 * failure. Both steps share m_enviant, which lets one call run at a time, and both check after
 * waiting that the object still exists.
 */
#include "Ordres/ModelOperar.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"

#include <QPointer>
#include <QUuid>

namespace {

QString retallat(const QString &s)
{
    qsizetype a = 0, b = s.size();
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(s.at(a)))
        ++a;
    while (b > a && blanc(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// Filled by position, so the order here must follow the fields of PeticioOrdre. The summary's
// euros, maxim and names are not part of a request.
PeticioOrdre peticioDe(const ResumOrdre &r)
{
    return {r.ident, r.simbol, r.costat, r.tipus, r.quantitat, r.preu, r.prova, r.cartera};
}

} // namespace

ModelOperar::ModelOperar(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
}

// An unchanged value emits nothing, so a view that writes back what it has just read does not
// loop.
void ModelOperar::posa(QString &camp, const QString &v)
{
    if (camp == v)
        return;
    camp = v;
    Q_EMIT canviat();
}

void ModelOperar::setInfo(const std::optional<OperarInfo> &info)
{
    if (m_info == info)
        return;
    m_info = info;
    // Runs after m_info is replaced, because it picks from the new list; the account selected
    // before may no longer be there.
    triaIdent();
    Q_EMIT canviat();
}

void ModelOperar::setSimbolActiu(const QString &s)
{
    if (m_simbolActiu == s)
        return;
    // Stored before setSimbol, which compares the field with it.
    m_simbolActiu = s;
    if (!m_simbolTocat)
        setSimbol(simbolPerOperar(s));
    else
        setSimbol(m_simbol); // re-evaluates whether the field still differs
    Q_EMIT canviat();
}

void ModelOperar::mostra(const std::optional<PeticioOrdre> &inicial)
{
    triaIdent();
    if (inicial) {
        m_simbolTocat = true;
        setSimbol(inicial->simbol);
        m_costat = inicial->costat;
        m_tipus = inicial->tipus;
        m_quantitatText = textOrdre(inicial->quantitat);
        m_preuText = inicial->preu ? textOrdre(*inicial->preu) : QString();
        const QList<ExchangeOperable> ops = m_info ? m_info->operables : QList<ExchangeOperable>();
        // An account that is not in the operable list is ignored, and the one triaIdent left
        // selected stays.
        if (std::any_of(ops.cbegin(), ops.cend(), [&](const auto &o) { return o.id == inicial->ident; }))
            m_ident = inicial->ident;
        // The dry run and the portfolio never come from a prefill.
    } else if (!m_simbolTocat) {
        setSimbol(simbolPerOperar(m_simbolActiu));
    }
    Q_EMIT canviat();
}

void ModelOperar::setIdent(const QString &v)
{
    posa(m_ident, v);
}

void ModelOperar::setSimbol(const QString &v)
{
    m_simbol = v;
    // The flag comes from the value, not from who set it: typing the active symbol back makes the
    // field follow the chart again.
    const bool tocat = v != simbolPerOperar(m_simbolActiu);
    m_simbolTocat = tocat;
    Q_EMIT canviat();
}

void ModelOperar::setCostat(const QString &v)
{
    posa(m_costat, v);
}

void ModelOperar::setQuantitatText(const QString &v)
{
    posa(m_quantitatText, v);
}

void ModelOperar::setTipus(const QString &v)
{
    posa(m_tipus, v);
}

void ModelOperar::setPreuText(const QString &v)
{
    posa(m_preuText, v);
}

void ModelOperar::setProva(bool v)
{
    if (m_prova == v)
        return;
    m_prova = v;
    Q_EMIT canviat();
}

// Keeps the selected account while it is listed, even if it is not permitted. Otherwise it takes
// the first permitted one, then the first listed, and an empty ident when the list is empty.
void ModelOperar::triaIdent()
{
    const QList<ExchangeOperable> ops = m_info ? m_info->operables : QList<ExchangeOperable>();
    for (const auto &o : ops)
        if (o.id == m_ident)
            return;
    for (const auto &o : ops)
        if (o.permes) {
            posa(m_ident, o.id);
            return;
        }
    posa(m_ident, ops.isEmpty() ? QString() : ops.first().id);
}

std::optional<PeticioOrdre> ModelOperar::peticio() const
{
    const QString simbol = retallat(m_simbol);
    // The price text counts only for a limit order; what remains in the field is ignored for a
    // market order. Below, any type other than "market" needs a price.
    const std::optional<double> preu
        = m_tipus == QLatin1String("limit") ? numeroOrdre(m_preuText) : std::optional<double>();
    const std::optional<double> quantitat = numeroOrdre(m_quantitatText);
    if (!quantitat || simbol.isEmpty() || m_ident.isEmpty() || (m_tipus != QLatin1String("market") && !preu))
        return std::nullopt;
    std::optional<qint64> cartera;
    if (m_info && m_info->cartera)
        cartera = m_info->cartera->id;
    return PeticioOrdre{m_ident, simbol, m_costat, m_tipus, *quantitat, preu, m_prova, cartera};
}

// For 1.5 asked, a summary of 1.4 passes, while 1.6 or 0 does not.
bool ModelOperar::resumCoincideix(const PeticioOrdre &p, const ResumOrdre &r)
{
    // The backend may round the quantity down to the exchange's lot, never up.
    return r.ident == p.ident && r.costat == p.costat && r.tipus == p.tipus && r.prova == p.prova
        && r.quantitat > 0 && r.quantitat <= p.quantitat;
}

void ModelOperar::revisa()
{
    const std::optional<PeticioOrdre> p = peticio();
    if (m_enviant || !p)
        return;
    // Set before the call leaves, so a second press finds it.
    m_enviant = true;
    m_error.reset();
    Q_EMIT canviat();
    fesRevisa(*p);
}

// The request is taken by value, since the coroutine goes on after revisa has returned and its
// local is gone.
QCoro::Task<void> ModelOperar::fesRevisa(PeticioOrdre p)
{
    QPointer<ModelOperar> viu(this);
    std::optional<Preparacio> r;
    std::optional<QString> error;
    try {
        r = co_await m_api->preparaOrdre(p);
    } catch (...) {
        error = descriu(std::current_exception());
    }
    if (!viu)
        co_return;
    // From the most basic failure to the finest: the call itself, the backend's own error text,
    // then a missing or different summary. Each of them leaves the step as it was.
    if (error) {
        m_error = error;
    } else if (!r->error.isEmpty()) {
        m_error = r->error;
    } else if (!r->confirma || !resumCoincideix(p, *r->confirma)) {
        m_error = ::tr("el servidor no ha tornat l'ordre");
    } else {
        m_preparacio = r;
        // Each confirmation gets a new key, so two equal orders confirmed one after the other are
        // two orders, unless the first got no answer.
        m_clauConfirmacio = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_pas = Pas::confirmacio;
    }
    m_enviant = false;
    Q_EMIT canviat();
}

void ModelOperar::envia(const ResumOrdre &resum)
{
    if (m_enviant)
        return;
    m_enviant = true;
    m_error.reset();
    Q_EMIT canviat();
    // This carries the backend's figures: if 1.5 was asked and the summary says 1.4, 1.4 goes out.
    const PeticioOrdre p = peticioDe(resum);
    // The same order after a send whose answer was lost keeps that send's
    // key: if the first one went through, the backend answers with it.
    QString clau = m_clauConfirmacio;
    if (m_senseResposta && m_senseResposta->first == p)
        clau = m_senseResposta->second;
    fesEnvia(resum, p, clau);
}

QCoro::Task<void> ModelOperar::fesEnvia(ResumOrdre resum, PeticioOrdre p, QString clau)
{
    QPointer<ModelOperar> viu(this);
    // Kept out of the object: it must run even after the panel has gone.
    std::function<void()> fet = onFet;
    std::optional<Enviament> r;
    std::optional<QString> error;
    bool senseResposta = false;
    try {
        r = co_await m_api->enviaOrdre(p, clau);
    } catch (const ErrorXarxa &e) {
        // The friendly text of a lost answer ends by telling to check before
        // trying again, which the history line below says already.
        error = e.resultatIncert() ? ::tr("xarxa: %@",
                    ::tr("No ha arribat la resposta del servidor: no se sap si l'ordre s'ha enviat."))
                                   : descriu(std::current_exception());
        // Set for every network error, also when the outcome is not marked uncertain, so a repeat
        // of this order reuses the key.
        senseResposta = true;
    } catch (...) {
        error = descriu(std::current_exception());
    }
    if (viu) {
        // Any other outcome counts as an answer and forgets the key, but only for the order it
        // belongs to; an unanswered send of a different order stays remembered.
        if (senseResposta)
            m_senseResposta = std::make_pair(p, clau);
        else if (m_senseResposta && m_senseResposta->first == p)
            m_senseResposta.reset();
        if (error) {
            // A text that ends its own sentence gets no second full stop.
            static const QString fins = QStringLiteral(".!?…");
            const bool tancat = !error->isEmpty() && fins.contains(error->back());
            m_error = *error + (tancat ? QStringLiteral(" ") : QStringLiteral(". "))
                + ::tr("Mira l'historial abans de tornar-ho a provar.");
            // A real order goes back to the form, so another try has to pass through revisa again.
            // A dry run stays on its confirmation.
            if (!resum.prova)
                m_pas = Pas::formulari;
        } else {
            m_enviament = r;
            m_pas = Pas::resultat;
        }
        m_enviant = false;
        Q_EMIT canviat();
    }
    // Outside the check on viu, so only locals may be used here. When the object lives, m_enviant
    // is already false and the callback finds it free for another call.
    if (fet)
        fet();
}

void ModelOperar::tornaAlFormulari()
{
    if (m_enviant)
        return;
    m_error.reset();
    m_pas = Pas::formulari;
    Q_EMIT canviat();
}

QString ModelOperar::descriu(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        switch (a.cas()) {
        case APIError::Cas::notAuthenticated:
            return ::tr("no autenticat");
        case APIError::Cas::badResponse:
            return ::tr("resposta inesperada del servidor");
        case APIError::Cas::server:
            return a.text();
        }
    } catch (const std::exception &x) {
        return ::tr("xarxa: %@", textAmable(x));
    } catch (...) {
    }
    // Reached by an exception of an unknown type, which leaves the prefix with no detail.
    return ::tr("xarxa: %@", QString());
}

#include "moc_ModelOperar.cpp"
