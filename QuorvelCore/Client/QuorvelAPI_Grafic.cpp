// The chart's data and settings on the backend: drawings, quotes with their disk copy,
// out-of-hours quotes, symbol search, position marks, server-computed series,
// timeframes, drawing-style templates, indicators and chart options.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"
#include "Figures/Figure.h"
#include "Grafic/DadesRemotes.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/Indicador.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace {

const QString sufixCotitzacions = QStringLiteral("cotitzacions");

QHash<QString, Cotitzacio> descodificaCotitzacions(const QByteArray &cos)
{
    return descodificaJson<QHash<QString, Cotitzacio>>(cos);
}

QJsonObject objecteDe(const QMap<QString, AnyCodableValue> &mapa)
{
    QJsonObject o;
    for (auto it = mapa.begin(); it != mapa.end(); ++it)
        o.insert(it.key(), it.value().json(QStringLiteral("$.") + it.key()));
    return o;
}

struct RespostaPlantilles {
    MapaPlantilles plantilles;
    static RespostaPlantilles descodifica(const Lector &l)
    {
        return {l.requerit<MapaPlantilles>("plantilles")};
    }
};

} // namespace

QCoro::Task<void> QuorvelAPI::postDesa(QString cami, QByteArray cos, Comprovacio c)
{
    const RespostaHttp r = co_await postPropi(std::move(cami), std::move(cos));
    comprova(r, c);
    // The backend refuses a save with status 200 and its reason.
    if (auto error = QuorvelAPIDetall::errorAccio(r.cos); error && !error->isEmpty())
        throw APIError::server(*error);
}

qint64 QuorvelAPI::llegeixPendents(const QByteArray &valor)
{
    const char *inici = valor.constData();
    const char *fi = inici + valor.size();
    // One optional sign, then digits only (from_chars takes a "-" itself).
    const char *digits = inici != fi && (*inici == '+' || *inici == '-') ? inici + 1 : inici;
    if (digits == fi || *digits < '0' || *digits > '9')
        return 0;
    if (*inici == '+')
        inici = digits;
    qint64 n = 0;
    const auto r = std::from_chars(inici, fi, n, 10);
    if (r.ec != std::errc() || r.ptr != fi)
        return 0;
    return n;
}

QCoro::Task<QList<Figure>> QuorvelAPI::carregaDibuixos(QString symbol)
{
    struct Resposta {
        QList<Figure> figures;
        static Resposta descodifica(const Lector &l) { return {l.requerit<QList<Figure>>("figures")}; }
    };
    Items query;
    query.append({QStringLiteral("s"), symbol});
    Resposta r = co_await getRegistre<Resposta>(QStringLiteral("api/dibuixos-de"), query);
    co_return std::move(r.figures);
}

QCoro::Task<void> QuorvelAPI::desaDibuixos(QString symbol, QList<Figure> figures)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("simbol"), symbol);
    cos.insert(QStringLiteral("figures"), jsonDeFigures(figures));
    co_await postDesa(QStringLiteral("api/dibuixos"), cosJson(cos));
}

QCoro::Task<ResultatCotitzacions> QuorvelAPI::cotitzacionsAmbPendents(QStringList symbols)
{
    const QString disc = clauDisc(sufixCotitzacions);
    // Front servers refuse long addresses (414): a long list goes out in
    // parts whose addresses stay within a bound, and the replies merge. A
    // list that fits goes out whole, as one request.
    QList<QStringList> parts;
    const auto llargada = [this](const QStringList &s) {
        Items q;
        q.append({QStringLiteral("s"), s.join(QLatin1Char(','))});
        return Xarxa::ambQuery(Xarxa::ambCami(m_baseURL, QStringLiteral("api/cotitzacions")), q)
            .toEncoded()
            .size();
    };
    if (llargada(symbols) <= maxUrlCotitzacions) {
        parts.append(symbols);
    } else {
        const qsizetype base = llargada({});
        QStringList part;
        qsizetype mida = base;
        for (const QString &s : symbols) {
            const qsizetype afegit = QUrl::toPercentEncoding(s).size() + (part.isEmpty() ? 0 : 3);
            if (!part.isEmpty() && mida + afegit > maxUrlCotitzacions) {
                parts.append(part);
                part.clear();
                mida = base;
            }
            mida += QUrl::toPercentEncoding(s).size() + (part.isEmpty() ? 0 : 3);
            part.append(s);
        }
        parts.append(part);
    }
    ResultatCotitzacions resultat;
    QJsonObject unit;
    QByteArray cosUnic;
    for (const QStringList &part : parts) {
        Items query;
        query.append({QStringLiteral("s"), part.join(QLatin1Char(','))});
        const RespostaHttp r = co_await getPropi(QStringLiteral("api/cotitzacions"), query);
        comprovaCurta(r);
        QHash<QString, Cotitzacio> preus;
        try {
            preus = descodificaCotitzacions(r.cos);
        } catch (const ErrorDescodificacio &) {
            throw APIError::badResponse();
        }
        resultat.pendents += llegeixPendents(r.capcalera("X-Pendents"));
        if (parts.size() == 1) {
            resultat.preus = std::move(preus);
            cosUnic = r.cos;
        } else {
            resultat.preus.insert(preus);
            const QJsonObject o = QJsonDocument::fromJson(r.cos).object();
            for (auto it = o.begin(); it != o.end(); ++it)
                unit.insert(it.key(), it.value());
        }
    }
    CauDisc::desa(disc, parts.size() == 1 ? cosUnic : QJsonDocument(unit).toJson(QJsonDocument::Compact));
    co_return resultat;
}

std::optional<QHash<QString, Cotitzacio>> QuorvelAPI::cotitzacionsDelCau() const
{
    const auto bytes = CauDisc::llegeix(clauDisc(sufixCotitzacions));
    if (!bytes)
        return std::nullopt;
    try {
        return descodificaCotitzacions(*bytes);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<ForaHoresRemota>> QuorvelAPI::foraHores(QString simbol)
{
    struct Resposta {
        std::optional<ForaHoresRemota> foraHores;
        static Resposta descodifica(const Lector &l) { return {l.opcional<ForaHoresRemota>("fora_hores")}; }
    };
    Params p;
    p.insert(QStringLiteral("s"), simbol);
    const Resposta r = co_await getJSON<Resposta>(QStringLiteral("api/fora-hores"), p);
    co_return r.foraHores;
}

QCoro::Task<ResultatsCerca> QuorvelAPI::cercaSimbol(QString q)
{
    Items query;
    query.append({QStringLiteral("q"), q});
    co_return co_await getRegistre<ResultatsCerca>(QStringLiteral("api/cerca-simbol"), query);
}

QCoro::Task<QList<Marca>> QuorvelAPI::carregaMarques(QString symbol)
{
    Items query;
    query.append({QStringLiteral("s"), symbol});
    QList<Marca> marques = co_await getRegistre<QList<Marca>>(QStringLiteral("api/marques"), query);
    marques.removeIf([](const Marca &m) { return !(std::isfinite(m.preu) && m.preu > 0); });
    co_return marques;
}

QCoro::Task<DadesRemotes> QuorvelAPI::carregaDerivats(QString mena, QString symbol, QString timeframe)
{
    Items query;
    query.append({QStringLiteral("mena"), mena});
    query.append({QStringLiteral("s"), symbol});
    query.append({QStringLiteral("m"), timeframe});
    co_return co_await getRegistre<DadesRemotes>(
        QStringLiteral("api/derivats"), query, Comprovacio::generica);
}

// ---- chart settings ----

QCoro::Task<MarcsGrafic> QuorvelAPI::carregaMarcs()
{
    struct Resposta {
        MarcsGrafic m;
        static Resposta descodifica(const Lector &l)
        {
            return {{l.requerit<QList<QString>>("barra"), l.requerit<QList<QString>>("propis")}};
        }
    };
    Resposta r = co_await getRegistre<Resposta>(QStringLiteral("api/marcs"));
    co_return std::move(r.m);
}

QCoro::Task<QStringList> QuorvelAPI::marcaFavorit(QString codi)
{
    struct Resposta {
        QStringList barra;
        static Resposta descodifica(const Lector &l) { return {l.requerit<QList<QString>>("barra")}; }
    };
    QJsonObject cos;
    cos.insert(QStringLiteral("codi"), codi);
    cos.insert(QStringLiteral("accio"), QStringLiteral("favorit"));
    Resposta r = co_await postRegistre<Resposta>(QStringLiteral("api/grafic-marcs"), cosJson(cos));
    co_return std::move(r.barra);
}

QCoro::Task<void> QuorvelAPI::accioMarc(QString codi, QString accio)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("codi"), codi);
    cos.insert(QStringLiteral("accio"), accio);
    co_await postDesa(QStringLiteral("api/grafic-marcs"), cosJson(cos));
}

QCoro::Task<void> QuorvelAPI::afegeixMarc(QString codi)
{
    return accioMarc(std::move(codi), QStringLiteral("afegeix"));
}

QCoro::Task<void> QuorvelAPI::treuMarc(QString codi)
{
    return accioMarc(std::move(codi), QStringLiteral("treu"));
}

QCoro::Task<MapaPlantilles> QuorvelAPI::carregaPlantilles()
{
    RespostaPlantilles r = co_await getRegistre<RespostaPlantilles>(
        QStringLiteral("api/grafic-plantilles"), {}, Comprovacio::generica);
    co_return std::move(r.plantilles);
}

QCoro::Task<MapaPlantilles> QuorvelAPI::desaPlantilla(
    QString mena, QString nom, QMap<QString, AnyCodableValue> estil, bool esborra)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("mena"), mena);
    cos.insert(QStringLiteral("nom"), nom);
    cos.insert(QStringLiteral("estil"), objecteDe(estil));
    cos.insert(QStringLiteral("esborra"), esborra);
    RespostaPlantilles r = co_await postRegistre<RespostaPlantilles>(
        QStringLiteral("api/grafic-plantilla"), cosJson(cos), Comprovacio::generica);
    co_return std::move(r.plantilles);
}

QCoro::Task<MapaPlantilles> QuorvelAPI::reanomenaPlantilla(QString mena, QString nom, QString nou)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("mena"), mena);
    cos.insert(QStringLiteral("nom"), nom);
    cos.insert(QStringLiteral("nou"), nou);
    RespostaPlantilles r = co_await postRegistre<RespostaPlantilles>(
        QStringLiteral("api/grafic-plantilla"), cosJson(cos), Comprovacio::generica);
    co_return std::move(r.plantilles);
}

QCoro::Task<void> QuorvelAPI::desaIndicadors(QList<Indicador> indicadors)
{
    QJsonArray llista;
    for (const Indicador &i : indicadors)
        llista.append(i.json());
    QJsonObject cos;
    cos.insert(QStringLiteral("indicadors"), llista);
    co_await postDesa(QStringLiteral("api/grafic-opcions"), cosJson(cos), Comprovacio::generica);
}

QCoro::Task<void> QuorvelAPI::desaOpcionsGrafic(QMap<QString, AnyCodableValue> opcions)
{
    // A JSON object's keys come out sorted, which is the order asked for.
    const QByteArray cos = cosJson(objecteDe(opcions));
    co_await postAccio<OkOpcional>(QStringLiteral("api/grafic-opcions"), cos);
}

QCoro::Task<OpcionsGrafic> QuorvelAPI::carregaOpcionsGrafic()
{
    co_return co_await getRegistre<OpcionsGrafic>(QStringLiteral("api/grafic-opcions"));
}
