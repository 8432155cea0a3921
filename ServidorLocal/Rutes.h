#pragma once

// The endpoint families of the local stand-in backend. Each registers its
// routes on the server; ServidorLocal::registraRutes() calls them all.

class ServidorLocal;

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
// Chart themes: the theme list, applying, saving and deleting own themes,
// the chart's basic colours.
void registraRutesTemes(ServidorLocal &s);
