// The probe's screens: the settings, suitability and a security sheet.

#include "Sonda.h"

#include "Pantalles/BlocsValor.h"
#include "Pantalles/PantallaConfiguracio.h"
#include "Pantalles/PantallaDiagnostic.h"

#include <algorithm>

namespace Sonda {

QCoro::Task<void> pantalles(QuorvelAPI &api)
{
    // The settings: the record read as strictly as the screen reads it, a
    // connection test of the first connected exchange (it only rewrites the
    // test's own state), the phone beta and the analytics.
    const auto config = co_await prova<PantallaConfiguracio>(QStringLiteral("carregaPantalla (settings)"),
        api.carregaPantalla<PantallaConfiguracio>(QStringLiteral("configuracio")),
        [](const PantallaConfiguracio &d) {
            return n(d.connectors().size()) + QStringLiteral(" exchanges, ") + n(d.moneders().size())
                + QStringLiteral(" wallets");
        });
    if (config) {
        const auto cs = config->connectors();
        const auto c = std::find_if(cs.begin(), cs.end(), [](const Connector &x) { return x.configurat; });
        if (c != cs.end())
            co_await prova<QString>(QStringLiteral("provaConnector"),
                api.provaConnector(
                    c->id, config->cartera ? std::optional<qint64>(config->cartera->id) : std::nullopt),
                [](const QString &estat) { return estat; });
    }
    co_await prova<BetaIOS>(QStringLiteral("betaIOS"), api.betaIOS(),
        [](const BetaIOS &b) { return QStringLiteral("state ") + b.estat; });
    co_await prova<PantallaDiagnostic>(QStringLiteral("carregaPantalla (analytics)"),
        api.carregaPantalla<PantallaDiagnostic>(QStringLiteral("diagnostic")),
        [](const PantallaDiagnostic &d) { return n(d.errors.size()) + QStringLiteral(" error groups"); });

    // Suitability: the test, the report (its justification written back as
    // it was read) and the risk detail of the first position.
    co_await prova<PantallaPerfil>(QStringLiteral("carregaPantalla (profile)"),
        api.carregaPantalla<PantallaPerfil>(QStringLiteral("perfil")),
        [](const PantallaPerfil &d) { return n(d.preguntes.size()) + QStringLiteral(" questions"); });
    const auto informe = co_await prova<PantallaInforme>(QStringLiteral("carregaPantalla (report)"),
        api.carregaPantalla<PantallaInforme>(QStringLiteral("informe")),
        [](const PantallaInforme &d) { return n(d.rows.size()) + QStringLiteral(" positions"); });
    if (informe) {
        co_await prova<RespostaJustificacio>(QStringLiteral("desaJustificacio"),
            api.desaJustificacio(informe->justificacio), [](const RespostaJustificacio &r) {
                return n(r.justificacio.size()) + QStringLiteral(" characters");
            });
        if (!informe->rows.isEmpty()) {
            // (Named first: GCC 12 cannot take a braced list inside co_await.)
            QuorvelAPI::Params risc;
            risc.insert(QStringLiteral("mena"), QStringLiteral("posicio"));
            risc.insert(QStringLiteral("clau"), informe->rows.first().ticker);
            co_await prova<PantallaRisc>(QStringLiteral("carregaPantalla (risk)"),
                api.carregaPantalla<PantallaRisc>(QStringLiteral("risc"), risc), [](const PantallaRisc &r) {
                    return r.d ? n(r.d->implicats.size()) + QStringLiteral(" holdings")
                               : QStringLiteral("no detail");
                });
        }
    }

    // A security sheet's self-loading blocks.
    co_await prova<ResumTecnic>(QStringLiteral("carregaTecnic"),
        api.carregaTecnic(QStringLiteral("AAPL"), QStringLiteral("1D")),
        [](const ResumTecnic &r) { return n(r.indicadors.size()) + QStringLiteral(" indicators"); });
    co_await prova<HistorialPreus>(QStringLiteral("carregaHistorial"),
        api.carregaHistorial(QStringLiteral("AAPL"), QStringLiteral("1D")),
        [](const HistorialPreus &h) { return n(h.files.size()) + QStringLiteral(" days"); });
    co_await prova<Financers>(QStringLiteral("carregaFinancers"),
        api.carregaFinancers(QStringLiteral("AAPL")),
        [](const Financers &f) { return n(f.anys.size()) + QStringLiteral(" years"); });
}

} // namespace Sonda
