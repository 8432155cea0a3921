// The chart theme calls: the theme list, applying a theme, saving and
// deleting the user's own themes, and the chart's basic colours.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"
#include "Temes/Tema.h"

QCoro::Task<ResultatTemes> QuorvelAPI::carregaTemes()
{
    co_return co_await getRegistre<ResultatTemes>(QStringLiteral("api/temes"));
}

QCoro::Task<TemaColors> QuorvelAPI::aplicaTema(QString tema, std::optional<TemaColors> colors)
{
    const QByteArray cos = cosJson(CossosTema::aplica(tema, colors));
    const auto r = co_await postRegistre<RespostaTema>(QStringLiteral("api/grafic-tema"), cos);
    co_return r.colors;
}

QCoro::Task<TemaColors> QuorvelAPI::desaTema(QString nom, QString abans, TemaColors colors)
{
    const QByteArray cos = cosJson(CossosTema::desa(nom, abans, colors));
    const auto r = co_await postRegistre<RespostaTema>(QStringLiteral("api/grafic-tema"), cos);
    co_return r.colors;
}

QCoro::Task<void> QuorvelAPI::esborraTema(QString nom)
{
    const QByteArray cos = cosJson(CossosTema::esborra(nom));
    const RespostaHttp r = co_await postPropi(QStringLiteral("api/grafic-tema-esborra"), cos);
    comprovaCurta(r);
    // The backend refuses a deletion with an accepted status and an error
    // text; taking that for success would show a theme as gone that is not.
    if (const auto error = QuorvelAPIDetall::errorAccio(r.cos); error && !error->isEmpty())
        throw APIError::server(*error);
}

QCoro::Task<void> QuorvelAPI::desaColorsBasics(ColorsBasics colors)
{
    co_await postAccio<OkOpcional>(QStringLiteral("api/grafic-colors"), cosJson(colors.json()));
}
