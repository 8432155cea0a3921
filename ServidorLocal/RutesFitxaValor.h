#pragma once

// The security sheet's routes: api/pantalla/valor, valor.ics,
// api/comparables and api/valor-lectura (RutesFitxaValor.cpp).

#include <QJsonValue>
#include <QString>

class ServidorLocal;

void registraRutesFitxaValor(ServidorLocal &s);

// The coin sheet record of a crypto-asset ("BTC"), or null; the sheet of a
// coin embeds it (RutesAltresMercats.cpp).
QJsonValue fitxaCriptoLocal(const QString &simbol, qint64 ara);
