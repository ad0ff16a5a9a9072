/*
 * Turns loosely typed QVariant values (decoded JSON, property lists, user defaults) into text,
 * numbers, counts, dates and Booleans, and converts between QVariant and JSON. numberValue is the
 * common path: doubleValue, the fallback of integerValue and wholeNumberInRange, and the default
 * case of boolValue all go through it. integerFromDouble bounds every double that becomes an
 * integer. No state is shared. parseJson wraps its bytes in an array so that a bare scalar parses,
 * and compactJson strips that array's brackets again.
 */
#include "platform/foundation/Values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

namespace platform {

namespace {
// 2^63 and 2^53 are exact doubles; every whole double below 2^53 is exact.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo53 = 9007199254740992.0;
} // namespace

std::optional<qint64> integerFromDouble(double value)
{
    // NaN is tested first: every comparison with it is false, so it would otherwise reach the
    // cast. For example, 1e300 gives the maximum, -2.7 gives -2, and -2^63 itself is exact and
    // casts to the minimum.
    if (std::isnan(value))
        return std::nullopt;
    if (value >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    if (value < -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

bool isNullValue(const QVariant& value)
{
    return value.typeId() == QMetaType::Nullptr;
}

QString availableStringValue(const QVariant& value)
{
    if (!value.isValid() || isNullValue(value))
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // 3.0 gives "3" and 0.1 gives "0.1", while 1e15 and beyond fail the bound and take the 'g'
        // form with 15 digits.
        const double d = value.toDouble();
        // Whole numbers that came as JSON doubles still read as plain integers.
        if (std::abs(d) < 1e15 && d == std::trunc(d))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}

std::optional<double> numberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::QString:
    // A QByteArray is read through its text, and the text is trimmed, so " 42 " gives 42 while
    // "4x" gives nothing.
    case QMetaType::QByteArray: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

double doubleValue(const QVariant& value, double fallback)
{
    return numberValue(value).value_or(fallback);
}

qint64 integerValue(const QVariant& value, qint64 fallback)
{
    // Integer types are read directly rather than through a double, so a value above 2^53 stays
    // exact.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::UInt)
        return value.toLongLong();
    if (value.typeId() == QMetaType::ULongLong)
        return qint64(qMin<qulonglong>(value.toULongLong(), std::numeric_limits<qint64>::max()));
    // Text is tried as an integer first for the same exactness. "3.7" fails here and then gives 3
    // through numberValue and integerFromDouble.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 i = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
    }
    const auto d = numberValue(value);
    return d ? integerFromDouble(*d).value_or(fallback) : fallback;
}

std::optional<qint64> wholeNumberInRange(const QVariant& value, qint64 minimum, qint64 maximum)
{
    std::optional<qint64> whole;
    switch (value.typeId()) {
    // A Boolean is refused before the default case, where numberValue would turn it into 1 or 0.
    case QMetaType::Bool:
        return std::nullopt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        whole = value.toLongLong();
        break;
    case QMetaType::ULongLong:
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        whole = qint64(value.toULongLong());
        break;
    default: {
        bool ok = false;
        if (value.typeId() == QMetaType::QString)
            whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            break;
        const std::optional<double> d = numberValue(value);
        // Beyond 2^53 a double is no exact whole number any more.
        if (!d || !std::isfinite(*d) || *d != std::trunc(*d) || std::abs(*d) >= kTwoTo53)
            return std::nullopt;
        whole = qint64(*d);
    }
    }
    // Every case that reaches here has set `whole` or returned, so dereferencing it is sound. For
    // countValue, -1 and 2147483648 both give nothing.
    if (*whole < minimum || *whole > maximum)
        return std::nullopt;
    return whole;
}

std::optional<qint64> countValue(const QVariant& value)
{
    return wholeNumberInRange(value, 0, std::numeric_limits<qint32>::max());
}

std::optional<QDateTime> dateFromMilliseconds(qint64 milliseconds)
{
    // 10000-01-01 00:00:00 UTC.
    constexpr qint64 kYear10000 = 253402300800000LL;
    // Negative values are refused, so dates before 1970 give nothing. The upper end is exclusive.
    if (milliseconds < 0 || milliseconds >= kYear10000)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

bool boolValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return false;
        const QChar c = s.at(0);
        // A signed or zero-led text is judged by its number: "-0" and "0.0" are false, while "+5"
        // and "0.5" are true. Any other first character is judged alone, so "no" is false and
        // "Yes" is true.
        if (c == '+' || c == '-' || c == '0')
            return s.toDouble() != 0.0;
        return (c >= '1' && c <= '9') || c == 'y' || c == 'Y' || c == 't' || c == 'T';
    }
    default: {
        const auto d = numberValue(value);
        // A map, a list or any other non-number has no number and is false.
        return d && *d != 0.0;
    }
    }
}

QVariant variantFromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole double below 2^53 becomes qint64, so 42 comes back as an integer, while 1.5 and
        // 1e20 stay doubles.
        if (std::abs(d) < kTwoTo53 && d == std::trunc(d))
            return static_cast<qint64>(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = value.toArray();
        list.reserve(array.size());
        for (const QJsonValue& v : array)
            list.append(variantFromJson(v));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), variantFromJson(it.value()));
        return map;
    }
    case QJsonValue::Undefined:
        break;
    }
    // Only Undefined falls through to here, giving an invalid QVariant, which is distinct from
    // JSON null.
    return QVariant();
}

QJsonValue jsonFromVariant(const QVariant& value)
{
    if (!value.isValid() || isNullValue(value))
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), jsonFromVariant(it.value()));
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& v : value.toList())
            array.append(jsonFromVariant(v));
        return array;
    }
    default:
        // Any other kind, such as text, goes to Qt's own conversion.
        return QJsonValue::fromVariant(value);
    }
}

std::optional<QVariant> parseJson(const QByteArray& bytes, QString* error)
{
    // QJsonDocument only takes objects and arrays; wrap so that a bare scalar
    // reply ("ok", 42) is read too.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &parseError);
    // The size check refuses input such as "1,2", which the wrapper turns into two elements. Empty
    // bytes give "[]" and are refused the same way.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a single JSON value");
        return std::nullopt;
    }
    return variantFromJson(doc.array().first());
}

QByteArray compactJson(const QVariant& value)
{
    const QJsonValue json = jsonFromVariant(value);
    QJsonArray wrapper{json};
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // The wrapper is written as one-element array text, so dropping its first and last bytes
    // leaves the value alone. For example, "ok" is written as ["ok"] and returned as "ok".
    return text.mid(1, text.size() - 2);
}

QString firstGrapheme(const QString& text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // Scanning from the start, the boundary found is the end of the first grapheme. If no boundary
    // is found, the result is not positive and one code unit is taken.
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

} // namespace platform
