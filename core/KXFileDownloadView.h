#pragma once

#include "platform/net/RequestHandle.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class Button;
class ImageView;
class Label;
class Image;
}
class KXFileDownloadView;
class KXFileDownloadProgressText;

// What the download card may tell the screen that shows it (both optional).
class KXFileDownloadViewDelegate {
public:
    virtual ~KXFileDownloadViewDelegate() = default;
    virtual void fileDownloadViewActionBtnTouched(KXFileDownloadView*) {}
    virtual void openWithFilePath(const QString& path, KXFileDownloadView* fileDownloadView)
    {
        Q_UNUSED(path);
        Q_UNUSED(fileDownloadView);
    }
};

// The card of a file a page offers: type icon, name, and one button row that
// is the download button (titled with the size) until the file is on the
// device, a progress bar with "downloaded/total" while it downloads, and
// "打 开" afterwards. Shown in a centred pop-up; its close button closes the
// pop-up and cancels a running download. The card and its download end with
// the login they were started under, as a close does.
class KXFileDownloadView : public platform::View {
    Q_OBJECT
public:
    // fileInfo: "filename", "size" (kilobytes, number or numeric text), "url".
    explicit KXFileDownloadView(const QVariantMap& fileInfo, QWidget* parent = nullptr);
    ~KXFileDownloadView() override;

    KXFileDownloadViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KXFileDownloadViewDelegate* delegate) { m_delegate = delegate; }
    QVariantMap fileInfo() const { return m_fileInfo; }

    platform::Button* closeBtn() const { return m_closeBtn; }
    platform::ImageView* fileImageView() const { return m_fileImageView; }
    platform::Label* fileNameLabel() const { return m_fileNameLabel; }
    platform::Button* fileDownloadBtn() const { return m_fileDownloadBtn; }
    platform::Button* fileOpenBtn() const { return m_fileOpenBtn; }
    QWidget* progressBoarderView() const { return m_progressBoarderView; }
    QWidget* backGroundBoardView() const { return m_backGroundBoardView; }
    platform::RequestHandle operation() const { return m_operation; }

    // The progress text ("downloaded/total") and whether it shows.
    QString progressText() const;
    bool isProgressTextHidden() const;

    void checkBtnsStatus();
    void setProgress(double progress);
    static QString fileSizeString(double bytes);
    // The bundle image name for a file name's extension.
    static QString imageNameForFileName(const QString& fileName);
    static platform::Image getImageByFileName(const QString& fileName);

    void downloadWithFileInfo(const QVariantMap& fileInfo);
    void fileDownloadBtnTouched();
    void fileOpenBtnTouched();
    void closeBtnTouched();
    void openWithFilePath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();
    float totalBytes() const;
    QString localPath() const;

    KXFileDownloadViewDelegate* m_delegate = nullptr;
    QVariantMap m_fileInfo;
    platform::Button* m_closeBtn = nullptr;
    platform::ImageView* m_fileImageView = nullptr;
    platform::Label* m_fileNameLabel = nullptr;
    platform::Button* m_fileDownloadBtn = nullptr;
    platform::Button* m_fileOpenBtn = nullptr;
    platform::View* m_progressBoarderView = nullptr;
    platform::View* m_backGroundBoardView = nullptr;
    platform::View* m_line = nullptr;
    KXFileDownloadProgressText* m_progressText = nullptr;
    platform::RequestHandle m_operation;
    quint64 m_login = 0;
};
