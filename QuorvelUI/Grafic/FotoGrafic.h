#pragma once

// The chart snapshot: the chart area as shown, under a title bar naming the
// symbol, the timeframe and the moment; copied to the clipboard or saved
// as PNG.

#include "Grafic/TemaLlenc.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

enum class AccioFoto { copia, desa };

// The widget's current look at the screen's pixel density; none for a
// widget without size or not on screen.
std::optional<QImage> capturaGrafic(QWidget *area);
// "BTCUSDT · 1h · <date and time>": the short ticker when known, else the
// part of the symbol after its last ":"; the time to the minute, whatever
// the locale's short format holds.
QString titolFoto(const QString &simbol, const std::optional<QString> &curt, const QString &marc,
    const QDateTime &moment, const QLocale &locale);
// The picture: a 26-point title bar over the captured chart, at the
// capture's pixel ratio. `web` is the product's address shown on the right.
std::optional<QImage> fotoGrafic(const QImage &captura, const QString &titol, const TemaLlenc &tema, const QString &web);
std::optional<QByteArray> pngDe(const QImage &imatge);
// Puts the picture and its PNG on the clipboard.
void copiaFoto(const QImage &imatge, const QByteArray &png);
// The save dialog: the path the user chose for the suggested name, empty
// when cancelled.
using TriaFitxerFoto = std::function<QString(QWidget *pare, const QString &nom)>;
// Asks for a file (PNG only) and writes it; a failure calls `onError` with
// the text to show. Cancelling does nothing. `tria` replaces the platform's
// save dialog when given.
void desaFoto(QWidget *pare, const QByteArray &png, const QString &nom,
    const std::function<void(QString)> &onError, const TriaFitxerFoto &tria = {});
// Writes the PNG to a file; the error text on failure.
std::optional<QString> escriuFoto(const QString &cami, const QByteArray &png);
