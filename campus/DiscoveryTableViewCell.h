#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

// A service row of the discovery tab and the directory: its rounded
// picture and its name, with a disclosure mark. Always the subtitle style.
class DiscoveryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DiscoveryTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    // Picture from "app_icon" ("app_moren" meanwhile), title "app_name".
    void setRecord(const QVariantMap& record);

    void prepareForReuse() override;
    void layoutSubviews() override;
};
