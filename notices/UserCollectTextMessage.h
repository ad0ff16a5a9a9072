#pragma once

#include "notices/UserCollectMessage.h"

// A favourite text notice; it never carries a picture. Counts only as a text
// favourite, although it derives from the article record.
class UserCollectTextMessage : public UserCollectMessage {
public:
    using UserCollectMessage::UserCollectMessage;
    static QString cellClassString() { return QStringLiteral("UserCollectTextTableViewCell"); }
    QString rowClassString() const override { return cellClassString(); }
};
