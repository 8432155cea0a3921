#pragma once

#include <QStringList>

// While on, gathers the keys that tr() was asked for and the interface
// language's table lacks: a check walks the screens with it to find the
// interface texts left without a translation, whether their key is a
// literal or comes from a table of names.
namespace ClausAbsents {
void comenca();
// Stops gathering; gives the keys seen since comenca(), each once, sorted.
QStringList atura();
} // namespace ClausAbsents
