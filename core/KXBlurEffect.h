#pragma once

class QWidget;
namespace platform { class PopupPresenter; }

// The blurred background of a pop-up: a snapshot of `view` blurred off the
// main thread, then set as the presenter's background view (in place of the
// dimmed one). The pop-up shows at once with its dimmed background.
void setKXBlurEffectWithView(platform::PopupPresenter* presenter, QWidget* view);
