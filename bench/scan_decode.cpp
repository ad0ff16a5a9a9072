// Decoding cost of the scanner: a 1280 x 720 camera frame with one QR code
// and with none, and a 4000 x 3000 photo. A frame must decode well inside a
// 30 fps camera's 33 ms, or frames are dropped while one waits. The
// reference is libqrencode drawing the same code, to set the scale.
#include "platform/services/QRCodeImage.h"
#include "platform/services/ScanDecoder.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

namespace {

const QString kText = QStringLiteral("http://127.0.0.1:18080/campuslife/bridge.html?from=poster");

// A grey, slightly noisy scene as a camera sees it, with the code (if any)
// near the middle.
QImage scene(const QSize& size, int codeSide)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(120, 118, 110));
    QPainter p(&image);
    quint32 seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = int(seed % quint32(size.width())), y = int((seed >> 8) % quint32(size.height()));
        p.fillRect(x, y, 40, 3, QColor(90 + int(seed % 60), 90, 90));
    }
    if (codeSide > 0) {
        const QImage code = platform::QRCodeImage::imageForText(kText, codeSide);
        p.drawImage(QPoint((size.width() - code.width()) / 2, (size.height() - code.height()) / 2), code);
    }
    return image;
}

void decode(benchmark::State& state, const QImage& picture, int expected)
{
    for (auto _ : state) {
        const auto results = platform::ScanDecoder::decode(picture);
        if (results.size() != expected)
            state.SkipWithError("unexpected number of codes");
        benchmark::DoNotOptimize(results);
    }
}

void BM_Frame1280x720WithCode(benchmark::State& state) { decode(state, scene({1280, 720}, 300), 1); }
void BM_Frame1280x720WithoutCode(benchmark::State& state) { decode(state, scene({1280, 720}, 0), 0); }
void BM_Photo4000x3000WithCode(benchmark::State& state) { decode(state, scene({4000, 3000}, 1200), 1); }
void BM_ReferenceDrawTheCode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::QRCodeImage::imageForText(kText, 300));
}

BENCHMARK(BM_Frame1280x720WithCode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame1280x720WithoutCode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Photo4000x3000WithCode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceDrawTheCode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
