/*
 * Holds what the navigation bar shows for one screen and emits changed after every setter here, so
 * a listener can redraw; button items also relay their own changes through it.
 */
#include "platform/ui/navigation/NavigationItem.h"

#include "platform/ui/navigation/BarButtonItem.h"

namespace platform {

NavigationItem::NavigationItem(QObject* parent) : QObject(parent)
{
}

void NavigationItem::setTitle(const QString& title)
{
    m_title = title;
    m_titleSet = true;
    emit changed();
}

// Replaces the title and notifies, like setTitle, but leaves the explicit-title flag as it is.
void NavigationItem::titleFromController(const QString& title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    m_titleView = view;
    emit changed();
}

// Ignores null; takes an item into this object's ownership only when it has no parent, and the
// unique connection keeps an item set twice from relaying changed twice.
void NavigationItem::adopt(BarButtonItem* item)
{
    if (!item)
        return;
    if (!item->parent())
        item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item)
{
    adopt(item);
    m_left = item;
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item)
{
    adopt(item);
    m_right = item;
    emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    adopt(item);
    m_back = item;
    emit changed();
}

BarButtonItem* NavigationItem::leftBarButtonItem() const
{
    return m_left.data();
}

BarButtonItem* NavigationItem::rightBarButtonItem() const
{
    return m_right.data();
}

BarButtonItem* NavigationItem::backBarButtonItem() const
{
    return m_back.data();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    emit changed();
}

} // namespace platform
