#pragma once

#include "notices/UserCollectTextTableViewCell.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

#include "platform/ui/controls/ImageView.h"

// The student's favourites, kept only on the device: one card per stored
// notice, rebuilt from the file every time the screen appears and after each
// removal. A card opens its article or its action; "取消收藏" removes it.
class UserCollectTableViewController : public platform::TableViewController,
                                       public UserCollectTableViewCellDelegate {
    Q_OBJECT
public:
    explicit UserCollectTableViewController(QObject* parent = nullptr);

    // Records of stored items, in order; items of other types give none.
    static QList<std::shared_ptr<UserCollectMessage>> dataEntry2MessageEntry(const QVariantList& items);
    const QList<std::shared_ptr<UserCollectMessage>>& entries() const { return m_entries; }
    platform::ImageView* tipImageView() const { return m_tipImageView; }
    void showTipsIfNeccesary();
    // Reads the file, makes the records and shows them.
    void reloadEntries(const QVariantList& items);

    void listCellBgBtnTouchedAtIndexPath(UserCollectTableViewCell* cell, const platform::IndexPath& indexPath) override;
    void listCellFavoritesTouchedAtIndexPath(UserCollectTableViewCell* cell,
                                             const platform::IndexPath& indexPath) override;

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(platform::TableView* tableView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<UserCollectMessage> recordAt(const platform::IndexPath& indexPath) const;

    QList<std::shared_ptr<UserCollectMessage>> m_entries;
    QPointer<platform::ImageView> m_tipImageView;
};
