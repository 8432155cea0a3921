#pragma once

// Small pieces every layout of the portfolio screen shares: the dash of a
// missing figure, the colour of a signed figure and the text scale.

#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <optional>

namespace PecesCartera {

inline const QString guio{QChar(0x2014)};

inline QLocale loc()
{
    return QLocale();
}

inline QColor colorSigne(std::optional<double> x)
{
    return Color::perSigne(x);
}

inline double escala(const Entorn *e)
{
    return e ? e->escalaText() : 1.0;
}

} // namespace PecesCartera
