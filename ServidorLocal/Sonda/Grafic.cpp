// The probe's chart side: the chart's data, its settings and the scripts.

#include "Sonda.h"

#include "Figures/Figure.h"
#include "Grafic/DadesRemotes.h"
#include "Grafic/Indicador.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Indicadors/ScriptUsuari.h"

namespace Sonda {

namespace {

// Values built outside the coroutine: GCC 12 rejects braced lists of
// pairs inside one.
QList<SeccioPersonalitzada> seccionsPropies(const QList<GrupSimbols> &grups)
{
    QList<SeccioPersonalitzada> seccions;
    for (const GrupSimbols &g : grups) {
        if (!g.propi)
            continue;
        SeccioPersonalitzada s{g.titol, {}};
        for (const FilaSimbol &f : g.files)
            s.simbols.append(f.simbol);
        seccions.append(s);
    }
    return seccions;
}

QMap<QString, AnyCodableValue> estilSonda()
{
    return {{QStringLiteral("color"), "#2962ff"}, {QStringLiteral("gruix"), 2}};
}

QMap<QString, AnyCodableValue> opcioReixa(bool valor)
{
    return {{QStringLiteral("reixa_v"), valor}};
}

QStringList simbolsSonda()
{
    return {QStringLiteral("NASDAQ:AAPL"), QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("FX:EURUSD")};
}

} // namespace

QCoro::Task<double> dadesGrafic(QuorvelAPI &api)
{
    const QString accio = Sonda::accio();
    const QString cripto = Sonda::cripto();

    // ---- chart data ----
    const auto veles = co_await prova<ResultatVeles>(
        QStringLiteral("candles"), api.candles(accio, QStringLiteral("1D")), [&](const ResultatVeles &r) {
            return QStringLiteral("%1 %2 daily bars, last close %3, older history: %4, source %5")
                .arg(n(r.veles.size()), accio,
                    r.veles.isEmpty() ? QStringLiteral("-") : QString::number(r.veles.last().close),
                    r.potEnrere ? QStringLiteral("yes") : QStringLiteral("no"), r.font);
        });
    if (veles && !veles->veles.isEmpty())
        co_await prova<ResultatVeles>(QStringLiteral("candles (older page)"),
            api.candles(cripto, QStringLiteral("1m"), veles->veles.first().time),
            [&](const ResultatVeles &r) {
                return QStringLiteral("%1 %2 minute bars before the first daily bar")
                    .arg(n(r.veles.size()), cripto);
            });
    const auto llista = co_await prova<QList<GrupSimbols>>(QStringLiteral("carregaLlistaSimbols"),
        api.carregaLlistaSimbols(),
        [](const QList<GrupSimbols> &g) { return n(g.size()) + QStringLiteral(" groups"); });
    const auto delCau = api.llistaSimbolsDelCau();
    linia(QStringLiteral("llistaSimbolsDelCau"),
        QStringLiteral("ok  ")
            + (delCau ? n(delCau->size()) + QStringLiteral(" groups on disk") : QStringLiteral("none")));
    if (llista) {
        const QList<SeccioPersonalitzada> seccions = seccionsPropies(*llista);
        co_await provaBuida(QStringLiteral("desaSeccions"), api.desaSeccions(seccions, {}),
            n(seccions.size()) + QStringLiteral(" own sections written back"));
    }
    const auto dibuixos
        = co_await prova<QList<Figure>>(QStringLiteral("carregaDibuixos"), api.carregaDibuixos(accio),
            [](const QList<Figure> &f) { return n(f.size()) + QStringLiteral(" drawings"); });
    if (dibuixos)
        co_await provaBuida(QStringLiteral("desaDibuixos"), api.desaDibuixos(accio, *dibuixos),
            n(dibuixos->size()) + QStringLiteral(" drawings written back"));
    co_await prova<ResultatCotitzacions>(QStringLiteral("cotitzacionsAmbPendents"),
        api.cotitzacionsAmbPendents(simbolsSonda()), [&](const ResultatCotitzacions &r) {
            const Cotitzacio c = r.preus.value(accio);
            return QStringLiteral("%1 quotes, %2 at %3 (%4 %), pending %5")
                .arg(n(r.preus.size()), accio, QString::number(c.preu.value_or(0)),
                    QString::number(c.canvi.value_or(0)), QString::number(r.pendents));
        });
    const auto cau = api.cotitzacionsDelCau();
    linia(QStringLiteral("cotitzacionsDelCau"),
        QStringLiteral("ok  ")
            + (cau ? n(cau->size()) + QStringLiteral(" quotes on disk") : QStringLiteral("none")));
    co_await prova<std::optional<ForaHoresRemota>>(
        QStringLiteral("foraHores"), api.foraHores(accio), [](const std::optional<ForaHoresRemota> &f) {
            return f ? QStringLiteral("%1 %2 (%3 %)")
                           .arg(f->sessio, QString::number(f->preu), QString::number(f->canviPct))
                     : QStringLiteral("none: the market trades");
        });
    co_await prova<FilaSimbol>(QStringLiteral("infoSimbol"), api.infoSimbol(cripto),
        [](const FilaSimbol &f) { return f.simbol + QStringLiteral(" on ") + f.casa; });
    co_await prova<ResultatsCerca>(
        QStringLiteral("cercaSimbol"), api.cercaSimbol(QStringLiteral("usd")), [](const ResultatsCerca &r) {
            return QStringLiteral("\"usd\": %1 crypto, %2 commodities, %3 exchange")
                .arg(n(r.cripto.size()), n(r.materies.size()), n(r.borsa.size()));
        });
    co_await prova<QList<Marca>>(QStringLiteral("carregaMarques"), api.carregaMarques(cripto),
        [](const QList<Marca> &m) { return n(m.size()) + QStringLiteral(" position and order levels"); });
    co_await prova<DadesRemotes>(QStringLiteral("carregaDerivats"),
        api.carregaDerivats(QStringLiteral("funding"), cripto, QStringLiteral("4h")),
        [](const DadesRemotes &d) {
            return n(d.series.value(QStringLiteral("funding")).size()) + QStringLiteral(" funding points");
        });
    co_return veles && !veles->veles.isEmpty() ? veles->veles.last().close : 0;
}

QCoro::Task<void> ajustosGrafic(QuorvelAPI &api)
{
    // ---- chart settings ----
    co_await prova<MarcsGrafic>(QStringLiteral("carregaMarcs"), api.carregaMarcs(), [](const MarcsGrafic &m) {
        return QStringLiteral("bar %1; own %2")
            .arg(m.barra.join(QLatin1Char(' ')), m.propis.join(QLatin1Char(' ')));
    });
    const QString propi = QStringLiteral("7m");
    co_await provaBuida(QStringLiteral("afegeixMarc"), api.afegeixMarc(propi), propi);
    co_await prova<QStringList>(QStringLiteral("marcaFavorit"), api.marcaFavorit(propi),
        [](const QStringList &b) { return QStringLiteral("bar now ") + b.join(QLatin1Char(' ')); });
    co_await provaBuida(
        QStringLiteral("treuMarc"), api.treuMarc(propi), propi + QStringLiteral(" removed again"));
    co_await prova<MapaPlantilles>(
        QStringLiteral("carregaPlantilles"), api.carregaPlantilles(), [](const MapaPlantilles &m) {
            return n(m.size()) + QStringLiteral(" drawing kinds with templates");
        });
    const QMap<QString, AnyCodableValue> estil = estilSonda();
    co_await prova<MapaPlantilles>(QStringLiteral("desaPlantilla"),
        api.desaPlantilla(QStringLiteral("linia"), QStringLiteral("sonda"), estil, false),
        [](const MapaPlantilles &m) {
            return n(m.value(QStringLiteral("linia")).size()) + QStringLiteral(" line templates");
        });
    co_await prova<MapaPlantilles>(QStringLiteral("reanomenaPlantilla"),
        api.reanomenaPlantilla(QStringLiteral("linia"), QStringLiteral("sonda"), QStringLiteral("sonda 2")),
        [](const MapaPlantilles &m) {
            return m.value(QStringLiteral("linia")).contains(QStringLiteral("sonda 2"))
                ? QStringLiteral("renamed")
                : QStringLiteral("not renamed");
        });
    co_await prova<MapaPlantilles>(QStringLiteral("desaPlantilla (esborra)"),
        api.desaPlantilla(QStringLiteral("linia"), QStringLiteral("sonda 2"), {}, true),
        [](const MapaPlantilles &m) {
            return n(m.value(QStringLiteral("linia")).size()) + QStringLiteral(" line templates");
        });
    const auto opcions
        = co_await prova<OpcionsGrafic>(QStringLiteral("carregaOpcionsGrafic"), api.carregaOpcionsGrafic(),
            [](const OpcionsGrafic &o) { return n(o.indicadors.size()) + QStringLiteral(" indicators"); });
    if (opcions) {
        co_await provaBuida(QStringLiteral("desaIndicadors"), api.desaIndicadors(opcions->indicadors),
            n(opcions->indicadors.size()) + QStringLiteral(" indicators written back"));
        co_await provaBuida(QStringLiteral("desaOpcionsGrafic"),
            api.desaOpcionsGrafic(opcioReixa(opcions->reixaV)), QStringLiteral("reixa_v written back"));
    }

    // ---- scripts ----
    co_await prova<QList<ScriptUsuari>>(QStringLiteral("carregaScripts"), api.carregaScripts(),
        [](const QList<ScriptUsuari> &s) { return n(s.size()) + QStringLiteral(" scripts"); });
    const auto script = co_await prova<ScriptUsuari>(QStringLiteral("desaScript"),
        api.desaScript(std::nullopt, QStringLiteral("Sonda"),
            QStringLiteral("//@version=5\nindicator(\"Sonda\")\nplot(close)")),
        [](const ScriptUsuari &s) { return QStringLiteral("stored as ") + s.id; });
    if (script)
        co_await provaBuida(QStringLiteral("treuScript"), api.treuScript(script->id),
            script->id + QStringLiteral(" deleted"));
}

} // namespace Sonda
