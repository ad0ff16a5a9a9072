#pragma once

#include "campus/ModuleGridViewController.h"

#include <QVariantList>

// The grid of one module of the fixed home: titles, pictures and targets
// from the bundled list "Data". A service opens its web address, or the
// bundled page it names, in the bridge web view.
class HomeCollectionView : public ModuleGridViewController {
    Q_OBJECT
public:
    explicit HomeCollectionView(QObject* parent = nullptr);

    QString titleString() const { return m_titleString; }
    void setTitleString(const QString& title) { m_titleString = title; }
    QStringList imageArr() const { return m_imageArr; }
    void setImageArr(const QStringList& names) { m_imageArr = names; }
    QStringList textArr() const { return m_textArr; }
    void setTextArr(const QStringList& titles) { m_textArr = titles; }
    QVariantList actionUrlEntry() const { return m_actionUrlEntry; }
    void setActionUrlEntry(const QVariantList& entry) { m_actionUrlEntry = entry; }

    platform::CollectionView* homeCollectionView() { return collectionView(); }

    QStringList pictureNames() const override { return m_imageArr; }
    QStringList titles() const override { return m_textArr; }
    void didSelectItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& indexPath) override;

    // The address a service opens: the web address as it stands, the file
    // address of a bundled page, or none (no address, or no such file).
    static QUrl addressForAction(const QVariantMap& action);

protected:
    void viewDidLoad() override;

private:
    QString m_titleString;
    QStringList m_imageArr;
    QStringList m_textArr;
    QVariantList m_actionUrlEntry;
};
