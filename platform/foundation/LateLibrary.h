#pragma once

#include <QString>
#include <QStringList>

// A library of the app that is loaded at run time, the first time something
// in it is needed, so that a start that never needs it never pays for it (the
// browser engine, Qt Multimedia). It is looked for through an environment
// variable, then beside the program, then where the build put it; it stays
// loaded for the rest of the process.
namespace platform {

class LateLibrary {
public:
    // `what` names what the library gives, for the console ("web views");
    // `fileName` is as built ("libcampus_web.so"); `entryPoint` is the one
    // function the library exports for the program.
    LateLibrary(const char* what, const char* fileName, const char* environmentVariable, const char* builtPath,
                const char* entryPoint);

    // Loads on first call and returns the entry point; null when the library
    // cannot be loaded or lacks it (the reason is on the console and in
    // errorString()). A failed load is not retried: the same files give the
    // same answer.
    QFunctionPointer entry();

    bool isLoaded() const { return m_entry != nullptr; }
    QString errorString() const { return m_error; }
    QStringList candidatePaths() const;

private:
    const char* m_what;
    const char* m_fileName;
    const char* m_environmentVariable;
    const char* m_builtPath;
    const char* m_entryPoint;
    QFunctionPointer m_entry = nullptr;
    bool m_failed = false;
    QString m_error;
};

} // namespace platform
