/*
 * Holds a bar item's title, image or custom view, its tint, enabled state and label, and the
 * action run on a tap. Every setter stores the value and emits changed(), even when it is
 * unchanged. trigger() runs the action only while the item is enabled and has one.
 */
#include "platform/ui/navigation/BarButtonItem.h"

namespace platform {

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), m_title(title), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const Image& image, std::function<void()> action, QObject* parent)
    : QObject(parent), m_image(image), m_action(std::move(action))
{
}

// A custom-view item starts with no action, so trigger() does nothing until setAction gives it
// one.
BarButtonItem::BarButtonItem(QWidget* customView, QObject* parent)
    : QObject(parent), m_customView(customView)
{
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::setImage(const Image& image)
{
    m_image = image;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setTintColor(const QColor& color)
{
    m_tint = color;
    emit changed();
}

void BarButtonItem::setAccessibilityLabel(const QString& label)
{
    m_accessibilityLabel = label;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action();
}

} // namespace platform
