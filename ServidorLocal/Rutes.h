#pragma once

// The endpoint families of the local stand-in backend. Each registers its
// routes on the server; ServidorLocal::registraRutes() calls them all.

#include <QDate>
#include <QJsonObject>

class ServidorLocal;
namespace Mercats {
struct Instrument;
}

// The web application's pages: the log-in page and any other page (which
// needs a session and otherwise redirects to the log-in page); unknown api/
// paths answer 404.
void registraRutesWeb(ServidorLocal &s);
// Example screen records under api/pantalla/<name>.
void registraRutesPantalles(ServidorLocal &s);
// Chart image upload (multipart) and download.
void registraRutesImatges(ServidorLocal &s);
// Chart data: candles, drawings, symbol list and sections, quotes,
// out-of-hours quotes, symbol details, search, marks, derivative series.
void registraRutesGrafic(ServidorLocal &s);
// The shell's and the UI kit's calls: sidebar order, release notes, saved
// table views, error and usage reports.
void registraRutesCloses(ServidorLocal &s);
// Actions of the market screens: disclosure refreshes and follows, heat-map
// changes.
void registraRutesMercats(ServidorLocal &s);
// The fund explorer: its screen record, follows, pins, explanations.
void registraRutesFons(ServidorLocal &s);
// Named symbol lists, the watch list, tracking.
void registraRutesLlistes(ServidorLocal &s);
// Portfolios, positions, movement ledgers, imports and the welcome state.
void registraRutesCarteres(ServidorLocal &s);
// Settings and the account, suggestions, crypto logos and returns.
void registraRutesCompte(ServidorLocal &s);
// Chart themes: the theme list, applying, saving and deleting own themes,
// the chart's basic colours.
void registraRutesTemes(ServidorLocal &s);
// The chart's settings per account: timeframes, drawing-style templates,
// chart options and indicators.
void registraRutesAjustosGrafic(ServidorLocal &s);
// The user's scripts.
void registraRutesScripts(ServidorLocal &s);
// Price and condition alerts, the fired-alerts poll, webhook and test alert.
void registraRutesAlertes(ServidorLocal &s);
// The positions drawer, trading permissions and the two order steps.
void registraRutesOrdres(ServidorLocal &s);
// The application's files: the version feed of the update command and the
// sign-up and download pages.
void registraRutesAplicacio(ServidorLocal &s);
// The heat maps: the S&P 500 and crypto screen records, their live changes
// at the root and their refreshes.
void registraRutesMapes(ServidorLocal &s);
// The screener over the stand-in's universe of securities.
void registraRutesCercador(ServidorLocal &s);
// Forex, the liquidation map, commodities and the crypto-asset sheet.
void registraRutesAltresMercats(ServidorLocal &s);
// The day screens: today, home, the week agenda, the earnings screen and a
// company's earnings history.
void registraRutesAvui(ServidorLocal &s);
// The economic calendar with its release alerts, the market calendars and
// the releases' flags.
void registraRutesCalendari(ServidorLocal &s);
// The bonds and rates screen.
void registraRutesBons(ServidorLocal &s);
// The suitability test, the advisor's report and the risk-limit detail.
void registraRutesIdoneitat(ServidorLocal &s);
// The Congress trades screen: its record, the followed members, the refresh.
void registraRutesCongres(ServidorLocal &s);

// The sheet blocks' data: a ticker's technical reading and price history,
// from the market model's candles, and a company's statements.
void registraRutesValor(ServidorLocal &s);
// A company's statements as api/financers answers them for the day `avui`
// (New York), the one source of its earnings and margins: the security
// sheet's ratios and the earnings history derive from it. An empty "f" for
// a security without statements.
QJsonObject financersLocals(const Mercats::Instrument &i, const QDate &avui);

// The institutional managers' and insider trades screens with their actions
// (RutesDivulgacio.cpp).
void registraRutesDivulgacio(ServidorLocal &s);
