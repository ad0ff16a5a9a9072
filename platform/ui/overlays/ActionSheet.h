#pragma once

#include "platform/ui/overlays/OverlayView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QStringList>
#include <functional>

// A sheet of buttons rising from the bottom of the window. Indices follow
// the order shown: the destructive button (if any) first, then the others,
// the cancel button last. The completion runs once; a tap on the dimmed
// background counts as cancel. Items that would not fit the window scroll
// as a table's rows (cells only for the rows on screen) above the cancel
// button. Portrait only.
namespace platform {

class Button;
class TableView;

class ActionSheet : public OverlayView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(ActionSheet* sheet, int buttonIndex)>;

    ActionSheet(const QString& title, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles,
                Completion completion = {}, QWidget* host = nullptr);

    static ActionSheet* showWithTitle(const QString& title, const QString& cancelButtonTitle,
                                      const QString& destructiveButtonTitle,
                                      const QStringList& otherButtonTitles, Completion completion);
    void show();
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    void dismissWithClickedButtonIndex(int index);

    static Qt::ScreenOrientations supportedInterfaceOrientations() { return Qt::PortraitOrientation; }

    bool keyCommand(QKeyEvent* event) override;
    // The scrolling rows of a sheet whose items do not fit; none otherwise.
    TableView* itemList() const { return m_list; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void hostResized() override { layoutSheet(); }

private:
    Button* makeButton(int index);
    void layoutSheet();
    QWidget* m_sheet = nullptr;
    class Label* m_title = nullptr;
    TableView* m_list = nullptr;
    QList<Button*> m_buttons;     // one per index; none for the rows of the list
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_done = false;
    Completion m_completion;
};

} // namespace platform
