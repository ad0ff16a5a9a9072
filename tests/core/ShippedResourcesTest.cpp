// Every picture and localised text the screens ask for ships with the app:
// the names written out in the sources, and those the code makes at run time.
#include "core/KXFileDownloadView.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageBubbleFactory.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

namespace {

// The texts of the app's sources that the pattern's first group picks out.
QSet<QString> namesInSources(const QRegularExpression& pattern)
{
    QSet<QString> names;
    const QDir root(platform::Bundle::resourcesDir() + "/..");
    for (const char* folder : {"app", "core", "account", "notices", "campus", "timetable", "platform"}) {
        QDirIterator it(root.filePath(folder), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = pattern.globalMatch(text); m.hasNext();)
                names << m.next().captured(1);
        }
    }
    return names;
}

} // namespace

TEST(ShippedResources, EveryPictureTheCodeAsksForIsThere)
{
    QSet<QString> names = namesInSources(QRegularExpression(
        R"re((?:Image::named|setImageNamed)\(\s*(?:QStringLiteral|QLatin1String)\("([^"]+)"\))re"));
    ASSERT_GT(names.size(), 30) << "the sources were not found";
    // Names the code makes or takes from tables.
    names += {"avatar", "placeholderImage", "msg_chat_voice_unread", "non_tip_image.jpg", "wo_sc2",
              "veri_phone_number", "wo_sz", "q_code", "wo_fk", "success", "error", "app_menu_add"};
    for (int tab = 0; tab < 4; ++tab)
        names += {QStringLiteral("2_tab_%1").arg(tab), QStringLiteral("2_tab_%1_a").arg(tab)};
    for (const qint64 side : {QMBubbleMessageTypeReceiving, QMBubbleMessageTypeSending})
        for (const qint64 media : {QMMessageMediaTypeText, QMMessageMediaTypeVoice, QMMessageMediaTypeTextAction})
            names << QMMessageBubbleFactory::bubbleImageNameForType(side, 0, media);
    for (const char* file : {"a.xls", "b.docx", "c.pdf", "d.zip"})
        names << KXFileDownloadView::imageNameForFileName(QLatin1String(file));

    for (const QString& name : names)
        EXPECT_FALSE(platform::Image::named(name).isNull()) << name.toStdString();
}

TEST(ShippedResources, EveryLocalisedKeyHasItsChineseText)
{
    const QSet<QString> keys = namesInSources(
        QRegularExpression(R"re(localizedString\(\s*(?:QStringLiteral|QLatin1String)\("([^"]+)"\))re"));
    ASSERT_GE(keys.size(), 3);
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const QString& key : keys) {
        const QString text = platform::Localization::localizedString(key);
        EXPECT_TRUE(text.contains(chinese)) << key.toStdString() << " reads " << text.toStdString();
    }
    EXPECT_EQ(platform::Localization::localizedString("favorites"), "收藏");
}

// Two names never ship one placeholder: pictures with the same pixels under
// different names are a stand-in drawn once and copied, unless the same
// drawing serves two roles on purpose (listed here with its twin).
TEST(ShippedResources, DifferentNamesShowDifferentPictures)
{
    const QSet<QSet<QString>> sameDrawing = {
        {"images/an_view.png", "images/btn_blue_1.png"},                   // the blue button
        {"images/avatar.png", "images/sign-up_avatar_default.png"},        // the default avatar
        {"images/shurubj.png", "images/textfield_bg_border2_30x30.png"},   // the field border
    };
    const QDir resources(platform::Bundle::resourcesDir());
    QHash<QByteArray, QString> seen;   // pixels with their size -> first name
    QDirIterator it(resources.path(), {"*.png", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = resources.relativeFilePath(it.next());
        const QImage image = QImage(it.filePath()).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QByteArray key = QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':';
        key.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        const auto first = seen.constFind(key);
        if (first == seen.cend()) {
            seen.insert(key, name);
            continue;
        }
        EXPECT_TRUE(sameDrawing.contains(QSet<QString>{*first, name}))
            << name.toStdString() << " shows the same pixels as " << first->toStdString();
    }
    EXPECT_GT(seen.size(), 1) << "the pictures were not found";
}
