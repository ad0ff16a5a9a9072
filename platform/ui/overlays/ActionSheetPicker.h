#pragma once

#include "platform/ui/overlays/OverlayView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QListWidget;

// A picker rising from the bottom of the window: a bar with "取消", the
// title and "确定" above columns of texts side by side. "确定" (or Return)
// hands the delegate the chosen text of every column; "取消", Esc or a tap
// on the dimmed background closes it without a call. A column is chosen
// by a click, the wheel, or the arrow keys once Tab has reached it.
namespace platform {

class ActionSheetPicker;
class Button;
class Label;

class ActionSheetPickerDelegate {
public:
    virtual ~ActionSheetPickerDelegate() = default;
    virtual void actionSheetPickerViewDidSelectTitles(ActionSheetPicker* picker, const QStringList& titles) = 0;
};

class ActionSheetPicker : public OverlayView {
    Q_OBJECT
public:
    explicit ActionSheetPicker(const QString& title, QWidget* host = nullptr);

    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(ActionSheetPickerDelegate* delegate);
    void setColumns(const QList<QStringList>& columns);
    // What a screen reader calls each column ("时", "分"…).
    void setColumnNames(const QStringList& names);
    // One title per column; a title a column lacks leaves its first entry.
    void setSelectedTitles(const QStringList& titles);
    QStringList selectedTitles() const;

    void show();
    bool keyCommand(QKeyEvent* event) override;
    void done();
    void cancel();

    int numberOfColumns() const { return int(m_columns.size()); }
    QListWidget* column(int index) const { return m_columns.value(index); }
    Button* doneButton() const { return m_done; }
    Button* cancelButton() const { return m_cancel; }

protected:
    void hostResized() override { layoutSheet(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutSheet();
    void centreSelection(QListWidget* column);
    void finish(bool chosen);

    QWidget* m_sheet = nullptr;
    Label* m_title = nullptr;
    Button* m_cancel = nullptr;
    Button* m_done = nullptr;
    QList<QListWidget*> m_columns;
    ActionSheetPickerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    bool m_finished = false;
};

} // namespace platform
