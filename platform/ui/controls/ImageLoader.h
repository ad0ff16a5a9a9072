#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Image.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Loads pictures by address into image views and buttons: memory cache,
// then a disk cache in the app's cache folder (one file per address, named
// by the address's MD5), then the network, where a reply over the size cap
// is cut off as it arrives and fails. Loading into a view first shows
// the placeholder; a failure leaves it. A new load into the same view, or a
// cell being reused, cancels the load before it, so a late picture never
// lands in a row that shows something else by then.
namespace platform {

class ImageView;

class ImageLoader : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Memory, Disk, Network };
    // ok is false for a bad address, an HTTP error or data that is no picture.
    using Completion = std::function<void(const Image& image, Source source, bool ok)>;

    // An empty folder means "<caches>/ImageCache".
    explicit ImageLoader(const QString& diskCacheDirectory = {}, QObject* parent = nullptr);
    ~ImageLoader() override;
    static ImageLoader* shared();

    QString diskCacheDirectory() const { return m_diskDir; }
    QString diskCachePath(const QUrl& url) const;

    // Calls `completion` once, at once for cached pictures, unless cancelled
    // or `context` is gone. Returns an id for cancel() (0 when already done).
    quint64 loadImage(const QUrl& url, QObject* context, Completion completion);
    void cancel(quint64 id);

    void setImageWithURL(ImageView* view, const QUrl& url, const Image& placeholder = {},
                         Completion completion = {});
    void setImageWithURL(Button* button, const QUrl& url, Button::State state,
                         const Image& placeholder = {}, Completion completion = {});
    void setBackgroundImageWithURL(Button* button, const QUrl& url, Button::State state,
                                   const Image& placeholder = {}, Completion completion = {});

    void cancelLoadFor(QWidget* target);
    // Every loader's loads into `root` or any view inside it.
    static void cancelLoadsInView(QWidget* root);

    Image memoryCachedImage(const QUrl& url) const;
    void clearMemoryCache();
    // The decoded picture for `url` leaves memory (the disk copy stays).
    void removeMemoryCachedImage(const QUrl& url);
    int networkRequestCount() const { return m_networkRequests; }

private:
    struct Waiter {
        quint64 id = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        Completion completion;
    };
    struct Pending {
        QNetworkReply* reply = nullptr;
        QList<Waiter> waiters;
    };

    static QString keyFor(const QUrl& url);
    QNetworkAccessManager* network();
    void finished(const QString& key, QNetworkReply* reply);
    void intoTarget(QWidget* target, const QUrl& url, const Image& placeholder,
                    const std::function<void(const Image&)>& apply, Completion completion);
    void forgetTarget(QWidget* target, quint64 id);

    QString m_diskDir;
    QNetworkAccessManager* m_network = nullptr;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, Pending> m_pending;
    QHash<quint64, QString> m_idToKey;
    QHash<QWidget*, quint64> m_targets;
    QSet<QWidget*> m_watched;
    quint64 m_nextId = 0;
    int m_networkRequests = 0;
};

} // namespace platform
