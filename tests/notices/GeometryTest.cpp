/*
 * Checks the sizes that message bubbles and list rows report against fixed numbers and simple font
 * measurements, on two phone screen sizes given as test parameters. It covers bubble frames for
 * each media kind, text wrapping and cutting, article and withdrawn row heights, the rule for when
 * a timestamp row shows, and how the controller keeps row heights. It also checks the time
 * captions, link highlighting, that rich text draws at the height it was measured at, and that a
 * stretched bubble picture keeps its edges. Most expectations are computed from the same font
 * metrics the code under test uses, so they hold across fonts.
 */
#include "notices/KXMessageTableViewCell.h"
#include "notices/QMMessageBubbleFactory.h"
#include "notices/QMMessageBubbleView.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageTableViewCell.h"
#include "notices/QMMessageTableViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/conversation/MessageTextFormatter.h"
#include "platform/ui/kernel/Font.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <future>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QDateTime at(qint64 seconds)
{
    // Offsets from a fixed base time in the clock's own zone, so the results do not depend on when
    // the tests run or on the machine's zone.
    return QDateTime::fromSecsSinceEpoch(1'800'000'000 + seconds, platform::Clock::timeZone());
}

// Only the media type and voice duration are set; every other field keeps its default, so a size
// depends on the kind alone.
QMMessage kind(qint64 mediaType, const QString& voiceDuration = {})
{
    QMMessage m;
    m.messageMediaType = mediaType;
    m.voiceDuration = voiceDuration;
    return m;
}

// A single Chinese sentence long enough to wrap at either screen's maximum text width; the
// wrapping test expects at least two lines from it.
const QString kLong = QStringLiteral(
    "本周五下午两点在体育馆举行运动会开幕式，请各班同学提前十五分钟到场，按照指定位置就座，"
    "并保持场馆安静整洁。");

} // namespace

// The factor is the share of the screen width that these tests take as the widest a text may be,
// paired with its screen size.
struct Screen {
    QSizeF size;
    double factor;
};

// Each TEST_P below runs once for every Screen given at the instantiation further down.
class BubbleGeometry : public ::testing::TestWithParam<Screen> {};

// Fixed sizes worked out from the bubble table: picture bubbles are 140 (or
// 100) square plus their margins, voice grows 120 pt over 59 seconds.
TEST_P(BubbleGeometry, FixedKindsAndRowHeights)
{
    const QSizeF s = GetParam().size;
    struct Case {
        QMMessage message;
        QSizeF bubble;
        double rowWithTime;
        double rowWithout;
    };
    // Without a timestamp, a picture row is its bubble height plus 5 (153 → 158, 140 → 145, 116 →
    // 121), and a timestamp adds 25. Voice bubbles are 69 high, which is below a 75 floor, and an
    // unknown kind (9) has a zero bubble but still gets the 75/100 floor rows. A voice width of
    // 100 at "1" and 220 at "60" is 120 over 59 seconds, and an empty or "0" duration falls back
    // to 100.
    const Case cases[] = {
        {kind(QMMessageMediaTypePhoto), {140, 153}, 183, 158},
        {kind(QMMessageMediaTypeVideo), {140, 140}, 170, 145},
        {kind(QMMessageMediaTypeVoice, "1"), {100, 69}, 100, 75},
        {kind(QMMessageMediaTypeVoice, "60"), {220, 69}, 100, 75},
        {kind(QMMessageMediaTypeVoice, ""), {100, 69}, 100, 75},
        {kind(QMMessageMediaTypeVoice, "0"), {100, 69}, 100, 75},
        {kind(QMMessageMediaTypeEmotion), {100, 116}, 146, 121},
        {kind(QMMessageMediaTypeLocalPosition), {140, 153}, 183, 158},
        {kind(9), {0, 0}, 100, 75},
    };
    for (const Case& c : cases) {
        // Tags each failure with the media type, because every case shares the same lines.
        SCOPED_TRACE(c.message.messageMediaType);
        EXPECT_EQ(QMMessageBubbleView::getBubbleFrameWithMessage(c.message, s), c.bubble);
        EXPECT_DOUBLE_EQ(QMMessageTableViewCell::calculateCellHeightWithMessage(c.message, true, s), c.rowWithTime);
        EXPECT_DOUBLE_EQ(QMMessageTableViewCell::calculateCellHeightWithMessage(c.message, false, s), c.rowWithout);
    }
    QMMessage named = kind(QMMessageMediaTypeVoice, "1");
    named.shouldShowUserName = true;
    // Showing the user name adds 20 to the 75 floor row.
    EXPECT_DOUBLE_EQ(QMMessageTableViewCell::calculateCellHeightWithMessage(named, false, s), 95);
}

TEST_P(BubbleGeometry, TextBubblesWrapAtTheScreensFactorWithLineSpacing3)
{
    const QSizeF s = GetParam().size;
    // For example, 375 × 0.6 = 225 or 414 × 0.62 = 256.68.
    const double maxWidth = s.width() * GetParam().factor;
    const QFont font = QMMessageBubbleView::bubbleFont();
    const QFontMetricsF metrics(font);

    // One word: its own width, rounded up, plus 5, and the insets 13 + 13 + 5.2.
    const QString word = QStringLiteral("Hello");
    const QSizeF one = QMMessageBubbleView::getBubbleFrameWithMessage(*QMMessage::initWithText(word, "s", at(0)), s);
    EXPECT_DOUBLE_EQ(one.width(), std::ceil(metrics.horizontalAdvance(word)) + 5 + 31.2);
    // Removing 42 from the bubble height leaves one line's height; it should be the font height
    // plus the spacing of 3, within a pixel.
    const double oneLineHeight = one.height() - 42;
    EXPECT_NEAR(oneLineHeight, metrics.height() + 3, 1.0);

    // The same with an action title is 40 taller and as wide.
    const QSizeF action = QMMessageBubbleView::getBubbleFrameWithMessage(
        *QMMessage::initWithText(word, "s", {}, "查看", at(0)), s);
    // The action title changes only the height, so the text width is measured the same way with or
    // without it.
    EXPECT_EQ(action.width(), one.width());
    EXPECT_DOUBLE_EQ(action.height(), one.height() + 40);

    // A long text wraps within the maximum width; each further line adds a
    // line and the spacing.
    const QSizeF wrapped = QMMessageBubbleView::neededSizeForText(kLong, s);
    EXPECT_LE(wrapped.width(), maxWidth);
    // A lower bound near the maximum shows that the lines really wrap to fill the width and are
    // not broken early.
    EXPECT_GT(wrapped.width(), maxWidth * 0.8);
    // Rounding the height over one line's height gives the line count, and the 0.5 tolerance
    // checks that the height is a whole number of lines with no extra padding.
    const double lines = std::round(wrapped.height() / oneLineHeight);
    EXPECT_GE(lines, 2);
    EXPECT_NEAR(wrapped.height(), lines * oneLineHeight, 0.5);

    // Wrapped lines narrower than the maximum: the bubble is as wide as its
    // widest line (the smaller of the one-line and the measured width).
    QString half;
    // Each half is just over 55% of the maximum. The two halves plus a space (over 110%) cannot
    // share a line, but each one fits alone, so the text wraps to exactly two lines as wide as one
    // half.
    while (metrics.horizontalAdvance(half) < maxWidth * 0.55)
        half += QLatin1Char('m');
    const QSizeF two = QMMessageBubbleView::neededSizeForText(half + QLatin1Char(' ') + half, s);
    EXPECT_NEAR(two.width(), std::ceil(metrics.horizontalAdvance(half)), 3.0);
    EXPECT_NEAR(two.height(), 2 * oneLineHeight, 0.5);
}

// However long a text, its bubble is no taller than some 450 lines: the text
// is cut after the last line that fits and ends in "…"; a text that fits
// stays whole and measures as before.
TEST_P(BubbleGeometry, AVeryLongTextIsCutToTheTallestBubble)
{
    const QSizeF s = GetParam().size;
    const double maxWidth = s.width() * GetParam().factor;
    platform::RichTextStyle style;
    style.font = QMMessageBubbleView::bubbleFont();
    style.lineSpacing = 3;
    // One line's height at this screen, taken from a single character, which is used as the
    // tolerance unit below.
    const double lineHeight = QMMessageBubbleView::neededSizeForText(QStringLiteral("一"), s).height();
    // Whole pieces are appended until the target is reached, so the result can overshoot by up to
    // one piece.
    auto repeated = [](const QString& piece, int characters) {
        QString text;
        while (text.size() < characters)
            text += piece;
        return text;
    };
    struct Case {
        const char* name;
        QString text;
        bool cut;
    };
    const Case cases[] = {
        {"unbroken Chinese", repeated(kLong, 1200000), true},
        {"short lines", repeated(QStringLiteral("第一行\n"), 400000), true},
        {"latin words, a link and phone numbers",
         repeated(QStringLiteral("call 13800138000 or see www.example.edu/x?a=1 soon "), 1000000), true},
        {"a long notice that fits", repeated(kLong, 2000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // shownText is what the bubble shows, which may be cut; neededSizeForText measures the
        // same text, so the two must agree.
        const QString shown = QMMessageBubbleView::shownText(c.text, s);
        const QSizeF bubble = QMMessageBubbleView::neededSizeForText(c.text, s);
        EXPECT_LE(bubble.width(), maxWidth);
        if (!c.cut) {
            EXPECT_EQ(shown, c.text);
            // A text that is not cut must measure exactly as the plain rich-text measure does with
            // the same font, spacing and width, so cutting adds no cost to its layout.
            EXPECT_DOUBLE_EQ(bubble.height(),
                             platform::measureRichText(platform::MessageTextFormatter::attributedText(c.text), style,
                                                       maxWidth).height());
            continue;
        }
        // A cut text ends in U+2026 (horizontal ellipsis), and what comes before it is a prefix of
        // the input.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(c.text.startsWith(kept));
        EXPECT_GT(kept.size(), 1000);
        // The cut height lands within one line above and two lines below 10000, whichever kind of
        // text was cut.
        EXPECT_LE(bubble.height(), 10000 + lineHeight);
        EXPECT_GT(bubble.height(), 10000 - 2 * lineHeight);
    }
}

// The two phones each pair a screen size with its own text-width factor.
INSTANTIATE_TEST_SUITE_P(Phones, BubbleGeometry,
                         ::testing::Values(Screen{{375, 667}, 0.6}, Screen{{414, 736}, 0.62}));

TEST(RowGeometry, ArticleAndWithdrawnRows)
{
    const double S = 375;
    const QFont title = platform::Font::systemFont(18);
    const QFont summary = platform::Font::systemFont(14);
    const double h = std::ceil(QFontMetricsF(title).height());
    const double sh = std::ceil(QFontMetricsF(summary).height());
    struct Case {
        KXMessage article;
        bool time;
        double height;
    };
    // The rows are built from the title line h, a 74 base, a top of 10 (or 31 with a timestamp, 21
    // more), 110 for an image, and sh + 10 for a summary. For example, the sixth case is 31 + 110
    // + sh + 10 + h + 74.
    const Case cases[] = {
        {KXMessage("通知", "", "", at(0)), false, 10 + h + 74},
        {KXMessage("通知", "", "", at(0)), true, 31 + h + 74},
        {KXMessage("通知", "", "http://p", at(0)), false, 10 + 110 + h + 74},
        {KXMessage("通知", "摘要", "", at(0)), false, 10 + sh + 10 + h + 74},
        {KXMessage("通知", "摘要", "http://p", at(0)), true, 31 + 110 + sh + 10 + h + 74},
        // Long titles count at most 50, long summaries at most 65.
        {KXMessage(kLong + kLong, kLong + kLong + kLong, "", at(0)), false, 10 + 65 + 10 + 50 + 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_DOUBLE_EQ(KXMessageTableViewCell::heightForObject(c.article, c.time, S), c.height);
    }
    // A withdrawn row also grows by 21 with a timestamp, from 41 to 62.
    EXPECT_DOUBLE_EQ(KXWithdrawMessageTableViewCell::heightForObject(KXWithdrawMessage(at(0)), false), 41);
    EXPECT_DOUBLE_EQ(KXWithdrawMessageTableViewCell::heightForObject(KXWithdrawMessage(at(0)), true), 62);
}

TEST(RowGeometry, TimeRuleCutsToWholeSeconds)
{
    const struct {
        qint64 msApart;
        bool shows;
    } cases[] = {{180'000, false}, {180'900, false}, {181'000, true}, {-5'000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msApart);
        MessageList list{std::make_shared<KXWithdrawMessage>(at(0)),
                         std::make_shared<KXWithdrawMessage>(at(0).addMSecs(c.msApart))};
        // The first row, and a row index past the end of the list, always show a time.
        EXPECT_TRUE(QMMessageTableViewController::timeRule(list, 0));
        EXPECT_EQ(QMMessageTableViewController::timeRule(list, 1), c.shows);
        EXPECT_TRUE(QMMessageTableViewController::timeRule(list, 2));
    }
}

// Heights are kept with the record; a record whose text changes, or a screen
// of another size, is measured again.
TEST(RowGeometry, KeptHeightsFollowTextAndScreen)
{
    std::unique_ptr<QMMessageTableViewController> screen(
        QMMessageTableViewController::create<QMMessageTableViewController>());
    const QMMessagePtr text = QMMessage::initWithText(QStringLiteral("好"), "s", at(0));
    const auto article = std::make_shared<KXMessage>("通知", "", "", at(600));
    const MessageList list{text, article};
    // An empty optional is read as showing, so both sides of the comparison use the same choice.
    const auto shows = [&](int row) { return screen->shouldDisplayTimestampForRow(list, row).value_or(true); };
    // Each check compares the kept height with a fresh measurement, so a stale kept value fails as
    // soon as its inputs change.
    const auto expectRows = [&](const QSizeF& s) {
        EXPECT_DOUBLE_EQ(screen->heightForRecord(list, 0, s),
                         QMMessageTableViewCell::calculateCellHeightWithMessage(*text, shows(0), s));
        EXPECT_DOUBLE_EQ(screen->heightForRecord(list, 1, s),
                         KXMessageTableViewCell::heightForObject(*article, shows(1), s.width()));
    };
    const QSizeF phone(375, 667), large(414, 736);
    expectRows(phone);
    // Asked twice, so the second call reads back the kept height.
    expectRows(phone);
    // The records are changed in place through the shared pointers, so only the changed content
    // can tell the controller to measure again.
    text->text = kLong + kLong;
    article->msTitle = kLong;
    article->msContentText = kLong;
    expectRows(phone);
    article->msContentImgUrl = QStringLiteral("http://p");
    expectRows(phone);
    // The same unchanged records on a wider screen must be measured again.
    expectRows(large);
    text->text = QStringLiteral("好");
    expectRows(phone);
}

TEST(RowGeometry, MinuteDescription)
{
    // The Chinese locale gives the AM/PM markers and weekday names that the cases expect. The
    // default is restored at the end, and EXPECT failures do not stop the test before that.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QTimeZone zone = platform::Clock::timeZone();
    // Measured from Thursday at 15:00, the same day shows only the time, the day before shows 昨天,
    // six days back (Friday the 4th) shows the weekday, and seven days back shows the full date.
    const QDateTime now(QDate(2026, 12, 10), QTime(15, 0), zone);   // a Thursday
    const struct {
        QDateTime time;
        QString text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 10), QTime(0, 5), zone), "上午12:05"},
        {QDateTime(QDate(2026, 12, 10), QTime(14, 30), zone), "下午2:30"},
        {QDateTime(QDate(2026, 12, 9), QTime(23, 59), zone), "昨天 下午11:59"},
        {QDateTime(QDate(2026, 12, 4), QTime(8, 0), zone), "星期五 上午8:00"},
        {QDateTime(QDate(2026, 12, 3), QTime(8, 0), zone), "2026-12-03 上午8:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageMinuteDescription(c.time, now), c.text) << c.time.toString().toStdString();
    QLocale::setDefault(QLocale::c());
}

// What is measured (here on another thread, as the list worker does) is
// what the view draws at the bubble's width.
TEST(RichText, MeasuredHeightIsDrawnHeight)
{
    const QString texts[] = {
        QStringLiteral("详见 https://campus.example.edu/notice/2026/12/very/long/path?id=42&from=app 谢谢"),
        QStringLiteral("Supercalifragilisticexpialidociousandsomeevenlongerunbrokenlatinrunwithoutspaces"),
        QStringLiteral("今天天气真好 😀🎉👍 一起去图书馆吧 🏫📚"),
        QStringLiteral("期末考试 Final exam 在 A101 教室，时间 2026-12-30 上午 9:00，请带好 student card。"),
    };
    for (const QSizeF screen : {QSizeF(375, 667), QSizeF(414, 736)}) {
        const double maxWidth = screen.width() * QMMessageBubbleView::maxTextWidthFactor(screen);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            platform::RichTextStyle style;
            style.font = QMMessageBubbleView::bubbleFont();
            style.lineSpacing = 3;
            const platform::AttributedText attributed = platform::MessageTextFormatter::attributedText(text);
            // The measuring runs on a separate thread, and get() waits for it, so layout must not
            // depend on the GUI thread.
            const QSizeF measured =
                std::async(std::launch::async, [&] { return platform::measureRichText(attributed, style, maxWidth); }).get();
            platform::RichTextView view;
            view.setStyle(style);
            view.setAttributedText(attributed);
            view.resize(int(std::ceil(measured.width())), int(std::ceil(measured.height())));
            // grab() forces a paint, so drawnHeight reports the height of an actual layout at this
            // width.
            view.grab();
            EXPECT_DOUBLE_EQ(view.drawnHeight(), measured.height());
            EXPECT_LE(measured.width(), maxWidth);
        }
    }
}

TEST(RichText, FormatterColoursLinksPhonesAndDates)
{
    const QString text = QStringLiteral("见 https://a.edu/x 或拨 13800138000，2026-12-20 截止");
    const platform::AttributedText a = platform::MessageTextFormatter::attributedText(text);
    QStringList coloured;
    // Every run must carry the highlight colour; the list then proves there are exactly three
    // runs, in text order.
    for (const platform::TextRun& run : a.runs) {
        EXPECT_EQ(run.color, platform::MessageTextFormatter::highlightColor());
        coloured << text.mid(run.start, run.length);
    }
    EXPECT_EQ(coloured, QStringList({"https://a.edu/x", "13800138000", "2026-12-20"}));
    // The URL run also carries the link it opens.
    EXPECT_EQ(a.runs.at(0).link, QUrl("https://a.edu/x"));
}

// A bubble lower than its picture's caps together (one, two or three lines
// of text) keeps both edges: the top rows drawn are the picture's top rows
// (border and tail), the bottom rows its bottom rows.
TEST(BubbleDrawing, ShortBubblesKeepTheirTopAndBottomEdges)
{
    for (const qint64 side : {QMBubbleMessageTypeReceiving, QMBubbleMessageTypeSending}) {
        const platform::Image bubble = QMMessageBubbleFactory::bubbleImageViewForType(side, 0, QMMessageMediaTypeText);
        const QImage source = bubble.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(source.isNull());
        // 48, 70 and 92 are below the picture's caps together, and 200 checks the ordinary
        // stretched case.
        for (const int height : {48, 70, 92, 200}) {
            SCOPED_TRACE(height);
            QImage drawn(source.width(), height, QImage::Format_ARGB32);
            drawn.fill(Qt::transparent);
            {
                QPainter p(&drawn);
                bubble.draw(p, QRectF(0, 0, drawn.width(), height));
            }
            // The middle column is compared over eight rows at each edge against the picture's own
            // top and bottom rows.
            const int x = source.width() / 2;
            for (int row = 0; row < 8; ++row) {
                EXPECT_EQ(drawn.pixel(x, row), source.pixel(x, row)) << "top row " << row;
                EXPECT_EQ(drawn.pixel(x, height - 1 - row), source.pixel(x, source.height() - 1 - row))
                    << "bottom row " << row;
            }
        }
    }
}
