#include "platform/foundation/Clock.h"
#include "platform/services/MediaPicker.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

using namespace platform;

// A student on the tab bar picks a picture from the library by keyboard:
// once the chooser closes, the phone window has the keyboard again and the
// crop editor has it, so the Return meant for "选取" chooses the square and
// never reaches the tab bar beneath.
TEST(MediaPicker, TheCropEditorHasTheKeyboardOnceTheChooserCloses)
{
    Clock::setManual(1'000'000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pick.png"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));

    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto* tabs = new TabBarController;
    QList<ViewController*> screens;
    for (const QString& title : {QStringLiteral("通知"), QStringLiteral("校园")}) {
        auto* screen = new ViewController;
        screen->setTitle(title);
        screen->tabBarItem()->setTitle(title);
        screens << screen;
    }
    tabs->setViewControllers(screens);
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    TestDriver::processEvents();
    for (int i = 0; i < 10 && !tabs->tabBar()->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window.get());
    ASSERT_TRUE(tabs->tabBar()->hasFocus());

    QImage chosen;
    QObject context;
    auto* picker = new MediaPicker(window.get(), &context, true, [&](const QImage& p) { chosen = p; });
    picker->takePhotoFromPhotoLibrary();
    TestDriver::processEvents();
    QPointer<QFileDialog> dialog = picker->libraryDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(TestDriver::typeText(path, dialog));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, dialog));
    TestDriver::processEvents();
    ASSERT_FALSE(dialog && dialog->isVisible());

    SquareCropView* editor = window->findChild<SquareCropView*>();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get()) << "the window has the keyboard back";
    QWidget* focus = window->focusWidget();
    EXPECT_TRUE(focus && (focus == editor || editor->isAncestorOf(focus))) << "the editor has it";

    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window.get()));
    TestDriver::processEvents();
    EXPECT_FALSE(chosen.isNull()) << "Return chose the square";
    EXPECT_EQ(tabs->selectedIndex(), 1) << "and did not reach the tab bar";
    window.reset();
    TestDriver::processEvents();
    Clock::reset();
}
