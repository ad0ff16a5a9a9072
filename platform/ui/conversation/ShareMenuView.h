#pragma once

#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/View.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

// The conversation kit's share panel: a grid of items (picture and title),
// four to a row; a chosen item is reported with its index.
namespace platform {

class Button;

struct ShareMenuItem {
    Image normalIconImage;
    QString title;
};

class ShareMenuViewDelegate {
public:
    virtual ~ShareMenuViewDelegate() = default;
    virtual void didSelecteShareMenuItem(const ShareMenuItem& item, int index) = 0;
};

class ShareMenuView : public View {
    Q_OBJECT
public:
    explicit ShareMenuView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(ShareMenuViewDelegate* delegate) { m_delegate = delegate; }
    void setShareMenuItems(const QList<ShareMenuItem>& items) { m_items = items; }
    QList<ShareMenuItem> shareMenuItems() const { return m_items; }
    // Builds the item buttons anew from the items.
    void reloadData();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Button* buttonOfCaptionAt(const QPoint& pos) const;

    ShareMenuViewDelegate* m_delegate = nullptr;
    QList<ShareMenuItem> m_items;
    QList<QWidget*> m_buttons;
    // Each caption and the icon button it names.
    QHash<QWidget*, QPointer<Button>> m_captionButtons;
    QPointer<Button> m_pressedCaptionButton;
};

// The kit's emoticon panel: the groups its data source gives, one page each.
class EmotionManagerViewDataSource {
public:
    virtual ~EmotionManagerViewDataSource() = default;
    virtual int numberOfEmotionManagers() { return 0; }
};

class EmotionManagerView : public View {
    Q_OBJECT
public:
    explicit EmotionManagerView(const QRectF& frame, QWidget* parent = nullptr);
    void setDataSource(EmotionManagerViewDataSource* dataSource) { m_dataSource = dataSource; }
    void reloadData();

private:
    EmotionManagerViewDataSource* m_dataSource = nullptr;
};

} // namespace platform
