#pragma once

#include <QString>

namespace platform {

// Latin transliteration of Chinese text (ICU "Han-Latin"), tone marks removed;
// other text comes back as it is.
QString pinyin(const QString& text);

} // namespace platform
