/*
 * Keeps one lazily built manager that owns the launch-ad screen and a full-screen image view;
 * building it starts a server fetch of the ad address. A successful reply replaces the entry list,
 * saves it as an XML plist in the documents folder, then reloads the list from that file and loads
 * the first entry's URL into the image view. setStartAdShown switches between clearing the picture
 * from the view and memory cache, and loading it again when the screen returns.
 */
#include "core/StartAdManager.h"

#include "core/KXAPIManager.h"
#include "core/StartAdViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QDir>
#include <QFile>
#include <utility>

namespace {
StartAdManager* g_instance = nullptr;
}

StartAdManager& StartAdManager::sharedInstance()
{
    // Built on the first call and kept until resetSharedInstanceForTesting.
    if (!g_instance)
        g_instance = new StartAdManager;
    return *g_instance;
}

void StartAdManager::resetSharedInstanceForTesting()
{
    // The old launch screen may still be some window's root; it goes with
    // that window, so the manager is only forgotten here.
    if (g_instance)
        g_instance->deleteLater();
    g_instance = nullptr;
}

StartAdManager::StartAdManager()
{
    refreshLocalAppStartAdFromWebService();
    // The manager owns the screen, so the window never deletes it.
    m_startAdVC = new StartAdViewController(this);
}

platform::ImageView* StartAdManager::adImageView()
{
    if (!m_adImageView) {
        auto* view = new platform::ImageView;
        const QSize screen = platform::Window::mainScreenSize();
        view->setFrame(QRectF(QPointF(0, 0), QSizeF(screen)));
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // Until showStartAdViewInView gives the view a parent it has no owner, so it is deleted
        // together with the manager.
        connect(this, &QObject::destroyed, view, &QObject::deleteLater);
        m_adImageView = view;
    }
    return m_adImageView;
}

void StartAdManager::showStartAdViewInView(QWidget* view)
{
    platform::ImageView* picture = adImageView();
    // There is only one picture view, so each call moves it into the new host and out of the
    // previous one.
    picture->setParent(view);
    picture->show();
}

QString StartAdManager::pathForAppStartAd()
{
    return QDir(platform::documentsDirectory()).filePath(QStringLiteral("AppStartAd"));
}

bool StartAdManager::appStartAdSave()
{
    const QString path = pathForAppStartAd();
    // Removing the file first means a failed write leaves no file rather than the previous list.
    QFile::remove(path);
    QVariantList list;
    for (const QString& entry : m_appStartAdEntries)
        list.append(entry);
    return platform::writePlistFile(path, list, platform::PlistFormat::Xml);
}

void StartAdManager::refreshStartAdImageView()
{
    m_appStartAdEntries.clear();
    // The list is read back from disk, so a failed save, or a file that is not a list, gives an
    // empty list and no picture.
    const auto stored = platform::readPlistFile(pathForAppStartAd());
    if (stored && stored->typeId() == QMetaType::QVariantList)
        for (const QVariant& v : stored->toList())
            m_appStartAdEntries.append(platform::availableStringValue(v));
    if (m_appStartAdEntries.isEmpty())
        return;
    const QUrl url(m_appStartAdEntries.first());
    // Entries without a scheme, such as a bare path, are not loaded.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    QPointer<StartAdManager> weak(this);
    platform::ImageLoader::shared()->setImageWithURL(
        adImageView(), url, {}, [weak](const platform::Image&, platform::ImageLoader::Source, bool) {
            // If the screen went off while the load ran, this clears the view again and drops the
            // copy from the memory cache. The weak pointer covers a manager deleted in the
            // meantime.
            if (weak && weak->m_startAdHidden)
                weak->setStartAdShown(false);
        });
}

void StartAdManager::setStartAdShown(bool shown)
{
    // exchange returns the previous hidden flag, so only a hidden-to-shown change reloads the
    // picture; repeated shows do nothing.
    const bool wasHidden = std::exchange(m_startAdHidden, !shown);
    if (shown) {
        if (wasHidden)
            refreshStartAdImageView();
        return;
    }
    if (m_adImageView)
        m_adImageView->setImage({});
    if (!m_appStartAdEntries.isEmpty())
        platform::ImageLoader::shared()->removeMemoryCachedImage(QUrl(m_appStartAdEntries.first()));
}

void StartAdManager::refreshLocalAppStartAdFromWebService()
{
    QPointer<StartAdManager> weak(this);
    KXAPIManager::apiAjaxSystemGetStartPagePicCompletionHandler(
        [weak](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // A failed request, or a manager that is gone, keeps the stored file and the current
            // list.
            if (!weak || error)
                return;
            const QVariantMap map = reply.toMap();
            if (!platform::boolValue(map.value(QStringLiteral("Success"))))
                return;
            weak->m_appStartAdEntries.clear();
            // A missing or null "Msg" leaves the list empty, and saving that clears the stored
            // address, so no picture shows.
            if (map.contains(QStringLiteral("Msg")) && !platform::isNullValue(map.value(QStringLiteral("Msg"))))
                weak->m_appStartAdEntries.append(platform::availableStringValue(map.value(QStringLiteral("Msg"))));
            weak->appStartAdSave();
            weak->refreshStartAdImageView();
        });
}
