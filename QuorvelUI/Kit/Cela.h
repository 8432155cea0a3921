#pragma once

// What one cell of the kit's tables shows. The table paints every cell
// itself, with no widget per cell, so that a list of ten thousand rows costs
// only the rows on screen. A cell lays out, left to right: a round logo or a
// symbol icon, its text (with a muted note after it and a muted second line
// under it), tinted chips, link-styled actions and a sparkline. Texts are
// plain.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A small tinted label inside a cell: a tag, a warning, a price level.
struct XipCela {
    QString text;
    QColor color; // text, and tint behind it; invalid: the muted colour
    QString ajuda; // hover text; empty: the cell's
    bool capsula = false; // round ends; otherwise corners of radius 4
    QFont::Weight pes = QFont::Normal;
    bool operator==(const XipCela &) const = default;
};

// A link-styled action inside a cell ("edit", "delete"), reported by the
// table with its position in the cell's list.
struct AccioCela {
    QString text;
    QString ajuda; // hover text
    QColor color; // invalid: the accent colour
    bool activa = true; // a disabled action is drawn faint and ignores clicks
    bool operator==(const AccioCela &) const = default;
};

// A borderless icon button inside a cell (a bell), reported by the table
// with its position in the cell's list. One with a menu draws a small
// chevron; a click on the chevron or a right click opens the menu, a click
// on the icon runs the button's own action.
struct BotoCela {
    QString simbol; // the kit's icon name
    QColor color; // invalid: ink
    QString ajuda; // hover text
    bool activa = true; // a disabled button is drawn faint and ignores clicks
    bool ambMenu = false;
    bool operator==(const BotoCela &) const = default;
};

// An editor laid over a cell (tables whose rows the user corrects before
// saving them). The table keeps a widget only for the cells on screen and
// reuses them while scrolling; an edit is reported with the row's position
// in the caller's list, never with its place on screen.
struct EditorCela {
    enum class Mena { casella, linia, llista };
    Mena mena = Mena::linia;
    QString text; // linia: the text shown
    bool marcada = false; // casella: checked
    QStringList opcions; // llista: the entries, in order
    int actual = -1; // llista: the entry shown; -1: the value is off the list
    QString placeholder; // linia: shown while empty
    bool dreta = false; // linia: the text aligned right
    bool dolenta = false; // marked: a value that cannot be saved as it stands
    // linia: a borderless chevron after the field opens a menu of these
    // entries ("replace by…"); empty: no menu.
    QStringList menu;
    QString ajudaMenu; // the menu button's hover text and accessible name
    QString accessible; // what a screen reader says of the field
    bool operator==(const EditorCela &) const = default;
};

struct Cela {
    QString text;
    QColor color; // invalid: ink
    bool tenue = false; // secondary colour (when `color` is invalid)
    QFont::Weight pes = QFont::Normal;
    QUrl enllac; // shown as a link; opened only when http or https
    QColor fons; // a rounded tint behind the text (heat cells); invalid: none

    // A number whose sign colours the text: rise above zero, fall below,
    // muted at zero or when not a number. Wins over `color`.
    std::optional<double> signe;
    QString nota; // muted text after `text`, on the same line
    QString segona; // a second line under the text, smaller and muted
    QString logo; // a logo reference: a round badge, `inicial` until it loads
    QString inicial;
    QString simbol; // the kit's icon of a symbol name, in the text's colour
    QList<XipCela> xips;
    QList<AccioCela> accions;
    QList<double> espurna; // a sparkline of these points, oldest first
    std::optional<bool> puja; // the sparkline's colour: rise, fall, muted when absent
    QString ajuda; // hover text of the cell
    // A click on the cell is reported as the cell's (celaClicada) instead
    // of as a click on its row.
    bool clicable = false;
    // A 36 x 5 bar after the text, filled with the accent to this share
    // (0 to 1) over a faint track: a score out of a hundred.
    std::optional<double> barra;
    QString tercera; // a third line under the second, in a fainter colour
    // The smallest scale the text shrinks to before it is cut; 0 keeps the
    // column's (numbers 80 %, texts not at all).
    double minimText = 0;
    bool espurnaOmple = false; // the sparkline takes the cell's width, 26 high
    QString accessible; // what a screen reader says of the cell; empty: the text
    QColor colorSimbol; // the icon's own colour; invalid: the text's
    // Three rising bars before the text, this many of them lit (all three in
    // orange, fewer in the muted colour); none: no bars.
    std::optional<int> barres;
    QList<BotoCela> botons; // after the actions
    // The text wraps over as many lines as it needs and its row grows to
    // hold it (long answers); such a cell shows its text only.
    bool ajusta = false;
    // The whole cell drawn at this opacity (a row that counts for less, such
    // as a deferred loss); 1: opaque.
    double opacitat = 1;
    // An editor over the cell instead of its painted text; a line editor
    // shows the cell's chips after it, as small widgets with their hover
    // texts.
    std::optional<EditorCela> editor;
    // The text in the monospaced face (codes read character by character,
    // such as an ISIN).
    bool monospai = false;

    bool operator==(const Cela &) const = default;
};
