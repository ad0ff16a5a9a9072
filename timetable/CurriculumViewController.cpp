/*
 * Runs the timetable screen: a fixed top bar of day headers above a vertically scrolling grid of 7
 * day columns by 12 sections, with course tiles laid over a grid of slot buttons. Timetable data
 * reaches m_dataInfo through CurriculumDataManager's observer; reloadDataWithCurrentWeek then
 * builds the week list, finds the current week and calls refreshViewsAtWeek, which fills the
 * headers and tiles for one week. The week is chosen in a popover opened from the title button,
 * and the popover's selected index plus one is the week number used for the grid, the add screen
 * and the detail screen. Tapping an empty slot moves a "+" onto it that opens the add screen;
 * tapping a tile opens the course detail.
 */
#include "timetable/CurriculumViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIViewNIB.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "timetable/CurriculumAddViewController.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumItemView.h"
#include "timetable/CurriculumSettingViewController.h"
#include "timetable/CurriculumTitleButton.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QtMath>

namespace {

// Grid metrics in points: the section-number column, the top bar and one section row; 7 days × 12
// sections give 84 slot buttons.
constexpr double kLeftWidth = 24;
constexpr double kTopHeight = 32;
constexpr double kSectionHeight = 45;
constexpr int kSections = 12;
constexpr int kDays = 7;

QColor hex(const char* text)
{
    return GVGlobalConfig::colorWithHexString(QString::fromLatin1(text));
}

QString text(const QVariant& value)
{
    return platform::availableStringValue(value);
}

// Keeps only the map items of a list; a value that is not a list, and items that are not maps,
// drop out, so malformed data gives fewer entries rather than a failure.
QList<QVariantMap> dictionaries(const QVariant& list)
{
    QList<QVariantMap> maps;
    if (list.typeId() != QMetaType::QVariantList)
        return maps;
    for (const QVariant& item : list.toList())
        if (item.typeId() == QMetaType::QVariantMap)
            maps.append(item.toMap());
    return maps;
}

// Lines of half a point: one device pixel wide.
void placeLine(QWidget* line, const QRectF& frame)
{
    // Each side is raised to at least 1, e.g. the 0.5-wide rules passed by layoutGrid come out 1
    // wide.
    platform::View::setFrame(line, QRectF(frame.x(), frame.y(), qMax<qreal>(frame.width(), 1),
                                          qMax<qreal>(frame.height(), 1)));
}

} // namespace

CurriculumViewController::CurriculumViewController(QObject* parent) : platform::ViewController(parent) {}

CurriculumViewController::~CurriculumViewController()
{
    // The bar holds the title button while it shows it.
    delete m_titleBtn.data();
}

// Entries whose button is null are left out of the list returned.
QList<CurriculumItemButton*> CurriculumViewController::curriculumItemButtonEntry() const
{
    QList<CurriculumItemButton*> buttons;
    for (const CourseItem& item : m_curriculumItemButtonEntry)
        if (item.button)
            buttons.append(item.button);
    return buttons;
}

void CurriculumViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    view()->setBackgroundColor(Qt::white);
    // The subviews exist before the observer below is attached, since each data change redraws
    // into them.
    setupSubviews();

    QPointer<CurriculumViewController> self(this);
    auto* setting = new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("curriculum_setting"))
            .withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal),
        [self] {
            if (self)
                self->curriculumSetting();
        });
    setting->setObjectName(QStringLiteral("curriculumSetting"));
    setting->setAccessibilityLabel(QStringLiteral("设置"));
    navigationItem()->setRightBarButtonItem(setting);

    CurriculumDataManager& manager = CurriculumDataManager::sharedInstance();
    manager.initialLocalData();
    // Anything that is not a map is ignored; each map replaces the whole m_dataInfo and redraws
    // the chosen week.
    manager.observeDataInfo(this, [this](const QVariant& value) {
        if (value.typeId() != QMetaType::QVariantMap)
            return;
        const bool first = !m_hasDataInfo;
        m_dataInfo = value.toMap();
        m_hasDataInfo = true;
        reloadDataWithCurrentWeek(first);
    });
    // Fetches from the server, with the busy overlay only while no timetable is stored yet.
    checkRefreshNetworkIfNeedShowHud();
}

void CurriculumViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Coming back from another screen clears any "+" left on a slot.
    curriculumItemAddButton()->hide();
}

void CurriculumViewController::setupSubviews()
{
    // The grid area: section column and slot area.
    m_backgroundView = new platform::ScrollView(view());
    m_backgroundView->setObjectName(QStringLiteral("curriculumGrid"));
    m_backgroundView->setBounces(false);
    m_backgroundView->setShowsHorizontalScrollIndicator(false);
    platform::Layer::setBackgroundColor(m_backgroundView, hex("#c9f5ff"));
    QWidget* content = m_backgroundView->contentView();

    m_leftItemViewsBoarder = new platform::View(content);
    m_leftItemViewsBoarder->setBackgroundColor(hex("#e4faff"));
    // One number label and one bottom rule per section, 1 to 12; index k of both lists belongs to
    // section k + 1.
    for (int k = 1; k <= kSections; ++k) {
        platform::Label* label = CurriculumItemView::createLabel(m_leftItemViewsBoarder);
        label->setFont(platform::Font::systemFont(10));
        label->setText(QString::number(k));
        m_leftItemViewEntry.append(label);
        m_leftItemLines.append(CurriculumItemView::createLine(m_leftItemViewsBoarder));
    }
    m_leftItemViewsBoarderLine = CurriculumItemView::createLine(m_leftItemViewsBoarder);

    m_curriculumBoarder = new platform::View(content);
    m_curriculumBoarder->setObjectName(QStringLiteral("curriculumBoarder"));
    m_curriculumBoarder->setBackgroundColor(Qt::transparent);
    const platform::Image slotImage =
        platform::Image::named(QStringLiteral("curriculum_item_bg")).resizableWithCapInsets(QMarginsF(20, 20, 20, 20));
    // Slot t sits at column t % 7 and row t / 7, e.g. t = 15 is column 1 and row 2, read out as 周二
    // 第3节.
    for (int t = 0; t < kDays * kSections; ++t) {
        auto* slot = new platform::Button(platform::Button::Custom, m_curriculumBoarder);
        slot->setObjectName(QStringLiteral("curriculumSlot%1").arg(t));
        slot->setAccessibleName(QStringLiteral("%1 第%2节").arg(intergerdate2StringWeek(t % kDays + 1)).arg(t / kDays + 1));
        // The tag carries the slot index to curriculumItemBgButtonTouched, which copies it onto
        // the "+".
        slot->setProperty("tag", t);
        for (auto state : {platform::Button::Normal, platform::Button::Highlighted, platform::Button::Selected})
            slot->setBackgroundImage(slotImage, state);
        QPointer<CurriculumViewController> self(this);
        slot->addTarget([self, slot] {
            if (self)
                self->curriculumItemBgButtonTouched(slot);
        });
        m_curriculumItemBgButtonEntry.append(slot);
    }
    // Made now, as a child of the board created just above, so that it lies in the slots' own
    // coordinates.
    curriculumItemAddButton();

    // The top bar: month label and day headers.
    m_topItemViewsBoarder = new platform::View(view());
    m_topItemViewsBoarder->setBackgroundColor(hex("#e4faff"));
    m_topItemViewsBoarderLine = CurriculumItemView::createLine(m_topItemViewsBoarder);
    topLeftLabel();
    for (int i = 0; i < kDays; ++i) {
        auto* header = new CurriculumItemView(m_topItemViewsBoarder);
        header->setObjectName(QStringLiteral("curriculumDay%1").arg(i));
        m_topItemViewEntry.append(header);
    }
    // Placed at once; viewWillLayoutSubviews places everything again on each layout.
    layoutGrid();
}

platform::Label* CurriculumViewController::topLeftLabel()
{
    if (!m_topLeftLabel) {
        // Touches view() first, because the label's parent belongs to the loaded view.
        view();
        m_topLeftLabel = CurriculumItemView::createLabel(m_topItemViewsBoarder);
        m_topLeftLabel->setObjectName(QStringLiteral("curriculumMonth"));
        m_topLeftLabel->setFont(platform::Font::systemFont(10));
    }
    return m_topLeftLabel;
}

platform::Button* CurriculumViewController::curriculumItemAddButton()
{
    if (!m_curriculumItemAddButton) {
        view();
        m_curriculumItemAddButton = new platform::Button(platform::Button::Custom, m_curriculumBoarder);
        m_curriculumItemAddButton->setObjectName(QStringLiteral("curriculumAddButton"));
        m_curriculumItemAddButton->setAccessibleName(QStringLiteral("添加课程"));
        const platform::Image background = platform::Image::named(QStringLiteral("curriculum_add_bg"));
        const platform::Image icon = platform::Image::named(QStringLiteral("curriculum_add_icon"));
        for (auto state : {platform::Button::Normal, platform::Button::Highlighted, platform::Button::Selected}) {
            m_curriculumItemAddButton->setBackgroundImage(background, state);
            m_curriculumItemAddButton->setImage(icon, state);
        }
        // Starts hidden. Until a slot is tapped its tag is unset and reads as 0, so layoutGrid
        // places it on slot 0 meanwhile.
        m_curriculumItemAddButton->hide();
        QPointer<CurriculumViewController> self(this);
        m_curriculumItemAddButton->addTarget([self] {
            if (self)
                self->curriculumItemAddButtonTouched();
        });
    }
    return m_curriculumItemAddButton;
}

CurriculumTitleButton* CurriculumViewController::titleBtn()
{
    if (!m_titleBtn) {
        // Made without a parent: the navigation bar holds it while it is the title view, and the
        // destructor deletes it.
        m_titleBtn = new CurriculumTitleButton;
        m_titleBtn->setObjectName(QStringLiteral("curriculumTitleButton"));
        m_titleBtn->resize(int(CurriculumTitleButton::kWidth), 44);
        // The title is moved 20 points left; setTitleBtnTitle then sets the arrow's inset for each
        // title.
        m_titleBtn->setTitleInsets(QMarginsF(-20, 0, 20, 0));
        QPointer<CurriculumViewController> self(this);
        m_titleBtn->addTarget([self] {
            if (self)
                self->toggleMenu();
        });
    }
    return m_titleBtn;
}

KXPopoverViewController* CurriculumViewController::popoverVc()
{
    if (!m_popoverVc) {
        // Made once; this controller receives its selections and its hiding.
        m_popoverVc = new KXPopoverViewController(this);
        m_popoverVc->setDelegate(this);
    }
    return m_popoverVc;
}

double CurriculumViewController::columnWidth() const
{
    // Called only once the view exists.
    return (const_cast<CurriculumViewController*>(this)->view()->width() - kLeftWidth) / kDays;
}

// Whole pixels from the running edges, so that neighbouring slots meet.
QRectF CurriculumViewController::slotRect(int column, int row, int rows) const
{
    const double w = columnWidth();
    // With w ≈ 50.14, column 1 runs from round(50.14) = 50 to round(100.29) = 100 and column 2
    // from 100 to 150, so each right edge is the next left edge and widths may differ by one.
    const double left = qRound(column * w);
    const double right = qRound((column + 1) * w);
    // The vertical position needs no rounding, as 45 is a whole number.
    return QRectF(left, row * kSectionHeight, right - left, rows * kSectionHeight);
}

void CurriculumViewController::viewWillLayoutSubviews()
{
    layoutGrid();
}

void CurriculumViewController::layoutGrid()
{
    // Nothing to place until setupSubviews has made the views.
    if (!m_backgroundView)
        return;
    const QRectF bounds = view()->bounds();
    const double w = columnWidth();
    const double gridHeight = kSections * kSectionHeight;

    m_topItemViewsBoarder->setFrame(QRectF(0, 0, bounds.width(), kTopHeight));
    placeLine(m_topItemViewsBoarderLine, QRectF(0, kTopHeight - 0.5, bounds.width(), 0.5));
    m_topLeftLabel->setFrame(QRectF(0, 1, kLeftWidth, kTopHeight / 2));
    for (int i = 0; i < m_topItemViewEntry.size(); ++i)
        m_topItemViewEntry[i]->setFrame(QRectF(qRound(23.5 + i * w), 0, slotRect(i, 0).width(), kTopHeight));

    // The scroll view fills the space under the top bar, with a height never below zero; its
    // content is the whole grid of 12 × 45 = 540 points.
    m_backgroundView->setFrame(QRectF(0, kTopHeight, bounds.width(), qMax<qreal>(0, bounds.height() - kTopHeight)));
    m_backgroundView->setContentSize(QSizeF(bounds.width(), gridHeight));
    m_leftItemViewsBoarder->setFrame(QRectF(0, 0, kLeftWidth, gridHeight));
    placeLine(m_leftItemViewsBoarderLine, QRectF(kLeftWidth - 0.5, 0, 0.5, gridHeight));
    for (int k = 0; k < m_leftItemViewEntry.size(); ++k) {
        m_leftItemViewEntry[k]->setFrame(QRectF(0, k * kSectionHeight, kLeftWidth, kSectionHeight));
        placeLine(m_leftItemLines[k], QRectF(0, (k + 1) * kSectionHeight - 0.5, kLeftWidth, 0.5));
    }
    // Raised over the section rules so that the vertical border is drawn on top of them.
    m_leftItemViewsBoarderLine->raise();

    m_curriculumBoarder->setFrame(QRectF(kLeftWidth, 0, bounds.width() - kLeftWidth, gridHeight));
    for (int t = 0; t < m_curriculumItemBgButtonEntry.size(); ++t)
        m_curriculumItemBgButtonEntry[t]->setFrame(slotRect(t % kDays, t / kDays));
    if (m_curriculumItemAddButton) {
        // The "+" is placed again on the slot its tag names, also while hidden.
        const int tag = m_curriculumItemAddButton->property("tag").toInt();
        m_curriculumItemAddButton->setFrame(slotRect(tag % kDays, tag / kDays));
    }
    for (const CourseItem& item : m_curriculumItemButtonEntry) {
        if (!item.container || !item.button)
            continue;
        // A course on sections 3 to 4 covers 4 − 3 + 1 = 2 rows, a 90-point container at y = 90;
        // its button is inset 1 point on each side, which leaves a gap between neighbouring tiles.
        const QRectF frame = slotRect(item.day - 1, item.begin - 1, item.end - item.begin + 1);
        item.container->setGeometry(frame.toRect());
        item.button->setFrame(QRectF(1, 1, frame.width() - 2, frame.height() - 2));
    }
}

QString CurriculumViewController::intergerdate2StringWeek(qint64 day)
{
    static const QStringList names{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                   QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                   QStringLiteral("周日")};
    // 1 to 7 give Monday to Sunday; any other number gives an empty string.
    return day >= 1 && day <= 7 ? names.at(int(day - 1)) : QString();
}

namespace {

QString wholeNumberText(const QVariant& value, qint64 last)
{
    // The number's text only if it is a whole number from 1 to last, else an empty string.
    const std::optional<qint64> number = platform::wholeNumberInRange(value, 1, last);
    return number ? QString::number(*number) : QString();
}

} // namespace

QString CurriculumViewController::weekNumberText(const QVariant& week)
{
    // Some schools name their weeks ("十", "3(单)"); such a label is shown as
    // it comes. A number, or text that reads as one, is shown only when a term
    // can have that week: 0 (a preparation week) to 53, as no term is longer
    // than a year.
    if (week.typeId() == QMetaType::QString && !platform::numberValue(week))
        return week.toString();
    // A number outside 0 to 53 gives an empty label, so the week list shows "第周" for it.
    const std::optional<qint64> number = platform::wholeNumberInRange(week, 0, 53);
    return number ? QString::number(*number) : QString();
}

QString CurriculumViewController::sectionNumberText(const QVariant& section)
{
    return wholeNumberText(section, kSections);
}

bool CurriculumViewController::checkIfCurrentWeekWithBeginDate(const QVariant& beginDate, const QVariant& endDate)
{
    // The real instant, not the zone-shifted one: shifting it and then
    // reading it in a zone again would count the offset twice. Days are the
    // days of the zone the server's dates are midnights in, so that a device
    // in another zone marks the same week.
    const QDateTime begin = serverDay(text(beginDate));
    const QDateTime end = serverDay(text(endDate));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::Clock::nowMSecs()).toTimeZone(begin.timeZone());
    // A day equal to the begin date or the end date counts as this week at any hour; otherwise now
    // must lie strictly between the two instants.
    if (begin.date() == now.date() || end.date() == now.toTimeZone(end.timeZone()).date())
        return true;
    return now > begin && now < end;
}

QDateTime CurriculumViewController::serverDay(const QString& serverDate)
{
    return serverDay(serverDate, platform::Clock::timeZone());
}

QDateTime CurriculumViewController::serverDay(const QString& serverDate, const QTimeZone& deviceZone)
{
    const QDateTime instant = GVGlobalConfig::formattingToDate(serverDate);
    // Matches the "/Date(ms±hhmm)/" form; only its trailing offset is read here, while the instant
    // itself comes from formattingToDate.
    static const QRegularExpression offset(QStringLiteral("^/Date\\(-?\\d+([+-])(\\d\\d)(\\d\\d)\\)/$"));
    const QRegularExpressionMatch m = offset.match(serverDate);
    // Without an offset the day is read in the zone passed in, by default the device's.
    if (!m.hasMatch())
        return instant.toTimeZone(deviceZone);
    // For example "+0800" gives (8 · 60 + 0) · 60 = 28800 seconds, a zone eight hours ahead of
    // UTC.
    const int seconds = (m.captured(2).toInt() * 60 + m.captured(3).toInt()) * 60;
    return instant.toTimeZone(QTimeZone(m.captured(1) == QLatin1String("-") ? -seconds : seconds));
}

QStringList CurriculumViewController::initialWeekList()
{
    QStringList weeks;
    const QList<QVariantMap> entries = dictionaries(m_dataInfo.value(QStringLiteral("WeekList")));
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap& week = entries[i];
        // If several weeks match, the last one wins; if none does, m_currentWeek keeps its earlier
        // value.
        if (checkIfCurrentWeekWithBeginDate(week.value(QStringLiteral("BeginDate")),
                                            week.value(QStringLiteral("EndDate"))))
            m_currentWeek = i;
        // Labels follow the list's order, so list index i is week number i + 1 everywhere else on
        // this screen.
        weeks.append(QStringLiteral("第%1周").arg(weekNumberText(week.value(QStringLiteral("Week")))));
    }
    return weeks;
}

void CurriculumViewController::reloadDataWithCurrentWeek(bool first)
{
    // first is not read; whether the title has been set up is tracked by m_weekTitleShown.
    Q_UNUSED(first);
    m_weekList = initialWeekList();
    KXPopoverViewController* popover = popoverVc();
    if (m_weekList.isEmpty()) {
        // No weeks: nothing to choose and nothing to show.
        popover->setEntries({});
        popover->reloadData();
        showWeekTitle(false);
        curriculumItemAddButton()->hide();
        initialtopItemViewEntryWithDataEntry({});
        initialCurriculumItems({});
        return;
    }
    // A remembered index may lie beyond a shorter list.
    if (m_currentWeek >= m_weekList.size())
        m_currentWeek = 0;
    QStringList entries = m_weekList;
    // Only the popover's entries carry the mark, e.g. "第5周(本周)"; m_weekList stays plain.
    entries[m_currentWeek] = QStringLiteral("%1(本周)").arg(entries[m_currentWeek]);
    popover->setEntries(entries);

    // The first time weeks appear the current week is selected and the title shown; later reloads
    // keep the chosen week and reset only a selection outside the list, to the first week.
    if (!m_weekTitleShown) {
        popover->setSelected(m_currentWeek);
        showWeekTitle(true);
        setTitleBtnTitle(entries.at(m_currentWeek));
        initialPopoverVc();
    } else if (popover->selected() < 0 || popover->selected() >= entries.size()) {
        popover->setSelected(0);
        setTitleBtnTitle(entries.at(0));
    }
    popover->reloadData();
    // The week drawn is the selected index plus one, matched against each day's "HowWeek".
    refreshViewsAtWeek(popover->selected() + 1);
}

void CurriculumViewController::showWeekTitle(bool shown)
{
    m_weekTitleShown = shown;
    if (shown) {
        navigationItem()->setTitleView(titleBtn());
    } else {
        navigationItem()->setTitleView(nullptr);
        // Hidden as well, since the bar may still hold the button it showed.
        if (m_titleBtn)
            m_titleBtn->hide();
    }
}

void CurriculumViewController::refreshViewsAtWeek(int week)
{
    QList<QVariantMap> courses;
    QList<QVariantMap> headers;
    for (const QVariantMap& day : dictionaries(m_dataInfo.value(QStringLiteral("XLInfoList")))) {
        // A day without a "HowWeek" reads as −1 and so belongs to no week.
        if (platform::integerValue(day.value(QStringLiteral("HowWeek")), -1) != week)
            continue;
        // Seven columns: any further day of the week has no place.
        if (headers.size() == kDays)
            break;
        const qint64 dayOfWeek = platform::integerValue(day.value(QStringLiteral("DayOfWeek")));
        for (QVariantMap course : dictionaries(day.value(QStringLiteral("DayCourseList")))) {
            // Each course gets its day's "DayOfWeek", which tile placement and the detail screen
            // read.
            course.insert(QStringLiteral("DayOfWeek"), day.value(QStringLiteral("DayOfWeek")));
            courses.append(course);
        }
        const QString month = QStringLiteral("%1月").arg(text(day.value(QStringLiteral("Month"))));
        // The month label follows the week's Monday; a week without one keeps the month shown
        // before.
        if (dayOfWeek == 1)
            topLeftLabel()->setText(month);
        // On the 1st the header shows the month, e.g. "3月", instead of "1".
        const bool firstOfMonth = platform::integerValue(day.value(QStringLiteral("Day"))) == 1;
        // Headers fill the columns in the order the days arrive, while tiles are placed by their
        // own "DayOfWeek".
        headers.append(QVariantMap{
            {QStringLiteral("Day"), firstOfMonth ? month : text(day.value(QStringLiteral("Day")))},
            {QStringLiteral("DayOfWeek"), intergerdate2StringWeek(dayOfWeek)},
            {QStringLiteral("Date"), day.value(QStringLiteral("Date"))},
        });
    }
    initialtopItemViewEntryWithDataEntry(headers);
    initialCurriculumItems(courses);
}

void CurriculumViewController::initialtopItemViewEntryWithDataEntry(const QList<QVariantMap>& dataEntry)
{
    for (int i = 0; i < m_topItemViewEntry.size(); ++i) {
        CurriculumItemView* header = m_topItemViewEntry[i];
        // A column without a day this week is emptied, not left showing
        // (and sending) the day of the week shown before.
        const QVariantMap record = dataEntry.value(i);
        header->topLabel()->setText(text(record.value(QStringLiteral("Day"))));
        header->bottomLabel()->setText(text(record.value(QStringLiteral("DayOfWeek"))));
        // The record is kept on the header, where the "+" reads the column's date.
        header->setDataInfo(record);
    }
}

void CurriculumViewController::initialCurriculumItems(const QList<QVariantMap>& items)
{
    clearCurriculumItemButtons();
    for (const QVariantMap& item : items)
        addCurriculumItemButtonWithCurriculumItemDataInfo(item);
    // Rebuilt after the tiles change, because the tab order depends on which slots they cover.
    orderTabStops();
}

// Tab goes through the grid as it is read: row by row, a course where it
// begins, a "+" right after its slot. A slot under a course shows nothing
// and is no stop.
void CurriculumViewController::orderTabStops()
{
    QHash<int, QList<QWidget*>> courseAt;
    QSet<int> covered;
    for (const CourseItem& course : std::as_const(m_curriculumItemButtonEntry)) {
        if (!course.button)
            continue;
        // Keyed by the slot of the course's first section, e.g. day 3 from section 2 is (2 − 1) ·
        // 7 + 3 − 1 = 9.
        courseAt[(course.begin - 1) * kDays + course.day - 1] << course.button;
        for (int row = course.begin; row <= course.end; ++row)
            covered.insert((row - 1) * kDays + course.day - 1);
    }
    platform::Button* add = m_curriculumItemAddButton;
    // −1 while the "+" is hidden, so no slot is followed by it.
    const int addAt = add && !add->isHidden() ? add->property("tag").toInt() : -1;
    QList<QWidget*> order;
    for (int t = 0; t < m_curriculumItemBgButtonEntry.size(); ++t) {
        order << courseAt.value(t);
        platform::Button* slot = m_curriculumItemBgButtonEntry[t];
        slot->setFocusPolicy(covered.contains(t) ? Qt::NoFocus : Qt::TabFocus);
        if (!covered.contains(t))
            order << slot;
        if (t == addAt)
            order << add;
    }
    // Chains the stops pairwise in grid order, first to last.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void CurriculumViewController::clearCurriculumItemButtons()
{
    // Hidden and kept for the next week: making 40 buttons anew on every
    // week change costs more than the frame has.
    for (const CourseItem& item : m_curriculumItemButtonEntry) {
        // An entry whose container is gone is dropped, not pooled.
        if (!item.container)
            continue;
        item.container->hide();
        m_curriculumItemButtonPool.append(item);
    }
    m_curriculumItemButtonEntry.clear();
}

void CurriculumViewController::addCurriculumItemButtonWithCurriculumItemDataInfo(const QVariantMap& dataInfo)
{
    const qint64 b = platform::integerValue(dataInfo.value(QStringLiteral("BeginSection")));
    const qint64 e = platform::integerValue(dataInfo.value(QStringLiteral("EndSection")));
    const qint64 d = platform::integerValue(dataInfo.value(QStringLiteral("DayOfWeek")));
    // Outside the grid, or ending before it begins: there is no place that
    // would show it truthfully.
    if (b < 1 || e > kSections || e < b || d < 1 || d > kDays)
        return;

    const QString title = QStringLiteral("%1@%2").arg(text(dataInfo.value(QStringLiteral("Course"))),
                                                      text(dataInfo.value(QStringLiteral("Room"))));
    // The course's button of last week where there is one: its text is laid
    // out already (most courses come back week after week).
    m_curriculumItemButtonPool.removeIf([](const CourseItem& kept) { return !kept.container || !kept.button; });
    CourseItem item;
    if (!m_curriculumItemButtonPool.isEmpty()) {
        // Prefers a kept tile with the same title and otherwise takes the first kept one.
        qsizetype reuse = 0;
        for (qsizetype i = 0; i < m_curriculumItemButtonPool.size(); ++i) {
            if (m_curriculumItemButtonPool.at(i).button->title() == title) {
                reuse = i;
                break;
            }
        }
        item = m_curriculumItemButtonPool.takeAt(reuse);
    }
    // Made anew only when the pool held nothing to reuse.
    if (!item.container || !item.button) {
        // Clear and never painted: a bare widget costs nothing per frame.
        item.container = new QWidget(m_curriculumBoarder);
        item.button = new CurriculumItemButton(item.container);
        // What shows through the slots is the screen's own background.
        if (auto* background = qobject_cast<platform::View*>(view()))
            item.button->setBackdropColor(background->backgroundColor());
        setCornerRadius(item.button, 5);
        QPointer<CurriculumViewController> self(this);
        // Held weakly, so a tap after the tile is deleted does nothing.
        QPointer<CurriculumItemButton> weakButton(item.button);
        item.button->addTarget([self, weakButton] {
            if (self && weakButton)
                self->curriculumItemButtonTouched(weakButton);
        });
    }
    QWidget* container = item.container;
    CurriculumItemButton* button = item.button;
    button->setDataInfo(dataInfo);
    button->setTitle(title);
    // Heard without the grid around it: the day and sections go with it.
    button->setAccessibleName(QStringLiteral("%1, %2 第%3-%4节").arg(title, intergerdate2StringWeek(d)).arg(b).arg(e));

    // Without an "Id" the course takes its colour by its name.
    const QVariant id = dataInfo.value(QStringLiteral("Id"));
    // The "id:" and "name:" prefixes keep an Id and a course name with the same text apart as
    // colour keys.
    const QString key = platform::isNullValue(id) || text(id).isEmpty()
        ? QStringLiteral("name:") + text(dataInfo.value(QStringLiteral("Course")))
        : QStringLiteral("id:") + text(id);
    const platform::Image color = m_curriculumColorImageManager.colorImageForCurriculumName(key);
    // Pressed images are made once per key, each the course colour passed through
    // addingToColorChannels(-25), and reused by every tile of that course.
    auto pressed = m_pressedColorImages.constFind(key);
    if (pressed == m_pressedColorImages.constEnd())
        pressed = m_pressedColorImages.insert(key, color.addingToColorChannels(-25));
    button->setColorImages(color, *pressed);

    // Recorded with its day and sections so that layoutGrid and orderTabStops can place it again
    // later.
    m_curriculumItemButtonEntry.append(CourseItem{container, button, int(d), int(b), int(e)});
    const QRectF frame = slotRect(int(d - 1), int(b - 1), int(e - b + 1));
    container->setGeometry(frame.toRect());
    button->setFrame(QRectF(1, 1, frame.width() - 2, frame.height() - 2));
    container->show();
}

void CurriculumViewController::setTitleBtnTitle(const QString& title)
{
    CurriculumTitleButton* button = titleBtn();
    button->setTitle(title);
    button->setAccessibleName(title);
    // Titles longer than four characters, such as "第5周(本周)", move the arrow by 100 points; shorter
    // ones, such as "第12周", by 57.
    const double inset = title.size() > 4 ? 100 : 57;
    button->setArrowInsets(QMarginsF(inset, 0, -inset, 0));
}

void CurriculumViewController::initialPopoverVc()
{
    platform::NavigationController* nav = navigationController();
    // Without a navigation controller there is no view to lay the list over.
    if (!nav)
        return;
    QWidget* popoverView = popoverVc()->view();
    // Laid over the navigation controller's whole view but hidden, with the list already scrolled
    // to the selected week, ready for toggleMenu.
    popoverView->hide();
    popoverView->setParent(nav->view());
    popoverView->setGeometry(nav->view()->rect());
    popoverVc()->layoutViewNow();
    popoverVc()->locateToSelectedCell();
}

void CurriculumViewController::toggleMenu()
{
    platform::NavigationController* nav = navigationController();
    if (!nav)
        return;
    QWidget* popoverView = popoverVc()->view();
    // Parent and geometry are set again each time, so the list covers the navigation view at its
    // current size.
    popoverView->setParent(nav->view());
    popoverView->setGeometry(nav->view()->rect());
    popoverView->raise();
    popoverView->show();
    popoverVc()->layoutViewNow();
    popoverVc()->locateToSelectedCell();
    // The keyboard starts on the chosen week: arrows move, Return chooses.
    platform::TableView* weeks = popoverVc()->tableView();
    weeks->setFocus(Qt::OtherFocusReason);
    // The keyboard row is set only when a week is selected.
    if (popoverVc()->selected() >= 0)
        weeks->setKeyboardRow(platform::IndexPath(0, popoverVc()->selected()));
}

void CurriculumViewController::popoverViewControllerDidSelectRowAtIndexPath(KXPopoverViewController* popover,
                                                                            const platform::IndexPath& indexPath)
{
    curriculumItemAddButton()->hide();
    // QStringList::value gives an empty title for a row outside the entries.
    setTitleBtnTitle(popover->entries().value(indexPath.row));
    // The week drawn is read from popover->selected() plus one.
    refreshViewsAtWeek(popover->selected() + 1);
}

void CurriculumViewController::popoverViewControllerHided(KXPopoverViewController*)
{
    // The keys go back to the week title that opened the list.
    CurriculumTitleButton* title = titleBtn();
    // Focus moves only when nothing else holds it and the title can take it.
    if (!QApplication::focusWidget() && title->isVisible() && title->isEnabled())
        title->setFocus(Qt::OtherFocusReason);
}

void CurriculumViewController::curriculumSetting()
{
    platform::NavigationController* nav = navigationController();
    if (nav)
        nav->pushViewController(new CurriculumSettingViewController(platform::TableViewStyle::Grouped), true);
}

void CurriculumViewController::curriculumItemBgButtonTouched(platform::Button* slot)
{
    platform::Button* add = curriculumItemAddButton();
    const int tag = slot->property("tag").toInt();
    // The "+" takes the tapped slot's tag, which layoutGrid and the add tap read back.
    add->setProperty("tag", tag);
    add->setFrame(slotRect(tag % kDays, tag / kDays));
    add->show();
    add->raise();
    // Tab goes from the tapped slot straight to its "+".
    QWidget::setTabOrder(slot, add);
}

void CurriculumViewController::curriculumItemAddButtonTouched()
{
    const int tag = curriculumItemAddButton()->property("tag").toInt();
    // The column is tag % 7, always one of the seven headers.
    const QVariantMap header = m_topItemViewEntry.value(tag % kDays)->dataInfo();
    platform::NavigationController* nav = navigationController();
    // A column without a day this week has no date to offer courses for.
    if (header.isEmpty() || !nav)
        return;
    auto* add = new CurriculumAddViewController;
    // The week is the selected index plus one and the section the slot's row plus one, e.g. tag 15
    // gives section 3.
    add->setWeek(popoverVc()->selected() + 1);
    add->setSection(tag / kDays + 1);
    // The header's "Date" is read as a server day and sent as "yyyy-MM-dd".
    add->setDate(serverDay(text(header.value(QStringLiteral("Date")))).toString(QStringLiteral("yyyy-MM-dd")));
    nav->pushViewController(add, true);
}

void CurriculumViewController::curriculumItemButtonTouched(CurriculumItemButton* button)
{
    platform::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto* detail = new CurriculumDetailViewController(platform::TableViewStyle::Grouped);
    detail->setWeek(popoverVc()->selected() + 1);
    detail->setDataInfo(button->dataInfo());
    // Only a course of "Type" 2 is offered for removal on the detail screen.
    detail->setForDelete(platform::integerValue(button->dataInfo().value(QStringLiteral("Type"))) == 2);
    nav->pushViewController(detail, true);
}

void CurriculumViewController::bindingSuccess()
{
    // After the account is bound the timetable is fetched again.
    checkRefreshNetworkIfNeedShowHud();
}

void CurriculumViewController::checkRefreshNetworkIfNeedShowHud()
{
    // The overlay shows only while the manager holds no timetable map.
    doApiAjaxKbglGetKbinfoShowHud(CurriculumDataManager::sharedInstance().dataInfo().typeId()
                                  != QMetaType::QVariantMap);
}

void CurriculumViewController::doApiAjaxKbglGetKbinfoShowHud(bool showHud)
{
    // One request at a time: a call while loading is dropped, also one that asks for the overlay.
    if (m_loading)
        return;
    m_loading = true;
    const platform::ProgressHUDHandle busy =
        showHud ? MBProgressHUDAdd::showBusyOverlay(view()) : platform::ProgressHUDHandle();
    QPointer<CurriculumViewController> self(this);
    // The requesting student, compared again when the reply comes.
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiAjaxKbglGetKbinfoCompletionHandler(
        [self, busy, showHud, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                         const platform::RequestHandle&) {
            // Cleared before anything else, so a later call can fetch again whatever this reply
            // holds.
            if (self)
                self->m_loading = false;
            busy.hide();
            // The timetable of a student who has signed out is no one's to keep or show.
            if (!UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;
            if (error) {
                // Errors stay silent without the overlay, as in a background refresh.
                if (showHud)
                    showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (platform::boolValue(envelope.value(QStringLiteral("Success")))) {
                // Only a dictionary is a timetable; anything else leaves the
                // one shown as it is.
                const QVariant returnObj = envelope.value(QStringLiteral("ReturnObj"));
                if (returnObj.typeId() == QMetaType::QVariantMap)
                    CurriculumDataManager::sharedInstance().setCurriculumDataInfo(returnObj);
                return;
            }
            // A failure without the overlay, or after the screen is gone, shows no alert.
            if (!showHud || !self)
                return;
            const QString msg = text(envelope.value(QStringLiteral("Msg")));
            // Code 502 leads to binding the school account; any other failure offers a retry.
            if (platform::integerValue(envelope.value(QStringLiteral("Code"))) == 502)
                self->showAlertForLoginForGotoBindingViewControllerWithTips(msg);
            else
                self->showAlertForLoginWithTips(msg);
        });
}

void CurriculumViewController::showAlertForLoginForGotoBindingViewControllerWithTips(const QString& msg)
{
    QPointer<CurriculumViewController> self(this);
    platform::AlertView::showWithTitle(QStringLiteral("提示"), msg, QStringLiteral("取消"), {QStringLiteral("确定")},
                                       [self](platform::AlertView* alert, int index) {
                                           if (!self)
                                               return;
                                           // Cancel leaves the timetable; 确定 opens the binding
                                           // form.
                                           if (index == alert->cancelButtonIndex()) {
                                               if (platform::NavigationController* nav = self->navigationController())
                                                   nav->popViewControllerAnimated(true);
                                               return;
                                           }
                                           self->gotoBindingViewController();
                                       });
}

void CurriculumViewController::showAlertForLoginWithTips(const QString& msg)
{
    QPointer<CurriculumViewController> self(this);
    platform::AlertView::showWithTitle(msg, QString(), QStringLiteral("退出"), {QStringLiteral("重新请求")},
                                       [self](platform::AlertView* alert, int index) {
                                           if (!self)
                                               return;
                                           // 退出 leaves the screen; 重新请求 fetches again with the
                                           // overlay.
                                           if (index == alert->cancelButtonIndex()) {
                                               if (platform::NavigationController* nav = self->navigationController())
                                                   nav->popViewControllerAnimated(true);
                                               return;
                                           }
                                           self->doApiAjaxKbglGetKbinfoShowHud(true);
                                       });
}

void CurriculumViewController::gotoBindingViewController()
{
    platform::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto* form = new BindingViewController(platform::TableViewStyle::Grouped);
    form->setForJwch(true);
    form->setTitle(QStringLiteral("教务处账号"));
    // As the form's delegate this controller gets bindingSuccess, which fetches again.
    form->setDelegate(this);
    nav->pushViewController(form, true);
}
