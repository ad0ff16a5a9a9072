#pragma once

#include <QString>
#include <QVariantMap>

// The app's shipped files ("the main bundle"): resources/ of the source tree,
// or the folder named by CAMPUS_RESOURCES (environment) or setResourcesDir().
namespace platform {

class Bundle {
public:
    static QString resourcesDir();
    static void setResourcesDir(const QString& dir);
    // Full path of "name.type" in the resources folder (searching its
    // sub-folders too); "" when there is none, and for a name that would lead
    // outside the folder ("..", a path from the root).
    static QString pathForResource(const QString& name, const QString& type);
    // A picture or file name from outside (a server, a page, a stored file)
    // as a plain name: its last path part; "" for "." , ".." or a name with
    // control characters.
    static QString plainName(const QString& name);
    // The bundle's information dictionary (resources/Info.plist):
    // "CFBundleVersion", "CFBundleShortVersionString", ...
    static QVariantMap infoDictionary();
    static QString bundleVersion();   // "CFBundleVersion"
};

} // namespace platform
