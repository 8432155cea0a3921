#include "Grafic/ImatgeGrafic.h"

#include "Grafic/DrawingCanvasView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

std::optional<QList<Candle>> llegeixCandles(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonArray files;
    if (doc.isArray())
        files = doc.array();
    else if (doc.isObject() && doc.object().value(QStringLiteral("veles")).isArray())
        files = doc.object().value(QStringLiteral("veles")).toArray();
    else
        return std::nullopt;
    QList<Candle> r;
    r.reserve(files.size());
    for (const QJsonValue &v : files) {
        try {
            r << Candle::descodifica(Lector(v));
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    return r;
}

QImage renderitzaGrafic(const EscenaGrafic &e)
{
    DrawingCanvasView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(e.mida);
    v.setSimbolIMarc(e.simbol, e.marc);
    v.setOpcions(e.opcions);
    v.setTema(e.tema);
    v.setDecimals(e.decimals);
    v.setMarques(e.marques);
    v.setIndicadors(e.indicadors);
    EspelmaViva viva;
    v.setViva(&viva);
    v.setSerie(e.candles);
    viva.setEspelma(e.viva);
    const qint64 ara = e.ara ? e.ara : (e.candles.isEmpty() ? 0 : e.candles.constLast().time + 754);
    v.setRellotge([ara] { return ara; });
    if (e.cursor)
        v.simulaCursor(*e.cursor);
    QImage img(QSize(int(e.mida.width() * e.dpr), int(e.mida.height() * e.dpr)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(e.dpr);
    img.fill(Qt::transparent);
    v.render(&img);
    return img;
}
