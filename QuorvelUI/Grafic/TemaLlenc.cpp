#include "Grafic/TemaLlenc.h"

#include "Grafic/ColorHex.h"

#include <cmath>

QColor colorHex(const QString &hex)
{
    const auto c = canalsRGB(hex);
    if (!c)
        return {};
    return QColor(int((*c)[0]), int((*c)[1]), int((*c)[2]));
}

QColor colorOGris(const QString &hex, bool fonsClar)
{
    QColor c = colorHex(hex);
    if (!c.isValid())
        c = colorHex(fonsClar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494"));
    return c;
}

namespace {
QColor o(const QString &hex, const QColor &perDefecte)
{
    const QColor c = colorHex(hex);
    return c.isValid() ? c : perDefecte;
}
} // namespace

void TemaLlenc::resol()
{
    fons = o(fonsHex, Qt::white);
    reixa = o(reixaHex, QColor(0xee, 0xf0, 0xf4));
    puja = o(pujaHex, QColor(0x26, 0xa6, 0x9a));
    baixa = o(baixaHex, QColor(0xef, 0x53, 0x50));
    text = o(textHex, QColor(0x43, 0x46, 0x51));
    voraPuja = o(voraPujaHex, puja);
    voraBaixa = o(voraBaixaHex, baixa);
    metxaPuja = o(metxaPujaHex, puja);
    metxaBaixa = o(metxaBaixaHex, baixa);
    fonsClar = luminancia(fons.name()) > 0.5;
}

TemaLlenc TemaLlenc::clar()
{
    TemaLlenc t;
    t.resol();
    return t;
}

TemaLlenc TemaLlenc::fosc()
{
    TemaLlenc t;
    t.fonsHex = QStringLiteral("#131722");
    t.reixaHex = QStringLiteral("#1e2330");
    t.textHex = QStringLiteral("#b2b5be");
    t.resol();
    return t;
}

QColor TemaLlenc::colorEstreta(bool amunt) const
{
    const QString cos = (amunt ? puja : baixa).name();
    const QString vora = (amunt ? voraPuja : voraBaixa).name();
    const QString metxa = (amunt ? metxaPuja : metxaBaixa).name();
    const QString f = fons.name();
    const double cCos = contrast(cos, f);
    if (cCos >= 3)
        return amunt ? puja : baixa;
    const double cVora = contrast(vora, f), cMetxa = contrast(metxa, f);
    const bool vora1 = cVora >= cMetxa;
    const double millor = vora1 ? cVora : cMetxa;
    if (millor > cCos)
        return vora1 ? (amunt ? voraPuja : voraBaixa) : (amunt ? metxaPuja : metxaBaixa);
    return amunt ? puja : baixa;
}

QColor TemaLlenc::barreja(int cap, double pes) const
{
    const auto mou = [&](int c) { return qBound(0, int(std::lround(c + (cap - c) * pes)), 255); };
    return QColor(mou(fons.red()), mou(fons.green()), mou(fons.blue()));
}

QColor TemaLlenc::tinta() const
{
    return colorHex(fonsClar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2"));
}

QColor TemaLlenc::caixaCreuat() const
{
    return fonsClar ? barreja(0, 0.1) : colorHex(QStringLiteral("#131722"));
}
