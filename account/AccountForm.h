#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QList>
#include <QPointer>

namespace platform { class TextField; }

// The account screens' forms: one grouped section between clear 18-pt bands,
// on the grouped background's separators, whose rows never stay selected and
// whose back item has no title.
class AccountFormViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit AccountFormViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                       QObject* parent = nullptr);

    int numberOfSectionsInTableView(platform::TableView* tableView) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    static QWidget* clearView();
};

// Fixed 50-pt text rows above a full-width submit button, which is enabled
// while every field holds text.
class SubmitFormViewController : public AccountFormViewController {
    Q_OBJECT
public:
    struct SubmitButton {
        QString title;
        double top = 0;   // from the footer's top
        platform::Button::Type type = platform::Button::Custom;
        double footerHeight = 100;
    };
    SubmitFormViewController(const SubmitButton& submit, platform::TableViewStyle style, QObject* parent);

    platform::Button* subBtn();
    QWidget* footerView();

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    // The subclass's set-up hands over its rows and the fields the button waits for.
    void setFormRows(const QList<platform::TableViewCell*>& rows, const QList<platform::TextField*>& fields);
    virtual void submit() = 0;
    void viewWillLayoutSubviews() override;

private:
    SubmitButton m_submit;
    QList<QPointer<platform::TableViewCell>> m_rows;
    QPointer<platform::Button> m_subBtn;
    QPointer<QWidget> m_footerView;
};
