#pragma once

#include "server/ApiReply.h"

#include <QHash>
#include <QString>

namespace standin {

class StandInDatabase;

// Files and pages both hosts serve: downloads in their delivery variants,
// generated pictures (launch picture, banners, icons), uploaded avatars, the
// shipped pages of data/pages (the bridge pages, the no-page page) under
// /campuslife/<name>.html (or .aspx)
// and /web/<name>.html, and plain generated pages for other /web/ addresses.
class StaticContent {
public:
    explicit StaticContent(StandInDatabase& db);

    bool knows(const QString& path) const;
    ApiReply handle(const QString& path);

    static QByteArray downloadBody();
    // A shipped page by its file name ("bridge.html"); empty when there is none.
    static QByteArray shippedPage(const QString& fileName);
    // The shipped page at /campuslife/<name>.html or /web/<name>.html, or none.
    static bool isShippedPagePath(const QString& path);
    static ApiReply shippedPageReply(const QString& path);

private:
    QByteArray image(const QString& name, const QString& format);

    StandInDatabase& m_db;
    QHash<QString, QByteArray> m_images;
};

} // namespace standin
