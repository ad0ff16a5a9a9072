#include "platform/ui/accessibility/Accessibility.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/scrolling/CollectionView.h"
#include "platform/ui/scrolling/CollectionViewCell.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethod>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <QtWidgets/private/qapplication_p.h>

#include <algorithm>

namespace platform {

namespace {

// The visible texts of the labels inside a view, in reading order, with the
// values of fields that only show one (a field the student cannot change is
// text to read, not a control of the row).
QString labelTexts(const QWidget* view)
{
    QStringList parts;
    const auto children = view->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!child->isVisibleTo(view))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            text = label->text();
        } else if (auto* field = qobject_cast<TextField*>(child); field && field->echoMode() == QLineEdit::Normal) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
            if (iface && iface->role() == QAccessible::StaticText)
                text = iface->text(QAccessible::Value);
        }
        if (!text.trimmed().isEmpty())
            parts << text.trimmed();
    }
    return parts.join(QStringLiteral(", "));
}

// The name and description a watched interface offered when last asked
// to tell its changes, by its id: what a screen reader may have read.
struct Texts {
    QString name, description;
};

QHash<QAccessible::Id, Texts>& toldTexts()
{
    static QHash<QAccessible::Id, Texts> told;
    return told;
}

Texts textsOf(QAccessibleInterface* iface)
{
    return {iface->text(QAccessible::Name), iface->text(QAccessible::Description)};
}

// An interface a view makes for an item it paints: what it offers from its
// creation on is what a screen reader may read.
void rememberTexts(QAccessibleInterface* iface)
{
    toldTexts().insert(QAccessible::uniqueId(iface), textsOf(iface));
}

void tellChangedTexts(QAccessibleInterface* iface)
{
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    const Texts now = textsOf(iface);
    const auto known = toldTexts().constFind(id);
    if (known == toldTexts().constEnd()) {
        // Seen for the first time: nothing was told before to differ from.
        toldTexts().insert(id, now);
        if (QObject* object = iface->object())
            QObject::connect(object, &QObject::destroyed, [id] { toldTexts().remove(id); });
        return;
    }
    const Texts was = *known;
    toldTexts().insert(id, now);
    if (now.name != was.name) {
        QAccessibleEvent event(iface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (now.description != was.description) {
        QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Something a student acts on (or reads as a whole of its own, as a page or
// a list), as opposed to text and pictures that only show.
bool isControl(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::Document:
    case QAccessible::WebDocument:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::PageTabList:
        return true;
    default:
        break;
    }
    // A web page is read on its own, as a document.
    if (iface->object() && iface->object()->inherits("QWebEngineView"))
        return true;
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        for (const QString& name : names)
            if (name != QAccessibleActionInterface::setFocusAction())
                return true;
    }
    return false;
}

// The controls inside a view, nearest first, in the views' order; what only
// shows is left out (an item reads it in its name).
void collectControls(QWidget* view, QList<QAccessibleInterface*>& out)
{
    for (QObject* o : view->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        if (iface && iface->isValid() && isControl(iface))
            out << iface;
        else
            collectControls(child, out);
    }
}

bool isItemView(QWidget* view)
{
    return qobject_cast<TableViewCell*>(view) || qobject_cast<CollectionViewCell*>(view);
}

// The list item a control lies in, when nothing between them is a control:
// the item lists it among its children, so the control names the item as
// its parent.
QAccessibleInterface* enclosingItem(const QWidget* control)
{
    for (QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(up);
        if (isItemView(up))
            return iface && iface->role() == QAccessible::ListItem ? iface : nullptr;
        if (iface && isControl(iface))
            return nullptr;
    }
    return nullptr;
}

// A widget interface whose parent is the list item it lies in (see above).
class ControlAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessibleInterface* parent() const override
    {
        if (QAccessibleInterface* item = enclosingItem(widget()))
            return item;
        return QAccessibleWidget::parent();
    }
};

// Reading a text that cannot be edited: the whole of it at once, word by
// word or line by line (the interface's own boundaries), with no caret.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    virtual QString readable() const = 0;
    virtual QRect area() const = 0;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return readable().mid(start, end - start); }
    int characterCount() const override { return int(readable().size()); }
    QRect characterRect(int) const override { return area(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
};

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
        // The badge is read with the title: it is what the tab tells.
        if (t == QAccessible::Name)
            return item->badgeValue().isEmpty()
                       ? item->title()
                       : QStringLiteral("%1, %2条未读").arg(item->title(), item->badgeValue());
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
        s.focusable = true;
        s.focused = m_bar && m_bar->focusedIndex() == m_index;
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
        for (QAccessible::Id id : std::as_const(m_items)) {
            toldTexts().remove(id);
            QAccessible::deleteAccessibleInterface(id);
        }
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
        rememberTexts(item);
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

    QAccessibleInterface* focusChild() const override
    {
        const int at = bar()->focusedIndex();
        return at >= 0 ? child(at) : nullptr;
    }

private:
    TabBar* bar() const { return static_cast<TabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> m_items;
};

// A switch is a check box whose toggle is the user's (Qt's button interface
// toggles without the click the switch reports).
class SwitchAccessible : public ControlAccessible {
public:
    explicit SwitchAccessible(Switch* control) : ControlAccessible(control, QAccessible::CheckBox) {}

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

// The list a cell lies in (the nearest), or none.
template <class List> List* listOf(QWidget* cell)
{
    for (QWidget* up = cell->parentWidget(); up; up = up->parentWidget())
        if (auto* list = qobject_cast<List*>(up))
            return list;
    return nullptr;
}

// A table row or collection item reads as one item: its labels' texts
// together (or its own name), which is also its text to read word by word;
// its children are the controls inside it alone (the texts are in its name).
// Press does what a tap on it does, through its list, wherever the item
// lies: partly scrolled out or under another view.
class ItemAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit ItemAccessible(QWidget* cell) : QAccessibleWidget(cell, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        const QString labels = labelTexts(widget());
        if (!labels.isEmpty())
            return labels;
        // A row that is only a field or a button is named as that is.
        QStringList names;
        for (QAccessibleInterface* c : controls())
            if (!c->text(QAccessible::Name).trimmed().isEmpty())
                names << c->text(QAccessible::Name).trimmed();
        return names.join(QStringLiteral(", "));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.focusable = true;
        if (auto* row = qobject_cast<TableViewCell*>(widget())) {
            s.selected = row->isSelected();
            TableView* table = listOf<TableView>(row);
            s.focused = table && table->hasFocus() && table->keyboardRow().isValid()
                        && table->indexPathForCell(row) == table->keyboardRow();
        } else if (auto* item = qobject_cast<CollectionViewCell*>(widget())) {
            s.selected = item->isSelected();
            CollectionView* grid = listOf<CollectionView>(item);
            s.focused = grid && grid->hasFocus() && grid->keyboardItem().isValid()
                        && grid->indexPathForCell(item) == grid->keyboardItem();
        }
        return s;
    }

    int childCount() const override { return int(controls().size()); }
    QAccessibleInterface* child(int index) const override { return controls().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(controls().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessibleInterface* c : controls())
            if (c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString readable() const override { return text(QAccessible::Name); }
    QRect area() const override { return rect(); }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (auto* row = qobject_cast<TableViewCell*>(widget()))
            for (const TableViewCell::AccessibilityAction& a : row->accessibilityCustomActions())
                names << a.name;
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        auto* row = qobject_cast<TableViewCell*>(widget());
        if (row && name != pressAction()) {
            for (const TableViewCell::AccessibilityAction& a : row->accessibilityCustomActions())
                if (a.name == name && a.perform) {
                    a.perform();
                    return;
                }
        }
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (row) {
            if (row->accessibilityActivate())
                return;
            TableView* table = listOf<TableView>(row);
            const IndexPath ip = table ? table->indexPathForCell(row) : IndexPath::invalid();
            if (ip.isValid())
                table->activateRowAtIndexPath(ip);
        } else if (auto* item = qobject_cast<CollectionViewCell*>(widget())) {
            CollectionView* list = listOf<CollectionView>(item);
            const IndexPath ip = list ? list->indexPathForCell(item) : IndexPath::invalid();
            if (ip.isValid())
                list->activateItemAtIndexPath(ip);
        }
    }

private:
    QList<QAccessibleInterface*> controls() const
    {
        QList<QAccessibleInterface*> out;
        collectControls(widget(), out);
        // In reading order: top to bottom, then left to right.
        std::stable_sort(out.begin(), out.end(), [](QAccessibleInterface* a, QAccessibleInterface* b) {
            const QRect ra = a->rect(), rb = b->rect();
            return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
        });
        return out;
    }
};

// A table: a list whose focused child is the row the keyboard is on.
class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(TableView* table) : QAccessibleWidget(table, QAccessible::List) {}
    QAccessibleInterface* focusChild() const override
    {
        auto* table = static_cast<TableView*>(widget());
        if (!table->hasFocus() || !table->keyboardRow().isValid())
            return QAccessibleWidget::focusChild();
        TableViewCell* row = table->cellForRowAtIndexPath(table->keyboardRow());
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }
};

// A button is named by its title without the spaces that place it (" 搜索"),
// else by its accessible name.
class ButtonAccessible : public ControlAccessible {
public:
    explicit ButtonAccessible(Button* button) : ControlAccessible(button, QAccessible::Button) {}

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

// What a one-line field and a multi-line text share for a screen reader:
// a value set, and every edit, goes through the view as typing does.
class EditableTextAccessible : public ControlAccessible,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    using ControlAccessible::ControlAccessible;

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            edit(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && editable())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
    void deleteText(int start, int end) override { edit(start, end, QString()); }
    void insertText(int offset, const QString& text) override { edit(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override { edit(start, end, text); }

protected:
    // Whether the text offers editing to a screen reader at all.
    virtual bool editable() const = 0;
    virtual void edit(int start, int end, const QString& text) = 0;
};

// A field whose text a screen reader sets or edits: the change is the
// user's, as typing is (a form enables its button on it).
class TextFieldAccessible : public EditableTextAccessible {
public:
    explicit TextFieldAccessible(TextField* field) : EditableTextAccessible(field, QAccessible::EditableText)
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
            return shown();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // A field the student cannot click into or type in (a record's fixed
    // values) is text to read, not an edit field.
    QAccessible::Role role() const override { return editable() ? QAccessible::EditableText : QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = editable();
        s.readOnly = !editable();
        s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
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
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return QRect(widget()->mapToGlobal(QPoint()), widget()->size()); }
    int offsetAtPoint(const QPoint&) const override { return field()->cursorPosition(); }
    void scrollToSubstring(int, int) override {}

protected:
    bool editable() const override { return !field()->isReadOnly() && field()->isUserInteractionEnabled(); }
    void edit(int start, int end, const QString& text) override
    {
        QLineEdit* f = field();
        if (!editable() || !f->isEnabled())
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

private:
    TextField* field() const { return static_cast<TextField*>(widget()); }
    QString shown() const { return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText(); }
};

const char* const kPressable = "platformAccessiblePressable";

// What Press does on each view made pressable.
QHash<const QObject*, std::function<void()>>& pressActions()
{
    static QHash<const QObject*, std::function<void()>> actions;
    return actions;
}

// A view made pressable: one named button.
class PressableAccessible : public ControlAccessible {
public:
    explicit PressableAccessible(QWidget* view) : ControlAccessible(view, QAccessible::Button) {}
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        const std::function<void()> press = pressActions().value(widget());
        if (press && widget()->isEnabled())
            press();
    }
};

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
            if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                button->click();
    }
};

// Text drawn by the layer (a message's text): read-only text, named by it.
class RichTextAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit RichTextAccessible(RichTextView* view) : QAccessibleWidget(view, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return readable();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString readable() const override
    {
        // Pictures in the text stand as object replacement characters.
        QString plain = static_cast<RichTextView*>(widget())->attributedText().text;
        plain.remove(QChar::ObjectReplacementCharacter);
        return plain;
    }
    QRect area() const override { return rect(); }
};

// A multi-line text: an edit field while it can be edited (its changes go
// through the view as typing does), else a text to read. Both read and set
// the caret and the selection through the view's cursor.
class TextViewAccessible : public EditableTextAccessible {
public:
    explicit TextViewAccessible(TextView* view) : EditableTextAccessible(view, QAccessible::EditableText) {}

    QAccessible::Role role() const override
    {
        return view()->isReadOnly() ? QAccessible::StaticText : QAccessible::EditableText;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString own = widget()->accessibleName();
            if (!own.isEmpty() || !view()->isReadOnly())
                return own.isEmpty() ? view()->placeholderText() : own;
            return view()->toPlainText();
        }
        case QAccessible::Value:
            return view()->toPlainText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !view()->isReadOnly();
        s.readOnly = view()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const QTextCursor c = view()->textCursor();
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
    void removeSelection(int) override
    {
        QTextCursor c = view()->textCursor();
        c.clearSelection();
        view()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override { view()->setTextCursor(cursorOver(start, end)); }
    int cursorPosition() const override { return view()->textCursor().position(); }
    void setCursorPosition(int position) override { view()->setTextCursor(cursorOver(position, position)); }
    QString text(int start, int end) const override { return view()->toPlainText().mid(start, end - start); }
    int characterCount() const override { return int(view()->toPlainText().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect r = view()->cursorRect(cursorOver(offset, offset));
        const int width = view()->fontMetrics().horizontalAdvance(text(offset, offset + 1));
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), QSize(qMax(1, width), r.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override
    {
        const QRect r = view()->cursorRect(cursorOver(start, start));
        QScrollBar* bar = view()->verticalScrollBar();
        if (r.top() < 0 || r.bottom() > view()->viewport()->height())
            bar->setValue(bar->value() + r.top());
    }

protected:
    bool editable() const override { return !view()->isReadOnly(); }
    void edit(int start, int end, const QString& text) override
    {
        if (view()->isReadOnly() || !view()->isEnabled())
            return;
        QTextCursor c = cursorOver(start, end);
        c.insertText(text);
        view()->setTextCursor(c);
    }

private:
    TextView* view() const { return static_cast<TextView*>(widget()); }
    QTextCursor cursorOver(int start, int end) const
    {
        const int size = characterCount();
        QTextCursor c(view()->document());
        c.setPosition(qBound(0, start, size));
        c.setPosition(qBound(0, end, size), QTextCursor::KeepAnchor);
        return c;
    }
};

// An alert is read as one: its title as the name, its message as the
// description, so that it is heard whole when it comes.
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(AlertView* alert) : QAccessibleWidget(alert, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override
    {
        auto* alert = static_cast<AlertView*>(widget());
        const QString title = alert->title().trimmed();
        const QString message = alert->message().trimmed();
        switch (t) {
        case QAccessible::Name:
            return title.isEmpty() ? message : title;
        case QAccessible::Description:
            return title.isEmpty() ? QString() : message;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// A toast or a busy overlay tells and goes: a notification whose name is
// its text; a spinner without words is named for what it shows.
class HUDAccessible : public QAccessibleWidget {
public:
    explicit HUDAccessible(ProgressHUD* hud) : QAccessibleWidget(hud, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        auto* hud = static_cast<ProgressHUD*>(widget());
        QStringList parts;
        for (const QString& part : {hud->labelText(), hud->detailsLabelText()})
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        if (parts.isEmpty() && hud->mode() == ProgressHUD::ModeIndeterminate)
            return QStringLiteral("加载中");
        return parts.join(QStringLiteral(", "));
    }
};

// What a scroll view scrolls: its views in screen order, top to bottom and
// then left to right, as a list shows its rows. (A list reuses its rows, so
// the order they were made in is not the order they show in.)
class ScrollContentAccessible : public QAccessibleWidget {
public:
    explicit ScrollContentAccessible(QWidget* content) : QAccessibleWidget(content) {}

    int childCount() const override { return int(inScreenOrder().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> views = inScreenOrder();
        return index >= 0 && index < views.size() ? QAccessible::queryAccessibleInterface(views[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QWidget* view = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
        return view ? int(inScreenOrder().indexOf(view)) : -1;
    }

private:
    QList<QWidget*> inScreenOrder() const
    {
        QList<QWidget*> views;
        for (QObject* o : widget()->children())
            if (auto* view = qobject_cast<QWidget*>(o); view && !view->isWindow())
                views << view;
        std::stable_sort(views.begin(), views.end(), [](QWidget* a, QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return views;
    }
};

// The application's windows as a screen reader lists them: only those
// shown. The web engine keeps a hidden window of its own for drawing, which
// is nothing a student can reach.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return int(shownWindows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(shownWindows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList windows = shownWindows();
        return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows[index])
                                                    : nullptr;
    }

private:
    static QObjectList shownWindows()
    {
        QObjectList out;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible() || w->type() == Qt::Popup || w->type() == Qt::Desktop)
                continue;
            if (QAccessibleInterface* root = w->accessibleRoot(); root && root->object())
                out << root->object();
        }
        return out;
    }
};

bool isScrollContent(QObject* object)
{
    auto* scroll = object->parent() ? qobject_cast<ScrollView*>(object->parent()->parent()) : nullptr;
    return scroll && scroll->contentView() == object;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (object && object == QCoreApplication::instance())
        return new ApplicationAccessible;
    // Qt's clear button inside one of the layer's fields.
    if (object && className == QLatin1String("QLineEditIconButton") && object->parent()
        && object->parent()->inherits("platform::TextField"))
        return new ClearButtonAccessible(static_cast<QWidget*>(object));
    if (object && className == QLatin1String("QWidget") && isScrollContent(object))
        return new ScrollContentAccessible(static_cast<QWidget*>(object));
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
    if (className == QLatin1String("platform::TableViewCell")
        || className == QLatin1String("platform::CollectionViewCell"))
        return new ItemAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("platform::Button"))
        return new ButtonAccessible(static_cast<Button*>(object));
    if (className == QLatin1String("platform::TextField"))
        return new TextFieldAccessible(static_cast<TextField*>(object));
    if (className == QLatin1String("platform::TableView"))
        return new TableAccessible(static_cast<TableView*>(object));
    if (className == QLatin1String("platform::TextView"))
        return new TextViewAccessible(static_cast<TextView*>(object));
    if (className == QLatin1String("platform::RichTextView"))
        return new RichTextAccessible(static_cast<RichTextView*>(object));
    if (className == QLatin1String("platform::AlertView"))
        return new AlertAccessible(static_cast<AlertView*>(object));
    if (className == QLatin1String("platform::ProgressHUD"))
        return new HUDAccessible(static_cast<ProgressHUD*>(object));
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
    // A screen reader that asked before gets the application's list of
    // windows from here on.
    if (QCoreApplication::instance()) {
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        if (app && !dynamic_cast<ApplicationAccessible*>(app))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(app));
    }
}

void Accessibility::makePressable(QWidget* view, const QString& name, std::function<void()> press)
{
    install();
    view->setProperty(kPressable, true);
    if (!pressActions().contains(view))
        QObject::connect(view, &QObject::destroyed, [view] { pressActions().remove(view); });
    pressActions().insert(view, std::move(press));
    // A view that was asked about before (a label as its text was set) has
    // its plain interface already: it gives way to the pressable one.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view);
    if (known && !dynamic_cast<PressableAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    view->setAccessibleName(name);
}

} // namespace platform

namespace platform {

void Accessibility::announce(QWidget* view)
{
    if (!view || !QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void Accessibility::clearFocus(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->hasFocus()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus->testAttribute(Qt::WA_InputMethodEnabled))
            QGuiApplication::inputMethod()->commit();
        QFocusEvent aboutToChange(QEvent::FocusAboutToChange);
        QCoreApplication::sendEvent(focus, &aboutToChange);
        // The focus-out, and nothing told of a focus.
        QApplicationPrivate::setFocusWidget(nullptr, Qt::OtherFocusReason);
    }
    // With the focus gone, this only forgets the widget as the focus child
    // of its window, and reports nothing.
    widget->clearFocus();
}

void Accessibility::textsChanged(QWidget* view)
{
    // A view out of sight tells its changes as it shows again.
    if (!view || !QAccessible::isActive() || !view->isVisible())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    if (!iface || !iface->isValid())
        return;
    tellChangedTexts(iface);
    // The items it paints; child widgets tell their own.
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* item = iface->child(i); item && !item->object())
            tellChangedTexts(item);
}

void Accessibility::reportFocus(QWidget* view, std::function<QAccessibleInterface*()> item)
{
    if (!QAccessible::isActive())
        return;
    // Queued: Qt reports the view itself once its focus-in has run.
    QMetaObject::invokeMethod(view, [view, item = std::move(item)] {
        if (!view->hasFocus())
            return;
        if (QAccessibleInterface* focused = item()) {
            QAccessibleEvent event(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }, Qt::QueuedConnection);
}

} // namespace platform
