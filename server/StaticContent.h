#pragma once

#include "server/ApiReply.h"

#include <QHash>
#include <QString>

namespace standin {

class StandInDatabase;

// Files and pages both hosts serve: downloads in their delivery variants,
// generated pictures (launch picture, banners, icons), uploaded avatars and
// plain web pages for menu leaves.
class StaticContent {
public:
    explicit StaticContent(StandInDatabase& db);

    bool knows(const QString& path) const;
    ApiReply handle(const QString& path);

    static QByteArray downloadBody();

private:
    QByteArray image(const QString& name, const QString& format);

    StandInDatabase& m_db;
    QHash<QString, QByteArray> m_images;
};

} // namespace standin
