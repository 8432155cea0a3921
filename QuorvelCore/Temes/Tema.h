#pragma once

// Chart themes as the backend keeps them: eleven colour codes carried as
// text. The records never check that a text is a colour; reading a code into
// a drawable colour, with its fallbacks, is TemaAplicada's business.
//
// Decoding is strict: every key is required and must hold a text (only
// ColorsBasics' "text" may be absent or null), so one malformed theme fails
// the whole reply that carries it. Texts are kept exactly as received.

#include "Fonaments/Descodifica.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The eleven colours of one theme, also the colours applied to the chart.
// An empty border or wick stands for the colour of its candle's body.
struct TemaColors {
    QString fons; // chart background
    QString reixa; // grid lines
    QString puja; // body of a rising candle
    QString baixa; // body of a falling candle
    QString text; // price and time scale text
    QString separadors; // separators between panes
    QString creuat; // crosshair marker
    QString vora_puja;
    QString vora_baixa;
    QString metxa_puja;
    QString metxa_baixa;

    bool operator==(const TemaColors &) const = default;

    static TemaColors descodifica(const Lector &l);
    // Every field under its own name.
    QJsonObject json() const;
};

// One of the backend's named themes; in JSON its colours sit beside "nom" in
// the same object. Only ever decoded.
struct Tema {
    QString nom; // display name, a Catalan source text
    TemaColors colors;

    bool operator==(const Tema &) const = default;

    static Tema descodifica(const Lector &l);
};

// The basic colours the chart settings edit; the backend answers with them
// as the colours applied now.
struct ColorsBasics {
    QString fons;
    QString reixa;
    QString puja;
    QString baixa;
    std::optional<QString> text; // absent and empty are different values

    bool operator==(const ColorsBasics &) const = default;

    static ColorsBasics descodifica(const Lector &l);
    // "text" is written only when present.
    QJsonObject json() const;
};

// A ready-made palette the backend suggests with its theme list.
struct PaletaTema {
    QString clau;
    QString nom; // display name, a Catalan source text
    QString per_que; // why it is suggested, a Catalan source text
    TemaColors colors;

    bool operator==(const PaletaTema &) const = default;

    static PaletaTema descodifica(const Lector &l);
};

// The theme list the backend offers: its themes by key, the user's own
// themes by name, the colours applied now and the suggested palettes
// (absent or null in the reply: none).
struct ResultatTemes {
    QMap<QString, Tema> temes;
    QMap<QString, TemaColors> propis;
    ColorsBasics colors;
    QList<PaletaTema> paletes;

    bool operator==(const ResultatTemes &) const = default;

    static ResultatTemes descodifica(const Lector &l);
};

// Request bodies of the theme calls.
namespace CossosTema {
// Apply a theme: {"tema": name}, with "colors" only when colours are given.
QJsonObject aplica(const QString &tema, const std::optional<TemaColors> &colors);
// Save an own theme: "tema" always empty, "desa" always the number 1, and
// the previous name passed through (empty for a new theme).
QJsonObject desa(const QString &nom, const QString &abans, const TemaColors &colors);
// Delete an own theme.
QJsonObject esborra(const QString &nom);
} // namespace CossosTema

// The reply of the apply and save calls: the colours applied now.
struct RespostaTema {
    TemaColors colors;
    static RespostaTema descodifica(const Lector &l) { return {l.requerit<TemaColors>("colors")}; }
};
