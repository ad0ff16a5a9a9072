#pragma once

#include "campus/SubZNPScanViewController.h"
#include "platform/services/CameraService.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform { class AlertView; }

// Takes every result the scanner hands over.
class RecordingScanDelegate : public QObject, public SubZNPScanViewControllerDelegate {
    Q_OBJECT
public:
    QList<ScanResult> results;
    void scanSuccResult(const ScanResult& result) override { results.append(result); }
};

// A phone window on the manual clock whose navigation root is a plain
// screen, the test camera in place of the system one.
class ScannerTest : public ::testing::Test, public testsupport::WithWindow {
protected:
    void SetUp() override;
    void TearDown() override;

    void advance(double seconds) { testsupport::advanceClock(seconds); }

    // The scanner pushed over the root as the me tab opens it, and its
    // delayed start run.
    SubZNPScanViewController* openScanner(QObject* delegate, const QSize& size = QSize(375, 667));

    // A camera picture: a grey scene with these QR codes side by side, as
    // large as fits or about `codeSide` pixels.
    static QImage frameWithCodes(const QStringList& texts, const QSize& size = QSize(1280, 720), int codeSide = 0);
    // Feeds a frame and waits (bounded) until its decode has answered.
    bool feed(const QImage& frame);
    // Until the decode under way has answered.
    bool settle();

    // Chooses a picture file in the library picker that the photo button
    // opened, as a student types its path, and takes the square editor's
    // default square.
    bool choosePicture(const QImage& picture);

    static platform::AlertView* alertTitled(const QString& title);
    static bool tapAlertButton(platform::AlertView* alert, const QString& title);

    platform::TestCamera m_camera;
    QPointer<SubZNPScanViewController> m_scanner;
};
