/*
 * Converts binary property lists to and from QVariant. Reader checks the 8-byte header and the
 * 32-byte trailer, then converts objects recursively from the top reference. It keeps a state, a
 * cached value and a weight for each object number, so a shared object is converted once, a cycle
 * is refused and a heavily shared part cannot unfold without bound. Writer walks the QVariant
 * depth first: leaves are encoded into an arena, with equal ones found through an open-addressing
 * table, and containers' child numbers go into a reference pool. assemble() then lays out header,
 * objects, offset table and trailer in one buffer. The date helpers and plainForm serve both
 * directions; read and write build a fresh Reader or Writer for each call.
 */
#include "platform/foundation/PropertyListBinary.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimeZone>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace platform::binaryplist {

namespace {

// Property lists have no null: a null is the dictionary {"$null": true}.
const char kNullKey[] = "$null";
constexpr qint64 kPlistEpochMSecs = 978307200000LL;   // 2001-01-01 UTC
constexpr qint64 kMinDateMSecs = -62135596800000LL;   // 0001-01-01T00:00:00Z
constexpr qint64 kMaxDateMSecs = 253402300799999LL;   // 9999-12-31T23:59:59.999Z

enum Marker : uchar {
    kFalse = 0x08,
    kTrue = 0x09,
    kInt = 0x10,
    kReal = 0x20,
    kDate = 0x33,
    kData = 0x40,
    kAscii = 0x50,
    kUtf16 = 0x60,
    kUid = 0x80,
    kArray = 0xA0,
    kSet = 0xC0,
    kDict = 0xD0,
};

// Reads `n` big-endian bytes as an unsigned value. Sizes 1, 2, 4 and 8 use Qt's loads; any other
// size (3 from an offset table, say) goes through the byte loop. The caller must make sure the `n`
// bytes are in range.
inline quint64 readBE(const uchar* p, unsigned n)
{
    switch (n) {
    case 1: return p[0];
    case 2: return qFromBigEndian<quint16>(p);
    case 4: return qFromBigEndian<quint32>(p);
    case 8: return qFromBigEndian<quint64>(p);
    default: {
        quint64 v = 0;
        for (unsigned i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }
    }
}

// Bytes for an unsigned size or count, as libplist picks them.
inline unsigned neededBytes(quint64 v)
{
    // Returns 1, 2, 3, 4 or 8. For example, 300 objects need 2 bytes and 70000 need 3. Offsets and
    // references may use 3 bytes, while integers and long lengths promote 3 to 4.
    if (v < (1ULL << 8))
        return 1;
    if (v < (1ULL << 16))
        return 2;
    if (v < (1ULL << 24))
        return 3;
    if (v < (1ULL << 32))
        return 4;
    return 8;
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a raw pointer into `bytes`, which must outlive the Reader.
    Reader(const QByteArray& bytes, int maxDepth)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(quint64(bytes.size())),
          m_maxDepth(maxDepth)
    {
    }

    // The trailer holds the offset size at byte 6, the reference size at 7, then the object count,
    // the top object and the table offset as 8-byte values at 8, 16 and 24.
    std::optional<QVariant> read()
    {
        // Anything shorter than header plus trailer, or without the magic, is not a binary list.
        if (m_size < 8 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            return std::nullopt;
        const uchar* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = readBE(trailer + 8, 8);
        const quint64 top = readBE(trailer + 16, 8);
        const quint64 tableAt = readBE(trailer + 24, 8);
        // readBE handles at most 8 bytes, and a size of zero would make every entry read as 0.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return std::nullopt;
        // The table must lie between header and trailer and hold `m_count` entries. Dividing
        // instead of multiplying keeps the check from overflowing, and the top must be a real
        // object number.
        if (tableAt < 8 || tableAt >= m_size - 32 || m_count > (m_size - 32 - tableAt) / m_offsetSize
            || top >= m_count)
            return std::nullopt;
        m_table = m_data + tableAt;
        m_end = m_size - 32;
        // State, cache and weight are indexed by object number and start as Unseen, empty and 0.
        m_state.assign(m_count, 0);
        m_cache.resize(m_count);
        m_weight.assign(m_count, 0);
        QVariant value;
        if (!object(top, 0, &value))
            return std::nullopt;
        return value;
    }

private:
    // Open marks a container being converted, so meeting it again is a cycle. Done means m_cache
    // holds the result. CleanText is set together with Done only for text without a U+0000, and
    // only such text may serve as a key.
    enum State : uchar { Unseen = 0, Open = 1, Done = 2, CleanText = 4 };

    // An offset must point past the header and before the trailer, so the marker byte of every
    // object can be read.
    bool offsetOf(quint64 ref, quint64* at) const
    {
        if (ref >= m_count)
            return false;
        *at = readBE(m_table + ref * m_offsetSize, m_offsetSize);
        return *at >= 8 && *at < m_end;
    }

    // Element count of the object at `at` and where its contents start.
    bool lengthOf(quint64 at, quint64* length, quint64* body) const
    {
        // A low nibble below 15 is the count itself; 15 means an integer object follows. For
        // example, 0x5F 0x10 0x14 gives length 20 with the body at `at + 3`. The returned length
        // is not checked against the data; callers do that with fits().
        const unsigned low = m_data[at] & 0x0F;
        if (low != 0x0F) {
            *length = low;
            *body = at + 1;
            return true;
        }
        // Both the marker and the integer marker after it must lie before the trailer.
        if (at + 2 > m_end)
            return false;
        const uchar marker = m_data[at + 1];
        // Only an integer marker with a size code of 0 to 3 (1, 2, 4 or 8 bytes) may give the
        // length.
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return false;
        const unsigned n = 1u << (marker & 0x0F);
        if (at + 2 + n > m_end)
            return false;
        *length = readBE(m_data + at + 2, n);
        *body = at + 2 + n;
        return true;
    }

    // `n` bytes from `body` lie inside the objects.
    bool fits(quint64 body, quint64 n) const { return body <= m_end && n <= m_end - body; }

    // Text ends at a U+0000 (the writer could never keep one); a lone
    // surrogate is dropped, so what is read can be written again.
    bool text(quint64 ref, quint64 at, QString* out)
    {
        // Sets the object's state but not its cache; key() and object() store the value.
        quint64 length = 0, body = 0;
        if (!lengthOf(at, &length, &body))
            return false;
        const uchar* p = m_data + body;
        bool clean = true;
        // ASCII-marked bytes are decoded as UTF-8.
        if ((m_data[at] >> 4) == (kAscii >> 4)) {
            if (!fits(body, length))
                return false;
            // Only what comes before the first zero byte is kept, and the text is marked unclean
            // so it cannot become a key.
            if (const void* nul = std::memchr(p, 0, length)) {
                length = quint64(static_cast<const uchar*>(nul) - p);
                clean = false;
            }
            *out = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(length));
        } else {
            // Checking against half of `m_end` first keeps `length * 2` from overflowing.
            if (length > m_end / 2 || !fits(body, length * 2))
                return false;
            QString s(qsizetype(length), Qt::Uninitialized);
            char16_t* d = reinterpret_cast<char16_t*>(s.data());
            // The big-endian code units are decoded straight into the string's own buffer.
            qFromBigEndian<quint16>(p, qsizetype(length), d);
            qsizetype n = 0;
            bool plain = true;
            // A quick scan decides whether the slow path is needed at all. Most text has no U+0000
            // and no surrogate and is kept as decoded.
            for (qsizetype i = 0; i < qsizetype(length); ++i) {
                const char16_t u = d[i];
                if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) {
                    plain = false;
                    break;
                }
            }
            if (plain) {
                n = qsizetype(length);
            } else {
                // Compacts in place. `n` never passes `i`, so nothing is overwritten before it is
                // read. A valid high-low pair is kept, a lone surrogate is skipped and a U+0000
                // ends the text. For example, D800 0041 becomes 0041.
                for (qsizetype i = 0; i < qsizetype(length); ++i) {
                    const char16_t u = d[i];
                    if (u == 0) {
                        clean = false;
                        break;
                    }
                    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < qsizetype(length) && d[i + 1] >= 0xDC00
                        && d[i + 1] <= 0xDFFF) {
                        d[n++] = u;
                        ++i;
                        d[n++] = d[i];
                    } else if (u < 0xD800 || u > 0xDFFF) {
                        d[n++] = u;
                    }
                }
            }
            // Drops what the compaction removed.
            s.truncate(n);
            *out = std::move(s);
        }
        // Text always ends Done; CleanText is added only if no U+0000 cut it short.
        m_state[ref] = Done | (clean ? CleanText : 0);
        return true;
    }

    // A dictionary key: text without a U+0000.
    bool key(quint64 ref, QString* out)
    {
        // Returns false for a text holding U+0000, a non-text object or a bad offset, which fails
        // the whole read.
        if (ref >= m_count)
            return false;
        // A number or other non-text already converted never has CleanText, so it is refused here
        // as well. The cast below is valid because only text sets CleanText and its cache holds a
        // QString.
        if (m_state[ref] & Done) {
            if (!(m_state[ref] & CleanText))
                return false;
            *out = *static_cast<const QString*>(m_cache[ref].constData());
            return true;
        }
        quint64 at = 0;
        if (!offsetOf(ref, &at))
            return false;
        const unsigned type = m_data[at] >> 4;
        // Only the ASCII and UTF-16 markers can be keys.
        if (type != (kAscii >> 4) && type != (kUtf16 >> 4))
            return false;
        if (!text(ref, at, out) || !(m_state[ref] & CleanText))
            return false;
        // The key is cached as a QString value of weight 1, so the same text can later be read as
        // a value too.
        m_cache[ref] = *out;
        m_weight[ref] = 1;
        return true;
    }

    // Sums the weights of a container's children into `*total`. Example: an array of 1000
    // references to one array of weight 1000 reaches about 1,000,001 and is refused unless the
    // input is at least that many bytes.
    bool addWeight(quint64* total, quint64 ref) const
    {
        *total += m_weight[ref];
        // A tree has at most one value for each byte of references; more is
        // a part shared over and over, which would unfold without bound.
        return *total <= m_size;
    }

    bool object(quint64 ref, int depth, QVariant* out)
    {
        // Depth grows by one for each level of nesting below the top, which sits at depth 0.
        if (depth > m_maxDepth || ref >= m_count)
            return false;
        const uchar state = m_state[ref];
        // Shared objects are converted once and copied from the cache afterwards.
        if (state & Done) {
            *out = m_cache[ref];
            return true;
        }
        // Only an object whose state is exactly Open is refused; Done was handled above.
        if (state == Open)
            return false;   // a cycle
        quint64 at = 0;
        if (!offsetOf(ref, &at))
            return false;
        const uchar marker = m_data[at];
        const unsigned low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            // Only false and true are accepted in this group; the other markers fail.
            if (marker != kFalse && marker != kTrue)
                return false;
            *out = QVariant(marker == kTrue);
            break;
        case 0x1: {
            // 1, 2, 4 and 8 bytes, or 16 of which the low 8 count.
            if (low > 4)
                return false;
            // `low` 0 to 4 gives 1, 2, 4, 8 or 16 bytes. Values of 1, 2 or 4 bytes are unsigned
            // (0x11 FF FF is 65535), while 8 bytes are taken as signed through qint64 (0x13
            // followed by eight FF bytes is -1).
            const unsigned n = 1u << low;
            if (!fits(at + 1, n))
                return false;
            *out = QVariant(qint64(n == 16 ? readBE(m_data + at + 9, 8) : readBE(m_data + at + 1, n)));
            break;
        }
        case 0x2: {
            // A 4-byte float is widened to double; any size other than 4 or 8, or a real running
            // past the data, fails.
            if (low == 2 && fits(at + 1, 4)) {
                const quint32 bits = qFromBigEndian<quint32>(m_data + at + 1);
                float f = 0;
                std::memcpy(&f, &bits, sizeof f);
                *out = QVariant(double(f));
            } else if (low == 3 && fits(at + 1, 8)) {
                const quint64 bits = qFromBigEndian<quint64>(m_data + at + 1);
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                *out = QVariant(d);
            } else {
                return false;
            }
            break;
        }
        case 0x3: {
            // A date the writer could not write back makes the list unreadable.
            if (marker != kDate || !fits(at + 1, 8))
                return false;
            // The 8 bytes are a double counting seconds from the 2001 epoch, converted by
            // dateFromSeconds.
            const quint64 bits = qFromBigEndian<quint64>(m_data + at + 1);
            double seconds = 0;
            std::memcpy(&seconds, &bits, sizeof seconds);
            const std::optional<QDateTime> date = dateFromSeconds(seconds);
            if (!date)
                return false;
            *out = QVariant(*date);
            break;
        }
        case 0x4: {
            quint64 length = 0, body = 0;
            // The data length must fit inside the objects before the bytes are copied.
            if (!lengthOf(at, &length, &body) || !fits(body, length))
                return false;
            *out = QVariant(QByteArray(reinterpret_cast<const char*>(m_data + body), qsizetype(length)));
            break;
        }
        // Returns early because text() already stored Done with its CleanText flag, which the
        // shared ending below would overwrite with plain Done.
        case 0x5:
        case 0x6: {
            QString s;
            if (!text(ref, at, &s))
                return false;
            *out = QVariant(std::move(s));
            m_cache[ref] = *out;
            m_weight[ref] = 1;
            return true;
        }
        case 0x8: {
            // Keyed-archive object references; shown the way plutil prints them.
            if (low > 7 || !fits(at + 1, low + 1))
                return false;
            *out = QVariant(QVariantMap{{QStringLiteral("CF$UID"), qint64(readBE(m_data + at + 1, low + 1))}});
            break;
        }
        case 0xA:
        // A set is read the same way as an array, into a QVariantList.
        case 0xC:
            return array(ref, at, depth, out);
        case 0xD:
            return dict(ref, at, depth, out);
        default:
            return false;
        }
        // A leaf always unfolds into one value, so its weight is 1.
        m_state[ref] = Done;
        m_cache[ref] = *out;
        m_weight[ref] = 1;
        return true;
    }

    // `perEntry` is 1 for arrays and 2 for dictionaries (key and value references).
    bool children(quint64 at, quint64 perEntry, quint64* length, quint64* body) const
    {
        if (!lengthOf(at, length, body))
            return false;
        // Bounding `*length` by `m_end` first keeps the product of length, entries and reference
        // size (at most 16 times `m_end`) from overflowing.
        return *length <= m_end && fits(*body, *length * perEntry * m_refSize);
    }

    bool array(quint64 ref, quint64 at, int depth, QVariant* out)
    {
        quint64 length = 0, body = 0;
        if (!children(at, 1, &length, &body))
            return false;
        // Marked Open before any child is read, so a child that refers back to this array fails as
        // a cycle. A failure leaves it Open, but the whole read fails anyway.
        m_state[ref] = Open;
        QVariantList list;
        list.reserve(qsizetype(length));
        // The weight starts at 1 for the array itself.
        quint64 weight = 1;
        const uchar* refs = m_data + body;
        for (quint64 i = 0; i < length; ++i) {
            const quint64 child = readBE(refs + i * m_refSize, m_refSize);
            QVariant v;
            if (!object(child, depth + 1, &v) || !addWeight(&weight, child))
                return false;
            list.append(std::move(v));
        }
        *out = QVariant(std::move(list));
        finish(ref, weight, *out);
        return true;
    }

    // Looks only at the marker byte; the object is not converted or cached.
    bool isTrue(quint64 ref) const
    {
        quint64 at = 0;
        return offsetOf(ref, &at) && m_data[at] == kTrue;
    }

    // The body holds `length` key references followed by `length` value references.
    bool dict(quint64 ref, quint64 at, int depth, QVariant* out)
    {
        quint64 length = 0, body = 0;
        if (!children(at, 2, &length, &body))
            return false;
        m_state[ref] = Open;
        const uchar* keys = m_data + body;
        const uchar* values = keys + length * m_refSize;
        // A one-entry dictionary may be the null marker: key "$null" with a value that is exactly
        // true. It counts as weight 2 (dictionary and key). {"$null": false} and other single
        // entries fall through to an ordinary map.
        if (length == 1) {
            QString name;
            // A key that is not clean text fails here, just as it would in the loop below.
            if (!key(readBE(keys, m_refSize), &name))
                return false;
            const quint64 child = readBE(values, m_refSize);
            if (name == QLatin1String(kNullKey) && isTrue(child)) {
                *out = QVariant::fromValue(nullptr);
                finish(ref, 2, *out);
                return true;
            }
        }
        // A std::map is filled first so that the hinted insert can be used, then moved into a
        // QVariantMap.
        std::map<QString, QVariant> map;
        quint64 weight = 1;
        for (quint64 i = 0; i < length; ++i) {
            QString name;
            if (!key(readBE(keys + i * m_refSize, m_refSize), &name))
                return false;
            const quint64 child = readBE(values + i * m_refSize, m_refSize);
            QVariant v;
            if (!object(child, depth + 1, &v) || !addWeight(&weight, child))
                return false;
            // Keys come sorted from our own writer: the hint makes each insert
            // constant time. A repeated key keeps its last value.
            map.insert_or_assign(map.end(), std::move(name), std::move(v));
        }
        *out = QVariant(QVariantMap(std::move(map)));
        finish(ref, weight, *out);
        return true;
    }

    // Records the converted value and its weight, which later references reuse.
    void finish(quint64 ref, quint64 weight, const QVariant& value)
    {
        m_state[ref] = Done;
        m_cache[ref] = value;
        m_weight[ref] = weight;
    }

    // Points into the QByteArray given to the constructor; the Reader keeps no copy of the bytes.
    const uchar* m_data;
    quint64 m_size;
    quint64 m_end = 0;   // where the offset table starts at the latest
    int m_maxDepth;
    const uchar* m_table = nullptr;
    quint64 m_count = 0;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    // State flags for each object number.
    std::vector<uchar> m_state;
    std::vector<QVariant> m_cache;     // each object converted once
    std::vector<quint64> m_weight;     // values a finished object unfolds into
};

// ---------------------------------------------------------------- writing

// Objects are numbered as libplist numbers them (depth first, a dictionary's
// key before its value), and equal texts, keys, numbers, Booleans and dates
// are written once, so the bytes are the library's own.
class Writer {
public:
    // `maxDepth` bounds the nesting of the value written, as in Reader.
    explicit Writer(int maxDepth) : m_maxDepth(maxDepth) {}

    QByteArray write(const QVariant& value)
    {
        m_arena.reserve(4096);
        // The top value always gets number 0: a container takes its number before its children,
        // and a lone leaf is the only object. assemble() writes 0 as the top.
        if (visit(value, 0) < 0)
            return {};
        return assemble();
    }

private:
    // Dictionary keys are a kind apart: the library never shares a key with
    // an equal text value.
    enum Kind : uchar { Leaf, SharedLeaf, KeyLeaf, Array, Dict };
    // One record for each object number, in the order objects are numbered.
    struct Object {
        quint32 start;    // in the arena (leaves) or the reference pool (containers)
        quint32 length;   // bytes (leaves) or entries (containers)
        Kind kind;
    };

    // Appends the low `n` bytes of `v` in big-endian order; `n` must be 1 to 8.
    static void appendBE(std::string* out, quint64 v, unsigned n)
    {
        char b[8];
        qToBigEndian(v, b);
        out->append(b + 8 - n, n);
    }

    // Example: 70000 needs 3 bytes, is raised to 4 and written as 0x12 followed by four bytes.
    // Values of 2^32 and up, including every negative integer in two's complement, take 8 bytes
    // (0x13).
    static void appendInt(std::string* out, quint64 v)
    {
        unsigned n = neededBytes(v);
        if (n == 3)
            n = 4;   // integers have no 3-byte form
        const uchar log2 = n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3;
        out->push_back(char(kInt | log2));
        appendBE(out, v, n);
    }

    // Example: a 20-character ASCII text gets 0x5F, then the integer 0x10 0x14.
    static void appendMarker(std::string* out, uchar marker, quint64 length)
    {
        if (length < 15) {
            out->push_back(char(marker | length));
        } else {
            out->push_back(char(marker | 0x0F));
            appendInt(out, length);
        }
    }

    // Object numbers are indices into m_objects. Returns -1 once the count would pass the largest
    // int, which callers pass upward as failure.
    int newObject(quint32 start, quint32 length, Kind kind)
    {
        if (m_objects.size() >= size_t(std::numeric_limits<int>::max()))
            return -1;
        m_objects.push_back(Object{start, length, kind});
        return int(m_objects.size() - 1);
    }

    // The leaf just encoded at the arena's end from `start`: an earlier equal
    // one of the same kind, or a new object.
    int leaf(size_t start, Kind kind)
    {
        // `start` and `length` must fit the quint32 fields of Object.
        if (m_arena.size() - start > std::numeric_limits<quint32>::max() || m_arena.size() > std::numeric_limits<quint32>::max())
            return -1;
        const quint32 length = quint32(m_arena.size() - start);
        // Data leaves are never shared, so equal data is written as many times as it occurs.
        if (kind == Leaf)
            return newObject(quint32(start), length, kind);
        // Growing at half full keeps probe runs short and always leaves an empty slot, so the loop
        // below ends.
        if (m_slots.empty() || m_used * 2 >= m_slots.size())
            grow();
        const char* bytes = m_arena.data() + start;
        const size_t mask = m_slots.size() - 1;
        size_t i = hashOf(bytes, length, kind) & mask;
        for (;; i = (i + 1) & mask) {
            const int slot = m_slots[i];
            if (slot < 0)
                break;
            const Object& o = m_objects[size_t(slot)];
            // Kind takes part in the match, so a key "a" and a text value "a" stay two objects.
            if (o.kind == kind && o.length == length && std::memcmp(m_arena.data() + o.start, bytes, length) == 0) {
                // The duplicate's bytes are removed from the arena and the earlier number is
                // returned.
                m_arena.resize(start);
                return slot;
            }
        }
        const int index = newObject(quint32(start), length, kind);
        if (index >= 0) {
            // `i` is the empty slot where probing stopped.
            m_slots[i] = index;
            ++m_used;
        }
        return index;
    }

    static size_t hashOf(const char* bytes, size_t length, Kind kind)
    {
        // The kind seeds the hash, so equal bytes of different kinds usually land in different
        // slots.
        return qHashBits(bytes, length, size_t(kind));
    }

    void grow()
    {
        // Sizes are powers of two starting at 1024, so `& mask` works as a modulo.
        std::vector<int> table(m_slots.empty() ? 1024 : m_slots.size() * 2, -1);
        const size_t mask = table.size() - 1;
        for (int slot : m_slots) {
            if (slot < 0)
                continue;
            const Object& o = m_objects[size_t(slot)];
            size_t i = hashOf(m_arena.data() + o.start, o.length, o.kind) & mask;
            while (table[i] >= 0)
                i = (i + 1) & mask;
            table[i] = slot;
        }
        m_slots = std::move(table);
    }

    // Text as ASCII when it is, else as UTF-16 (a lone surrogate becomes
    // U+FFFD, as in any UTF-8 on the way). None for text holding a U+0000,
    // which libplist could not keep either.
    int textObject(const QString& s, Kind kind)
    {
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        const qsizetype n = s.size();
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i) {
            // A U+0000 anywhere fails this text and with it the whole write.
            if (u[i] == 0)
                return -1;
            if (u[i] >= 0x80)
                ascii = false;
        }
        const size_t start = m_arena.size();
        if (ascii) {
            // ASCII takes one byte per code unit, with the count in the marker.
            appendMarker(&m_arena, kAscii, quint64(n));
            const size_t at = m_arena.size();
            m_arena.resize(at + size_t(n));
            char* d = m_arena.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                d[i] = char(u[i]);
        } else {
            // The marker counts UTF-16 code units, so a surrogate pair counts as two.
            appendMarker(&m_arena, kUtf16, quint64(n));
            const size_t at = m_arena.size();
            m_arena.resize(at + size_t(n) * 2);
            uchar* d = reinterpret_cast<uchar*>(m_arena.data() + at);
            for (qsizetype i = 0; i < n; ++i) {
                char16_t c = u[i];
                if (c >= 0xD800 && c <= 0xDFFF) {
                    // A valid pair writes its high half here, then the low half at the next
                    // position below.
                    const bool pairStart = c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF;
                    if (pairStart) {
                        qToBigEndian<quint16>(c, d + 2 * i);
                        ++i;
                        c = u[i];
                    } else {
                        // The replacement keeps the unit count unchanged, so the length in the
                        // marker stays right.
                        c = 0xFFFD;
                    }
                }
                qToBigEndian<quint16>(c, d + 2 * i);
            }
        }
        return leaf(start, kind);
    }

    int intObject(quint64 v)
    {
        const size_t start = m_arena.size();
        appendInt(&m_arena, v);
        // Equal integers share one object.
        return leaf(start, SharedLeaf);
    }

    int realObject(double v)
    {
        const size_t start = m_arena.size();
        // A value exact as a float takes 4 bytes: 0.5 is written as 0x22 with four bytes, 0.1 as
        // 0x23 with eight. NaN never equals itself, so it always takes 8 bytes.
        if (double(float(v)) == v) {
            const float f = float(v);
            quint32 bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            m_arena.push_back(char(kReal | 2));
            appendBE(&m_arena, bits, 4);
        } else {
            quint64 bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            m_arena.push_back(char(kReal | 3));
            appendBE(&m_arena, bits, 8);
        }
        return leaf(start, SharedLeaf);
    }

    int dateObject(const QDateTime& dt)
    {
        // An invalid date, or one outside years 1 to 9999, fails the write.
        const std::optional<double> seconds = secondsOfDate(dt);
        if (!seconds)
            return -1;
        quint64 bits = 0;
        std::memcpy(&bits, &*seconds, sizeof bits);
        const size_t start = m_arena.size();
        m_arena.push_back(char(kDate));
        appendBE(&m_arena, bits, 8);
        return leaf(start, SharedLeaf);
    }

    int boolObject(bool v)
    {
        const size_t start = m_arena.size();
        // Shared, so all true values in the list are a single object.
        m_arena.push_back(char(v ? kTrue : kFalse));
        return leaf(start, SharedLeaf);
    }

    int dataObject(const QByteArray& bytes)
    {
        const size_t start = m_arena.size();
        appendMarker(&m_arena, kData, quint64(bytes.size()));
        m_arena.append(bytes.constData(), size_t(bytes.size()));
        // Data is a Leaf and is never looked up for an equal earlier one.
        return leaf(start, Leaf);
    }

    // Children's numbers gather on a stack while they are written; the
    // container then moves its own to the pool (a dictionary's keys first).
    int container(Kind kind, int index, size_t base, quint32 entries)
    {
        // A failed newObject for the container itself is passed on.
        if (index < 0)
            return -1;
        const size_t start = m_refs.size();
        if (start > std::numeric_limits<quint32>::max())
            return -1;
        // The stack holds key, value, key, value from `base`. All keys are copied first and then
        // all values, the layout the format uses for dictionaries.
        if (kind == Dict) {
            for (size_t i = base; i < m_stack.size(); i += 2)
                m_refs.push_back(m_stack[i]);
            for (size_t i = base + 1; i < m_stack.size(); i += 2)
                m_refs.push_back(m_stack[i]);
        } else {
            m_refs.insert(m_refs.end(), m_stack.begin() + qsizetype(base), m_stack.end());
        }
        // Only this container's entries are popped, leaving those of its unfinished parents.
        m_stack.resize(base);
        // The object numbered before its children now gets its place in the reference pool and its
        // entry count.
        m_objects[size_t(index)].start = quint32(start);
        m_objects[size_t(index)].length = entries;
        return index;
    }

    int nullObject()
    {
        // The dictionary is numbered before its key and value, as every container is.
        const int index = newObject(0, 0, Dict);
        const size_t base = m_stack.size();
        const int key = textObject(QString::fromLatin1(kNullKey), KeyLeaf);
        const int value = boolObject(true);
        if (key < 0 || value < 0)
            return -1;
        m_stack.push_back(quint32(key));
        m_stack.push_back(quint32(value));
        return container(Dict, index, base, 1);
    }

    // A QVariantMap iterates in key order, so the keys come out sorted, which is what the reader's
    // insert hint expects.
    int dictObject(const QVariantMap& map, int depth)
    {
        const int index = newObject(0, 0, Dict);
        const size_t base = m_stack.size();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Each key is written before its value, so the key gets the lower number.
            const int key = textObject(it.key(), KeyLeaf);
            if (key < 0)
                return -1;
            m_stack.push_back(quint32(key));
            const int value = visit(it.value(), depth + 1);
            if (value < 0)
                return -1;
            m_stack.push_back(quint32(value));
        }
        return container(Dict, index, base, quint32(map.size()));
    }

    int arrayObject(const QVariantList& list, int depth)
    {
        const int index = newObject(0, 0, Array);
        const size_t base = m_stack.size();
        for (const QVariant& item : list) {
            const int value = visit(item, depth + 1);
            if (value < 0)
                return -1;
            m_stack.push_back(quint32(value));
        }
        return container(Array, index, base, quint32(list.size()));
    }

    int visit(const QVariant& value, int depth)
    {
        // Depth counts container levels from the top value at 0.
        if (depth > m_maxDepth)
            return -1;
        // An invalid QVariant (a value that is not there) is stored as null too.
        if (!value.isValid())
            return nullObject();
        switch (value.typeId()) {
        case QMetaType::Nullptr:
            return nullObject();
        case QMetaType::Bool:
            return boolObject(value.toBool());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Long:
        // Negative values take 8 bytes (see appendInt) and read back with their sign.
        case QMetaType::LongLong:
            // Signed values go in as their two's complement in 8 bytes, which
            // the format reads as signed.
            return intObject(quint64(value.toLongLong()));
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // A value above the largest qint64 reads back as negative, since the reader takes
            // 8-byte integers as qint64.
            return intObject(value.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return realObject(value.toDouble());
        case QMetaType::QString:
            // Reads the stored QString in place, avoiding a conversion.
            return textObject(*static_cast<const QString*>(value.constData()), SharedLeaf);
        case QMetaType::QByteArray:
            return dataObject(*static_cast<const QByteArray*>(value.constData()));
        case QMetaType::QDateTime:
            return dateObject(value.toDateTime());
        case QMetaType::QVariantMap:
            return dictObject(*static_cast<const QVariantMap*>(value.constData()), depth);
        case QMetaType::QVariantList:
            return arrayObject(*static_cast<const QVariantList*>(value.constData()), depth);
        default:
            // Other types are converted by plainForm and visited again at the same depth; types it
            // does not know fail the write.
            if (const std::optional<QVariant> plain = plainForm(value))
                return visit(*plain, depth);
            return -1;
        }
    }

    // Sizes the buffer from an upper bound, writes every object in number order, then the offset
    // table and the trailer, and cuts off any bytes left unused.
    QByteArray assemble() const
    {
        const quint64 count = m_objects.size();
        const unsigned refSize = neededBytes(count);
        // Leaves and references are counted exactly; each container adds its marker byte and up to
        // 9 more for a long length (integer marker plus up to 8 bytes).
        quint64 size = 8 + m_arena.size() + m_refs.size() * refSize;
        for (const Object& o : m_objects)
            if (o.kind == Array || o.kind == Dict)
                size += 1 + (o.length < 15 ? 0 : 9);
        // The offset size here comes from the upper bound and may be larger than the one finally
        // used.
        const unsigned offsetSize = neededBytes(size);
        size += count * offsetSize + 32;
        // Refuses sizes that the QByteArray could not hold.
        if (size > quint64(std::numeric_limits<qsizetype>::max() / 2))
            return {};
        // Written in place into the result, which is sized once.
        QByteArray result(qsizetype(size), Qt::Uninitialized);
        uchar* const begin = reinterpret_cast<uchar*>(result.data());
        uchar* p = begin;
        std::memcpy(p, "bplist00", 8);
        p += 8;
        std::vector<quint64> offsets;
        offsets.reserve(m_objects.size());
        for (const Object& o : m_objects) {
            // Offsets are recorded in object-number order, matching the table the reader indexes
            // by number.
            offsets.push_back(quint64(p - begin));
            if (o.kind != Array && o.kind != Dict) {
                std::memcpy(p, m_arena.data() + o.start, o.length);
                p += o.length;
                continue;
            }
            p = putMarker(p, o.kind == Dict ? kDict : kArray, o.length);
            // A dictionary has two references per entry.
            const size_t refs = o.kind == Dict ? size_t(o.length) * 2 : o.length;
            const quint32* r = m_refs.data() + o.start;
            // Object numbers fit an int, so `refSize` is 1 to 4; sizes 1 and 2 get direct loops,
            // and 3 and 4 go through putBE.
            switch (refSize) {
            case 1:
                for (size_t i = 0; i < refs; ++i)
                    p[i] = uchar(r[i]);
                break;
            case 2:
                for (size_t i = 0; i < refs; ++i)
                    qToBigEndian<quint16>(quint16(r[i]), p + 2 * i);
                break;
            default:
                for (size_t i = 0; i < refs; ++i)
                    putBE(p + refSize * i, r[i], refSize);
                break;
            }
            p += refs * refSize;
        }
        // Long containers' lengths may have taken fewer bytes than allowed for.
        const quint64 tableAt = quint64(p - begin);
        uchar* table = p;
        // Every offset is below `tableAt`, so its own byte count is always enough and may be
        // smaller than the estimate.
        const unsigned realOffsetSize = neededBytes(tableAt);
        for (quint64 offset : offsets) {
            putBE(table, offset, realOffsetSize);
            table += realOffsetSize;
        }
        // Six zero bytes, then the sizes and the three 8-byte values at the places read() takes
        // them from.
        std::memset(table, 0, 6);
        table[6] = uchar(realOffsetSize);
        table[7] = uchar(refSize);
        putBE(table + 8, count, 8);
        putBE(table + 16, 0, 8);   // the top object
        putBE(table + 24, tableAt, 8);
        // Drops whatever the upper bound allowed beyond the real size.
        result.truncate(qsizetype(table + 32 - begin));
        return result;
    }

    // Same as appendBE but into a raw buffer; `n` must be 1 to 8.
    static void putBE(uchar* p, quint64 v, unsigned n)
    {
        uchar b[8];
        qToBigEndian(v, b);
        std::memcpy(p, b + 8 - n, n);
    }

    // The buffer twin of appendMarker, with the same promotion of 3-byte lengths to 4.
    static uchar* putMarker(uchar* p, uchar marker, quint64 length)
    {
        if (length < 15) {
            *p++ = uchar(marker | length);
            return p;
        }
        *p++ = uchar(marker | 0x0F);
        unsigned n = neededBytes(length);
        if (n == 3)
            n = 4;
        *p++ = uchar(kInt | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3));
        putBE(p, length, n);
        return p + n;
    }

    int m_maxDepth;
    std::vector<Object> m_objects;
    std::string m_arena;            // leaves, encoded
    std::vector<quint32> m_refs;    // containers' child numbers
    // Numbers of children written so far for containers not yet finished; container() moves them
    // into m_refs.
    std::vector<quint32> m_stack;
    std::vector<int> m_slots;       // equal-leaf lookup (open addressing)
    // Slots in m_slots that are taken, used to decide when to grow.
    size_t m_used = 0;
};

} // namespace

// Example: 2001-01-02T00:00:00Z is 978393600000 ms, which gives 86400.0 seconds. Precision is
// whole milliseconds.
std::optional<double> secondsOfDate(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 ms = date.toMSecsSinceEpoch();
    if (ms < kMinDateMSecs || ms > kMaxDateMSecs)
        return std::nullopt;
    return double(ms - kPlistEpochMSecs) / 1000.0;
}

std::optional<QDateTime> dateFromSeconds(double seconds)
{
    // A loose bound first, so that the conversion below stays in range.
    constexpr double kLimit = 1e13;
    // 1e13 seconds is 1e16 ms, well inside qint64, so llround and the addition below cannot
    // overflow; NaN and infinity are refused.
    if (!std::isfinite(seconds) || std::abs(seconds) > kLimit)
        return std::nullopt;
    // Rounds to the nearest millisecond. Example: 86400.0 gives 978393600000 ms, 2001-01-02 UTC.
    const qint64 ms = kPlistEpochMSecs + std::llround(seconds * 1000.0);
    if (ms < kMinDateMSecs || ms > kMaxDateMSecs)
        return std::nullopt;
    // Dates read back are always in UTC, whatever zone they were written from.
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

std::optional<QVariant> plainForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QUrl:
        // A URL is written as its text.
        return value.toUrl().toString();
    case QMetaType::QDate:
        // A QDate becomes midnight UTC of that day.
        return value.toDate().startOfDay(QTimeZone::utc());
    case QMetaType::QVariantHash: {
        // Copied into a QVariantMap so that the keys are written in sorted order.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    case QMetaType::QStringList:
        return value.toList();
    case QMetaType::QJsonValue:
        return value.toJsonValue().toVariant();
    case QMetaType::QJsonObject:
        return value.toJsonObject().toVariantMap();
    case QMetaType::QJsonArray:
        return value.toJsonArray().toVariantList();
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        // Anything not an array, including an empty document, is taken as an object, so an empty
        // document becomes an empty map.
        return doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
    }
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> read(const QByteArray& bytes, int maxDepth)
{
    // A fresh Reader for each call, so no state is kept between reads.
    return Reader(bytes, maxDepth).read();
}

QByteArray write(const QVariant& value, int maxDepth)
{
    // A fresh Writer for each call; an empty result means the value could not be written.
    return Writer(maxDepth).write(value);
}

} // namespace platform::binaryplist
