#pragma once

#include <QDateTime>
#include <memory>

// Every record of a conversation list answers its time, so the rule that
// decides whether a row shows its time can compare neighbours of any class.
class ConversationRecord {
public:
    virtual ~ConversationRecord() = default;
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime& timestamp) { m_timestamp = timestamp; }

protected:
    QDateTime m_timestamp;
};

using ConversationRecordPtr = std::shared_ptr<ConversationRecord>;
