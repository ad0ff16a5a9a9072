#pragma once

#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QString>

// The conversation kit's full-screen text viewer, titled with the kit's
// "TextDetail" text: a message's text, read-only at 16 points, with web
// addresses and phone numbers marked and openable.
namespace platform {

class TextDisplayViewController : public ViewController {
    Q_OBJECT
public:
    explicit TextDisplayViewController(const QString& text, QObject* parent = nullptr);

    QString text() const { return m_text; }
    TextView* textView() const { return m_textView; }

    // What a marked address may open: http and https addresses with a host,
    // and "tel:" numbers of digits, "+", "-" and spaces.
    static bool mayOpen(const QUrl& url);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QString m_text;
    QPointer<TextView> m_textView;
};

} // namespace platform
