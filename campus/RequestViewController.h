#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟申请": its items are built in; a tap on one does nothing.
class RequestViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit RequestViewController(QObject* parent = nullptr);

    platform::CollectionView* requestCollection() { return collectionView(); }
    QStringList requestArr() const { return m_requestArr; }
    QStringList requestText() const { return m_requestText; }

    QStringList pictureNames() const override { return m_requestArr; }
    QStringList titles() const override { return m_requestText; }

private:
    QStringList m_requestArr;
    QStringList m_requestText;
};
