#include "Directe/Reconnexio.h"

Reconnexio *Reconnexio::instancia()
{
    // Created on first use and kept for the whole run.
    static Reconnexio *r = new Reconnexio;
    return r;
}

#include "moc_Reconnexio.cpp"
