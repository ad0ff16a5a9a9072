#include "platform/ui/accessibility/Accessibility.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/scrolling/CollectionViewCell.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace platform {

namespace {

// A press and a release at the widget's centre, handed to its window so that
// Qt routes them as it routes the window system's input.
void clickCentre(QWidget* widget)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window)
        return;
    const QPointF local = widget->mapTo(top, QPointF(widget->rect().center()));
    const QPointF global = top->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// The visible texts of the labels inside a view, in reading order.
QString labelTexts(const QWidget* view)
{
    QStringList parts;
    const auto labels = view->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->isVisibleTo(view) && !label->text().trimmed().isEmpty())
            parts << label->text().trimmed();
    return parts.join(QStringLiteral(", "));
}

// One item of the tab bar. The bar paints its items, so they have no widget;
// the item is addressed by its place and reads the bar at every call.
class TabBarItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabBarItemAccessible(TabBar* bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override { return m_bar && m_index < m_bar->items().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        TabBarItem* item = this->item();
        if (!item)
            return {};
        if (t == QAccessible::Name)
            return item->title();
        if (t == QAccessible::Value)
            return item->badgeValue();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_bar)
            return {};
        const QRect slot = m_bar->slotRect(m_index);
        return QRect(m_bar->mapToGlobal(slot.topLeft()), slot.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = m_bar && m_bar->selectedIndex() == m_index;
        s.invisible = !m_bar || !m_bar->isVisible();
        s.disabled = !m_bar || !m_bar->isEnabled();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && m_bar->isEnabled())
            m_bar->activateItem(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TabBarItem* item() const { return isValid() ? m_bar->items().at(m_index) : nullptr; }
    QPointer<TabBar> m_bar;
    int m_index;
};

class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(TabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    // A bar that is not on screen (under a pushed screen) has no items to offer.
    int childCount() const override { return bar()->isVisible() ? int(bar()->items().size()) : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (QAccessible::Id id = m_items.value(index))
            return QAccessible::accessibleInterface(id);
        auto* item = new TabBarItemAccessible(bar(), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (m_items.value(i) && QAccessible::accessibleInterface(m_items.value(i)) == child)
                return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (bar()->slotRect(i).contains(local))
                return child(i);
        return nullptr;
    }

private:
    TabBar* bar() const { return static_cast<TabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> m_items;
};

// A switch is a check box whose toggle is the user's (Qt's button interface
// toggles without the click the switch reports).
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(Switch* control) : QAccessibleWidget(control, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = control()->isOn();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            if (control()->isEnabled())
                control()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    Switch* control() const { return static_cast<Switch*>(widget()); }
};

// The page dots: adjustable, one page per step, as a tap beside the current
// dot moves them.
class PageControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PageControlAccessible(PageControl* control)
        : QAccessibleWidget(control, QAccessible::Slider)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("页码");
        if (t == QAccessible::Value && control()->numberOfPages() > 0)
            return QStringLiteral("第 %1 页，共 %2 页").arg(control()->currentPage() + 1).arg(control()->numberOfPages());
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return control()->currentPage(); }
    void setCurrentValue(const QVariant& value) override { control()->activatePage(value.toInt()); }
    QVariant maximumValue() const override { return qMax(0, control()->numberOfPages() - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            control()->activatePage(control()->currentPage() + 1);
        else if (name == decreaseAction())
            control()->activatePage(control()->currentPage() - 1);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    PageControl* control() const { return static_cast<PageControl*>(widget()); }
};

// The slider in its own units; a change made here is the user's.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(Slider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(slider()->value());
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->setValueFromUser(value.toDouble()); }
    QVariant maximumValue() const override { return slider()->maximumValue(); }
    QVariant minimumValue() const override { return slider()->minimumValue(); }
    QVariant minimumStepSize() const override { return step(); }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            slider()->setValueFromUser(slider()->value() + step());
        else if (name == decreaseAction())
            slider()->setValueFromUser(slider()->value() - step());
        else
            QAccessibleWidget::doAction(name);
    }

private:
    Slider* slider() const { return static_cast<Slider*>(widget()); }
    double step() const { return (slider()->maximumValue() - slider()->minimumValue()) / 10; }
};

// Pressed as a tap at its centre, through the window as a click is.
class TappedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            clickCentre(widget());
        else
            QAccessibleWidget::doAction(name);
    }
};

// A table row or collection item reads as one item: its labels' texts
// together (or its own name); pressing it taps it.
template <class Cell> class ItemAccessible : public TappedAccessible {
public:
    explicit ItemAccessible(Cell* cell) : TappedAccessible(cell, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        return labelTexts(widget());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<Cell*>(widget())->isSelected();
        return s;
    }
};

// A button is named by its title without the spaces that place it (" 搜索"),
// else by its accessible name.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(Button* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // A button that takes no touches (a row's picture) is only a picture.
    QAccessible::Role role() const override
    {
        return acts() ? QAccessible::Button : QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString own = widget()->accessibleName().trimmed();
        return own.isEmpty() ? button()->currentTitle().trimmed() : own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        return acts() ? QStringList{pressAction()} + QAccessibleWidget::actionNames() : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (acts() && button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    Button* button() const { return static_cast<Button*>(widget()); }
    bool acts() const { return !widget()->testAttribute(Qt::WA_TransparentForMouseEvents); }
};

// A field whose text a screen reader sets or edits: the change is the
// user's, as typing is (a form enables its button on it).
class TextFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccessible(TextField* field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        addControllingSignal(QLatin1String("textChanged(const QString&)"));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? field()->placeholderText() : own;
        }
        case QAccessible::Value:
            return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            edit(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Reading.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return QRect(widget()->mapToGlobal(QPoint()), widget()->size()); }
    int offsetAtPoint(const QPoint&) const override { return field()->cursorPosition(); }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // Editing: every change goes through the field as typing does.
    void deleteText(int start, int end) override { edit(start, end, QString()); }
    void insertText(int offset, const QString& text) override { edit(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override { edit(start, end, text); }

private:
    TextField* field() const { return static_cast<TextField*>(widget()); }
    QString shown() const { return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText(); }
    void edit(int start, int end, const QString& text)
    {
        QLineEdit* f = field();
        if (f->isReadOnly() || !f->isEnabled())
            return;
        const int size = int(f->text().size());
        start = qBound(0, start, size);
        end = qBound(start, end, size);
        f->setSelection(start, end - start);
        if (text.isEmpty() && end > start)
            f->del();
        else
            f->insert(text);
    }
};

// A view made pressable: one named button, tapped at its centre.
class PressableAccessible : public TappedAccessible {
public:
    explicit PressableAccessible(QWidget* view) : TappedAccessible(view, QAccessible::Button) {}
};

const char* const kPressable = "platformAccessiblePressable";

// The clear button Qt puts in a field: named as the phone names it.
class ClearButtonAccessible : public QAccessibleWidget {
public:
    explicit ClearButtonAccessible(QWidget* button) : QAccessibleWidget(button, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QStringLiteral("清除文本") : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Qt keeps it in place, faded out, while there is nothing to clear.
        if (auto* edit = qobject_cast<QLineEdit*>(widget()->parentWidget()); edit && edit->text().isEmpty())
            s.invisible = true;
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            clickCentre(widget());
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Qt's clear button inside one of the layer's fields.
    if (object && className == QLatin1String("QLineEditIconButton") && object->parent()
        && object->parent()->inherits("platform::TextField"))
        return new ClearButtonAccessible(static_cast<QWidget*>(object));
    // Only objects of the layer's own classes are looked at: the web engine
    // asks about objects of classes built without type information. (Qt asks
    // again for each base class, so an app's view is looked at as the
    // layer's view it derives from.)
    if (!object || !className.startsWith(QLatin1String("platform::")) || !object->isWidgetType())
        return nullptr;
    if (object->property(kPressable).toBool())
        return new PressableAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("platform::TabBar"))
        return new TabBarAccessible(static_cast<TabBar*>(object));
    if (className == QLatin1String("platform::Switch"))
        return new SwitchAccessible(static_cast<Switch*>(object));
    if (className == QLatin1String("platform::PageControl"))
        return new PageControlAccessible(static_cast<PageControl*>(object));
    if (className == QLatin1String("platform::Slider"))
        return new SliderAccessible(static_cast<Slider*>(object));
    if (className == QLatin1String("platform::TableViewCell"))
        return new ItemAccessible<TableViewCell>(static_cast<TableViewCell*>(object));
    if (className == QLatin1String("platform::CollectionViewCell"))
        return new ItemAccessible<CollectionViewCell>(static_cast<CollectionViewCell*>(object));
    if (className == QLatin1String("platform::Button"))
        return new ButtonAccessible(static_cast<Button*>(object));
    if (className == QLatin1String("platform::TextField"))
        return new TextFieldAccessible(static_cast<TextField*>(object));
    return nullptr;
}

} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void Accessibility::makePressable(QWidget* view, const QString& name)
{
    install();
    view->setProperty(kPressable, true);
    // A view that was asked about before (a label as its text was set) has
    // its plain interface already: it gives way to the pressable one.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view);
    if (known && !dynamic_cast<PressableAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    view->setAccessibleName(name);
}

} // namespace platform
