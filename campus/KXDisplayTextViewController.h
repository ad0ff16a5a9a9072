#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

namespace platform { class TextView; }

// A read-only text with links and phone numbers detected; the me tab opens
// it for a scanned text that is no web address.
class KXDisplayTextViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString contentText READ contentText WRITE setContentText)
public:
    explicit KXDisplayTextViewController(QObject* parent = nullptr);

    QString contentText() const { return m_contentText; }
    void setContentText(const QString& text);
    // Made on first use with the view's frame at that moment.
    platform::TextView* displayTextView();

protected:
    void viewDidLoad() override;

private:
    QString m_contentText;
    QPointer<platform::TextView> m_displayTextView;
};
