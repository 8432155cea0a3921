#pragma once

// The stand-in's universe of securities with their fundamentals: about ten
// thousand stocks in eight markets (the US one is the catalogue's S&P 500),
// about four thousand funds and ETF share classes, all of them the fund
// universe's own (the Spanish ones under the capital names the Spanish
// register uses; returns measured on each fund's closes, as its sheet does)
// and three hundred crypto-assets. Screens that filter or rank securities (the
// screener, calendars, disclosures) read it. Built once, from fixed seeds:
// the same universe in every run; prices are the catalogue's reference
// levels, so that the instruments the chart also quotes sit at the same
// level.

#include <QList>
#include <QString>

#include <optional>

namespace Mercats {
struct Instrument;
}

namespace Valors {

struct Mercat {
    QString codi; // "us", "es", … as the screener sends it
    QString nom; // Catalan source name
    QString bandera; // flag emoji
    QString borsa; // the exchange's name
    QString moneda;
};

// A stock of the catalogue (`instrument`) is the catalogue's: its earnings,
// margins and growth are its statements' twelve months, and a screen that
// quotes it at a moment takes its price and day change then, as its sheet
// does. The others are the universe's own, at their reference price.
struct Accio {
    const Mercats::Instrument *instrument = nullptr;
    QString ticker;
    QString nom;
    QString sector;
    QString mercat;
    QString borsa;
    QString moneda;
    QString logo; // empty: none
    double preu = 0;
    double accions = 0; // shares outstanding
    double bpa = 0; // twelve months' earnings per share (may be negative)
    double vendesPerAccio = 0;
    double llibresPerAccio = 0;
    double canvi = 0; // day change, percent
    double margeNet = 0;
    double roe = 0;
    double creixIngressos = 0;
    double creixBenefici = 0;
    double div = 0;
    double c52 = 0;

    // Market value and ratios at the reference price, as every screen gives
    // a market value; the P/E at the price `p`, to one decimal, as the
    // security sheet gives it. No ratio for losses.
    double cap() const { return preu * accions; }
    std::optional<double> per(double p) const;
    std::optional<double> ps() const;
    std::optional<double> pb() const;
};

struct Fons {
    QString mercat; // "es" or "eu"
    QString tipus; // "fons" or "etf"
    QString isin;
    QString ticker; // ETFs only
    QString nomFons;
    QString nomClasse;
    QString gestora;
    QString vocacio;
    QString moneda;
    QString borsa; // ETFs: their exchange
    int classes = 1;
    int estrelles = 0; // 0: no rating
    double ter = 0;
    double patrimoni = 0;
    // Returns, percent (3 and 5 years: a year); none for a younger fund.
    std::optional<double> r1, r3, r5;
    double vol3 = 0;
};

struct Cripto {
    QString simbol;
    QString nom;
    QString imatge;
    double preu = 0;
    double cap = 0;
    double volum = 0;
    double c24h = 0;
    double c7d = 0;
    double c30d = 0;
    double c1a = 0;
    double ath = 0; // distance from the all-time high, percent (≤ 0)
};

// The stock markets, "us" first.
const QList<Mercat> &mercats();
// The fund markets: "es" and "eu".
const QList<Mercat> &mercatsFons();
const QList<Accio> &accions();
const QList<Fons> &fons();
const QList<Cripto> &cripto();
// A stock by its ticker (the first listing), or none.
const Accio *accio(const QString &ticker);

} // namespace Valors
