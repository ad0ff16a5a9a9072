#pragma once

#include <QString>

namespace platform {

// Latin transliteration of Chinese text (ICU "Han-Latin"), tone marks removed;
// other text comes back as it is.
QString pinyin(const QString& text);

// For one character: what pinyin() gives, but only its first letter (lower
// case) where that is a Latin letter; the common characters are read from a
// table, without loading the transliterator.
QString pinyinInitial(const QString& character);

} // namespace platform
