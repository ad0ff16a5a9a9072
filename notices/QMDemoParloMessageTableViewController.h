#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

// The notice conversation of one sender. Its opener sets the title and
// pushes it; the messages come with the notices subsystem.
class QMDemoParloMessageTableViewController : public platform::ViewController {
    Q_OBJECT
    // Openers that create the screen by name set the sender through this.
    Q_PROPERTY(QString fromId READ fromId WRITE setFromId)
public:
    explicit QMDemoParloMessageTableViewController(const QString& fromId = QString(), QObject* parent = nullptr);

    QString fromId() const { return m_fromId; }
    void setFromId(const QString& fromId) { m_fromId = fromId; }
    int page() const { return m_page; }
    bool hasNextPage() const { return m_hasNextPage; }

protected:
    void viewDidLoad() override;

private:
    QString m_fromId;
    int m_page = 1;
    bool m_hasNextPage = false;
};
