#pragma once

#include "notices/ConversationRecord.h"

#include <QString>
#include <QVariantMap>

// An article notice, drawn as a card.
class KXMessage : public ConversationRecord {
public:
    KXMessage() = default;
    KXMessage(const QString& msTitle, const QString& msContentText, const QString& msContentImgUrl,
              const QDateTime& timestamp);

    static QString cellClassString() { return QStringLiteral("KXMessageTableViewCell"); }
    // Subclasses name their own row.
    virtual QString rowClassString() const { return cellClassString(); }

    QString msTitle;
    QString msContentText;
    QString msContentImgUrl;
    QVariantMap dataInfo;
};

// The row of a withdrawn notice.
class KXWithdrawMessage : public ConversationRecord {
public:
    explicit KXWithdrawMessage(const QDateTime& timestamp = QDateTime()) { setTimestamp(timestamp); }
    static QString cellClassString() { return QStringLiteral("KXWithdrawMessageTableViewCell"); }
};
