// Picture and file names from servers, pages and stored files on their way
// to the bundle: whatever the text, its plain name is one name, and a lookup
// finds nothing outside the resources folder.
#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/Image.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFileInfo>

namespace {
QString g_resources;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Widgets);
    g_resources = QFileInfo(platform::Bundle::resourcesDir()).canonicalFilePath() + QLatin1Char('/');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString plain = platform::Bundle::plainName(name);
    fuzz::check(!plain.contains(QLatin1Char('/')) && !plain.contains(QLatin1Char('\\'))
                    && plain != QLatin1String(".") && plain != QLatin1String(".."),
                "a plain name is no single name", plain);
    for (const QString& candidate : {name, plain}) {
        for (const QString& type : {QStringLiteral("png"), QStringLiteral("jpg"), QString()}) {
            const QString path = platform::Bundle::pathForResource(candidate, type);
            if (path.isEmpty())
                continue;
            fuzz::check(QFileInfo(path).canonicalFilePath().startsWith(g_resources),
                        "a name found a file outside the resources", path);
        }
        (void)platform::Image::named(candidate);
    }
    return 0;
}
