#pragma once

#include "platform/ui/kernel/View.h"

#include <QVariantMap>

namespace platform { class Label; }

// A day header of the timetable: day of the month (or the month on the 1st)
// above the weekday name, with a line along its left edge.
class CurriculumItemView : public platform::View {
    Q_OBJECT
public:
    explicit CurriculumItemView(QWidget* parent = nullptr);

    platform::Label* topLabel() const { return m_topLabel; }
    platform::Label* bottomLabel() const { return m_bottomLabel; }
    QWidget* leftLine() const { return m_leftLine; }
    // {"Day", "DayOfWeek", "Date"}; empty for a column without a day.
    QVariantMap dataInfo() const { return m_dataInfo; }
    void setDataInfo(const QVariantMap& dataInfo) { m_dataInfo = dataInfo; }

    static platform::Label* createLabel(QWidget* parent = nullptr);
    static platform::View* createLine(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::Label* m_topLabel;
    platform::Label* m_bottomLabel;
    platform::View* m_leftLine;
    QVariantMap m_dataInfo;
};
