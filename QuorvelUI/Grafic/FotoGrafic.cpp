#include "Grafic/FotoGrafic.h"

#include "Fonaments/Idioma.h"
#include "Grafic/PintorLlenc.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWidget>

std::optional<QImage> capturaGrafic(QWidget *area)
{
    // A hidden area would be rendered off screen, which is not what the user sees.
    if (!area || area->width() <= 0 || area->height() <= 0 || !area->isVisible())
        return std::nullopt;
    // The window's content over the chart's rectangle, so that what floats
    // in front of the chart (the replay bar, the drawing's toolbar, the
    // legends) is in the picture as the user sees it.
    QWidget *finestra = area->window();
    const QRect r(area->mapTo(finestra, QPoint(0, 0)), area->size());
    // A control's hover label floats over the window, not over the chart: it
    // is not part of the picture.
    QList<QWidget *> etiquetes;
    for (QWidget *w : finestra->findChildren<QWidget *>(QStringLiteral("etiquetaRapida")))
        if (w->isVisible()) {
            etiquetes << w;
            w->hide();
        }
    const QImage img = finestra->grab(r).toImage();
    for (QWidget *w : std::as_const(etiquetes))
        w->show();
    if (img.isNull())
        return std::nullopt;
    return img;
}

namespace {

// The locale's short time format without its seconds: some locales (the C
// locale among them) put seconds in their short form.
QString horaSenseSegons(const QLocale &locale)
{
    QString f = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression segons(QStringLiteral("[:.,]?\\s?s{1,2}(\\.z+)?"));
    f.remove(segons);
    return f.trimmed();
}

} // namespace

QString titolFoto(const QString &simbol, const std::optional<QString> &curt, const QString &marc,
    const QDateTime &moment, const QLocale &locale)
{
    QString nom = curt.value_or(QString());
    if (nom.isEmpty()) {
        nom = simbol.section(QLatin1Char(':'), -1);
        if (nom.isEmpty())
            nom = simbol;
    }
    const QString quan = locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(moment.time(), horaSenseSegons(locale));
    return nom + QStringLiteral(" \u00b7 ") + marc + QStringLiteral(" \u00b7 ") + quan;
}

std::optional<QImage> fotoGrafic(const QImage &captura, const QString &titol, const TemaLlenc &tema, const QString &web)
{
    if (captura.isNull())
        return std::nullopt;
    const double escala = captura.devicePixelRatio();
    const double w = captura.width() / escala, h = captura.height() / escala;
    QImage r(QSize(captura.width(), int(std::lround((h + 26) * escala))), QImage::Format_ARGB32_Premultiplied);
    if (r.isNull())
        return std::nullopt;
    r.setDevicePixelRatio(escala);
    r.fill(tema.fons);
    QPainter p(&r);
    p.setRenderHint(QPainter::Antialiasing);
    const bool clar = tema.fonsClar;
    const QFont negreta = FontsLlenc::font(12, true), normal = FontsLlenc::font(12);
    const QRectF barra(10, 0, w - 20, 26);
    p.setFont(normal);
    p.setPen(colorOGris(clar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494"), clar));
    p.drawText(barra, Qt::AlignRight | Qt::AlignVCenter, web);
    const double ampleWeb = QFontMetricsF(normal).horizontalAdvance(web);
    p.setFont(negreta);
    p.setPen(colorOGris(clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2"), clar));
    p.drawText(barra.adjusted(0, 0, -ampleWeb - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(negreta).elidedText(titol, Qt::ElideRight, std::max(0.0, barra.width() - ampleWeb - 8)));
    p.fillRect(QRectF(0, 25, w, 1), colorOGris(clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38"), clar));
    p.drawImage(QRectF(0, 26, w, h), captura);
    return r;
}

std::optional<QByteArray> pngDe(const QImage &imatge)
{
    QByteArray png;
    QBuffer b(&png);
    if (!b.open(QIODevice::WriteOnly) || !imatge.save(&b, "PNG"))
        return std::nullopt;
    return png;
}

void copiaFoto(const QImage &imatge, const QByteArray &png)
{
    auto *dades = new QMimeData;
    dades->setImageData(imatge);
    dades->setData(QStringLiteral("image/png"), png);
    QApplication::clipboard()->setMimeData(dades);
}

std::optional<QString> escriuFoto(const QString &cami, const QByteArray &png)
{
    QSaveFile f(cami);
    if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size() || !f.commit())
        return ::tr("No s'ha pogut desar: %@", f.errorString());
    return std::nullopt;
}

void desaFoto(QWidget *pare, const QByteArray &png, const QString &nom,
    const std::function<void(QString)> &onError, const TriaFitxerFoto &tria)
{
    const QString cami = tria
        ? tria(pare, nom)
        : QFileDialog::getSaveFileName(pare, QString(), nom, QStringLiteral("PNG (*.png)"));
    if (cami.isEmpty())
        return;
    if (const auto error = escriuFoto(cami, png))
        onError(*error);
}
