#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <QPointer>
#include <QStringList>

// What the module grids share: a white grid of picture-and-title items
// (LifeCell), five a row on a phone, sized from the screen width. The
// screens give the title, the pictures and titles and what a tap does.
class ModuleGridViewController : public platform::ViewController,
                                 public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    // An empty title leaves the screen's title to the subclass.
    ModuleGridViewController(const QString& reuseIdentifier, const QString& title, QObject* parent = nullptr);
    ~ModuleGridViewController() override;

    platform::CollectionView* collectionView();
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    static QSizeF itemSize();
    static QMarginsF sectionInset();
    static constexpr double kSpacing = 20;

    virtual QStringList pictureNames() const = 0;
    virtual QStringList titles() const = 0;

    int numberOfItemsInSection(platform::CollectionView*, int) override;
    platform::CollectionViewCell* cellForItemAtIndexPath(platform::CollectionView* collectionView,
                                                         const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    QString m_reuseIdentifier;
    QString m_gridTitle;
    QPointer<platform::CollectionView> m_collectionView;
};
