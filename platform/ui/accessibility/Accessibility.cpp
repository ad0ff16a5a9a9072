#include "platform/ui/accessibility/Accessibility.h"

#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QAccessibleWidget>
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

    int childCount() const override { return int(bar()->items().size()); }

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

// A table row reads as one item: its labels' texts together; pressing it
// taps it.
class TableViewCellAccessible : public QAccessibleWidget {
public:
    explicit TableViewCellAccessible(TableViewCell* cell) : QAccessibleWidget(cell, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QStringList parts;
        const auto labels = widget()->findChildren<QLabel*>();
        for (QLabel* label : labels)
            if (label->isVisibleTo(widget()) && !label->text().isEmpty())
                parts << label->text();
        return parts.join(QStringLiteral(", "));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<TableViewCell*>(widget())->isSelected();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            clickCentre(widget());
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Only objects of the layer's own classes are looked at: the web engine
    // asks about objects of classes built without type information.
    if (!object || !className.startsWith(QLatin1String("platform::")) || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("platform::TabBar"))
        return new TabBarAccessible(static_cast<TabBar*>(object));
    if (className == QLatin1String("platform::Switch"))
        return new SwitchAccessible(static_cast<Switch*>(object));
    if (className == QLatin1String("platform::PageControl"))
        return new PageControlAccessible(static_cast<PageControl*>(object));
    if (className == QLatin1String("platform::Slider"))
        return new SliderAccessible(static_cast<Slider*>(object));
    if (className == QLatin1String("platform::TableViewCell"))
        return new TableViewCellAccessible(static_cast<TableViewCell*>(object));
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

} // namespace platform
