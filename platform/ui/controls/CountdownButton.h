#pragma once

#include "platform/ui/controls/Button.h"

#include <QPointer>
#include <functional>

// A button that counts seconds down. Once a second while counting it asks
// its owner for the title (with the seconds left), and once more when the
// count ends (with the total); the answer becomes the title of the normal
// and the disabled state. Starting again while counting restarts the one
// countdown from the full number of seconds.
namespace platform {

class CountdownButton : public Button {
    Q_OBJECT
public:
    using TitleForSecond = std::function<QString(CountdownButton* button, int second)>;

    explicit CountdownButton(Type type = Custom, QWidget* parent = nullptr);

    void countDownChanging(TitleForSecond fn) { m_changing = std::move(fn); }
    void countDownFinished(TitleForSecond fn) { m_finished = std::move(fn); }
    void startCountDownWithSecond(int seconds);
    void stopCountDown();
    bool isCounting() const { return !m_timer.isNull(); }
    int secondsLeft() const { return m_left; }

signals:
    void finished();

private:
    void tick();
    void applyTitle(const QString& title);
    TitleForSecond m_changing, m_finished;
    QPointer<QObject> m_timer;
    int m_total = 0;
    int m_left = 0;
};

} // namespace platform
