#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace platform {
class ImageView;
}

// The service head as a table row: rounded picture, name and state picture.
// Always the subtitle style, without its detail label.
class AppHeaderTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit AppHeaderTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::ImageView* statusIcon();

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_statusIcon;
};
