#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <memory>

class NoticeGroupList;
class QMDemoParloMessageTableViewControllerDelegate;

// The notice search, opened by the notice tab's search button inside its own
// navigation controller. It reads the tab's live group list (the same object,
// so pushes that arrive while it is open show in it) and passes the tab on as
// the delegate of the conversations it opens. Searching comes with the notices
// subsystem; until then it offers only "取消", which closes it.
class KXSearchViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit KXSearchViewController(QObject* parent = nullptr);

    void setLocalDataSource(std::shared_ptr<const NoticeGroupList> groups) { m_localDataSource = std::move(groups); }
    std::shared_ptr<const NoticeGroupList> localDataSource() const { return m_localDataSource; }
    void setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate) { m_vcDelegate = delegate; }
    QMDemoParloMessageTableViewControllerDelegate* vcDelegate() const { return m_vcDelegate; }

    void searchCancelBtnTouched();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<const NoticeGroupList> m_localDataSource;
    QMDemoParloMessageTableViewControllerDelegate* m_vcDelegate = nullptr;
};
