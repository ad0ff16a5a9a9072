#pragma once

#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

class NoticeGroupList;

namespace platform {
class Button;
class GestureRecognizer;
class Label;
class TableView;
}

// The notice search, opened by the notice tab's search button inside its own
// navigation controller. A keyword goes to the notice server, which answers
// per sender how many notices match; a row opens that sender's conversation
// with only those notices. Three buttons list the tab's own senders of one
// type instead. The search reads the tab's live group list (the same object,
// so pushes that arrive while it is open show in it) and passes the tab on as
// the delegate of the conversations it opens, so read counts reach the tab.
class KXSearchViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::SearchBarDelegate {
    Q_OBJECT
public:
    explicit KXSearchViewController(QObject* parent = nullptr);
    ~KXSearchViewController() override;

    void setLocalDataSource(std::shared_ptr<const NoticeGroupList> groups) { m_localDataSource = std::move(groups); }
    std::shared_ptr<const NoticeGroupList> localDataSource() const { return m_localDataSource; }
    // Not owned; conversations opened once it is gone report to nobody.
    void setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate) { m_vcDelegate.set(delegate); }
    QMDemoParloMessageTableViewControllerDelegate* vcDelegate() const { return m_vcDelegate.get(); }

    // The result items of the last successful search, and its keyword.
    QVariantList dataSource() const { return m_dataSource; }
    QString searchedKeyword() const { return m_searchedKeyword; }

    // The tab's groups of a sender type, in the tab's order (type 12 takes
    // type 1 too).
    QVariantList searchLocalDataByType(int type) const;

    void doApiUserNoticeSearch();
    void messageTypeBtnTouched(platform::Button* button);
    void searchCancelBtnTouched();
    void tapAnywhereSearchVCToDismissKeyboard(platform::GestureRecognizer* recognizer);
    void refreshTableViewWithSearchDataResult();

    platform::SearchBar* searchBar() const { return m_searchBar; }
    platform::Button* searchCancelBtn() const { return m_searchCancelBtn; }
    // The type button of tag 10, 11 or 12.
    platform::Button* messageTypeBtn(int tag) const;
    platform::TableView* tableView() const { return m_tableView; }
    platform::Label* tipLabel() const { return m_tipLabel; }

    // Result table.
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

    // Search field.
    void searchBarTextDidChange(platform::SearchBar* searchBar, const QString& text) override;
    void searchBarSearchButtonClicked(platform::SearchBar* searchBar) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void setResultsShown(bool shown);
    void keyboardWillShow();
    void keyboardWillHide();

    std::shared_ptr<const NoticeGroupList> m_localDataSource;
    platform::WeakDelegate<QMDemoParloMessageTableViewControllerDelegate> m_vcDelegate;
    QVariantList m_dataSource;
    QString m_searchedKeyword;
    // Set by "取消": replies that come later change nothing.
    bool m_closed = false;

    QPointer<platform::SearchBar> m_searchBar;
    QPointer<platform::Button> m_searchCancelBtn;
    QPointer<platform::Button> m_messageType10Btn;
    QPointer<platform::Button> m_messageType11Btn;
    QPointer<platform::Button> m_messageType12Btn;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::Label> m_tipLabel;
    QPointer<platform::GestureRecognizer> m_dismissTap;
};
