#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟生活": its items are built in; a tap on one does nothing.
class LifeViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit LifeViewController(QObject* parent = nullptr);

    platform::CollectionView* lifeCollection() { return collectionView(); }
    QStringList lifeArr() const { return m_lifeArr; }
    QStringList lifeText() const { return m_lifeText; }

    QStringList pictureNames() const override { return m_lifeArr; }
    QStringList titles() const override { return m_lifeText; }

private:
    QStringList m_lifeArr;
    QStringList m_lifeText;
};
