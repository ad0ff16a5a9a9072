/*
 * Two table controllers layer on the platform's table controller. The base serves one section
 * between clear 18-point bands, gives screens it pushes an untitled back item, and drops each
 * row's selection. SubmitFormViewController serves the fixed cells that setFormRows hands it. Its
 * footer and submit button are built on first use, and the button's enabled state is bound to the
 * given fields. Each layout pass fits the footer to the view's width and places the button. A
 * press calls the subclass's submit().
 */
#include "account/AccountForm.h"

#include "account/AccountStyle.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/ButtonEnabler.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"

namespace {
constexpr double kBand = 18;
constexpr double kRowHeight = 50;
} // namespace

AccountFormViewController::AccountFormViewController(platform::TableViewStyle style, QObject* parent)
    : platform::TableViewController(style, parent)
{
}

QWidget* AccountFormViewController::clearView()
{
    // Each call makes a new view, so the header and the footer never share one.
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    return view;
}

void AccountFormViewController::viewDidLoad()
{
    platform::TableViewController::viewDidLoad();
    // Set on this controller's item, so it is the back button of every screen pushed on top of it.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    tableView()->setSeparatorColor(account::kGroupTableViewBackground);
}

int AccountFormViewController::numberOfSectionsInTableView(platform::TableView*)
{
    return 1;
}

double AccountFormViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return kBand;
}

QWidget* AccountFormViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return clearView();
}

double AccountFormViewController::heightForFooterInSection(platform::TableView*, int)
{
    return kBand;
}

QWidget* AccountFormViewController::viewForFooterInSection(platform::TableView*, int)
{
    return clearView();
}

void AccountFormViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                        const platform::IndexPath& indexPath)
{
    // Animated deselection, so a tapped row flashes but never stays highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

SubmitFormViewController::SubmitFormViewController(const SubmitButton& submit, platform::TableViewStyle style,
                                                   QObject* parent)
    : AccountFormViewController(style, parent), m_submit(submit)
{
}

platform::Button* SubmitFormViewController::subBtn()
{
    // m_subBtn is a QPointer, so a destroyed button reads as null and a new one is made on the
    // next call.
    if (!m_subBtn) {
        auto* button = new platform::Button(m_submit.type);
        button->setTitle(m_submit.title);
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::systemFont(18));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an_view")).stretchableWithLeftCapWidth(20, 20));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("an")).stretchableWithLeftCapWidth(20, 20),
                                   platform::Button::Disabled);
        // The press reaches the subclass through submit(); the button has no other action.
        button->addTarget([this] { submit(); });
        m_subBtn = button;
        // Return in the form's fields submits it.
        setDefaultButton(button);
    }
    return m_subBtn;
}

QWidget* SubmitFormViewController::footerView()
{
    if (!m_footerView) {
        QWidget* footer = clearView();
        // On the first call the footer takes the view's current width; viewWillLayoutSubviews
        // corrects it once the real width is known.
        footer->resize(int(view()->width()), int(m_submit.footerHeight));
        // The button lives inside the footer, so it scrolls with the table below the rows.
        subBtn()->setParent(footer);
        subBtn()->show();
        m_footerView = footer;
    }
    return m_footerView;
}

void SubmitFormViewController::setFormRows(const QList<platform::TableViewCell*>& rows,
                                           const QList<platform::TextField*>& fields)
{
    m_rows.clear();
    for (platform::TableViewCell* row : rows)
        m_rows.append(row);
    // The footer and button are built here if they do not exist yet, so the button is ready before
    // it is bound below.
    tableView()->setTableFooterView(footerView());
    // From now on the button is enabled only while every one of the given fields holds text.
    platform::ButtonEnabler::bindAllNonEmpty(subBtn(), fields);
}

void SubmitFormViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    QWidget* footer = footerView();
    // Only a width change resizes the footer and hands it to the table again; otherwise a layout
    // pass only places the button.
    if (footer->width() != int(W)) {
        footer->resize(int(W), int(m_submit.footerHeight));
        tableView()->setTableFooterView(footer);
    }
    // With a 375-point view the button spans x 10–365, 355 wide and 45 high. For the binding form
    // (top 20, footerHeight 100) it fills y 20–65 of its footer.
    subBtn()->setFrame(QRectF(10, m_submit.top, W - 20, 45));
}

int SubmitFormViewController::numberOfRowsInSection(platform::TableView*, int)
{
    return int(m_rows.size());
}

platform::TableViewCell* SubmitFormViewController::cellForRowAtIndexPath(platform::TableView*,
                                                                        const platform::IndexPath& indexPath)
{
    // QList::value gives null for a row outside the list instead of reading past it.
    return m_rows.value(indexPath.row);
}

double SubmitFormViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return kRowHeight;
}
