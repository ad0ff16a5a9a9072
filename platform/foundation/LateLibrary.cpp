#include "platform/foundation/LateLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <cstdio>

namespace platform {

LateLibrary::LateLibrary(const char* what, const char* fileName, const char* environmentVariable,
                         const char* builtPath, const char* entryPoint)
    : m_what(what), m_fileName(fileName), m_environmentVariable(environmentVariable), m_builtPath(builtPath),
      m_entryPoint(entryPoint)
{
}

QStringList LateLibrary::candidatePaths() const
{
    QStringList paths;
    // An explicit choice first, then beside the program (the app and its
    // libraries are built into one folder), then where the build put it
    // (tests and benchmarks run from folders of their own).
    const QString chosen = qEnvironmentVariable(m_environmentVariable);
    if (!chosen.isEmpty())
        paths << chosen;
    if (QCoreApplication::instance())
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(m_fileName));
    const QString built = QString::fromUtf8(m_builtPath);
    if (!built.isEmpty() && !paths.contains(built))
        paths << built;
    return paths;
}

QFunctionPointer LateLibrary::entry()
{
    if (m_entry || m_failed)
        return m_entry;
    QStringList errors;
    for (const QString& path : candidatePaths()) {
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        // Every symbol now, so that a library that does not fit the program
        // fails here rather than in the middle of a screen.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            errors << library.errorString();
            continue;
        }
        if (QFunctionPointer found = library.resolve(m_entryPoint)) {
            m_entry = found;
            return m_entry;
        }
        errors << library.errorString();
    }
    m_failed = true;
    m_error = errors.isEmpty() ? QStringLiteral("%1 not found in: %2")
                                     .arg(QString::fromLatin1(m_fileName), candidatePaths().join(QStringLiteral(", ")))
                               : errors.join(QStringLiteral("; "));
    std::fprintf(stderr, "%s unavailable: %s\n", m_what, qPrintable(m_error));
    return nullptr;
}

} // namespace platform
