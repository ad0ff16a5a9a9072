#include <gtest/gtest.h>

#include "platform/foundation/Archive.h"
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace platform;

namespace {

// A graph with every kind, repeated texts, keys that are also values,
// lengths past the one-byte forms and enough objects for three-byte
// references and offsets. Data appears once each: libplist shares equal data
// only when the addresses of its nodes happen to hash alike, so its bytes
// for repeated data differ from run to run (ours never share data).
QVariant mixedGraph(int notices)
{
    QVariantList list;
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 30, 15, 250), QTimeZone::utc());
    for (int i = 0; i < notices; ++i) {
        list << QVariantMap{
            {"id", 100000 + i},
            {"from_id", QString("dept-%1").arg(i % 7)},
            {"title", QStringLiteral("关于第 %1 号通知的安排 😀").arg(i)},
            {"summary", QString("a summary long enough for a two-byte length: %1").arg(i).repeated(1 + i % 9)},
            {"read_rate", (i % 100) / 100.0},
            {"half", i + 0.5},
            {"is_top", i % 50 == 0},
            {"when", when.addSecs(i % 3)},
            {"title_again", "title"},
            {"nothing", QVariant::fromValue(nullptr)},
            {"empty", QVariantList{}},
        };
    }
    list << qint64(-1) << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
         << quint64(std::numeric_limits<quint64>::max()) << 70000 << 255 << 256 << -0.0 << std::nan("")
         << QVariantMap{} << QString() << QByteArray() << QByteArray("\x89PNG", 4);
    return list;
}

QByteArray libraryRewrite(const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &out, &length);
    const QByteArray again(out, qsizetype(length));
    plist_to_bin_free(out);
    plist_free(root);
    return again;
}

// A binary list of hand-made objects (one-byte references), the first on top.
QByteArray handMadeList(const QList<QByteArray>& objects)
{
    QByteArray bytes("bplist00");
    QList<quint16> offsets;
    for (const QByteArray& o : objects) {
        offsets << quint16(bytes.size());
        bytes += o;
    }
    const quint16 tableAt = quint16(bytes.size());
    for (quint16 o : offsets)
        bytes += char(o >> 8) + QByteArray(1, char(o & 0xFF));
    bytes += QByteArray(6, '\0') + char(2) + char(1);
    bytes += QByteArray(7, '\0') + char(objects.size());
    bytes += QByteArray(8, '\0');
    bytes += QByteArray(6, '\0') + char(tableAt >> 8) + char(tableAt & 0xFF);
    return bytes;
}

} // namespace

// The archive writes the bytes libplist writes (its object order, sharing and
// sizes), so lists written before read the same and standard tools read ours.
TEST(BinaryPropertyList, BytesAreTheLibrarysOwn)
{
    for (const int notices : {1, 40, 8500}) {
        SCOPED_TRACE(notices);
        const QVariant graph = mixedGraph(notices);
        const QByteArray ours = archivedData(graph);
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_TRUE(ours == libraryRewrite(ours)) << "differs from the library's own bytes";
    }
}

TEST(BinaryPropertyList, ListsTheLibraryWroteReadBackEqual)
{
    // libplist's binary list of the graph, made from the XML list (which
    // keeps whole seconds, so the dates here have none).
    QVariantList graph = mixedGraph(300).toList();
    for (QVariant& item : graph) {
        QVariantMap m = item.toMap();
        if (m.contains("when"))
            m["when"] = QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15), QTimeZone::utc());
        if (!m.isEmpty())
            item = m;
    }
    // NaN equals nothing, itself included.
    graph.removeIf([](const QVariant& v) { return v.typeId() == QMetaType::Double && std::isnan(v.toDouble()); });
    const QByteArray xml = plistToBytes(graph, PlistFormat::Xml);
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    ASSERT_TRUE(root);
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &out, &length);
    const QByteArray theirs(out, qsizetype(length));
    plist_to_bin_free(out);
    plist_free(root);

    const auto read = unarchiveData(theirs);
    ASSERT_TRUE(read);
    const auto fromXml = plistFromBytes(xml);
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(*read, *fromXml);
    EXPECT_EQ(read->toList().value(0).toMap().value("title").toString(), QStringLiteral("关于第 0 号通知的安排 😀"));
}

// Damage that only the one-pass reader could stumble over: a part shared
// over and over (a small list that unfolds into billions of values), and a
// text holding a U+0000 that is fine as a value but must not become a key,
// whichever use comes first.
TEST(BinaryPropertyList, SharedPartsAreBoundedAndKeysStayChecked)
{
    QList<QByteArray> chain;
    for (int i = 0; i < 40; ++i)
        chain << QByteArray("\xA2") + char(i + 1) + char(i + 1);
    chain << QByteArray("\xA0");
    EXPECT_FALSE(unarchiveData(handMadeList(chain)));

    // One dictionary shared by two entries is a fair list.
    const auto shared = unarchiveData(handMadeList({QByteArray("\xA2\x01\x01", 3), QByteArray("\xD1\x02\x03", 3),
                                                    QByteArray("\x51k", 2), QByteArray("\x10\x07", 2)}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, QVariant(QVariantList{QVariantMap{{"k", 7}}, QVariantMap{{"k", 7}}}));

    const QByteArray nulText("\x53" "a\0b", 4);
    const QByteArray valueFirst = handMadeList({QByteArray("\xA2\x01\x02", 3), nulText, QByteArray("\xD1\x01\x03", 3),
                                                QByteArray("\x10\x07", 2)});
    const QByteArray keyFirst = handMadeList({QByteArray("\xA2\x02\x01", 3), nulText, QByteArray("\xD1\x01\x03", 3),
                                              QByteArray("\x10\x07", 2)});
    EXPECT_FALSE(unarchiveData(valueFirst));
    EXPECT_FALSE(unarchiveData(keyFirst));
    const auto alone = unarchiveData(handMadeList({QByteArray("\xA1\x01", 2), nulText}));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->toList().value(0).toString(), "a");
}
