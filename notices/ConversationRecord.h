#pragma once

#include <QDateTime>
#include <QFont>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

// Every record of a conversation list answers its time, so the rule that
// decides whether a row shows its time can compare neighbours of any class.
class ConversationRecord {
public:
    virtual ~ConversationRecord() = default;
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime& timestamp)
    {
        m_timestamp = timestamp;
        m_instant = timestamp.isValid() ? std::optional<qint64>(timestamp.toMSecsSinceEpoch()) : std::nullopt;
    }
    // The time as milliseconds since the epoch, none without a time: taken
    // once, since a local time asks the zone rules on every conversion.
    std::optional<qint64> instant() const { return m_instant; }

    // What a row's height is measured from besides the record's kind: the
    // screen, whether the row shows its time, and the texts and flags read.
    struct HeightInputs {
        QSizeF screen;
        bool showsTime = false;
        QString text;
        QString detail;
        qint64 kind = 0;
        bool flag = false;
        QFont font;
        bool operator==(const HeightInputs& other) const
        {
            return screen == other.screen && showsTime == other.showsTime && kind == other.kind
                && flag == other.flag && text == other.text && detail == other.detail && font == other.font;
        }
    };
    // The height last measured for this record, if it was measured from the
    // same inputs (a new width or changed text measures again). Heights are
    // also measured on the list worker, hence the lock.
    std::optional<double> keptHeight(const HeightInputs& inputs) const
    {
        QMutexLocker lock(&heightLock());
        if (m_heightKept && m_heightInputs == inputs)
            return m_height;
        return std::nullopt;
    }
    void keepHeight(const HeightInputs& inputs, double height) const
    {
        QMutexLocker lock(&heightLock());
        m_heightInputs = inputs;
        m_height = height;
        m_heightKept = true;
    }

private:
    static QMutex& heightLock()
    {
        static QMutex lock;
        return lock;
    }

    QDateTime m_timestamp;
    std::optional<qint64> m_instant;
    mutable HeightInputs m_heightInputs;
    mutable double m_height = 0;
    mutable bool m_heightKept = false;
};

using ConversationRecordPtr = std::shared_ptr<ConversationRecord>;
