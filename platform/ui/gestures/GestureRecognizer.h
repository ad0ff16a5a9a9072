#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QWidget;

// Gesture recognisers on views, fed by the real mouse events that Qt routes
// to the view (a press the view's children leave alone propagates to it; the
// view then grabs the mouse until the release). All recognisers of a view see
// the same touch; once one recognises, the others that may not recognise
// together with it fail, and a recogniser that requires another to fail waits
// until that one has failed. The view has the touch too while they decide
// (its TouchResponder, or else its own mouse handling: a button still
// clicks); a recogniser that recognises cancels it for the view, unless its
// cancelsTouchesInView is off.
namespace platform {

class GestureArena;
class GestureRecognizer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer*) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer*,
                                                                                    GestureRecognizer*)
    {
        return false;
    }
};

// What a view does with a touch that no recogniser takes from it (a
// collection view highlights and selects its items). Positions are global.
class TouchResponder {
public:
    virtual ~TouchResponder() = default;
    virtual void touchesBegan(const QPointF&) {}
    virtual void touchesMoved(const QPointF&) {}
    virtual void touchesEnded(const QPointF&) {}
    virtual void touchesCancelled() {}
};

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(GestureRecognizer*)>;
    using State = GestureRecognizerState;

    explicit GestureRecognizer(Action action = {});
    ~GestureRecognizer() override;

    void addTarget(Action action);
    State state() const { return m_state; }

    // Turning a recogniser off in the middle of its gesture cancels it.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Not owned; a QObject delegate is no longer asked once destroyed.
    void setDelegate(GestureRecognizerDelegate* delegate);
    GestureRecognizerDelegate* delegate() const;

    void requireGestureRecognizerToFail(GestureRecognizer* other);
    bool requiresToFail(const GestureRecognizer* other) const;

    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    QWidget* view() const;
    QPointF locationInView(const QWidget* view) const;

    static void addToView(QWidget* view, GestureRecognizer* recognizer);   // the view takes it over
    static void removeFromView(GestureRecognizer* recognizer);            // the caller owns it again
    static QList<GestureRecognizer*> recognizersOfView(const QWidget* view);
    static void setTouchResponder(QWidget* view, TouchResponder* responder);
    // Ends the touch in progress on every view: recognisers in the middle of
    // a gesture are cancelled, the others fail (the window system does this
    // when the app stops being active).
    static void cancelAllTouches();
    // Drops the touch in progress on a view that is going away, telling no
    // one (the objects that would hear of it may be half destroyed).
    static void abandonTouches(QWidget* view);

    static const char* stateName(State state);

protected:
    virtual void touchesBegan(const QPointF& global);
    virtual void touchesMoved(const QPointF& global);
    virtual void touchesEnded(const QPointF& global);
    virtual void touchesCancelled();
    // Back to Possible after a touch sequence ends, for the next one.
    virtual void reset() {}

    // Asks for a new state; the view's arena decides (it may hold the change
    // until required failures are settled, or refuse it).
    void setState(State state);
    QPointF startLocation() const { return m_start; }     // global
    QPointF currentLocation() const { return m_current; } // global
    bool isContinuousState(State s) const { return s == State::Began || s == State::Changed; }

private:
    friend class GestureArena;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_waiting = false;               // wants to recognise, held by required failures
    State m_pending = State::Possible;
    QList<Action> m_actions;
    GestureRecognizerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QList<QPointer<GestureRecognizer>> m_requiredToFail;
    QPointer<GestureArena> m_arena;
    QPointF m_start;
    QPointF m_current;
};

} // namespace platform
