#include "platform/ui/kernel/OpenUrl.h"

#include <QDesktopServices>

namespace platform {

namespace {
OpenUrl::UrlHandler& urlHandler()
{
    static OpenUrl::UrlHandler handler;
    return handler;
}
OpenUrl::FileHandler& fileHandler()
{
    static OpenUrl::FileHandler handler;
    return handler;
}
} // namespace

bool OpenUrl::openURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (urlHandler())
        return urlHandler()(url);
    return QDesktopServices::openUrl(url);
}

bool OpenUrl::openFileWithOtherApplication(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (fileHandler())
        return fileHandler()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OpenUrl::setURLHandler(UrlHandler handler)
{
    urlHandler() = std::move(handler);
}

void OpenUrl::setFileHandler(FileHandler handler)
{
    fileHandler() = std::move(handler);
}

} // namespace platform
