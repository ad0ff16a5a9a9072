/*
 * Runs code decoding on a one-thread pool and hands the results back through queued calls onto
 * this object's thread. `m_running` counts decodes started but not yet answered, so `decodeFrame`
 * refuses while any is outstanding, while `decodePicture` always queues. A generation number
 * captured at start lets `cancel()` suppress answers of earlier decodes.
 */
#include "platform/services/ScanWorker.h"

#include "platform/services/ScanDecoder.h"

namespace platform {

ScanWorker::ScanWorker(QObject* parent) : QObject(parent)
{
    // One thread means decodes run one after another, so a picture waits behind the decode already
    // running.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("scan decoder"));
}

ScanWorker::~ScanWorker()
{
    // The decode running now answers into this object: it ends first, and
    // its queued answer goes with the object.
    m_pool.clear();
    m_pool.waitForDone();
}

bool ScanWorker::decodeFrame(const QImage& frame, Done done)
{
    // Busy also counts a picture that is decoding or queued, so frames are dropped then too.
    if (isBusy())
        return false;
    run(frame, std::move(done));
    return true;
}

void ScanWorker::decodePicture(const QImage& picture, Done done)
{
    run(picture, std::move(done));
}

void ScanWorker::run(const QImage& picture, Done done)
{
    // Raised here and lowered only in the queued answer, so the count is touched on this object's
    // thread alone.
    ++m_running;
    // Example: started at generation 3, then `cancel()` makes it 4, so the answer is skipped but
    // `m_running` still drops.
    const quint64 generation = m_generation;
    m_pool.start([this, picture, generation, done = std::move(done)] {
        const QList<ScanResult> results = ScanDecoder::decode(picture);
        QMetaObject::invokeMethod(
            this,
            [this, results, generation, done] {
                --m_running;
                if (generation == m_generation && done)
                    done(results);
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
