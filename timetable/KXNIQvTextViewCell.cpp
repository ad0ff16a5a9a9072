/*
 * Shows a course name in a rich-text view to the right of the row's title and sizes the row to fit
 * it. The text view is made once in the constructor and made again after each reuse. The cell's
 * image view is deleted there too. setText stores the string and lays the row out again.
 * layoutSubviews and heightForText measure the text with the same style and the same width inset,
 * so the row height matches what the layout draws.
 */
#include "timetable/KXNIQvTextViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/scrolling/TableView.h"

#include <cmath>

namespace {
constexpr double kTextLeft = 110;
constexpr double kTextTop = 14;
// 126 is kTextLeft 110 plus a 16-point margin on the right, so the text ends 16 points before the
// row's right edge.
constexpr double kWidthInset = 126;
// 28 is kTextTop 14 taken twice, leaving 14 points above and below the text.
constexpr double kHeightInset = 28;
}

KXNIQvTextViewCell::KXNIQvTextViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                       QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    delete imageView();
    // Built here so the view is already under contentView before the first setText or layout.
    textView();
}

platform::RichTextStyle KXNIQvTextViewCell::textStyle()
{
    platform::RichTextStyle style;
    style.font = platform::Font::systemFont(17);
    style.textColor = Qt::gray;
    style.lineSpacing = 5;
    return style;
}

platform::RichTextView* KXNIQvTextViewCell::textView()
{
    if (!m_textView) {
        m_textView = new platform::RichTextView(contentView());
        m_textView->setBackgroundColor(Qt::transparent);
        m_textView->setStyle(textStyle());
        m_textView->show();
    }
    return m_textView;
}

void KXNIQvTextViewCell::setText(const QString& text)
{
    platform::AttributedText attributed;
    attributed.text = text;
    textView()->setAttributedText(attributed);
    textView()->setAccessibleName(text);
    layoutSubviews();
}

double KXNIQvTextViewCell::heightForText(const QString& text, const platform::IndexPath&,
                                         platform::TableView* tableView)
{
    platform::AttributedText attributed;
    attributed.text = text;
    const double width = tableView->width() - kWidthInset;
    const double height = platform::measureRichText(attributed, textStyle(), width).height() + kHeightInset;
    // Example: a name measuring 40 high gives 68, and a table row height of 44 leaves 68. A name
    // measuring 10 high gives 38, which is raised to 44.
    return qMax(height, tableView->rowHeight());
}

void KXNIQvTextViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // A new view for the next course, as on the phone.
    delete m_textView.data();
    textView();
}

void KXNIQvTextViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The title is held at 80 wide and 50 high (qRound(49.5) is 50), starting from the top of the
    // row.
    textLabel()->setGeometry(textLabel()->x(), 0, 80, qRound(49.5));
    const double width = contentView()->width() - kWidthInset;
    const QSizeF fitted = platform::measureRichText(textView()->attributedText(), textStyle(), width);
    // Placed in the row's frame, then fitted to the text, which ends at the
    // row's right edge as the other rows' values do.
    const double textWidth = qMin(width, std::ceil(fitted.width()));
    // Example: a content width of 320 gives a width of 194. A fitted width of 100.3 rounds up to
    // 101. The x position is 110 + 194 − 101 = 203, so the text ends at 304, which is 320 − 16.
    textView()->setGeometry(QRectF(kTextLeft + width - textWidth, kTextTop, textWidth, fitted.height()).toRect());
}
