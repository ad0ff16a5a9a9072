#include "tests/account/AccountFixture.h"

#include "campus/KXDisplayTextViewController.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/testing/TestDriver.h"

#include <QScrollBar>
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

// A long scanned text, filled in before the page is pushed as the me tab does
// it: the wheel scrolls down to its last line, and that line shows inside the
// page (the page is shorter than the window the text was made in).
TEST_F(AccountTest, DisplayTextPageScrollsToItsLastLine)
{
    showRoot(new platform::ViewController);
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    auto* page = new KXDisplayTextViewController;
    page->setTitle(QStringLiteral("扫描结果"));
    page->setProperty("contentText", lines.join(QLatin1Char('\n')));
    nav()->pushViewController(page, true);
    advance(1);
    TestDriver::processEvents();
    platform::TextView* text = page->displayTextView();
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(text->geometry(), page->view()->rect());

    const QPoint middle = text->mapTo(window(), text->rect().center());
    for (int turn = 0; turn < 100 && text->verticalScrollBar()->value() < text->verticalScrollBar()->maximum(); ++turn)
        ASSERT_TRUE(TestDriver::wheel(window(), middle, QPoint(0, -360)));
    ASSERT_EQ(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());

    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    const QRect lastLine(text->viewport()->mapTo(window(), text->cursorRect(end).topLeft()), text->cursorRect(end).size());
    const QRect pageOnScreen(page->view()->mapTo(window(), QPoint()), page->view()->size());
    EXPECT_TRUE(pageOnScreen.contains(lastLine)) << "last line at " << lastLine.y() << "-" << lastLine.bottom()
                                                 << ", page ends at " << pageOnScreen.bottom();
}
