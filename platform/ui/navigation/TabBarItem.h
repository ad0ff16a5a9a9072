#pragma once

#include "platform/ui/kernel/Image.h"

#include <QObject>
#include <QString>

// A screen's item in the tab bar: title, image, selected image (the bar
// tints both unless an image asks for its own colours), tag and badge.
namespace platform {

class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);
    TabBarItem(const QString& title, const Image& image, const Image& selectedImage,
               QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    Image image() const { return m_image; }
    void setImage(const Image& image);
    Image selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const Image& image);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString badgeValue() const { return m_badge; }   // "" hides the badge
    void setBadgeValue(const QString& value);

    void titleFromController(const QString& title);

signals:
    void changed();

private:
    QString m_title;
    bool m_titleSet = false;
    Image m_image, m_selectedImage;
    int m_tag = 0;
    QString m_badge;
};

} // namespace platform
