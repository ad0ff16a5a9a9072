#pragma once

#include "platform/foundation/CredentialBackend.h"

#include <QObject>
#include <QString>

namespace QKeychain { class Job; }

// The system's credential store (Secret Service, through QtKeychain), under
// the application's name as service. Jobs run without a time limit: a write
// the keyring first asks a password for completes when the student answers.
namespace platform {

class KeychainCredentialBackend : public CredentialBackend {
public:
    KeychainCredentialBackend();
    ~KeychainCredentialBackend() override;

    void read(const QString& key, Answer answer) override;
    void write(const QString& key, const QString& secret, Answer answer) override;
    void remove(const QString& key, Answer answer) override;

private:
    void run(QKeychain::Job* job, const QString& key, Answer answer);

    // Answers of jobs that finish after this backend is gone go nowhere.
    QObject m_context;
};

} // namespace platform
