#include "campus/KXCollectionViewController.h"

#include "core/KXAppMainConfigManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

KXCollectionViewController::KXCollectionViewController(QObject* parent) : platform::ViewController(parent) {}

platform::Label* KXCollectionViewController::titleLabel()
{
    if (!m_titleLabel) {
        auto* label = new platform::Label;
        label->setFrame(QRectF(0, 0, 80, 44));
        label->setFont(platform::Font::boldSystemFont(18));
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setBackgroundColor(Qt::transparent);
        label->setText(KXAppMainConfigManager::sharedInstance().KX_App_School_Name());
        // The bar takes the label while the tab is shown; it dies with the screen.
        connect(this, &QObject::destroyed, label, &QObject::deleteLater);
        m_titleLabel = label;
    }
    return m_titleLabel;
}

void KXCollectionViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
}
