#pragma once

#include "notices/KXMessage.h"

// A favourite article: the sender as title, the summary and the picture of
// the stored notice list item.
class UserCollectMessage : public KXMessage {
public:
    using KXMessage::KXMessage;
    static QString cellClassString() { return QStringLiteral("UserCollectTableViewCell"); }
    QString rowClassString() const override { return cellClassString(); }
};
