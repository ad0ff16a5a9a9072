#pragma once

#include "campus/ModuleGridViewController.h"

// The fixed grid "舟学习": its items are built in; a tap on one does nothing.
class StudyViewController : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit StudyViewController(QObject* parent = nullptr);

    platform::CollectionView* studyCollection() { return collectionView(); }
    QStringList studyArr() const { return m_studyArr; }
    QStringList studyText() const { return m_studyText; }

    QStringList pictureNames() const override { return m_studyArr; }
    QStringList titles() const override { return m_studyText; }

private:
    QStringList m_studyArr;
    QStringList m_studyText;
};
