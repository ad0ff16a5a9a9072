/*
 * Shows a question and its answer text as a table row in which each marker tag becomes an inline
 * input field. The row object owns the fields in a map keyed by the marker's start offset in the
 * shown text. On each update the cell finds the markers, reuses or creates the field for each
 * offset, and attaches it to its rich text view over the marker's range. Cells detach the fields
 * before their view is deleted or reused, so typed text stays with the object. Row height is
 * measured apart from any cell, with the same text style.
 */
#include "account/NIQvTextViewCellObject.h"

#include "account/AccountStyle.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/scrolling/TableView.h"

#include <QRegularExpression>

namespace {

constexpr qreal kLineSpacing = 8;
constexpr qreal kFontSize = 14;

// The cell's view and heightForObject both use this style, so the measured height follows the same
// font and line spacing as the drawn text.
platform::RichTextStyle questionStyle()
{
    platform::RichTextStyle style;
    style.font = platform::Font::systemFont(kFontSize);
    style.lineSpacing = kLineSpacing;
    return style;
}

// A marker tag and the fixed size of the field that takes its place.
struct Blank {
    const char* marker;
    QSizeF size;
};
// Neither marker contains the other, so each blank in the text matches exactly one entry.
const Blank kBlanks[] = {{"<spaceqorv>", QSizeF(30, 25)}, {"<spacelongqorv>", QSizeF(80, 25)}};

} // namespace

NIQvTextViewCellObject::NIQvTextViewCellObject(const QString& title, const QString& subTitle)
    : NIQvTextViewCellObject(title, subTitle, platform::CellClass::of<NIQvTextViewCell>(), QVariant())
{
}

NIQvTextViewCellObject::NIQvTextViewCellObject(const QString& title, const QString& subTitle,
                                               const platform::CellClass& cellClass, const QVariant& userInfo)
    : platform::CellObject(cellClass, userInfo), m_title(title), m_subTitle(subTitle)
{
}

// A field that is already destroyed leaves a null QPointer, and deleting null does nothing.
NIQvTextViewCellObject::~NIQvTextViewCellObject()
{
    // The fields belong to the object; a cell only shows them.
    for (const QPointer<platform::TextField>& field : std::as_const(m_items))
        delete field.data();
}

std::shared_ptr<NIQvTextViewCellObject> NIQvTextViewCellObject::objectWithTitle(const QString& title,
                                                                                const QString& subTitle)
{
    return std::make_shared<NIQvTextViewCellObject>(title, subTitle);
}

// Fields at offsets 13 and 40 holding "x" and "yz" give "xyz". The result is empty when there are
// no blanks.
QString NIQvTextViewCellObject::getValues() const
{
    QString values;
    for (const QPointer<platform::TextField>& field : m_items)   // QMap: ascending keys
        if (field)
            values += field->text();
    return values;
}

NIQvTextViewCell::NIQvTextViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                   QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    // The row draws only its text view and separator, so the stock views are removed.
    delete imageView();
    delete textLabel();
    delete detailTextLabel();
    // The separator must exist before makeTextView, which raises it above the newly made text
    // view.
    m_bottomLine = new platform::View(contentView());
    m_bottomLine->setBackgroundColor(account::kGroupTableViewBackground);
    makeTextView();
}

NIQvTextViewCell::~NIQvTextViewCell()
{
    // The fields outlive the cell with their object.
    m_textView->takeAttachmentViews();
}

void NIQvTextViewCell::makeTextView()
{
    m_textView = new platform::RichTextView(contentView());
    m_textView->setBackgroundColor(Qt::transparent);
    m_textView->setStyle(questionStyle());
    m_textView->show();
    // A later sibling stacks on top, so without this the text view would cover the separator.
    m_bottomLine->raise();
}

bool NIQvTextViewCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto question = std::dynamic_pointer_cast<NIQvTextViewCellObject>(object);
    if (!question)
        return false;
    platform::AttributedText text;
    text.text = QStringLiteral("问题一：%1\n    答案：%2").arg(question->title(), question->subTitle());
    // Fields from the earlier text are taken out before the new text is set.
    m_textView->takeAttachmentViews();
    m_textView->setAttributedText(text);
    for (const Blank& blank : kBlanks) {
        const QRegularExpression marker(QString::fromLatin1(blank.marker), QRegularExpression::CaseInsensitiveOption);
        for (auto it = marker.globalMatch(text.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The offset counts the shown prefix. With title "A", a marker at the very start of
            // the answer sits at 4+1+1+4+3 = 13. A longer title shifts every key, so older fields
            // are then not found.
            const int key = int(match.capturedStart());
            // QMap's operator[] inserts a null entry for a new offset, and the made field is then
            // stored through this reference.
            QPointer<platform::TextField>& field = question->items()[key];
            if (!field) {
                auto* made = new platform::TextField;
                made->setBackgroundColor(Qt::transparent);
                made->setFont(platform::Font::systemFont(kFontSize));
                made->setBorderStyle(platform::TextField::BorderRoundedRect);
                made->setTextAlignment(Qt::AlignHCenter);
                made->setAccessibleName(QStringLiteral("答案填空"));
                made->resize(blank.size.toSize());
                field = made;
            }
            // The field covers the marker's range, 11 or 15 characters.
            m_textView->addAttachmentView(field, blank.size, key, int(match.capturedLength()));
        }
    }
    layoutSubviews();
    return true;
}

void NIQvTextViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // The fields are detached first so that deleting the view removes none of them.
    m_textView->takeAttachmentViews();
    delete m_textView;
    makeTextView();
}

void NIQvTextViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The base lays out while the cell is still being made.
    if (!m_textView)
        return;
    const QRectF c = contentView()->rect();
    // 20 px sides and 10 px top and bottom. The separator is the last pixel row, inset 20 on each
    // side.
    m_textView->setFrame(QRectF(20, 10, c.width() - 40, c.height() - 20));
    m_textView->layoutAttachmentViews();
    m_bottomLine->setGeometry(20, int(c.height()) - 1, int(c.width()) - 40, 1);
}

// For a non-question object this returns the table's row height. Otherwise, measuring at width
// less 40 matches the text view. A measured 60 gives 98, raised to the row height if that is
// larger.
double NIQvTextViewCell::heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath&,
                                         platform::TableView* tableView)
{
    auto question = std::dynamic_pointer_cast<NIQvTextViewCellObject>(object);
    if (!question)
        return tableView->rowHeight();
    platform::AttributedText text;
    text.text = QStringLiteral("%1\n    %2").arg(question->title(), question->subTitle());
    const qreal measured = platform::measureRichText(text, questionStyle(), tableView->width() - 40).height() + 38;
    return qMax<qreal>(measured, tableView->rowHeight());
}
