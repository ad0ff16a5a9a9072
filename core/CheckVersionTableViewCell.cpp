/*
 * Drives the settings row that shows the app's short version and checks the server for a newer
 * one. Construction fires a silent request whose only effect is to show or hide the "new" marker.
 * A tap runs checkAppVersionInCell(): it shows a spinner as the accessory, allows one request at a
 * time, stores the first successful reply with its newer flag, and answers. Later taps reuse the
 * stored reply without a request. Both reply handlers hold the cell through QPointer and do
 * nothing once it is gone.
 */
#include "core/CheckVersionTableViewCell.h"

#include "core/CheckVersion.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace {
const QString kReuseIdentifier = QStringLiteral("CheckVersionTableViewCell");

// Prefixes "V" to the bundle's short version string, so "1.2" becomes "V1.2".
QString versionText()
{
    return QStringLiteral("V%1").arg(platform::availableStringValue(
        platform::Bundle::infoDictionary().value(QStringLiteral("CFBundleShortVersionString"))));
}

// The version dictionary of a usable reply, or none.
bool successfulReturnObj(const QVariant& reply, QVariantMap* returnObj)
{
    // A reply counts only when "Success" is true. Even then the dictionary is empty when
    // "ReturnObj" is missing or not a map.
    const QVariantMap map = reply.toMap();
    if (!platform::boolValue(map.value(QStringLiteral("Success"))))
        return false;
    *returnObj = map.value(QStringLiteral("ReturnObj")).toMap();
    return true;
}

bool isNewer(const QVariantMap& versionInfo)
{
    return CheckVersion::isNewerVersion(versionInfo.value(QStringLiteral("VersionNumber")));
}
} // namespace

CheckVersionTableViewCell::CheckVersionTableViewCell(QWidget* parent)
    : CheckVersionTableViewCell(platform::TableViewCellStyle::Value1, kReuseIdentifier, parent)
{
}

CheckVersionTableViewCell::CheckVersionTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier,
                                                     QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Value1, reuseIdentifier, parent)
{
    setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    textLabel()->setText(QStringLiteral("检查更新"));
    detailTextLabel()->setText(versionText());

    m_checkNewImageview = new platform::ImageView(platform::Image::named(QStringLiteral("check_version_new")),
                                                  contentView());
    m_checkNewImageview->setObjectName(QStringLiteral("checkNewImageview"));
    m_checkNewImageview->resize(40, 18);
    m_checkNewImageview->hide();
    // Laid out again now that the marker exists, because the base's layout during construction
    // returned before placing it.
    layoutSubviews();

    // Each constructed row sends its own request.
    checkVersionSilently();
}

CheckVersionTableViewCell::~CheckVersionTableViewCell() = default;

QString CheckVersionTableViewCell::reuseIdentifierString()
{
    return kReuseIdentifier;
}

platform::ActivityIndicator* CheckVersionTableViewCell::indicatorView()
{
    if (!m_indicatorView)
        m_indicatorView = new platform::ActivityIndicator(platform::ActivityIndicator::Gray, this);
    return m_indicatorView;
}

void CheckVersionTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The base lays out while it is built, before the marker exists.
    if (!m_checkNewImageview)
        return;
    const QRectF detail = detailTextLabel()->frame();
    const QSizeF size(40, 18);
    // Example: with the detail label at x 280, centred on y 22, the 40x18 marker sits at x 235, y
    // 13, five points left of the version text.
    m_checkNewImageview->setFrame(QRectF(detail.left() - 5 - size.width(),
                                         detail.center().y() - size.height() / 2, size.width(), size.height()));
}

void CheckVersionTableViewCell::refreshData()
{
    // Only the version text is refreshed. The marker and the stored reply stay as they were.
    detailTextLabel()->setText(versionText());
}

void CheckVersionTableViewCell::checkVersionSilently()
{
    QPointer<CheckVersionTableViewCell> weak(this);
    KXAPIManager::apiGetMobileVersionCompletionHandler(
        [weak](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            QVariantMap info;
            // Failures are silent and leave the marker unchanged. This check never fills
            // m_versionInfo, so a later tap still asks the server.
            if (!weak || error || !successfulReturnObj(reply, &info))
                return;
            weak->m_checkNewImageview->setVisible(isNewer(info));
        });
}

void CheckVersionTableViewCell::checkAppVersionInCell()
{
    // A stored reply answers at once. Only successful replies are stored, so after an error or
    // failed reply the next tap asks again.
    if (!m_versionInfo.isEmpty()) {
        answerFromVersionInfo();
        return;
    }
    // A tap while the spinner is running is dropped.
    if (m_isVersionChecking)
        return;
    m_isVersionChecking = true;
    platform::ActivityIndicator* spinner = indicatorView();
    setAccessoryView(spinner);
    spinner->startAnimating();

    QPointer<CheckVersionTableViewCell> weak(this);
    KXAPIManager::apiGetMobileVersionCompletionHandler(
        [weak](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            if (!weak)
                return;
            CheckVersionTableViewCell* cell = weak;
            // The spinner is removed and the flag reset before any outcome check, so every reply,
            // failed or not, lets the next tap through.
            cell->setAccessoryView(nullptr);
            cell->m_isVersionChecking = false;
            if (error) {
                // Only a transport error is announced. A reply without success is dropped
                // silently.
                MBProgressHUDAdd::showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            QVariantMap info;
            if (!successfulReturnObj(reply, &info))
                return;
            cell->m_versionInfo = info;
            cell->m_isNew = isNewer(info);
            // The tap check updates the marker too, so it matches the stored answer even if the
            // silent check failed.
            cell->m_checkNewImageview->setVisible(cell->m_isNew);
            cell->answerFromVersionInfo();
        });
}

void CheckVersionTableViewCell::answerFromVersionInfo()
{
    // A newer version is the delegate's to show; telling the student the app
    // is current would then be wrong, so without a delegate nothing is said.
    if (m_isNew) {
        if (m_delegate)
            m_delegate->checkAppVersionInCellSuccessWithAppVersionInfo(m_versionInfo);
        return;
    }
    // Reached only when the stored reply is not newer, which includes an equal version number.
    MBProgressHUDAdd::showToastMessag(QStringLiteral("当前已是最新版本"));
}
