#pragma once

// The price and day change a row of the symbol list shows, from the live
// price of the stream and the backend's last polled quote.

#include "Fonaments/Tic.h"

#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

struct FontsPreu {
    const QHash<QString, double> *viusPreus = nullptr;
    const QHash<QString, double> *viusCanvis = nullptr;
    const QHash<QString, Cotitzacio> *cotitzacions = nullptr;
};

// Decimals of a list price: none from 10000 on, else at most 6.
int decimalsPreuFila(double preu);
std::optional<double> preuDeFila(const QString &simbol, const FontsPreu &f);
QString textPreu(const QString &simbol, const FontsPreu &f, const QLocale &locale = QLocale());
std::optional<double> canviDe(const QString &simbol, const FontsPreu &f);
