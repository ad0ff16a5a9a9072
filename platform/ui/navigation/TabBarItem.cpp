/*
 * Holds one screen's tab bar values; each setter in this file emits changed, which the tab bar
 * uses to repaint.
 */
#include "platform/ui/navigation/TabBarItem.h"

namespace platform {

TabBarItem::TabBarItem(QObject* parent) : QObject(parent)
{
}

// A title given here counts as explicit, so the controller's title never replaces it.
TabBarItem::TabBarItem(const QString& title, const Image& image, const Image& selectedImage,
                       QObject* parent)
    : QObject(parent), m_title(title), m_titleSet(true), m_image(image), m_selectedImage(selectedImage)
{
}

void TabBarItem::setTitle(const QString& title)
{
    m_title = title;
    m_titleSet = true;
    emit changed();
}

void TabBarItem::titleFromController(const QString& title)
{
    // Once a title was set explicitly, the controller's title is ignored.
    if (m_titleSet)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const Image& image)
{
    m_image = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const Image& image)
{
    m_selectedImage = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString& value)
{
    m_badge = value;
    emit changed();
}

} // namespace platform
