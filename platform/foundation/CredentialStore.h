#pragma once

#include <QString>
#include <optional>

// Secrets (login tokens) kept in the system's credential store (Secret
// Service, through QtKeychain), under the application's name as service.
// Where no credential store answers, secrets are held for this run only and a
// single console line says so. Calls block briefly on the D-Bus round trip.
namespace platform {

class CredentialStore {
public:
    static bool writeSecret(const QString& key, const QString& secret);
    static std::optional<QString> readSecret(const QString& key);
    static bool removeSecret(const QString& key);
    static bool isPersistent();   // false once the store was found missing
};

} // namespace platform
