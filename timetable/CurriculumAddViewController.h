#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QString>

// The courses offered for a free slot; the offer list comes with a later
// change. The timetable hands over the slot it was opened for.
class CurriculumAddViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit CurriculumAddViewController(QObject* parent = nullptr);

    int week() const { return m_week; }
    void setWeek(int week) { m_week = week; }
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // "yyyy-MM-dd".
    QString date() const { return m_date; }
    void setDate(const QString& date) { m_date = date; }

protected:
    void viewDidLoad() override;

private:
    int m_week = 0;
    int m_section = 0;
    QString m_date;
};
