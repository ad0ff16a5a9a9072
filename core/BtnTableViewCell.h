#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

// A row that is one centred button-like title ("退出登录", "删除"): always
// built in the subtitle style without image, detail line or accessory.
class BtnTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BtnTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                              const QString& reuseIdentifier = QStringLiteral("BtnTableViewCell"),
                              QWidget* parent = nullptr);

    void prepareForReuse() override;
    void layoutSubviews() override;
};
