#pragma once

#include <QString>

#include <exception>

// How a failed backend call is classified for the user: no network at all,
// the backend out of reach, or anything else. Works on any error value.

// The machine has no usable network.
bool esSenseXarxa(const std::exception &e);
// The network works but the backend cannot be reached or is down for a while
// (including the backend's own "HTTP 502/503/504" refusals).
bool esServidorInabastable(const std::exception &e);
// Worth retrying without bothering the user.
bool esPassatger(const std::exception &e);
// The one line to show the user for this failure.
QString textAmable(const std::exception &e);
