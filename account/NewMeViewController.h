#pragma once

#include "account/UserHeaderTableViewCell.h"
#include "platform/services/ScanResult.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantMap>

// The "me" tab: the student's avatar and name, favourites, the bound phone,
// settings, the scanner and feedback. It also owns the scan button that the
// tab shell shows while the notice tab is selected, and receives every scan.
class NewMeViewController : public platform::TableViewController,
                            public UserHeaderTableViewCellDelegate,
                            public SubZNPScanViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(platform::BarButtonItem* rightBarButtonItem READ rightBarButtonItem)
public:
    // Always grouped, whatever style is asked for.
    explicit NewMeViewController(QObject* parent = nullptr);

    platform::BarButtonItem* rightBarButtonItem();
    void scanWithQQStyle();
    // The style of every scanner the tab opens.
    static ScanViewStyle scanViewStyle();
    void scanSuccResult(const ScanResult& result) override;
    void avatarButtonTouched() override;
    // The picture picker with its square crop editor.
    void showClicked();
    // Where a scanned text opens: the address for the web view (signed on
    // the app's own hosts), or empty for the text page.
    static QString scanAddressForText(const QString& text);

    QVariantMap studentInfo() const { return m_studentInfo; }
    bool isLoading() const { return m_loading; }
    void refreshLocalStudentSimpleInfo();
    void doApiGetStudentSimpleInfoShowHud(bool showHud);
    void reloadStudentInfoData(const QVariantMap& info);
    // Handles the reply of an avatar upload (the picker hands the picture in
    // through uploadAvatarImage()).
    void uploadAvatarImage(const QImage& cropped);

    int numberOfSectionsInTableView(platform::TableView* tableView) override;
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString infoText(const char* key) const;
    void pushScreen(platform::ViewController* screen);

    QPointer<platform::BarButtonItem> m_rightBarButtonItem;
    QVariantMap m_studentInfo;
    bool m_loading = false;
};
