#include "platform/foundation/Pinyin.h"

#include <QMutex>
#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform {

namespace {

// Only Han characters are converted; tone marks are dropped by decomposing
// and removing the combining marks, so other text passes through untouched.
std::unique_ptr<icu::Transliterator> createTransliterator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("[:Han:] Han-Latin; NFD; [:Mn:] Remove; NFC"),
        UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return nullptr;
    return t;
}

} // namespace

QString pinyin(const QString& text)
{
    static QMutex mutex;
    static const std::unique_ptr<icu::Transliterator> transliterator = createTransliterator();
    if (!transliterator || text.isEmpty())
        return text;

    icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    {
        QMutexLocker lock(&mutex);
        transliterator->transliterate(s);
    }
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace platform
