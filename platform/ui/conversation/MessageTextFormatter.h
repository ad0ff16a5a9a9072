#pragma once

#include "platform/ui/controls/RichTextView.h"

// Turns a message text into attributed text with links, phone numbers and
// dates coloured (links also tappable). Results are cached per text; safe on
// any thread.
namespace platform {

class MessageTextFormatter {
public:
    static AttributedText attributedText(const QString& text);
    static QColor highlightColor();
};

} // namespace platform
