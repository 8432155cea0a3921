#pragma once

// The long and short position tool: a drawing of kind "llarg" or "curt" that
// plans one trade. p[0] is the entry (left edge), p[1] the stop (right edge),
// p[2] the target, its time kept equal to p[1]'s. Everything here is a pure
// function of the drawing.

#include "Figures/Figure.h"

#include <QList>
#include <QLocale>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class ChartTransform;

inline constexpr double rrDefecte = 2;
inline constexpr double riscDefecte = 1;
inline constexpr double alcadaPosicioNova = 0.1;
inline constexpr double amplePosicioNova = 0.25;
inline constexpr double margeEtiquetaMig = 6;
// Stands for a zero risk distance wherever the distance divides.
inline constexpr double riscMinim = 1e-9;

struct ParcialCalculat {
    double preu = 0;
    double pct = 0; // after clamping to what is left of the position
    double r = 0; // reward in multiples of the risk distance, signed
    std::optional<double> unitats;
    std::optional<double> guany;
    bool operator==(const ParcialCalculat &) const = default;
};

struct Posicio {
    double entrada = 0;
    double stop = 0;
    double objectiu = 0;
    double risc = 0; // distance per unit, riscMinim when entry equals stop
    double rb = 0;
    // Absent without an account size, with a risk of 0, or when the entry and
    // the stop are closer than the prices' last written digit.
    std::optional<double> unitats;
    std::optional<double> guany;
    std::optional<double> perdua;
    QList<ParcialCalculat> parcials;
    double rbEfectiu = 0;
    std::optional<double> unitatsFinal;
    bool operator==(const Posicio &) const = default;
};

struct OrdrePlanificada {
    enum class Tipus { limit, stop };
    QString nom;
    Tipus tipus = Tipus::limit;
    bool compra = true;
    double preu = 0;
    std::optional<double> quantitat;
    bool nomesTanca = false;
    bool operator==(const OrdrePlanificada &) const = default;
};
QString rawValue(OrdrePlanificada::Tipus t);

struct EtiquetesPosicio {
    QString objectiu;
    QString stop;
    QStringList mig;
    std::optional<double> pnl;
    bool operator==(const EtiquetesPosicio &) const = default;
};

struct EtiquetesVisibles {
    bool objectiu = true;
    bool stop = true;
    bool mig = true;
    bool operator==(const EtiquetesVisibles &) const = default;
};

struct LlocsEtiquetes {
    QRectF objectiu;
    QRectF stop;
    QRectF mig;
    bool operator==(const LlocsEtiquetes &) const = default;
};

// The 16 kinds that have a fill.
const QSet<QString> &menesAmbPle();
bool esPosicio(const Figure &f);

std::optional<Posicio> posicio(const Figure &f);
// The box created by one click: stop and target one tenth of the pane height
// away, right edge a quarter of the pane width to the right, `rr` 1.
Figure posicioNova(const QString &mena, const FigurePoint &punt, const ChartTransform &transform);
Figure ambObjectiuAutomatic(Figure f);
Figure operacioAmbNansaMoguda(Figure f, int punt, const FigurePoint &a);
Figure ambNivellsDePosicio(
    Figure f, std::optional<double> entrada, std::optional<double> stop, std::optional<double> objectiu);
std::optional<TPParcial> nouParcial(const Figure &f);
QList<OrdrePlanificada> ordresDePosicio(const Figure &f);

EtiquetesPosicio etiquetesPosicio(
    const Posicio &pos, bool llarg, std::optional<double> ultim, bool nomesPct, const QLocale &locale);
EtiquetesVisibles etiquetesVisibles(const Figure &f);
LlocsEtiquetes llocsEtiquetesPosicio(double x1, double x2, double yE, double yS, double yO, QSizeF objectiu,
    QSizeF stop, QSizeF mig, double ample);
QString etiquetaParcial(int n, const ParcialCalculat &p);
QStringList colorsBarraRapida(const QString &mena);

// Decimals a price is written with: six significant digits, at most eight
// decimals, trailing zeros cut.
int decimalsDePreu(double preu);
