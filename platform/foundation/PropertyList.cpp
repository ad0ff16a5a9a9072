#include "platform/foundation/PropertyList.h"

#include "platform/foundation/PropertyListBinary.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Property lists have no null, so a null is written as the dictionary
// {"$null": true}. Only a dictionary of exactly that one entry reads back as
// null; replies and the app's own values never use "$"-keys.
const char kNullKey[] = "$null";

// Deeper graphs than this are refused rather than risking the stack. Files
// are screened with a looser bound, so all that can be written can be read.
constexpr int kMaxDepth = 512;
constexpr int kMaxFileDepth = 2 * kMaxDepth;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

plist_t nullMarker()
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, kNullKey, plist_new_bool(1));
    return dict;
}

plist_t toNode(const QVariant& value, int depth);

plist_t dictNode(const QVariantMap& map, int depth)
{
    PlistPtr dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // libplist keys end at U+0000 (and the reader refuses such keys).
        if (it.key().contains(QChar(0)))
            return nullptr;
        plist_t child = toNode(it.value(), depth + 1);
        if (!child)
            return nullptr;
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
    }
    return dict.release();
}

plist_t arrayNode(const QVariantList& list, int depth)
{
    PlistPtr array(plist_new_array());
    for (const QVariant& item : list) {
        plist_t child = toNode(item, depth + 1);
        if (!child)
            return nullptr;
        plist_array_append_item(array.get(), child);
    }
    return array.release();
}

// A node made by libplist's binary reader from the bytes of one object:
// the way to values that its node calls cannot make.
plist_t nodeFromObject(const QByteArray& object)
{
    QByteArray list("bplist00");
    list += object;
    const quint64 tableAt = quint64(list.size());
    list += char(8);                 // the object's offset
    QByteArray trailer(32, '\0');
    trailer[6] = 1;                  // offset size
    trailer[7] = 1;                  // reference size
    trailer[15] = 1;                 // one object; the top one is object 0
    qToBigEndian(tableAt, trailer.data() + 24);
    list += trailer;
    plist_t node = nullptr;
    plist_from_bin(list.constData(), uint32_t(list.size()), &node);
    return node;
}

// libplist makes text from C strings, and reads ASCII text only up to a
// U+0000: such text cannot be kept, so it is refused rather than cut short.
plist_t stringNode(const QString& text)
{
    if (text.contains(QChar(0)))
        return nullptr;
    return plist_new_string(text.toUtf8().constData());
}

// Dates travel through libplist as the binary format's double (seconds from
// 2001-01-01): its own date calls take 32-bit seconds, which end in 2069 and
// wrap around. So a date node is made from, and read through, a binary list
// of that one object, within the range binaryplist::secondsOfDate keeps.

plist_t dateNode(const QDateTime& dt)
{
    const std::optional<double> seconds = binaryplist::secondsOfDate(dt);
    if (!seconds)
        return nullptr;
    quint64 bits = 0;
    std::memcpy(&bits, &*seconds, sizeof bits);
    QByteArray object(9, '\0');
    object[0] = '\x33';             // a date: an 8-byte real follows
    qToBigEndian(bits, object.data() + 1);
    return nodeFromObject(object);
}

std::optional<QDateTime> dateOfNode(plist_t node)
{
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    const std::unique_ptr<char, void (*)(char*)> owner(out, plist_to_bin_free);
    if (!out || length < 17 || uchar(out[8]) != 0x33)
        return std::nullopt;
    const quint64 bits = qFromBigEndian<quint64>(out + 9);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return binaryplist::dateFromSeconds(seconds);
}

plist_t toNode(const QVariant& value, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    // An invalid QVariant (a value that is not there) is stored as null too.
    if (!value.isValid())
        return nullMarker();

    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return nullMarker();
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Signed values go in as their two's complement; the binary format
        // stores 8-byte integers signed, so they read back unchanged.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(uint64_t(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return stringNode(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime());
    case QMetaType::QVariantMap:
        return dictNode(value.toMap(), depth);
    case QMetaType::QVariantList:
        return arrayNode(value.toList(), depth);
    default:
        if (const std::optional<QVariant> plain = binaryplist::plainForm(value))
            return toNode(*plain, depth);
        return nullptr;
    }
}

std::optional<QVariant> fromNode(plist_t node, int depth);

std::optional<QVariant> fromDict(plist_t node, int depth)
{
    if (plist_dict_get_size(node) == 1) {
        plist_t marker = plist_dict_get_item(node, kNullKey);
        if (marker && plist_get_node_type(marker) == PLIST_BOOLEAN && plist_bool_val_is_true(marker))
            return QVariant::fromValue(nullptr);
    }
    QVariantMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    bool ok = true;
    while (it) {
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, it, &key, &child);
        if (!child) {
            std::free(key);
            break;
        }
        std::optional<QVariant> v = fromNode(child, depth + 1);
        if (v)
            map.insert(QString::fromUtf8(key ? key : ""), *v);
        std::free(key);
        if (!v) {
            ok = false;
            break;
        }
    }
    std::free(it);
    if (!ok)
        return std::nullopt;
    return QVariant(map);
}

std::optional<QVariant> fromNode(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return QVariant(bool(plist_bool_val_is_true(node)));
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (text) {
            // Text ends at a U+0000, as libplist reads ASCII text anyway
            // (and as the writer could not keep it).
            QString s = QString::fromUtf8(text, qsizetype(length));
            if (const qsizetype nul = s.indexOf(QChar(0)); nul >= 0)
                s.truncate(nul);
            return QVariant(s);
        }
        char* copy = nullptr;
        plist_get_key_val(node, &copy);
        const QString s = QString::fromUtf8(copy ? copy : "");
        std::free(copy);
        return QVariant(s);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* data = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(data ? data : "", data ? qsizetype(length) : 0));
    }
    case PLIST_DATE: {
        // A date the writer could not write back makes the list unreadable,
        // as any other part that does not add up.
        const std::optional<QDateTime> date = dateOfNode(node);
        if (!date)
            return std::nullopt;
        return QVariant(*date);
    }
    case PLIST_ARRAY: {
        // Walked with an iterator: indexing a parsed array is linear per item.
        QVariantList list;
        list.reserve(qsizetype(plist_array_get_size(node)));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        bool ok = true;
        while (it) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            std::optional<QVariant> v = fromNode(item, depth + 1);
            if (!v) {
                ok = false;
                break;
            }
            list.append(*v);
        }
        std::free(it);
        if (!ok)
            return std::nullopt;
        return QVariant(list);
    }
    case PLIST_DICT:
        return fromDict(node, depth);
    case PLIST_UID: {
        // Keyed-archive object references; shown the way plutil prints them.
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant(QVariantMap{{QStringLiteral("CF$UID"), qint64(v)}});
    }
    case PLIST_NONE:
    default:
        return QVariant::fromValue(nullptr);
    }
}

// The XML reader copes with any depth, but freeing the tree does not.
bool xmlDepthIsSound(const QByteArray& bytes)
{
    int depth = 0;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while ((p = static_cast<const char*>(memchr(p, '<', size_t(end - p))))) {
        ++p;
        const bool closing = p < end && *p == '/';
        const char* name = closing ? p + 1 : p;
        const bool container = (end - name >= 5 && !memcmp(name, "array", 5))
                               || (end - name >= 4 && !memcmp(name, "dict", 4));
        if (!container)
            continue;
        const char* gt = static_cast<const char*>(memchr(name, '>', size_t(end - name)));
        if (!gt)
            return false;
        if (closing)
            --depth;
        else if (gt[-1] != '/' && ++depth > kMaxFileDepth)
            return false;
    }
    return true;
}

} // namespace

std::optional<QVariant> plistFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    // Binary lists are read without the library: its node tree in between
    // cost several times the parse, and it aborts on some damaged lists.
    if (bytes.startsWith("bplist00"))
        return binaryplist::read(bytes, kMaxDepth);
    if (!xmlDepthIsSound(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    PlistPtr owner(root);
    return fromNode(root, 0);
}

QByteArray plistToBytes(const QVariant& value, PlistFormat format)
{
    if (format == PlistFormat::Binary)
        return binaryplist::write(value, kMaxDepth);
    PlistPtr root(toNode(value, 0));
    if (!root)
        return {};
    char* out = nullptr;
    uint32_t length = 0;
    QByteArray bytes;
    plist_to_xml(root.get(), &out, &length);
    if (out)
        bytes = QByteArray(out, qsizetype(length));
    plist_to_xml_free(out);
    return bytes;
}

std::optional<QVariant> readPlistFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return plistFromBytes(file.readAll());
}

bool writePlistFile(const QString& path, const QVariant& value, PlistFormat format)
{
    const QByteArray bytes = plistToBytes(value, format);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
