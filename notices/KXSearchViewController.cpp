// The notice search: keyword search on the notice server and the sender-type buttons.
#include "notices/KXSearchViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "notices/MessageTypeSearchResultViewController.h"
#include "notices/NoticeGroupList.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/SearchResultChatListCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>

using platform::availableStringValue;
using platform::boolValue;

namespace {

// Width of the cancel button at the right end of the navigation bar.
constexpr double kCancelWidth = 60;
constexpr double kTypeButtonWidth = 80;
// Each type tile is 80 by 100 and sits 50 below the top of the view.
constexpr double kTypeButtonHeight = 100;
constexpr double kTypeButtonTop = 50;
// A type button's tag: the sender type it lists.
constexpr char kTagProperty[] = "tag";

struct TypeButtonInfo {
    int tag;
    const char* title;
    const char* image;
};
// Tags 10, 11 and 12 are the sender types each tile lists. Tag 12 also gathers type 1 in
// searchLocalDataByType.
const TypeButtonInfo kTypeButtons[] = {
    {10, "校级通知", "sousuo_xj"},
    {11, "院级通知", "sousuo_yj"},
    {12, "其它通知", "sousuo_qt"},
};

// The sender's name is read from the record's from_info map. It labels result rows and titles the
// chat opened from a row.
QString senderName(const QVariantMap& item)
{
    return availableStringValue(item.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name")));
}

// A sender-type tile: its picture in its own colours in the upper 60 points,
// its title centred below in the tint, dimmed while pressed.
class TypeTileButton : public platform::Button {
public:
    using platform::Button::Button;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The opacity covers both picture and title while pressed, and is restored before the
        // focus ring so the ring is always drawn at full strength.
        if (isDown())
            p.setOpacity(0.3);
        const platform::Image picture = image(Normal);
        // The picture area is the top of the tile less 10 on each side and less the 40 at the
        // bottom kept for the title.
        const QRectF room(10, 0, width() - 20, height() - 40);
        if (!picture.isNull()) {
            QSizeF size = picture.size();
            // A picture is only scaled down, keeping its aspect ratio, never enlarged; it is then
            // centred in that area.
            if (size.width() > room.width() || size.height() > room.height())
                size.scale(room.size(), Qt::KeepAspectRatio);
            picture.draw(p, QRectF(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2,
                                   size.width(), size.height()));
        }
        p.setFont(titleFont());
        p.setPen(titleColor(Normal));
        p.drawText(QRectF(0, 65, width(), height() - 70), Qt::AlignHCenter | Qt::AlignVCenter, currentTitle());
        p.setOpacity(1);
        if (hasFocus())
            paintFocusRing(p, this);
    }
};

} // namespace

KXSearchViewController::KXSearchViewController(QObject* parent) : platform::ViewController(parent) {}

KXSearchViewController::~KXSearchViewController()
{
    // Observers are removed first so that no keyboard notification reaches this object while its
    // members are being destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // They live in the navigation bar, which may outlast this screen.
    delete m_searchBar.data();
    // The QPointers are null if the bar has already deleted these, so the deletes then do nothing.
    delete m_searchCancelBtn.data();
    // The recognizer is deleted here only while no view holds it.
    if (m_dismissTap && !m_dismissTap->view())
        delete m_dismissTap.data();
}

// Maps a tile's tag to its button; any other tag gives null.
platform::Button* KXSearchViewController::messageTypeBtn(int tag) const
{
    switch (tag) {
    case 10: return m_messageType10Btn;
    case 11: return m_messageType11Btn;
    case 12: return m_messageType12Btn;
    default: return nullptr;
    }
}

// ---- Views -------------------------------------------------------------------

void KXSearchViewController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    view()->setBackgroundColor(Qt::white);
    QPointer<KXSearchViewController> self(this);

    if (platform::NavigationController* nav = navigationController()) {
        // Edge-swipe back is turned off while the search is open.
        nav->setInteractivePopGestureEnabled(false);
        platform::NavigationBar* bar = nav->navigationBar();
        // The search bar and the cancel button are created only when there is a navigation
        // controller. Without one both stay null, and every later use checks for that.
        m_searchBar = new platform::SearchBar(bar);
        m_searchBar->setPlaceholder(QStringLiteral("搜索"));
        m_searchBar->setTintColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#2dc5ff")));
        m_searchBar->setDelegate(this);
        m_searchCancelBtn = new platform::Button(platform::Button::System, bar);
        m_searchCancelBtn->setObjectName(QStringLiteral("searchCancelBtn"));
        m_searchCancelBtn->setTitle(QStringLiteral("取消"));
        m_searchCancelBtn->setTitleFont(platform::Font::systemFont(17));
        m_searchCancelBtn->setTitleColor(Qt::white);
        // Each callback holds a QPointer to the screen, so a callback that runs after the screen
        // is gone does nothing.
        m_searchCancelBtn->addTarget([self] {
            if (self)
                self->searchCancelBtnTouched();
        });
    }

    for (const TypeButtonInfo& info : kTypeButtons) {
        auto* button = new TypeTileButton(platform::Button::System, view());
        button->setProperty(kTagProperty, info.tag);
        button->setTitle(QString::fromUtf8(info.title));
        button->setImage(platform::Image::named(QString::fromLatin1(info.image)));
        button->setTitleColor(platform::SystemColors::lightGrayColor());
        button->resize(int(kTypeButtonWidth), int(kTypeButtonHeight));
        button->addTarget([self, button] {
            if (self)
                self->messageTypeBtnTouched(button);
        });
        (info.tag == 10 ? m_messageType10Btn : info.tag == 11 ? m_messageType11Btn : m_messageType12Btn) = button;
    }

    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("searchResultTableView"));
    m_tableView->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    // An empty footer view keeps the table from drawing filler rows below the last result.
    m_tableView->setTableFooterView(new platform::View);
    m_tableView->registerCellClass(SearchResultChatListCell::kReuseIdentifier, [] {
        return new SearchResultChatListCell(platform::TableViewCellStyle::Subtitle,
                                            SearchResultChatListCell::kReuseIdentifier);
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The table stays hidden, and the tiles stay visible, until the first search returns.
    m_tableView->hide();

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::WillShowNotification, [self](const platform::Notification&) {
        if (self)
            self->keyboardWillShow();
    });
    center.addObserver(this, platform::Keyboard::WillHideNotification, [self](const platform::Notification&) {
        if (self)
            self->keyboardWillHide();
    });
    // The search field takes the keys as soon as the screen loads.
    if (m_searchBar)
        m_searchBar->becomeFirstResponder();
}

void KXSearchViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Undoes the hiding done in viewWillDisappear when the user comes back to this screen.
    if (m_searchBar)
        m_searchBar->show();
    if (m_searchCancelBtn)
        m_searchCancelBtn->show();
}

void KXSearchViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Screens pushed from here show a plain navigation bar.
    if (m_searchBar)
        m_searchBar->hide();
    if (m_searchCancelBtn)
        m_searchCancelBtn->hide();
}

void KXSearchViewController::viewWillLayoutSubviews()
{
    const double w = view()->width();
    if (m_searchCancelBtn) {
        const double barWidth = m_searchCancelBtn->parentWidget()->width();
        // The cancel button and the search bar fill the bar's lower part, below the status area.
        const double top = platform::NavigationBar::kTotalHeight - platform::NavigationBar::kBarHeight;
        m_searchCancelBtn->setFrame(QRectF(barWidth - kCancelWidth, top, kCancelWidth, platform::NavigationBar::kBarHeight));
        // The search bar runs from x = 10 up to the cancel button's left edge.
        m_searchBar->setFrame(QRectF(10, top, m_searchCancelBtn->x() - 10, platform::NavigationBar::kBarHeight));
        m_searchBar->raise();
        m_searchCancelBtn->raise();
    }
    // Spreads the three tiles with equal gaps. For example, a view 375 wide gives a gap of (375 −
    // 240) / 4 = 33.75, with tiles at x 33.75, 147.5 and 261.25.
    const double sideX = (w - 3 * kTypeButtonWidth) / 4;
    // The tiles are used without a null check; viewDidLoad always creates all three, and it runs
    // before layout.
    m_messageType10Btn->setFrame(QRectF(sideX, kTypeButtonTop, kTypeButtonWidth, kTypeButtonHeight));
    m_messageType11Btn->setFrame(
        QRectF((w - kTypeButtonWidth) / 2, kTypeButtonTop, kTypeButtonWidth, kTypeButtonHeight));
    m_messageType12Btn->setFrame(
        QRectF(w - sideX - kTypeButtonWidth, kTypeButtonTop, kTypeButtonWidth, kTypeButtonHeight));
    m_tableView->setGeometry(view()->rect());
    if (m_tipLabel)
        m_tipLabel->setFrame(QRectF(QPointF(0, 0), QSizeF(m_tableView->size())));
}

// The result table lies over the type buttons; covered, they are out of
// reach of Tab and of screen readers too.
void KXSearchViewController::setResultsShown(bool shown)
{
    m_tableView->setVisible(shown);
    for (int tag : {10, 11, 12})
        messageTypeBtn(tag)->setVisible(!shown);
}

// ---- Keyboard -----------------------------------------------------------------

void KXSearchViewController::keyboardWillShow()
{
    // A notification can arrive before this view exists; in that case there is nothing to attach
    // the recognizer to.
    if (!isViewLoaded())
        return;
    // The recognizer is created once and then reused across keyboard appearances.
    if (!m_dismissTap) {
        QPointer<KXSearchViewController> self(this);
        m_dismissTap = new platform::TapGestureRecognizer([self](platform::GestureRecognizer* recognizer) {
            if (self)
                self->tapAnywhereSearchVCToDismissKeyboard(recognizer);
        });
    }
    // Attaching it only when it is free keeps repeated show notifications from adding it twice.
    if (!m_dismissTap->view())
        platform::GestureRecognizer::addToView(view(), m_dismissTap);
}

void KXSearchViewController::keyboardWillHide()
{
    // Detaches it but keeps it, so the next keyboard appearance can reuse it.
    if (m_dismissTap && m_dismissTap->view())
        platform::GestureRecognizer::removeFromView(m_dismissTap);
}

void KXSearchViewController::tapAnywhereSearchVCToDismissKeyboard(platform::GestureRecognizer*)
{
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}

// ---- Search -------------------------------------------------------------------

void KXSearchViewController::searchBarTextDidChange(platform::SearchBar*, const QString& text)
{
    // The old results stay until the next successful search.
    if (text.isEmpty())
        setResultsShown(false);
}

void KXSearchViewController::searchBarSearchButtonClicked(platform::SearchBar* searchBar)
{
    // The keyboard closes even when the field is empty, but an empty field sends no request.
    searchBar->resignFirstResponder();
    if (searchBar->text().isEmpty())
        return;
    doApiUserNoticeSearch();
}

void KXSearchViewController::doApiUserNoticeSearch()
{
    if (!m_searchBar)
        return;
    // Sent as typed, spaces and all.
    const QString keyword = m_searchBar->text();
    // The busy overlay covers the view until the reply arrives.
    const platform::ProgressHUDHandle overlay = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXSearchViewController> self(this);
    KXAPIManager::apiUserNoticeSearchWithkeyword(
        keyword, [self, overlay, keyword](const platform::RequestError& error, const QVariant& reply, bool,
                                          const platform::RequestHandle&) {
            // The overlay is hidden first, on every path through the reply.
            overlay.hide();
            if (error) {
                // The toasts here show whether or not the screen is still open; only the rows wait
                // for the check below.
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (!boolValue(envelope.value(QStringLiteral("success")))) {
                showToastMessag(availableStringValue(envelope.value(QStringLiteral("error"))));
                return;
            }
            // A reply that arrives after cancel, or after this screen is destroyed, changes
            // nothing.
            if (!self || self->m_closed)
                return;
            // The rows are replaced whole by the server's data list, which may be empty.
            self->m_dataSource = envelope.value(QStringLiteral("data")).toList();
            // Rows name the keyword that found them, not what was typed since.
            self->m_searchedKeyword = keyword;
            self->refreshTableViewWithSearchDataResult();
        });
}

void KXSearchViewController::refreshTableViewWithSearchDataResult()
{
    // The table is reloaded before it is shown, so the old rows never flash.
    m_tableView->reloadData();
    setResultsShown(true);
    if (!m_dataSource.isEmpty()) {
        if (m_tipLabel)
            m_tipLabel->hide();
        // The search key ended editing: the results take the keys, with the
        // ring on the first row, as if Tab had brought the focus there.
        if (!QApplication::focusWidget())
            m_tableView->setFocus(Qt::TabFocusReason);
        return;
    }
    // The tip label is created on the first empty result, added to the table, and reused
    // afterwards.
    if (!m_tipLabel) {
        m_tipLabel = new platform::Label;
        m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
        m_tipLabel->setNumberOfLines(16);
        m_tipLabel->setTextColor(platform::SystemColors::darkGrayColor());
        m_tipLabel->setTextAlignment(Qt::AlignHCenter);
        m_tipLabel->setFrame(QRectF(QPointF(0, 0), QSizeF(m_tableView->size())));
        m_tableView->addSubview(m_tipLabel);
    }
    // Names the keyword of the search that found nothing, not what is now in the field.
    m_tipLabel->setText(QStringLiteral("没有找到与\"%1\"相关的内容").arg(m_searchedKeyword));
    m_tipLabel->show();
    // Raised above any rows the table may have drawn.
    m_tipLabel->raise();
}

// ---- Type buttons and cancel ---------------------------------------------------------

QVariantList KXSearchViewController::searchLocalDataByType(int type) const
{
    QVariantList groups;
    // With no local store the list is empty, and the pushed list shows no groups.
    if (!m_localDataSource)
        return groups;
    // The store's own lock is held for the whole scan, so no other thread can change its records
    // meanwhile.
    QMutexLocker locker(&m_localDataSource->lock());
    for (const QVariant& record : m_localDataSource->records()) {
        const qint64 groupType = platform::integerValue(
            record.toMap().value(QStringLiteral("from_info")).toMap().value(QStringLiteral("type")));
        // For example, type 11 keeps only records of type 11, while type 12 keeps records of type
        // 12 and also those of type 1.
        if (groupType == type || (type == 12 && groupType == 1))
            groups.append(record);
    }
    return groups;
}

void KXSearchViewController::messageTypeBtnTouched(platform::Button* button)
{
    if (!button)
        return;
    // Leaves the results as they are; coming back shows an empty field.
    if (m_searchBar) {
        m_searchBar->setText(QString());
        m_searchBar->resignFirstResponder();
    }
    platform::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto* list = new MessageTypeSearchResultViewController;
    // The tile's tag, read back from its property, picks which groups the pushed list shows; the
    // tile's title becomes the list's title.
    list->setDataSource(searchLocalDataByType(button->property(kTagProperty).toInt()));
    list->setTitle(button->currentTitle());
    // The pushed screen gets this screen's vcDelegate.
    list->setVcDelegate(vcDelegate());
    nav->pushViewController(list, true);
}

void KXSearchViewController::searchCancelBtnTouched()
{
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
    // Set before dismissing, so a search reply that arrives later is dropped in
    // doApiUserNoticeSearch.
    m_closed = true;
    // The search leaves with the navigation controller it was presented in.
    dismissViewControllerAnimated(false);
}

// ---- Result table -------------------------------------------------------------------

int KXSearchViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // One row per record in the last successful search.
    return int(m_dataSource.size());
}

platform::TableViewCell* KXSearchViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                       const platform::IndexPath& indexPath)
{
    // The cast relies on the identifier being registered in viewDidLoad for
    // SearchResultChatListCell only.
    auto* cell = static_cast<SearchResultChatListCell*>(
        tableView->dequeueReusableCell(SearchResultChatListCell::kReuseIdentifier, indexPath));
    // value() gives an empty map for an out-of-range row, so the row then shows an empty name.
    const QVariantMap item = m_dataSource.value(indexPath.row).toMap();
    const QString name = senderName(item);
    cell->textLabel()->setText(name);
    cell->avatarButton()->setBackgroundImage(GVGlobalConfig::colorImageForFirstLetterWithString(name));
    // A count that cannot be true (negative, a fraction, beyond 32 bits)
    // shows as a missing one.
    const std::optional<qint64> count = platform::countValue(item.value(QStringLiteral("s_count")));
    // The keyword goes with the count, so the row can name the search it answers.
    cell->setMatchCount(count ? QString::number(*count) : QString(), m_searchedKeyword);
    // Laid out at once, because name and count change the cell's content.
    cell->layoutSubviews();
    return cell;
}

double KXSearchViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                       const platform::IndexPath& indexPath)
{
    return SearchResultChatListCell::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

void KXSearchViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                     const platform::IndexPath& indexPath)
{
    // The selection is cleared with an animation before anything else, even when nothing opens.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap item = m_dataSource.value(indexPath.row).toMap();
    platform::NavigationController* nav = navigationController();
    // An empty record or a missing navigation controller opens nothing.
    if (item.isEmpty() || !nav)
        return;
    // The chat is built by name from the record's from_id and mnids. If creation fails it returns
    // null and nothing is pushed.
    auto* chat = QMDemoParloMessageTableViewController::createByName(
        QStringLiteral("initWithFromId:mnids:"),
        {item.value(QStringLiteral("from_id")), item.value(QStringLiteral("mnids"))});
    if (!chat)
        return;
    chat->setTitle(senderName(item));
    // The chat gets the same vcDelegate as this screen and is titled with the sender's name.
    chat->setVcDelegate(vcDelegate());
    nav->pushViewController(chat, true);
}
