#pragma once

#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>

class NIPlaceSelectionElement;
class NISelectionElement;
class NISelectionElementCell;
class NITextFieldFormElement;
namespace platform { class BarButtonItem; class Button; class RequestError; class TableActions; class TableModel; }

// "个人信息": the student's record on the campus server as a grouped form of
// 20 rows; eight can be changed (four typed, four chosen on other screens
// or from code lists) and "保存" sends them back in one request. The record
// is fetched when the view first loads.
class PersonalInfoViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit PersonalInfoViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                        QObject* parent = nullptr);

    platform::TableModel* model() const { return m_model; }
    platform::TableActions* actions() const { return m_actions; }
    // The last record fetched; none until a fetch succeeded.
    const std::optional<QVariantMap>& personalInfo() const { return m_personalInfo; }
    bool canChangeTrain() const { return m_canChangeTrain; }
    platform::BarButtonItem* saveItem() const { return m_saveItem; }
    // Made on first use; the form shows neither (the bar's "保存" saves).
    platform::Button* subBtn();
    QWidget* footerView();

    void configureForm();
    void doGetPersonalInfo();
    void refreshPersonalInfo();
    void showAlertForLoginWithTips(const QString& tips);
    void doApiSaveOrUpdateStudentBaseInfo();
    void doActionWithElement(const std::shared_ptr<NISelectionElement>& element, const platform::IndexPath& indexPath,
                             const QString& codeCategoryName, const QString& actionSheetTitle);
    void showActionSheetTitle(const QString& title, const std::shared_ptr<NISelectionElement>& element,
                              NISelectionElementCell* cell, QWidget* inView, const QVariantList& objects);
    // Reached by nothing on this screen.
    void refreshUserHeaderInfo();
    void showClicked();

    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;

protected:
    void viewDidLoad() override;

private:
    struct TextRow {
        std::shared_ptr<NITextFieldFormElement> element;
        QString replyKey;
    };
    struct ChoiceRow {
        std::shared_ptr<NISelectionElement> element;
        QString shownKey;
        QString codeKey;
    };
    void updateSaveEnabled();
    // The end of the fetch or the save: "保存" as it may be again, and the
    // envelope when a reply came.
    std::optional<QVariantMap> requestEnded(const platform::RequestError& error, const QVariant& reply);
    QVariantMap formEntry() const;

    platform::TableModel* m_model = nullptr;
    platform::TableActions* m_actions = nullptr;
    std::optional<QVariantMap> m_personalInfo;
    bool m_canChangeTrain = false;
    bool m_requestRunning = false;
    QPointer<platform::BarButtonItem> m_saveItem;
    QPointer<platform::Button> m_subBtn;
    QPointer<QWidget> m_footerView;

    QList<TextRow> m_textRows;
    QList<ChoiceRow> m_choiceRows;
    std::shared_ptr<NITextFieldFormElement> m_telephone, m_qq, m_email, m_bankAccount;
    std::shared_ptr<NISelectionElement> m_nativePlace, m_politicalStatus, m_bankType;
    std::shared_ptr<NIPlaceSelectionElement> m_train;
};
