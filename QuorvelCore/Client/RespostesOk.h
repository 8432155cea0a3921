#pragma once

// The acknowledgements that the backend answers to some saves.

#include "Fonaments/Descodifica.h"

// Any JSON object, whose "ok", when present, is a Boolean.
struct OkOpcional {
    static OkOpcional descodifica(const Lector &l)
    {
        l.opcional<bool>("ok");
        return {};
    }
};

// An object that must carry a Boolean "ok".
struct OkRequerit {
    bool ok = false;
    static OkRequerit descodifica(const Lector &l) { return {l.requerit<bool>("ok")}; }
};
