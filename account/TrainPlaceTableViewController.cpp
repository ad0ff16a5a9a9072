/*
 * Implements the row used for each end of the train journey and the screen that edits the journey.
 * The controller dequeues exactly two of these rows once and keeps them as fixed form rows,
 * filling them from the shared place-selection element. When the form is submitted, the typed
 * texts are written back into that same element, the form cell showing it is refreshed, and the
 * app pops back to the root screen. Editability is read from m_canChangeTrain only when the view
 * loads.
 */
#include "account/TrainPlaceTableViewController.h"

#include "account/AccountStyle.h"
#include "account/NIPlaceSelectionElement.h"
#include "account/NISelectionElement.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("TrainPlaceTableViewCell");
const QString kTips = QStringLiteral("注意：火车乘车区间原则上不让改，首次填写请慎重填写。"
                                     "若个别确实因为家庭地址附近新增动车站直接到信息化建设办公室306房间信息中心进行办理。");

} // namespace

TrainPlaceTableViewCell::TrainPlaceTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                                 QWidget* parent)
    : BindingTableViewCell(style, reuseIdentifier, parent)
{
    textField()->setTextAlignment(Qt::AlignRight);
    textField()->setUserInteractionEnabled(true);
    textField()->setTextColor(account::kFormValueColor);
    textLabel()->setFont(platform::Font::boldSystemFont(18));
}

void TrainPlaceTableViewCell::setTextFieldEditEnable(bool enable)
{
    // When disabled, the value is drawn black at alpha 204 of 255 instead of the form colour, and
    // touches are refused.
    textField()->setTextColor(enable ? account::kFormValueColor : QColor(0, 0, 0, 204));
    textField()->setUserInteractionEnabled(enable);
}

void TrainPlaceTableViewCell::layoutSubviews()
{
    BindingTableViewCell::layoutSubviews();
    // The label is forced to 100 wide. For a content width of 375 and a label starting at x 15,
    // its right edge is 115, so width = 375 − 115 − 20 = 240. The field then starts at 375 − 10 −
    // 240 = 125, leaving a 10-pixel gap on each side. The field is as tall as the content and is
    // centred on the label's midline.
    const QRectF content = contentView()->rect();
    QRectF label = textLabel()->frame();
    label.setWidth(100);
    textLabel()->setFrame(label);
    const qreal width = content.width() - label.right() - 20;
    textField()->setFrame(QRectF(content.width() - 10 - width, label.center().y() - content.height() / 2, width,
                                 content.height()));
}

// Keeps the element shared with the calling form, so edits made here are seen by that form. The
// cell and root screen are held through QPointer and may be null by the time of submission.
TrainPlaceTableViewController::TrainPlaceTableViewController(const std::shared_ptr<NIPlaceSelectionElement>& element,
                                                             NIPlaceSelectionElementCell* cell,
                                                             platform::ViewController* rootVc)
    : SubmitFormViewController({QStringLiteral("确定"), 90, platform::Button::System, 158},
                               platform::TableViewStyle::Grouped, nullptr),
      m_element(element), m_elementCell(cell), m_rootVc(rootVc)
{
    setTitle(QStringLiteral("火车优惠区间"));
}

platform::Label* TrainPlaceTableViewController::tipsLabel()
{
    // Created once, on first use, and re-created only if the QPointer has gone null. numberOfLines
    // 0 lets the long notice wrap onto as many lines as it needs.
    if (!m_tipsLabel) {
        auto* label = new platform::Label;
        label->setNumberOfLines(0);
        label->setFont(platform::Font::systemFont(14));
        label->setTextColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#a6a6a6")));
        label->setText(kTips);
        m_tipsLabel = label;
    }
    return m_tipsLabel;
}

void TrainPlaceTableViewController::viewDidLoad()
{
    SubmitFormViewController::viewDidLoad();
    platform::TableView* table = tableView();
    // The factory must be registered before the two dequeues below, because they ask for this
    // identifier.
    table->registerCellClass(kCellIdentifier, [] {
        return new TrainPlaceTableViewCell(platform::TableViewCellStyle::Subtitle, kCellIdentifier);
    });
    m_placeFromCell = qobject_cast<TrainPlaceTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    m_placeToCell = qobject_cast<TrainPlaceTableViewCell*>(table->dequeueReusableCell(kCellIdentifier));
    struct End { TrainPlaceTableViewCell* cell; QString label; std::optional<QString> text; };
    const std::optional<QString> none;
    // A null element leaves both texts as the empty optional, so value_or shows empty fields.
    for (const End& end : {End{m_placeFromCell, QStringLiteral("出发地"), m_element ? m_element->placeFrom() : none},
                           End{m_placeToCell, QStringLiteral("终点"), m_element ? m_element->placeTo() : none}}) {
        end.cell->textLabel()->setText(end.label);
        end.cell->textField()->setAccessibleName(end.label);
        end.cell->textField()->setText(end.text.value_or(QString()));
        // m_canChangeTrain is read only here, so setCanChangeTrain must be called before the view
        // loads; changing it later affects only subBtnTouched and not the fields or the button.
        end.cell->setTextFieldEditEnable(m_canChangeTrain);
    }
    // The notice goes first, the button over it.
    tipsLabel()->setParent(footerView());
    tipsLabel()->show();
    setFormRows({m_placeFromCell, m_placeToCell}, {m_placeFromCell->textField(), m_placeToCell->textField()});
    subBtn()->raise();
    // A read-only journey hides the button. submit() also routes to subBtnTouched, and the guard
    // there stops that path too.
    subBtn()->setHidden(!m_canChangeTrain);
}

void TrainPlaceTableViewController::viewWillLayoutSubviews()
{
    SubmitFormViewController::viewWillLayoutSubviews();
    const QRectF button = subBtn()->frame();
    // Runs after the base layout so the button frame is current; the notice takes the button's x
    // and width, at y 8 and 70 high.
    tipsLabel()->setFrame(QRectF(button.x(), 8, button.width(), 70));
}

double TrainPlaceTableViewController::heightForFooterInSection(platform::TableView*, int)
{
    // Every section footer gets a near-zero height, whatever the section.
    return 0.01;
}

void TrainPlaceTableViewController::subBtnTouched()
{
    // Covers both the button and the submit() path. Without a change right or an element, nothing
    // is written and the screen stays open.
    if (!m_canChangeTrain || !m_element)
        return;
    // Both ends as typed: spaces belong to what the student entered.
    m_element->setPlaceFrom(m_placeFromCell->textField()->text());
    m_element->setPlaceTo(m_placeToCell->textField()->text());
    // The new texts reach the form's own cell here. The texts are already in the element even if
    // the pop below does not happen.
    refreshCellShowingElement(m_elementCell, m_element);
    platform::NavigationController* nav = navigationController();
    // Without a navigation controller or a live root screen, the screen simply stays open after
    // saving.
    if (nav && m_rootVc)
        nav->popToViewController(m_rootVc, true);
}
