#include "AppFixture.h"

#include "account/NewMeViewController.h"
#include "core/MainViewController.h"
#include "platform/services/MediaLibrary.h"
#include "platform/services/QRCodeImage.h"
#include "platform/services/ScanDecoder.h"
#include "platform/services/ScanResult.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/testing/TestDriver.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// Whether a library is mapped into this process.
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;   // cannot tell: fail the checks below rather than pass them
    return maps.readAll().contains(library);
}

bool webEngineMapped()
{
    return mapped("libQt6WebEngineCore");
}

bool multimediaMapped()
{
    return mapped("libQt6Multimedia");
}

bool decoderMapped()
{
    return mapped("libZXing");
}

} // namespace

// The launch screen, the tab shell and the me tab come up without the browser
// engine, Qt Multimedia and the code decoder; the engine is loaded with the
// web library when the first web page opens, Qt Multimedia with the media
// library when the first sound plays, the decoder with the codes library when
// the first picture is read.
TEST(LateLibraries, LoadedOnlyWhenFirstUsed)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    ASSERT_TRUE(f.window());
    TestDriver::processEvents();
    EXPECT_FALSE(webEngineMapped()) << "after the launch screen";
    EXPECT_FALSE(multimediaMapped()) << "after the launch screen";
    EXPECT_FALSE(decoderMapped()) << "after the launch screen";

    f.advance(4.0);
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_TRUE(shell);
    TestDriver::processEvents();
    EXPECT_FALSE(webEngineMapped()) << "after the tab shell";
    EXPECT_FALSE(multimediaMapped()) << "after the tab shell";
    EXPECT_FALSE(decoderMapped()) << "after the tab shell";
    EXPECT_FALSE(platform::WebViewLoader::isLoaded());
    EXPECT_FALSE(platform::MediaLibrary::isLoaded());
    EXPECT_FALSE(platform::ScanDecoder::isLoaded());

    // The me tab, chosen through the tab bar.
    QWidget* bar = shell->tabBar();
    ASSERT_TRUE(TestDriver::tapAt(f.window(), bar->mapTo(f.window(), QPoint(bar->width() * 7 / 8, bar->height() / 2))));
    TestDriver::processEvents();
    auto* tab = qobject_cast<NewMeViewController*>(shell->viewControllers().value(3));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(webEngineMapped()) << "after the me tab";
    EXPECT_FALSE(multimediaMapped()) << "after the me tab";
    EXPECT_FALSE(decoderMapped()) << "after the me tab";

    // A scanned web address (the scanner's answer given directly: no camera
    // here) opens the web screen.
    tab->scanSuccResult(ScanResult{f.servers().campusBaseUrl() + "/web/title.html", {}, {}});
    TestDriver::processEvents();
    platform::NavigationController* nav = f.rootNavigation();
    ASSERT_TRUE(nav);
    platform::ViewController* web = nav->topViewController();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->className(), "KXWebJsbridgeQzWebViewController");
    EXPECT_TRUE(platform::WebViewLoader::isLoaded());
    EXPECT_TRUE(webEngineMapped());
    // And the page it shows loads.
    EXPECT_TRUE(TestDriver::waitUntil([&] { return !web->title().isEmpty(); }, 30000)) << "no page title";

    EXPECT_FALSE(multimediaMapped()) << "after the web page";

    // The new-notice sound (silent here: no audio output).
    platform::AudioServicesPlaySystemSound(1007);
    EXPECT_TRUE(platform::MediaLibrary::isLoaded()) << platform::MediaLibrary::errorString().toStdString();
    EXPECT_TRUE(multimediaMapped());

    // A picture of a code, read as the scanner reads one.
    EXPECT_FALSE(decoderMapped()) << "after the sound";
    const QList<ScanResult> read =
        platform::ScanDecoder::decode(platform::QRCodeImage::imageForText(QStringLiteral("20260001"), 300));
    EXPECT_TRUE(platform::ScanDecoder::isLoaded()) << platform::ScanDecoder::errorString().toStdString();
    EXPECT_TRUE(decoderMapped());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().strScanned, QStringLiteral("20260001"));
}
