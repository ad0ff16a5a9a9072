#include "server/StaticContent.h"

#include "server/StandInDatabase.h"

#include "server/PictureDrawer.h"

#include <QFile>
#include <QRegularExpression>

namespace standin {

StaticContent::StaticContent(StandInDatabase& db) : m_db(db) {}

namespace {

const QRegularExpression& shippedPageRe()
{
    // Captures only the file name, so /campuslife/x.html and /web/x.html read the same file; e.g.
    // "/web/bridge.html" captures "bridge.html".
    static const QRegularExpression re(QStringLiteral("^/(?:campuslife|web)/([A-Za-z0-9_-]+\\.(?:html|aspx|css))$"));
    return re;
}

} // namespace

bool StaticContent::knows(const QString& path) const
{
    // A prefix test only: a path it knows can still end as 404 in handle().
    return path.startsWith(QLatin1String("/files/")) || path.startsWith(QLatin1String("/web/"))
           || path.startsWith(QLatin1String("/campuslife/"));
}

QByteArray StaticContent::shippedPage(const QString& fileName)
{
    // Only plain names reach the folder.
    static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z0-9_-]+\\.(?:html|aspx|css)$"));
    // A name such as "../x.html" or "a/b.html" fails here, so no file outside the pages folder is
    // opened.
    if (!nameRe.match(fileName).hasMatch())
        return {};
    QFile file(QStringLiteral(CAMPUS_SERVER_DATA_DIR "/pages/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool StaticContent::isShippedPagePath(const QString& path)
{
    const auto m = shippedPageRe().match(path);
    // The file must also exist; a well-formed path without one falls through to the later branches
    // of handle().
    return m.hasMatch() && QFile::exists(QStringLiteral(CAMPUS_SERVER_DATA_DIR "/pages/") + m.captured(1));
}

ApiReply StaticContent::shippedPageReply(const QString& path)
{
    const auto m = shippedPageRe().match(path);
    const QByteArray page = m.hasMatch() ? shippedPage(m.captured(1)) : QByteArray();
    // An empty file is answered like a missing one.
    if (page.isEmpty())
        return ApiReply::text(404, "Not Found");
    return ApiReply::text(200, page, path.endsWith(QLatin1String(".css")) ? "text/css; charset=utf-8"
                                                                           : "text/html; charset=utf-8");
}

QByteArray StaticContent::downloadBody()
{
    QByteArray body;
    // 4000 lines of 26 bytes each ("campus download line " is 21, four zero-padded digits, then
    // "\n"; e.g. i = 7 gives "0007"), so 104000 bytes, rebuilt on every call.
    for (int i = 0; i < 4000; ++i)
        body += QStringLiteral("campus download line %1\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    return body;
}

QByteArray StaticContent::image(const QString& name, const QString& format)
{
    const QString key = name + QLatin1Char('.') + format;
    // The key keeps formats apart: "banner.png" and "banner.jpg" are cached and drawn separately.
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd())
        return *it;
    const QByteArray data = PictureDrawer::draw(name, format);
    // An empty drawing is cached as well, so later requests for it give 404 without drawing again.
    m_images.insert(key, data);
    return data;
}

ApiReply StaticContent::handle(const QString& path)
{
    static const QRegularExpression imageRe(QStringLiteral("^/files/images/([A-Za-z0-9_-]+)\\.(png|jpg)$"));
    static const QRegularExpression pageRe(QStringLiteral("^/web/([A-Za-z0-9_-]+)\\.html$"));

    if (path.startsWith(QLatin1String("/files/download/"))) {
        ApiReply r = ApiReply::text(200, downloadBody(), "text/plain; charset=utf-8");
        // 16 is the length of "/files/download/", leaving the bare name.
        const QString name = path.mid(16);
        if (name == QLatin1String("sized.txt"))
            return r;
        if (name == QLatin1String("unsized.txt")) {
            r.delivery = ApiReply::Delivery::NoLength;
            return r;
        }
        if (name == QLatin1String("slow.bin")) {
            r.contentType = "application/octet-stream";
            r.delivery = ApiReply::Delivery::Slow;
            return r;
        }
        if (name == QLatin1String("hostile")) {
            // A name that tries to leave the download folder.
            r.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"../../evil.txt\"")));
            return r;
        }
        return ApiReply::text(404, "Not Found");
    }
    // Only png and jpg under /files/images/ are drawn; other image paths fall through to the
    // database lookup.
    if (const auto m = imageRe.match(path); m.hasMatch()) {
        const QString format = m.captured(2);
        const QByteArray data = image(m.captured(1), format);
        if (data.isEmpty())
            return ApiReply::text(404, "Not Found");
        return ApiReply::text(200, data,
                              format == QLatin1String("png") ? "image/png" : "image/jpeg");
    }
    // Every /campuslife/ path ends here, so one without a shipped page gets 404 rather than a
    // database row; a shipped /web/ page wins over the generated page below.
    if (isShippedPagePath(path) || path.startsWith(QLatin1String("/campuslife/")))
        return shippedPageReply(path);
    if (const auto m = pageRe.match(path); m.hasMatch()) {
        // Any other service page of the campus: a plain page in Chinese.
        const QString html = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><meta name=\"page\" content=\"%1\">"
            "<title>校园服务</title></head>"
            "<body style=\"font-family:sans-serif;margin:16px\"><h1 style=\"font-size:20px\">校园服务</h1>"
            "<p>该服务正在建设中，敬请期待。</p></body></html>").arg(m.captured(1));
        return ApiReply::text(200, html.toUtf8(), "text/html; charset=utf-8");
    }
    // Last source: a stored file whose path equals the request path exactly.
    const QVariantMap file = m_db.selectOne(
        QStringLiteral("SELECT content_type, data FROM files WHERE path = ?"), {path});
    if (!file.isEmpty())
        return ApiReply::text(200, file.value("data").toByteArray(), file.value("content_type").toByteArray());
    return ApiReply::text(404, "Not Found");
}

} // namespace standin
