// The yardstick for the app's start-up: a Qt Widgets window showing one
// label, quitting once its first frame has been painted, as the app does with
// --quit-after-first-frame=launch. bench/app_start_side_by_side.sh times both.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint has been flushed.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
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
