#include "tests/campus/ScannerFixture.h"

#include "campus/ScanResultViewController.h"
#include "platform/services/ScanDecoder.h"
#include "platform/services/ScanVideoZoomView.h"
#include "platform/services/ScanView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestScreens.h"
#include "account/NewMeViewController.h"

#include <QApplication>
#include <QFileDialog>
#include <QStyle>
#include <QStyleOptionSlider>

using platform::TestDriver;

namespace {

const QString kOwn = QStringLiteral("http://127.0.0.1:18080/campuslife/bridge.html");

QPoint centreIn(QWidget* window, QWidget* view)
{
    return view->mapTo(window, view->rect().center());
}

// The slider's knob, in window points.
QPoint knobOf(platform::Slider* slider, QWidget* window)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->QSlider::value();
    const QRect knob = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    return slider->mapTo(window, knob.center());
}

// Frames land on whole points: a half-point centre may move by half a point.
bool near(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) <= 0.5 && qAbs(a.y() - b.y()) <= 0.5;
}

qint64 imageKey(const platform::Image& image)
{
    return image.pixmap().cacheKey();
}

} // namespace

// Where the hint, the bar and the slider sit, by screen size.
TEST_F(ScannerTest, LayoutBySize)
{
    struct Case { QSize size; qreal titleCentreY; bool smallFont; };
    for (const Case& c : {Case{{320, 568}, 38, true}, Case{{375, 667}, 50, false}, Case{{414, 736}, 50, false}}) {
        SCOPED_TRACE(c.size.height());
        SubZNPScanViewController* scanner = openScanner(nullptr, c.size);
        ASSERT_NE(scanner->topTitle(), nullptr);
        const QRectF frame = scanner->view()->frame();
        EXPECT_EQ(frame.top(), 64);
        EXPECT_EQ(frame.bottom(), c.size.height());
        const QRectF title = scanner->topTitle()->frame();
        EXPECT_EQ(title.size(), QSizeF(145, 60));
        EXPECT_TRUE(near(title.center(), QPointF(frame.width() / 2, c.titleCentreY)));
        EXPECT_EQ(scanner->topTitle()->font() == platform::Font::systemFont(14), c.smallFont);
        EXPECT_EQ(scanner->topTitle()->text(), "将取景框对准二维码即可自动扫描");
        // The bar over the bottom 100 points of the screen.
        EXPECT_EQ(scanner->bottomItemsView()->frame(), QRectF(0, frame.bottom() - 164, frame.width(), 100));
        EXPECT_EQ(scanner->bottomItemsView()->mapTo(window(), QPoint(0, 100)).y(), c.size.height());
        EXPECT_TRUE(near(scanner->btnPhoto()->frame().center(), QPointF(frame.width() / 4, 50)));
        EXPECT_TRUE(near(scanner->btnFlash()->frame().center(), QPointF(frame.width() * 3 / 4, 50)));
        EXPECT_FALSE(scanner->btnMyQR()->isVisible());
        const qreal W = frame.width(), H = frame.height();
        ASSERT_TRUE(scanner->hasZoomView());
        EXPECT_EQ(scanner->zoomView()->frame(), QRectF(40, H / 2 + (W - 120) / 2 - 4, W - 80, 18));
    }
}

// With the test camera: "相机启动中" until the camera runs 0.2 s after the
// screen appears; then the slider (a quarter of the camera's zoom) that sets
// the zoom when dragged and hides and shows again on a click; the torch
// button follows the torch.
TEST_F(ScannerTest, TestCameraSliderAndTorch)
{
    closeWindow();
    openWindow();
    showRoot(new PlainScreen);
    auto* scanner = new SubZNPScanViewController;
    scanner->setStyle(NewMeViewController::scanViewStyle());
    scanner->setIsQQSimulator(true);
    scanner->setIsVideoZoom(true);
    m_scanner = scanner;
    nav()->pushViewController(scanner, false);
    TestDriver::processEvents();
    ASSERT_NE(scanner->qRScanView(), nullptr);
    EXPECT_TRUE(scanner->qRScanView()->isDeviceReadying());
    EXPECT_NE(TestDriver::findByText(QStringLiteral("相机启动中"), scanner->view()), nullptr);
    EXPECT_FALSE(scanner->hasZoomView());
    EXPECT_FALSE(m_camera.isStreaming());
    advance(0.2);
    EXPECT_TRUE(m_camera.isStreaming());
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_FALSE(scanner->qRScanView()->isDeviceReadying());
    ASSERT_TRUE(scanner->hasZoomView());
    platform::ScanVideoZoomView* zoom = scanner->zoomView();
    EXPECT_EQ(zoom->maximunValue(), m_camera.maxZoom / 4);
    EXPECT_EQ(zoom->slider()->accessibleName(), "缩放");

    // Dragging the knob to the right end zooms in fully.
    platform::Slider* slider = zoom->slider();
    const QPoint knob = knobOf(slider, window());
    ASSERT_TRUE(TestDriver::swipe(window(), knob, slider->mapTo(window(), QPoint(slider->width() + 20, slider->height() / 2))));
    TestDriver::processEvents();
    EXPECT_DOUBLE_EQ(m_camera.zoom, 2.0);
    EXPECT_DOUBLE_EQ(slider->value(), 2.0);

    // A click in the picture hides the slider, another shows it.
    const QPoint picture = centreIn(window(), scanner->qRScanView());
    ASSERT_TRUE(TestDriver::tapAt(window(), picture));
    EXPECT_TRUE(zoom->isHidden());
    ASSERT_TRUE(TestDriver::tapAt(window(), picture));
    EXPECT_FALSE(zoom->isHidden());

    // The torch, by mouse and by keyboard.
    const platform::Image off = platform::Image::named("CodeScan.bundle/qrcode_scan_btn_flash_nor");
    const platform::Image on = platform::Image::named("CodeScan.bundle/qrcode_scan_btn_flash_down");
    ASSERT_FALSE(on.isNull());
    EXPECT_EQ(imageKey(scanner->btnFlash()->image()), imageKey(off));
    ASSERT_TRUE(TestDriver::tap(scanner->btnFlash()));
    EXPECT_TRUE(m_camera.torchOn);
    EXPECT_TRUE(scanner->isOpenFlash());
    EXPECT_EQ(imageKey(scanner->btnFlash()->image()), imageKey(on));
    for (int i = 0; i < 8 && !scanner->btnFlash()->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(scanner->btnFlash()->hasFocus());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    EXPECT_FALSE(m_camera.torchOn);
    EXPECT_EQ(imageKey(scanner->btnFlash()->image()), imageKey(off));
    // A camera without a torch leaves the button as it is.
    m_camera.torch = false;
    ASSERT_TRUE(TestDriver::tap(scanner->btnFlash()));
    EXPECT_FALSE(scanner->isOpenFlash());
    EXPECT_EQ(imageKey(scanner->btnFlash()->image()), imageKey(off));
    EXPECT_EQ(scanner->btnFlash()->accessibleName(), "闪光灯");
    EXPECT_EQ(scanner->btnPhoto()->accessibleName(), "相册");
}

// No camera: "提示" says so, no slider; title and bar are drawn, and the
// photo button still opens the picture library.
TEST_F(ScannerTest, NoCamera)
{
    m_camera.available = false;
    SubZNPScanViewController* scanner = openScanner(nullptr);
    platform::AlertView* alert = alertTitled(QStringLiteral("提示"));
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("未检测到摄像头"), alert), nullptr);
    ASSERT_TRUE(tapAlertButton(alert, QStringLiteral("知道了")));
    TestDriver::processEvents();
    EXPECT_FALSE(scanner->hasZoomView());
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(scanner->qRScanView()->isDeviceReadying());
    ASSERT_NE(scanner->topTitle(), nullptr);
    ASSERT_NE(scanner->bottomItemsView(), nullptr);
    EXPECT_TRUE(scanner->bottomItemsView()->isVisible());
    ASSERT_TRUE(TestDriver::tap(scanner->btnPhoto()));
    ASSERT_TRUE(choosePicture(frameWithCodes({QStringLiteral("相册里的码")}, QSize(600, 600))));
    // Without a delegate the result page shows it.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return qobject_cast<ScanResultViewController*>(nav()->topViewController()); }));
    auto* page = qobject_cast<ScanResultViewController*>(nav()->topViewController());
    EXPECT_EQ(page->strScan(), "相册里的码");
    // Said once: coming back does not say it again.
    nav()->popViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(shownAlert(), nullptr);
}

// Camera frames: a frame without a code leaves the scan running; a frame
// that comes while another is decoded is dropped; of two codes in a frame
// only the decoder's first reaches the delegate, once, and scanning stops;
// a decode under way when the scanner is covered delivers nothing.
TEST_F(ScannerTest, FramesToTheDelegate)
{
    RecordingScanDelegate delegate;
    SubZNPScanViewController* scanner = openScanner(&delegate);
    ASSERT_TRUE(m_camera.isStreaming());

    ASSERT_TRUE(m_camera.feed(frameWithCodes({})));
    ASSERT_TRUE(m_camera.feed(frameWithCodes({kOwn})));   // dropped: the blank one is being read
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate.results.isEmpty());
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(scanner->isScanning());

    const QImage two = frameWithCodes({QStringLiteral("左边的码"), QStringLiteral("右边的码")});
    const QList<ScanResult> decoded = platform::ScanDecoder::decode(two);
    ASSERT_EQ(decoded.size(), 2);
    ASSERT_TRUE(feed(two));
    ASSERT_EQ(delegate.results.size(), 1);
    EXPECT_EQ(delegate.results[0].strScanned, decoded[0].strScanned);
    EXPECT_EQ(delegate.results[0].strBarCodeType, "QRCode");
    EXPECT_EQ(delegate.results[0].imgScanned, two);   // picture capture is on
    EXPECT_EQ(scanner->scanImage(), two);
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(m_camera.isStreaming());
    EXPECT_FALSE(m_camera.feed(two));

    // Back on screen: scanning again 0.2 s after it appears.
    auto* cover = new PlainScreen;
    nav()->pushViewController(cover, false);
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    EXPECT_FALSE(m_camera.isStreaming());
    advance(0.2);
    ASSERT_TRUE(m_camera.isStreaming());

    // Covered while a code is being read: it is not delivered.
    ASSERT_TRUE(m_camera.feed(frameWithCodes({kOwn})));
    nav()->pushViewController(new PlainScreen, false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.results.size(), 1);
}

// What the scanner makes of a result list: none, or a first one without
// text, is "识别失败" and its button scans again; an empty text is handed
// over like any other.
TEST_F(ScannerTest, ResultLists)
{
    RecordingScanDelegate delegate;
    SubZNPScanViewController* scanner = openScanner(&delegate);
    const ScanResult noText{QString(), QImage(), QString()};
    const ScanResult empty{QLatin1String(""), QImage(), QStringLiteral("QRCode")};
    const ScanResult text{QStringLiteral("文本"), QImage(), QStringLiteral("QRCode")};
    struct Case { QList<ScanResult> list; bool fails; QString handedOver; };
    const Case cases[] = {
        {{}, true, {}},
        {{noText, text}, true, {}},
        {{empty, text}, false, QLatin1String("")},
        {{text}, false, QStringLiteral("文本")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.size());
        delegate.results.clear();
        scanner->scanResultWithArray(c.list);
        TestDriver::processEvents();
        platform::AlertView* alert = alertTitled(QStringLiteral("扫码内容"));
        if (!c.fails) {
            EXPECT_EQ(alert, nullptr);
            ASSERT_EQ(delegate.results.size(), 1);
            EXPECT_FALSE(delegate.results[0].strScanned.isNull());
            EXPECT_EQ(delegate.results[0].strScanned, c.handedOver);
            continue;
        }
        EXPECT_TRUE(delegate.results.isEmpty());
        ASSERT_NE(alert, nullptr);
        EXPECT_NE(TestDriver::findByText(QStringLiteral("识别失败"), alert), nullptr);
        const int starts = m_camera.starts;
        ASSERT_TRUE(tapAlertButton(alert, QStringLiteral("知道了")));
        TestDriver::processEvents();
        EXPECT_EQ(m_camera.starts, starts + 1);
        EXPECT_TRUE(scanner->isScanning());
        EXPECT_TRUE(m_camera.isStreaming());
    }
}

// Photos: a picture with a code goes the same way as a frame; one without a
// code is "识别失败", after which the camera scans again; a refused picture
// library is "提示" with its text.
TEST_F(ScannerTest, Photos)
{
    RecordingScanDelegate delegate;
    SubZNPScanViewController* scanner = openScanner(&delegate);
    ASSERT_TRUE(TestDriver::tap(scanner->btnPhoto()));
    EXPECT_FALSE(m_camera.isStreaming());   // resting while the picker is open
    const QImage photo = frameWithCodes({kOwn}, QSize(900, 900));
    ASSERT_TRUE(choosePicture(photo));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !delegate.results.isEmpty(); }));
    EXPECT_EQ(delegate.results[0].strScanned, kOwn);
    EXPECT_EQ(delegate.results[0].imgScanned.size(), QSize(900, 900));

    // Back from the delegate's page, a blank picture.
    nav()->pushViewController(new PlainScreen, false);
    nav()->popViewControllerAnimated(false);
    advance(1);
    ASSERT_TRUE(TestDriver::tap(scanner->btnPhoto()));
    ASSERT_TRUE(choosePicture(frameWithCodes({}, QSize(500, 500))));
    platform::AlertView* alert = nullptr;
    ASSERT_TRUE(TestDriver::waitUntil([&] { return (alert = alertTitled(QStringLiteral("扫码内容"))) != nullptr; }));
    EXPECT_NE(TestDriver::findByText(QStringLiteral("识别失败"), alert), nullptr);
    EXPECT_EQ(delegate.results.size(), 1);
    ASSERT_TRUE(tapAlertButton(alert, QStringLiteral("知道了")));
    TestDriver::processEvents();
    EXPECT_TRUE(m_camera.isStreaming());
    EXPECT_TRUE(scanner->isScanning());

    // A picker closed without a picture: the camera scans again too.
    ASSERT_TRUE(TestDriver::tap(scanner->btnPhoto()));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(TestDriver::waitUntil([&] { return (dialog = window()->findChild<QFileDialog*>()) && dialog->isVisible(); }));
    static_cast<QDialog*>(dialog)->reject();
    TestDriver::processEvents();
    EXPECT_TRUE(m_camera.isStreaming());

    platform::ScanViewController::setPhotoPermissionRefused(true);
    ASSERT_TRUE(TestDriver::tap(scanner->btnPhoto()));
    alert = alertTitled(QStringLiteral("提示"));
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("      请到设置->隐私中开启本程序相册权限     "), alert), nullptr);
    EXPECT_TRUE(m_camera.isStreaming());
}

// Without a delegate the scanner opens the result page: picture, text and
// "码的类型:…"; a result without a picture shows a grey area.
TEST_F(ScannerTest, ResultPage)
{
    SubZNPScanViewController* scanner = openScanner(nullptr);
    const QImage frame = frameWithCodes({QStringLiteral("结果页")});
    ASSERT_TRUE(feed(frame));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return qobject_cast<ScanResultViewController*>(nav()->topViewController()); }));
    auto* page = qobject_cast<ScanResultViewController*>(nav()->topViewController());
    advance(1);
    EXPECT_EQ(page->labelScanText()->text(), "结果页");
    EXPECT_EQ(page->labelScanCodeType()->text(), "码的类型:QRCode");
    EXPECT_EQ(page->scanImg()->image().size(), QSizeF(frame.size()));
    EXPECT_TRUE(page->labelScanText()->isVisible());
    EXPECT_EQ(nav()->viewControllers().value(1), scanner);
    // The keys are on the scanned text, not nowhere and not on the scanner
    // under it.
    EXPECT_EQ(QApplication::focusWidget(), page->labelScanText());

    auto* bare = new ScanResultViewController;
    bare->setStrScan(QStringLiteral("没有图片"));
    bare->setStrCodeType(QStringLiteral("EAN-13"));
    nav()->pushViewController(bare, false);
    advance(1);
    EXPECT_TRUE(bare->scanImg()->image().isNull());
    const QImage shot = bare->scanImg()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(128, 128, 128));
    EXPECT_EQ(bare->labelScanCodeType()->text(), "码的类型:EAN-13");
}

// The scanner over a camera frame holding a code, for a look
// (build/screens/scanner-375x667.png).
TEST_F(ScannerTest, ScreenshotOverATestFrame)
{
    RecordingScanDelegate delegate;
    SubZNPScanViewController* scanner = openScanner(&delegate);
    ASSERT_TRUE(feed(frameWithCodes({kOwn}, QSize(720, 1280), 380)));
    ASSERT_EQ(delegate.results.size(), 1);
    EXPECT_EQ(scanner->qRScanView()->frameImage().size(), QSize(720, 1280));
    EXPECT_TRUE(TestDriver::render(window(), testsupport::screensDir() + "/scanner-375x667.png"));
}
