#pragma once

#include "platform/ui/overlays/OverlayView.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

#include <QFileDialog>

// Pictures from the camera or the picture library, offered in the sheet
// "拍照" / "从相册获取" / "取消". With square cropping on, the picture passes a
// square crop editor first. Photos only.
namespace platform {

class MediaPicker : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(const QImage& picture)>;
    using Cancelled = std::function<void()>;

    // Answers go to the callbacks while `context` lives; the picker deletes
    // itself after its one answer.
    MediaPicker(QWidget* host, QObject* context, bool squareCrop, Finished finished, Cancelled cancelled = {});

    void showSheet();
    void takePhotoFromCamera();
    void takePhotoFromPhotoLibrary();
    // The picture chosen, from either source: cropped first when asked.
    void pictureChosen(const QImage& picture);

    QFileDialog* libraryDialog() const { return m_dialog; }
    // The toast for a chosen file that no image reader here can read.
    static inline const QString kUnreadablePictureMessage = QStringLiteral("无法读取这张图片");

private:
    void finish(const QImage& picture);
    void cancel();

    QPointer<QWidget> m_host;
    QPointer<QObject> m_context;
    bool m_squareCrop;
    Finished m_finished;
    Cancelled m_cancelled;
    QPointer<QFileDialog> m_dialog;
};

// Moves a square over the picture, and the wheel zooms (the square shrinks
// or grows about its centre, as a pinch zooms the picture under it on the
// phone); "选取" hands back what lies inside it.
class SquareCropView : public OverlayView {
    Q_OBJECT
public:
    SquareCropView(const QImage& picture, QWidget* host, std::function<void(const QImage&)> chosen,
                   std::function<void()> cancelled);

    QImage picture() const { return m_picture; }
    // The square in picture pixels.
    QRectF cropRect() const { return m_crop; }
    QImage croppedPicture() const;
    QRectF shownPictureRect() const;   // where the picture lies in the view

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    // Esc cancels, Return chooses.
    bool keyCommand(QKeyEvent* event) override;

private:
    void layoutButtons();

    QImage m_picture;
    QRectF m_crop;
    QPointF m_dragFrom;
    bool m_dragging = false;
    QWidget* m_cancelButton = nullptr;
    QWidget* m_chooseButton = nullptr;
};

} // namespace platform
