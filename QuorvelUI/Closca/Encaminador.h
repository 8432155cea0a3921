#pragma once

// The screen router: which screen ids the client draws itself, and the view
// of one such id.

#include <QSet>
#include <QString>

class Entorn;
class NavegacioClosa;
class QWidget;
class QuorvelAPI;

// Every registry id except "terminal", which the main window draws itself.
// Compared exactly, letter case included.
const QSet<QString> &pantallesNatives();

// A new view of screen `id` built over `api`, owned by `parent`. Every screen
// gets the window's navigation state (to open sheets and overlays) and its
// environment (theme, palette, text size) instead of reaching for globals. An
// id that is not native gives an empty widget.
QWidget *vistaPantalla(const QString &id, QuorvelAPI &api, NavegacioClosa &navegacio, Entorn &entorn,
    QWidget *parent = nullptr);

// Whether the native view of `id` is drawn yet. Until it is, the window shows
// the screen's web page instead of the placeholder.
bool teVistaNativa(const QString &id);
