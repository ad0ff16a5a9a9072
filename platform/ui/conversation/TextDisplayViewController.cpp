// The kit's full-screen text viewer (see the header).
#include "platform/ui/conversation/TextDisplayViewController.h"

#include "platform/ui/controls/TextView.h"
#include "platform/ui/conversation/KitStrings.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/View.h"

#include <QApplication>
#include <QRegularExpression>

namespace platform {

TextDisplayViewController::TextDisplayViewController(const QString& text, QObject* parent)
    : ViewController(parent), m_text(text)
{
    setTitle(KitStrings::text(QStringLiteral("TextDetail")));
}

bool TextDisplayViewController::mayOpen(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("tel")) {
        static const QRegularExpression number(QStringLiteral("^[0-9+\\- ]*[0-9][0-9+\\- ]*$"));
        return number.match(url.path()).hasMatch();
    }
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void TextDisplayViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View* host = view();
    host->setBackgroundColor(Qt::white);
    auto* textView = new TextView(host);
    textView->setGeometry(host->rect());
    // The text view keeps filling the host as it resizes. Using it as the context object ends the
    // connection when the text view is destroyed.
    connect(host, &View::resized, textView, [host, textView] { textView->setGeometry(host->rect()); });
    textView->setFont(Font::systemFont(16));
    textView->setTextColor(Qt::black);
    textView->setEditable(false);
    textView->setDataDetectorTypes(TextView::DetectAll);
    textView->setBackgroundColor(Qt::transparent);
    textView->setAccessibleName(QStringLiteral("全文"));
    // The text is the sender's: only web addresses and diallable numbers
    // leave the app.
    connect(textView, &TextView::linkTapped, this, [](const QUrl& url) {
        if (mayOpen(url))
            OpenUrl::openURL(url);
    });
    textView->setText(m_text);
    textView->show();
    m_textView = textView;
}

void TextDisplayViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The screen is its text: the keys and a screen reader start there.
    QWidget* focus = QApplication::focusWidget();
    // Focus is taken only when no visible widget already has it, so a screen that set focus
    // elsewhere keeps it.
    if (m_textView && !(focus && focus->isVisible()))
        m_textView->setFocus(Qt::OtherFocusReason);
}

} // namespace platform
