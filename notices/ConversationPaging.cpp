// Page bookkeeping of the paged conversations (see the header).
#include "notices/ConversationPaging.h"

#include "platform/foundation/Values.h"

// While a page is in flight the reload only leaves a mark and keeps the start index, so the reply
// in flight still moves on from its own page; end() reports the mark afterwards.
bool ConversationPaging::reloadFirstPage()
{
    if (m_refreshing) {
        m_reloadPending = true;
        return false;
    }
    m_pageStartIndex = 1;
    return true;
}

std::optional<qint64> ConversationPaging::begin()
{
    if (m_refreshing)
        return std::nullopt;
    m_refreshing = true;
    return m_pageStartIndex;
}

void ConversationPaging::applied(qint64 page, const QVariantMap& data)
{
    // The empty check comes first because a missing page size reads as 0, and 0 >= 0 would
    // otherwise call an empty page full. For example, 20 rows with each_num 20 mean an older page
    // may exist, and 5 rows with each_num 20 mean none does.
    m_hasNextPage = !data.value(QStringLiteral("list")).toList().isEmpty() && pageMayHaveMore(data);
    m_pageStartIndex = page + 1;
}

bool ConversationPaging::end()
{
    m_refreshing = false;
    if (!m_reloadPending)
        return false;
    m_reloadPending = false;
    return true;
}

bool ConversationPaging::pageMayHaveMore(const QVariantMap& data)
{
    // Both read as unsigned numbers, as the server's client did.
    const quint64 count = quint64(data.value(QStringLiteral("list")).toList().size());
    const qint64 size = platform::integerValue(
        data.value(QStringLiteral("paging")).toMap().value(QStringLiteral("each_num")));
    // With no each_num, size is 0, so any non-empty page counts as full.
    return count >= quint64(size);
}
