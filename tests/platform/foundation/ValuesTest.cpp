/*
 * Pins down how loosely typed reply values are read. It covers display text, JSON null, numbers
 * and flags from numbers or numeric text, the compact JSON round trip, and clamping of integers
 * beyond 64 bits. It also covers whole-number checks for counts and ranges, and which millisecond
 * timestamps make dates. The table tests push each case through one function and tag any failure
 * with its key.
 */
#include "platform/foundation/Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(Values, AvailableStringValueOfReplyValues)
{
    // The reply holds one of each JSON kind plus an empty string; "missing" is absent, so m.value
    // gives an invalid QVariant for it.
    const auto reply = parseJson(R"({"zero":0,"yes":true,"no":false,"n":12345,"f":2.5,"s":"文本","e":"","null":null})");
    ASSERT_TRUE(reply);
    const QVariantMap m = reply->toMap();
    const struct { const char* key; QString text; } cases[] = {
        {"missing", ""}, {"null", ""}, {"zero", "0"}, {"yes", "1"}, {"no", "0"},
        {"n", "12345"}, {"f", "2.5"}, {"s", "文本"}, {"e", ""},
    };
    // Absent and null both read as empty text, and true and false read as "1" and "0".
    for (const auto& c : cases)
        EXPECT_EQ(availableStringValue(m.value(c.key)), c.text) << c.key;
    EXPECT_EQ(availableStringValue(QVariant()), "");
}

TEST(Values, NullIsOnlyJsonNull)
{
    // Only an explicit JSON null counts; an absent value, a null QString and zero do not.
    EXPECT_TRUE(isNullValue(QVariant::fromValue(nullptr)));
    EXPECT_FALSE(isNullValue(QVariant()));
    EXPECT_FALSE(isNullValue(QString()));
    EXPECT_FALSE(isNullValue(0));
}

TEST(Values, NumbersFromNumbersOrNumericText)
{
    EXPECT_EQ(integerValue(QString("300")), 300);
    EXPECT_EQ(integerValue(300.0), 300);
    EXPECT_EQ(integerValue(QVariant()), 0);
    // Unparsable text yields the supplied default, -1 here, instead of 0.
    EXPECT_EQ(integerValue(QString("abc"), -1), -1);
    EXPECT_DOUBLE_EQ(doubleValue(QString("1700000000.25")), 1700000000.25);
    // Trailing letters make the whole text fail rather than yield a partial 12.
    EXPECT_FALSE(numberValue(QString("12abc")));
    EXPECT_TRUE(boolValue(QString("true")));
    EXPECT_TRUE(boolValue(1));
    // Text "0" reads false, and a JSON null reads false as well.
    EXPECT_FALSE(boolValue(QString("0")));
    EXPECT_FALSE(boolValue(QVariant::fromValue(nullptr)));
}

TEST(Values, JsonRoundTripKeepsKindsAndIsCompact)
{
    const QVariantMap value{{"a", QVariantList{1, 2.5, true, QVariant::fromValue(nullptr), "x y"}}};
    const QByteArray text = compactJson(value);
    // No spaces between tokens, and 1 is written as an integer, not 1.0.
    EXPECT_EQ(text, R"({"a":[1,2.5,true,null,"x y"]})");
    const auto back = parseJson(text);
    ASSERT_TRUE(back);
    const QVariantList list = back->toMap().value("a").toList();
    // Integers come back as LongLong and reals as Double, so the kinds survive the round trip.
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[1].typeId(), QMetaType::Double);
    EXPECT_EQ(list[2].typeId(), QMetaType::Bool);
    EXPECT_TRUE(isNullValue(list[3]));
}

TEST(Values, NonJsonIsAnErrorNotAValue)
{
    QString error;
    // An HTML error page gives no value and a non-empty message; empty input also fails, while a
    // bare top-level string is accepted.
    EXPECT_FALSE(parseJson("<html>502</html>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(parseJson(""));
    EXPECT_TRUE(parseJson("\"ok\""));
}

// A server may send numbers far outside the 64-bit range, as numbers or as
// text; they read as the nearest end of the range, never as a wrapped value.
TEST(Values, IntegersBeyondTheRangeReadAsItsNearestEnd)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const auto reply = parseJson(R"({"big":1e300,"small":-1e300,"text":"1e300","digits":"99999999999999999999",
                                     "edge":9223372036854775807,"whole":-42.0,"frac":-2.75})");
    ASSERT_TRUE(reply);
    const QVariantMap m = reply->toMap();
    // "edge" is exactly the largest qint64 and stays itself; -42.0 decodes as an integer; -2.75
    // truncates toward zero to -2, not -3.
    const struct { const char* key; qint64 number; } cases[] = {
        {"big", kMax}, {"small", kMin}, {"text", kMax}, {"digits", kMax},
        {"edge", kMax}, {"whole", -42}, {"frac", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integerValue(m.value(c.key)), c.number) << c.key;
    // "nan" has no nearest end, so the default -1 comes back.
    EXPECT_EQ(integerValue(QString("nan"), -1), -1);
    EXPECT_EQ(integerValue(QString("-inf")), kMin);
    // The largest quint64 lies above the qint64 range and clamps to its top.
    EXPECT_EQ(integerValue(QVariant::fromValue(std::numeric_limits<quint64>::max())), kMax);

    // Far numbers stay doubles and keep their own text.
    EXPECT_EQ(m.value("big").typeId(), QMetaType::Double);
    // The display text of 1e300 stays in exponent form, not a 301-digit string.
    EXPECT_EQ(availableStringValue(m.value("big")), "1e+300");
    EXPECT_EQ(m.value("whole").typeId(), QMetaType::LongLong);
    // NaN gives no integer at all, while -2^63 is exactly representable and equals kMin, so it
    // passes unclamped.
    EXPECT_EQ(integerFromDouble(std::nan("")), std::nullopt);
    EXPECT_EQ(integerFromDouble(-9223372036854775808.0), kMin);
}

// Numbers a screen shows as they are: only a whole number within the range
// passes, from a decoded reply as a real or a hostile server sends it.
TEST(Values, WholeNumbersInRangeAndCounts)
{
    // Text is trimmed (" 12 ") and whole reals or real text ("12.0") count; the bound sits at
    // 2147483647, so 2147483648 is refused.
    const auto reply = parseJson(R"({"n":12,"text":" 12 ","real":12.0,"realText":"12.0","zero":0,"negative":-5,
                                     "fraction":2.5,"huge":9.22337203685478e18,"beyond":2147483648,"max":2147483647,
                                     "inf":"inf","word":"twelve","flag":true,"none":null,"list":[1]})");
    ASSERT_TRUE(reply);
    const QVariantMap m = reply->toMap();
    // Negatives, fractions, bools, nulls, lists and absent keys all give no count rather than a
    // fallback number.
    const struct { const char* key; std::optional<qint64> count; } cases[] = {
        {"n", 12}, {"text", 12}, {"real", 12}, {"realText", 12}, {"zero", 0}, {"max", 2147483647},
        {"negative", std::nullopt}, {"fraction", std::nullopt}, {"huge", std::nullopt}, {"beyond", std::nullopt},
        {"inf", std::nullopt}, {"word", std::nullopt}, {"flag", std::nullopt}, {"none", std::nullopt},
        {"list", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countValue(m.value(c.key)), c.count) << c.key;
    // Both bounds are inclusive: 12 passes [1, 12] but not [1, 11].
    EXPECT_EQ(wholeNumberInRange(m.value("n"), 1, 12), 12);
    EXPECT_EQ(wholeNumberInRange(m.value("n"), 1, 11), std::nullopt);
    // Negatives pass when the range allows them, unlike countValue.
    EXPECT_EQ(wholeNumberInRange(m.value("negative"), -5, 5), -5);
    // Beyond qint64 the value is refused, not clamped as integerValue does, even with qint64 max
    // as the upper bound.
    EXPECT_EQ(wholeNumberInRange(QVariant::fromValue(std::numeric_limits<quint64>::max()), 0,
                                 std::numeric_limits<qint64>::max()),
              std::nullopt);
}

// Dates from 1970 to the end of 9999 only.
TEST(Values, DatesAServerCanHold)
{
    EXPECT_EQ(dateFromMilliseconds(0), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(dateFromMilliseconds(1500000000123)->toMSecsSinceEpoch(), 1500000000123);
    // 253402300799999 is the last accepted millisecond and falls on 9999-12-31; one more is
    // refused below.
    EXPECT_EQ(dateFromMilliseconds(253402300799999)->date(), QDate(9999, 12, 31));
    // Negative times before 1970 and both qint64 extremes give no date.
    for (qint64 impossible : {qint64(-1), qint64(-62135596800000), qint64(253402300800000),
                              std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(dateFromMilliseconds(impossible), std::nullopt) << impossible;
}
