#pragma once

#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace platform { class TableView; }

// The detail's course-name row: the title on the left and the name in a
// rich-text view on the right, as high as the name needs.
class KXNIQvTextViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KXNIQvTextViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                const QString& reuseIdentifier = QStringLiteral("KXNIQvTextViewCell"),
                                QWidget* parent = nullptr);

    platform::RichTextView* textView();
    void setText(const QString& text);

    // The row height for `text`: its height at the table's width − 126,
    // + 28, and never below the table's standard row height.
    static double heightForText(const QString& text, const platform::IndexPath& indexPath,
                                platform::TableView* tableView);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    static platform::RichTextStyle textStyle();
    QPointer<platform::RichTextView> m_textView;
};
