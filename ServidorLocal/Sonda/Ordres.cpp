// The probe's trading side: the drawer, orders and alerts.

#include "Sonda.h"

#include "Calaix/Calaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Ordres/Avisos.h"
#include "Ordres/Ordres.h"

namespace Sonda {

namespace {

// The values mirror the alert text that avisos() sends with them, RSI(14) on 1D crossing above 70,
// so change both together. Being an ordinary function also keeps the braced lists out of a
// co_await expression, which GCC 12 cannot take.
QMap<QString, AnyCodableValue> definicioRsi()
{
    return {{QStringLiteral("ind"), "rsi"}, {QStringLiteral("periode"), 14}, {QStringLiteral("marc"), "1D"},
        {QStringLiteral("nivell"), 70}};
}

// The values are positional and must follow the field order of PeticioOrdre. The preview and the
// submission both use this one order, so what is sent is what was prepared.
PeticioOrdre ordreSonda()
{
    return {QStringLiteral("binancef-1"), QStringLiteral("BTCUSDT"), QStringLiteral("buy"),
        QStringLiteral("market"), 0.001, std::nullopt, true, std::nullopt};
}

} // namespace

// Each call goes through prova(), which catches an exception, prints it and adds one to
// `fallades`, so a failing call does not stop the ones after it.
QCoro::Task<void> calaixIOrdres(QuorvelAPI &api, bool irreversibles)
{
    // ---- drawer and orders ----
    co_await prova<Calaix>(QStringLiteral("carregaCalaix"), api.carregaCalaix(), [](const Calaix &c) {
        return QStringLiteral("%1 of %2 exchanges, %3 sent orders")
            .arg(n(c.connectors.size()), QString::number(c.total), n(c.historial.size()));
    });
    co_await prova<HistorialExchanges>(QStringLiteral("carregaHistorialExchanges"),
        api.carregaHistorialExchanges(), [](const HistorialExchanges &h) {
            qsizetype files = 0;
            for (const auto &c : h.connectors)
                files += c.files.size();
            return QStringLiteral("%1 trades on %2 accounts").arg(n(files), n(h.connectors.size()));
        });
    co_await prova<OperarInfo>(QStringLiteral("carregaOperar"), api.carregaOperar(), [](const OperarInfo &o) {
        return QStringLiteral("trading %1, cap %2 €, %3 accounts")
            .arg(o.actiu ? QStringLiteral("on") : QStringLiteral("off"), QString::number(o.sostre),
                n(o.operables.size()));
    });
    // A named local lives in the coroutine's frame, so the order outlasts both awaits below.
    const PeticioOrdre ordre = ordreSonda();
    co_await prova<Preparacio>(
        QStringLiteral("preparaOrdre"), api.preparaOrdre(ordre), [](const Preparacio &p) {
            // A refusal arrives in `error` as a normal answer, so it is printed after "ok" and
            // does not count as a failed call. An accepted order without a confirmation shows 0 €.
            return p.error.isEmpty()
                ? QStringLiteral("%1 € to confirm").arg(p.confirma ? p.confirma->euros : 0)
                : QStringLiteral("refused: ") + p.error;
        });
    if (irreversibles)
        co_await prova<Enviament>(
            QStringLiteral("enviaOrdre (dry run)"), api.enviaOrdre(ordre), [](const Enviament &e) {
                // An answer with neither an error nor a result prints an empty summary.
                return e.error.isEmpty() ? (e.fet ? e.fet->resposta : QString())
                                         : QStringLiteral("refused: ") + e.error;
            });
    else
        omesa(QStringLiteral("enviaOrdre (dry run)"), QStringLiteral("it would stay in the order history"));
}

// The alerts placed here are removed again in the same run: each is created, its id is read from
// the returned list, and that id is deleted. `ultim` is the last daily close, or 0 when there is
// none.
QCoro::Task<void> avisos(QuorvelAPI &api, double ultim, bool irreversibles)
{
    // The qualified name is needed: the local is already in scope in its own initialiser and hides
    // the function.
    const QString accio = Sonda::accio();
    const QString cripto = Sonda::cripto();

    // ---- alerts ----
    co_await prova<QList<AvisPreu>>(QStringLiteral("carregaAvisosPreu"), api.carregaAvisosPreu(cripto),
        [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts"); });
    // The level sits above the last close, so a close of 200 gives 300. Without a close the fixed
    // level 1000 is used, since 1.5 times 0 would be 0.
    const auto posats = co_await prova<QList<AvisPreu>>(QStringLiteral("posaAvisPreu"),
        api.posaAvisPreu(accio, ultim > 0 ? ultim * 1.5 : 1000, ultim, QStringLiteral("sonda")),
        [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts on the symbol"); });
    // An empty optional means the call failed. In that case, or with an empty list, there is no id
    // to move or delete.
    if (posats && !posats->isEmpty()) {
        // This relies on the returned list ending with the alert just placed; any other order
        // would move and delete a different one.
        const qint64 id = posats->last().id;
        // The new level must differ from the first for the move to show: 320 against 300 for a
        // close of 200, or 1100 against 1000 without one.
        co_await prova<QList<AvisPreu>>(QStringLiteral("mouAvisPreu"),
            api.mouAvisPreu(id, ultim > 0 ? ultim * 1.6 : 1100, ultim, accio), [](const QList<AvisPreu> &a) {
                return QStringLiteral("level now ") + QString::number(a.isEmpty() ? 0 : a.last().preu);
            });
        co_await prova<QList<AvisPreu>>(QStringLiteral("treuAvisPreu"), api.treuAvisPreu(id, accio),
            [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts left"); });
    }
    co_await prova<std::pair<QList<AvisPreu>, QString>>(QStringLiteral("avisosDisparats"),
        api.avisosDisparats(QString()), [](const std::pair<QList<AvisPreu>, QString> &r) {
            return QStringLiteral("%1 fired, server time %2").arg(n(r.first.size()), r.second);
        });
    const QMap<QString, AnyCodableValue> def = definicioRsi();
    const auto condicio = co_await prova<QList<AvisPreu>>(QStringLiteral("posaCondicioAvis"),
        api.posaCondicioAvis(accio, QStringLiteral("indicador"), def, QStringLiteral("amunt"),
            QStringLiteral("RSI(14) 1D creua per sobre 70")),
        [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts on the symbol"); });
    // This runs before the condition is deleted, so the list can still include it. The result also
    // decides below whether the webhook may be touched.
    const auto condicions = co_await prova<CondicionsAvis>(QStringLiteral("carregaCondicionsAvis"),
        api.carregaCondicionsAvis(accio), [](const CondicionsAvis &c) {
            return QStringLiteral("%1 conditions, webhook %2")
                .arg(n(c.avisos.size()), c.webhook ? QStringLiteral("set") : QStringLiteral("not set"));
        });
    if (condicio && !condicio->isEmpty())
        co_await prova<QList<AvisPreu>>(QStringLiteral("treuAvisPreu (condition)"),
            api.treuAvisPreu(condicio->last().id, accio),
            [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts left"); });
    // A saved address cannot be read back: without one before, the save is
    // undone by clearing it; over one, it would be lost.
    const bool senseWebhook = condicions && !condicions->webhook;
    // Stays false when the save is skipped or fails, and then there is nothing to undo.
    bool desat = false;
    // If the conditions could not be read, `senseWebhook` is false, so an unknown state is treated
    // like a saved address and is only overwritten with `irreversibles`.
    if (irreversibles || senseWebhook)
        desat = co_await provaBuida(QStringLiteral("desaWebhookAvisos"),
            api.desaWebhookAvisos(QStringLiteral("https://example.com/quorvel-sonda")),
            QStringLiteral("saved (never called by the stand-in)"));
    else
        omesa(QStringLiteral("desaWebhookAvisos"), QStringLiteral("it would replace the saved address"));
    // The channel test comes between the save and its undo, so it runs while the probe's address
    // is set.
    co_await prova<QMap<QString, AnyCodableValue>>(
        QStringLiteral("provaAvis"), api.provaAvis(), [](const QMap<QString, AnyCodableValue> &c) {
            return QStringLiteral("channels: ") + c.keys().join(QStringLiteral(", "));
        });
    // Clearing is right only if no address existed before. With `irreversibles` over an existing
    // one, the probe's address stays.
    if (desat && senseWebhook)
        co_await provaBuida(QStringLiteral("desaWebhookAvisos (undo)"), api.desaWebhookAvisos(QString()),
            QStringLiteral("cleared again"));
}

} // namespace Sonda
