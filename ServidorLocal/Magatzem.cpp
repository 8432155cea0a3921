#include "Magatzem.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

Magatzem::Magatzem(const QString &area)
{
    const QString carpeta = qEnvironmentVariable("QUORVEL_SERVIDOR_DADES");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    m_fitxer = QDir(carpeta).filePath(area + QStringLiteral(".json"));
    QFile f(m_fitxer);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A damaged file starts the area empty; it is replaced on the next save.
    const QJsonObject tot = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = tot.begin(); it != tot.end(); ++it)
        m_comptes.insert(it.key(), it.value().toObject());
}

QJsonObject Magatzem::compte(const QString &correu) const
{
    return m_comptes.value(correu);
}

void Magatzem::desa(const QString &correu, const QJsonObject &dades)
{
    m_comptes.insert(correu, dades);
    if (m_fitxer.isEmpty())
        return;
    QJsonObject tot;
    for (auto it = m_comptes.cbegin(); it != m_comptes.cend(); ++it)
        tot.insert(it.key(), it.value());
    QSaveFile f(m_fitxer);
    if (f.open(QIODevice::WriteOnly)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QJsonDocument(tot).toJson(QJsonDocument::Compact));
        f.commit();
    }
}
