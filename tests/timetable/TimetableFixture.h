#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class CurriculumViewController;
class CurriculumItemButton;

inline const QString kGetKbinfo = QStringLiteral("/ajax/AjaxKbgl/GetKbinfo");

// Server dates as the campus server writes them: local midnight at UTC+8.
QString serverDate(const QDate& date);
// A course record of the stand-in's kind.
QJsonObject course(const QJsonValue& id, const QString& name, int day, int begin, int end, int type = 1,
                   const QString& room = QStringLiteral("教1-101"));
// A term of `weeks` weeks from the Monday `start`, every day listed; the
// courses are held on their "DayOfWeek" in every week.
QJsonObject termTimetable(const QDate& start, int weeks, const QJsonArray& courses = {});

// Whether the keyboard's blue focus ring runs down the left edge of `view`,
// as drawn in `window`.
bool ringAlongTheLeftEdge(QWidget* window, QWidget* view);

// The stand-in servers on loopback with the app configured for them, the
// app's clock standing still at a fixed instant at UTC+8, and a phone-sized
// window with a navigation controller around a plain first screen. A failing
// test leaves a screenshot under the build folder.
class TimetableTest : public ::testing::Test, public testsupport::WithStandIns, public testsupport::WithWindow {
public:
    void SetUp() override;
    void TearDown() override;

    // The app clock at this wall-clock time of UTC+8.
    static void setLocalNow(const QDate& date, int hour, int minute = 0);

    // The student's cached timetable, as an earlier visit left it.
    void cacheTimetable(const QJsonObject& timetable);
    // The next timetable answer carries this "ReturnObj".
    void scriptTimetable(const QJsonValue& returnObj);

    // Opens the timetable through the action table, as a menu leaf does.
    CurriculumViewController* openTimetable();
    // Waits (bounded) until the timetable's request has been answered.
    bool waitForFetch(CurriculumViewController* screen);

    // What the grid shows.
    static QStringList courseTitles(CurriculumViewController* screen);
    static CurriculumItemButton* courseButton(CurriculumViewController* screen, const QString& title);
    static QStringList headerTexts(CurriculumViewController* screen);   // "Day/DayOfWeek" per column
    static QString titleText(CurriculumViewController* screen);         // "" without a week title
    // Window position of a point of a view.
    static QPoint windowPoint(QWidget* view, const QPointF& local);

    QString shot(const QString& name) const;
};
