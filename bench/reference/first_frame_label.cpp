// The yardstick for the app's start-up: a Qt Widgets window showing one
// label, quitting once its first frame has been painted, as the app does with
// --quit-after-first-frame=launch. bench/app_start_side_by_side.sh times both.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {

class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint has been flushed; the monotonic clock then, as
            // the app gives it.
            QTimer::singleShot(0, qApp, [] {
                std::fprintf(stderr, "first-frame clock-ms=%lld\n",
                             static_cast<long long>(QDeadlineTimer::current().deadline()));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("校园"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(375, 667);
    QuitAfterFirstPaint watch;
    label.installEventFilter(&watch);
    label.show();
    return app.exec();
}
