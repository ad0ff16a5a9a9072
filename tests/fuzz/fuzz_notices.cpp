// Notice group records (a server reply or the "chatlist" cache) and push
// payloads through the notice list, and the time text of any 64-bit time:
// read without fault, every count and their sum within 0...the maximum, and
// a push never adds or drops a row.
#include "notices/NoticeGroupList.h"
#include "notices/NoticeTimeText.h"
#include "platform/foundation/Values.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace {

void checkCounts(const NoticeGroupList& list)
{
    const qint64 sum = list.calculateUnreadCount();
    fuzz::check(sum >= 0 && sum <= NoticeGroupList::kMaxUnreadCount, "the unread sum left its range",
                QString::number(sum));
    for (const QVariant& record : list.records()) {
        const qint64 count = NoticeGroupList::unreadCountOf(record.toMap());
        fuzz::check(count >= 0 && count <= sum, "a group's count left its range", QString::number(count));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 8) {
        qint64 time = 0;
        std::memcpy(&time, data, 8);
        (void)NoticeTimeText::textForNoticeTime(time);
    }
    const std::optional<QVariant> value = platform::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    const QVariantList items = value->typeId() == QMetaType::QVariantList ? value->toList() : QVariantList{*value};

    NoticeGroupList list;
    list.replaceAll(items);
    fuzz::check(list.count() <= items.size(), "the list holds more rows than it was given");
    checkCounts(list);
    const int rows = list.count();
    for (const QVariant& item : items) {
        const QVariantMap map = item.toMap();
        (void)NoticeTimeText::textForNoticeTime(platform::integerValue(map.value(QStringLiteral("newest_time"))));
        // Each item also as a push message, and as a conversation's read count.
        list.applyMessage(map);
        list.applyReadCount(NoticeGroupList::senderIdOf(map), platform::integerValue(map.value(QStringLiteral("read"))));
        fuzz::check(list.count() == rows, "a push changed the number of rows");
        checkCounts(list);
        (void)list.findTopItemIndex();
    }
    return 0;
}
