#pragma once

// The stand-in's crypto logos: a small PNG made on the fly for a name of the
// form "<symbol>.png" or "<symbol>-2.png" (the second picture of a symbol),
// a coloured disc with the symbol's initials in white.

#include <QByteArray>
#include <QString>

#include <optional>

namespace LogosCripto {

constexpr int mida = 64; // side of the picture, in pixels
constexpr int maxNom = 40; // longest accepted name, ".png" included

// The PNG for `nom`, or nothing when the name is not one the stand-in makes:
// only [a-z0-9._-], starting with a letter or digit, ending in ".png", no "..",
// at most maxNom characters. The same name always gives the same bytes.
std::optional<QByteArray> png(const QString &nom);

} // namespace LogosCripto
