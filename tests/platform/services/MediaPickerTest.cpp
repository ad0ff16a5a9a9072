// The picture library's chooser: what it lists, and what happens to a chosen
// file that no reader here can read.
#include "platform/services/MediaPicker.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

using platform::TestDriver;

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
