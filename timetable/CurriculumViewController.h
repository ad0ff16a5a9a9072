#pragma once

#include "account/BindingViewController.h"
#include "platform/ui/kernel/ViewController.h"
#include "timetable/CurriculumColorImageManager.h"
#include "timetable/KXPopoverViewController.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

namespace platform { class Button; class Label; class ScrollView; class View; }
class CurriculumItemButton;
class CurriculumItemView;
class CurriculumTitleButton;

// The week timetable: 7 day columns by 12 sections for one week of the term,
// chosen in the pop-over under the title. It shows the cached timetable at
// once, follows CurriculumDataManager and fetches the current one; when the
// server says the academic-affairs account is not bound it offers the
// binding form and fetches again after a successful bind.
class CurriculumViewController : public platform::ViewController,
                                 public KXPopoverViewControllerDelegate,
                                 public BindingViewControllerDelegate {
    Q_OBJECT
public:
    explicit CurriculumViewController(QObject* parent = nullptr);
    ~CurriculumViewController() override;

    // The binding form's answer after a successful bind: fetch again.
    Q_INVOKABLE void bindingSuccess() override;

    // KXPopoverViewControllerDelegate
    void popoverViewControllerDidSelectRowAtIndexPath(KXPopoverViewController* popover,
                                                      const platform::IndexPath& indexPath) override;
    void popoverViewControllerHided(KXPopoverViewController* popover) override;

    // Whether a week is the current one: the real instant against the two
    // server dates, days compared in the device's calendar and time zone.
    static bool checkIfCurrentWeekWithBeginDate(const QVariant& beginDate, const QVariant& endDate);
    // A server date ("/Date(ms+0800)/") in the zone its offset names, so that
    // its day is the server's day; without an offset, in the device's zone.
    static QDateTime serverDay(const QString& serverDate);
    // The same with the device's zone given (for work off the main thread).
    static QDateTime serverDay(const QString& serverDate, const QTimeZone& deviceZone);
    static QString intergerdate2StringWeek(qint64 day);
    // A week label or section number from the server as the screens show it:
    // a week's text label as it is; a number when a term can have it (weeks 0
    // to 53, sections 1 to 12), else "" as for a missing one.
    static QString weekNumberText(const QVariant& week);
    static QString sectionNumberText(const QVariant& section);

    KXPopoverViewController* popoverVc();
    CurriculumTitleButton* titleBtn();
    platform::Label* topLeftLabel();
    platform::Button* curriculumItemAddButton();
    QList<CurriculumItemView*> topItemViewEntry() const { return m_topItemViewEntry; }
    QList<platform::Button*> curriculumItemBgButtonEntry() const { return m_curriculumItemBgButtonEntry; }
    QList<CurriculumItemButton*> curriculumItemButtonEntry() const;
    platform::View* curriculumBoarder() const { return m_curriculumBoarder; }
    platform::ScrollView* backgroundView() const { return m_backgroundView; }
    QStringList weekList() const { return m_weekList; }
    int currentWeek() const { return m_currentWeek; }
    bool loading() const { return m_loading; }

    void checkRefreshNetworkIfNeedShowHud();
    void doApiAjaxKbglGetKbinfoShowHud(bool showHud);
    void refreshViewsAtWeek(int week);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    struct CourseItem {
        QPointer<QWidget> container;
        QPointer<CurriculumItemButton> button;
        int day = 0, begin = 0, end = 0;
    };

    void setupSubviews();
    void orderTabStops();
    void reloadDataWithCurrentWeek(bool first);
    QStringList initialWeekList();
    void initialtopItemViewEntryWithDataEntry(const QList<QVariantMap>& dataEntry);
    void initialCurriculumItems(const QList<QVariantMap>& items);
    void addCurriculumItemButtonWithCurriculumItemDataInfo(const QVariantMap& dataInfo);
    void clearCurriculumItemButtons();
    void setTitleBtnTitle(const QString& text);
    void initialPopoverVc();
    void showWeekTitle(bool shown);
    void layoutGrid();
    QRectF slotRect(int column, int row, int rows = 1) const;
    double columnWidth() const;

    void toggleMenu();
    void curriculumSetting();
    void curriculumItemBgButtonTouched(platform::Button* button);
    void curriculumItemAddButtonTouched();
    void curriculumItemButtonTouched(CurriculumItemButton* button);
    void showAlertForLoginForGotoBindingViewControllerWithTips(const QString& msg);
    void showAlertForLoginWithTips(const QString& msg);
    void gotoBindingViewController();

    platform::ScrollView* m_backgroundView = nullptr;
    platform::View* m_topItemViewsBoarder = nullptr;
    platform::View* m_leftItemViewsBoarder = nullptr;
    platform::View* m_topItemViewsBoarderLine = nullptr;
    platform::View* m_leftItemViewsBoarderLine = nullptr;
    platform::View* m_curriculumBoarder = nullptr;
    QPointer<platform::Label> m_topLeftLabel;
    QList<CurriculumItemView*> m_topItemViewEntry;
    QList<platform::Label*> m_leftItemViewEntry;
    QList<platform::View*> m_leftItemLines;
    QList<platform::Button*> m_curriculumItemBgButtonEntry;
    QPointer<platform::Button> m_curriculumItemAddButton;
    QList<CourseItem> m_curriculumItemButtonEntry;
    QList<CourseItem> m_curriculumItemButtonPool;
    QHash<QString, platform::Image> m_pressedColorImages;
    QPointer<CurriculumTitleButton> m_titleBtn;
    QPointer<KXPopoverViewController> m_popoverVc;
    CurriculumColorImageManager m_curriculumColorImageManager;
    bool m_loading = false;
    bool m_hasDataInfo = false;
    bool m_weekTitleShown = false;
    QVariantMap m_dataInfo;
    QStringList m_weekList;
    int m_currentWeek = 0;
};
