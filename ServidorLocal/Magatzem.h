#pragma once

// What the stand-in keeps for each account in one area (saved settings,
// scripts, alerts): in memory, and also in "<area>.json" inside the folder
// that the environment variable QUORVEL_SERVIDOR_DADES names, when it is set,
// so that a demo keeps its data across restarts.

#include <QHash>
#include <QJsonObject>
#include <QString>

class Magatzem {
public:
    explicit Magatzem(const QString &area);

    // The account's data; an empty object for a new account.
    QJsonObject compte(const QString &correu) const;
    // Replaces the account's data (and rewrites the file, when there is one).
    void desa(const QString &correu, const QJsonObject &dades);

private:
    QString m_fitxer;
    QHash<QString, QJsonObject> m_comptes;
};
