// The kit's full-screen media viewer (see the header).
#include "platform/services/MediaViewerViewController.h"

#include "platform/services/MediaLibrary.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/conversation/KitStrings.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/overlays/ProgressHUD.h"

namespace platform {

// The constructor is private, so photo() and video() are the only ways to make a viewer.
MediaViewerViewController::MediaViewerViewController(QObject* parent) : ViewController(parent) {}

MediaViewerViewController* MediaViewerViewController::photo(const QUrl& url, const Image& placeholder)
{
    auto* viewer = new MediaViewerViewController;
    viewer->m_url = url;
    viewer->m_placeholder = placeholder;
    viewer->setTitle(QStringLiteral("图片预览"));
    return viewer;
}

MediaViewerViewController* MediaViewerViewController::video(const QString& path)
{
    auto* viewer = new MediaViewerViewController;
    viewer->m_isVideo = true;
    viewer->m_path = path;
    viewer->setTitle(videoTitle());
    return viewer;
}

QString MediaViewerViewController::videoTitle()
{
    return KitStrings::text(QStringLiteral("Video"));
}

// Videos get a black background, photos a white one. The image view is resized to follow the host
// through its resized signal.
void MediaViewerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View* host = view();
    host->setBackgroundColor(m_isVideo ? QColor(Qt::black) : QColor(Qt::white));
    auto* image = new ImageView(host);
    image->setGeometry(host->rect());
    image->setContentMode(ImageView::ScaleAspectFit);
    image->setAccessibleName(m_isVideo ? videoTitle() : QStringLiteral("图片"));
    connect(host, &View::resized, image, [host, image] { image->setGeometry(host->rect()); });
    image->show();
    m_imageView = image;
    // Photos start loading here with their placeholder; videos wait for viewDidAppear.
    if (!m_isVideo)
        ImageLoader::shared()->setImageWithURL(image, m_url, m_placeholder);
}

void MediaViewerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // A nonzero m_playing id means playback is already running, so appearing again does not start
    // a second stream.
    if (!m_isVideo || m_playing)
        return;
    MediaBackend* backend = MediaLibrary::backend();
    if (!backend) {
        ProgressHUD::showToast(QStringLiteral("这台电脑无法播放视频"));
        return;
    }
    QPointer<MediaViewerViewController> self(this);
    // The returned id is kept for stopVideo. Each frame replaces the shown image and is counted in
    // framesShown(). On failure the id is cleared, so isPlaying() turns false; the toast appears
    // even when the viewer is already gone.
    m_playing = backend->playVideo(
        m_path, this,
        [self](const QImage& frame) {
            if (!self || !self->m_imageView)
                return;
            ++self->m_frames;
            self->m_imageView->setImage(Image(QPixmap::fromImage(frame)));
        },
        [self] {
            if (self)
                self->m_playing = 0;
            ProgressHUD::showToast(QStringLiteral("视频无法播放"));
        });
}

void MediaViewerViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Playback ends as the viewer leaves. A later appearance calls playVideo again from the start.
    stop();
}

void MediaViewerViewController::stop()
{
    // With no id there is nothing to stop. The id is cleared even when no backend is returned.
    if (!m_playing)
        return;
    if (MediaBackend* backend = MediaLibrary::backend())
        backend->stopVideo(m_playing);
    m_playing = 0;
}

} // namespace platform
