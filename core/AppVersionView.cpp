/*
 * Builds the fixed-height update sheet from the server's version dictionary and wires up its two
 * buttons. The constructor creates every subview, loads "UpdateDetail" into the notes view as
 * HTML, hides the cancel button when "IsMust" is true, and then places everything once with
 * layoutSheet(). The ok button opens "DownLoadPath" only when it is a web address, dismisses the
 * popup holding the sheet and, for a mandatory update, ends the app through the terminator. The
 * terminator is a single function-local static, so setTerminator() and resetSeams() affect every
 * sheet.
 */
#include "core/AppVersionView.h"

#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/PopupPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTextBrowser>

namespace {

// A function-local static is built on its first use, so the empty terminator exists before any
// sheet can reach it, whatever the static initialisation order.
AppVersionView::Terminator& terminator()
{
    static AppVersionView::Terminator t;
    return t;
}

} // namespace

void AppVersionView::setTerminator(Terminator t) { terminator() = std::move(t); }
void AppVersionView::resetSeams()
{
    // An empty function again, so okBtnTouched() goes back to calling QCoreApplication::exit.
    terminator() = {};
}

AppVersionView::AppVersionView(const QVariantMap& appVersionInfo, QWidget* parent)
    : platform::View(parent), m_appVersionInfo(appVersionInfo)
{
    // The sheet takes the main screen's full width once. layoutSheet() derives every frame from
    // this width and the fixed kHeight.
    const int width = platform::Window::mainScreenSize().width();
    resize(width, kHeight);
    setBackgroundColor(Qt::white);

    m_appIconImageView = new platform::ImageView(platform::Image::named(QStringLiteral("AppIcon29x29")), this);

    m_titleLabel = new platform::Label(QStringLiteral("版本升级"), this);
    m_titleLabel->setFont(platform::Font::systemFont(16));
    m_titleLabel->setTextColor(Qt::black);
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setTextAlignment(Qt::AlignLeft);

    m_line = new platform::View(this);
    m_line->setBackgroundColor(QColor(230, 230, 230));

    // The notes are simple HTML; Qt's rich-text view shows them without a
    // browser process, relative names resolving in the bundle's folder.
    m_webView = new QTextBrowser(this);
    m_webView->setFrameShape(QFrame::NoFrame);
    // With link opening off, tapping a link in the notes does not navigate the view away from the
    // notes.
    m_webView->setOpenLinks(false);
    m_webView->setStyleSheet(QStringLiteral("background: white;"));
    m_webView->setSearchPaths({QDir(platform::Bundle::resourcesDir()).absolutePath()});
    m_webView->setHtml(platform::availableStringValue(m_appVersionInfo.value(QStringLiteral("UpdateDetail"))));

    m_tipLabel = new platform::Label(QStringLiteral("是否现在升级？"), this);
    m_tipLabel->setFont(platform::Font::systemFont(15));
    m_tipLabel->setTextColor(Qt::gray);
    m_tipLabel->setNumberOfLines(1);
    m_tipLabel->setTextAlignment(Qt::AlignLeft);

    m_cancelBtn = new platform::Button(platform::Button::System, this);
    m_cancelBtn->setTitle(QStringLiteral("稍后"));
    m_cancelBtn->setTitleColor(Qt::darkGray);
    m_cancelBtn->setBackgroundImage(
        platform::Image::named(QStringLiteral("an")).resizableWithCapInsets(QMarginsF(20, 20, 20, 20)));
    setCornerRadius(m_cancelBtn, 5);
    m_cancelBtn->addTarget([this] { cancelBtnTouched(); });

    m_okBtn = new platform::Button(platform::Button::System, this);
    m_okBtn->setTitle(QStringLiteral("升级"));
    m_okBtn->setTitleColor(Qt::white);
    m_okBtn->setBackgroundImage(
        platform::Image::named(QStringLiteral("an_view")).resizableWithCapInsets(QMarginsF(20, 20, 20, 20)));
    setCornerRadius(m_okBtn, 5);
    m_okBtn->addTarget([this] { okBtnTouched(); });

    // The button is hidden before layoutSheet() runs. layoutSheet() also reads isMust() and widens
    // the ok button over the space the cancel button leaves.
    if (isMust())
        m_cancelBtn->hide();
    layoutSheet();
}

bool AppVersionView::isMust() const
{
    return platform::boolValue(m_appVersionInfo.value(QStringLiteral("IsMust")));
}

void AppVersionView::layoutSheet()
{
    // Worked example with W = 375. The title is at x 51, 324 wide and 45 high. The icon is centred
    // on y 22.5, so its top is 5. The line is at y 45. buttonWidth is (375-46)/2 = 164.5. Cancel
    // is at x 18, y 300-65 = 235. The tip is at y 190. The notes run from y 45.5 to 190, at x 10
    // and 355 wide.
    const qreal W = width();
    const qreal H = kHeight;
    m_titleLabel->setFrame(QRectF(51, 0, W - 51, 45));
    m_appIconImageView->setFrame(QRectF(13, m_titleLabel->frame().center().y() - 35 / 2.0, 35, 35));
    m_line->setFrame(QRectF(18, 45, W - 18, 0.5));
    const qreal buttonWidth = (W - 46) / 2;
    const QRectF cancel(18, H - 20 - 45, buttonWidth, 45);
    m_cancelBtn->setFrame(cancel);
    // For a mandatory update the lone ok button is 339 wide at x 18, centred. Otherwise it mirrors
    // cancel on the right at x 192.5, leaving a 10-point gap (18 + 164.5 + 10 + 164.5 + 18 = 375).
    if (isMust())
        m_okBtn->setFrame(QRectF((W - (W - 36)) / 2, cancel.top(), W - 36, 45));
    else
        m_okBtn->setFrame(QRectF(W - 18 - buttonWidth, cancel.top(), buttonWidth, 45));
    const QRectF tip(18, cancel.top() - 45, W - 18, 45);
    m_tipLabel->setFrame(tip);
    // Half a point below y 45, which is where the 0.5-point line starts, so the notes begin just
    // under it.
    const qreal webTop = 45.5;
    platform::View::setFrame(m_webView, QRectF((W - (W - 20)) / 2, webTop, W - 20, tip.top() - webTop));
}

void AppVersionView::okBtnTouched()
{
    const QString address = platform::availableStringValue(m_appVersionInfo.value(QStringLiteral("DownLoadPath")));
    // Only web addresses go to the system; a server-given file: or app scheme does not.
    if (GVGlobalConfig::isOpenableWebUrl(address))
        platform::OpenUrl::openURL(QUrl(address));
    // The flag is read before dismissPopupContaining, so nothing of this object is read after the
    // popup holding it is dismissed.
    const bool must = isMust();
    platform::PopupPresenter::dismissPopupContaining(this, true);
    // Ending the app comes after the download address has been handed to the system opener. When a
    // terminator is set, it receives status 0 in place of the app exiting.
    if (must) {
        if (terminator())
            terminator()(0);
        else
            QCoreApplication::exit(0);
    }
}

void AppVersionView::cancelBtnTouched()
{
    // Only reachable for an optional update, since the constructor hides this button otherwise.
    // The sheet goes away and nothing else happens.
    platform::PopupPresenter::dismissPopupContaining(this, true);
}
