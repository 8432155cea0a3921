// quorvel-sonda: logs in to the local stand-in with the demo account and
// calls each backend method of the chart side once, then reads the
// settings, one line per call.
//
//   quorvel-sonda                  starts a stand-in of its own on a free port
//   quorvel-sonda --url <address>  uses a stand-in that is already running
//   quorvel-sonda --url <address> --all
//                                  also makes the calls that cannot be undone
//
// Saves write back what they read, or undo themselves, so that a running
// demo keeps its data. Two calls cannot be undone there: a dry-run order
// stays in the order history, and an alerts webhook address that was
// already saved cannot be read back to restore it. Against a running
// stand-in they are skipped unless --all is given. The exit status is the
// number of failed calls (at most 100).

#include "Calaix/Calaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "AccesDemo.h"
#include "Figures/Figure.h"
#include "Grafic/DadesRemotes.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/Indicador.h"
#include "Indicadors/ScriptUsuari.h"
#include "Ordres/Avisos.h"
#include "Ordres/Ordres.h"
#include "Pantalles/BlocsValor.h"
#include "Pantalles/PantallaConfiguracio.h"
#include "Pantalles/PantallaDiagnostic.h"
#include "ServidorLocal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTextStream>

#include <QCoroTask>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTextStream &sortida()
{
    static QTextStream s(stdout);
    return s;
}

int fallades = 0;

void linia(const QString &crida, const QString &text)
{
    sortida() << crida.leftJustified(28) << ' ' << text << Qt::endl;
}

QString textError(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.cas() == APIError::Cas::server ? QStringLiteral("refused: ") + a.text() : a.description();
    } catch (const ErrorXarxa &x) {
        return QStringLiteral("network: ") + x.description();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    }
}

// Runs one call and prints how it went; the value goes to `despres`.
template <typename T>
QCoro::Task<std::optional<T>> prova(
    QString crida, QCoro::Task<T> tasca, std::function<QString(const T &)> resum)
{
    try {
        T valor = co_await std::move(tasca);
        linia(crida, QStringLiteral("ok  ") + resum(valor));
        co_return valor;
    } catch (...) {
        ++fallades;
        linia(crida, QStringLiteral("FAIL ") + textError(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> provaBuida(QString crida, QCoro::Task<void> tasca, QString resum = {})
{
    try {
        co_await std::move(tasca);
        linia(crida, QStringLiteral("ok  ") + resum);
        co_return true;
    } catch (...) {
        ++fallades;
        linia(crida, QStringLiteral("FAIL ") + textError(std::current_exception()));
        co_return false;
    }
}

QString n(qsizetype x)
{
    return QString::number(x);
}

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

QMap<QString, AnyCodableValue> definicioRsi()
{
    return {{QStringLiteral("ind"), "rsi"}, {QStringLiteral("periode"), 14}, {QStringLiteral("marc"), "1D"},
        {QStringLiteral("nivell"), 70}};
}

QMap<QString, AnyCodableValue> opcioReixa(bool valor)
{
    return {{QStringLiteral("reixa_v"), valor}};
}

QStringList simbolsSonda()
{
    return {QStringLiteral("NASDAQ:AAPL"), QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("FX:EURUSD")};
}

PeticioOrdre ordreSonda()
{
    return {QStringLiteral("binancef-1"), QStringLiteral("BTCUSDT"), QStringLiteral("buy"),
        QStringLiteral("market"), 0.001, std::nullopt, true, std::nullopt};
}

void omesa(const QString &crida, const QString &perQue)
{
    linia(crida, QStringLiteral("skipped  ") + perQue + QStringLiteral("; --all to make it"));
}

// `irreversibles`: also the calls that leave a trace in the stand-in's data.
QCoro::Task<void> sonda(QuorvelAPI &api, bool irreversibles)
{
    const QString accio = QStringLiteral("NASDAQ:AAPL");
    const QString cripto = QStringLiteral("BINANCEF:BTCUSDT");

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
    const PeticioOrdre ordre = ordreSonda();
    co_await prova<Preparacio>(
        QStringLiteral("preparaOrdre"), api.preparaOrdre(ordre), [](const Preparacio &p) {
            return p.error.isEmpty()
                ? QStringLiteral("%1 € to confirm").arg(p.confirma ? p.confirma->euros : 0)
                : QStringLiteral("refused: ") + p.error;
        });
    if (irreversibles)
        co_await prova<Enviament>(
            QStringLiteral("enviaOrdre (dry run)"), api.enviaOrdre(ordre), [](const Enviament &e) {
                return e.error.isEmpty() ? (e.fet ? e.fet->resposta : QString())
                                         : QStringLiteral("refused: ") + e.error;
            });
    else
        omesa(QStringLiteral("enviaOrdre (dry run)"), QStringLiteral("it would stay in the order history"));

    // ---- alerts ----
    co_await prova<QList<AvisPreu>>(QStringLiteral("carregaAvisosPreu"), api.carregaAvisosPreu(cripto),
        [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts"); });
    const double ultim = veles && !veles->veles.isEmpty() ? veles->veles.last().close : 0;
    const auto posats = co_await prova<QList<AvisPreu>>(QStringLiteral("posaAvisPreu"),
        api.posaAvisPreu(accio, ultim > 0 ? ultim * 1.5 : 1000, ultim, QStringLiteral("sonda")),
        [](const QList<AvisPreu> &a) { return n(a.size()) + QStringLiteral(" alerts on the symbol"); });
    if (posats && !posats->isEmpty()) {
        const qint64 id = posats->last().id;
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
    bool desat = false;
    if (irreversibles || senseWebhook)
        desat = co_await provaBuida(QStringLiteral("desaWebhookAvisos"),
            api.desaWebhookAvisos(QStringLiteral("https://example.com/quorvel-sonda")),
            QStringLiteral("saved (never called by the stand-in)"));
    else
        omesa(QStringLiteral("desaWebhookAvisos"), QStringLiteral("it would replace the saved address"));
    co_await prova<QMap<QString, AnyCodableValue>>(
        QStringLiteral("provaAvis"), api.provaAvis(), [](const QMap<QString, AnyCodableValue> &c) {
            return QStringLiteral("channels: ") + c.keys().join(QStringLiteral(", "));
        });
    if (desat && senseWebhook)
        co_await provaBuida(QStringLiteral("desaWebhookAvisos (undo)"), api.desaWebhookAvisos(QString()),
            QStringLiteral("cleared again"));

    // The settings: the record read as strictly as the screen reads it, a
    // connection test of the first connected exchange (it only rewrites the
    // test's own state), the phone beta and the analytics.
    const auto config = co_await prova<PantallaConfiguracio>(QStringLiteral("carregaPantalla (settings)"),
        api.carregaPantalla<PantallaConfiguracio>(QStringLiteral("configuracio")), [](const PantallaConfiguracio &d) {
            return n(d.connectors().size()) + QStringLiteral(" exchanges, ") + n(d.moneders().size())
                + QStringLiteral(" wallets");
        });
    if (config) {
        const auto cs = config->connectors();
        const auto c = std::find_if(cs.begin(), cs.end(), [](const Connector &x) { return x.configurat; });
        if (c != cs.end())
            co_await prova<QString>(QStringLiteral("provaConnector"),
                api.provaConnector(c->id, config->cartera ? std::optional<qint64>(config->cartera->id) : std::nullopt),
                [](const QString &estat) { return estat; });
    }
    co_await prova<BetaIOS>(
        QStringLiteral("betaIOS"), api.betaIOS(), [](const BetaIOS &b) { return QStringLiteral("state ") + b.estat; });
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
            api.desaJustificacio(informe->justificacio),
            [](const RespostaJustificacio &r) { return n(r.justificacio.size()) + QStringLiteral(" characters"); });
        if (!informe->rows.isEmpty()) {
            // (Named first: GCC 12 cannot take a braced list inside co_await.)
            QuorvelAPI::Params risc;
            risc.insert(QStringLiteral("mena"), QStringLiteral("posicio"));
            risc.insert(QStringLiteral("clau"), informe->rows.first().ticker);
            co_await prova<PantallaRisc>(QStringLiteral("carregaPantalla (risk)"),
                api.carregaPantalla<PantallaRisc>(QStringLiteral("risc"), risc), [](const PantallaRisc &r) {
                    return r.d ? n(r.d->implicats.size()) + QStringLiteral(" holdings") : QStringLiteral("no detail");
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
    co_await prova<Financers>(QStringLiteral("carregaFinancers"), api.carregaFinancers(QStringLiteral("AAPL")),
        [](const Financers &f) { return n(f.anys.size()) + QStringLiteral(" years"); });
}

QCoro::Task<bool> entra(QNetworkAccessManager *nam, QUrl base)
{
    try {
        const int status = co_await entraAmbDemo(nam, base);
        linia(QStringLiteral("login"),
            status == 200 ? QStringLiteral("ok  demo account") : QStringLiteral("FAIL HTTP %1").arg(status));
        co_return status == 200;
    } catch (...) {
        linia(QStringLiteral("login"), QStringLiteral("FAIL ") + textError(std::current_exception()));
        co_return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-sonda"));
    QCommandLineParser opcions;
    opcions.setApplicationDescription(
        QStringLiteral("Calls each chart-side backend method once against the local stand-in."));
    opcions.addHelpOption();
    const QCommandLineOption url(
        QStringLiteral("url"), QStringLiteral("Address of a running stand-in."), QStringLiteral("address"));
    opcions.addOption(url);
    const QCommandLineOption totes(QStringLiteral("all"),
        QStringLiteral("With --url, also send a dry-run order and replace a saved alerts webhook: "
                       "neither can be undone on the running stand-in."));
    opcions.addOption(totes);
    opcions.process(app);

    std::unique_ptr<ServidorLocal> servidor;
    QUrl base(opcions.value(url));
    if (!opcions.isSet(url)) {
        servidor = std::make_unique<ServidorLocal>();
        if (!servidor->inicia()) {
            linia(QStringLiteral("stand-in"), QStringLiteral("FAIL could not start"));
            return 1;
        }
        base = servidor->adreca();
    }
    linia(QStringLiteral("stand-in"), base.toString());
    QNetworkAccessManager nam;
    if (!QCoro::waitFor(entra(&nam, base)))
        return 1;
    std::unique_ptr<QuorvelAPI> api;
    try {
        api = std::make_unique<QuorvelAPI>(base, &nam);
    } catch (const std::exception &e) {
        linia(QStringLiteral("client"), QStringLiteral("FAIL ") + QString::fromUtf8(e.what()));
        return 1;
    }
    // A stand-in of its own goes away with the probe: everything may run.
    QCoro::waitFor(sonda(*api, !opcions.isSet(url) || opcions.isSet(totes)));
    linia(QStringLiteral("done"), QStringLiteral("%1 failed").arg(fallades));
    return std::min(fallades, 100);
}
