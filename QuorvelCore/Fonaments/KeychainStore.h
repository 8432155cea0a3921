#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// One secret text in the user's secure store (the Secret Service on Linux):
// the value of the backend's session cookie, so that a log-in survives a
// restart. The item is addressed by a service name and the account
// "kol_session". Nothing is ever written in the clear: when no secure store
// answers, `save` fails and the session simply is not kept between runs.
//
// The store answers over D-Bus, so the operations are coroutines; none of
// them throws.
class KeychainStore {
public:
    explicit KeychainStore(QString service);

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

    // Adds or replaces the value; true when it is stored.
    QCoro::Task<bool> save(QString valor) const;
    // The stored text, or nothing (no item, no store, locked store, bytes
    // that are not UTF-8).
    QCoro::Task<std::optional<QString>> load() const;
    // Removes the item; an absent item or a missing store is no error.
    // (Named so because `delete` is a keyword.)
    QCoro::Task<void> esborra() const;

private:
    QString m_service;
    QString m_account;
};
