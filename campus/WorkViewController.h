#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟工作": its items are built in; a tap on one does nothing.
class WorkViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit WorkViewController(QObject* parent = nullptr);

    platform::CollectionView* workCollection() { return collectionView(); }
    QStringList workArr() const { return m_workArr; }
    QStringList workText() const { return m_workText; }

    QStringList pictureNames() const override { return m_workArr; }
    QStringList titles() const override { return m_workText; }

private:
    QStringList m_workArr;
    QStringList m_workText;
};
