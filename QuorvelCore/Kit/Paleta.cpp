#include "Kit/Paleta.h"

namespace ColorsCrom {

QColor tinta(bool clar)
{
    return clar ? QColor(0x1f, 0x24, 0x30) : QColor(0xd6, 0xda, 0xe2);
}

QColor tenue(bool clar)
{
    return clar ? QColor(0x6b, 0x72, 0x80) : QColor(0x7b, 0x84, 0x94);
}

QColor vora(bool clar)
{
    return clar ? QColor(0xdc, 0xdf, 0xe6) : QColor(0x26, 0x2c, 0x38);
}

QColor fonsPopover(const TemaAplicada &tema)
{
    return tema.fonsClar ? tema.panell() : QColor(0x0c, 0x0f, 0x14);
}

} // namespace ColorsCrom

Paleta::Paleta()
    : Paleta(TemaAplicada::defecte())
{
}

Paleta::Paleta(const TemaAplicada &tema)
    : fons(tema.fons)
    , panell(tema.panell())
    , tinta(ColorsCrom::tinta(tema.fonsClar))
    , tenue(ColorsCrom::tenue(tema.fonsClar))
    , vora(ColorsCrom::vora(tema.fonsClar))
    , clar(tema.fonsClar)
{
}

const Paleta &Paleta::perDefecte()
{
    static const Paleta p;
    return p;
}
