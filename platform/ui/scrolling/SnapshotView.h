#pragma once

#include <QPixmap>
#include <QWidget>

// A still picture of a view as it looks now, children included, drawn to
// fill the snapshot's own size (so scaling the snapshot scales the picture).
// It stands in for a view that is hidden while its picture is moved around.
namespace platform {

class SnapshotView : public QWidget {
    Q_OBJECT
public:
    // The picture of `view` at its current size; the snapshot has no parent
    // and the view's size.
    static SnapshotView* snapshotOf(QWidget* view);

    explicit SnapshotView(const QPixmap& picture, QWidget* parent = nullptr);
    QPixmap picture() const { return m_picture; }
    // Keeps the snapshot as large as its superview (width and height).
    void setResizesWithSuperview(bool resizes);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void followSuperview();
    QPixmap m_picture;
    bool m_resizes = false;
    QWidget* m_watched = nullptr;
};

} // namespace platform
