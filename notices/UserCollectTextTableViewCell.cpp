// The favourite text card: the article card with the whole text and the
// action line.
#include "notices/UserCollectTextTableViewCell.h"

#include "core/GVGlobalConfig.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"

namespace {

// True only when the notice's "mulit_text" map holds an "action" entry. Both
// configureCellWithMessage and heightForObject ask it, so the shown action line and the 40 points
// reserved for it stay in step.
bool hasAction(const UserCollectMessage& message)
{
    const QVariantMap text =
        message.dataInfo.value(QStringLiteral("notice")).toMap().value(QStringLiteral("mulit_text")).toMap();
    return GVGlobalConfig::dicHaveValueForKey(text, QStringLiteral("action"));
}

} // namespace

UserCollectTextTableViewCell::UserCollectTextTableViewCell(const QString& reuseIdentifier)
    : UserCollectTableViewCell(reuseIdentifier)
{
    m_content->setFont(platform::Font::systemFont(16));
    // Zero lines lets the label grow to the whole text, and maxContentHeight returning 9999 keeps
    // the base cell from cutting it short.
    m_content->setNumberOfLines(0);
    m_image->setContentMode(platform::ImageView::ScaleToFill);
    // The action line starts hidden and empty. Only configureCellWithMessage shows it, and only
    // for a notice that has an action.
    m_tips->setText(QString());
    m_tips->hide();
    m_arrow->hide();
    m_line->hide();
}

void UserCollectTextTableViewCell::configureCellWithMessage(const UserCollectMessage& message)
{
    const bool action = hasAction(message);
    // Set both ways on every configure because cells are reused: a card that showed an action must
    // lose the line when its next notice has none.
    m_tips->setVisible(action);
    m_arrow->setVisible(action);
    m_line->setVisible(action);
    m_tips->setText(action ? platform::availableStringValue(message.dataInfo.value(QStringLiteral("notice"))
                                                                .toMap()
                                                                .value(QStringLiteral("mulit_text"))
                                                                .toMap()
                                                                .value(QStringLiteral("action"))
                                                                .toMap()
                                                                .value(QStringLiteral("label")))
                           : QString());
    UserCollectTableViewCell::configureCellWithMessage(message);
}

double UserCollectTextTableViewCell::heightForObject(const UserCollectMessage& message)
{
    const double W = platform::Window::mainScreenSize().width();
    // Example: no picture, a text measuring 60 points at the screen width less 40, and an action
    // gives 10 + (60 + 10) + 80 + 40 = 200.
    double h = message.msContentImgUrl.isEmpty() ? 10 : 120;
    if (!message.msContentText.isEmpty())
        h += calculateHeightByString(message.msContentText, W - 40, platform::Font::systemFont(16), 10, 9999) + 10;
    return h + 80 + (hasAction(message) ? 40 : 0);
}
