#pragma once

#include "platform/ui/scrolling/TableView.h"

#include <QRectF>
#include <functional>

// The conversation's table: while tracking is on it follows the keyboard
// notifications and reports them to the screen that shows an input bar under
// it, so the bar and the table's inset can move with the keyboard.
namespace platform {

class MessageTableView : public TableView {
    Q_OBJECT
public:
    explicit MessageTableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
    ~MessageTableView() override;

    // Will-show and will-hide: the keyboard's end frame (window points), the
    // animation options, the duration in seconds and whether it is showing.
    std::function<void(const QRectF& endFrame, quint64 options, double duration, bool showing)> keyboardWillChange;
    // Did-show (true) and did-hide (false).
    std::function<void(bool shown)> keyboardDidChange;

    // `allowsPanToDismiss` is kept for dragging the keyboard away, which no
    // screen offers yet.
    void beginTrackingKeyboard(bool allowsPanToDismiss = false);
    void endTrackingKeyboard();
    bool isTrackingKeyboard() const { return m_tracking; }
    bool allowsPanToDismissKeyboard() const { return m_allowsPanToDismiss; }

    void setInputBarHeight(double height) { m_inputBarHeight = height; }
    double inputBarHeight() const { return m_inputBarHeight; }

private:
    bool m_tracking = false;
    bool m_allowsPanToDismiss = false;
    double m_inputBarHeight = 0;
};

} // namespace platform
