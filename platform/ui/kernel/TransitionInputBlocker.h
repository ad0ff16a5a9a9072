#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// While a screen slides in or out (a push, a pop, a presentation), the
// window it runs in takes no clicks and no keys, as a phone ignores touches
// during a transition: the second click of a double click must not act on
// the screen that is leaving, nor on the one arriving half drawn.
namespace platform {

class Animation;

class TransitionInputBlocker : public QObject {
    Q_OBJECT
public:
    // Input to `window` is dropped for as long as `animation` runs. A null
    // animation (transitions off) blocks nothing.
    static void blockWhile(QWidget* window, Animation* animation);
    // Whether a transition blocks input to `window` now.
    static bool isBlocking(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TransitionInputBlocker();
    static TransitionInputBlocker* instance();
    void prune();

    struct Block {
        QPointer<QWidget> window;
        QPointer<Animation> animation;
    };
    QList<Block> m_blocks;
    bool m_eatingMouse = false;   // a press was dropped, so its release is too
};

} // namespace platform
