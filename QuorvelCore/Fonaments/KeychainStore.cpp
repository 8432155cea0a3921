#include "Fonaments/KeychainStore.h"

#include <QCoroSignal>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

namespace {

// Runs a configured job to its end. The job deletes itself afterwards.
QCoro::Task<QKeychain::Error> executa(QKeychain::Job *job)
{
    // Never the plain-text fallback: a secret must not land in a settings file.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // Connect before starting, so an early answer is not missed.
    auto acabat = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(acabat);
    co_return job->error();
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service))
    , m_account(QStringLiteral("kol_session"))
{
}

QCoro::Task<bool> KeychainStore::save(QString valor) const
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_account);
    job->setBinaryData(valor.toUtf8());
    const QKeychain::Error e = co_await executa(job);
    co_return e == QKeychain::NoError;
}

QCoro::Task<std::optional<QString>> KeychainStore::load() const
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_account);
    // Keep the job alive past `finished` to read its data.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto acabat = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(acabat);
    std::optional<QString> r;
    if (job->error() == QKeychain::NoError) {
        const QByteArray bytes = job->binaryData();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            r = std::move(text);
    }
    job->deleteLater();
    co_return r;
}

QCoro::Task<void> KeychainStore::esborra() const
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_account);
    co_await executa(job);
}
