#include "campus/DiscoveryQvTextViewTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/scrolling/TableView.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

constexpr double kTitleWidth = 70;
constexpr double kTextLeft = 96;
constexpr double kSideMargins = 42;
constexpr double kVerticalMargin = 11;
// A description taller than this (some 550 lines, 9,000 characters of
// running text) ends in "…". Real descriptions, even long lists of rules,
// stay well below it; laying out and drawing one of this height already
// holds the window some 50 ms, and a server's text of any length costs no
// more.
constexpr double kTallestText = 12000;

RichTextStyle textStyle()
{
    RichTextStyle style;
    style.font = Font::systemFont(15);
    style.textColor = Qt::darkGray;
    style.lineSpacing = DiscoveryQvTextViewTableViewCell::lineSpace();
    return style;
}

} // namespace

DiscoveryQvTextViewTableViewCell::DiscoveryQvTextViewTableViewCell(TableViewCellStyle style,
                                                                   const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    delete imageView();
    textView();
}

RichTextView* DiscoveryQvTextViewTableViewCell::textView()
{
    if (!m_textView) {
        m_textView = new RichTextView(contentView());
        m_textView->setObjectName(QStringLiteral("DiscoveryQvTextView"));
        m_textView->setStyle(textStyle());
        m_textView->show();
    }
    return m_textView;
}

void DiscoveryQvTextViewTableViewCell::setText(const QString& text)
{
    m_text = text;
    m_shownWidth = -1;
    layoutSubviews();
}

QString DiscoveryQvTextViewTableViewCell::shownText(const QString& text, double width)
{
    return textWithinHeight(text, textStyle(), width, kTallestText);
}

double DiscoveryQvTextViewTableViewCell::heightForTextAtIndexPathTableView(const QString& text, const IndexPath&,
                                                                           TableView* tableView)
{
    const double width = tableView->width() - kSideMargins - kTitleWidth;
    const QSizeF size = measureRichText(AttributedText{shownText(text, width), {}, {}}, textStyle(), width);
    return std::max(tableView->rowHeight(), size.height() + 2 * kVerticalMargin);
}

void DiscoveryQvTextViewTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // A fresh view: no text survives reuse.
    delete m_textView.data();
    textView();
    m_text.clear();
    m_shownWidth = -1;
}

void DiscoveryQvTextViewTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    Label* title = textLabel();
    title->setFrame(QRectF(title->frame().left(), 0, kTitleWidth, 40));
    const QRectF content = QRectF(contentView()->rect());
    const double width = content.width() - kSideMargins - kTitleWidth;
    if (width != m_shownWidth) {
        m_shownWidth = width;
        const QString shown = shownText(m_text, width);
        textView()->setAttributedText(AttributedText{shown, {}, {}});
        textView()->setAccessibleName(shown);
    }
    const QSizeF fitted = measureRichText(textView()->attributedText(), textView()->style(), width);
    // Sized to fit its text, never past the row.
    textView()->setGeometry(QRectF(kTextLeft, kVerticalMargin, width,
                                   std::min(content.height() - 2 * kVerticalMargin, std::ceil(fitted.height())))
                                .toRect());
}
