#include "platform/foundation/CredentialStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <cstdio>

namespace platform {

namespace {

// A keyring that does not answer within this time counts as missing.
constexpr int kTimeoutMs = 15000;

enum class Mode { Unknown, Keychain, Memory };

struct State {
    Mode mode = Mode::Unknown;
    QHash<QString, QString> memory;
};

State& state()
{
    static State s;
    return s;
}

struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a keychain job to its end on a local event loop. The job is left to
// delete itself if it outlives the timeout.
Outcome runJob(QKeychain::Job* job)
{
    Outcome outcome;
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job*) {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        outcome.error = QKeychain::NoBackendAvailable;
        return outcome;
    }
    outcome.error = job->error();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
        outcome.text = read->textData();
    delete job;
    return outcome;
}

bool backendMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError
           || error == QKeychain::NotImplemented;
}

void switchToMemory()
{
    state().mode = Mode::Memory;
    std::fputs("CredentialStore: no credential store available; secrets last for this run only\n",
               stderr);
}

// Settles the mode on the first call: the first answer of the keychain tells
// whether it is there. Once it has answered, later errors are plain failures.
bool useKeychain(const Outcome& outcome)
{
    if (state().mode == Mode::Unknown) {
        if (backendMissing(outcome.error)) {
            switchToMemory();
            return false;
        }
        state().mode = Mode::Keychain;
    }
    return true;
}

QString serviceName()
{
    return QCoreApplication::applicationName();
}

bool keychainReachable()
{
    if (state().mode == Mode::Memory)
        return false;
    if (!QCoreApplication::instance()) {
        switchToMemory();
        return false;
    }
    return true;
}

} // namespace

bool CredentialStore::writeSecret(const QString& key, const QString& secret)
{
    if (keychainReachable()) {
        auto* job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(key);
        job->setTextData(secret);
        const Outcome outcome = runJob(job);
        if (useKeychain(outcome))
            return outcome.error == QKeychain::NoError;
    }
    state().memory.insert(key, secret);
    return true;
}

std::optional<QString> CredentialStore::readSecret(const QString& key)
{
    if (keychainReachable()) {
        auto* job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(key);
        const Outcome outcome = runJob(job);
        if (useKeychain(outcome)) {
            if (outcome.error == QKeychain::NoError)
                return outcome.text;
            return std::nullopt;
        }
    }
    auto it = state().memory.constFind(key);
    if (it == state().memory.cend())
        return std::nullopt;
    return it.value();
}

bool CredentialStore::removeSecret(const QString& key)
{
    if (keychainReachable()) {
        auto* job = new QKeychain::DeletePasswordJob(serviceName());
        job->setKey(key);
        const Outcome outcome = runJob(job);
        if (useKeychain(outcome))
            return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
    }
    state().memory.remove(key);
    return true;
}

bool CredentialStore::isPersistent()
{
    return state().mode != Mode::Memory;
}

} // namespace platform
