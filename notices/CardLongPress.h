#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QAbstractButton;
namespace platform { class Timer; }

// The long press of a card that is one big button: held `seconds` without
// moving, it calls `onLongPress`, and the release that follows does not
// click. A shorter press stays the button's own click.
class CardLongPress : public QObject {
public:
    CardLongPress(QAbstractButton* card, double seconds, std::function<void()> onLongPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();

    QPointer<QAbstractButton> m_card;
    double m_seconds;
    std::function<void()> m_onLongPress;
    QPointer<platform::Timer> m_timer;
    QPointF m_start;
    bool m_fired = false;
};
