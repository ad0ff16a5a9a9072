/*
 * Checks that BtnTableViewCell shows a single centred bold title whatever style it is built with,
 * and that reuse clears that title.
 */
#include "core/BtnTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

#include <gtest/gtest.h>

TEST(BtnTableViewCell, OneCentredBoldTitleWhateverTheStyle)
{
    BtnTableViewCell cell(platform::TableViewCellStyle::Value1, QStringLiteral("BtnTableViewCell"));
    cell.resize(375, 44);
    cell.textLabel()->setText(QStringLiteral("退出登录"));
    cell.layoutSubviews();

    // Value1 was requested but the cell reports Subtitle, so the constructor replaces the style it
    // is given.
    EXPECT_EQ(cell.cellStyle(), platform::TableViewCellStyle::Subtitle);
    EXPECT_EQ(cell.accessoryType(), platform::TableViewCellAccessory::None);
    EXPECT_TRUE(cell.findChildren<platform::ImageView*>().isEmpty());
    const QList<platform::Label*> labels = cell.findChildren<platform::Label*>();
    ASSERT_EQ(labels.size(), 1);   // no detail line
    EXPECT_EQ(labels.first(), cell.textLabel());
    EXPECT_EQ(cell.textLabel()->font().pixelSize(), 18);
    EXPECT_TRUE(cell.textLabel()->font().bold());
    // The title fills the whole content view, with no accessory and no second label.
    EXPECT_EQ(cell.textLabel()->geometry(), cell.contentView()->rect());

    cell.prepareForReuse();
    EXPECT_EQ(cell.textLabel()->text(), QString());
}
