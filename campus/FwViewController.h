#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟服务": its items are built in; a tap on one does nothing.
class FwViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit FwViewController(QObject* parent = nullptr);

    platform::CollectionView* fwCollection() { return collectionView(); }
    QStringList fwArr() const { return m_fwArr; }
    QStringList fwText() const { return m_fwText; }

    QStringList pictureNames() const override { return m_fwArr; }
    QStringList titles() const override { return m_fwText; }

private:
    QStringList m_fwArr;
    QStringList m_fwText;
};
