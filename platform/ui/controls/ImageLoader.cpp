/*
 * Loads pictures by address from three places in turn: a memory cache, a disk cache, and the
 * network. loadImage checks the address and tries memory and then disk, answering at once on a
 * hit. Otherwise it files a Waiter under the address's encoded key in m_pending and sends one
 * request per key. finished() decodes the reply, stores it in memory and on disk, and calls every
 * waiter still wanted. intoTarget ties one load to a widget through m_targets, so a newer load or
 * cancelLoadFor cancels the older one. The loaders() list lets the static cancelLoadsInView reach
 * every instance.
 */
#include "platform/ui/controls/ImageLoader.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/net/CappedReplyBody.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/controls/ImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace platform {

namespace {

// Every constructed loader is in this list until its destructor runs; cancelLoadsInView walks it.
QList<ImageLoader*>& loaders()
{
    static QList<ImageLoader*> list;
    return list;
}

// Memory cost is counted in kilobytes.
constexpr int kMemoryBudgetKB = 64 * 1024;
// Set on each request; a reply that sends no data for this long ends with an error and fails its
// waiters.
constexpr int kTransferTimeoutMs = 30000;
// A picture of the app (an avatar, a banner, a photo of a notice) is a few
// hundred kilobytes; one over the cap of the app's own replies is refused as
// it arrives, never held whole, so a hostile picture address costs the cap.
constexpr qint64 kMaxPictureBytes = RequestManager::kDefaultMaxReplyBytes;
// Servers refuse request lines of a few kilobytes; an address far longer
// (a hostile reply's) names no picture, and hashing, caching and sending it
// would only hold the window.
constexpr qsizetype kLongestAddress = 64 * 1024;

// The kind of picture its first bytes name, "" for another.
QByteArray kindOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    // An empty kind makes decode skip the targeted reader and go straight to Qt's full guess.
    return {};
}

// Returns a null pixmap when neither the named reader nor the guess can read the data.
QPixmap decode(const QByteArray& bytes)
{
    // Read as the kind the data starts with first: letting Qt guess asks
    // every image plugin, which loads them all and their libraries for the
    // rest of the run. Data of another kind still gets the full guess.
    QImage image;
    if (const QByteArray kind = kindOf(bytes); !kind.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, kind);
        // Keeps the reader on the named plugin only; data that fails as that kind leaves the image
        // null and falls to the guess below.
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (image.isNull())
        image = QImage::fromData(bytes);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
}

// Four bytes per pixel, in kilobytes, at least 1: 100×100 costs 39, 10×10 costs 1. A picture above
// the whole budget (over 16,777,216 pixels, e.g. 5000×5000 costs 97656) is refused by QCache and
// not kept.
int costOf(const QPixmap& p)
{
    return qMax(1, int(qint64(p.width()) * p.height() * 4 / 1024));
}

}

// The folder is not created here; finished() creates it before the first write to disk.
ImageLoader::ImageLoader(const QString& diskCacheDirectory, QObject* parent)
    : QObject(parent),
      m_diskDir(diskCacheDirectory.isEmpty() ? cachesDirectory() + QStringLiteral("/ImageCache")
                                             : diskCacheDirectory)
{
    // The budget and costOf both count kilobytes, so the cache holds about 64 MB of decoded pixels
    // and evicts the least recently used entries beyond that.
    m_memory.setMaxCost(kMemoryBudgetKB);
    loaders().append(this);
}

// Disconnecting before abort stops the finished signal that abort emits from reaching this loader.
// The completions of loads still pending are never called.
ImageLoader::~ImageLoader()
{
    loaders().removeAll(this);
    for (Pending& p : m_pending) {
        if (p.reply) {
            p.reply->disconnect(this);
            p.reply->abort();
            p.reply->deleteLater();
        }
    }
}

// Created lazily as a child of the application. The QPointer reads null once the instance is
// deleted, and a later call then makes a new one.
ImageLoader* ImageLoader::shared()
{
    static QPointer<ImageLoader> instance;
    if (!instance) {
        instance = new ImageLoader(QString(), qApp);
        deleteWithApplicationScope(instance);
    }
    return instance;
}

// Addresses that encode to the same string share one memory entry, one disk file and one request
// in flight.
QString ImageLoader::keyFor(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The same path that loadImage reads and finished writes.
QString ImageLoader::diskCachePath(const QUrl& url) const
{
    return m_diskDir + QLatin1Char('/') + md5Hex(keyFor(url));
}

// Created on the first load that reaches the network; cache hits never make one.
QNetworkAccessManager* ImageLoader::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

Image ImageLoader::memoryCachedImage(const QUrl& url) const
{
    const QPixmap* p = m_memory.object(keyFor(url));
    return p ? Image(*p) : Image();
}

void ImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

void ImageLoader::removeMemoryCachedImage(const QUrl& url)
{
    m_memory.remove(keyFor(url));
}

// A return of 0 means the completion has already run before the return: the address was refused or
// found in a cache. intoTarget depends on this.
quint64 ImageLoader::loadImage(const QUrl& url, QObject* context, Completion completion)
{
    auto deliver = [&](const Image& image, Source source, bool ok) {
        if (completion)
            completion(image, source, ok);
    };
    const QString scheme = url.scheme().toLower();
    // Only http and https addresses with a host are fetched; a file: or data: address, for
    // example, fails at once with Source::None.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        deliver(Image(), Source::None, false);
        return 0;
    }
    // Encoding turns every decoded character into one or more: an address
    // whose decoded parts alone are past the limit is refused before the
    // costly encoding of megabytes.
    if (url.path(QUrl::FullyDecoded).size() + url.query(QUrl::FullyDecoded).size()
            + url.fragment(QUrl::FullyDecoded).size()
        > kLongestAddress) {
        deliver(Image(), Source::None, false);
        return 0;
    }
    const QString key = keyFor(url);
    // Percent-encoding can triple a short decoded address: 30000 spaces pass the check above but
    // encode to 90000 characters and are refused here.
    if (key.size() > kLongestAddress) {
        deliver(Image(), Source::None, false);
        return 0;
    }
    // QCache::object also marks the entry as recently used, which delays its eviction.
    if (const QPixmap* p = m_memory.object(key)) {
        deliver(Image(*p), Source::Memory, true);
        return 0;
    }
    const QString path = m_diskDir + QLatin1Char('/') + md5Hex(key);
    // The disk file is read and decoded on the calling thread, before the return.
    if (QFile::exists(path)) {
        QFile f(path);
        QPixmap p;
        if (f.open(QIODevice::ReadOnly))
            p = decode(f.readAll());
        if (!p.isNull()) {
            // Promoted to memory so the next load of this address is a memory hit.
            m_memory.insert(key, new QPixmap(p), costOf(p));
            deliver(Image(p), Source::Disk, true);
            return 0;
        }
        // A damaged cache file reads as none and is fetched again.
        f.close();
        QFile::remove(path);
    }

    // hasContext tells "no context given" from "context destroyed", because the QPointer reads
    // null in both cases.
    Waiter w;
    w.id = ++m_nextId;
    w.context = context;
    w.hasContext = context != nullptr;
    w.completion = std::move(completion);
    m_idToKey.insert(w.id, key);
    // operator[] creates the entry on first use. A second load of the same address while a request
    // is in flight only adds a waiter: two views asking for one URL give two ids and one request.
    Pending& pending = m_pending[key];
    pending.waiters.append(w);
    if (!pending.reply) {
        QNetworkRequest request(url);
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkAccessManager* manager = network();
        QNetworkReply* reply =
            CappedReplyBody::send(manager, [&] { return manager->get(request); }, kMaxPictureBytes)->reply();
        // Counts only requests actually sent, not cache hits or waiters that join a request.
        ++m_networkRequests;
        pending.reply = reply;
        // The reply is captured so that finished() can tell this request from a later one for the
        // same key.
        connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
    }
    return w.id;
}

// Drops one waiter. The request is aborted only when no waiter is left. Unknown ids, and ids whose
// load has already finished, are ignored.
void ImageLoader::cancel(quint64 id)
{
    const auto it = m_idToKey.find(id);
    if (it == m_idToKey.end())
        return;
    const QString key = it.value();
    m_idToKey.erase(it);
    auto pit = m_pending.find(key);
    if (pit == m_pending.end())
        return;
    pit->waiters.removeIf([id](const Waiter& w) { return w.id == id; });
    if (pit->waiters.isEmpty()) {
        QNetworkReply* reply = pit->reply;
        m_pending.erase(pit);
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

// deleteLater comes first so that the reply is freed on every path. A reply that no longer matches
// m_pending belongs to a cancelled load and is ignored.
void ImageLoader::finished(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    const auto pit = m_pending.find(key);
    if (pit == m_pending.end() || pit->reply != reply)
        return;
    // The waiters are copied and their entries erased before any completion runs. A completion
    // that loads the same address therefore starts a fresh request, and a cancel of these ids
    // finds nothing.
    const QList<Waiter> waiters = pit->waiters;
    m_pending.erase(pit);
    for (const Waiter& w : waiters)
        m_idToKey.remove(w.id);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    CappedReplyBody* body = CappedReplyBody::of(reply);
    const QByteArray bytes = body->takeBody();
    QPixmap pixmap;
    if (!body->isTooLarge() && reply->error() == QNetworkReply::NoError
        && (status == 0 || (status >= 200 && status < 300))) {
        pixmap = decode(bytes);
        if (!pixmap.isNull()) {
            m_memory.insert(key, new QPixmap(pixmap), costOf(pixmap));
            // Only data that decodes is kept on disk; a failed write only costs a later fetch.
            if (QDir().mkpath(m_diskDir)) {
                // QSaveFile writes to a temporary file and renames it on commit, so a reader never
                // sees a half-written cache file.
                QSaveFile file(m_diskDir + QLatin1Char('/') + md5Hex(key));
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                    file.commit();
                else
                    file.cancelWriting();
            }
        }
    }
    const bool ok = !pixmap.isNull();
    for (const Waiter& w : waiters) {
        // A waiter whose context object has been destroyed is skipped; waiters without a context
        // are always called.
        if (w.hasContext && !w.context)
            continue;
        if (w.completion)
            w.completion(ok ? Image(pixmap) : Image(), ok ? Source::Network : Source::None, ok);
    }
}

// The entry is removed only if it still names this load, so the completion of an older load never
// drops a newer load's entry for the same widget.
void ImageLoader::forgetTarget(QWidget* target, quint64 id)
{
    const auto it = m_targets.find(target);
    if (it != m_targets.end() && it.value() == id)
        m_targets.erase(it);
}

// Cancels the widget's previous load, shows the placeholder and starts a load with the widget as
// context. done is set when the completion runs before loadImage returns; the widget is then not
// recorded. idHolder is filled after the return, for completions that arrive later.
void ImageLoader::intoTarget(QWidget* target, const QUrl& url, const Image& placeholder,
                             const std::function<void(const Image&)>& apply, Completion completion)
{
    if (!target)
        return;
    cancelLoadFor(target);
    apply(placeholder);
    QPointer<QWidget> guard(target);
    auto done = std::make_shared<bool>(false);
    auto idHolder = std::make_shared<quint64>(0);
    const quint64 id = loadImage(url, target, [this, guard, apply, completion, done, idHolder](
                                                  const Image& image, Source source, bool ok) {
        *done = true;
        if (guard) {
            // Only forgets the load the widget's entry still names; see forgetTarget.
            forgetTarget(guard, *idHolder);
            if (ok)
                apply(image);
        }
        if (completion)
            completion(image, source, ok);
    });
    *idHolder = id;
    if (!*done && id) {
        m_targets.insert(target, id);
        // One destroyed connection per widget. Destruction drops the widget from both maps, so a
        // freed pointer never stays a key.
        if (!m_watched.contains(target)) {
            m_watched.insert(target);
            connect(target, &QObject::destroyed, this, [this, target] {
                m_targets.remove(target);
                m_watched.remove(target);
            });
        }
    }
}

void ImageLoader::setImageWithURL(ImageView* view, const QUrl& url, const Image& placeholder,
                                  Completion completion)
{
    QPointer<ImageView> v(view);
    // The widget's own guard in intoTarget already gates apply. The QPointer here also keeps the
    // subclass type for the setter.
    intoTarget(view, url, placeholder, [v](const Image& image) {
        if (v)
            v->setImage(image);
    }, std::move(completion));
}

void ImageLoader::setImageWithURL(Button* button, const QUrl& url, Button::State state,
                                  const Image& placeholder, Completion completion)
{
    QPointer<Button> b(button);
    intoTarget(button, url, placeholder, [b, state](const Image& image) {
        if (b)
            b->setImage(image, state);
    }, std::move(completion));
}

void ImageLoader::setBackgroundImageWithURL(Button* button, const QUrl& url, Button::State state,
                                            const Image& placeholder, Completion completion)
{
    QPointer<Button> b(button);
    intoTarget(button, url, placeholder, [b, state](const Image& image) {
        if (b)
            b->setBackgroundImage(image, state);
    }, std::move(completion));
}

// The entry is erased before cancel, so the widget no longer counts as loading.
void ImageLoader::cancelLoadFor(QWidget* target)
{
    const auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    const quint64 id = it.value();
    m_targets.erase(it);
    cancel(id);
}

void ImageLoader::cancelLoadsInView(QWidget* root)
{
    if (!root)
        return;
    // Matches are collected first, because cancelLoadFor erases from m_targets, which would break
    // the iteration.
    for (ImageLoader* loader : loaders()) {
        QList<QWidget*> hits;
        for (auto it = loader->m_targets.cbegin(); it != loader->m_targets.cend(); ++it)
            if (it.key() == root || root->isAncestorOf(it.key()))
                hits << it.key();
        for (QWidget* w : hits)
            loader->cancelLoadFor(w);
    }
}

} // namespace platform
