#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// The disk cache of raw reply bodies: screen records and the copies of the
// symbol list and of the last quotes. One file per key, replaced whole;
// a file is usable for six hours after its last write. Every file-system
// failure is silent: a failed write leaves nothing, a failed read is a miss.
namespace CauDisc {

inline constexpr std::chrono::seconds edatMaxima{21600};

// The folder "quorvel-pantalles" in the user's cache location (fixed on
// first use).
QString carpeta();
// The FNV-1a 64-bit hash of the key's UTF-8 bytes, lower-case hexadecimal
// without leading zeros.
QString nomFitxer(const QString &clau);
// The absolute path of a key's file.
QString fitxer(const QString &clau);

void desa(const QString &clau, const QByteArray &dades);
std::optional<QByteArray> llegeix(const QString &clau);
// Removes the whole folder.
void buida();

// Makes the cache belong to one account: when the folder was filled for a
// different account (or for an unknown one), it is emptied first, so that a
// log-in never reads the screens of the previous user of the machine.
void adoptaCompte(const QString &compte);

} // namespace CauDisc
