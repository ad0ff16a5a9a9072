#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QString>

class QMDemoParloMessageTableViewControllerDelegate;

// The notice conversation of one sender. Its opener sets the title (and the
// notice tab its delegate and cache flag) and pushes it; the messages come
// with the notices subsystem.
class QMDemoParloMessageTableViewController : public platform::ViewController {
    Q_OBJECT
    // Openers that create the screen by name set the sender through this.
    Q_PROPERTY(QString fromId READ fromId WRITE setFromId)
public:
    explicit QMDemoParloMessageTableViewController(const QString& fromId = QString(), QObject* parent = nullptr);
    // Opened from a notice group: `dontHaveUnreadCound` when the group had
    // no unread notices.
    QMDemoParloMessageTableViewController(const QString& fromId, bool dontHaveUnreadCound,
                                          QObject* parent = nullptr);

    QString fromId() const { return m_fromId; }
    void setFromId(const QString& fromId) { m_fromId = fromId; }
    bool dontHaveUnreadCound() const { return m_dontHaveUnreadCound; }
    int page() const { return m_page; }
    bool hasNextPage() const { return m_hasNextPage; }

    // Not owned: reports stop once the delegate (a screen) is gone.
    void setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate);
    QMDemoParloMessageTableViewControllerDelegate* vcDelegate() const;
    bool cli_cache() const { return m_cliCache; }
    void setCli_cache(bool cliCache) { m_cliCache = cliCache; }

protected:
    void viewDidLoad() override;

private:
    QString m_fromId;
    bool m_dontHaveUnreadCound = false;
    int m_page = 1;
    bool m_hasNextPage = false;
    bool m_cliCache = false;
    QMDemoParloMessageTableViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
