/*
 * Sets a countdown button's idle, counting and finished titles, and connects its finished signal
 * through context, so the callback is dropped once context is destroyed.
 */
#include "account/CodeCountdown.h"

#include "platform/ui/controls/CountdownButton.h"

namespace account {

void setUpCodeCountdown(platform::CountdownButton* button, QObject* context, std::function<void()> finished)
{
    button->setTitle(kGetCodeTitle);
    button->countDownChanging([](platform::CountdownButton*, int second) {
        return QStringLiteral("%1秒").arg(second);
    });
    button->countDownFinished([](platform::CountdownButton*, int) { return kGetCodeTitle; });
    QObject::connect(button, &platform::CountdownButton::finished, context, std::move(finished));
}

} // namespace account
