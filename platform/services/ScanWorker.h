#pragma once

#include "platform/services/ScanResult.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>

// Decodes pictures on one thread of its own and answers on the main thread.
// Camera frames never pile up: a frame handed in while a picture is being
// decoded is dropped. A chosen photo waits its turn instead.
namespace platform {

class ScanWorker : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QList<ScanResult>& results)>;

    explicit ScanWorker(QObject* parent = nullptr);
    ~ScanWorker() override;

    bool isBusy() const { return m_running > 0; }
    // False when the frame was dropped.
    bool decodeFrame(const QImage& frame, Done done);
    void decodePicture(const QImage& picture, Done done);
    // Answers of decodes already running are not delivered.
    void cancel() { ++m_generation; }

private:
    void run(const QImage& picture, Done done);

    QThreadPool m_pool;
    int m_running = 0;
    quint64 m_generation = 0;
};

} // namespace platform
