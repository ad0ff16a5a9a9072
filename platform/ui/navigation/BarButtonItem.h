#pragma once

#include "platform/ui/kernel/Image.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// An item of a navigation bar: a title or an image (or a custom view), and
// the action run when it is tapped.
namespace platform {

class BarButtonItem : public QObject {
    Q_OBJECT
public:
    BarButtonItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
    BarButtonItem(const Image& image, std::function<void()> action, QObject* parent = nullptr);
    explicit BarButtonItem(QWidget* customView, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    Image image() const { return m_image; }
    void setImage(const Image& image);
    QWidget* customView() const { return m_customView.data(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QColor tintColor() const { return m_tint; }   // invalid: the bar's tint
    void setTintColor(const QColor& color);
    // What assistive technologies call the item; an image-only item needs
    // one ("" : the title).
    QString accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(const QString& label);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void trigger();

signals:
    void changed();

private:
    QString m_title;
    Image m_image;
    QPointer<QWidget> m_customView;
    bool m_enabled = true;
    QColor m_tint;
    QString m_accessibilityLabel;
    std::function<void()> m_action;
};

} // namespace platform
