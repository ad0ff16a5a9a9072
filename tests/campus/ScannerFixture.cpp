/*
 * Fixture for the scanner tests. Setup installs a manual clock, the app's view controller hooks
 * and the test camera as the shared camera service. TearDown undoes these and restores the window
 * size and photo permission. Helpers open a scanner as the me tab does, draw synthetic frames with
 * QR codes, and feed them while waiting for decoding to end. Others choose a picture through the
 * file dialog and square crop editor, and find alerts by their text.
 */
#include "tests/campus/ScannerFixture.h"

#include "account/NewMeViewController.h"
#include "core/AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/services/MediaPicker.h"
#include "platform/services/QRCodeImage.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestScreens.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>

using platform::TestDriver;

void ScannerTest::SetUp()
{
    // With a manual clock, timed steps such as the scanner's delayed start run only when a test
    // calls advance().
    platform::Clock::setManual(1'000'000);
    AppDelegate::installViewControllerHooks();
    // The shared service points at a fixture member, so TearDown clears it before the fixture and
    // its camera are destroyed.
    platform::CameraService::setShared(&m_camera);
}

void ScannerTest::TearDown()
{
    // Saved before the window is closed, so a failing test still leaves its picture.
    saveWindowIfTestFailed();
    closeWindow();
    platform::CameraService::setShared(nullptr);
    platform::ScanViewController::setPhotoPermissionRefused(false);
    // Resets the default to 375 by 667, since openScanner may have changed it.
    platform::Window::setDefaultSize(QSize(375, 667));
    platform::Clock::reset();
}

SubZNPScanViewController* ScannerTest::openScanner(QObject* delegate, const QSize& size)
{
    // Any window from an earlier call is closed, so each call starts on a fresh root.
    closeWindow();
    platform::Window::setDefaultSize(size);
    openWindow(size);
    showRoot(new PlainScreen);
    m_scanner = new SubZNPScanViewController;
    m_scanner->setStyle(NewMeViewController::scanViewStyle());
    m_scanner->setScanDelegate(delegate);
    m_scanner->setIsQQSimulator(true);
    m_scanner->setIsVideoZoom(true);
    nav()->pushViewController(m_scanner, true);
    // One second on the manual clock runs the scanner's delayed start.
    advance(1);
    return m_scanner;
}

QImage ScannerTest::frameWithCodes(const QStringList& texts, const QSize& size, int codeSide)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(110, 112, 108));
    QPainter painter(&frame);
    // Each code gets an equal slot; max(1, …) avoids dividing by zero when the list is empty,
    // which leaves a plain grey frame.
    const int slot = size.width() / std::max<int>(1, int(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        // Example: two codes on 1280 by 720 give slots of 640 and a size of min(600, 640) = 600;
        // each code is centred in its slot using the width the image actually has.
        const int fits = std::min(slot - 40, size.height() - 80);
        // A requested side is capped at what fits: 380 on a 720 by 1280 frame stays 380, since the
        // fit there is min(680, 1200) = 680.
        const QImage code = platform::QRCodeImage::imageForText(texts[i], codeSide > 0 ? std::min(codeSide, fits) : fits);
        painter.drawImage(QPoint(i * slot + (slot - code.width()) / 2, (size.height() - code.height()) / 2), code);
    }
    return frame;
}

bool ScannerTest::feed(const QImage& frame)
{
    // settle() runs only if the camera accepted the frame.
    return m_camera.feed(frame) && settle();
}

bool ScannerTest::settle()
{
    // A destroyed scanner, which clears the QPointer, counts as done; the result is false if
    // decoding still runs after 5 s.
    const bool done = testsupport::waitUntil([&] { return !m_scanner || !m_scanner->isDecoding(); }, 5000);
    TestDriver::processEvents();
    return done;
}

bool ScannerTest::choosePicture(const QImage& picture)
{
    const QString path = testsupport::scratchDir() + QStringLiteral("/picked.png");
    if (!picture.save(path))
        return false;
    QFileDialog* dialog = nullptr;
    if (!TestDriver::waitUntil([&] { return (dialog = window()->findChild<QFileDialog*>()) && dialog->isVisible(); }))
        return false;
    // The path is typed into the dialog's name field, so this needs a widget-based dialog with
    // that child; without it the pick fails.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameField)
        return false;
    nameField->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    platform::SquareCropView* editor = nullptr;
    // Keeps the last visible editor found, since hidden ones may remain among the window's
    // children.
    auto shownEditor = [&] {
        for (auto* e : window()->findChildren<platform::SquareCropView*>())
            if (e->isVisible())
                editor = e;
        return editor != nullptr;
    };
    if (!TestDriver::waitUntil(shownEditor))
        return false;
    return TestDriver::tapText(QStringLiteral("选取"), editor);
}

platform::AlertView* ScannerTest::alertTitled(const QString& title)
{
    platform::AlertView* alert = shownAlert();
    // The shown alert is returned only when it contains the given text; otherwise the result is
    // null.
    return alert && TestDriver::findByText(title, alert) ? alert : nullptr;
}

bool ScannerTest::tapAlertButton(platform::AlertView* alert, const QString& title)
{
    return TestDriver::tapText(title, alert);
}
