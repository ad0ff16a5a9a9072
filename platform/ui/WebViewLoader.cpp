#include "platform/ui/WebViewLoader.h"

#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QStringList>
#include <cstdio>

#ifndef CAMPUS_WEB_LIBRARY
#define CAMPUS_WEB_LIBRARY ""
#endif

namespace platform {

namespace {

const char kLibraryName[] = "libcampus_web.so";
// The library's one entry point: registers its screens here.
const char kEntryPoint[] = "campus_web_library_register";

struct LoaderState {
    QHash<QString, WebViewLoader::Factory> factories;
    bool loaded = false;
    bool failed = false;
    QString error;
};

LoaderState& state()
{
    static LoaderState s;
    return s;
}

} // namespace

void WebViewLoader::registerScreen(const QString& name, Factory factory)
{
    state().factories.insert(name, std::move(factory));
}

QStringList WebViewLoader::candidatePaths()
{
    QStringList paths;
    // An explicit choice first, then beside the program (the app and the
    // library are built into one folder), then where the build put it (tests
    // and benchmarks run from folders of their own).
    const QString chosen = qEnvironmentVariable("CAMPUS_WEB_LIBRARY");
    if (!chosen.isEmpty())
        paths << chosen;
    if (QCoreApplication::instance())
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kLibraryName));
    const QString built = QString::fromUtf8(CAMPUS_WEB_LIBRARY);
    if (!built.isEmpty() && !paths.contains(built))
        paths << built;
    return paths;
}

bool WebViewLoader::load()
{
    LoaderState& s = state();
    // A failed load is not retried: the same files give the same answer.
    if (s.loaded || s.failed)
        return s.loaded;
    QStringList errors;
    for (const QString& path : candidatePaths()) {
        if (!QFile::exists(path))
            continue;
        // The library stays loaded for the rest of the process.
        QLibrary library(path);
        // Every symbol now, so that a library that does not fit the program
        // fails here rather than in the middle of a screen.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            errors << library.errorString();
            continue;
        }
        auto entry = reinterpret_cast<void (*)()>(library.resolve(kEntryPoint));
        if (!entry) {
            errors << library.errorString();
            continue;
        }
        entry();
        s.loaded = true;
        return true;
    }
    s.failed = true;
    s.error = errors.isEmpty() ? QStringLiteral("%1 not found in: %2")
                                     .arg(QString::fromLatin1(kLibraryName), candidatePaths().join(QStringLiteral(", ")))
                               : errors.join(QStringLiteral("; "));
    std::fprintf(stderr, "web views unavailable: %s\n", qPrintable(s.error));
    return false;
}

bool WebViewLoader::isLoaded()
{
    return state().loaded;
}

QString WebViewLoader::errorString()
{
    return state().error;
}

ViewController* WebViewLoader::createScreen(const QString& name, const QUrl& url)
{
    if (!load())
        return nullptr;
    const auto it = state().factories.constFind(name);
    return it == state().factories.constEnd() ? nullptr : (*it)(url);
}

} // namespace platform
