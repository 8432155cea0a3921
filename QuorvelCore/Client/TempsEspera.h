#pragma once

// How long a POST waits for its next byte: Xarxa::tempsEsperaPost, unless a
// test shortened it to see a stalled send end without waiting a minute.

#include <chrono>

namespace Xarxa {

std::chrono::milliseconds tempsEsperaPostActual();
// A time of zero or less puts the usual one back.
void setTempsEsperaPost(std::chrono::milliseconds t);

} // namespace Xarxa
