#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace standin {

// The servers' SQLite store. Every statement is prepared with bound values.
class StandInDatabase {
public:
    StandInDatabase();
    ~StandInDatabase();
    StandInDatabase(const StandInDatabase&) = delete;
    StandInDatabase& operator=(const StandInDatabase&) = delete;

    // path "" opens a private in-memory database. Seeds from the fixture file
    // when the store has no students yet.
    bool open(const QString& path, const QString& fixturePath);

    QList<QVariantMap> select(const QString& sql, const QVariantList& binds = {}) const;
    QVariantMap selectOne(const QString& sql, const QVariantList& binds = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    bool exec(const QString& sql, const QVariantList& binds = {});

    // Small whole JSON documents (menu, version, timetable term, ...).
    QJsonValue document(const QString& name) const;
    void setDocument(const QString& name, const QJsonValue& value);

private:
    bool createSchema();
    bool seed(const QString& fixturePath);

    QString m_connection;
};

} // namespace standin
