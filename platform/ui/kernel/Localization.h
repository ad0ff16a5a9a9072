#pragma once

#include <QString>

// The app's localisation table: resources/Localizable.strings ("key" =
// "value"; lines). A missing key gives the key itself.
namespace platform {

class Localization {
public:
    static QString localizedString(const QString& key);
    static void reload();

    // Qt's own texts (its dialogs, the fields' edit menu) in Chinese, from
    // the distribution's translations of Qt. Once; nothing when they are
    // not installed.
    static void installQtTranslations();
};

} // namespace platform
