/*
 * Declares the course settings controller, which serves as the table's data source and as the
 * picker's delegate. The switch is made lazily by switchControl() and held only weakly, because
 * the table row it sits in becomes its parent and owner.
 */
#pragma once

#include "platform/ui/overlays/ActionSheetPicker.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QStringList>

namespace platform { class Switch; }

// "课程设置": the class-reminder switch the server keeps and, while it is
// on, the reminder time kept on the device, picked in a three-column picker.
class CurriculumSettingViewController : public platform::TableViewController,
                                        public platform::ActionSheetPickerDelegate {
    Q_OBJECT
public:
    explicit CurriculumSettingViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                             QObject* parent = nullptr);
    ~CurriculumSettingViewController() override;

    // Returns the one switch, creating it on first call from the stored state and connecting its
    // valueChanged to switchDidChangeValue.
    platform::Switch* switchControl();
    // "每天 07:30", "前一天 21:00".
    static QString userPickedTimeString();
    // The n texts "00 <text>" … for 0 … n − 1.
    static QStringList timeEntryWithNum(int n, const QString& text);

    // Inserts or removes the time row to match the switch, then sends the switch state to the
    // server.
    void switchDidChangeValue();
    void doApiAjaxKbglGetSwitchNotify();
    void doApiAjaxKbglSetSwitchNotify();
    // Opens the reminder-time picker, preset to the stored time; its choice arrives through the
    // delegate method below.
    platform::ActionSheetPicker* threePickerViewClicked();
    void actionSheetPickerViewDidSelectTitles(platform::ActionSheetPicker* picker, const QStringList& titles) override;

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // Weak: it becomes null when the owning row deletes the switch, and switchControl() then
    // builds a new one.
    QPointer<platform::Switch> m_switchControl;
};
