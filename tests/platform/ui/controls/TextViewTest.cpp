// A read-only text view given a text of any length: short texts go in whole,
// long ones in paragraphs over several turns, and in the end the document
// holds all of the text with its lines and links.
#include <gtest/gtest.h>

#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using platform::TestDriver;
using platform::TextView;

namespace {

const QRegularExpression kLinkOrNumber(QStringLiteral("(https?://[^\\s<>\"]+)|(\\+?\\d[\\d-]{5,}\\d)"));

TextView::Wrapping phoneWidth()
{
    TextView::Wrapping wrapping;
    wrapping.font = QFont(QStringLiteral("Noto Sans CJK SC"), 16);
    wrapping.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrapping.width = 367;
    return wrapping;
}

// Where each wrapped line of one paragraph of the text starts.
QSet<qsizetype> lineStarts(const QString& line, const TextView::Wrapping& wrapping)
{
    QSet<qsizetype> starts;
    QTextLayout layout(line, wrapping.font);
    layout.setTextOption(wrapping.option);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(wrapping.width);
        starts.insert(l.textStart());
    }
    layout.endLayout();
    return starts;
}

// A line of notice text with a link or a number every few hundred characters.
QString lineWithLinks(int characters)
{
    const QString words = QStringLiteral("图书馆开放时间调整，详见 https://campus.example.edu/library/hours?week=12&lang=zh "
                                         "或致电 0571-88888888 咨询。Library hours change ");
    QString line;
    while (line.size() < characters)
        line += words;
    return line.left(characters);
}

} // namespace

TEST(TextViewPieces, WholeLinesTogetherAndLongLinesCutWhereTheyWrap)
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
        {"links and numbers", lineWithLinks(30000)},
        {"long lines between short ones", line + "\n" + lineWithLinks(9000) + "\n\n" + line + "\n"},
    };
    const TextView::Wrapping wrapping = phoneWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList pieces = TextView::pieces(c.text, wrapping);
        ASSERT_FALSE(pieces.isEmpty());
        EXPECT_EQ(pieces.join(QString()), c.text) << "nothing lost or added";
        qsizetype at = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            const QString& piece = pieces.at(i);
            EXPECT_LE(piece.size(), 4000);
            EXPECT_FALSE(piece.isEmpty());
            at += piece.size();
            if (piece.endsWith(QLatin1Char('\n')) || i == pieces.size() - 1)
                continue;
            // A piece that ends inside a line ends where that line wraps
            // anyway, and not inside a link or a number.
            const qsizetype lineStart = c.text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
            qsizetype lineEnd = c.text.indexOf(QLatin1Char('\n'), at);
            if (lineEnd < 0)
                lineEnd = c.text.size();
            EXPECT_TRUE(lineStarts(c.text.mid(lineStart, lineEnd - lineStart), wrapping).contains(at - lineStart))
                << "cut at " << at << " where the line does not wrap";
            auto it = kLinkOrNumber.globalMatch(c.text);
            while (it.hasNext()) {
                const auto m = it.next();
                EXPECT_FALSE(m.capturedStart() < at && at < m.capturedEnd())
                    << "cut inside " << m.captured().toStdString();
            }
        }
    }
    EXPECT_EQ(TextView::pieces(QStringLiteral("一行\n两行"), wrapping), QStringList{QStringLiteral("一行\n两行")});
    // Lines stay whole where they fit.
    for (const QString& piece : TextView::pieces(QStringList(200, line).join(QLatin1Char('\n')), wrapping))
        EXPECT_EQ(piece.size() % (line.size() + 1), piece.endsWith('\n') ? 0 : line.size());
}

// A line of any length shows the wrapped lines it would show as one
// paragraph (at the view's width, also after the width changes), its links
// stay whole, and copying it gives the text without a break.
TEST(TextViewLongText, ALongLineShowsAsOneParagraph)
{
    const QString text = QStringLiteral("通知\n") + lineWithLinks(26000) + QStringLiteral("\n落款");
    TextView view;
    view.resize(375, 603);
    view.setEditable(false);
    view.setDataDetectorTypes(TextView::DetectAll);
    view.setText(text);
    view.show();
    const auto shownLines = [](QTextDocument* doc) {
        doc->documentLayout()->blockBoundingRect(doc->lastBlock());   // lays all of it out
        QStringList lines;
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                QString shown = block.text().mid(line.textStart(), line.textLength());
                if (shown.endsWith(QChar::LineSeparator))
                    shown.chop(1);
                lines << shown;
            }
        }
        return lines;
    };
    for (const int width : {375, 320}) {
        SCOPED_TRACE(width);
        view.resize(width, 603);
        TestDriver::processEvents();
        ASSERT_TRUE(TestDriver::waitUntil([&] { return view.isComplete(); }, 20000));
        TestDriver::processEvents();
        ASSERT_GT(view.document()->blockCount(), 5) << "the long line went in as several paragraphs";
        // The same text as one paragraph per line, at the same width.
        QTextDocument whole;
        whole.setDefaultFont(view.document()->defaultFont());
        whole.setDefaultTextOption(view.document()->defaultTextOption());
        whole.setDocumentMargin(view.document()->documentMargin());
        whole.setTextWidth(view.document()->textWidth());
        whole.setPlainText(text);
        const QStringList expected = shownLines(&whole);
        const QStringList shown = shownLines(view.document());
        ASSERT_EQ(shown.size(), expected.size()) << "a paragraph break shows as a line break";
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(view.shownText(), text);
    }

    // Every link is one link with its whole address.
    auto it = kLinkOrNumber.globalMatch(text);
    while (it.hasNext()) {
        const QString link = it.next().captured();
        const QTextCursor found = view.document()->find(link);
        ASSERT_FALSE(found.isNull()) << link.toStdString();
        for (const int at : {found.selectionStart() + 1, found.selectionEnd()}) {
            QTextCursor inside(view.document());
            inside.setPosition(at);
            ASSERT_TRUE(inside.charFormat().isAnchor());
            EXPECT_TRUE(inside.charFormat().anchorHref() == link || inside.charFormat().anchorHref().startsWith("tel:"));
        }
    }

    // Select all and copy, as a reader does with the keys.
    TestDriver::giveKeyboardTo(&view);
    view.setFocus();   // a read-only view takes no focus by a click on its text
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_A, Qt::ControlModifier, &view));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_C, Qt::ControlModifier, &view));
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == text) << "the copy has breaks the text does not";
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
