#pragma once

#include "platform/ui/scrolling/TableView.h"

#include <QKeyEvent>
#include <QRectF>
#include <functional>

// The conversation's table: while tracking is on it follows the keyboard
// notifications and reports them to the screen that shows an input bar under
// it, so the bar and the table's inset can move with the keyboard.
//
// Parts of a row with taps of their own (a message's bubble) get them from
// the table's one tap recogniser instead of recognisers of their own: a press
// on them then still reaches the table, which holds the row for its menu and
// drags the conversation as it does for a press anywhere else.
namespace platform {

class TapGestureRecognizer;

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

    // What a tap at a point (global) does, or nothing where the row takes it
    // as a plain row tap. Asked when the tap ends.
    std::function<std::function<void()>(const QPointF& global)> rowPartTapAt;

    // Keys on the row the keyboard is on, where a row does more than a tap
    // (Return opens a message as a double tap does, the menu key shows the
    // long-press menu): true when the key was used.
    std::function<bool(const IndexPath& row, QKeyEvent* event)> keyOnRow;
    // Page Up or Home moved the rows towards the top (with the keys on the
    // table, or on no list while the table fills the window's middle).
    std::function<void()> didScrollUpByKey;
    bool pageKeyWithoutFocus(int key) override;

protected:
    bool gestureRecognizerShouldBegin(GestureRecognizer* recognizer) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TapGestureRecognizer* m_partTap = nullptr;
    std::function<void()> m_partTapAction;
    bool m_tracking = false;
    bool m_allowsPanToDismiss = false;
    double m_inputBarHeight = 0;
};

} // namespace platform
