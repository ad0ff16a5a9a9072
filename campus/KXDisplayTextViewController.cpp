/*
 * Lazily builds a read-only text view that fills the controller's view and detects links and
 * numbers. Every tapped link passes a GVGlobalConfig check before it is opened outside the app.
 * setContentText stores the text and pushes it into the view, creating the view on first use.
 */
#include "campus/KXDisplayTextViewController.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/View.h"

KXDisplayTextViewController::KXDisplayTextViewController(QObject* parent) : platform::ViewController(parent) {}

void KXDisplayTextViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}

platform::TextView* KXDisplayTextViewController::displayTextView()
{
    // The QPointer turns null if the text view is destroyed, so the next call builds a new one.
    if (!m_displayTextView) {
        QWidget* host = view();
        auto* textView = new platform::TextView(host);
        // Its size is taken once, here; nothing shown resizes it later.
        textView->setGeometry(host->rect());
        textView->setFont(platform::Font::systemFont(16));
        textView->setTextColor(Qt::black);
        textView->setEditable(false);
        textView->setDataDetectorTypes(platform::TextView::DetectAll);
        textView->setBackgroundColor(Qt::transparent);
        // A scanned text is anyone's: only web addresses and diallable
        // numbers leave the app.
        connect(textView, &platform::TextView::linkTapped, this, [](const QUrl& url) {
            const QString scheme = url.scheme().toLower();
            // A "tel" link is checked by its path, any other link by its whole address; a link
            // that fails the check is dropped without notice.
            if (scheme == QLatin1String("tel") ? GVGlobalConfig::isDiallablePhoneNumber(url.path())
                                               : GVGlobalConfig::isOpenableWebUrl(url.toString()))
                platform::OpenUrl::openURL(url);
        });
        textView->show();
        m_displayTextView = textView;
    }
    return m_displayTextView;
}

void KXDisplayTextViewController::setContentText(const QString& text)
{
    m_contentText = text;
    // Calling this before the view has loaded makes view() load it.
    displayTextView()->setText(text);
}
