#pragma once

// The question before every drawing of a symbol is deleted, asked by the
// chart's context menu and by the top bar alike.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// Opens the window-modal question over `pare`; "Cancel·la" is the default
// and the escape button, so a stray Return deletes nothing. `onEsborra`
// runs only when "Esborra-ho tot" was pressed. The box deletes itself.
QMessageBox *confirmaEsborrarDibuixos(QWidget *pare, const QString &nomObjecte, std::function<void()> onEsborra);
