/*
 * Gets one picture for a caller, from the camera or from a file chooser, and can pass it through a
 * square crop editor first. Control runs from showSheet() to takePhotoFromCamera() or
 * takePhotoFromPhotoLibrary(), then to pictureChosen(), which either finishes at once or opens a
 * SquareCropView. Every path ends in finish() or cancel(), or in deleteLater() when no camera is
 * found, and each of these deletes the picker. Every asynchronous callback holds a QPointer to the
 * picker because it may fire after that deletion. SquareCropView keeps its square in picture
 * pixels and maps it through the shown picture's scale for painting and dragging.
 */
#include "platform/services/MediaPicker.h"

#include "platform/services/CameraService.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Localization.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <QScreen>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QWheelEvent>
#include <cmath>

namespace platform {

// host and context are held as QPointers, so either may be destroyed while the picker waits for an
// answer.
MediaPicker::MediaPicker(QWidget* host, QObject* context, bool squareCrop, Finished finished, Cancelled cancelled)
    : m_host(host), m_context(context), m_squareCrop(squareCrop), m_finished(std::move(finished)),
      m_cancelled(std::move(cancelled))
{
}

void MediaPicker::showSheet()
{
    QPointer<MediaPicker> self(this);
    ActionSheet::showWithTitle(QString(), QStringLiteral("取消"), QString(),
                               {QStringLiteral("拍照"), QStringLiteral("从相册获取")},
                               [self](ActionSheet* sheet, int index) {
                                   if (!self)
                                       return;
                                   // The cancel index is tested first; after that only the "拍照"
                                   // title leads to the camera, and any other button opens the
                                   // file chooser.
                                   if (index == sheet->cancelButtonIndex())
                                       self->cancel();
                                   else if (sheet->buttonTitleAtIndex(index) == QStringLiteral("拍照"))
                                       self->takePhotoFromCamera();
                                   else
                                       self->takePhotoFromPhotoLibrary();
                               });
}

void MediaPicker::takePhotoFromCamera()
{
    CameraService* camera = CameraService::shared();
    // Without a camera the student is told so.
    if (!camera->isAvailable()) {
        ProgressHUD::showToast(QStringLiteral("这台电脑上没有找到相机"));
        deleteLater();
        return;
    }
    QPointer<MediaPicker> self(this);
    // The picker is the context, so the completion is dropped once the picker is gone. A null
    // still means no picture was taken and counts as a cancel.
    camera->captureStill(this, [self](const QImage& still) {
        if (!self)
            return;
        if (still.isNull())
            self->cancel();
        else
            self->pictureChosen(still);
    });
}

namespace {

// The chooser's dates and sizes in Chinese, as its labels are. Qt's file
// model writes them in the system's locale, which the rest of the program
// keeps (a conversation's times follow it); only these two columns change,
// names and kinds stay as the model gives them.
class ChineseDatesAndSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only DisplayRole changes, and only when the source really is a QFileSystemModel; every other
    // role and column comes from the base proxy.
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            static const QLocale chinese(QLocale::Chinese, QLocale::China);
            const QModelIndex file = mapToSource(index);
            if (index.column() == kDateColumn)
                return chinese.toString(files->lastModified(file), QLocale::ShortFormat);
            // A folder has no size to show.
            if (index.column() == kSizeColumn && !files->isDir(file))
                return chinese.formattedDataSize(files->size(file));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Column numbers follow QFileSystemModel's layout: name 0, size 1, kind 2, date modified 3.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// A desktop window beside the phone window, as large as fits the screen: the
// phone window is small, and a chooser centred over it would hide it.
void placeBesidePhone(QWidget* dialog, QWidget* phone)
{
    // Uses the phone window's screen, or the primary screen when there is no phone; with no screen
    // at all the dialog keeps its default geometry.
    QScreen* screen = phone && phone->screen() ? phone->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // Caps the dialog at 800x560 and at 90% of the free area: a 1920x1080 free area gives 800x560,
    // a 1280x600 one gives 800x540.
    const QSize size(std::min(800, free.width() * 9 / 10), std::min(560, free.height() * 9 / 10));
    dialog->resize(size);
    QPoint at = free.center() - QPoint(size.width() / 2, size.height() / 2);
    if (phone) {
        const QRect frame = phone->frameGeometry();
        // Keeps the top level with the phone's frame but pulled up so the dialog still fits: with
        // free top 0, bottom 1079 and height 560, a frame top of 600 becomes 519.
        const int top = std::clamp(frame.top(), free.top(), std::max(free.top(), free.bottom() - size.height()));
        // Tries the right side with a 12 px gap, then the left side; if neither fits, the centred
        // position stays.
        if (frame.right() + 12 + size.width() <= free.right())
            at = QPoint(frame.right() + 12, top);
        else if (frame.left() - 12 - size.width() >= free.left())
            at = QPoint(frame.left() - 12 - size.width(), top);
    }
    dialog->move(at);
}

// Every kind of picture Qt's image readers here can read, and nothing else:
// a file offered and then dropped (a HEIC photo without its reader) would
// leave the student guessing.
QString readablePicturesFilter()
{
    QStringList patterns;
    // Suffixes are lower-cased, so readers that report both "JPG" and "jpg" collapse into one
    // pattern once duplicates are removed.
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

}

void MediaPicker::takePhotoFromPhotoLibrary()
{
    Localization::installQtTranslations();
    QWidget* phone = m_host ? m_host->window() : nullptr;
    auto* dialog = new QFileDialog(phone, QStringLiteral("从相册获取"));
    // The Qt widget dialog is required here: a proxy model and the "treeView" child exist only in
    // the non-native dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new ChineseDatesAndSizes(dialog));
    // Size, kind and date as wide as they read, the name taking the rest:
    // the chooser beside the phone has the room.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    placeBesidePhone(dialog, phone);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(readablePicturesFilter());
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The dialog deletes itself when closed; m_dialog is a QPointer, so libraryDialog() then
    // returns null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    // Once the chooser closes, the phone window takes the keyboard back: a
    // window manager would hand it back, a bare X server hands it to nobody.
    // It asks once the chooser is gone, after the window system took it away.
    if (phone) {
        // phone is the connection's context, so nothing runs after the phone window is gone. The
        // queued call runs after the dialog has finished closing.
        connect(dialog, &QDialog::finished, phone, [phone] {
            QMetaObject::invokeMethod(phone, [phone] {
                if (phone->isVisible())
                    phone->activateWindow();
            }, Qt::QueuedConnection);
        });
    }
    QPointer<MediaPicker> self(this);
    // Only a selected path arrives here. The file is decoded again with QImageReader, so a path
    // that does not decode becomes a toast and a cancel rather than a null picture.
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString& path) {
        if (!self)
            return;
        QImageReader reader(path);
        reader.setAutoTransform(true);   // upright, as the camera held it
        const QImage picture = reader.read();
        if (picture.isNull()) {
            // A name typed in, or a file that is not what its name says.
            ProgressHUD::showToast(kUnreadablePictureMessage);
            self->cancel();
        } else {
            self->pictureChosen(picture);
        }
    });
    // Closing the chooser without a file ends the picker through cancel().
    connect(dialog, &QDialog::rejected, this, [self] {
        if (self)
            self->cancel();
    });
    // open() returns at once (window-modal); every answer comes through the signals connected
    // above.
    dialog->open();
}

void MediaPicker::pictureChosen(const QImage& picture)
{
    // Without square cropping, the picture goes straight to the caller.
    if (!m_squareCrop) {
        finish(picture);
        return;
    }
    QPointer<MediaPicker> self(this);
    // The editor is parented to the host's window, or to none when the host is gone. The picker
    // stays alive until the editor answers through one of these callbacks.
    auto* editor = new SquareCropView(
        picture, m_host ? m_host->window() : nullptr,
        [self](const QImage& cropped) {
            if (self)
                self->finish(cropped);
        },
        [self] {
            if (self)
                self->cancel();
        });
    editor->present();
}

void MediaPicker::finish(const QImage& picture)
{
    // The callback runs only while the caller's context lives. Deletion happens either way, and it
    // is deferred so the caller's stack can unwind first. This is what limits the picker to one
    // answer.
    if (m_context && m_finished)
        m_finished(picture);
    deleteLater();
}

void MediaPicker::cancel()
{
    if (m_context && m_cancelled)
        m_cancelled();
    deleteLater();
}

// ---- Square crop ----------------------------------------------------------------

namespace {
// Height of the bottom bar holding the two buttons; it is taken off the area the picture may
// occupy.
constexpr qreal kBarHeight = 60;
}

SquareCropView::SquareCropView(const QImage& picture, QWidget* host, std::function<void(const QImage&)> chosen,
                               std::function<void()> cancelled)
    : OverlayView(host), m_picture(picture)
{
    setDimColor(Qt::black);
    // Starts with the largest centred square. For 4000x3000 the side is 3000 at (500, 0). side is
    // a qreal, so an odd difference keeps its half: 1001x1000 gives x = 0.5.
    const qreal side = std::min(picture.width(), picture.height());
    m_crop = QRectF((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
    auto* cancel = new Button(Button::System, this);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Qt::white);
    // Each button reports first and then removes the editor; a null callback is skipped.
    cancel->addTarget([this, cancelled] {
        if (cancelled)
            cancelled();
        removeFromHost();
    });
    auto* choose = new Button(Button::System, this);
    choose->setTitle(QStringLiteral("选取"));
    choose->setTitleColor(Qt::white);
    choose->addTarget([this, chosen] {
        if (chosen)
            chosen(croppedPicture());
        removeFromHost();
    });
    m_cancelButton = cancel;
    m_chooseButton = choose;
    layoutButtons();
}

QImage SquareCropView::croppedPicture() const
{
    // m_crop holds fractional picture coordinates; toRect() rounds them to whole pixels for the
    // copy.
    return m_picture.copy(m_crop.toRect());
}

QRectF SquareCropView::shownPictureRect() const
{
    // The picture area is the view above the bar, never negative in height; an empty area or
    // picture yields an empty rect, which paintEvent treats as nothing to draw.
    const QRectF area(0, 0, width(), std::max<qreal>(0, height() - kBarHeight));
    if (m_picture.isNull() || area.isEmpty())
        return {};
    // Aspect fit: with a 400x640 area and a 4000x3000 picture the scale is min(0.1, 0.213) = 0.1,
    // giving 400x300 centred at y = 170.
    const qreal scale = std::min(area.width() / m_picture.width(), area.height() / m_picture.height());
    const QSizeF size(m_picture.width() * scale, m_picture.height() * scale);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void SquareCropView::layoutButtons()
{
    // Buttons are 80 px wide, sitting in the bar 10 px from the left and right edges.
    const int y = int(height() - kBarHeight);
    m_cancelButton->setGeometry(10, y, 80, int(kBarHeight));
    m_chooseButton->setGeometry(width() - 90, y, 80, int(kBarHeight));
}

void SquareCropView::resizeEvent(QResizeEvent* event)
{
    OverlayView::resizeEvent(event);
    layoutButtons();
}

void SquareCropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF shown = shownPictureRect();
    if (shown.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, m_picture);
    // Width and height share one scale because shownPictureRect keeps the aspect ratio.
    const qreal scale = shown.width() / m_picture.width();
    const QRectF square(shown.left() + m_crop.left() * scale, shown.top() + m_crop.top() * scale,
                        m_crop.width() * scale, m_crop.height() * scale);
    QPainterPath outside;
    outside.addRect(shown);
    QPainterPath inside;
    inside.addRect(square);
    // Darkens the shown picture everywhere outside the square with translucent black.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(square);
}

void SquareCropView::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the shown picture starts a drag, not only a press inside the square.
    m_dragging = shownPictureRect().contains(event->position());
    m_dragFrom = event->position();
    event->accept();
}

void SquareCropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QRectF shown = shownPictureRect();
    const qreal scale = shown.width() / m_picture.width();
    // View pixels become picture pixels by dividing by the scale: at scale 0.1, a 5 px move shifts
    // the square by 50 picture pixels. m_dragFrom moves with each event, so every delta is
    // incremental.
    const QPointF delta = (event->position() - m_dragFrom) / scale;
    m_dragFrom = event->position();
    QRectF moved = m_crop.translated(delta);
    // Both clamps keep the whole square inside the picture.
    moved.moveLeft(std::clamp<qreal>(moved.left(), 0, m_picture.width() - moved.width()));
    moved.moveTop(std::clamp<qreal>(moved.top(), 0, m_picture.height() - moved.height()));
    m_crop = moved;
    update();
}

void SquareCropView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void SquareCropView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // One wheel notch (120 angle units) counts as one turn. Devices reporting only pixel deltas
    // count 60 px as one turn.
    const qreal turn = event->angleDelta().y() != 0 ? event->angleDelta().y() / 120.0 : event->pixelDelta().y() / 60.0;
    if (qFuzzyIsNull(turn) || m_picture.isNull())
        return;
    const qreal largest = std::min(m_picture.width(), m_picture.height());
    // The smallest side is an eighth of the largest but at least 16 px, and never above the
    // largest: 3000 gives 375, 100 gives 16, 10 gives 10.
    const qreal smallest = std::min<qreal>(largest, std::max<qreal>(16, largest / 8));
    // Each turn multiplies the side by 0.9, so a positive turn shrinks the square and zooms in:
    // one notch takes 3000 to 2700, clamped to the limits.
    const qreal side = std::clamp<qreal>(m_crop.width() * std::pow(0.9, turn), smallest, largest);
    const QPointF centre = m_crop.center();
    // Resized about the old centre, then pushed back inside the picture if it crosses an edge.
    QRectF zoomed(centre.x() - side / 2, centre.y() - side / 2, side, side);
    zoomed.moveLeft(std::clamp<qreal>(zoomed.left(), 0, m_picture.width() - side));
    zoomed.moveTop(std::clamp<qreal>(zoomed.top(), 0, m_picture.height() - side));
    m_crop = zoomed;
    update();
}

bool SquareCropView::keyCommand(QKeyEvent* event)
{
    return buttonKeys(event, {static_cast<Button*>(m_cancelButton), static_cast<Button*>(m_chooseButton)}, 1, 0);
}

} // namespace platform
