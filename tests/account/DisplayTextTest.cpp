#include "tests/account/AccountFixture.h"

#include "campus/KXDisplayTextViewController.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/testing/TestDriver.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using platform::TestDriver;

// The text page: read-only; a tapped web address goes to the browser and a
// tapped number to the dialer.
TEST_F(AccountTest, DisplayTextPageOpensOnlyWebAddressesAndNumbers)
{
    QList<QUrl> opened;
    platform::OpenUrl::setURLHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    showRoot(new platform::ViewController);
    auto* page = new KXDisplayTextViewController;
    page->setTitle(QStringLiteral("扫描结果"));
    page->setContentText(QStringLiteral("见 https://example.com/a 或致电 13800138000"));
    nav()->pushViewController(page, false);
    TestDriver::processEvents();
    platform::TextView* text = page->displayTextView();
    EXPECT_FALSE(text->isEditable());
    TestDriver::type(text, QStringLiteral("x"));
    EXPECT_EQ(text->text(), page->contentText());   // typing changed nothing

    auto tapOn = [&](const QString& fragment) {
        const QTextCursor found = text->document()->find(fragment);
        if (found.isNull())
            return false;
        QTextCursor inside(text->document());
        inside.setPosition(found.selectionStart() + 2);
        const QPoint p = text->cursorRect(inside).center();
        return TestDriver::tapAt(window(), text->viewport()->mapTo(window(), p));
    };
    ASSERT_TRUE(tapOn(QStringLiteral("example.com")));
    ASSERT_TRUE(tapOn(QStringLiteral("13800138000")));
    TestDriver::processEvents();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl("https://example.com/a"));
    EXPECT_EQ(opened[1].scheme(), "tel");
    platform::OpenUrl::setURLHandler({});
}
