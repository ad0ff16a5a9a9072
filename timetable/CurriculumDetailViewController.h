#pragma once

#include "platform/ui/scrolling/TableViewController.h"

#include <QVariantMap>

// One course of the timetable; its rows, removal and remark come with a
// later change.
class CurriculumDetailViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit CurriculumDetailViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                            QObject* parent = nullptr);

    int week() const { return m_week; }
    void setWeek(int week) { m_week = week; }
    QVariantMap dataInfo() const { return m_dataInfo; }
    void setDataInfo(const QVariantMap& dataInfo) { m_dataInfo = dataInfo; }
    // The course may be removed (a course the student added).
    bool forDelete() const { return m_forDelete; }
    void setForDelete(bool forDelete) { m_forDelete = forDelete; }

private:
    int m_week = 0;
    QVariantMap m_dataInfo;
    bool m_forDelete = false;
};
