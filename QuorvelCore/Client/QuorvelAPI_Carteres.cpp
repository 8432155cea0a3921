// The user's portfolios: positions, the portfolios themselves, the reading of
// a security, the movements ledger, and filling a portfolio from outside
// sources (a broker's file, a screenshot, an exchange connector, wallets).

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"

#include <QJsonArray>
#include <QUuid>

namespace {

struct RespostaIds {
    QList<qint64> ids;
    static RespostaIds descodifica(const Lector &l) { return {l.requerit<QList<qint64>>("ids")}; }
};

struct RespostaLectura {
    LecturaValor lectura;
    static RespostaLectura descodifica(const Lector &l) { return {l.requerit<LecturaValor>("lectura")}; }
};

// A reply that says "ok": false refused the action, even without a text.
void comprovaOk(bool ok)
{
    if (!ok)
        throw APIError::server(tr("El servidor no ha acceptat l'acció."));
}

qint64 idRequerit(const RespostaId &r)
{
    comprovaOk(r.ok);
    if (!r.id)
        throw APIError::badResponse();
    return *r.id;
}

} // namespace

QCoro::Task<qint64> QuorvelAPI::desaPosicio(PeticioPosicio posicio, QByteArray clau)
{
    const auto r
        = co_await postAccio<RespostaId>(QStringLiteral("api/posicio"), cosJson(posicio.json()), {}, std::move(clau));
    co_return idRequerit(r);
}

QCoro::Task<void> QuorvelAPI::esborraPosicio(qint64 id)
{
    comprovaOk((co_await postAccio<RespostaId>(QStringLiteral("api/posicio-esborra"), cosJson(CosId{id}.json()))).ok);
}

QCoro::Task<void> QuorvelAPI::triaCartera(qint64 id)
{
    comprovaOk((co_await postAccio<RespostaCartera>(QStringLiteral("api/cartera-tria"), cosJson(CosId{id}.json()))).ok);
}

QCoro::Task<qint64> QuorvelAPI::novaCartera(QString name, QByteArray clau)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("name"), name);
    const auto r = co_await postAccio<RespostaId>(
        QStringLiteral("api/cartera-nova"), cosJson(cos), {}, std::move(clau));
    co_return idRequerit(r);
}

QCoro::Task<void> QuorvelAPI::reanomenaCartera(qint64 id, QString name)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("id"), id);
    cos.insert(QStringLiteral("name"), name);
    comprovaOk((co_await postAccio<RespostaId>(QStringLiteral("api/cartera-reanomena"), cosJson(cos))).ok);
}

QCoro::Task<bool> QuorvelAPI::esborraCartera(qint64 id)
{
    const auto r = co_await postAccio<RespostaEsborrada>(QStringLiteral("api/cartera-esborra"), cosJson(CosId{id}.json()));
    comprovaOk(r.ok);
    co_return r.esborrada;
}

QCoro::Task<QList<qint64>> QuorvelAPI::ordenaCarteres(QList<qint64> ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    QJsonObject cos;
    cos.insert(QStringLiteral("ids"), a);
    const auto r = co_await postAccio<RespostaIds>(QStringLiteral("api/carteres-ordre"), cosJson(cos));
    co_return r.ids;
}

QCoro::Task<LecturaValor> QuorvelAPI::lecturaValor(QString t)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("t"), t);
    const auto r = co_await postAccio<RespostaLectura>(QStringLiteral("api/valor-lectura"), cosJson(cos));
    co_return r.lectura;
}

QCoro::Task<PantallaMoviments> QuorvelAPI::afegeixMoviment(PeticioMoviment moviment, QByteArray clau)
{
    co_return co_await postAccio<PantallaMoviments>(
        QStringLiteral("api/moviment"), cosJson(moviment.json()), {}, std::move(clau));
}

QCoro::Task<PantallaMoviments> QuorvelAPI::esborraMoviment(qint64 id)
{
    co_return co_await postAccio<PantallaMoviments>(QStringLiteral("api/moviment-esborra"), cosJson(CosId{id}.json()));
}

QCoro::Task<PantallaMoviments> QuorvelAPI::obreMoviments(qint64 posicio, QString data)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("posicio"), posicio);
    cos.insert(QStringLiteral("data"), data);
    co_return co_await postAccio<PantallaMoviments>(QStringLiteral("api/moviment-obre"), cosJson(cos));
}

QByteArray QuorvelAPI::novaClauIdempotencia()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

QString QuorvelAPI::nomCaptura(const QString &tipus)
{
    const QStringList trossos = tipus.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QStringLiteral("captura.") + (trossos.isEmpty() ? QStringLiteral("png") : trossos.last());
}

QCoro::Task<PropostaImport> QuorvelAPI::importaFitxer(QByteArray dades, QString nom)
{
    const QByteArray cos = co_await postMultipart(QStringLiteral("api/cartera-fitxer"), QStringLiteral("fitxer"),
        std::move(nom), QStringLiteral("application/octet-stream"), std::move(dades));
    co_return descodificaCos<PropostaImport>(cos);
}

QCoro::Task<PropostaImport> QuorvelAPI::importaImatge(QByteArray dades, QString tipus)
{
    const QString nom = nomCaptura(tipus);
    const QByteArray cos = co_await postMultipart(
        QStringLiteral("api/cartera-imatge"), QStringLiteral("imatge"), nom, std::move(tipus), std::move(dades));
    co_return descodificaCos<PropostaImport>(cos);
}

// A proposal's "error" text arrives in the proposal, not as a thrown error.
QCoro::Task<PropostaImport> QuorvelAPI::sincronitzaConnector(QString ident)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("ident"), ident);
    co_return co_await postRegistre<PropostaImport>(
        QStringLiteral("api/connector-sincronitza"), cosJson(cos), Comprovacio::generica);
}

QCoro::Task<PropostaImport> QuorvelAPI::sincronitzaMoneders()
{
    co_return co_await postRegistre<PropostaImport>(
        QStringLiteral("api/moneders-sincronitza"), QByteArrayLiteral("{}"), Comprovacio::generica);
}

QCoro::Task<qint64> QuorvelAPI::importaCartera(PeticioImporta peticio, QByteArray clau)
{
    const auto r = co_await postAccio<RespostaImport>(
        QStringLiteral("api/cartera-importa"), cosJson(peticio.json()), {}, std::move(clau));
    comprovaOk(r.ok); // a refusal without a text is still a refusal, not "0 saved"
    co_return r.desades;
}
