// The picture library's chooser: what it lists, what happens to a chosen file
// that no reader here can read, and who has the keyboard once it closes.
#include "platform/foundation/Clock.h"
#include "platform/services/MediaPicker.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>

using namespace platform;

namespace {

class MediaPickerTest : public ::testing::Test, public testsupport::WithWindow {
protected:
    void SetUp() override
    {
        openWindow();
        showRoot(new platform::ViewController);
    }
    void TearDown() override
    {
        saveWindowIfTestFailed();
        closeWindow();
    }
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// A folder with a picture, a HEIC photo, a text and a file named as a picture
// that is none: the chooser lists the kinds some image reader here reads
// (HEIC only where a reader for it is installed); the broken file, chosen by
// typing its name, is told of in a toast and ends the pick.
TEST_F(MediaPickerTest, ListsReadablePicturesAndTellsOfAnUnreadableOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("photo.png")));
    ASSERT_TRUE(writeFile(dir.filePath("IMG_0001.heic"), QByteArray("\0\0\0\x18" "ftypheic", 12) + QByteArray(64, '\1')));
    ASSERT_TRUE(writeFile(dir.filePath("notes.txt"), "课表"));
    ASSERT_TRUE(writeFile(dir.filePath("broken.jpg"), "not a picture"));

    QImage chosen;
    int cancelled = 0;
    QObject context;
    auto* picker = new platform::MediaPicker(
        window(), &context, false, [&](const QImage& p) { chosen = p; }, [&] { ++cancelled; });
    picker->takePhotoFromPhotoLibrary();
    QFileDialog* dialog = picker->libraryDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return dialog->isVisible(); }));
    // Taken to the folder in code: finding a folder is Qt's own.
    dialog->setDirectory(dir.path());
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    // The names a student can pick in the list.
    auto offered = [&] {
        QStringList names;
        const QModelIndex folder = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(folder); ++row) {
            const QModelIndex item = list->model()->index(row, 0, folder);
            if (item.flags() & Qt::ItemIsEnabled)
                names << item.data().toString();
        }
        names.sort();
        return names;
    };
    ASSERT_TRUE(TestDriver::waitUntil([&] { return offered().contains("photo.png"); }));
    QStringList expected{"broken.jpg", "photo.png"};
    if (QImageReader::supportedImageFormats().contains("heic"))
        expected.prepend("IMG_0001.heic");
    EXPECT_EQ(offered(), expected);

    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(nameField);
    QPointer<QFileDialog> chooser(dialog);
    ASSERT_TRUE(TestDriver::type(nameField, dir.filePath("broken.jpg")));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return, {}, dialog));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return chooser.isNull(); }));
    EXPECT_TRUE(toastTexts().contains(platform::MediaPicker::kUnreadablePictureMessage)) << toastTexts().join(", ").toStdString();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(chosen.isNull());
}

// The chooser's sizes and dates are Chinese whatever the system's locale
// (under C.UTF-8, as the test run has it here, Qt's file model writes
// "13 bytes" and "5 Mar 2026 06:07:00"); a folder shows no size.
TEST_F(MediaPickerTest, SizesAndDatesReadInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("相册")));
    ASSERT_TRUE(writeFile(dir.filePath("broken.jpg"), "not a picture"));
    ASSERT_TRUE(writeFile(dir.filePath("blob.gif"), QByteArray(3 * 1024, 'x')));
    {
        QFile file(dir.filePath("blob.gif"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(6, 7)), QFileDevice::FileModificationTime));
    }

    QObject context;
    auto* picker = new platform::MediaPicker(window(), &context, false, [](const QImage&) {}, [] {});
    picker->takePhotoFromPhotoLibrary();
    QPointer<QFileDialog> dialog = picker->libraryDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return dialog->isVisible(); }));
    // Taken to the folder in code: finding a folder is Qt's own.
    dialog->setDirectory(dir.path());
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    // The texts of the list's row named `name`, column by column.
    auto row = [&](const QString& name) {
        QStringList texts;
        const QModelIndex folder = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(folder); ++r) {
            if (list->model()->index(r, 0, folder).data().toString() != name)
                continue;
            for (int column = 0; column < list->model()->columnCount(folder); ++column)
                texts << list->model()->index(r, column, folder).data().toString();
        }
        return texts;
    };
    ASSERT_TRUE(TestDriver::waitUntil([&] { return row("blob.gif").size() > 3 && row("相册").size() > 1; }));
    EXPECT_EQ(row("broken.jpg").value(1).toStdString(), "13 字节");
    EXPECT_EQ(row("blob.gif").value(1).toStdString(), "3.00 KiB");
    EXPECT_EQ(row("blob.gif").value(3).toStdString(), "2026/3/5 06:07");
    EXPECT_EQ(row("相册").value(1).toStdString(), "");
    dialog->reject();
}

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
