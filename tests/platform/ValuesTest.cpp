/*
 * Tests for the value helpers that read reply data: parseJson turns JSON text into an optional
 * QVariant, compactJson writes one back without spaces, and the remaining helpers read text,
 * numbers, booleans and JSON null out of a QVariant. Each helper falls back to a default when the
 * value is missing or does not convert.
 */
#include "platform/foundation/Values.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Values, AvailableStringValueOfReplyValues)
{
    // The reply holds one member of each JSON kind, including an empty string and null.
    const auto reply = parseJson(R"({"zero":0,"yes":true,"no":false,"n":12345,"f":2.5,"s":"文本","e":"","null":null})");
    ASSERT_TRUE(reply);
    const QVariantMap m = reply->toMap();
    // "missing" is absent from the map, so value() yields an invalid QVariant; both it and null
    // read as empty text, and booleans read as 1 or 0.
    const struct { const char* key; QString text; } cases[] = {
        {"missing", ""}, {"null", ""}, {"zero", "0"}, {"yes", "1"}, {"no", "0"},
        {"n", "12345"}, {"f", "2.5"}, {"s", "文本"}, {"e", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(availableStringValue(m.value(c.key)), c.text) << c.key;
    EXPECT_EQ(availableStringValue(QVariant()), "");
}

TEST(Values, NullIsOnlyJsonNull)
{
    EXPECT_TRUE(isNullValue(QVariant::fromValue(nullptr)));
    // Only a variant holding nullptr counts as null; an invalid variant, an empty string and zero
    // do not.
    EXPECT_FALSE(isNullValue(QVariant()));
    EXPECT_FALSE(isNullValue(QString()));
    EXPECT_FALSE(isNullValue(0));
}

TEST(Values, NumbersFromNumbersOrNumericText)
{
    EXPECT_EQ(integerValue(QString("300")), 300);
    EXPECT_EQ(integerValue(300.0), 300);
    EXPECT_EQ(integerValue(QVariant()), 0);
    // The second argument is the fallback when the text is not a number.
    EXPECT_EQ(integerValue(QString("abc"), -1), -1);
    EXPECT_DOUBLE_EQ(doubleValue(QString("1700000000.25")), 1700000000.25);
    // Trailing letters reject the whole text rather than letting the leading digits be read.
    EXPECT_FALSE(numberValue(QString("12abc")));
    EXPECT_TRUE(boolValue(QString("true")));
    EXPECT_TRUE(boolValue(1));
    EXPECT_FALSE(boolValue(QString("0")));
    EXPECT_FALSE(boolValue(QVariant::fromValue(nullptr)));
}

TEST(Values, JsonRoundTripKeepsKindsAndIsCompact)
{
    const QVariantMap value{{"a", QVariantList{1, 2.5, true, QVariant::fromValue(nullptr), "x y"}}};
    const QByteArray text = compactJson(value);
    EXPECT_EQ(text, R"({"a":[1,2.5,true,null,"x y"]})");
    const auto back = parseJson(text);
    ASSERT_TRUE(back);
    const QVariantList list = back->toMap().value("a").toList();
    // A JSON integer comes back as LongLong, not as int.
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[1].typeId(), QMetaType::Double);
    EXPECT_EQ(list[2].typeId(), QMetaType::Bool);
    EXPECT_TRUE(isNullValue(list[3]));
}

TEST(Values, NonJsonIsAnErrorNotAValue)
{
    QString error;
    // The optional error string is filled when parsing fails.
    EXPECT_FALSE(parseJson("<html>502</html>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(parseJson(""));
    EXPECT_TRUE(parseJson("\"ok\""));
}
