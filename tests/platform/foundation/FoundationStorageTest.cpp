/*
 * Tests the storage layer: the property-list codec in binary and XML forms, the archive functions
 * that keep a value graph in a file or a byte array, the helpers that build file names and app
 * folders, and the shared UserDefaults store. The helpers at the top build values and compare
 * trees of QVariant, folding integer widths together and giving a path such as "$.map.paging.next"
 * to the first difference. Many tests write bad or hand-built bytes and files, and expect each of
 * them to read as no value. The UserDefaults tests share one store, so the fixture deletes its
 * file and reloads it before each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace platform;

namespace {

// Integers of every width read back as qint64; everything else must keep its
// exact type, recursively.
int kindOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // Only Int, UInt and LongLong fold together; ULongLong and every other type keep their own
        // id, so a quint64 would have to come back as quint64.
        return QMetaType::LongLong;
    default:
        return v.typeId();
    }
}

::testing::AssertionResult sameValue(const QVariant& expected, const QVariant& actual,
                                     const QString& where = "$")
{
    // Kinds are checked before contents, so a map read back as a list fails here, with both type
    // names, rather than deeper down.
    if (kindOf(expected) != kindOf(actual))
        return ::testing::AssertionFailure()
               << where.toStdString() << ": kind " << QMetaType(kindOf(expected)).name()
               << " came back as " << QMetaType(kindOf(actual)).name();
    // QVariantMap keys come out sorted, so equal key lists also mean the same order; each value is
    // then compared recursively with ".key" added to the path.
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap e = expected.toMap(), a = actual.toMap();
        if (e.keys() != a.keys())
            return ::testing::AssertionFailure() << where.toStdString() << ": keys differ";
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            if (auto r = sameValue(it.value(), a.value(it.key()), where + "." + it.key()); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    // Lists must match in length first; each element is then compared with "[i]" added to the
    // path, for example "$.list[3]".
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList e = expected.toList(), a = actual.toList();
        if (e.size() != a.size())
            return ::testing::AssertionFailure() << where.toStdString() << ": length differs";
        for (int i = 0; i < e.size(); ++i)
            if (auto r = sameValue(e[i], a[i], where + QString("[%1]").arg(i)); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    // Two nulls of the same kind carry nothing more to compare, so a match here is always a
    // success.
    if (expected.typeId() == QMetaType::Nullptr)
        return ::testing::AssertionSuccess();
    // Integers compare by their 64-bit value, so an int 42 written out equals a qint64 42 read
    // back; every other kind uses QVariant equality.
    if (kindOf(expected) == QMetaType::LongLong
            ? expected.toLongLong() != actual.toLongLong()
            : expected != actual)
        return ::testing::AssertionFailure()
               << where.toStdString() << ": " << expected.toString().toStdString()
               << " came back as " << actual.toString().toStdString();
    return ::testing::AssertionSuccess();
}

// Holds a nullptr_t, so typeId is Nullptr; this is not the same as an invalid, empty QVariant.
QVariant null() { return QVariant::fromValue(nullptr); }

// A notice-list-like graph holding every kind an archive must keep.
QVariantMap everyKind()
{
    // Edge values: 9007199254740993 is 2^53+1, which no double can hold, so it fails if integers
    // pass through a double; 1.0 must stay a double and not turn into an integer; the date carries
    // 250 ms; the bytes include a NUL and 0xff; the empty list and map are nested inside a list.
    return {
        {"int", 42},
        {"negative", qint64(-7)},
        {"big", qint64(9007199254740993LL)},
        {"min", std::numeric_limits<qint64>::min()},
        {"zero", 0},
        {"double", 0.1},
        {"wholeDouble", 1.0},
        {"true", true},
        {"false", false},
        {"null", null()},
        {"text", QStringLiteral("校园通 notice <&>")},
        {"empty", QString()},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"date", QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15, 250), QTimeZone::utc())},
        {"list", QVariantList{1, "two", 3.5, null(), QVariantList{}, QVariantMap{}}},
        {"map", QVariantMap{{"id", 8}, {"paging", QVariantMap{{"next", null()}}}}},
    };
}

QString scratchFile(const QString& name)
{
    // Any file left from an earlier run is deleted, so each test starts with no file at the path.
    const QString path = testsupport::scratchDir() + "/" + name;
    QFile::remove(path);
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that is missing or cannot be opened gives empty bytes, which then compare unequal to
    // any real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT inside a void helper only returns from the helper; the calling test goes on running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(PropertyList, RoundTripsEveryKindInBothFormats)
{
    const QVariantMap graph = everyKind();
    // The binary form keeps every kind exactly, the milliseconds of the date included.
    const auto binary = plistFromBytes(plistToBytes(graph, PlistFormat::Binary));
    ASSERT_TRUE(binary);
    EXPECT_TRUE(sameValue(graph, *binary));

    // XML dates carry whole seconds only; everything else is exact there too.
    QVariantMap forXml = graph;
    // The 250 ms are dropped here, so the XML round trip can be compared exactly.
    forXml["date"] = QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15), QTimeZone::utc());
    const QByteArray xml = plistToBytes(forXml, PlistFormat::Xml);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const auto fromXml = plistFromBytes(xml);
    ASSERT_TRUE(fromXml);
    EXPECT_TRUE(sameValue(forXml, *fromXml));
}

// Kinds a list has no type of its own for go in as their plain form, the
// same in both formats.
TEST(PropertyList, OtherKindsAreWrittenInTheirPlainForm)
{
    const QJsonObject object{{"a", 1}, {"b", QJsonArray{true, "x"}}};
    const QVariantMap plainObject{{"a", 1}, {"b", QVariantList{true, "x"}}};
    // Each case pairs an input with the plain value expected back: a QUrl reads as its string, a
    // QDate as midnight UTC, and the JSON and hash kinds as maps and lists.
    const struct {
        const char* name;
        QVariant value;
        QVariant plain;
    } cases[] = {
        {"url", QUrl("https://example.edu/a?b=1"), QString("https://example.edu/a?b=1")},
        {"date", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc())},
        {"hash", QVariantHash{{"k", 2}}, QVariantMap{{"k", 2}}},
        {"string list", QStringList{"p", "q"}, QVariantList{"p", "q"}},
        {"json value", QJsonValue(3.5), 3.5},
        {"json object", object, plainObject},
        {"json array", QJsonArray{1, "two"}, QVariantList{1, "two"}},
        {"json document", QJsonDocument(object), plainObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
            // The value is wrapped under "v", so the top of the list is always a map and only the
            // inner conversion is tested.
            const auto back = plistFromBytes(plistToBytes(QVariantMap{{"v", c.value}}, format));
            ASSERT_TRUE(back);
            EXPECT_TRUE(sameValue(QVariantMap{{"v", c.plain}}, *back)) << (format == PlistFormat::Xml ? "xml" : "binary");
        }
    }
}

TEST(PropertyList, ReadsAHandWrittenXmlList)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>KX_App_Main_Is_Publish</key>
	<true/>
	<key>KX_App_School_Name</key>
	<string>某某大学</string>
	<key>count</key>
	<integer>-3</integer>
	<key>ratio</key>
	<real>2.5</real>
	<key>when</key>
	<date>2020-01-02T03:04:05Z</date>
	<key>blob</key>
	<data>AAEC</data>
	<key>hosts</key>
	<array><string>http://a</string><string>http://b</string></array>
</dict>
</plist>)";
    // Covers each XML element type once; the integer -3 comes back at 64-bit width, which kindOf
    // folds to match the int in expected.
    const auto v = plistFromBytes(xml);
    ASSERT_TRUE(v);
    const QVariantMap expected{
        {"KX_App_Main_Is_Publish", true},
        {"KX_App_School_Name", QStringLiteral("某某大学")},
        {"count", -3},
        {"ratio", 2.5},
        {"when", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc())},
        {"blob", QByteArray("\x00\x01\x02", 3)},
        {"hosts", QVariantList{"http://a", "http://b"}},
    };
    EXPECT_TRUE(sameValue(expected, *v));
}

TEST(PropertyList, NullMarkerIsOnlyTheExactMarker)
{
    // A lone null, and dictionaries that merely resemble the marker.
    const auto lone = plistFromBytes(plistToBytes(null(), PlistFormat::Binary));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->typeId(), QMetaType::Nullptr);

    // Maps keyed "$null" with an extra key, with a false flag or with a text flag must come back
    // as maps, not as nulls.
    const QVariantMap lookalikes{
        {"withMore", QVariantMap{{"$null", true}, {"x", 1}}},
        {"falseFlag", QVariantMap{{"$null", false}}},
        {"textFlag", QVariantMap{{"$null", "true"}}},
    };
    const auto back = plistFromBytes(plistToBytes(lookalikes, PlistFormat::Binary));
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameValue(lookalikes, *back));
}

TEST(PropertyList, ValueOfUnknownKindIsRefused)
{
    // Serializing any kind not in the list gives empty bytes, even when it is nested in a map.
    EXPECT_TRUE(plistToBytes(QVariantMap{{"p", QPoint(1, 2)}}, PlistFormat::Binary).isEmpty());
    const QString path = scratchFile("refused.plist");
    EXPECT_FALSE(writePlistFile(path, QVariant(QPoint(1, 2)), PlistFormat::Xml));
    // A refused write leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int sec = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, sec, ms), QTimeZone::utc());
}

// A binary list of one date whose seconds from 2001 are `seconds`.
QByteArray binaryDate(double seconds)
{
    // The 2001-01-01 date is used as a template, and the 8 bytes at offset 9 are replaced with the
    // big-endian bit pattern of `seconds`. If the size or the byte at offset 8 is not what the
    // guard expects, the bytes are returned unchanged.
    QByteArray bytes = plistToBytes(utc(2001, 1, 1), PlistFormat::Binary);
    quint64 bits = 0;
    // memcpy copies the bits of the double into an integer without breaking aliasing rules.
    std::memcpy(&bits, &seconds, sizeof bits);
    if (bytes.size() > 17 && bytes[8] == '\x33')
        qToBigEndian(bits, bytes.data() + 9);
    return bytes;
}

} // namespace

// Dates keep years 1 to 9999 in both directions (libplist's own date calls
// stop at 32-bit seconds, 1932 to 2069); a date the writer would refuse makes
// a list unreadable, so whatever is read can be written back.
TEST(PropertyList, DatesKeepTheirWholeRange)
{
    // Years 1 and 9999 are the limits; 1932 and 2069 sit near the 32-bit second limits; several
    // dates carry milliseconds.
    const QDateTime dates[] = {
        utc(1, 1, 1),                      utc(1600, 3, 1, 12, 0, 0, 125), utc(1932, 12, 13, 20, 45, 51),
        utc(1970, 1, 1),                   utc(2024, 3, 5, 8, 30, 15, 250), utc(2069, 1, 19, 3, 14, 8),
        utc(2100, 1, 1),                   utc(9999, 12, 31, 23, 59, 59, 999),
    };
    for (const QDateTime& date : dates) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        const auto binary = plistFromBytes(plistToBytes(QVariantList{date}, PlistFormat::Binary));
        ASSERT_TRUE(binary);
        EXPECT_EQ(binary->toList().value(0).toDateTime(), date);
        // XML keeps whole seconds.
        const QDateTime whole = date.addMSecs(-date.time().msec());
        const auto xml = plistFromBytes(plistToBytes(QVariantList{whole}, PlistFormat::Xml));
        ASSERT_TRUE(xml);
        EXPECT_EQ(xml->toList().value(0).toDateTime(), whole);
    }

    // Outside the range the writer refuses, and so does the reader.
    for (const QDateTime& far : {utc(10000, 1, 1), QDateTime(QDate(-1, 12, 31), QTime(23, 59), QTimeZone::utc())})
        EXPECT_TRUE(plistToBytes(QVariantList{far}, PlistFormat::Binary).isEmpty()) << far.date().year();
    // Zero seconds is the 2001 epoch itself and must read.
    ASSERT_TRUE(plistFromBytes(binaryDate(0.0)));
    // 3124137600 seconds after 2001 must read as 2100-01-01 UTC, past the 32-bit limit.
    EXPECT_EQ(plistFromBytes(binaryDate(3124137600.0))->toDateTime(), utc(2100, 1, 1));
    // NaN and the infinities are refused, and so are the huge values: 1e12 seconds is about 31,700
    // years after 2001, past 9999, and -7e10 is about 2,200 years before 2001, before year 1.
    for (const double seconds : {1e300, -1e300, std::nan(""), HUGE_VAL, 1e12, -7e10})
        EXPECT_FALSE(plistFromBytes(binaryDate(seconds))) << seconds;
}

TEST(Archive, RoundTripsEveryKindExactly)
{
    const QVariantMap graph = everyKind();
    // Each kind alone at the top, and all of them nested in one graph.
    QVariantList cases;
    // Iterating a QVariantMap yields its values, so each kind is also archived alone as the
    // top-level value.
    for (const QVariant& v : graph)
        cases << v;
    // The list holds the same map twice, so a repeated subgraph must come back as two full copies.
    cases << QVariant(graph) << QVariant(QVariantList{graph, graph});

    const QString path = scratchFile("roundtrip_data");
    for (const QVariant& value : cases) {
        SCOPED_TRACE(QMetaType(kindOf(value)).name());
        // The same path is overwritten on each pass, so each read sees only the latest archive.
        ASSERT_TRUE(archiveToFile(value, path));
        const auto back = unarchiveFromFile(path);
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameValue(value, *back));
    }
    // Archive files use the binary property-list form.
    EXPECT_TRUE(fileBytes(path).startsWith("bplist00"));
}

TEST(Archive, BadFilesReadAsNone)
{
    const QString dir = testsupport::scratchDir();
    EXPECT_FALSE(unarchiveFromFile(dir + "/missing"));
    // A folder path must read as none, not as empty data.
    EXPECT_FALSE(unarchiveFromFile(dir));   // a folder
    EXPECT_FALSE(unarchiveData(QByteArray()));
    EXPECT_FALSE(unarchiveData("garbage, not a property list"));
    // The format marker alone, with no objects and no trailer, is refused.
    EXPECT_FALSE(unarchiveData("bplist00"));
    EXPECT_FALSE(unarchiveData("<?xml version=\"1.0\"?><plist><dict><key>a</key>"));

    const QByteArray good = archivedData(everyKind());
    ASSERT_FALSE(good.isEmpty());
    // Every prefix of a good archive, from empty up to one byte short, must read as none.
    for (int cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(unarchiveData(good.left(cut))) << "cut at " << cut;

    // Corrupt bytes anywhere must never crash; what they read as is open.
    for (int i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        // Each byte in turn is XORed with 0xA5; the result is ignored, and the call only has to
        // return.
        bad[i] = char(bad[i] ^ 0xA5);
        (void)unarchiveData(bad);
    }

    // A key damaged into holding a NUL: the plist library would abort on it.
    QByteArray nulKey = archivedData(QVariantMap{{"keyQ", 1}, {"other", "v"}});
    // The ASCII key is stored as plain bytes, so its text can be found and its fourth character
    // replaced with NUL.
    const qsizetype at = nulKey.indexOf("keyQ");
    ASSERT_GT(at, 0);
    nulKey[at + 3] = '\0';
    EXPECT_FALSE(unarchiveData(nulKey));
    QByteArray nulKey16 = archivedData(QVariantMap{{QStringLiteral("键Q"), 1}});
    // The search expects the non-ASCII key as two-byte big-endian units, where "Q" is a zero byte
    // followed by "Q"; the byte after it is zeroed, making that character U+0000.
    const qsizetype at16 = nulKey16.indexOf(QByteArray("\x00Q", 2));
    ASSERT_GT(at16, 0);
    nulKey16[at16 + 1] = '\0';
    EXPECT_FALSE(unarchiveData(nulKey16));

    const QString path = dir + "/truncated_data";
    // Half of a good archive written to disk must also read as none.
    writeBytes(path, good.left(good.size() / 2));
    EXPECT_FALSE(unarchiveFromFile(path));
}

namespace {

// A binary list of `depth` arrays nested one in the next; `cycle` makes the
// innermost one hold the outermost again.
QByteArray nestedBinaryList(quint32 depth, bool cycle)
{
    QByteArray bytes("bplist00");
    // Records where each object starts, for the offset table written after the objects.
    QList<quint32> offsets;
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    // Object i refers to object i+1; the last holds nothing, or with `cycle` it refers back to
    // object 0.
    for (quint32 i = 0; i < depth; ++i) {
        offsets << quint32(bytes.size());
        if (i + 1 < depth)
            bytes += char(0xA1) + be32(i + 1);
        else
            bytes += cycle ? char(0xA1) + be32(0) : QByteArray(1, char(0xA0));
    }
    // The offset table follows the objects, and the final trailer field points at it.
    const quint32 tableAt = quint32(bytes.size());
    for (quint32 o : offsets)
        bytes += be32(o);
    bytes += QByteArray(6, '\0') + char(4) + char(4);
    bytes += QByteArray(4, '\0') + be32(depth);   // object count
    bytes += QByteArray(8, '\0');                 // top object
    bytes += QByteArray(4, '\0') + be32(tableAt);
    return bytes;
}

} // namespace

TEST(Archive, DeepOrCyclicListsReadAsNone)
{
    // Sound nesting reads; hostile nesting (which would exhaust the stack)
    // and cycles are refused, in both formats.
    const auto shallow = unarchiveData(nestedBinaryList(50, false));
    ASSERT_TRUE(shallow);
    EXPECT_EQ(shallow->typeId(), QMetaType::QVariantList);
    // Nesting 300000 deep must be refused rather than followed down recursively.
    EXPECT_FALSE(unarchiveData(nestedBinaryList(300000, false)));
    // A three-object loop must be refused rather than followed forever.
    EXPECT_FALSE(unarchiveData(nestedBinaryList(3, true)));

    const int n = 300000;
    // The XML reader needs the same protection against 300000 nested array tags.
    const QByteArray deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">"
                               + QByteArray("<array>").repeated(n)
                               + QByteArray("</array>").repeated(n) + "</plist>";
    EXPECT_FALSE(plistFromBytes(deepXml));

    // Each pass wraps the previous list, giving 200 levels; the reader's depth limit must allow at
    // least that much for archives written by the program itself.
    QVariant deep = QVariantList{};
    for (int i = 0; i < 200; ++i)
        deep = QVariantList{deep, i};
    const auto back = unarchiveData(archivedData(deep));
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameValue(deep, *back));
}

TEST(Archive, FailedWriteLeavesThePreviousFile)
{
    const QString path = scratchFile("chatlist_data");
    // Seeds a known good file whose bytes every later step compares against.
    ASSERT_TRUE(archiveToFile(QVariantList{"old"}, path));
    const QByteArray before = fileBytes(path);

    // A value that cannot be archived.
    EXPECT_FALSE(archiveToFile(QVariantList{QPoint(1, 2)}, path));
    EXPECT_EQ(fileBytes(path), before);

    // A write cut short by the disk (file size limit): the new bytes never
    // replace the old file. Works as root too, unlike a read-only folder.
    QVariantList big;
    // About 20000 strings make an archive far larger than the 4096-byte limit set below.
    for (int i = 0; i < 20000; ++i)
        big << QString("notice %1 with some text").arg(i);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process; ignoring it
    // makes the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = archiveToFile(big, path);
    // The limit and the handler are restored before any checks, so later tests and failure output
    // are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(path), before);
    // Only the original file may remain; the Hidden flag also catches temporary names starting
    // with a dot.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"chatlist_data*"}, QDir::Files | QDir::Hidden),
              QStringList{"chatlist_data"});

    // A folder that cannot exist (its parent is a file).
    EXPECT_FALSE(archiveToFile(QVariantList{"x"}, path + "/child"));
    EXPECT_EQ(fileBytes(path), before);
}

TEST(Files, SafeFileNameStaysOneNameInsideTheFolder)
{
    struct Case {
        QString in;
        QString out;
    };
    // Separators, NUL and control characters become '_'; "." and ".." become underscores, and the
    // empty name becomes "_"; dots inside a longer name such as "../x" stay.
    const Case cases[] = {
        {"chatlist", "chatlist"},
        {"张三 的文件.pdf", "张三 的文件.pdf"},
        {"a/b", "a_b"},
        {"../x", ".._x"},
        {"..\\..\\etc", ".._.._etc"},
        {"/etc/passwd", "_etc_passwd"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {QString("a") + QChar(0) + "b", "a_b"},
        {"tab\there\nnew", "tab_here_new"},
    };
    const QString dir = testsupport::scratchDir() + "/child-test";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(safeFileName(c.in), c.out);
        const QString path = safeChildPath(dir, c.in);
        // The parent of each built path is the folder itself, so no name climbs out or goes down a
        // level.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir).absoluteFilePath());
        // The file really lands in the folder, under the one name.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Creating the file shows that the name on disk is exactly the one safeFileName gave.
        EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).contains(c.out));
    }
    // A trailing slash on the folder does not give a doubled separator.
    EXPECT_EQ(safeChildPath(dir + "/", "x"), dir + "/x");
}

TEST(Files, SafeFileNameCapsLengthOnCharacterBoundaries)
{
    const QString ascii(300, 'a');
    // Names are capped at 200 UTF-8 bytes; for ASCII that is 200 characters.
    EXPECT_EQ(safeFileName(ascii), QString(200, 'a'));

    // 3-byte characters: 66 fit in 200 bytes, a 67th would split.
    const QString han = QString(100, QChar(0x6821));
    // U+6821 takes 3 UTF-8 bytes: 66 × 3 = 198 fits, while 67 × 3 = 201 would go over.
    EXPECT_EQ(safeFileName(han), QString(66, QChar(0x6821)));

    // 4-byte characters (a surrogate pair each) are never cut in half.
    QString emoji;
    for (int i = 0; i < 60; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString capped = safeFileName("x" + emoji);
    EXPECT_LE(capped.toUtf8().size(), 200);
    // 1 + 49 × 4 = 197 bytes; a 50th four-byte character would make 201, so it is dropped whole.
    EXPECT_EQ(capped.toUtf8().size(), 1 + 49 * 4);
    // The capped text decodes from UTF-8 unchanged, so no lone surrogate was left.
    EXPECT_EQ(QString::fromUtf8(capped.toUtf8()), capped);
    // The same input always gives the same capped name.
    EXPECT_EQ(safeFileName("x" + emoji), capped);
}

TEST(Files, FoldersLieInTheAppDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The app data folder is Qt's AppDataLocation and Documents sits inside it; the caches folder
    // is CacheLocation.
    EXPECT_EQ(appDataDirectory(), data);
    EXPECT_EQ(documentsDirectory(), data + "/Documents");
    EXPECT_EQ(cachesDirectory(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // Both folders exist once their paths have been asked for.
    EXPECT_TRUE(QFileInfo(documentsDirectory()).isDir());
    EXPECT_TRUE(QFileInfo(cachesDirectory()).isDir());
    // Each test process has its own folder (set up by the test main).
    EXPECT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is one shared object, so its file is deleted and it is reloaded, leaving each
        // test with an empty store.
        QFile::remove(UserDefaults::standardUserDefaults().filePath());
        UserDefaults::standardUserDefaults().reload();
    }
    static QVariantMap fileContents()
    {
        // Reads the file directly, to see what was saved apart from the in-memory view; a missing
        // or unreadable file gives an empty map.
        const auto v = readPlistFile(UserDefaults::standardUserDefaults().filePath());
        return v ? v->toMap() : QVariantMap();
    }
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
};

TEST_F(UserDefaultsTest, RegisteredValuesAnswerButAreNeverWritten)
{
    // Registered values answer reads, but they live only in memory.
    defaults.registerDefaults({{"userInfo", QVariantMap{}},
                               {"LoginedUserNameTelephone", ""},
                               {"LoginedUserNamePassword", ""}});
    EXPECT_EQ(defaults.objectForKey("LoginedUserNamePassword").typeId(), QMetaType::QString);
    EXPECT_EQ(defaults.stringForKey("LoginedUserNameTelephone"), "");
    // A key neither set nor registered answers with an invalid QVariant.
    EXPECT_FALSE(defaults.objectForKey("neverSetNorRegistered").isValid());

    defaults.setObject("LoginedUserNameTelephone", "20240001");
    EXPECT_EQ(defaults.stringForKey("LoginedUserNameTelephone"), "20240001");
    const QVariantMap stored = fileContents();
    // Only the key that was set reaches the file; none of the registered keys do.
    EXPECT_EQ(stored.keys(), QStringList{"LoginedUserNameTelephone"});

    // Removing falls back to the registered value again.
    defaults.removeObjectForKey("LoginedUserNameTelephone");
    EXPECT_EQ(defaults.objectForKey("LoginedUserNameTelephone"), QVariant(""));
    // Removing the only set key leaves the saved map empty.
    EXPECT_TRUE(fileContents().isEmpty());
}

TEST_F(UserDefaultsTest, ReloadReadsBackWhatWasSet)
{
    // A null nested in a map must survive the save and the reload.
    const QVariantMap reply{{"uid", "12345"}, {"notice_token", null()}, {"extra", 3}};
    defaults.setObject("userInfo", reply);
    defaults.setObject("count", 7);
    defaults.setObject("ratio", 0.25);
    defaults.setObject("flag", true);
    defaults.setObject("UserDownloadedFile", QVariantList{"a", "b"});
    defaults.setObject("gone", "soon");
    // Setting an invalid QVariant removes the key, as shown below after the reload.
    defaults.setObject("gone", QVariant());   // an invalid value removes

    defaults.reload();   // as after a restart
    EXPECT_TRUE(sameValue(reply, defaults.dictionaryForKey("userInfo")));
    EXPECT_EQ(defaults.integerForKey("count"), 7);
    // Integers come back from the file at 64-bit width.
    EXPECT_EQ(defaults.objectForKey("count").typeId(), QMetaType::LongLong);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("ratio"), 0.25);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.arrayForKey("UserDownloadedFile"), (QVariantList{"a", "b"}));
    EXPECT_FALSE(defaults.objectForKey("gone").isValid());

    // Typed readers give neutral values for the wrong kind.
    EXPECT_EQ(defaults.stringForKey("count"), "");
    EXPECT_TRUE(defaults.dictionaryForKey("UserDownloadedFile").isEmpty());
    EXPECT_TRUE(defaults.arrayForKey("userInfo").isEmpty());
}

TEST_F(UserDefaultsTest, CorruptOrForeignFilesAreHandled)
{
    const QString path = defaults.filePath();
    // A file that is not a property list loads as an empty store and is not kept.
    writeBytes(path, "\x00garbage");
    defaults.reload();
    EXPECT_FALSE(defaults.objectForKey("anything").isValid());
    // The next save replaces the corrupt file with a readable one.
    defaults.setObject("after", "ok");
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("after"), "ok");

    // An XML list written by hand is read as well.
    ASSERT_TRUE(writePlistFile(path, QVariantMap{{"hand", "written"}}, PlistFormat::Xml));
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("hand"), "written");

    // A value the file cannot hold is refused and does not spoil the store.
    defaults.setObject("bad", QPoint(1, 2));
    EXPECT_FALSE(defaults.objectForKey("bad").isValid());
    // The refused value does not block later saves.
    defaults.setObject("good", 1);
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("good"), 1);
}

TEST_F(UserDefaultsTest, FarDatesSurviveAReloadAndTheNextSave)
{
    const QDateTime later = utc(2100, 1, 1);
    // Dates outside 1932 to 2069, one of them with milliseconds, must survive both the reload and
    // a later save.
    const QDateTime earlier = utc(1900, 6, 1, 12, 0, 0, 500);
    defaults.setObject("later", later);
    defaults.setObject("earlier", earlier);
    defaults.reload();
    // Saving again writes the dates that were read from the file, which tests the write path for
    // them too.
    defaults.setObject("other", 1);   // the next save writes what was read
    defaults.reload();
    EXPECT_EQ(defaults.objectForKey("later").toDateTime(), later);
    EXPECT_EQ(defaults.objectForKey("earlier").toDateTime(), earlier);
}

// A run killed between writing the store's temporary file and renaming it
// leaves "<store>.XXXXXX" behind; the next run clears such files and nothing else.
TEST_F(UserDefaultsTest, TemporaryFilesOfAKilledWriteAreClearedAtStart)
{
    defaults.setObject("kept", "yes");
    const QString path = defaults.filePath();
    const QString dir = QFileInfo(path).path();
    // Leftovers are the store name followed by a dot and exactly six letters or digits.
    const QStringList leftovers{"UserDefaults.plist.AbCdEf", "UserDefaults.plist.a1B2c3"};
    // These must all survive: a three-letter suffix, a seven-letter suffix, another store's
    // temporary name, and the store itself.
    const QStringList others{"UserDefaults.plist.bak", "UserDefaults.plist.AbCdEfG", "Other.plist.AbCdEf",
                             "UserDefaults.plist"};
    // The first three others are created as copies of the store; the store file itself already
    // exists.
    for (const QString& name : leftovers + others.mid(0, 3))
        writeBytes(dir + "/" + name, fileBytes(path));

    // The reload does the clearing, as a new process would at start.
    defaults.reload();   // as at the next start
    const QStringList present = QDir(dir).entryList({"*.plist*"}, QDir::Files | QDir::Hidden);
    for (const QString& name : leftovers)
        EXPECT_FALSE(present.contains(name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(present.contains(name)) << name.toStdString();
    // Clearing the leftovers does not touch the store's own contents.
    EXPECT_EQ(defaults.stringForKey("kept"), "yes");
}

// libplist cannot keep text holding U+0000 (JSON allows "\u0000"): the
// writer refuses it rather than cut it short, and a list that holds such
// text (as UTF-16) reads it up to the U+0000, which can be written again.
TEST(PropertyList, TextHoldingNulIsRefusedOrReadUpToIt)
{
    const QString nul(QChar(0));
    // U+0000 is tested inside a value, inside a map key, and after a non-ASCII character in a
    // list.
    for (const QVariant& value : {QVariant(QStringLiteral("a") + nul + QStringLiteral("b")),
                                  QVariant(QVariantMap{{QStringLiteral("k") + nul, 1}}),
                                  QVariant(QVariantList{QStringLiteral("é") + nul})}) {
        EXPECT_TRUE(plistToBytes(value, PlistFormat::Binary).isEmpty());
        EXPECT_TRUE(plistToBytes(value, PlistFormat::Xml).isEmpty());
    }
    // "a", U+0000, "bé" as a UTF-16 text object, alone in a binary list.
    const char bytes[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0',
                          0x64, 0, 'a', 0, 0, 0, 'b', 0, char(0xe9),   // the object
                          8,                                            // its offset
                          0, 0, 0, 0, 0, 0, 1, 1,                       // trailer: sizes,
                          0, 0, 0, 0, 0, 0, 0, 1,                       // one object,
                          0, 0, 0, 0, 0, 0, 0, 0,                       // the top one,
                          0, 0, 0, 0, 0, 0, 0, 17};                     // offsets at 17
    const QByteArray list(bytes, sizeof bytes);
    // The reader stops the text at U+0000 and keeps what comes before it, so the result is "a".
    const auto read = plistFromBytes(list);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toString(), "a");
    // What was read holds no U+0000, so the writer accepts it again.
    EXPECT_FALSE(plistToBytes(*read, PlistFormat::Binary).isEmpty());
}
