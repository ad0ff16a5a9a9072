/*
 * Turns a view's left-button press, moves and release into one touch at a time and lets the
 * recognisers attached to that view compete for it. Each view gets one arena, made on first use
 * and parented to the view; it filters the view's mouse events, keeps its recognisers and decides
 * their states. A recogniser asks for a state through setState, and the arena applies failure
 * dependencies, simultaneous recognition and delegate consent before running its actions.
 * Meanwhile the view or its touch responder still gets the touch, unless a winning recogniser
 * cancels the view's touches; at the end of the touch the recognisers in play return to possible.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/ui/kernel/Application.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPointer>
#include <QWidget>

namespace platform {

// The recognisers of one view and the touch in progress on it.
class GestureArena : public QObject {
public:
    // As a child of the view the arena is destroyed with it; it filters the view's events and
    // joins the list that of() and cancelAllTouches search.
    explicit GestureArena(QWidget* view) : QObject(view), m_view(view)
    {
        view->installEventFilter(this);
        arenas().append(this);
        // The window system takes every touch back when the app stops being active.
        connect(Application::sharedApplication(), &Application::willResignActive, this, [this] { cancelTouch(); });
    }
    // Destroyed mid-touch, it still gives up the view's mouse grab.
    ~GestureArena() override
    {
        arenas().removeAll(this);
        if (m_tracking && m_view && QWidget::mouseGrabber() == m_view)
            m_view->releaseMouse();
    }

    static QList<GestureArena*>& arenas()
    {
        // One list for the whole application, searched linearly by view.
        static QList<GestureArena*> all;
        return all;
    }

    static GestureArena* of(const QWidget* view, bool create)
    {
        for (GestureArena* a : arenas())
            if (a->m_view == view)
                return a;
        return create ? new GestureArena(const_cast<QWidget*>(view)) : nullptr;
    }

    QWidget* view() const { return m_view; }

    void add(GestureRecognizer* r)
    {
        // Adding twice does nothing. A recogniser from another arena leaves it first, ending its
        // part in that arena's touch, and this arena becomes its parent.
        if (m_recognizers.contains(r))
            return;
        if (r->m_arena)
            r->m_arena->remove(r);
        r->setParent(this);
        r->m_arena = this;
        m_recognizers.append(r);
    }

    // A recogniser being destroyed is only dropped: its actions must not run.
    void remove(GestureRecognizer* r, bool notify = true)
    {
        if (notify)
            leave(r);
        m_inPlay.removeAll(r);
        m_recognizers.removeAll(r);
        r->m_arena = nullptr;
        // Unparented only when this arena is still its parent, so a parent set since is kept.
        if (r->parent() == this)
            r->setParent(nullptr);
    }

    QList<GestureRecognizer*> recognizers() const
    {
        QList<GestureRecognizer*> out;
        for (const auto& r : m_recognizers)
            if (r)
                out << r;
        return out;
    }

    void setResponder(TouchResponder* responder) { m_responder = responder; }

    // A recogniser asks for a new state.
    void request(GestureRecognizer* r, GestureRecognizerState s);
    // A recogniser switched off: out of the touch in progress.
    void leave(GestureRecognizer* r);
    void cancelTouch();
    // Ends the touch without cancelling: no recogniser hears touchesCancelled and no action runs,
    // the states are only reset. The touch responder is dropped as well.
    void abandonTouch()
    {
        if (m_tracking)
            finish();
        m_responder = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using State = GestureRecognizerState;
    bool inPlay(const GestureRecognizer* r) const
    {
        return m_tracking && m_inPlay.contains(const_cast<GestureRecognizer*>(r));
    }
    // A recogniser in one of these states has recognised and blocks those that require it to fail.
    static bool recognised(State s) { return s == State::Began || s == State::Changed || s == State::Ended; }
    // Either delegate may let the pair recognise together; one yes is enough.
    static bool simultaneous(GestureRecognizer* a, GestureRecognizer* b)
    {
        GestureRecognizerDelegate* da = a->delegate();
        GestureRecognizerDelegate* db = b->delegate();
        return (da && da->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
            || (db && db->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
    }
    QList<GestureRecognizer*> playing() const
    {
        QList<GestureRecognizer*> out;
        for (const auto& r : m_inPlay)
            if (r)
                out << r;
        return out;
    }
    void press(const QPointF& global);
    void move(const QPointF& global);
    void release(const QPointF& global, QEvent* event);
    void passToView(QEvent* event, bool isPress);
    void finish();
    void tryToRecognise(GestureRecognizer* r, State s);
    void fail(GestureRecognizer* r);
    void fire(GestureRecognizer* r);
    void cancelViewTouches();
    void recheckWaiting();

    // Recognisers asking to begin while one touch event goes round are
    // decided together after it, so each one's delegate is asked even when
    // another one wins.
    void deliver(const std::function<void(GestureRecognizer*)>& each);
    bool m_delivering = false;
    QList<QPair<QPointer<GestureRecognizer>, State>> m_queued;

    QPointer<QWidget> m_view;
    QList<QPointer<GestureRecognizer>> m_recognizers;
    QList<QPointer<GestureRecognizer>> m_inPlay;
    TouchResponder* m_responder = nullptr;
    bool m_tracking = false;
    bool m_viewTouchesCancelled = false;
    bool m_viewHasTouch = false;    // the view has had the press of the touch in progress
};

bool GestureArena::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Other buttons reach the view untouched.
        if (me->button() != Qt::LeftButton)
            return false;
        // press() runs recogniser code that may destroy the arena or end the touch at once, so
        // both are checked before the view gets the press. A second press during a touch, as in a
        // double click, starts no new touch but still goes to the view.
        QPointer<GestureArena> self(this);
        if (!m_tracking)
            press(me->globalPosition());
        if (self && m_tracking)
            passToView(event, true);
        // The press is always consumed, so it never reaches the view or its parents by the normal
        // route; passToView is the only way in.
        event->accept();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_tracking)
            return false;
        QPointer<GestureArena> self(this);
        move(static_cast<QMouseEvent*>(event)->globalPosition());
        if (self && m_tracking)
            passToView(event, false);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // During a touch, releases of other buttons are swallowed; outside a touch every release
        // goes through.
        if (!m_tracking || me->button() != Qt::LeftButton)
            return m_tracking;
        release(me->globalPosition(), event);
        event->accept();
        return true;
    }
    // A hidden view cannot finish its touch; the Hide event itself still reaches the view.
    case QEvent::Hide:
        if (m_tracking)
            cancelTouch();
        return false;
    default:
        return false;
    }
}

// A view without a touch responder handles its touches itself (a button
// clicks): it has them while the recognisers decide, and not once one that
// cancels the view's touches has recognised. The event goes to the view
// alone: a view that ignores it does not hand it to its parent, which never
// saw the press.
void GestureArena::passToView(QEvent* event, bool isPress)
{
    if (m_responder || m_viewTouchesCancelled || !m_view)
        return;
    // Moves reach the view only after it had the press.
    if (!isPress && !m_viewHasTouch)
        return;
    m_viewHasTouch = true;
    // Calling event() directly skips the event filters, this arena's included, and propagation to
    // parents; through a QObject pointer it reaches the view's own event handler, which QWidget
    // keeps protected.
    static_cast<QObject*>(m_view.data())->event(event);
}

void GestureArena::press(const QPointF& global)
{
    m_tracking = true;
    m_viewTouchesCancelled = false;
    m_viewHasTouch = false;
    // The view keeps the touch even when the child it began on goes away
    // (a collection view hides the cell that is being dragged).
    m_view->grabMouse();
    // Only recognisers enabled at the press take part; enabling one later has no effect until the
    // next press.
    m_inPlay.clear();
    for (const auto& r : m_recognizers)
        if (r && r->m_enabled)
            m_inPlay.append(r);
    QPointer<GestureArena> self(this);
    for (GestureRecognizer* r : playing()) {
        r->m_state = State::Possible;
        r->m_waiting = false;
        r->m_start = r->m_current = global;
    }
    deliver([global](GestureRecognizer* r) { r->touchesBegan(global); });
    // A recogniser's action may have ended the touch or destroyed the arena during touchesBegan.
    if (!self || !m_tracking)
        return;
    if (m_responder && !m_viewTouchesCancelled)
        m_responder->touchesBegan(global);
}

void GestureArena::deliver(const std::function<void(GestureRecognizer*)>& each)
{
    QPointer<GestureArena> self(this);
    m_delivering = true;
    // A snapshot is iterated, so callbacks that add, remove or destroy recognisers do not upset
    // the loop; those that have left or finished are skipped.
    for (GestureRecognizer* r : playing()) {
        if (!inPlay(r) || r->m_state == State::Failed || r->m_state == State::Ended
            || r->m_state == State::Cancelled)
            continue;
        each(r);
        if (!self)
            return;
    }
    m_delivering = false;
    // Tried in request order: the first to win fails later ones that may not run alongside it, and
    // those are then skipped as no longer possible. Example: two recognisers ask for Began on one
    // move and may not recognise together; the first begins, and inside its try the second's
    // delegate is asked before it fails.
    const auto queued = m_queued;
    for (const auto& [r, s] : queued) {
        if (!self)
            return;
        if (r && inPlay(r) && r->m_state == State::Possible)
            tryToRecognise(r, s);
    }
    // Cleared only after all are tried, since tryToRecognise reads the queue to see who else
    // asked.
    if (self)
        m_queued.clear();
}

void GestureArena::move(const QPointF& global)
{
    QPointer<GestureArena> self(this);
    for (GestureRecognizer* r : playing())
        r->m_current = global;
    deliver([global](GestureRecognizer* r) { r->touchesMoved(global); });
    if (!self)
        return;
    if (m_responder && !m_viewTouchesCancelled && m_tracking)
        m_responder->touchesMoved(global);
}

void GestureArena::release(const QPointF& global, QEvent* event)
{
    QPointer<GestureArena> self(this);
    for (GestureRecognizer* r : playing())
        r->m_current = global;
    deliver([global](GestureRecognizer* r) { r->touchesEnded(global); });
    if (!self || !m_tracking)
        return;
    // Whatever has not recognised by the end of the touch has failed; this
    // releases recognisers that wait for those failures.
    for (GestureRecognizer* r : playing())
        if (inPlay(r) && r->m_state == State::Possible && !r->m_waiting)
            fail(r);
    // Waiting ones fail only after the pass above, because failing the possible ones may already
    // have settled a waiter and let it recognise. Example: a tap that requires a double tap to
    // fail waits with Ended; the double tap, still possible, fails, and recheckWaiting lets the
    // tap end and fire.
    for (GestureRecognizer* r : playing())
        if (inPlay(r) && r->m_waiting)
            fail(r);
    if (!self || !m_tracking)
        return;
    // The responder hears the end only if no recogniser cancelled the view's touches.
    if (m_responder && !m_viewTouchesCancelled)
        m_responder->touchesEnded(global);
    if (!self || !m_tracking)
        return;
    // The touch is over before the view acts on its end (a click may open a
    // screen that takes the next touch).
    const bool toView = m_viewHasTouch && !m_viewTouchesCancelled && !m_responder;
    QPointer<QWidget> view = m_view;
    finish();
    if (toView && view)
        static_cast<QObject*>(view.data())->event(event);
}

void GestureArena::finish()
{
    m_tracking = false;
    // Released only while this view still holds the grab, so a grab taken since by another widget
    // is kept.
    if (m_view && QWidget::mouseGrabber() == m_view)
        m_view->releaseMouse();
    for (GestureRecognizer* r : playing()) {
        // Whatever state they reached, the recognisers in play return to Possible with no action
        // run.
        r->reset();
        r->m_state = State::Possible;
        r->m_waiting = false;
    }
    m_inPlay.clear();
}

void GestureArena::cancelTouch()
{
    if (!m_tracking)
        return;
    QPointer<GestureArena> self(this);
    for (GestureRecognizer* r : playing()) {
        if (!inPlay(r))
            continue;
        // A recogniser that has begun hears touchesCancelled first and may end itself; only if it
        // is still running afterwards is it set to Cancelled with its actions run. A possible one
        // hears touchesCancelled and fails.
        if (r->isContinuousState(r->m_state)) {
            r->touchesCancelled();
            if (inPlay(r) && r->isContinuousState(r->m_state)) {
                r->m_state = State::Cancelled;
                fire(r);
            }
        } else if (r->m_state == State::Possible) {
            r->touchesCancelled();
            fail(r);
        }
        if (!self)
            return;
    }
    // An action may already have ended the touch.
    if (!m_tracking)
        return;
    cancelViewTouches();
    if (self)
        finish();
}

void GestureArena::leave(GestureRecognizer* r)
{
    if (!inPlay(r))
        return;
    if (r->isContinuousState(r->m_state)) {
        r->m_state = State::Cancelled;
        fire(r);
    } else if (r->m_state == State::Possible) {
        // Failing while still in play lets recognisers waiting on it re-check and possibly
        // recognise; it is taken out of play only afterwards.
        fail(r);
    }
    m_inPlay.removeAll(r);
    r->reset();
    r->m_state = State::Possible;
    r->m_waiting = false;
}

void GestureArena::request(GestureRecognizer* r, State s)
{
    // Requests outside the touch in progress, or after the recogniser left it, are dropped.
    if (!inPlay(r))
        return;
    const State now = r->m_state;
    // Failure is accepted from any state; fail() itself leaves Ended and Cancelled as they are.
    if (s == State::Failed) {
        fail(r);
        return;
    }
    if (now == State::Possible) {
        // From Possible only Began and Ended start recognition, queued while a touch event goes
        // round; Cancelled counts as failure and Changed is ignored.
        if ((s == State::Began || s == State::Ended) && m_delivering)
            m_queued.append({r, s});
        else if (s == State::Began || s == State::Ended)
            tryToRecognise(r, s);
        else if (s == State::Cancelled)
            fail(r);
        return;
    }
    if (!r->isContinuousState(now))
        return;     // ended, cancelled or failed: done with this touch
    // A running recogniser may change, end or cancel; asking to begin again does nothing.
    if (s == State::Changed || s == State::Ended || s == State::Cancelled) {
        r->m_state = s;
        fire(r);
    }
}

void GestureArena::tryToRecognise(GestureRecognizer* r, State s)
{
    if (!r->m_enabled) {
        fail(r);
        return;
    }
    bool waitForOthers = false;
    // A dependency that has recognised makes this one lose; one still possible makes it wait with
    // the state it asked for, retried by recheckWaiting once none is possible.
    for (const auto& dep : r->m_requiredToFail) {
        if (!dep || !inPlay(dep))
            continue;
        if (recognised(dep->m_state)) {
            fail(r);
            return;
        }
        if (dep->m_state == State::Possible)
            waitForOthers = true;
    }
    if (waitForOthers) {
        r->m_waiting = true;
        r->m_pending = s;
        return;
    }
    r->m_waiting = false;
    // An earlier winner blocks it unless either delegate lets the two recognise together.
    for (GestureRecognizer* other : playing()) {
        if (other != r && recognised(other->m_state) && !simultaneous(r, other)) {
            fail(r);
            return;
        }
    }
    if (GestureRecognizerDelegate* d = r->delegate()) {
        // The delegate call may destroy the recogniser, end the touch or settle its state; each
        // ends the attempt here without failing it.
        QPointer<GestureRecognizer> guard(r);
        const bool begin = d->gestureRecognizerShouldBegin(r);
        if (!guard || !inPlay(r) || r->m_state != State::Possible)
            return;
        if (!begin) {
            fail(r);
            return;
        }
    }
    r->m_state = s;
    // Recognisers that may not run alongside this one lose the touch; those
    // that asked to begin at the same moment still hear their delegate asked.
    for (GestureRecognizer* other : playing()) {
        if (other == r || other->m_state != State::Possible || simultaneous(r, other))
            continue;
        const bool askedToo = std::any_of(m_queued.begin(), m_queued.end(),
                                          [other](const auto& q) { return q.first == other; });
        if (askedToo) {
            if (GestureRecognizerDelegate* d = other->delegate())
                d->gestureRecognizerShouldBegin(other);
        }
        // Checked again, since the delegate call may have changed its state or ended the touch.
        if (inPlay(other) && other->m_state == State::Possible)
            fail(other);
    }
    // The view's touches are cancelled before the actions run, so the view or its responder has
    // let go when the actions start.
    if (r->m_cancelsTouchesInView)
        cancelViewTouches();
    fire(r);
}

void GestureArena::fail(GestureRecognizer* r)
{
    // Terminal states stay: a recogniser that has ended or been cancelled cannot fail afterwards,
    // and failing twice does nothing.
    if (r->m_state == State::Failed || r->m_state == State::Ended || r->m_state == State::Cancelled)
        return;
    r->m_state = State::Failed;
    r->m_waiting = false;
    // Each failure may settle a waiting recogniser, which can recognise and fail others in turn,
    // so this recurses through recheckWaiting.
    recheckWaiting();
}

void GestureArena::recheckWaiting()
{
    for (GestureRecognizer* w : playing()) {
        if (!inPlay(w) || !w->m_waiting)
            continue;
        bool settled = true;
        bool lost = false;
        // Example: a waiter on A and B, with A Failed and B Possible, keeps waiting; once B fails
        // it is retried with its pending state; had B begun, it fails.
        for (const auto& dep : w->m_requiredToFail) {
            if (!dep || !inPlay(dep))
                continue;
            if (recognised(dep->m_state))
                lost = true;
            else if (dep->m_state == State::Possible)
                settled = false;
        }
        if (lost) {
            fail(w);
        } else if (settled) {
            w->m_waiting = false;
            tryToRecognise(w, w->m_pending);
        }
    }
}

void GestureArena::cancelViewTouches()
{
    // Once per touch; press() clears the flag.
    if (m_viewTouchesCancelled)
        return;
    m_viewTouchesCancelled = true;
    if (m_responder) {
        m_responder->touchesCancelled();
    } else if (m_viewHasTouch && m_view) {
        // The view's touch ends where the view does not act on it: a release
        // far outside it (a button lets go of its pressed look, unclicked).
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        static_cast<QObject*>(m_view.data())->event(&release);
    }
}

void GestureArena::fire(GestureRecognizer* r)
{
    QPointer<GestureRecognizer> guard(r);
    // Actions are copied and the recogniser guarded, since an action may add targets or destroy
    // it; the remaining actions are then skipped.
    const auto actions = r->m_actions;
    for (const auto& action : actions) {
        if (!guard)
            return;
        if (action)
            action(r);
    }
}

// ---- recogniser ------------------------------------------------------------

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions.append(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_arena)
        m_arena->remove(this, false);
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.append(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Disabling during a touch takes it out of play: a running one is cancelled with its actions
    // run, a possible one fails.
    if (!enabled && m_arena)
        m_arena->leave(this);
}

void GestureRecognizer::setDelegate(GestureRecognizerDelegate* delegate)
{
    m_delegate = delegate;
    // A QObject delegate is watched, so once destroyed delegate() answers null; any other delegate
    // is returned as set.
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

GestureRecognizerDelegate* GestureRecognizer::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer* other)
{
    // Null, itself and duplicates are ignored; a destroyed dependency shows as null and is skipped
    // in every check.
    if (other && other != this && !requiresToFail(other))
        m_requiredToFail.append(other);
}

bool GestureRecognizer::requiresToFail(const GestureRecognizer* other) const
{
    for (const auto& r : m_requiredToFail)
        if (r == other)
            return true;
    return false;
}

QWidget* GestureRecognizer::view() const
{
    return m_arena ? m_arena->view() : nullptr;
}

QPointF GestureRecognizer::locationInView(const QWidget* view) const
{
    // The touch's last position from a press, move or release, mapped into the view; with no view
    // it stays global.
    return view ? view->mapFromGlobal(m_current) : m_current;
}

void GestureRecognizer::setState(State state)
{
    // Without an arena the request is dropped; with one it follows the arena's rules and may be
    // queued, refused or applied.
    if (m_arena)
        m_arena->request(this, state);
}

// The defaults do nothing; subclasses read the touch in them and ask for states through setState.
void GestureRecognizer::touchesBegan(const QPointF&) {}
void GestureRecognizer::touchesMoved(const QPointF&) {}
void GestureRecognizer::touchesEnded(const QPointF&) {}
void GestureRecognizer::touchesCancelled() {}

void GestureRecognizer::addToView(QWidget* view, GestureRecognizer* recognizer)
{
    if (view && recognizer)
        GestureArena::of(view, true)->add(recognizer);
}

void GestureRecognizer::removeFromView(GestureRecognizer* recognizer)
{
    // Unlike destruction, removal notifies: a running recogniser is cancelled with its actions
    // run.
    if (recognizer && recognizer->m_arena)
        recognizer->m_arena->remove(recognizer);
}

QList<GestureRecognizer*> GestureRecognizer::recognizersOfView(const QWidget* view)
{
    // Asks without making an arena; a view without one has no recognisers.
    GestureArena* arena = GestureArena::of(view, false);
    return arena ? arena->recognizers() : QList<GestureRecognizer*>{};
}

void GestureRecognizer::setTouchResponder(QWidget* view, TouchResponder* responder)
{
    if (view)
        GestureArena::of(view, true)->setResponder(responder);
}

void GestureRecognizer::cancelAllTouches()
{
    // Copied into guarded pointers, since cancelling runs actions that may destroy arenas and
    // change the list.
    const QList<QPointer<GestureArena>> all(GestureArena::arenas().begin(), GestureArena::arenas().end());
    for (const auto& arena : all)
        if (arena)
            arena->cancelTouch();
}

void GestureRecognizer::abandonTouches(QWidget* view)
{
    if (GestureArena* arena = GestureArena::of(view, false))
        arena->abandonTouch();
}

const char* GestureRecognizer::stateName(State state)
{
    switch (state) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    // An empty name for a value outside the enumeration.
    return "";
}

} // namespace platform
