#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟班级": its items are built in; a tap on one does nothing.
class ClassViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit ClassViewController(QObject* parent = nullptr);

    platform::CollectionView* classCollection() { return collectionView(); }
    QStringList classArr() const { return m_classArr; }
    QStringList textArr() const { return m_textArr; }

    QStringList pictureNames() const override { return m_classArr; }
    QStringList titles() const override { return m_textArr; }

private:
    QStringList m_classArr;
    QStringList m_textArr;
};
