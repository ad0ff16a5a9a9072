#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <QString>

namespace platform {
class Button;
class Label;
class TableView;
struct IndexPath;
}

// The row of one sender in the keyword search's results: a round coloured
// tile with the sender's first character, the sender's name, and how many of
// its notices match the keyword, with the quoted keyword in the accent colour.
class SearchResultChatListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;   // "SearchResultChatListCell"
    static constexpr double kRowHeight = 70;

    explicit SearchResultChatListCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                      const QString& reuseIdentifier = kReuseIdentifier, QWidget* parent = nullptr);

    static double tableViewHeightForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath);

    // "N条与"keyword"相关通知", the first quoted keyword (quotes included) coloured.
    void setMatchCount(const QString& count, const QString& keyword);

    platform::Button* avatarButton() const { return m_avatarButton; }
    platform::Label* tagLabel() const { return m_tagLabel; }
    QWidget* lineView() const { return m_lineView; }

    void layoutSubviews() override;

private:
    QPointer<platform::Button> m_avatarButton;
    QPointer<platform::Label> m_tagLabel;
    QPointer<QWidget> m_lineView;
};
