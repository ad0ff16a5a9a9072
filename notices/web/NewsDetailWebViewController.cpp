// The article page of a notice with its favourite toggle.
#include "notices/web/NewsDetailWebViewController.h"

#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// A star in the bar's colours, for when the shipped picture is missing:
// filled for a stored favourite, outlined otherwise.
platform::Image starImage(bool filled)
{
    // Painted at twice the pixels on a 22-point canvas, so the star stays sharp on double-density
    // screens.
    const qreal dpr = 2;
    QPixmap pixmap(QSize(22, 22) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten points 36 degrees apart, alternating between radius 10 and 4.2 and starting straight up.
    // For example, i = 0 gives (11, 1.5). The first point moves the pen and every later one draws
    // a line.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 4.2 : 10;
        const qreal a = qDegreesToRadians(-90 + 36.0 * i);
        const QPointF pt(11 + r * qCos(a), 11.5 + r * qSin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(filled ? QBrush(QColor(0xff, 0xd6, 0x59)) : QBrush(Qt::NoBrush));
    p.drawPath(star);
    return platform::Image(pixmap);
}

platform::Image toggleImage(bool collected)
{
    // Prefers the shipped "collect" or "uncollect" picture and falls back to the drawn star only
    // when named() gives a null image.
    const platform::Image shipped =
        platform::Image::named(collected ? QStringLiteral("collect") : QStringLiteral("uncollect"));
    return shipped.isNull() ? starImage(collected) : shipped;
}

} // namespace

NewsDetailWebViewController::NewsDetailWebViewController(const QUrl& url, QObject* parent)
    : KXWebJsbridgeQzWebViewController(url, parent)
{
}

void NewsDetailWebViewController::viewDidLoad()
{
    KXWebJsbridgeQzWebViewController::viewDidLoad();
    // The bar opens in the state the stored favourites hold for this item. Reading that state also
    // loads the store into the page's copy.
    navigationItem()->setRightBarButtonItem(havedCollected() ? collectRightBarButtonItem()
                                                             : uncollectRightBarButtonItem());
}

QVariantList& NewsDetailWebViewController::collectEntrys()
{
    // The store is read only on the first call. Every toggle edits this same list and saves it
    // whole, and it is not read again while the page lives.
    if (!m_collectRead) {
        m_collectEntrys = KXDataCacheManager::collectEntrys();
        m_collectRead = true;
    }
    return m_collectEntrys;
}

bool NewsDetailWebViewController::havedCollected()
{
    return KXDataCacheManager::collectEntryHavedNewsItem(collectEntrys(), m_newsItem);
}

platform::BarButtonItem* NewsDetailWebViewController::toggleItem(bool collected)
{
    // The pictures carry their own colours.
    auto* item = new platform::BarButtonItem(
        toggleImage(collected).withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal),
        [this] { rightBarButtonItemTouched(); }, navigationItem());
    item->setAccessibilityLabel(collected ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    return item;
}

platform::BarButtonItem* NewsDetailWebViewController::collectRightBarButtonItem()
{
    return toggleItem(true);
}

platform::BarButtonItem* NewsDetailWebViewController::uncollectRightBarButtonItem()
{
    return toggleItem(false);
}

void NewsDetailWebViewController::rightBarButtonItemTouched()
{
    // Taken by reference, so the removal or append below changes the cached list that is then
    // saved.
    QVariantList& entries = collectEntrys();
    if (havedCollected()) {
        // The stored entry is looked up by the item's "id" and that stored value is removed.
        // removeAll drops every entry equal to it.
        const QVariant stored =
            KXDataCacheManager::collectItemInCollectEntryByNewsItemId(entries, m_newsItem.value(QStringLiteral("id")));
        entries.removeAll(stored);
        KXDataCacheManager::saveCollectEntrys(entries);
        showSuccess(QStringLiteral("取消收藏"));
        navigationItem()->setRightBarButtonItem(uncollectRightBarButtonItem());
    } else {
        // Appends the page's whole item map. After that havedCollected finds it, and the bar
        // switches to the filled state.
        entries.append(m_newsItem);
        KXDataCacheManager::saveCollectEntrys(entries);
        showSuccess(QStringLiteral("收藏成功"));
        navigationItem()->setRightBarButtonItem(collectRightBarButtonItem());
    }
}
