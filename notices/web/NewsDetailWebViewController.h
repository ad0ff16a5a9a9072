#pragma once

#include "core/web/KXWebJsbridgeQzWebViewController.h"

#include <QVariantList>
#include <QVariantMap>

namespace platform { class BarButtonItem; }

// The article page of a notice: the signed article address in the bridge web
// view, with a favourite toggle in the bar. Lives in the web library and is
// made by name; openers set `localTitle` and `newsItem` before it shows.
class NewsDetailWebViewController : public KXWebJsbridgeQzWebViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap newsItem READ newsItem WRITE setNewsItem)
public:
    explicit NewsDetailWebViewController(const QUrl& url, QObject* parent = nullptr);

    QVariantMap newsItem() const { return m_newsItem; }
    void setNewsItem(const QVariantMap& item) { m_newsItem = item; }

    // The page's working copy of the favourites, read once on first use.
    QVariantList& collectEntrys();
    bool havedCollected();
    platform::BarButtonItem* collectRightBarButtonItem();
    platform::BarButtonItem* uncollectRightBarButtonItem();
    void rightBarButtonItemTouched();

protected:
    void viewDidLoad() override;

private:
    platform::BarButtonItem* toggleItem(bool collected);

    QVariantMap m_newsItem;
    QVariantList m_collectEntrys;
    bool m_collectRead = false;
};
