#pragma once

class QObject;

// The layer's process-wide objects (the request manager, the push client, the
// image loader) own network managers, and a network manager runs a worker
// thread. A worker still running while the application object is destroyed
// delivers its events into a half-destroyed application and crashes the
// process at exit. So every program holds an ApplicationScope declared right
// after its application object: when the scope ends, before the application
// does, it deletes those objects, newest first, and with them their threads.
namespace platform {

class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;
};

// Deletes `object` when the program's scope ends. An object already deleted
// by then is skipped.
void deleteWithApplicationScope(QObject* object);

} // namespace platform
