#pragma once

// What the property editor of a drawing decides without any widget: which
// tab opens, which sections a kind shows, how a typed number or a slider
// value becomes a field, how level and band lists change, the position
// planner's summary and prepared order, the template names typed in its
// prompts and where the floating panel comes to rest after a drag.

#include "Figures/Figure.h"
#include "Figures/Operacions.h"
#include "Figures/Plantilles.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace EditorFigura {

// --- The shell ---

enum class Pestanya { estil, text, coordenades, visibilitat };
const QList<Pestanya> &pestanyes();
QString rawValue(Pestanya p);
std::optional<Pestanya> pestanyaDe(const QString &raw);
// The untranslated caption of a tab for a drawing of that kind ("Trade" for
// the coordinates tab of a position).
QString titolPestanya(Pestanya p, const QString &mena);
// Text-carrying kinds open on the text tab, every other on the style tab.
Pestanya pestanyaInicial(const QString &mena);
// The untranslated heading: the tool's name in the rail, else the kind code.
QString titolEditor(const QString &mena);
// The kinds the canvas can turn into a price alert.
bool admetAvis(const QString &mena);

// --- Field controls ---

// The eight swatches of every palette, in order.
const QStringList &paletaFig();
const QList<double> &opcionsGruix();
const QStringList &opcionsTrac();
// A line width as text, a point as decimal mark: 2, 0.25, 1.5.
QString formataGruix(double gruix);
// The slider's whole-number field: the nearest whole number, halves away
// from zero.
qint64 arrodonitRegulador(double valor);
// A committed whole number limited to the slider's range.
double limitaRegulador(double valor, double minim, double maxim);
// A whole number typed into a slider's field, in the locale; nothing for
// text that is no whole number.
std::optional<qint64> enterDeText(const QString &text, const QLocale &locale);

// What committing the text of an optional-number field does.
struct CompromisCamp {
    enum class Efecte { treu, posa, res };
    Efecte efecte = Efecte::res;
    double valor = 0;
    bool operator==(const CompromisCamp &) const = default;
};
// Empty text removes the field; a number inside the range (both ends
// included) is stored; anything else changes nothing.
CompromisCamp compromisCamp(const QString &text, double minim, double maxim, const QLocale &locale);
// The number as a field shows it: the locale's marks, at most `decimals`
// fraction digits when given, no trailing zeros.
QString textCamp(double valor, std::optional<int> decimals, const QLocale &locale);

// The palette's current code: the field, else the fallback, else "#ffffff",
// in lower case.
QString codiPaleta(const std::optional<QString> &camp, const std::optional<QString> &recanvi);
bool esDePaleta(const QString &codi);

// --- The style tab ---

enum class Seccio {
    omplimentPosicio,
    imatge,
    linia,
    prolongacio,
    nivells,
    ompliment,
    regressio,
    vwap,
    perfil,
    cami,
    caixa,
    posicio,
};
QList<Seccio> seccionsEstil(const QString &mena);
// The untranslated heading (the levels block names its own).
QString titolSeccio(Seccio s, const QString &mena);
// The band list after the button of multiplier `m` goes to `on`: the other
// entries kept, `m` appended when on, sorted ascending.
QList<double> ambBanda(const QList<double> &actuals, double m, bool on);
// The fill opacity shown while the drawing has none.
double omplimentPerDefecte(const QString &mena);

// --- The levels block ---

// The heading: "Forca", "Gann" or "Fibonacci".
QString titolNivells(const QString &mena);
QList<double> nivellsDefecte(const QString &mena);
// Every level offered as a cell: the whole table with the kind's defaults,
// each once, ascending.
QList<double> nivellsOferts(const QString &mena);
// The drawing's levels, or the kind's defaults when it has none.
QList<double> nivellsEfectius(const Figure &f);
// The level list after a level's toggle goes to `on`.
QList<double> ambNivell(const Figure &f, double nivell, bool on);

enum class GraellaNivells { nivells, colors, cap };
struct ItemsNivells {
    bool esquerra = false;
    bool dreta = false;
    bool invers = false;
    bool numeros = false;
    bool preus = false;
    GraellaNivells graella = GraellaNivells::nivells;
    bool operator==(const ItemsNivells &) const = default;
};
ItemsNivells itemsNivells(const QString &mena);
// The default of "extend right": a retracement extended to the right.
bool dretaPerDefecte(const Figure &f);
// The code a level's selector shows.
QString colorNivell(const Figure &f, const QString &clau);
// A colour picked for one level: stored under its key, and the drawing
// switched to a colour per level.
void posaColorNivell(Figure &f, const QString &clau, const QColor &color);

// --- The text tab ---

// The longest text a drawing of that kind takes, in user-perceived characters.
int limitText(const QString &mena);
inline constexpr int limitEmoji = 8;
inline constexpr int limitTaula = 2000;
// The first `n` user-perceived characters (an emoji with modifiers is one).
QString retallaGrafemes(const QString &text, int n);
// The caption of the bold and italic toggles for the interface language.
QString lletraNegreta(const QString &codiIdioma);
QString lletraCursiva(const QString &codiIdioma);

// --- The coordinates tab ---

inline constexpr double preuMaxim = 1e12;
// The first two anchors only.
int puntsEditables(const Figure &f);
Figure ambPreuDePunt(Figure f, int i, double preu);
// The moment floored to the whole second.
Figure ambMomentDePunt(Figure f, int i, double segons);

// --- The position planner ---

// The price a level row shows: its anchor, else the computed target.
std::optional<double> nivellPosicio(const Figure &f, int i);
Figure ambNivellPosicio(const Figure &f, int i, double preu);
enum class CampParcial { preu, pct };
std::optional<double> campParcial(const Figure &f, int i, CampParcial camp);
Figure ambCampParcial(Figure f, int i, CampParcial camp, double valor);
Figure senseParcial(Figure f, int i);
Figure ambParcialNou(Figure f);
// Whether entry and stop coincide, so that no ratio means anything.
bool riscNul(const Posicio &p);
// The summary line: "R:R 1:2.00  ·  Stop loss -2.00%  ·  Take profit +4.00%".
QString resumPosicio(const Posicio &p);
// --- The visibility tab ---

// The timeframe codes offered: the catalogue's and the user's own.
QStringList marcsOferts(const QStringList &propis);

// --- The floating panel ---

// Where the panel rests after a drag of `translacio` from `actual`, over an
// area of size `area`: never right of or above its resting place, never
// more than W − 200 to the left or H − 60 below it.
QSizeF desplacamentFinal(QSizeF actual, QSizeF translacio, QSizeF area);
double alcadaMaximaPanell(double alcadaArea);

// --- Templates ---

inline constexpr int llargadaNom = 40;
// Spaces and tabs cut from both ends, then the first 40 characters.
QString netejaNom(const QString &nom);
// A rename is sent only for a new, non-empty name the kind does not have.
bool potReanomenar(const QString &vell, const QString &nou, const QStringList &noms);
// The style a template keeps: the drawing's own hiding, locking and name stay
// with the drawing.
Estil estilPlantilla(const Figure &f);
// A template applied: the target keeps its hiding, locking and name.
Figure aplicaPlantilla(const Estil &estil, const Figure &f);

} // namespace EditorFigura
