#pragma once

#include <QString>

// The app's localisation table: resources/Localizable.strings ("key" =
// "value"; lines). A missing key gives the key itself.
namespace platform {

class Localization {
public:
    static QString localizedString(const QString& key);
    static void reload();
};

} // namespace platform
