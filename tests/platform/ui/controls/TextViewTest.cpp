// A read-only text view given a text of any length: short texts go in whole,
// long ones in paragraphs over several turns, and in the end the document
// holds all of the text with its links.
#include <gtest/gtest.h>

#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using platform::TestDriver;
using platform::TextView;

TEST(TextViewPieces, WholeLinesTogetherAndLongLinesCutWhereTheyMayBreak)
{
    const QString line = QStringLiteral("第一行通知的内容。").repeated(10);   // 90 characters
    struct Case {
        const char* what;
        QString text;
    };
    const QString wide = QStringLiteral("𠮷");   // a pair of surrogates
    const Case cases[] = {
        {"short", QStringLiteral("一行\n两行")},
        {"empty lines kept", QStringLiteral("\n\n开头空两行\n\n")},
        {"many lines", QStringList(200, line).join(QLatin1Char('\n'))},
        {"one long line of words", QStringLiteral("Library hours ").repeated(1000)},
        {"one long line with no break", QStringLiteral("x").repeated(9001)},
        {"surrogates", wide.repeated(5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList pieces = TextView::pieces(c.text);
        ASSERT_FALSE(pieces.isEmpty());
        QString joined;
        for (const QString& piece : pieces) {
            EXPECT_LE(piece.size(), 4000);
            EXPECT_FALSE(piece.isEmpty() && pieces.size() > 1);
            EXPECT_FALSE(piece.back().isHighSurrogate()) << "a pair cut in two";
            joined += piece;
        }
        // Nothing is lost or added but the breaks between pieces.
        QString withoutBreaks = c.text;
        withoutBreaks.remove(QLatin1Char('\n'));
        joined.remove(QLatin1Char('\n'));
        EXPECT_EQ(joined, withoutBreaks);
    }
    EXPECT_EQ(TextView::pieces(QStringLiteral("一行\n两行")), QStringList{QStringLiteral("一行\n两行")});
    // Lines stay whole where they fit.
    for (const QString& piece : TextView::pieces(QStringList(200, line).join(QLatin1Char('\n'))))
        EXPECT_EQ(piece.size() % (line.size() + 1), line.size());
    // A long line of words is cut after a space.
    for (const QString& piece : TextView::pieces(QStringLiteral("Library hours ").repeated(1000)))
        EXPECT_TRUE(piece.endsWith(QLatin1Char(' ')));
}

TEST(TextViewLongText, ShowsItsBeginningAtOnceAndAllOfItInTheEnd)
{
    const QString link = QStringLiteral("https://campus.example.edu/end");
    QStringList lines;
    for (int i = 0; i < 30000; ++i)
        lines << QStringLiteral("第%1行：食堂的饭菜可以再多一些选择。").arg(i + 1);
    lines << link;
    const QString text = lines.join(QLatin1Char('\n'));

    TextView view;
    view.resize(375, 603);
    view.setEditable(false);
    view.setDataDetectorTypes(TextView::DetectAll);
    view.setText(text);
    view.show();
    EXPECT_FALSE(view.isComplete());
    EXPECT_LT(view.document()->characterCount(), text.size() / 2) << "all of it went in at once";
    EXPECT_TRUE(view.document()->firstBlock().text().startsWith(QStringLiteral("第1行")));
    EXPECT_EQ(view.text(), text);

    ASSERT_TRUE(TestDriver::waitUntil([&] { return view.isComplete(); }, 20000));
    EXPECT_TRUE(view.toPlainText() == text) << "the document holds the whole text";
    const QTextCursor found = view.document()->find(link);
    ASSERT_FALSE(found.isNull());
    QTextCursor inside(view.document());
    inside.setPosition(found.selectionStart() + 1);
    EXPECT_TRUE(inside.charFormat().isAnchor());
    EXPECT_EQ(inside.charFormat().anchorHref(), link);

    // A new text while the old one is still going in replaces it whole.
    view.setText(text);
    view.setText(QStringLiteral("短"));
    TestDriver::processEvents();
    TestDriver::waitUntil([&] { return view.isComplete(); }, 1000);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("短"));
}
