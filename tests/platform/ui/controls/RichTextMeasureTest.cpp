// Measuring attributed text without building a document must give what the
// document lays out: a bubble sized by one and drawn by the other would cut
// a line or leave a gap.
#include <gtest/gtest.h>

#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/kernel/Font.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>

using namespace platform;

namespace {

// The reference size comes from a real document: its ideal width, capped at maxWidth, and the
// height of its layout. measureRichText has to match both.
QSizeF documentSize(const AttributedText& text, const RichTextStyle& style, qreal maxWidth)
{
    const auto doc = layoutRichText(text, style, maxWidth);
    return {std::min<qreal>(doc->idealWidth(), maxWidth), doc->documentLayout()->documentSize().height()};
}

// Builds a blue link run over the first occurrence of part in text. It is only called with parts
// the notice text contains.
TextRun link(const QString& text, const QString& part)
{
    TextRun run;
    run.start = int(text.indexOf(part));
    run.length = int(part.size());
    run.color = QColor(47, 149, 255);
    run.link = QUrl(QStringLiteral("https://campus.example.edu/x"));
    return run;
}

} // namespace

// Every text is measured at every width and line spacing. The texts cover empty, one character,
// plain and mixed scripts, a long address with links, an unbroken Latin run, each kind of line and
// paragraph break, leading and trailing empty lines, tabs, emoji and right-to-left text.
TEST(RichTextMeasure, LinesGiveTheDocumentsSize)
{
    const QString url = QStringLiteral("https://campus.example.edu/notice/2026/12/very/long/path?id=42");
    const QString texts[] = {
        QString(),
        QStringLiteral("好"),
        QStringLiteral("请同学们按时完成选课。"),
        QStringLiteral("明天上午 9:00 在图书馆报告厅召开班会，详见 ") + url + QStringLiteral(" ，联系电话 13800138000。"),
        QStringLiteral("Supercalifragilisticexpialidociousandsomeevenlongerunbrokenlatinrunwithoutspaces"),
        QStringLiteral("Final exam in room A101 on 2026-12-30, bring your student card and a pen."),
        QStringLiteral("第一行\n第二行\r\n第三行\r第四行\u2029第五行"),
        QStringLiteral("\n\n空行之后\n"),
        QStringLiteral("tab\tin\tthe\tmiddle and a line\u2028separator"),
        QStringLiteral("今天天气真好 😀🎉👍 一起去图书馆吧 🏫📚"),
        QStringLiteral("مرحبا بالطلاب and 同学们"),
    };
    // The narrowest width leaves room for only a few characters a line, so almost every text wraps
    // many times.
    const qreal widths[] = {225, 120, 31};
    const qreal spacings[] = {0, 3};
    for (const QString& s : texts) {
        AttributedText text;
        text.text = s;
        // Only the notice text carries runs: one link on the address and one on the number.
        if (s.contains(url))
            text.runs = {link(s, url), link(s, QStringLiteral("13800138000"))};
        for (qreal width : widths)
            for (qreal spacing : spacings) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, spacing %3").arg(s).arg(width).arg(spacing).toStdString());
                RichTextStyle style;
                style.font = Font::systemFont(16);
                style.lineSpacing = spacing;
                const QSizeF expected = documentSize(text, style, width);
                const QSizeF measured = measureRichText(text, style, width);
                // Height must match exactly, since a bubble sized one line short cuts off text.
                // Width may differ by a hundredth of a point.
                EXPECT_DOUBLE_EQ(measured.height(), expected.height());
                EXPECT_NEAR(measured.width(), expected.width(), 0.01);
            }
    }
}
