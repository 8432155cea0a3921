#include "Temes/TemaAplicada.h"

#include "Grafic/ColorHex.h"
#include "Grafic/OpcionsGrafic.h"
#include "Kit/AjudesPlataforma.h"
#include "Temes/ComprovacionsTema.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString textClar = QStringLiteral("#1f2430");
const QString textFosc = QStringLiteral("#d6dae2");

QColor oDefecte(const QString &codi, const QColor &recanvi)
{
    return colorHex(codi).value_or(recanvi);
}

// The scale text: the given code when it reads, else ink of the background's
// kind, moved until it reads on the background.
QColor colorText(const std::optional<QString> &candidat, const QString &fons)
{
    QString codi;
    if (candidat && colorHex(*candidat))
        codi = *candidat;
    else
        codi = esFonsClar(fons) ? textClar : textFosc;
    if (colorHex(fons))
        return colorHex(llegible(codi, fons)).value_or(QColor(Qt::gray));
    return colorHex(codi).value_or(TemaAplicada::defecte().text);
}

QString codiDe(const QColor &c)
{
    const auto rgb = componentsRGB(c);
    int v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = int(std::clamp(std::round(rgb[i] * 255), 0.0, 255.0));
    return QStringLiteral("#%1%2%3")
        .arg(v[0], 2, 16, QLatin1Char('0'))
        .arg(v[1], 2, 16, QLatin1Char('0'))
        .arg(v[2], 2, 16, QLatin1Char('0'));
}

} // namespace

std::optional<QColor> colorHex(const QString &codi)
{
    const auto c = canalsRGB(codi);
    if (!c)
        return std::nullopt;
    return QColor(int((*c)[0]), int((*c)[1]), int((*c)[2]));
}

bool esFonsClar(const QString &codi)
{
    const auto color = colorHex(codi);
    if (!color)
        return false;
    const auto c = componentsRGB(*color);
    const auto lineal
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineal(c[0]) + 0.7152 * lineal(c[1]) + 0.0722 * lineal(c[2]) > 0.4;
}

const TemaAplicada &TemaAplicada::defecte()
{
    static const TemaAplicada d;
    return d;
}

TemaAplicada::TemaAplicada(const TemaColors &c)
{
    const TemaAplicada &d = defecte();
    puja = oDefecte(c.puja, d.puja);
    baixa = oDefecte(c.baixa, d.baixa);
    fons = oDefecte(c.fons, d.fons);
    reixa = oDefecte(c.reixa, d.reixa);
    voraPuja = oDefecte(c.vora_puja, puja);
    voraBaixa = oDefecte(c.vora_baixa, baixa);
    metxaPuja = oDefecte(c.metxa_puja, puja);
    metxaBaixa = oDefecte(c.metxa_baixa, baixa);
    text = colorText(c.text, c.fons);
    fonsClar = esFonsClar(c.fons);
    fonsHex = c.fons;
    pujaHex = c.puja;
    baixaHex = c.baixa;
    textHex = c.text;
}

TemaAplicada::TemaAplicada(const ColorsBasics &b)
    : TemaAplicada(
        TemaColors{b.fons, b.reixa, b.puja, b.baixa, b.text.value_or(QString()), {}, {}, {}, {}, {}, {}})
{
    // Without a text code the theme's text is the ink of its background's kind.
    textHex = b.text ? *b.text : (fonsClar ? textClar : textFosc);
}

QColor TemaAplicada::panell() const
{
    std::array<double, 3> canals;
    if (const auto c = canalsRGB(fonsHex))
        canals = *c;
    else
        canals = fonsClar ? std::array<double, 3>{255, 255, 255} : std::array<double, 3>{19, 23, 34};
    const auto barreja = [&](double cap, double pes) {
        const auto mou = [&](double v) { return float((v + (cap - v) * pes) / 255); };
        return QColor::fromRgbF(mou(canals[0]), mou(canals[1]), mou(canals[2]));
    };
    if (!fonsClar)
        return barreja(255, 0.06);
    const double brillantor = (0.2126 * canals[0] + 0.7152 * canals[1] + 0.0722 * canals[2]) / 255;
    return brillantor > 0.97 ? barreja(0, 0.035) : barreja(255, 0.4);
}

QColor TemaAplicada::colorEstreta(bool costatPuja) const
{
    const QColor &cos = costatPuja ? puja : baixa;
    const QColor &vora = costatPuja ? voraPuja : voraBaixa;
    const QColor &metxa = costatPuja ? metxaPuja : metxaBaixa;
    switch (pecaEspelmaEstreta(codiDe(cos), codiDe(vora), codiDe(metxa), fonsHex)) {
    case PecaEspelma::vora:
        return vora;
    case PecaEspelma::metxa:
        return metxa;
    case PecaEspelma::cos:
        break;
    }
    return cos;
}

TemaAplicada TemaAplicada::ambVoresIMetxes(const OpcionsGrafic &o) const
{
    TemaAplicada t = *this;
    if (const auto c = colorHex(o.voraPuja))
        t.voraPuja = *c;
    if (const auto c = colorHex(o.voraBaixa))
        t.voraBaixa = *c;
    if (const auto c = colorHex(o.metxaPuja))
        t.metxaPuja = *c;
    if (const auto c = colorHex(o.metxaBaixa))
        t.metxaBaixa = *c;
    return t;
}
