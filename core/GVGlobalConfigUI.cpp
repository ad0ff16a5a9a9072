/*
 * Static helpers the app's screens share: they turn hex colour text into colours and a name's
 * first letter into one of nine colour images, check web addresses, e-mail and phone text, read
 * server date text, push or pop screens on a navigation controller, and write containers as
 * compact JSON. Beyond two lookup tables built on first use they keep no state.
 * colorImageForFirstLetterWithString depends on colorWithHexString to build its table.
 * startActionWithCmdAction depends on classStringFromCmdAction to choose the screen it creates.
 */
#include "core/GVGlobalConfig.h"

#include "core/UIColorUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Pinyin.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>
#include <climits>
#include <cmath>

namespace {

// Reads a two-character pair as far as it is hex digits; a pair that does
// not start with one gives 0.
int hexPairValue(QStringView pair)
{
    // The value builds up in base 16 from the left: "3C" gives 3*16+12 = 60, "1G" stops at G and
    // gives 1, and "G1" gives 0.
    int value = 0;
    for (QChar c : pair) {
        // The digit table holds only upper-case letters, so lower-case input reads here only
        // because colorWithHexString upper-cases its text first.
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

const QHash<QChar, platform::Image>& firstLetterImages()
{
    // Built once; a function-local static is initialised exactly once even
    // when two threads arrive together.
    static const QHash<QChar, platform::Image> table = [] {
        // The nine groups cover all 26 lower-case letters, each letter in exactly one group, so
        // every ASCII letter maps to an image.
        const QList<QPair<QString, QString>> groups{
            {QStringLiteral("aiq"), QStringLiteral("#31c37c")},
            {QStringLiteral("bjr"), QStringLiteral("#2dc5ff")},
            {QStringLiteral("cks"), QStringLiteral("#f96269")},
            {QStringLiteral("dlt"), QStringLiteral("#ffb459")},
            {QStringLiteral("emv"), QStringLiteral("#29d1ef")},
            {QStringLiteral("fnu"), QStringLiteral("#9f9fdd")},
            {QStringLiteral("gow"), QStringLiteral("#ffd659")},
            {QStringLiteral("hpx"), QStringLiteral("#5cb8db")},
            {QStringLiteral("yz"), QStringLiteral("#f16597")},
        };
        QHash<QChar, platform::Image> images;
        for (const auto& [letters, colour] : groups) {
            // Each group gets one image, shared by all its letters.
            const platform::Image image = UIColorUtil::color2Image(GVGlobalConfig::colorWithHexString(colour));
            for (QChar letter : letters)
                images.insert(letter, image);
        }
        return images;
    }();
    return table;
}

const QHash<QString, QString>& actionTable()
{
    // Maps a command action's text to a class name that ViewController::createByName can build.
    // Only one action is known; any other action gives an empty name.
    static const QHash<QString, QString> table{
        {QStringLiteral("ScheduleQuery"), QStringLiteral("CurriculumViewController")},
    };
    return table;
}

// Leading signed decimal number, as a 64-bit integer clamped at its limits;
// nothing readable gives 0.
qint64 leadingInteger(const QString& text)
{
    int i = 0;
    // Leading white space is skipped, so " -42abc" gives -42, while "+" alone or "abc" gives 0.
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // The check runs before the multiply, so value*10+digit never overflows. For
        // "9223372036854775807" the last step compares 922337203685477580 with (LLONG_MAX-7)/10,
        // which is equal, so it goes on; one more digit would clamp. For "-9223372036854775808"
        // the last step clamps to LLONG_MIN, which is also the exact answer.
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isJsonWritable(const QVariant& value)
{
    // An invalid variant is not writable, but the platform's null value is, as JSON null.
    if (!value.isValid())
        return false;
    if (platform::isNullValue(value))
        return true;
    switch (value.typeId()) {
    // A container is writable only if every member is, checked recursively. An empty map or list
    // is writable.
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (!isJsonWritable(it.value()))
                return false;
        return true;
    }
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList())
            if (!isJsonWritable(item))
                return false;
        return true;
    case QMetaType::QStringList:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    // JSON has no form for NaN or infinity, so a double or float passes only when it is finite.
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    // Any other type, such as a date or a byte array, makes the whole value unwritable.
    default:
        return false;
    }
}

} // namespace

bool GVGlobalConfig::isOpenableWebUrl(const QString& url)
{
    // The text is trimmed so surrounding spaces don't fail it. StrictMode then refuses malformed
    // text instead of repairing it.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    // A host is required, so "mailto:x" or "http:foo" is refused even when QUrl parses it.
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QColor GVGlobalConfig::colorWithHexString(const QString& hex)
{
    // Example: "#31c37c" becomes "#31C37C", then "31C37C", and its pairs read as 49, 195 and 124.
    QString text = hex.trimmed().toUpper();
    // Text shorter than six characters gives white before any '#' is stripped. "#12345" passes
    // this check but shrinks to five characters and gives white below. Six characters that are not
    // hex still give a colour, with 0 for each unreadable pair.
    if (text.size() < 6)
        return Qt::white;
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.size() != 6)
        return Qt::white;
    const QStringView view(text);
    return QColor(hexPairValue(view.mid(0, 2)), hexPairValue(view.mid(2, 2)), hexPairValue(view.mid(4, 2)));
}

platform::Image GVGlobalConfig::colorImageForFirstLetterWithString(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Only the first character decides, so only it is transliterated (a whole
    // office name was most of a pushed notice's cost), from a table for the
    // common characters (the transliterator takes megabytes of memory).
    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // firstLength is 2 when the name opens with a surrogate pair, so a character outside the BMP
    // reaches pinyinInitial whole. The first QChar alone is enough for the ASCII test, because a
    // high surrogate is never below 0x80.
    const QChar first = name.at(0);
    // An ASCII first character is used as it is: "Math" gives 'm', which is in the "emv" group. A
    // digit or punctuation mark at the start finds no table entry and gives an empty image, with
    // no pinyin attempt.
    QString latin = first.unicode() < 0x80 ? QString(first) : platform::pinyinInitial(name.left(firstLength));
    // If the initial lookup yields nothing, the whole name is transliterated and its first letter
    // is used.
    if (latin.isEmpty())
        latin = platform::pinyin(name);
    if (latin.isEmpty())
        return {};
    // The letter is lower-cased to match the table keys. Any character not in the table gives a
    // default-constructed image.
    return firstLetterImages().value(latin.at(0).toLower());
}

platform::BarButtonItem* GVGlobalConfig::createBarButtonItemWithTitle(const QString& title, QObject* target,
                                                                      std::function<void()> action)
{
    // hasTarget is captured separately because a null QPointer cannot tell "no target given" from
    // "target destroyed". With no target the action runs on every tap; with a target it runs only
    // while the target lives.
    const bool hasTarget = target != nullptr;
    QPointer<QObject> guard(target);
    return new platform::BarButtonItem(title, [hasTarget, guard, action = std::move(action)] {
        // An empty action is never called.
        if (action && (!hasTarget || guard))
            action();
    });
}

QString GVGlobalConfig::classStringFromCmdAction(const QVariant& action)
{
    // The action variant is read as text through availableStringValue before the lookup.
    return actionTable().value(platform::availableStringValue(action));
}

bool GVGlobalConfig::startActionWithCmdAction(const QVariant& action, platform::ViewController* fromViewController)
{
    const QString className = classStringFromCmdAction(action);
    if (className.isEmpty())
        return false;
    // Without a navigation controller nothing can be pushed, so a null controller, or one outside
    // a navigation stack, gives false before any screen is created.
    platform::NavigationController* navigation = fromViewController ? fromViewController->navigationController()
                                                                    : nullptr;
    if (!navigation)
        return false;
    // createByName can return null for a name it cannot build; nothing is pushed in that case.
    platform::ViewController* screen = platform::ViewController::createByName(className);
    if (!screen)
        return false;
    // Only this animated push returns true.
    navigation->pushViewController(screen, true);
    return true;
}

QDateTime GVGlobalConfig::formattingToDate(const QString& text)
{
    QString number = text;
    // The wrapper is stripped: "/Date(86400000+0800)/" leaves "86400000", which reads as 86400 s.
    // A different offset such as "-0500)/" stays in the text, but leadingInteger stops at its '-'.
    number.remove(QStringLiteral("/Date("));
    number.remove(QStringLiteral("+0800)/"));
    const qint64 milliseconds = leadingInteger(number);
    // A date before 1970 or past the year 9999 is no date a server keeps:
    // it reads as a missing one, the 1970 instant.
    if (!platform::dateFromMilliseconds(milliseconds))
        return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // Integer division drops the milliseconds, so 1999 ms reads as 1 s.
    return QDateTime::fromSecsSinceEpoch(milliseconds / 1000, Qt::UTC);
}

QDateTime GVGlobalConfig::localDate()
{
    const qint64 now = platform::Clock::nowMSecs();
    // The offset is taken for this instant in the platform clock's zone, so a daylight-saving
    // change at the current time is respected.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC);
    const int offset = platform::Clock::timeZone().offsetFromUtc(instant);
    // The result stays tagged UTC but is shifted by the offset, so its fields read as local
    // wall-clock time. With an offset of 28800 s, 00:00 UTC comes back as 08:00, still marked UTC.
    // Converting it to local time would shift it a second time.
    return instant.addSecs(offset);
}

void GVGlobalConfig::popToViewControllerClass(const QMetaObject& cls,
                                              platform::NavigationController* navigationController)
{
    if (!navigationController)
        return;
    // Takes the first controller, in the order viewControllers() returns them, whose class name
    // matches exactly. A subclass of cls does not match.
    for (platform::ViewController* vc : navigationController->viewControllers()) {
        if (vc && qstrcmp(vc->metaObject()->className(), cls.className()) == 0) {
            navigationController->popToViewController(vc, true);
            return;
        }
    }
    // With no match, only the top screen is popped.
    navigationController->popViewControllerAnimated(true);
}

bool GVGlobalConfig::dicHaveValueForKey(const QVariant& dic, const QString& key)
{
    // Only a QVariantMap counts; a QVariantHash or any other type gives false.
    if (dic.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = dic.toMap();
    const auto it = map.constFind(key);
    // The key must be present with a valid, non-null value; an empty string counts as present.
    return it != map.constEnd() && it->isValid() && !platform::isNullValue(*it);
}

bool GVGlobalConfig::validateEmail(const QString& text)
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return re.match(text).hasMatch();
}

bool GVGlobalConfig::isDiallablePhoneNumber(const QString& number)
{
    // The first pattern requires the whole text to be digits, '+', '-' and spaces; the second
    // requires at least one digit. So "+ -" fails, and so does an empty text.
    static const QRegularExpression allowed(QStringLiteral("^[0-9+\\- ]+$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return allowed.match(number).hasMatch() && digit.match(number).hasMatch();
}

bool GVGlobalConfig::validateUrl(const QString& text)
{
    // "\s" takes every Unicode white space (full-width and no-break spaces
    // too), not only ASCII.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-z]+://[^\\s]*")),
        QRegularExpression::UseUnicodePropertiesOption);
    // The match is anchored, so text is accepted only if letters come before "://" and no white
    // space follows anywhere.
    return re.match(text).hasMatch();
}

QString GVGlobalConfig::JSONString(const QVariant& object)
{
    const int type = object.typeId();
    // The top level must be a map, list or string list. A bare string or number gives an empty
    // string, and so does any unwritable value nested inside.
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList && type != QMetaType::QStringList)
        return QString();
    if (!isJsonWritable(object))
        return QString();
    return QString::fromUtf8(platform::compactJson(object));
}
