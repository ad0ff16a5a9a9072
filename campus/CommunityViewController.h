#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟社区": its items are built in; a tap on one does nothing.
class CommunityViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit CommunityViewController(QObject* parent = nullptr);

    platform::CollectionView* communityCollection() { return collectionView(); }
    QStringList imageArr() const { return m_imageArr; }
    QStringList cmText() const { return m_cmText; }

    QStringList pictureNames() const override { return m_imageArr; }
    QStringList titles() const override { return m_cmText; }

private:
    QStringList m_imageArr;
    QStringList m_cmText;
};
