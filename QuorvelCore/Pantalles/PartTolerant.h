#pragma once

// A part of a sheet's record that stands on its own: absent, null or
// unreadable leaves it empty instead of failing the whole record.

#include "Fonaments/Descodifica.h"

#include <optional>

template <typename T> std::optional<T> partTolerant(const Lector &l, const char *clau)
{
    try {
        return l.opcional<T>(clau);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}
