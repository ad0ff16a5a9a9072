/*
 * Shows a card with a file's icon, its name, and a bottom row holding either a download or an open
 * button. The card's state is the page's file info, the download handle and the login it was
 * opened under. checkBtnsStatus picks the button from whether the file is already stored for its
 * URL. Downloading hides the download button and drives setProgress from the progress callback: a
 * blue bar widens under the row, and text above it turns white where the bar has passed. Success
 * switches to the open button. Failure removes the partial file and restores the download button.
 * Closing dismisses the pop-up and cancels the download.
 */
#include "core/KXFileDownloadView.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/PopupPresenter.h"

#include <QPainter>
#include <QtMath>

#include <cmath>
#include <limits>

namespace {

constexpr qreal kButtonHeight = 45;
const QColor kBlue(0x4b, 0x94, 0xfe);

} // namespace

// The progress text over the button row: the letters are white where the
// bar has filled the row and grey elsewhere.
class KXFileDownloadProgressText : public QWidget {
public:
    explicit KXFileDownloadProgressText(QWidget* parent) : QWidget(parent)
    {
        // Clicks pass through the text to the buttons beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text;
    double fraction = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (text.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(platform::Font::systemFont(16));
        const QRect area(0, 0, width(), height());
        const int flags = Qt::AlignHCenter | Qt::AlignTop;
        // The text is drawn twice, first grey, then white clipped to the filled part. Example:
        // width 300 and fraction 0.25 give white over the left 75 pixels.
        painter.setPen(Qt::gray);
        painter.drawText(area, flags, text);
        painter.setClipRect(QRectF(0, 0, width() * fraction, height()));
        painter.setPen(Qt::white);
        painter.drawText(area, flags, text);
    }
};

KXFileDownloadView::KXFileDownloadView(const QVariantMap& fileInfo, QWidget* parent) : platform::View(parent)
{
    setFrame(QRectF(0, 0, platform::Window::mainScreenSize().width() - 30, 300));
    setBackgroundColor(Qt::transparent);

    m_backGroundBoardView = new platform::View(this);
    m_backGroundBoardView->setBackgroundColor(Qt::white);
    // A provisional frame; layoutSubviews sets the final one just below.
    m_backGroundBoardView->setFrame(QRectF(0, 0, width() - 30, height() - 15));
    platform::Layer::setCornerRadius(m_backGroundBoardView, 6);
    platform::Layer::setMasksToBounds(m_backGroundBoardView, true);

    m_progressBoarderView = new platform::View(m_backGroundBoardView);
    m_progressBoarderView->setBackgroundColor(kBlue);

    m_fileImageView = new platform::ImageView(m_backGroundBoardView);
    m_fileImageView->resize(100, 100);

    m_fileNameLabel = new platform::Label(m_backGroundBoardView);
    m_fileNameLabel->setFont(platform::Font::systemFont(16));
    m_fileNameLabel->setTextColor(Qt::black);
    m_fileNameLabel->setNumberOfLines(0);
    m_fileNameLabel->setTextAlignment(Qt::AlignHCenter);

    m_fileDownloadBtn = new platform::Button(platform::Button::System, m_backGroundBoardView);
    m_fileDownloadBtn->setTitle(QStringLiteral("下 载"));
    m_fileDownloadBtn->setTitleColor(kBlue);
    // Both buttons start hidden; checkBtnsStatus shows the right one after layout.
    m_fileDownloadBtn->hide();
    m_fileDownloadBtn->addTarget([this] { fileDownloadBtnTouched(); });

    m_fileOpenBtn = new platform::Button(platform::Button::System, m_backGroundBoardView);
    m_fileOpenBtn->setTitle(QStringLiteral("打 开"));
    m_fileOpenBtn->setTitleColor(Qt::white);
    m_fileOpenBtn->hide();
    m_fileOpenBtn->addTarget([this] { fileOpenBtnTouched(); });

    m_line = new platform::View(m_backGroundBoardView);
    m_line->setBackgroundColor(Qt::lightGray);

    m_progressText = new KXFileDownloadProgressText(m_backGroundBoardView);

    m_closeBtn = new platform::Button(platform::Button::System, this);
    m_closeBtn->setObjectName(QStringLiteral("close_XXC"));
    m_closeBtn->resize(30, 30);
    m_closeBtn->setBackgroundImage(platform::Image::named(QStringLiteral("close_XXC")));
    m_closeBtn->setAccessibleName(QStringLiteral("关闭"));
    m_closeBtn->addTarget([this] { closeBtnTouched(); });

    m_fileInfo = fileInfo;
    const QString fileName = platform::availableStringValue(fileInfo.value(QStringLiteral("filename")));
    m_fileNameLabel->setText(fileName);
    // The size shown in the title comes from totalBytes(), as the progress text's does.
    m_fileDownloadBtn->setTitle(QStringLiteral("下 载(%1)").arg(fileSizeString(totalBytes())));

    // Layout must come first: checkBtnsStatus may call setProgress, which takes the button row's
    // geometry.
    layoutSubviews();
    checkBtnsStatus();
    m_fileImageView->setImage(getImageByFileName(fileName));

    // A page's card is its login's: a sign-out (or a new login) closes it
    // and stops its download, which would otherwise go on over the login
    // screen and report there.
    m_login = UserInfoManager::sharedInstance().currentLogin();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kLoginStateChange, [this](const platform::Notification&) {
            // The view compares login tokens, so a sign-out and a switch to a different login both
            // close the card.
            if (UserInfoManager::sharedInstance().currentLogin() != m_login)
                closeBtnTouched();
        });
}

KXFileDownloadView::~KXFileDownloadView() = default;

float KXFileDownloadView::totalBytes() const
{
    // Kilobytes, in single precision as the page's number is taken; a page's
    // number beyond float's range is held at its end first (the plain
    // conversion of such a double is undefined).
    const double size = platform::doubleValue(m_fileInfo.value(QStringLiteral("size")), 0.0);
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // Example: a size of 2.5 gives 2560 bytes, shown as "2.50KB". NaN counts as 0.
    const float kilobytes = std::isnan(size) ? 0.0f : float(qBound(-kFloatMax, size, kFloatMax));
    return kilobytes * 1024.0f;
}

QString KXFileDownloadView::localPath() const
{
    return KXAPIManager::filePathByUrl(platform::availableStringValue(m_fileInfo.value(QStringLiteral("url"))),
                                       platform::availableStringValue(m_fileInfo.value(QStringLiteral("filename"))),
                                       QString());
}

void KXFileDownloadView::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    layoutSubviews();
}

void KXFileDownloadView::layoutSubviews()
{
    // Resizing from the constructor can reach here before the board exists; the method waits until
    // it does.
    if (!m_backGroundBoardView)
        return;
    const qreal boardWidth = width() - 30;
    const qreal boardHeight = height() - 15;
    // The board is centred with 15 pixels on each side and starts 15 pixels down. The close button
    // at (width-30, 0) then overhangs its top-right corner.
    m_backGroundBoardView->setFrame(QRectF((width() - boardWidth) / 2, 15, boardWidth, boardHeight));
    m_fileImageView->setFrame(QRectF((boardWidth - 100) / 2, 20, 100, 100));
    m_fileNameLabel->setFrame(QRectF(10, 20 + 100 + 20, boardWidth - 20, 50));
    const QRectF row(0, boardHeight - kButtonHeight, boardWidth, kButtonHeight);
    m_fileOpenBtn->setFrame(row);
    m_fileDownloadBtn->setFrame(row);
    // Only the bar's position follows the row; its width stays as setProgress set it.
    m_progressBoarderView->setFrame(QRectF(0, row.y(), m_progressBoarderView->width(), row.height()));
    m_closeBtn->setFrame(QRectF(width() - 30, 0, 30, 30));
    m_line->setFrame(QRectF(0, row.y() - 0.5, boardWidth, 0.5));
    // The letters sit over the middle of the button row.
    const qreal centreY = boardHeight - kButtonHeight / 4 + 3;
    m_progressText->setGeometry(QRectF(0, centreY - kButtonHeight / 2, boardWidth, kButtonHeight).toRect());
    // The text is raised so the bar and the buttons, which are added earlier, do not cover it.
    m_progressText->raise();
}

QString KXFileDownloadView::progressText() const
{
    return m_progressText->text;
}

bool KXFileDownloadView::isProgressTextHidden() const
{
    return m_progressText->isHidden();
}

void KXFileDownloadView::checkBtnsStatus()
{
    const QString url = platform::availableStringValue(m_fileInfo.value(QStringLiteral("url")));
    // A file already stored shows the open button over a full bar. setProgress(1.0) also hides the
    // progress text.
    if (KXAPIManager::checkFileExistedInFileHashWithFileUrl(url)) {
        m_fileDownloadBtn->hide();
        m_fileOpenBtn->show();
        m_fileOpenBtn->raise();
        setProgress(1.0);
        m_fileOpenBtn->raise();
        m_progressText->raise();
    } else {
        m_fileDownloadBtn->show();
        m_fileOpenBtn->hide();
        QRectF bar = m_progressBoarderView->frame();
        // Not downloaded: the bar is emptied while keeping its position.
        bar.setWidth(0);
        m_progressBoarderView->setFrame(bar);
    }
}

void KXFileDownloadView::setProgress(double progress)
{
    // An unknown length gives a negative fraction: the bar stays empty then.
    const double fraction = qBound(0.0, progress, 1.0);
    const QRectF row(m_fileDownloadBtn->geometry());
    // The bar spans the board's width scaled by the fraction, in the same row as the buttons.
    m_progressBoarderView->setFrame(QRectF(0, row.y(), m_backGroundBoardView->width() * fraction, row.height()));
    // The raw value decides visibility, so a negative progress keeps the text shown at 0.
    m_progressText->setVisible(progress < 1.0);
    const double total = totalBytes();
    // Example: total 2560 and fraction 0.5 give "1.25KB/2.50KB".
    m_progressText->text = QStringLiteral("%1/%2").arg(fileSizeString(total * fraction), fileSizeString(total));
    m_progressText->fraction = fraction;
    m_progressText->update();
}

QString KXFileDownloadView::fileSizeString(double bytes)
{
    // Binary steps: 1536 gives "1.50KB". Anything under 1024, negatives included, is shown in B.
    if (bytes < 1024)
        return QString::asprintf("%.2fB", bytes);
    if (bytes < 1048576)
        return QString::asprintf("%.2fKB", bytes / 1024);
    if (bytes < 1073741824)
        return QString::asprintf("%.2fMB", bytes / 1048576);
    return QString::asprintf("%.2fGB", bytes / 1073741824);
}

QString KXFileDownloadView::imageNameForFileName(const QString& fileName)
{
    // The text after the last dot, in lower case: "Report.DOCX" gives "docx". A name without a dot
    // is compared whole, so it maps to the generic icon.
    const QString extension = fileName.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("xls") || extension == QLatin1String("xlsx"))
        return QStringLiteral("file_type_excel");
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx"))
        return QStringLiteral("file_type_word");
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("file_type_pdf");
    return QStringLiteral("file_type_other");
}

platform::Image KXFileDownloadView::getImageByFileName(const QString& fileName)
{
    return platform::Image::named(imageNameForFileName(fileName));
}

void KXFileDownloadView::fileDownloadBtnTouched()
{
    // Hiding the button uncovers the bar and the text for the download.
    m_fileDownloadBtn->hide();
    setProgress(0);
    downloadWithFileInfo(m_fileInfo);
}

void KXFileDownloadView::downloadWithFileInfo(const QVariantMap& fileInfo)
{
    const QString url = platform::availableStringValue(fileInfo.value(QStringLiteral("url")));
    const QString fileName = platform::availableStringValue(fileInfo.value(QStringLiteral("filename")));
    const QString path = KXAPIManager::filePathByUrl(url, fileName, QString());
    // A file stored earlier opens at once without a request.
    if (KXAPIManager::checkFileExistedInFileHashWithFileUrl(url)) {
        openWithFilePath(path);
        return;
    }
    // The callbacks may outlive the card (closing it cancels the download,
    // which still reports back): the file is cleaned up either way.
    QPointer<KXFileDownloadView> self(this);
    // The handle is kept so closeBtnTouched can cancel it.
    m_operation = KXAPIManager::downloadFileWithOption(
        QVariantMap(), url, QString(), fileName,
        [self](const platform::RequestHandle&, const platform::DownloadResponse&) {
            // Success rechecks storage, which brings up the open button with a full bar.
            if (self)
                self->checkBtnsStatus();
        },
        [self, path, login = m_login](const platform::RequestHandle&, const platform::RequestError& error) {
            KXAPIManager::checkAndDeleteFileExistsAtPath(path);
            // The login is captured by value, so no toast appears for a cancellation or once a
            // different login is active.
            if (error.kind() != platform::RequestError::Kind::Cancelled
                && UserInfoManager::sharedInstance().currentLogin() == login)
                showToastMessag(QStringLiteral("文件下载失败"));
            if (self) {
                // The text is hidden, then checkBtnsStatus restores the download button and
                // empties the bar.
                self->m_progressText->hide();
                self->checkBtnsStatus();
            }
        },
        [self](float fraction, float) {
            if (self)
                self->setProgress(fraction);
        });
}

void KXFileDownloadView::fileOpenBtnTouched()
{
    // Opens the same path that downloadWithFileInfo computes for this URL and name.
    openWithFilePath(localPath());
}

void KXFileDownloadView::openWithFilePath(const QString& path)
{
    platform::OpenUrl::openFileWithOtherApplication(path);
}

void KXFileDownloadView::closeBtnTouched()
{
    platform::PopupPresenter::dismissPopupContaining(this, true);
    // Cancelling fires the failure callback with Cancelled, which removes the partial file without
    // a toast.
    m_operation.cancel();
}
