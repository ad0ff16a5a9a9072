#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumAddTableViewCell.h"
#include "timetable/CurriculumAddViewController.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXPopoverViewController.h"
#include "timetable/KXTextViewEditViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

using platform::TestDriver;

namespace {
// These paths serve both to script replies and to look up recorded requests.
const QString kGetOtherCourse = QStringLiteral("/ajax/AjaxKbgl/GetOtherCourse");
const QString kAddCourse = QStringLiteral("/ajax/AjaxKbgl/AddCourse");
const QString kSetCourseRemark = QStringLiteral("/ajax/AjaxKbgl/SetCourseRemark");
} // namespace

// The demo student on the timetable of the stand-in, in week 1 (Wednesday
// 9 September 2026, noon at UTC+8).
class CourseTest : public TimetableTest {
protected:
    void SetUp() override
    {
        TimetableTest::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        m_grid = openTimetable();
        ASSERT_TRUE(waitForFetch(m_grid));
    }
    // Null when the top screen is of another type.
    template <class T> T* top() const { return qobject_cast<T*>(nav()->topViewController()); }
    bool idle(platform::ViewController* screen)
    {
        // Waits until no busy overlay is left on that screen's view, giving up after 8000.
        return testsupport::waitUntil([&] { return busyOverlays(screen) == 0; }, 8000);
    }
    // The next list of courses offered holds just `offered`, as the server
    // would send it.
    void offerOneCourse(const QJsonObject& offered)
    {
        standin::ScriptedReply reply;
        reply.kind = standin::ScriptedReply::Kind::RawBody;
        // The body carries the Success, ReturnObj and Msg envelope as compact JSON. RawBody sends
        // it unchanged.
        reply.body = QJsonDocument(QJsonObject{{"Success", true}, {"ReturnObj", QJsonArray{offered}}, {"Msg", ""}})
                         .toJson(QJsonDocument::Compact);
        m_servers.scriptNextReplies(kGetOtherCourse, {reply});
    }
    // "+" on a free slot of the week shown.
    CurriculumAddViewController* openAdd(int section, int column)
    {
        testsupport::advanceClock(2.0);   // a toast still shown takes the touches
        // The slot index is the same as in the grid: (section−1)·7+column. For example, (9, 1) is
        // 57, Tuesday section 9.
        if (!TestDriver::tap(m_grid->curriculumItemBgButtonEntry().at((section - 1) * 7 + column))
            || !TestDriver::tap(m_grid->curriculumItemAddButton()))
            return nullptr;
        auto* add = top<CurriculumAddViewController>();
        // Null if a tap failed, if the top screen is not the add screen, or if its loading never
        // ended.
        return add && idle(add) ? add : nullptr;
    }
    static QList<CurriculumAddTableViewCell*> cards(CurriculumAddViewController* add)
    {
        QList<CurriculumAddTableViewCell*> cards;
        // The static_cast takes every visible cell to be an add card.
        for (platform::TableViewCell* cell : add->tableView()->visibleCells())
            cards.append(static_cast<CurriculumAddTableViewCell*>(cell));
        // visibleCells gives no row order to rely on. Sorting by row makes index 0 the first card.
        std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->indexPath().row < b->indexPath().row; });
        return cards;
    }
    CurriculumDetailViewController* openDetail(const QString& title)
    {
        // Lets an earlier toast go, as in openAdd, before the grid is tapped.
        testsupport::advanceClock(2.0);
        CurriculumItemButton* button = courseButton(m_grid, title);
        if (!button || !TestDriver::tap(button))
            return nullptr;
        return top<CurriculumDetailViewController>();
    }
    static platform::TableViewCell* row(platform::TableViewController* screen, int section, int row)
    {
        return screen->tableView()->cellForRowAtIndexPath({section, row});
    }

    // A QPointer, so a deleted grid reads null rather than dangling.
    QPointer<CurriculumViewController> m_grid;
};

// A free slot lists its offered courses; "加入课程" on a card, or on the
// card's detail, adds it for the grid's week and lands on the timetable.
TEST_F(CourseTest, AddAndRemoveRoundTrip)
{
    // Tuesday, section 9.
    CurriculumAddViewController* add = openAdd(9, 1);
    ASSERT_TRUE(add);
    const QList<standin::RecordedRequest> asked = requestsTo(kGetOtherCourse);
    ASSERT_EQ(asked.size(), 1);
    // The date sent is the slot's own day: Tuesday of week 1 is 7 + 1 = 8 September.
    EXPECT_EQ(asked[0].query.queryItemValue("date"), "2026-09-08");
    EXPECT_EQ(asked[0].query.queryItemValue("section"), "9");
    // The picture stays hidden when courses are offered.
    EXPECT_FALSE(add->tipsImageView()->isVisible());
    QList<CurriculumAddTableViewCell*> shown = cards(add);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1]->titleLable()->text(), "摄影基础");
    EXPECT_EQ(shown[1]->rowView(1)->label()->text(), "教师：冯老师");
    EXPECT_EQ(shown[1]->rowView(2)->label()->text(), "教室：艺术楼203");
    EXPECT_EQ(shown[1]->rowView(3)->label()->text(), "节数：周二 第9-10节");
    EXPECT_EQ(shown[1]->rowView(4)->label()->text(), "周数：第1-18周(单)");
    EXPECT_EQ(shown[0]->rowView(4)->label()->text(), "周数：第1-18周");
    ASSERT_TRUE(TestDriver::render(window(), shot("add-two-cards")));

    ASSERT_TRUE(TestDriver::tap(shown[1]->actionBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->topViewController() == m_grid; }, 8000));
    QList<standin::RecordedRequest> added = requestsTo(kAddCourse);
    ASSERT_EQ(added.size(), 1);
    const QUrlQuery& form = added[0].query;
    // The card said 第1-18周(单), so only odd weeks are sent. Week is the grid's week, not the
    // course's.
    EXPECT_EQ(form.queryItemValue("IsOddWeek"), "true");
    EXPECT_EQ(form.queryItemValue("IsEvenWeek"), "false");
    EXPECT_EQ(form.queryItemValue("Week"), "1");
    EXPECT_EQ(form.queryItemValue("Id"), "603");
    EXPECT_EQ(form.queryItemValue("Course"), "摄影基础");
    EXPECT_EQ(form.queryItemValue("BeginSection"), "9");
    // Type 2 is the type whose detail offers removal.
    EXPECT_EQ(form.queryItemValue("Type"), "2");
    EXPECT_TRUE(courseButton(m_grid, "摄影基础@艺术楼203"));
    EXPECT_TRUE(toastTexts().contains("添加成功"));
    // The new timetable is rescheduled: odd Tuesdays now hold three courses.
    EXPECT_TRUE(testsupport::waitUntil([] {
        for (const platform::LocalNotification& n :
             platform::LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
            if (n.alertBody.startsWith(QStringLiteral("你明天有3门课")))
                return true;
        return false;
    }));

    // Through a card's detail: Monday 9–10 is freed by removing 音乐鉴赏
    // (no confirmation, one screen back to the redrawn grid), then its
    // offered course is added again.
    CurriculumDetailViewController* detail = openDetail("音乐鉴赏@艺术楼101");
    ASSERT_TRUE(detail);
    // Section 1, row 0 is the "删除" row.
    ASSERT_TRUE(TestDriver::tap(row(detail, 1, 0)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->topViewController() == m_grid; }, 8000));
    EXPECT_FALSE(courseButton(m_grid, "音乐鉴赏@艺术楼101"));
    EXPECT_TRUE(toastTexts().contains("删除成功"));

    add = openAdd(9, 0);
    ASSERT_TRUE(add);
    // With 音乐鉴赏 gone, Monday 9–10 offers one course.
    ASSERT_EQ(cards(add).size(), 1);
    ASSERT_TRUE(TestDriver::tap(cards(add).at(0)));
    detail = top<CurriculumDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->forAdd());
    EXPECT_EQ(detail->week(), 1);
    // By keyboard: Tab reaches "加入课程" (after the controls before it), Space presses it.
    for (int i = 0; i < 10 && !detail->subBtn()->hasFocus(); ++i)
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    ASSERT_TRUE(detail->subBtn()->hasFocus());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->topViewController() == m_grid; }, 8000));
    added = requestsTo(kAddCourse);
    ASSERT_EQ(added.size(), 2);
    // 601 is the course offered on Monday 9–10; the clash test offers it there too.
    EXPECT_EQ(added[1].query.queryItemValue("Id"), "601");
    EXPECT_EQ(added[1].query.queryItemValue("Week"), "1");
    EXPECT_EQ(added[1].query.queryItemValue("IsEvenWeek"), "true");
    EXPECT_TRUE(courseButton(m_grid, "音乐鉴赏@艺术楼101"));
}

// What a slot offers: nothing (the picture), a refusal (no picture), and a
// screen without a date, which asks nothing.
TEST_F(CourseTest, EmptyRefusedAndDatelessOffers)
{
    // Sunday, section 1: nothing offered.
    CurriculumAddViewController* add = openAdd(1, 6);
    ASSERT_TRUE(add);
    EXPECT_TRUE(cards(add).isEmpty());
    ASSERT_TRUE(add->tipsImageView()->isVisible());
    // The empty picture spans the view's width, is square and sits centred in height to within one
    // pixel.
    const QRect picture = add->tipsImageView()->geometry();
    EXPECT_EQ(picture.width(), add->view()->width());
    EXPECT_EQ(picture.height(), picture.width());
    EXPECT_NEAR(picture.center().y(), add->view()->height() / 2.0, 1);
    // Popped without running events. The next openAdd taps the grid again.
    nav()->popViewControllerAnimated(false);

    // A campus refusal whose message should come back as the toast.
    m_servers.scriptNextReplies(kGetOtherCourse, {{standin::ScriptedReply::Kind::CampusCode, 0, "参数错误"}});
    add = openAdd(9, 1);
    ASSERT_TRUE(add);
    EXPECT_TRUE(cards(add).isEmpty());
    // A refusal shows no cards and, unlike an empty offer, no picture.
    EXPECT_FALSE(add->tipsImageView()->isVisible());
    EXPECT_TRUE(toastTexts().contains("参数错误"));
    nav()->popViewControllerAnimated(false);

    // A day outside 1 to 7 (no real server sends one): no weekday name.
    QJsonObject odd = course(700, "夜校", 9, 9, 10);
    offerOneCourse(odd);
    add = openAdd(9, 1);
    ASSERT_TRUE(add);
    ASSERT_EQ(cards(add).size(), 1);
    // An empty weekday name leaves only the space after the colon.
    EXPECT_EQ(cards(add).at(0)->rowView(3)->label()->text(), "节数： 第9-10节");
    nav()->popViewControllerAnimated(false);

    // The count is taken first, so the check after the push can prove the dateless screen asked
    // for nothing.
    const int before = requestCount(kGetOtherCourse);
    auto* dateless = new CurriculumAddViewController;
    // Only a section is set, with no date or week.
    dateless->setSection(3);
    nav()->pushViewController(dateless, false);
    TestDriver::processEvents();
    EXPECT_EQ(requestCount(kGetOtherCourse), before);
    EXPECT_EQ(busyOverlays(dateless), 0);
    EXPECT_FALSE(dateless->tipsImageView()->isVisible());
}

// A clash is refused and the screen stays; a late answer after the screen
// closed still replaces the timetable and pops nothing.
TEST_F(CourseTest, ClashStaysAndLateAnswerStillLands)
{
    // Monday 9–10 is taken by 音乐鉴赏 (509); 601 is offered there.
    auto* add = new CurriculumAddViewController;
    // Monday of week 1, set directly rather than through the grid.
    add->setDate("2026-09-07");
    add->setSection(9);
    add->setWeek(1);
    nav()->pushViewController(add, false);
    ASSERT_TRUE(idle(add));
    ASSERT_EQ(cards(add).size(), 1);
    ASSERT_TRUE(TestDriver::tap(cards(add).at(0)->actionBtn()));
    // Waits for the add request to be answered.
    ASSERT_TRUE(idle(add));
    EXPECT_TRUE(toastTexts().contains("该时段已有课程"));
    // A refused add keeps the add screen on top.
    EXPECT_EQ(nav()->topViewController(), add);
    nav()->popViewControllerAnimated(false);

    add = openAdd(9, 1);
    ASSERT_TRUE(add);
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    // Delays only the next add answer, so it arrives after the pop below.
    m_servers.scriptNextReplies(kAddCourse, {slow});
    ASSERT_TRUE(TestDriver::tap(cards(add).at(0)->actionBtn()));
    // Closes the add screen before its answer comes.
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    ASSERT_TRUE(testsupport::waitUntil([&] { return courseButton(m_grid, "创新创业@教4-301") != nullptr; }, 8000));
    EXPECT_EQ(nav()->topViewController(), m_grid);
    // The stack keeps its two screens, so the late answer popped nothing below the grid.
    EXPECT_EQ(nav()->viewControllers().size(), 2);
}

// Weeks and sections no term can have (from a hostile server) show as a
// missing one does: on an offered course's card, its detail and the week list.
TEST_F(CourseTest, ImpossibleWeeksAndSectionsShowAsMissing)
{
    QJsonObject strange = course(700, "怪课", 2, 9, 10);
    // Each value fails differently: negative, far beyond any 32-bit int, and a fraction.
    strange["BeginWeek"] = -1;
    strange["EndWeek"] = 1099511627776.0;
    strange["BeginSection"] = -5;
    strange["EndSection"] = 2.5;
    offerOneCourse(strange);
    CurriculumAddViewController* add = openAdd(9, 1);
    ASSERT_TRUE(add);
    ASSERT_EQ(cards(add).size(), 1);
    // The impossible bounds show as empty on both sides of the dash.
    EXPECT_EQ(cards(add).at(0)->rowView(3)->label()->text(), "节数：周二 第-节");
    EXPECT_EQ(cards(add).at(0)->rowView(4)->label()->text(), "周数：第-周");
    ASSERT_TRUE(TestDriver::tap(cards(add).at(0)));
    CurriculumDetailViewController* detail = top<CurriculumDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(row(detail, 0, 3)->detailTextLabel()->text(), "第-节");
    EXPECT_EQ(row(detail, 0, 4)->detailTextLabel()->text(), "-周");
    nav()->popToViewController(m_grid, false);
    TestDriver::processEvents();

    // Four weeks are built; week 1 is left alone at index 0 and stays the current one.
    QJsonObject term = termTimetable(QDate(2026, 9, 7), 4);
    QJsonArray weeks = term["WeekList"].toArray();
    const QJsonValue labels[] = {-5, 2.5, 1099511627776.0};
    for (int i = 0; i < 3; ++i) {
        QJsonObject week = weeks[i + 1].toObject();
        week["Week"] = labels[i];
        weeks[i + 1] = week;
    }
    term["WeekList"] = weeks;
    scriptTimetable(term);
    // Makes the grid fetch again, so it takes up the scripted term.
    m_grid->bindingSuccess();
    ASSERT_TRUE(waitForFetch(m_grid));
    // Each impossible label leaves 第周 with nothing between.
    EXPECT_EQ(m_grid->popoverVc()->entries(), (QStringList{"第1周(本周)", "第周", "第周", "第周"}));
}

// A week label shows as the server gives it, in the week list and on an
// offered course's card; only what no term can have is left out.
TEST_F(CourseTest, WeekLabelsShowAsTheServerGivesThem)
{
    struct Case {
        const char* why;
        QJsonValue label;
        const char* shown;
    };
    const Case cases[] = {
        {"a number", 7, "第7周"},
        {"a number as text", "12", "第12周"},
        {"a number as text with spaces", " 5 ", "第5周"},
        {"a named week", "十", "第十周"},
        {"a week with its parity", "3(单)", "第3(单)周"},
        {"the week before teaching", 0, "第0周"},
        {"the same as text", "0", "第0周"},
        {"a negative number", -1, "第周"},
        {"a negative number as text", "-2", "第周"},
        {"a fraction", 2.5, "第周"},
        {"a fraction as text", "2.5", "第周"},
        {"an absurd number", 1e9, "第周"},
        {"empty text", "", "第周"},
        {"null", QJsonValue(QJsonValue::Null), "第周"},
        {"a Boolean", true, "第周"},
        {"an object", QJsonObject{{"Week", 4}}, "第周"},
    };
    const int n = int(std::size(cases));
    // One week more than the cases, so week 1 stays current and each case gets a week of its own.
    QJsonObject term = termTimetable(QDate(2026, 9, 7), n + 1);
    QJsonArray weeks = term["WeekList"].toArray();
    QStringList expected{"第1周(本周)"};
    for (int i = 0; i < n; ++i) {
        QJsonObject week = weeks[i + 1].toObject();
        week["Week"] = cases[i].label;
        weeks[i + 1] = week;
        expected.append(QString::fromUtf8(cases[i].shown));
    }
    term["WeekList"] = weeks;
    scriptTimetable(term);
    m_grid->bindingSuccess();
    ASSERT_TRUE(waitForFetch(m_grid));
    const QStringList entries = m_grid->popoverVc()->entries();
    // The size is checked before indexing, so a short list fails here and is never read past its
    // end.
    ASSERT_EQ(entries.size(), n + 1);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(entries.at(i + 1), expected.at(i + 1)) << cases[i].why;

    QJsonObject named = course(701, "书法", 2, 9, 10);
    named["BeginWeek"] = "三";
    // 0 is a label a term can have, so 第三-0周 is kept as given.
    named["EndWeek"] = 0;
    offerOneCourse(named);
    CurriculumAddViewController* add = openAdd(9, 1);
    ASSERT_TRUE(add);
    ASSERT_EQ(cards(add).size(), 1);
    EXPECT_EQ(cards(add).at(0)->rowView(4)->label()->text(), "周数：第三-0周");
    ASSERT_TRUE(TestDriver::tap(cards(add).at(0)));
    CurriculumDetailViewController* detail = top<CurriculumDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(row(detail, 0, 4)->detailTextLabel()->text(), "三-0周");
}

// The detail's shape for each way it is opened.
TEST_F(CourseTest, DetailRowsByMode)
{
    struct Case {
        const char* why;
        const char* course;   // on the grid, "" for an offered course
        int sections;
        int rows;
    };
    const Case cases[] = {
        {"a course the student added", "音乐鉴赏@艺术楼101", 2, 6},
        {"a course of the plan", "高等数学@教1-101", 1, 6},
        {"an offered course, even of Type 2", "", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CurriculumDetailViewController* detail = nullptr;
        // An empty title stands for an offered course built by hand.
        if (*c.course) {
            detail = openDetail(QString::fromUtf8(c.course));
        } else {
            detail = new CurriculumDetailViewController;
            // Type 2 and still no "删除" section: add mode decides the rows.
            detail->setDataInfo({{"Id", 601}, {"Course", "音乐鉴赏"}, {"Type", 2}});
            detail->setForAdd(true);
            nav()->pushViewController(detail, false);
            TestDriver::processEvents();
        }
        ASSERT_TRUE(detail);
        platform::TableView* table = detail->tableView();
        ASSERT_EQ(table->numberOfSections(), c.sections);
        EXPECT_EQ(table->numberOfRowsInSection(0), c.rows);
        if (c.sections == 2)
            EXPECT_EQ(TestDriver::textOf(row(detail, 1, 0)->findChild<platform::Label*>()), "删除");
        // The "加入课程" button is shown only in the five-row add mode.
        EXPECT_EQ(detail->subBtn()->isVisible(), c.rows == 5);
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
}

// Weeks with their parity, and a name that needs more than one line.
TEST_F(CourseTest, DetailTextsAndNameHeight)
{
    CurriculumDetailViewController* detail = openDetail("程序设计基础@实验楼305");
    ASSERT_TRUE(detail);
    EXPECT_EQ(row(detail, 0, 4)->detailTextLabel()->text(), "1-16周(单)");
    EXPECT_EQ(row(detail, 0, 3)->detailTextLabel()->text(), "第5-6节");
    EXPECT_EQ(row(detail, 0, 2)->detailTextLabel()->text(), "赵老师");
    const double shortHeight = detail->tableView()->rectForRowAtIndexPath({0, 0}).height();
    // A one-line name gets at least the table's row height and stays under 70.
    EXPECT_GE(shortHeight, detail->tableView()->rowHeight());
    EXPECT_LT(shortHeight, 70);
    ASSERT_TRUE(TestDriver::render(window(), shot("course-detail")));
    nav()->popViewControllerAnimated(false);

    auto* longName = new CurriculumDetailViewController;
    longName->setDataInfo({{"Course", "马克思主义基本原理概论与中国特色社会主义理论体系概论专题研究"}});
    nav()->pushViewController(longName, false);
    TestDriver::processEvents();
    // A name that wraps makes its row more than 20 taller.
    EXPECT_GT(longName->tableView()->rectForRowAtIndexPath({0, 0}).height(), shortHeight + 20);
    // Both parities or neither give no suffix; only even-only gives (双).
    EXPECT_EQ(CurriculumDetailViewController::isOddOrEvenWeek(true, true), "");
    EXPECT_EQ(CurriculumDetailViewController::isOddOrEvenWeek(false, false), "");
    EXPECT_EQ(CurriculumDetailViewController::isOddOrEvenWeek(false, true), "(双)");
}

// A screen reader reads what the student reads: a course of the grid with
// its day and sections, every value of its detail, and every line of an
// offered course's card.
TEST_F(CourseTest, AScreenReaderReadsTheCourseItsDetailAndTheCards)
{
    testsupport::advanceClock(2.0);
    CurriculumItemButton* english = courseButton(m_grid, "大学英语@教2-203");
    ASSERT_TRUE(english);
    const QVariantMap course = english->dataInfo();
    // Builds "weekday 第b-e节" from the button's own data with the grid's weekday naming.
    const QString where = QStringLiteral("%1 第%2-%3节")
                              .arg(CurriculumViewController::intergerdate2StringWeek(course.value("DayOfWeek").toInt()))
                              .arg(course.value("BeginSection").toInt())
                              .arg(course.value("EndSection").toInt());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(english)->text(QAccessible::Name), "大学英语@教2-203, " + where);

    CurriculumDetailViewController* detail = openDetail("大学英语@教2-203");
    ASSERT_TRUE(detail);
    // Everything a screen reader would read from the window, one entry per element.
    const QStringList read = testsupport::readAloud(window());
    QStringList rows{"课程名称, 大学英语"};
    for (int r = 1; r <= 4; ++r)
        rows << row(detail, 0, r)->textLabel()->text() + ", " + row(detail, 0, r)->detailTextLabel()->text();
    rows << "备注, 带词典";
    // where.section(' ', 1) drops the weekday. For example, "周一 第1-2节" becomes "第1-2节", which is
    // what the sections row reads.
    EXPECT_EQ(rows[3], "节数, " + where.section(' ', 1));
    for (const QString& line : rows)
        EXPECT_TRUE(read.contains(line)) << line.toStdString() << " not in " << read.join(" | ").toStdString();
    nav()->popViewControllerAnimated(false);

    CurriculumAddViewController* add = openAdd(9, 1);
    ASSERT_TRUE(add);
    ASSERT_EQ(cards(add).size(), 2);
    // A card is read as one line: the title, then each of its rows, joined by commas.
    EXPECT_TRUE(testsupport::readAloud(window()).contains(
        "摄影基础, 教师：冯老师, 教室：艺术楼203, 节数：周二 第9-10节, 周数：第1-18周(单)"))
        << testsupport::readAloud(window()).join(" | ").toStdString();
}

// A saved remark shows on the detail; a refused one keeps the old text and
// the editor open.
TEST_F(CourseTest, RemarkShowsOnceSaved)
{
    CurriculumDetailViewController* detail = openDetail("大学英语@教2-203");
    ASSERT_TRUE(detail);
    EXPECT_EQ(row(detail, 0, 5)->detailTextLabel()->text(), "带词典");

    ASSERT_TRUE(TestDriver::tap(row(detail, 0, 5)));
    auto* editor = top<KXTextViewEditViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textView()->text(), "带词典");
    // Scripted before typing, so the first save is refused.
    m_servers.scriptNextReplies(kSetCourseRemark, {{standin::ScriptedReply::Kind::CampusCode, 0, "保存失败"}});
    // Typing adds to the text already there, giving 带词典和笔.
    ASSERT_TRUE(TestDriver::type(editor->textView(), "和笔"));
    ASSERT_TRUE(TestDriver::tapText("保存", window()));
    ASSERT_TRUE(idle(editor));
    EXPECT_TRUE(toastTexts().contains("保存失败"));
    EXPECT_EQ(nav()->topViewController(), editor);
    // The refused text never reaches the detail.
    EXPECT_EQ(row(detail, 0, 5)->detailTextLabel()->text(), "带词典");

    testsupport::advanceClock(2.0);   // the toast goes
    // The second save gets the seeded answer, and the editor pops back to the detail.
    ASSERT_TRUE(TestDriver::tapText("保存", window()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->topViewController() == detail; }, 8000));
    const QList<standin::RecordedRequest> saved = requestsTo(kSetCourseRemark);
    // One request for the refusal and one for the save.
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1].query.queryItemValue("Id"), "502");
    EXPECT_EQ(saved[1].query.queryItemValue("Remark"), "带词典和笔");
    EXPECT_EQ(row(detail, 0, 5)->detailTextLabel()->text(), "带词典和笔");
    EXPECT_EQ(detail->dataInfo().value("Remark"), "带词典和笔");

    // A course without an id sends nothing.
    auto* editorWithoutId = new KXTextViewEditViewController;
    nav()->pushViewController(editorWithoutId, false);
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::tapText("保存", window()));
    // Still two: an editor without an id sent nothing and stays on top.
    EXPECT_EQ(requestCount(kSetCourseRemark), 2);
    EXPECT_EQ(nav()->topViewController(), editorWithoutId);
}

// Whenever the week list or a course screen goes, the keys land on the
// timetable: on the week title after the list (closed by Esc, by a chosen
// week or by a click outside it), on one of the timetable's controls after
// "加入课程" or "删除" bring the student back. Never on nothing.
TEST_F(CourseTest, TheKeysLandOnTheTimetableWhenAListOrScreenGoes)
{
    CurriculumTitleButton* title = m_grid->titleBtn();
    // The list counts as shown only once its view has loaded and is visible.
    auto weeksShown = [&] { return m_grid->popoverVc()->isViewLoaded() && m_grid->popoverVc()->view()->isVisible(); };
    auto openWeeks = [&] {
        testsupport::advanceClock(2.0);
        return TestDriver::tap(title) && weeksShown();
    };
    auto onTitle = [&](QWidget* focus) { return focus == title; };
    auto onTimetable = [&](QWidget* focus) {
        // Focus counts only on a visible widget inside the grid's view, or on the title, which
        // sits outside that view.
        return focus && focus->isVisible() && (m_grid->view()->isAncestorOf(focus) || focus == title);
    };
    struct Case {
        const char* name;
        std::function<bool()> act;
        std::function<bool(QWidget*)> landed;
    };
    // All cases run in one fixture, so each starts from what the one before it left.
    const Case cases[] = {
        {"week list, Esc", [&] { return openWeeks() && TestDriver::pressKey(Qt::Key_Escape) && !weeksShown(); }, onTitle},
        {"week list, a week chosen by Return",
         [&] { return openWeeks() && TestDriver::pressKey(Qt::Key_Down) && TestDriver::pressKey(Qt::Key_Return) && !weeksShown(); },
         onTitle},
        {"week list, a click outside",
         [&] { return openWeeks() && TestDriver::tapAt(window(), QPoint(20, 600)) && !weeksShown(); }, onTitle},
        {"加入课程",
         [&] {
             CurriculumAddViewController* add = openAdd(9, 1);
             return add && !cards(add).isEmpty() && TestDriver::tap(cards(add).at(0)->actionBtn())
                 && testsupport::waitUntil([&] { return nav()->topViewController() == m_grid; }, 8000);
         },
         onTimetable},
        {"删除",
         [&] {
             CurriculumDetailViewController* detail = openDetail("音乐鉴赏@艺术楼101");
             return detail && TestDriver::tap(row(detail, 1, 0))
                 && testsupport::waitUntil([&] { return nav()->topViewController() == m_grid; }, 8000);
         },
         onTimetable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.act());
        // Lets timed work due within a second run before focus is read.
        testsupport::advanceClock(1.0);
        TestDriver::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // On failure, names the class that holds focus, or "nothing".
        EXPECT_TRUE(c.landed(focus)) << (focus ? focus->metaObject()->className() : "nothing");
    }
}

// 备注 opens with the keys in its text; Tab there moves on to the next
// control and types nothing.
TEST_F(CourseTest, RemarkOpensInItsTextAndTabMovesOn)
{
    CurriculumDetailViewController* detail = openDetail("大学英语@教2-203");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(TestDriver::tap(row(detail, 0, 5)));
    auto* editor = top<KXTextViewEditViewController>();
    ASSERT_TRUE(editor);
    // Lets the editor's timed work run before focus is read.
    testsupport::advanceClock(1.0);
    TestDriver::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor->textView());
    // typeText goes to whatever has focus, so the appended text also proves focus is in the
    // editor.
    ASSERT_TRUE(TestDriver::typeText(QStringLiteral("和笔")));
    EXPECT_EQ(editor->textView()->text(), "带词典和笔");
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    // Tab added no character.
    EXPECT_EQ(editor->textView()->text(), "带词典和笔");
    EXPECT_NE(QApplication::focusWidget(), editor->textView());
    // Focus moved on rather than being dropped.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}
