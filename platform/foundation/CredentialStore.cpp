/*
 * Puts secret reads, writes and removals on one queue that runs a single job at a time, each
 * started from the event loop. Jobs go to a keychain backend until its first answer says no store
 * exists. From then on this run keeps secrets in a map in memory. A barrier job lets a caller wait
 * for everything queued before it. Replacing the backend bumps a generation so that late answers
 * of the old one are dropped, and the job it was running is answered as failed.
 */
#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/KeychainCredentialBackend.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace platform {

namespace {

// Unknown until the backend's first answer that is not Failed. It becomes Persistent once a store
// answered, and Memory once the store reported Unavailable or there is no application object.
enum class Mode { Unknown, Persistent, Memory };

// A Barrier carries no key or secret. It only marks a place in the queue and completes Ok when it
// is reached.
struct Job {
    enum class Kind { Read, Write, Remove, Barrier };
    Kind kind = Kind::Barrier;
    QString key;
    QString secret;
    std::function<void(const CredentialAnswer&)> done;
};

struct State {
    std::unique_ptr<CredentialBackend> backend;
    Mode mode = Mode::Unknown;
    QHash<QString, QString> memory;
    std::deque<Job> queue;
    // The job the backend is working on. pump starts no other job while this is set.
    std::optional<Job> current;
    bool pumpScheduled = false;
    quint64 generation = 0;   // bumped when the backend is replaced
};

State& state()
{
    static State s;
    return s;
}

CredentialBackend& backend()
{
    State& s = state();
    if (!s.backend)
        s.backend = std::make_unique<KeychainCredentialBackend>();
    return *s.backend;
}

void switchToMemory()
{
    state().mode = Mode::Memory;
    std::fputs("CredentialStore: no credential store available; secrets last for this run only\n", stderr);
}

// Every kind answers Ok except a read of a key that is not in the map; removing a missing key is
// still Ok.
CredentialAnswer answerFromMemory(const Job& job)
{
    State& s = state();
    CredentialAnswer answer;
    answer.status = CredentialAnswer::Status::Ok;
    switch (job.kind) {
    case Job::Kind::Read: {
        const auto it = s.memory.constFind(job.key);
        if (it == s.memory.cend())
            answer.status = CredentialAnswer::Status::NotFound;
        else
            answer.secret = it.value();
        break;
    }
    case Job::Kind::Write:
        s.memory.insert(job.key, job.secret);
        break;
    case Job::Kind::Remove:
        s.memory.remove(job.key);
        break;
    case Job::Kind::Barrier:
        break;
    }
    return answer;
}

void pump();

// Jobs start from the event loop, never inside the call that asked for them,
// so no completion runs inside its caller even with a backend that answers at once.
void schedulePump()
{
    State& s = state();
    // At most one pump is queued at a time. Each pump starts only one job, and complete schedules
    // the next.
    if (s.pumpScheduled)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no loop to queue on, so the job starts at once,
    // inside the caller.
    if (!app) {
        pump();
        return;
    }
    s.pumpScheduled = true;
    QMetaObject::invokeMethod(app, [] {
        state().pumpScheduled = false;
        pump();
    }, Qt::QueuedConnection);
}

// Ends the running job: the caller hears the answer, and the next job starts
// from the event loop.
void complete(const CredentialAnswer& answer)
{
    State& s = state();
    // Moved out and cleared before done runs, so a callback that queues more work finds no job
    // running.
    Job job = std::move(*s.current);
    s.current.reset();
    if (answer.status == CredentialAnswer::Status::Failed && job.kind == Job::Kind::Write)
        std::fputs("CredentialStore: the credential store did not keep a secret; "
                   "it will be missing at the next start\n", stderr);
    if (job.done)
        job.done(answer);
    schedulePump();
}

// An answer of the backend.
void finish(quint64 generation, CredentialAnswer answer)
{
    State& s = state();
    // Drops an answer from a replaced backend, and one arriving after setBackend abandoned the
    // job.
    if (generation != s.generation || !s.current)
        return;
    // The first answer tells whether a store is there; once it has answered,
    // later errors are failures of single jobs.
    if (answer.status == CredentialAnswer::Status::Unavailable) {
        // Once a store has answered, Unavailable counts as a failure of this job and does not move
        // the secrets into memory.
        if (s.mode == Mode::Persistent) {
            answer.status = CredentialAnswer::Status::Failed;
        } else {
            switchToMemory();
            // The job that found no store is redone against the memory map, so even the first
            // write succeeds for this run.
            answer = answerFromMemory(*s.current);
        }
    } else if (answer.status != CredentialAnswer::Status::Failed && s.mode == Mode::Unknown) {
        s.mode = Mode::Persistent;
    }
    complete(answer);
}

void pump()
{
    State& s = state();
    if (s.current || s.queue.empty())
        return;
    s.current = std::move(s.queue.front());
    s.queue.pop_front();
    const Job& job = *s.current;
    if (job.kind == Job::Kind::Barrier) {
        complete(CredentialAnswer{CredentialAnswer::Status::Ok, QString()});
        return;
    }
    // Without an application there is no event loop to run a keychain job on.
    if (s.mode != Mode::Memory && !QCoreApplication::instance())
        switchToMemory();
    if (s.mode == Mode::Memory) {
        complete(answerFromMemory(job));
        return;
    }
    // Captured per job, so an answer that arrives after setBackend carries the old generation and
    // finish ignores it.
    const quint64 generation = s.generation;
    auto answer = [generation](const CredentialAnswer& a) { finish(generation, a); };
    // Copies: a backend that answers at once ends the job while still in the call.
    const QString key = job.key;
    const QString secret = job.secret;
    switch (job.kind) {
    case Job::Kind::Read:
        backend().read(key, answer);
        break;
    case Job::Kind::Write:
        backend().write(key, secret, answer);
        break;
    case Job::Kind::Remove:
        backend().remove(key, answer);
        break;
    case Job::Kind::Barrier:
        break;
    }
}

void enqueue(Job job)
{
    state().queue.push_back(std::move(job));
    schedulePump();
}

} // namespace

void CredentialStore::readSecret(const QString& key, ReadDone done)
{
    // Only an Ok answer gives the secret. NotFound, Unavailable and Failed all give nullopt.
    enqueue({Job::Kind::Read, key, QString(), [done = std::move(done)](const CredentialAnswer& a) {
                 if (!done)
                     return;
                 if (a.status == CredentialAnswer::Status::Ok)
                     done(a.secret);
                 else
                     done(std::nullopt);
             }});
}

void CredentialStore::writeSecret(const QString& key, const QString& secret, Done done)
{
    enqueue({Job::Kind::Write, key, secret, [done = std::move(done)](const CredentialAnswer& a) {
                 if (done)
                     done(a.status == CredentialAnswer::Status::Ok);
             }});
}

void CredentialStore::removeSecret(const QString& key, Done done)
{
    enqueue({Job::Kind::Remove, key, QString(), [done = std::move(done)](const CredentialAnswer& a) {
                 if (done)
                     done(a.status == CredentialAnswer::Status::Ok || a.status == CredentialAnswer::Status::NotFound);
             }});
}

bool CredentialStore::isPersistent()
{
    // Also true while the mode is still Unknown, before any job has answered.
    return state().mode != Mode::Memory;
}

bool CredentialStore::isIdle()
{
    const State& s = state();
    return !s.current && s.queue.empty();
}

bool CredentialStore::hasPendingChanges()
{
    const State& s = state();
    const auto isChange = [](const Job& job) { return job.kind == Job::Kind::Write || job.kind == Job::Kind::Remove; };
    // Only writes and removals count, whether running or still queued; reads and barriers do not.
    return (s.current && isChange(*s.current)) || std::any_of(s.queue.begin(), s.queue.end(), isChange);
}

void CredentialStore::afterPendingJobs(std::function<void()> fn)
{
    // Jobs run one at a time in queue order, so this callback runs only after every job queued
    // before it has answered.
    enqueue({Job::Kind::Barrier, QString(), QString(), [fn = std::move(fn)](const CredentialAnswer&) {
                 if (fn)
                     fn();
             }});
}

void CredentialStore::setBackend(std::unique_ptr<CredentialBackend> replacement)
{
    State& s = state();
    // Example: a read is running under generation 3. The bump makes it 4, the read is answered
    // here with a default answer, which is Failed, and the old backend's later answer, tagged 3,
    // is dropped by finish.
    ++s.generation;
    std::optional<Job> abandoned = std::move(s.current);
    s.current.reset();
    s.backend = std::move(replacement);
    // The mode goes back to Unknown and memory is cleared, so the new backend's first answer
    // decides again.
    s.mode = Mode::Unknown;
    s.memory.clear();
    schedulePump();
    // Answered after the state is reset, so the callback already sees the new backend. Queued jobs
    // stay and run on it.
    if (abandoned && abandoned->done)
        abandoned->done(CredentialAnswer{});
}

} // namespace platform
