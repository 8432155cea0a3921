#pragma once

// The one reading of numbers that the user types in the portfolio forms (the
// position form, the ledger's add form, the quantities and prices of an
// import): blanks and tabs trimmed at both ends, every "," read as ".", then
// the whole text as a C-locale decimal. Independent of the system locale, so
// that "1,5" means 1.5 for everyone and "1.234,5" never reads.

#include <QString>

#include <optional>

namespace Carteres {

// The number typed in `text`, or none when it is empty, not a number from end
// to end, or not finite. Zero and negative numbers are numbers.
std::optional<double> llegeixNombre(const QString &text);

// Spaces and tabs removed at both ends (not every white space: a new line
// stays and makes the text unreadable as a number).
QString retallaBlancs(const QString &text);

} // namespace Carteres
