#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>

namespace platform { class Button; class ImageView; class TableView; }

class KXPopoverViewController;

// What the owner of a pop-over hears; every method is optional.
class KXPopoverViewControllerDelegate {
public:
    virtual ~KXPopoverViewControllerDelegate() = default;
    virtual void popoverViewControllerDidSelectRowAtIndexPath(KXPopoverViewController*, const platform::IndexPath&) {}
    virtual void popoverViewControllerHided(KXPopoverViewController*) {}
    virtual bool isHaveUnreadMessageAtIndexPath(const platform::IndexPath&) { return false; }
};

// A drop-down list in a speech-bubble frame below the navigation bar, over a
// transparent layer that closes it on a touch. The owner adds the view to
// its navigation controller's view to open it.
class KXPopoverViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit KXPopoverViewController(QObject* parent = nullptr);

    QStringList entries() const { return m_entries; }
    void setEntries(const QStringList& entries) { m_entries = entries; }
    // Not owned.
    void setDelegate(KXPopoverViewControllerDelegate* delegate) { m_delegate = delegate; }
    KXPopoverViewControllerDelegate* delegate() const { return m_delegate; }
    int selected() const { return m_selected; }
    void setSelected(int selected) { m_selected = selected; }

    platform::Button* background();
    platform::ImageView* popoverviewBackground();
    platform::TableView* tableView();

    void reloadData();
    void locateToSelectedCell();
    void close();

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void initialSubViews();

    QStringList m_entries;
    KXPopoverViewControllerDelegate* m_delegate = nullptr;
    int m_selected = 0;
    QPointer<platform::Button> m_background;
    QPointer<platform::ImageView> m_popoverviewBackground;
    QPointer<platform::TableView> m_tableView;
};
