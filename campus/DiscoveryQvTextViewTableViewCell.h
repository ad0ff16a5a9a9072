#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace platform {
class RichTextView;
class TableView;
struct IndexPath;
}

// A row with a title on the left and a longer text beside it (a service's
// description), as high as the text needs, up to a guard far beyond any
// real description.
class DiscoveryQvTextViewTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DiscoveryQvTextViewTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                              const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::RichTextView* textView();
    void setText(const QString& text);

    // The row height for a text in this table: the text's height + 22, at
    // least the table's row height.
    static double heightForTextAtIndexPathTableView(const QString& text, const platform::IndexPath& indexPath,
                                                     platform::TableView* tableView);
    // What of `text` the row shows at a text width of `width`.
    static QString shownText(const QString& text, double width);
    // Extra points between lines (0 on every system the app supports now).
    static double lineSpace() { return 0; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::RichTextView> m_textView;
    QString m_text;
    double m_shownWidth = -1;   // the width `m_textView` was given its text for
};
