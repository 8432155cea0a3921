// The actions of the market screens: follows, release alerts, funds, the
// disclosure screens' refreshes and follows, the heat map's live changes and
// the investor profile.

#include "Client/QuorvelAPI.h"
#include "Pantalles/Fons.h"
#include "Pantalles/Mapa.h"

#include <QJsonArray>

namespace {

const QByteArray cosBuit = QByteArrayLiteral("{}");

struct RespostaIa {
    QMap<QString, QString> ia;
    static RespostaIa descodifica(const Lector &l) { return {l.requerit<QMap<QString, QString>>("ia")}; }
};

// A body of text keys and values, written without a braced list (GCC 12
// rejects those inside coroutines).
inline void afegeix(QJsonObject &) { }
template <typename V, typename... Resta>
void afegeix(QJsonObject &o, const char *clau, const V &valor, const Resta &...resta)
{
    o.insert(QLatin1String(clau), QJsonValue(valor));
    afegeix(o, resta...);
}
template <typename... Camps> QByteArray cosDe(const Camps &...camps)
{
    QJsonObject o;
    afegeix(o, camps...);
    return QuorvelAPI::cosJson(o);
}

} // namespace

QCoro::Task<PantallaMercat> QuorvelAPI::afegeixWatch(QString ticker, QString label, QString grup)
{
    const QByteArray c = cosDe("ticker", ticker, "label", label, "grup", grup);
    co_return co_await postAccio<PantallaMercat>(QStringLiteral("api/watchlist"), c);
}

QCoro::Task<RespostaAvisos> QuorvelAPI::posaAvisCalendari(QString titol, QString moneda, qint64 minuts)
{
    const QByteArray c = cosDe("titol", titol, "moneda", moneda, "minuts", minuts);
    co_return co_await postAccio<RespostaAvisos>(QStringLiteral("api/calendari-avis"), c);
}

QCoro::Task<RespostaAvisos> QuorvelAPI::treuAvisCalendari(qint64 id)
{
    co_return co_await postAccio<RespostaAvisos>(QStringLiteral("api/calendari-avis-treu"), cosJson(CosId{id}.json()));
}

QCoro::Task<RespostaMeus> QuorvelAPI::afegeixFons(QString ticker, QString label, QString category)
{
    const QByteArray c = cosDe("ticker", ticker, "label", label, "category", category);
    co_return co_await postAccio<RespostaMeus>(QStringLiteral("api/fons-afegeix"), c);
}

QCoro::Task<RespostaMeus> QuorvelAPI::treuFons(qint64 id)
{
    co_return co_await postAccio<RespostaMeus>(QStringLiteral("api/fons-esborra"), cosJson(CosId{id}.json()));
}

QCoro::Task<RespostaMeus> QuorvelAPI::treuFonsTicker(QString ticker)
{
    const QByteArray c = cosDe("ticker", ticker);
    co_return co_await postAccio<RespostaMeus>(QStringLiteral("api/fons-esborra-ticker"), c);
}

QCoro::Task<RespostaFixada> QuorvelAPI::fixaVista(QString pagina, QString vista)
{
    const QByteArray c = cosDe("pagina", pagina, "vista", vista);
    co_return co_await postAccio<RespostaFixada>(QStringLiteral("api/vista-defecte"), c);
}

QCoro::Task<QMap<QString, QString>> QuorvelAPI::explicacionsFonsPerfil()
{
    const auto r = co_await getJSON<RespostaIa>(QStringLiteral("api/fons-perfil/ia"));
    co_return r.ia;
}

QCoro::Task<RespostaBaixant> QuorvelAPI::refrescaInsiders()
{
    co_return co_await postAccio<RespostaBaixant>(QStringLiteral("api/insiders-refresca"), cosBuit);
}

QCoro::Task<RespostaBaixant> QuorvelAPI::refrescaCongres()
{
    co_return co_await postAccio<RespostaBaixant>(QStringLiteral("api/congres-refresca"), cosBuit);
}

QCoro::Task<RespostaBaixant> QuorvelAPI::refrescaGurus(QString que)
{
    co_return co_await postAccio<RespostaBaixant>(QStringLiteral("api/gurus-refresca"), cosDe("que", que));
}

QCoro::Task<CanvisMapa> QuorvelAPI::carregaCanvisMapa(QString cami)
{
    // The path comes from a screen record: it may only name a place under the
    // backend's own address.
    const QStringList trossos = cami.split(QLatin1Char('/'));
    if (cami.startsWith(QLatin1String("//")) || trossos.contains(QStringLiteral("..")))
        throw APIError::badResponse();
    co_return co_await getRegistre<CanvisMapa>(cami, {}, Comprovacio::generica);
}

QCoro::Task<RespostaBaixant> QuorvelAPI::refrescaMapa()
{
    co_return co_await postAccio<RespostaBaixant>(QStringLiteral("api/mapa-refresca"), cosBuit);
}

QCoro::Task<RespostaBaixant> QuorvelAPI::refrescaCripto()
{
    co_return co_await postAccio<RespostaBaixant>(QStringLiteral("api/cripto-refresca"), cosBuit);
}

QCoro::Task<RespostaContacte> QuorvelAPI::desaContacteEdgar(QString contacte)
{
    co_return co_await postAccio<RespostaContacte>(
        QStringLiteral("api/edgar-contacte"), cosDe("contact", contacte));
}

QCoro::Task<RespostaGurus> QuorvelAPI::afegeixGuru(QString cik, QString name)
{
    const QByteArray c = cosDe("cik", cik, "name", name);
    co_return co_await postAccio<RespostaGurus>(QStringLiteral("api/gurus-afegeix"), c);
}

QCoro::Task<RespostaGurus> QuorvelAPI::treuGuru(QString cik)
{
    co_return co_await postAccio<RespostaGurus>(QStringLiteral("api/gurus-esborra"), cosDe("cik", cik));
}

QCoro::Task<QList<ResultatCercaGuru>> QuorvelAPI::cercaGuru(QString q)
{
    Items query;
    query.append({QStringLiteral("q"), q});
    const auto files = co_await getRegistre<QList<Tolerant<ResultatCercaGuru>>>(
        QStringLiteral("gurus-cerca"), query, Comprovacio::generica);
    co_return llegides(files);
}

QCoro::Task<PantallaPerfil> QuorvelAPI::desaPerfil(QMap<QString, QString> respostes, QString autor)
{
    QJsonObject r;
    for (auto it = respostes.begin(); it != respostes.end(); ++it)
        r.insert(it.key(), it.value());
    const QByteArray c = cosDe("respostes", r, "autor", autor);
    co_return co_await postAccio<PantallaPerfil>(QStringLiteral("api/perfil"), c);
}

QCoro::Task<RespostaJustificacio> QuorvelAPI::desaJustificacio(QString text)
{
    co_return co_await postAccio<RespostaJustificacio>(
        QStringLiteral("api/informe-justificacio"), cosDe("text", text));
}
