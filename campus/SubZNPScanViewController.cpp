/*
 * A scanning page on the platform scan controller: black, keeping the scanned picture. With
 * m_isQQSimulator set, appearing adds a title and a bottom button bar, each made at most once;
 * with m_isVideoZoom set, a zoom slider appears once the camera is ready. The first result goes to
 * the delegate or a pushed result page; a failed read shows an alert that restarts the device.
 */
#include "campus/SubZNPScanViewController.h"

#include "campus/ScanResultViewController.h"
#include "core/GVGlobalConfig.h"
#include "platform/services/ScanVideoZoomView.h"
#include "platform/services/ScanView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"

namespace {

// Flash icons for off and on; openOrCloseFlash picks one by the flash state, and the off one is
// also the button's first picture.
const QString kFlashOff = QStringLiteral("CodeScan.bundle/qrcode_scan_btn_flash_nor");
const QString kFlashOn = QStringLiteral("CodeScan.bundle/qrcode_scan_btn_flash_down");

} // namespace

SubZNPScanViewController::SubZNPScanViewController(QObject* parent) : platform::ScanViewController(parent) {}

void SubZNPScanViewController::viewDidLoad()
{
    platform::ScanViewController::viewDidLoad();
    setEdgesForExtendedLayout(RectEdgeNone);
    view()->setBackgroundColor(Qt::black);
    setIsNeedScanImage(true);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
}

void SubZNPScanViewController::viewDidAppear(bool animated)
{
    platform::ScanViewController::viewDidAppear(animated);
    if (m_isQQSimulator) {
        drawBottomItems();
        drawTitle();
        // Raised to the top of the page's children so the title stays visible over the bar and
        // earlier views.
        m_topTitle->raise();
    }
}

void SubZNPScanViewController::drawTitle()
{
    if (m_topTitle)
        return;
    auto* label = new platform::Label(view());
    const qreal width = view()->width();
    qreal centreY = 50;
    // Screens at most 568 points tall get a smaller font and a higher centre; with width 320 the
    // label sits at x 87.5, y 8, 145 by 60.
    if (platform::Window::mainScreenSize().height() <= 568) {
        centreY = 38;
        label->setFont(platform::Font::systemFont(14));
    }
    label->setFrame(QRectF(width / 2 - 145.0 / 2, centreY - 30, 145, 60));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(0);
    label->setTextColor(Qt::white);
    label->setText(QStringLiteral("将取景框对准二维码即可自动扫描"));
    label->show();
    m_topTitle = label;
}

void SubZNPScanViewController::drawBottomItems()
{
    if (m_bottomItemsView)
        return;
    const QRectF frame = view()->frame();
    auto* bar = new platform::View(view());
    // The bar is 100 tall and ends 64 above the view's bottom; with a view from 0 to 667 it covers
    // 503 to 603.
    bar->setFrame(QRectF(0, frame.bottom() - 164, frame.width(), 100));
    bar->setBackgroundColor(QColor(0, 0, 0, qRound(0.6 * 255)));
    m_bottomItemsView = bar;

    // button is a reference to the member QPointer, so assigning it in the loop fills m_btnFlash,
    // m_btnPhoto or m_btnMyQR.
    struct Item {
        QPointer<platform::Button>& button;
        qreal centreX;
        const char* normal;
        const char* highlighted;
        const char* name;
        void (SubZNPScanViewController::*action)();
        bool hidden;
    };
    // Flash and my-QR share one centre; only my-QR starts hidden, so at first just the flash
    // button shows there.
    const Item items[] = {
        {m_btnFlash, 0.75, "CodeScan.bundle/qrcode_scan_btn_flash_nor", nullptr, "闪光灯",
         &SubZNPScanViewController::openOrCloseFlash, false},
        {m_btnPhoto, 0.25, "CodeScan.bundle/qrcode_scan_btn_photo_nor", "CodeScan.bundle/qrcode_scan_btn_photo_down",
         "相册", &SubZNPScanViewController::openPhoto, false},
        {m_btnMyQR, 0.75, "CodeScan.bundle/qrcode_scan_btn_myqrcode_nor",
         "CodeScan.bundle/qrcode_scan_btn_myqrcode_down", "我的二维码", &SubZNPScanViewController::myQRCode, true},
    };
    for (const Item& item : items) {
        auto* button = new platform::Button(platform::Button::Custom, bar);
        // Each 65 by 87 button is centred at its fraction of the width and 50 down the bar: with
        // width 375 the photo button starts at x 61.25, y 6.5.
        button->setFrame(QRectF(frame.width() * item.centreX - 65.0 / 2, 50 - 87.0 / 2, 65, 87));
        button->setImage(platform::Image::named(QLatin1String(item.normal)));
        if (item.highlighted)
            button->setImage(platform::Image::named(QLatin1String(item.highlighted)), platform::Button::Highlighted);
        button->setAccessibleName(QString::fromUtf8(item.name));
        // Tab reaches the bar's buttons; Space presses them.
        button->setFocusPolicy(Qt::StrongFocus);
        // Copied so the lambda holds the member-function pointer by value, not through the loop's
        // reference.
        const auto action = item.action;
        button->addTarget([this, action] { (this->*action)(); });
        button->setVisible(!item.hidden);
        item.button = button;
    }
    bar->show();
}

platform::ScanVideoZoomView* SubZNPScanViewController::zoomView()
{
    if (m_zoomView)
        return m_zoomView;
    const QRectF frame = view()->frame();
    const QRectF window = platform::ScanView::scanRect(frame.size(), style());
    // The slider is 40 wider than the scan window, 20 each side, centred across the view, 40 below
    // the window and 18 tall.
    const qreal width = window.width() + 40;
    auto* zoom = new platform::ScanVideoZoomView(view());
    zoom->setFrame(QRectF((frame.width() - width) / 2, window.bottom() + 40, width, 18));
    // Its top value is a quarter of the camera's maximum zoom factor.
    zoom->setMaximunValue(maxZoomFactor() / 4);
    // The guarded pointer makes the slider and tap callbacks do nothing once this controller is
    // gone.
    QPointer<SubZNPScanViewController> self(this);
    zoom->setBlock([self](double value) {
        if (self)
            self->setVideoScale(value);
    });
    zoom->show();
    m_zoomView = zoom;
    // A tap anywhere on the page toggles the slider; this runs only on the first call, so one
    // recognizer is added.
    platform::GestureRecognizer::addToView(view(), new platform::TapGestureRecognizer([self](platform::GestureRecognizer*) {
        if (self)
            self->tap();
    }));
    return zoom;
}

void SubZNPScanViewController::cameraInitOver()
{
    if (m_isVideoZoom)
        zoomView();
}

void SubZNPScanViewController::tap()
{
    if (m_zoomView)
        m_zoomView->setHidden(!m_zoomView->isHidden());
}

void SubZNPScanViewController::scanResultWithArray(const QList<ScanResult>& array)
{
    // An empty list and a null text both end in the failure alert; only the first result is used.
    if (array.isEmpty()) {
        popAlertMsgWithScanResult(QString());
        return;
    }
    const ScanResult& first = array.first();
    setScanImage(first.imgScanned);
    // isNull, not isEmpty: an empty but non-null text still opens the result page.
    if (first.strScanned.isNull())
        popAlertMsgWithScanResult(QString());
    else
        showNextVCWithScanResult(first);
}

void SubZNPScanViewController::popAlertMsgWithScanResult(const QString& text)
{
    QPointer<SubZNPScanViewController> self(this);
    // A null text shows the failure message; dismissing the alert restarts the device while the
    // controller still exists.
    platform::AlertView::showWithTitle(QStringLiteral("扫码内容"), text.isNull() ? QStringLiteral("识别失败") : text,
                                       QStringLiteral("知道了"), {}, [self](platform::AlertView*, int) {
                                           if (self)
                                               self->reStartDevice();
                                       });
}

void SubZNPScanViewController::showNextVCWithScanResult(const ScanResult& result)
{
    // A delegate takes the result alone; no page is pushed.
    if (SubZNPScanViewControllerDelegate* receiver = delegate()) {
        receiver->scanSuccResult(result);
        return;
    }
    // The page has no parent, so it is deleted when there is no navigation controller to take it.
    auto* page = new ScanResultViewController;
    page->setImgScan(result.imgScanned);
    page->setStrScan(result.strScanned);
    page->setStrCodeType(result.strBarCodeType);
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

void SubZNPScanViewController::openPhoto()
{
    if (photoPermission())
        openLocalPhoto();
    else
        showError(QStringLiteral("      请到设置->隐私中开启本程序相册权限     "));
}

void SubZNPScanViewController::openOrCloseFlash()
{
    // The base toggles the flash first, so isOpenFlash already tells the new state when the icon
    // is picked.
    platform::ScanViewController::openOrCloseFlash();
    if (m_btnFlash)
        m_btnFlash->setImage(platform::Image::named(isOpenFlash() ? kFlashOn : kFlashOff));
}

void SubZNPScanViewController::showError(const QString& message)
{
    platform::AlertView::showWithTitle(QStringLiteral("提示"), message, QStringLiteral("知道了"), {});
}
