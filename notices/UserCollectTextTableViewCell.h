#pragma once

#include "notices/UserCollectTableViewCell.h"
#include "notices/UserCollectTextMessage.h"

// Its delegate is told the same two things as the article card's.
using UserCollectTextTableViewCellDelegate = UserCollectTableViewCellDelegate;

// The card of a favourite text notice: the whole text at 16 points, and the
// action's label with an arrow at the bottom when the notice has an action.
class UserCollectTextTableViewCell : public UserCollectTableViewCell {
    Q_OBJECT
public:
    explicit UserCollectTextTableViewCell(
        const QString& reuseIdentifier = UserCollectTextMessage::cellClassString());

    void configureCellWithMessage(const UserCollectMessage& message) override;
    static double heightForObject(const UserCollectMessage& message);

protected:
    double maxContentHeight() const override { return 9999; }
};
