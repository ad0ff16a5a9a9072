#pragma once

#include <QString>
#include <functional>

// Where the credential store keeps its secrets. Every call answers exactly
// once, later, on the main thread, however long that takes (a keyring may
// first ask the student for its password); an answer never comes from inside
// the call itself.
namespace platform {

struct CredentialAnswer {
    enum class Status {
        Ok,
        NotFound,      // a read or remove of a key that is not there
        Unavailable,   // no credential store answers on this machine
        Failed,        // the store is there but refused or failed this job
    };
    Status status = Status::Failed;
    QString secret;   // reads only
};

class CredentialBackend {
public:
    using Answer = std::function<void(const CredentialAnswer&)>;

    virtual ~CredentialBackend() = default;
    virtual void read(const QString& key, Answer answer) = 0;
    virtual void write(const QString& key, const QString& secret, Answer answer) = 0;
    virtual void remove(const QString& key, Answer answer) = 0;
};

} // namespace platform
