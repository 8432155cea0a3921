#include "Client/CauDisc.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace CauDisc {

QString carpeta()
{
    static const QString c = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/quorvel-pantalles");
    return c;
}

QString nomFitxer(const QString &clau)
{
    quint64 h = 14695981039346656037ULL;
    for (const char b : clau.toUtf8()) {
        h ^= quint64(quint8(b));
        h *= 1099511628211ULL;
    }
    return QString::number(h, 16) + QStringLiteral(".json");
}

QString fitxer(const QString &clau)
{
    return carpeta() + QLatin1Char('/') + nomFitxer(clau);
}

namespace {

// The cache holds the user's own data (portfolios, lists): only the user
// may read it.
constexpr QFileDevice::Permissions nomesUsuari = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool escriu(const QString &cami, const QByteArray &dades)
{
    if (!QDir().mkpath(carpeta()))
        return false;
    // Also tightens a folder left readable by an earlier version.
    if (!QFile::setPermissions(carpeta(), nomesUsuari | QFileDevice::ExeOwner))
        return false;
    // Written beside and renamed over: a reader sees the old file or the
    // new one, never a partial one.
    QSaveFile f(cami);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Before any byte is written, so that the data is never readable by others.
    if (!f.setPermissions(nomesUsuari))
        return false;
    f.write(dades);
    return f.commit();
}

QString fitxerCompte()
{
    return carpeta() + QStringLiteral("/compte");
}

} // namespace

void desa(const QString &clau, const QByteArray &dades)
{
    escriu(fitxer(clau), dades);
}

std::optional<QByteArray> llegeix(const QString &clau)
{
    const QFileInfo info(fitxer(clau));
    if (!info.exists())
        return std::nullopt;
    const QDateTime quan = info.fileTime(QFileDevice::FileModificationTime);
    if (!quan.isValid())
        return std::nullopt;
    // A date in the future counts as fresh.
    const qint64 edatMs = quan.msecsTo(QDateTime::currentDateTimeUtc());
    if (edatMs >= qint64(edatMaxima.count()) * 1000)
        return std::nullopt;
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

void buida()
{
    QDir(carpeta()).removeRecursively();
}

void adoptaCompte(const QString &compte)
{
    // Only a digest of the account name is kept on disk.
    const QByteArray marca = QCryptographicHash::hash(compte.toUtf8(), QCryptographicHash::Sha256).toHex();
    QFile f(fitxerCompte());
    if (f.open(QIODevice::ReadOnly) && f.readAll() == marca)
        return;
    f.close();
    buida();
    escriu(fitxerCompte(), marca);
}

} // namespace CauDisc
