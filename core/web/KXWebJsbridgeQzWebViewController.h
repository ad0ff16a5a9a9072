#pragma once

#include "core/KXFileDownloadView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebViewController.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace platform { class MediaPicker; }

// The web view screen of every web page the app opens, with the JavaScript
// bridge through which pages ask the app for the signed "cli", pictures, a
// logout, a jump to another application, a file download, a phone call and
// an application registration. The bridge answers only pages on the app's own
// hosts.
class KXWebJsbridgeQzWebViewController : public platform::WebViewController,
                                         public KXFileDownloadViewDelegate {
    Q_OBJECT
    // Openers that make the screen by name set the fixed title through this.
    Q_PROPERTY(QString localTitle READ localTitle WRITE setLocalTitle)
public:
    // initWithUrl: nothing loads before the view loads.
    explicit KXWebJsbridgeQzWebViewController(const QUrl& url, QObject* parent = nullptr);
    ~KXWebJsbridgeQzWebViewController() override;

    // A fixed title replaces the page's title after every load; a null text
    // means none (an empty text is a fixed empty title).
    QString localTitle() const { return m_localTitle; }
    void setLocalTitle(const QString& title) { m_localTitle = title; }

    platform::JsBridge* bridge() const { return m_bridge; }
    QVariantMap alipayData() const { return m_alipayData; }
    QString callBackFunc() const { return m_callBackFunc; }
    QString callBackData() const { return m_callBackData; }

    // The picker's delegate calls.
    void mediaPickerDidFinishWithImage(const QImage& picture);
    void mediaPickerDidCancel();

    // The picture as the page gets it: upright, scaled to fit 500 x 500, JPEG.
    static QString pictureDataUrlString(const QImage& picture);

    // Handler steps.
    void showClicked();
    void takePhotoFromCamera();
    void takePhotoFromPhotoLibrary();
    void phoneCall(const QString& number);
    void showDownloadViewWithFileInfo(const QVariantMap& fileInfo);
    void cliAppRegisterWithParam(const QVariant& param);
    void doAjaxAjaxSystemGetStudentInfoByLevel(qint64 level, const QString& registerUrl);
    void alixPayWithOrderInfo(const QVariant& orderInfo);

    // KXFileDownloadViewDelegate
    void openWithFilePath(const QString& path, KXFileDownloadView* fileDownloadView) override;

    // Shared with the older bridge screen. The bridge of a web view with the
    // default handler, answering only pages on the app's own hosts:
    static platform::JsBridge* createBridge(platform::WebView* webView, QObject* owner);
    // The scripts run after every finished load (no selection, no callout):
    static void runPageScripts(platform::WebView* webView);
    // A back item without text for the screens pushed from this one:
    static void setEmptyBackItem(platform::ViewController* screen);

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void webViewDidFinishLoad() override;

    void initialBridge();
    // Where a subclass adds handlers of its own after the standard ones.
    virtual void registerHandlersInBridge(platform::JsBridge* bridge);

private:
    void registerStandardHandlers();
    platform::MediaPicker* newPicker();

    QString m_localTitle;
    QPointer<platform::JsBridge> m_bridge;
    QVariantMap m_alipayData;
    QString m_callBackFunc;
    QString m_callBackData;
};
