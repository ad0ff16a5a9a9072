/*
 * Takes the snapshot on the calling thread, where widgets may be grabbed. It blurs the copy on the
 * global thread pool, then posts the result back to the application object's thread to install it.
 * The presenter is held weakly, because it may be gone by the time the blur finishes.
 */
#include "core/KXBlurEffect.h"

#include "core/UIImageBlur.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/overlays/PopupPresenter.h"

#include <QPointer>
#include <QCoreApplication>
#include <QThreadPool>

void setKXBlurEffectWithView(platform::PopupPresenter* presenter, QWidget* view)
{
    if (!presenter || !view)
        return;
    const QImage snapshot = view->grab().toImage();
    QPointer<platform::PopupPresenter> target = presenter;
    QThreadPool::globalInstance()->start([snapshot, target] {
        // Single-precision amounts, as the presenter's callers pass them.
        const QImage blurred = UIImageBlur::blurredImage(snapshot, double(0.4f), double(0.00001f));
        // Using qApp as the context makes the lambda run on the main thread, where widgets may be
        // created.
        QMetaObject::invokeMethod(qApp, [blurred, target] {
            // A presenter destroyed meanwhile, or a failed blur, leaves the dimmed background in
            // place.
            if (!target || blurred.isNull())
                return;
            auto* background = new platform::ImageView(platform::Image(QPixmap::fromImage(blurred)));
            background->setContentMode(platform::ImageView::ScaleToFill);
            target->setBackgroundView(background);
        }, Qt::QueuedConnection);
    });
}
