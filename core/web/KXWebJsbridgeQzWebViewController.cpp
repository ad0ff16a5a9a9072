/*
 * Runs the newer bridge screen on top of platform::WebViewController: when the view loads it makes
 * a bridge limited to the app's own hosts, registers the standard handlers and then calls the
 * subclass hook. Handlers keep what a page sent in members (the callback name, the payment data)
 * and start pictures, jumps, downloads, phone calls or a two-request registration chain that ends
 * by loading a server-built address in this same web view. A picked picture goes back to the page
 * by calling the handler name it gave. setEmptyBackItem, runPageScripts and createBridge are
 * static, so the older bridge screen shares them.
 */
#include "core/web/KXWebJsbridgeQzWebViewController.h"

#include "core/ZiZavidadureAppConfigManager.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserLogout.h"
#include "platform/foundation/Values.h"
#include "platform/services/MediaPicker.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewPage.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Maps and lists are sent on as compact JSON text, every other value as its string form, so a
// handler gets one text whatever shape the page sent.
QString textForm(const QVariant& value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList)
        return QString::fromUtf8(platform::compactJson(value));
    return platform::availableStringValue(value);
}

// Addresses taken from pages and server replies are opened only on the web.
bool isWebAddress(const QUrl& url)
{
    return platform::WebViewPage::isWebAddress(url);
}

} // namespace

KXWebJsbridgeQzWebViewController::KXWebJsbridgeQzWebViewController(const QUrl& url, QObject* parent)
    : platform::WebViewController(url, parent)
{
}

KXWebJsbridgeQzWebViewController::~KXWebJsbridgeQzWebViewController() = default;

void KXWebJsbridgeQzWebViewController::setEmptyBackItem(platform::ViewController* screen)
{
    // A screen pushed from here shows a back arrow without text.
    screen->navigationItem()->setBackBarButtonItem(new platform::BarButtonItem(QString(), {}));
}

void KXWebJsbridgeQzWebViewController::viewDidLoad()
{
    platform::WebViewController::viewDidLoad();
    // After the base class, so webView() exists when initialBridge needs it.
    setEmptyBackItem(this);
    initialBridge();
}

void KXWebJsbridgeQzWebViewController::viewWillLayoutSubviews()
{
    platform::WebViewController::viewWillLayoutSubviews();
    if (webView())
        webView()->setGeometry(view()->rect());
}

// A null m_localTitle keeps the page's title; a set but empty one still replaces it.
void KXWebJsbridgeQzWebViewController::webViewDidFinishLoad()
{
    // The base has just set the page's document.title.
    if (!m_localTitle.isNull())
        setTitle(m_localTitle);
    if (webView())
        runPageScripts(webView());
}

void KXWebJsbridgeQzWebViewController::runPageScripts(platform::WebView* webView)
{
    // No text selection and no long-press menu on any page the app shows.
    webView->evaluateJavaScript(QStringLiteral("document.documentElement.style.webkitUserSelect='none';"));
    webView->evaluateJavaScript(QStringLiteral("document.documentElement.style.webkitTouchCallout='none';"));
}

platform::JsBridge* KXWebJsbridgeQzWebViewController::createBridge(platform::WebView* webView, QObject* owner)
{
    // No message log: messages carry signed values.
    auto* bridge = new platform::JsBridge(
        webView->page(),
        [](const QVariant&, const platform::JsBridge::ResponseCallback& reply) {
            reply(QStringLiteral("The app received your message."));
        },
        owner);
    // The page address is checked in fully encoded form; pages the global config does not count as
    // the app's own hosts get no answers.
    bridge->setOriginPolicy([](const QUrl& pageUrl) {
        return GVGlobalConfig::isAppOwnHostUrl(pageUrl.toString(QUrl::FullyEncoded));
    });
    return bridge;
}

void KXWebJsbridgeQzWebViewController::initialBridge()
{
    // A second call keeps the existing bridge and its handlers; with no web view nothing is made
    // and a later call can still build it.
    if (m_bridge || !webView())
        return;
    m_bridge = createBridge(webView(), this);
    // Standard handlers first, then the subclass hook on the same bridge.
    registerStandardHandlers();
    registerHandlersInBridge(m_bridge);
}

void KXWebJsbridgeQzWebViewController::registerHandlersInBridge(platform::JsBridge*) {}

void KXWebJsbridgeQzWebViewController::registerStandardHandlers()
{
    using Reply = platform::JsBridge::ResponseCallback;
    // Each capturing handler checks this guard, so messages after the screen is gone do nothing.
    QPointer<KXWebJsbridgeQzWebViewController> self(this);
    platform::JsBridge* bridge = m_bridge;

    bridge->registerHandler(QStringLiteral("enterdraw"), [](const QVariant&, const Reply&) {});
    bridge->registerHandler(QStringLiteral("getCli"), [](const QVariant& data, const Reply& reply) {
        // Replies with the address wdqCLIUrlString builds from the text form of the page's data.
        reply(GVGlobalConfig::wdqCLIUrlString(textForm(data)));
    });
    bridge->registerHandler(QStringLiteral("alipay"), [self](const QVariant& data, const Reply&) {
        // Only a map is kept; other data leaves the earlier m_alipayData in place.
        if (!self || data.typeId() != QMetaType::QVariantMap)
            return;
        self->m_alipayData = data.toMap();
        self->alixPayWithOrderInfo(self->m_alipayData.value(QStringLiteral("alipay_params")));
    });
    bridge->registerHandler(QStringLiteral("cli_select_pic"), [self](const QVariant& data, const Reply&) {
        if (!self)
            return;
        // The page's callback name is kept before the picker opens; a later request overwrites it,
        // so only the newest name gets the picture.
        self->m_callBackFunc = textForm(data);
        self->showClicked();
    });
    bridge->registerHandler(QStringLiteral("cli_select_pic_storage"), [self](const QVariant& data, const Reply&) {
        if (!self)
            return;
        self->m_callBackFunc = textForm(data);
        self->takePhotoFromPhotoLibrary();
    });
    bridge->registerHandler(QStringLiteral("cli_select_pic_photo"), [self](const QVariant& data, const Reply&) {
        if (!self)
            return;
        self->m_callBackFunc = textForm(data);
        self->takePhotoFromCamera();
    });
    bridge->registerHandler(QStringLiteral("installment_bill_page"), [](const QVariant&, const Reply&) {});
    bridge->registerHandler(QStringLiteral("cli_login"), [](const QVariant&, const Reply&) { UserLogout::logout(); });
    bridge->registerHandler(QStringLiteral("cli_jump"), [self](const QVariant& data, const Reply&) {
        if (!self || data.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap info = data.toMap();
        // A missing or non-numeric type falls to 0 and, like every type but 1 and 2, does nothing:
        // 1 opens an action name through the config manager, 2 pushes a new bridge screen on a web
        // address.
        const qint64 type = platform::integerValue(info.value(QStringLiteral("type")), 0);
        const QString value = platform::availableStringValue(info.value(QStringLiteral("value")));
        if (type == 1) {
            ZiZavidadureAppConfigManager::sharedInstance().gotoActionForActionName(value, self);
        } else if (type == 2) {
            const QUrl url(value);
            // Addresses that are not web ones, and screens outside a navigation stack, open
            // nothing.
            if (!isWebAddress(url) || !self->navigationController())
                return;
            self->navigationController()->pushViewController(new KXWebJsbridgeQzWebViewController(url), true);
        }
    });
    bridge->registerHandler(QStringLiteral("cli_download"), [self](const QVariant& data, const Reply&) {
        if (!self || data.typeId() != QMetaType::QVariantMap)
            return;
        self->showDownloadViewWithFileInfo(data.toMap());
    });
    bridge->registerHandler(QStringLiteral("callTel"), [self](const QVariant& data, const Reply&) {
        if (self)
            self->phoneCall(textForm(data));
    });
    bridge->registerHandler(QStringLiteral("cli_app_register"), [self](const QVariant& data, const Reply&) {
        if (self)
            self->cliAppRegisterWithParam(data);
    });
}

// ---- Pictures ---------------------------------------------------------------

void KXWebJsbridgeQzWebViewController::showClicked()
{
    // Each request makes a new picker parented to this screen, so it goes away with the screen.
    newPicker()->showSheet();
}

void KXWebJsbridgeQzWebViewController::takePhotoFromCamera()
{
    newPicker()->takePhotoFromCamera();
}

void KXWebJsbridgeQzWebViewController::takePhotoFromPhotoLibrary()
{
    newPicker()->takePhotoFromPhotoLibrary();
}

// Pages get the whole picture: no crop editor.
platform::MediaPicker* KXWebJsbridgeQzWebViewController::newPicker()
{
    // The false argument turns off the crop editor; the guarded callbacks ignore a result that
    // comes after the screen is gone.
    QPointer<KXWebJsbridgeQzWebViewController> self(this);
    return new platform::MediaPicker(
        view()->window(), this, false,
        [self](const QImage& picture) {
            if (self)
                self->mediaPickerDidFinishWithImage(picture);
        },
        [self] {
            if (self)
                self->mediaPickerDidCancel();
        });
}

QString KXWebJsbridgeQzWebViewController::pictureDataUrlString(const QImage& picture)
{
    // Fits inside 500 by 500 keeping the shape, and smaller pictures are scaled up too: 2000x1000
    // becomes 500x250, 100x50 also becomes 500x250; then JPEG at quality 100 in a base64 data
    // address.
    const QImage scaled = picture.scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "JPEG", 100);
    return QStringLiteral("data:image/jpeg;base64,%1").arg(QString::fromLatin1(bytes.toBase64()));
}

void KXWebJsbridgeQzWebViewController::mediaPickerDidFinishWithImage(const QImage& picture)
{
    m_callBackData = pictureDataUrlString(picture);
    // Without a callback name or a bridge the picture stays in m_callBackData and is not sent.
    if (!m_callBackFunc.isEmpty() && m_bridge)
        m_bridge->callHandler(m_callBackFunc, m_callBackData);
}

void KXWebJsbridgeQzWebViewController::mediaPickerDidCancel() {}

// ---- Phone, downloads, payment ---------------------------------------------------

void KXWebJsbridgeQzWebViewController::phoneCall(const QString& number)
{
    // A page chooses the number, not the kind of address.
    if (!GVGlobalConfig::isDiallablePhoneNumber(number))
        return;
    // Once the check passes the number goes into the tel: address unchanged.
    platform::OpenUrl::openURL(QUrl(QStringLiteral("tel:%1").arg(number)));
}

void KXWebJsbridgeQzWebViewController::showDownloadViewWithFileInfo(const QVariantMap& fileInfo)
{
    // Only a web "url" in the file info opens the download card; anything else shows nothing.
    if (!isWebAddress(QUrl(platform::availableStringValue(fileInfo.value(QStringLiteral("url"))))))
        return;
    auto* card = new KXFileDownloadView(fileInfo);
    card->setDelegate(this);
    auto* popup = platform::PopupPresenter::present(card, platform::PopupPresenter::StyleAlert, true);
    if (popup) {
        // A background tap leaves the card open; Escape goes through the card's own close button
        // handler, and the guard skips it once the card is gone.
        popup->setDismissOnBackgroundTap(false);
        QPointer<KXFileDownloadView> closing(card);
        popup->setEscapeAction([closing] {
            if (closing)
                closing->closeBtnTouched();
        });
    }
}

void KXWebJsbridgeQzWebViewController::openWithFilePath(const QString& path, KXFileDownloadView*)
{
    platform::OpenUrl::openFileWithOtherApplication(path);
}

void KXWebJsbridgeQzWebViewController::alixPayWithOrderInfo(const QVariant&) {}

// ---- Application registration -------------------------------------------------

// Each step hides only the overlay it showed: two registrations that overlap
// each keep theirs until their own reply.
void KXWebJsbridgeQzWebViewController::cliAppRegisterWithParam(const QVariant& param)
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXWebJsbridgeQzWebViewController> self(this);
    KXAPIManager::apiOpenAppRegisterWithAppParam(
        param, [self, busy](const platform::RequestError& error, const QVariant& reply, bool,
                            const platform::RequestHandle&) {
            // The toasts show even when the screen has gone meanwhile.
            busy.hide();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap result = reply.toMap();
            if (!platform::boolValue(result.value(QStringLiteral("success")))) {
                showToastMessag(platform::availableStringValue(result.value(QStringLiteral("error"))));
                return;
            }
            // The toasts need no screen, but the next request and the load do.
            if (!self)
                return;
            const QVariantMap data = result.value(QStringLiteral("data")).toMap();
            self->doAjaxAjaxSystemGetStudentInfoByLevel(
                platform::integerValue(data.value(QStringLiteral("uinfo_level")), 0),
                platform::availableStringValue(data.value(QStringLiteral("register_url"))));
        });
}

void KXWebJsbridgeQzWebViewController::doAjaxAjaxSystemGetStudentInfoByLevel(qint64 level,
                                                                             const QString& registerUrl)
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXWebJsbridgeQzWebViewController> self(this);
    KXAPIManager::apiAjaxAjaxSystemGetStudentInfoByLevel(
        level, [self, busy, registerUrl](const platform::RequestError& error, const QVariant& reply, bool,
                                         const platform::RequestHandle&) {
            busy.hide();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap result = reply.toMap();
            if (!platform::boolValue(result.value(QStringLiteral("Success")))) {
                showToastMessag(platform::availableStringValue(result.value(QStringLiteral("Msg"))));
                return;
            }
            if (!self)
                return;
            // The server's text is appended to register_url as it stands, and only a web address
            // that results is loaded.
            const QUrl address(registerUrl + platform::availableStringValue(result.value(QStringLiteral("ReturnObj"))));
            if (isWebAddress(address) && self->webView())
                self->webView()->loadRequest(address);
        });
}
