#include "platform/foundation/KeychainCredentialBackend.h"

#include <QCoreApplication>

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

CredentialAnswer::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return CredentialAnswer::Status::Ok;
    case QKeychain::EntryNotFound:
        return CredentialAnswer::Status::NotFound;
    // What QtKeychain reports when no Secret Service (or no session bus) is there.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        return CredentialAnswer::Status::Unavailable;
    default:
        return CredentialAnswer::Status::Failed;
    }
}

} // namespace

KeychainCredentialBackend::KeychainCredentialBackend() = default;
KeychainCredentialBackend::~KeychainCredentialBackend() = default;

void KeychainCredentialBackend::run(QKeychain::Job* job, const QString& key, Answer answer)
{
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &m_context, [answer = std::move(answer)](QKeychain::Job* done) {
        CredentialAnswer result;
        result.status = statusOf(done->error());
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result.secret = read->textData();
        answer(result);
    });
    job->start();
}

// Jobs belong to the application, so that one still waiting for the keyring
// when the process ends goes with it rather than being lost.
void KeychainCredentialBackend::read(const QString& key, Answer answer)
{
    run(new QKeychain::ReadPasswordJob(QCoreApplication::applicationName(), qApp), key, std::move(answer));
}

void KeychainCredentialBackend::write(const QString& key, const QString& secret, Answer answer)
{
    auto* job = new QKeychain::WritePasswordJob(QCoreApplication::applicationName(), qApp);
    job->setTextData(secret);
    run(job, key, std::move(answer));
}

void KeychainCredentialBackend::remove(const QString& key, Answer answer)
{
    run(new QKeychain::DeletePasswordJob(QCoreApplication::applicationName(), qApp), key, std::move(answer));
}

} // namespace platform
