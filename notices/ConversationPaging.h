#pragma once

#include <QVariantMap>
#include <optional>

// The page bookkeeping of a conversation paged backwards through a server
// list (notices of a sender, feedback): the next page to ask for, whether an
// older one exists, one request at a time, and a reload of the newest page
// that waits for a page in flight, so that every reply is applied by the page
// it asked for.
class ConversationPaging {
public:
    qint64 pageStartIndex() const { return m_pageStartIndex; }
    void setPageStartIndex(qint64 page) { m_pageStartIndex = page; }
    bool hasNextPage() const { return m_hasNextPage; }
    void setHasNextPage(bool has) { m_hasNextPage = has; }
    bool refreshing() const { return m_refreshing; }

    // A reload of page 1: true when it may start now (page 1 is next);
    // false while a page is in flight, after whose reply end() asks for it.
    bool reloadFirstPage();
    // The start of a request: the page to ask for; none while one runs.
    std::optional<qint64> begin();
    // A page the server gave: an older page exists after a full one (never
    // after an empty one, even without a page size), and the page after it
    // is next.
    void applied(qint64 page, const QVariantMap& data);
    // The end of a request, whatever its outcome: true when a waiting
    // reload should start now.
    bool end();

    // A page holding at least its page size; a missing list or size counts as 0.
    static bool pageMayHaveMore(const QVariantMap& data);

    // Older pages load this long after the pull.
    static constexpr double kOlderPagesDelaySeconds = 2.0;

private:
    qint64 m_pageStartIndex = 1;
    bool m_hasNextPage = false;
    bool m_refreshing = false;
    bool m_reloadPending = false;
};
