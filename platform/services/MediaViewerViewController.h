#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QUrl>

// The conversation kit's full-screen media viewer: a photo loaded from its
// address (a placeholder until it arrives), or a video file played from the
// moment the viewer shows until it goes. It lives with the services because
// video plays through the media library, which the plain views do not reach.
namespace platform {

class ImageView;

class MediaViewerViewController : public ViewController {
    Q_OBJECT
public:
    static MediaViewerViewController* photo(const QUrl& url, const Image& placeholder);
    static MediaViewerViewController* video(const QString& path);

    bool isVideo() const { return m_isVideo; }
    QUrl photoUrl() const { return m_url; }
    QString videoPath() const { return m_path; }
    ImageView* imageView() const { return m_imageView; }
    bool isPlaying() const { return m_playing != 0; }
    int framesShown() const { return m_frames; }

    // The localised "Video" text of the kit.
    static QString videoTitle();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    explicit MediaViewerViewController(QObject* parent = nullptr);
    void stop();

    bool m_isVideo = false;
    QUrl m_url;
    Image m_placeholder;
    QString m_path;
    QPointer<ImageView> m_imageView;
    quint64 m_playing = 0;
    int m_frames = 0;
};

} // namespace platform
