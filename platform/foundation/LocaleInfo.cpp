#include "platform/foundation/LocaleInfo.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace platform {

namespace {

bool askIcu(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return false;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"j"), status);
    if (U_FAILURE(status))
        return false;
    // Text between single quotes is literal ("HH 'Uhr'"); '' is a quote itself.
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'a')
            return true;
    }
    return false;
}

} // namespace

bool localeUsesAmPmMarker(const QLocale& locale)
{
    // Asking ICU builds a pattern generator (about a millisecond); lists ask
    // for every row they lay out.
    static QMutex lock;
    static QHash<QString, bool> answers;
    const QString name = locale.name();
    QMutexLocker locker(&lock);
    const auto known = answers.constFind(name);
    if (known != answers.constEnd())
        return *known;
    const bool uses = askIcu(locale);
    answers.insert(name, uses);
    return uses;
}

} // namespace platform
