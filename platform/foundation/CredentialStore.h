#pragma once

#include "platform/foundation/CredentialBackend.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Secrets (login tokens) kept in the system's credential store. Every call
// returns at once and answers in its completion, later, from the event loop;
// nothing waits. Jobs run one at a time in the order they were asked for, so
// a write followed by a remove of the same key ends removed, and a write runs
// until the store answers, however long its password prompt stays up.
// Where no credential store answers, secrets are held for this run only and a
// single console line says so.
namespace platform {

class CredentialStore {
public:
    using ReadDone = std::function<void(const std::optional<QString>& secret)>;
    using Done = std::function<void(bool ok)>;

    static void readSecret(const QString& key, ReadDone done);
    static void writeSecret(const QString& key, const QString& secret, Done done = {});
    // Removing a key that is not there succeeds.
    static void removeSecret(const QString& key, Done done = {});

    static bool isPersistent();   // false once the store was found missing
    static bool isIdle();         // no job waiting or running
    // A write or remove waiting or running: what would be lost if the
    // process ended now (a read can be dropped).
    static bool hasPendingChanges();
    // Runs `fn` once every job asked for so far has answered.
    static void afterPendingJobs(std::function<void()> fn);

    // Puts another backend behind the store (none: the system's), as for a
    // new run: the mode is found anew and the run-only secrets are dropped.
    // A job still waiting for the old backend answers as failed.
    static void setBackend(std::unique_ptr<CredentialBackend> backend);
};

} // namespace platform
