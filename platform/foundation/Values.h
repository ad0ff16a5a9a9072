#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>

// Reading loosely typed values (decoded JSON replies, property lists, user
// defaults). A reply's shape is never assumed: every reader here accepts any
// QVariant and falls back to a neutral value.
namespace platform {

// Text of a value: none and JSON null give "", text stays as it is, a number
// gives its plain decimal form and a Boolean "1" or "0".
QString availableStringValue(const QVariant& value);

// True only for the null of a decoded reply (JSON null).
bool isNullValue(const QVariant& value);

// A number, or a text that reads fully as one; anything else gives nothing.
std::optional<double> numberValue(const QVariant& value);
double doubleValue(const QVariant& value, double fallback = 0.0);
// The whole number of a value, toward zero; numbers beyond the 64-bit range
// give its nearest end, and NaN or a non-number the fallback.
qint64 integerValue(const QVariant& value, qint64 fallback = 0);

// A double as a 64-bit whole number, toward zero, held to the type's range
// (a server may send 1e300); NaN gives nothing. Every double that becomes an
// integer goes through here: the plain cast of an out-of-range value is
// undefined.
std::optional<qint64> integerFromDouble(double value);

// A whole number a reply carries (a number, or a text that reads fully as
// one) when it lies within [minimum, maximum]; a fraction, a number outside
// the range, a Boolean or anything else gives nothing. For numbers a screen
// shows as they are, where any other value could not be true.
std::optional<qint64> wholeNumberInRange(const QVariant& value, qint64 minimum, qint64 maximum);
// A count: a whole number from 0 to 2^31 - 1 (servers count in 32 bits).
std::optional<qint64> countValue(const QVariant& value);

// Milliseconds since 1970 (UTC) as a date a reply can truthfully carry:
// from 1970-01-01 to the end of the year 9999; anything else gives nothing.
std::optional<QDateTime> dateFromMilliseconds(qint64 milliseconds);

// Boolean reading of a reply value: a Boolean as it is; a number is true when
// not 0; a text is true when it starts with 1-9, "y", "Y", "t" or "T".
bool boolValue(const QVariant& value);

// JSON <-> QVariant. Null stays a null QVariant of type nullptr_t so that it
// can be told apart from an absent value.
QVariant variantFromJson(const QJsonValue& value);
QJsonValue jsonFromVariant(const QVariant& value);

// Parses a JSON document (object, array or scalar). Gives nothing and sets
// *error when the bytes are no JSON.
std::optional<QVariant> parseJson(const QByteArray& bytes, QString* error = nullptr);

// The first whole character a reader sees (a grapheme: an emoji with its
// modifiers, a letter with its accents, a character outside the basic plane).
QString firstGrapheme(const QString& text);

// Compact JSON text (no spaces, no line breaks) of a value.
QByteArray compactJson(const QVariant& value);

} // namespace platform
