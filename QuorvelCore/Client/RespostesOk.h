#pragma once

// The acknowledgements that the backend answers to some saves.

#include "Fonaments/Descodifica.h"

// Any JSON object, whose "ok", when present, is a Boolean.
struct OkOpcionalGrafic {
    static OkOpcionalGrafic descodifica(const Lector &l)
    {
        l.opcional<bool>("ok");
        return {};
    }
};

// An object that must carry a Boolean "ok".
struct OkRequeritGrafic {
    bool ok = false;
    static OkRequeritGrafic descodifica(const Lector &l) { return {l.requerit<bool>("ok")}; }
};
