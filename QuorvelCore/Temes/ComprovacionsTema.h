#pragma once

// Advice about a theme while the user edits it: text that does not read on
// the background, candles and wicks that vanish into it, a grid that shouts,
// up and down colours that look alike, or that people with red-green colour
// blindness would confuse. Pure functions of colour code texts; a code that
// does not read counts as black.

#include "Fonaments/Descodifica.h"
#include "Temes/Tema.h"

#include <QList>
#include <QString>

// One piece of advice. `codi` names what it is about ("text", "puja",
// "baixa", "metxa_puja", "metxa_baixa", "iguals", "daltonisme", "reixa",
// "creuat"); `nivell` is "avis" (a warning) or "consell" (a suggestion);
// `valor` the measured contrast (cut down to 2 decimals) or colour
// difference (cut down to 1 decimal).
struct RecomanacioTema {
    QString codi;
    QString nivell;
    double valor = 0;

    bool operator==(const RecomanacioTema &) const = default;

    static RecomanacioTema descodifica(const Lector &l);
};

// The thresholds of the advice.
namespace LlindarsTema {
inline constexpr double text = 4.5; // minimum contrast of the scale text
inline constexpr double vela = 3; // minimum contrast of a candle (body or border)
inline constexpr double metxa = 3; // minimum contrast of a wick
inline constexpr double creuat = 3; // minimum contrast of the crosshair
inline constexpr double reixa = 1.6; // maximum contrast of the grid
inline constexpr double iguals = 20; // minimum colour difference of up and down
inline constexpr double daltonisme = 25; // the same under simulated colour blindness
inline constexpr double daltonismeLlum = 2; // up-down contrast below which that matters
} // namespace LlindarsTema

// The pieces of a candle.
enum class PecaEspelma { cos, vora, metxa };

// The advice for a theme, in a fixed order; empty when all reads well.
QList<RecomanacioTema> recomanacionsTema(const TemaColors &colors);

// Which piece stands for a candle too narrow to show all three: the body
// when it reads on the background (contrast 3 or more), else whichever of
// border and wick contrasts more, if more than the body. Ties go to the
// border over the wick and to the body over either.
PecaEspelma pecaEspelmaEstreta(
    const QString &cos, const QString &vora, const QString &metxa, const QString &fons);
