#pragma once

// Short crash reports of our own: when the process dies of a fatal signal,
// a handler writes the signal, the time and a stack trace into a file of
// the application's data folder, which the next start sends to the backend
// (Diagnostic::enviaCaigudes). Files are named "QuorvelApp_<start>_<pid>.ips".

#include <QString>

namespace RegistreCaigudes {

// The folder of the reports, inside the application's local data folder.
QString carpeta();

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// Everything the handler needs (the file path, the version line, an
// alternate stack, the unwinder) is prepared here, so that the handler
// itself calls only async-signal-safe functions. False when the folder
// cannot be made.
bool instal·la(const QString &carpeta = RegistreCaigudes::carpeta());

} // namespace RegistreCaigudes
