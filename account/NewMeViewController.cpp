/*
 * Shows the "me" tab as a grouped table with three sections: one header row with the avatar and
 * name, then two sections of rows taken from kRows. The student summary in m_studentInfo is read
 * from the cache when the view loads, fetched again each time it appears, and saved back to the
 * cache whenever reloadStudentInfoData replaces it. A scanned text goes to a web screen or a text
 * page, depending on scanAddressForText. A new avatar goes from MediaPicker to uploadAvatarImage
 * and then to the upload API, whose reply updates "Photo" in the summary. Every new screen is
 * pushed through pushScreen, which falls back to the parent's navigation stack.
 */
#include "account/NewMeViewController.h"

#include "account/AccountReply.h"
#include "account/AccountStyle.h"
#include "account/PersonalInfoViewController.h"
#include "account/SettingsViewController.h"
#include "account/VerifiedMobileViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIColorUtil.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Values.h"
#include "platform/services/MediaPicker.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/TableView.h"

#include <QBuffer>
#include <QImage>

namespace {

// The reuse identifiers: both are registered in viewDidLoad and dequeued in cellForRowAtIndexPath.
const QString kHeaderIdentifier = QStringLiteral("UserHeaderTableViewCell");
const QString kRowIdentifier = QStringLiteral("Cell0");

// The image name and title of a plain row; section s uses kRows[s − 1]. The null pair at
// kRows[1][2] is never reached, because section 2 has two rows.
struct Row {
    const char* image;
    const char* title;
};
// Sections 1 and 2; section 0 is the header.
const Row kRows[2][3] = {{{"wo_sc2", "收藏"}, {"veri_phone_number", "手机号码"}, {"wo_sz", "设置"}},
                         {{"q_code", "扫一扫"}, {"wo_fk", "意见反馈"}, {nullptr, nullptr}}};

QWidget* clearView()
{
    // A new transparent view is made on each call, for section headers and footers.
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    return view;
}

} // namespace

NewMeViewController::NewMeViewController(QObject* parent)
    : platform::TableViewController(platform::TableViewStyle::Grouped, parent)
{
}

platform::BarButtonItem* NewMeViewController::rightBarButtonItem()
{
    if (!m_rightBarButtonItem) {
        // Parented to this controller, so it lives as long as the controller does. Tapping it
        // opens the scanner.
        m_rightBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("q_code")),
                                                           [this] { scanWithQQStyle(); }, this);
        m_rightBarButtonItem->setAccessibilityLabel(QStringLiteral("扫一扫"));
    }
    return m_rightBarButtonItem;
}

void NewMeViewController::pushScreen(platform::ViewController* screen)
{
    if (!screen)
        return;
    // The tab sits inside the tab shell; pushes go to the stack holding it.
    platform::NavigationController* nav = navigationController();
    if (!nav && parentViewController())
        nav = parentViewController()->navigationController();
    if (nav)
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void NewMeViewController::scanWithQQStyle()
{
    // The scanner is created by class name. If that fails, the tap does nothing.
    platform::ViewController* scanner = createByName(QStringLiteral("SubZNPScanViewController"));
    if (!scanner)
        return;
    scanner->setProperty("style", QVariant::fromValue(scanViewStyle()));
    // Hands this controller to the scanner as its scan delegate.
    scanner->setProperty("scanDelegate", QVariant::fromValue<QObject*>(this));
    scanner->setProperty("isQQSimulator", true);
    scanner->setProperty("isVideoZoom", true);
    pushScreen(scanner);
}

ScanViewStyle NewMeViewController::scanViewStyle()
{
    ScanViewStyle style;
    style.centerUpOffset = 44;
    style.photoframeAngleStyle = ScanViewStyle::CornerOuter;
    style.photoframeLineW = 6;
    style.photoframeAngleW = 24;
    style.photoframeAngleH = 24;
    style.anmiationStyle = ScanViewStyle::AnimationLineMove;
    style.animationImage = QStringLiteral("CodeScan.bundle/qrcode_scan_light_green");
    return style;
}

void NewMeViewController::scanSuccResult(const ScanResult& result)
{
    const QString text = result.strScanned;
    // Only web addresses reach the web view; "cli" goes only to the app's own
    // hosts, matched by scheme, host and port rather than by text.
    if (scanAddressForText(text).isEmpty()) {
        // An empty address means the text is not an openable web address, so the raw text is shown
        // on a page titled as the scan result.
        platform::ViewController* page = createByName(QStringLiteral("KXDisplayTextViewController"));
        if (!page)
            return;
        page->setTitle(QStringLiteral("扫描结果"));
        page->setProperty("contentText", text);
        pushScreen(page);
        return;
    }
    // The address is worked out again here; if the web screen cannot be created, nothing is
    // pushed.
    if (platform::ViewController* web = platform::WebViewLoader::createScreen(
            QStringLiteral("KXWebJsbridgeQzWebViewController"), QUrl(scanAddressForText(text))))
        pushScreen(web);
}

QString NewMeViewController::scanAddressForText(const QString& text)
{
    // Both checks must pass. Addresses on the app's own hosts come back signed, and any other
    // address is returned unchanged.
    if (!GVGlobalConfig::validateUrl(text) || !GVGlobalConfig::isOpenableWebUrl(text))
        return QString();
    return GVGlobalConfig::isAppOwnHostUrl(text) ? GVGlobalConfig::signedUrlString(text) : text;
}

void NewMeViewController::avatarButtonTouched()
{
    showClicked();
}

void NewMeViewController::showClicked()
{
    // The picker's callback may run after this controller is gone, so it goes through a guarded
    // pointer and does nothing then.
    QPointer<NewMeViewController> self(this);
    platform::NavigationController* nav = navigationController();
    if (!nav && parentViewController())
        nav = parentViewController()->navigationController();
    // The picker is shown over the navigation view when there is one, and otherwise over this
    // controller's view.
    QWidget* host = nav ? nav->view() : view();
    auto* picker = new platform::MediaPicker(
        host, this, true,
        [self](const QImage& cropped) {
            if (self)
                self->uploadAvatarImage(cropped);
        });
    picker->showSheet();
}

QString NewMeViewController::infoText(const char* key) const
{
    // Looks the key up in the held summary.
    return platform::availableStringValue(m_studentInfo.value(QLatin1String(key)));
}

void NewMeViewController::viewDidLoad()
{
    setTitle(QStringLiteral("我"));
    platform::TableView* table = tableView();
    table->setShowsVerticalScrollIndicator(false);
    // The separator color is the same as the grouped background color.
    table->setSeparatorColor(account::kGroupTableViewBackground);
    table->registerCellClass(kHeaderIdentifier, [] {
        return new UserHeaderTableViewCell(platform::TableViewCellStyle::Subtitle, kHeaderIdentifier);
    });
    table->registerCellClass(kRowIdentifier, [] {
        return new platform::TableViewCell(platform::TableViewCellStyle::Value1, kRowIdentifier);
    });
    // Screens pushed from here get a back button with an empty title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // Shows the cached summary straight away, before any network reply.
    refreshLocalStudentSimpleInfo();
}

void NewMeViewController::viewWillAppear(bool animated)
{
    platform::TableViewController::viewWillAppear(animated);
    // Fetches again on every appearance, without an overlay.
    doApiGetStudentSimpleInfoShowHud(false);
}

void NewMeViewController::refreshLocalStudentSimpleInfo()
{
    const QVariant cached = KXDataCacheManager::dataInfoCacheWithCurrentUserSimpleDataInfo();
    // Only a cached map replaces the summary; anything else leaves it unchanged.
    if (cached.typeId() == QMetaType::QVariantMap)
        m_studentInfo = cached.toMap();
}

void NewMeViewController::doApiGetStudentSimpleInfoShowHud(bool showHud)
{
    // Only one fetch runs at a time; a call made while a fetch is running does nothing.
    if (m_loading)
        return;
    m_loading = true;
    platform::ProgressHUDHandle busy;
    if (showHud)
        busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<NewMeViewController> self(this);
    // The requester is captured so that a reply arriving after an account switch is dropped.
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(
        [self, busy, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                const platform::RequestHandle&) {
            // The overlay is hidden before the self check, so it goes away even if the controller
            // was destroyed.
            busy.hide();
            if (!self)
                return;
            // The guard is cleared before the user check, so a stale reply still allows the next
            // fetch.
            self->m_loading = false;
            if (!UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;   // another student's summary
            // Only a reply that account::succeededEnvelope accepts goes on.
            const std::optional<QVariantMap> envelope = account::succeededEnvelope(error, reply);
            if (!envelope)
                return;
            const QVariant info = envelope->value(QStringLiteral("ReturnObj"));
            // A summary that is no object would wipe the one held; keep that.
            if (info.typeId() == QMetaType::QVariantMap)
                self->reloadStudentInfoData(info.toMap());
        });
}

void NewMeViewController::reloadStudentInfoData(const QVariantMap& info)
{
    m_studentInfo = info;
    // The table reloads only if the view is loaded, but the summary is always stored and cached.
    if (isViewLoaded())
        tableView()->reloadData();
    KXDataCacheManager::saveCurrentUserSimpleDataInfoCacheWithData(info);
}

void NewMeViewController::uploadAvatarImage(const QImage& cropped)
{
    // Ignores empty images, which also keeps a zero side out of the division below.
    if (cropped.isNull() || cropped.width() <= 0 || cropped.height() <= 0)
        return;
    // The longer side becomes 500. For example, 1000×800 gives min(0.5, 0.625) = 0.5 and so
    // 500×400; 200×100 gives 2.5 and so 500×250.
    const double factor = std::min(500.0 / cropped.width(), 500.0 / cropped.height());
    const QImage scaled = cropped.scaled(qRound(cropped.width() * factor), qRound(cropped.height() * factor),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Converted to RGB32 so that any alpha is dropped, then saved as JPEG at quality 100 into
    // jpeg.
    scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 100);
    // The server expects this file name whatever the data.
    const QVariantMap form{{QStringLiteral("FileName"), QStringLiteral("Avatar.png")},
                           {QStringLiteral("File"), QString::fromLatin1(jpeg.toBase64())}};
    platform::ProgressHUD* busy = MBProgressHUDAdd::showMessag(QStringLiteral("请稍候..."), view());
    const platform::ProgressHUDHandle handle(busy);
    QPointer<NewMeViewController> self(this);
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiUploadAvatarWithFormEntry(
        form, [self, handle, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                        const platform::RequestHandle&) {
            // The overlay is hidden first, whoever is signed in now.
            handle.hide();
            if (!UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;   // the student who chose the picture has signed out
            const std::optional<QVariantMap> envelope = account::receivedEnvelope(error, reply);
            if (!envelope)
                return;
            const QString message = account::replyMessage(*envelope);
            // The summary is updated only if the controller still exists and the reply succeeded,
            // but the message is shown in any case.
            if (self && account::replySucceeded(*envelope)) {
                // With no summary held there is nothing to put the address in;
                // the next appearance refetches it.
                if (!self->m_studentInfo.isEmpty()) {
                    // A copy with the new "Photo" goes through reloadStudentInfoData, so the table
                    // and the cache both get it.
                    QVariantMap info = self->m_studentInfo;
                    info.insert(QStringLiteral("Photo"),
                                platform::availableStringValue(envelope->value(QStringLiteral("ReturnObj"))));
                    self->reloadStudentInfoData(info);
                }
            }
            showToastMessag(message);
        });
}

int NewMeViewController::numberOfSectionsInTableView(platform::TableView*)
{
    return 3;
}

int NewMeViewController::numberOfRowsInSection(platform::TableView*, int section)
{
    // Row counts are 1 for the header, 3 for section 1 and 2 for section 2.
    return section == 0 ? 1 : section == 1 ? 3 : 2;
}

platform::TableViewCell* NewMeViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                   const platform::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = qobject_cast<UserHeaderTableViewCell*>(tableView->dequeueReusableCell(kHeaderIdentifier));
        // The header cell's delegate is this controller, which is how avatarButtonTouched reaches
        // showClicked.
        cell->setDelegate(this);
        cell->textLabel()->setText(infoText("Name"));
        // The avatar is loaded from the summary's "Photo" address, with the named image passed as
        // the default.
        platform::ImageLoader::shared()->setImageWithURL(cell->avatarButton(), QUrl(infoText("Photo")),
                                                         platform::Button::Normal,
                                                         platform::Image::named(QStringLiteral("wo_toux")));
        return cell;
    }
    platform::TableViewCell* cell = tableView->dequeueReusableCell(kRowIdentifier);
    // For example, index path (2, 1) maps to kRows[1][1].
    const Row& row = kRows[indexPath.section - 1][indexPath.row];
    cell->setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    // A light grey selected background is set each time a cell is dequeued.
    auto* selected = new platform::ImageView;
    selected->setImage(UIColorUtil::color2Image(QColor(242, 242, 242)));
    cell->setSelectedBackgroundView(selected);
    cell->imageView()->setImage(platform::Image::named(QLatin1String(row.image)));
    cell->textLabel()->setText(QString::fromUtf8(row.title));
    // Only row 1 of section 1 shows the bound phone. Every other row clears its detail, because
    // the cells are reused.
    cell->detailTextLabel()->setText(indexPath.section == 1 && indexPath.row == 1 ? infoText("BindTelephone")
                                                                                  : QString());
    return cell;
}

double NewMeViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath& indexPath)
{
    // The header row is 80 high and every other row is 50.
    return indexPath.section == 0 ? 80 : 50;
}

double NewMeViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* NewMeViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return clearView();
}

double NewMeViewController::heightForFooterInSection(platform::TableView*, int section)
{
    // Only the last section has an 18-point footer; the others get 0.01.
    return section == 2 ? 18 : 0.01;
}

QWidget* NewMeViewController::viewForFooterInSection(platform::TableView*, int)
{
    return clearView();
}

void NewMeViewController::didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath)
{
    // Deselects with animation before acting on the tap.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        pushScreen(new PersonalInfoViewController);
    } else if (indexPath.section == 1 && indexPath.row == 0) {
        pushScreen(createByName(QStringLiteral("UserCollectTableViewController")));
    } else if (indexPath.section == 1 && indexPath.row == 1) {
        const QString number = infoText("BindTelephone");
        // The phone row does nothing when no number is bound.
        if (number.isEmpty())
            return;
        auto* bound = new VerifiedMobileViewController;
        bound->setVerifiedPhoneNumber(number);
        pushScreen(bound);
    } else if (indexPath.section == 1 && indexPath.row == 2) {
        pushScreen(new SettingsViewController);
    } else if (indexPath.section == 2 && indexPath.row == 0) {
        scanWithQQStyle();
    } else if (indexPath.section == 2 && indexPath.row == 1) {
        platform::ViewController* feedback = createByName(QStringLiteral("KXFeedbackViewController"));
        // The feedback screen gets a copy of the current summary; a null screen falls through to
        // pushScreen, which ignores it.
        if (feedback)
            feedback->setProperty("studentInfo", m_studentInfo);
        pushScreen(feedback);
    }
}
