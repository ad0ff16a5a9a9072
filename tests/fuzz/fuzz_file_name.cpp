// File names from servers and pages through their check: whatever the text,
// the safe name is one entry directly inside its folder, and the same text
// always gives the same name.
#include "platform/foundation/Files.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QTemporaryDir* g_folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    g_folder = new QTemporaryDir;
    std::atexit([] { delete g_folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are read two ways below; the raw UTF-16 reading takes size / 2 characters, so 5
    // bytes give 2 characters and the last byte is dropped.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // As UTF-8, and as raw UTF-16 (which may hold lone surrogates).
    const QString names[] = {
        QString::fromUtf8(bytes),
        QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2),
    };
    const QString folder = g_folder->path();
    // One folder serves the whole process; each name is created in it and removed again, so it is
    // empty whenever a check lists it.
    for (const QString& name : names) {
        const QString safe = platform::safeFileName(name);
        fuzz::check(!safe.isEmpty() && safe != QLatin1String(".") && safe != QLatin1String(".."),
                    "a safe name is empty or a dot name", name);
        fuzz::check(!safe.contains(QLatin1Char('/')) && !safe.contains(QChar(0)), "a safe name holds a separator", safe);
        fuzz::check(safe.toUtf8().size() <= 200, "a safe name is longer than 200 bytes", safe);
        fuzz::check(platform::safeFileName(name) == safe, "the same text gave another name", name);

        const QString path = platform::safeChildPath(folder, name);
        // Exact equality means safeChildPath joins the folder and the checked name with nothing
        // else added or changed.
        fuzz::check(path == folder + QLatin1Char('/') + safe, "the safe path is not the folder and the name", path);
        QFile file(path);
        fuzz::check(file.open(QIODevice::WriteOnly), "a safe name cannot be created", path);
        file.close();
        // Hidden and System make names starting with a dot or other unusual entries show up, so
        // the list must be exactly the one name just created.
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        fuzz::check(entries == QStringList{safe}, "the safe name is not the one entry of its folder",
                    entries.join(QLatin1Char('|')));
        fuzz::check(QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath(),
                    "the safe name lies outside its folder", path);
        // Removing the file keeps the folder empty for the next name and the next input, which the
        // entry check above depends on.
        QFile::remove(path);
    }
    return 0;
}
