#pragma once

// The portfolio screen's rules for managing portfolios that need no widget:
// the texts of the portfolio menu's rows, the trimmed names of the prompts,
// the list of ways to add positions, the new position's starting request,
// which upload a picked file takes, how much of it is read, and the display
// order of named series.

#include "Pantalles/Idoneitat.h"
#include "Pantalles/PantallaCartera.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace GestioCarteres {

// The active portfolio's name: the first entry of `carteres` with the
// active id; none when no entry matches or it has no name.
std::optional<QString> nomActiva(const PantallaCartera &d);

// "cap posició", "1 posició", "%d posicions".
QString textPosicions(std::optional<qint64> n);

// One row of the portfolio menu.
struct FilaMenuCartera {
    qint64 id = 0;
    QString titol;
    QString detall;
    bool activa = false;
    QString inicial; // the monogram, upper-cased
    bool operator==(const FilaMenuCartera &) const = default;
};
// The rows, in the record's order: the active one valued at the record's
// total, the others at their own value; a value of 0 or none leaves the
// count alone.
QList<FilaMenuCartera> filesMenu(const PantallaCartera &d);

// The name typed in a prompt with white space cut from both ends; none when
// nothing is left.
std::optional<QString> nomNet(const QString &text);
// The sheet's rename: only spaces and tabs are cut.
std::optional<QString> nomNetFull(const QString &text);

// The kinds of file the picker is opened for.
enum class MenaImport { fitxer, captura };

// One way of adding positions. The view turns `mena` (with `ident` for a
// connector) into the option's action.
struct OpcioAfegir {
    enum class Mena { ma, fitxer, inversis, ibkr, captura, connector, moneders, connecta };
    QString id;
    std::optional<QString> simbol;
    std::optional<QString> logo;
    QString inicial;
    QString titol;
    QString detall;
    bool sincronitza = false;
    bool desactivada = false;
    Mena mena = Mena::ma;
    QString ident; // the connector's id
    bool operator==(const OpcioAfegir &) const = default;
};
QList<OpcioAfegir> opcionsAfegir(const PantallaCartera &d);

// "A mà": a new position on the first platform and asset type.
PeticioPosicio peticioNova(const PantallaCartera &d);

// The broker portal the MyInvestor help opens, and its text without scheme.
QString adrecaInversis();
QString adrecaInversisSenseEsquema();

// Files above this are refused before they are read.
inline constexpr qint64 midaMaxima = 20 * 1024 * 1024;

// A picked file that cannot be read, or is too large: the text says why.
class ErrorFitxer : public std::runtime_error {
public:
    explicit ErrorFitxer(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// Which upload a file takes, decided by the route through which the picker
// was opened: the broker route always sends a file (an image there is
// refused, pointing to the screenshot option), the screenshot route only an
// image, with its MIME type.
struct Pujada {
    enum class Cap { fitxer, imatge };
    Cap cap = Cap::fitxer;
    QString nom; // the file name (fitxer)
    QString tipus; // the MIME type (imatge)
    bool operator==(const Pujada &) const = default;
};
// Throws ErrorFitxer when the route refuses the file.
Pujada pujadaDe(MenaImport mena, const QString &cami);

// The whole file, read at most to the limit plus one byte; throws
// ErrorFitxer with the reason when it is too large or cannot be read.
QByteArray llegeixFitxer(const QString &cami, qint64 maxim = midaMaxima);

// Text compared by the code points of its canonically composed form.
bool menorPerPunts(const QString &a, const QString &b);

// The named series in display order: the names of `primeres` first, in that
// order, then the rest by code points of their composed form.
template <typename T>
QList<std::pair<QString, T>> ordenades(const QMap<QString, T> &mapa, const QStringList &primeres)
{
    QList<std::pair<QString, T>> r;
    r.reserve(mapa.size());
    for (auto it = mapa.begin(); it != mapa.end(); ++it)
        r.append({it.key(), it.value()});
    const auto rang = [&](const QString &nom) {
        const qsizetype k = primeres.indexOf(nom);
        return k < 0 ? primeres.size() : k;
    };
    std::stable_sort(r.begin(), r.end(), [&](const auto &a, const auto &b) {
        const qsizetype ra = rang(a.first), rb = rang(b.first);
        if (ra != rb)
            return ra < rb;
        return menorPerPunts(a.first, b.first);
    });
    return r;
}

} // namespace GestioCarteres
