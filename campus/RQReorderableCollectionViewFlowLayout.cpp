/*
 * Extends the flow layout so that a long press lifts a cell and a pan drags it around the grid.
 * The lifted cell is hidden in the layout, and a floating snapshot follows the finger in its
 * place. Each move over another item asks the data source, then moves the item in a batch update.
 * Near the top or bottom edge, a display link scrolls the grid and carries the floating view
 * along. A lifted item also enters an edited state with a delete button, which lasts until a tap,
 * a new gesture or a keyboard move ends it. The shared state is the selected (dragged) and edited
 * index paths, the floating view, its base centre and the pan translation.
 */
#include "campus/RQReorderableCollectionViewFlowLayout.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/scrolling/SnapshotView.h"

#include <QLineF>
#include <cmath>

using namespace platform;

namespace {

// The scroll direction is kept as a dynamic property on the display link.
const char* const kUserInfoProperty = "RQ_userInfo";
const QString kScrollingDirectionKey = QStringLiteral("RQScrollingDirection");

// indexOfMethod sees only slots, signals and Q_INVOKABLE methods, and needs a normalised signature
// such as "setEdited(bool)".
bool respondsTo(const QObject* object, const char* signature)
{
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

}

QVariantMap RQ_userInfo(const DisplayLink* link)
{
    // A null link reads as an empty map, so its direction converts to 0.
    return link ? link->property(kUserInfoProperty).toMap() : QVariantMap();
}

void RQ_setUserInfo(DisplayLink* link, const QVariantMap& userInfo)
{
    if (link)
        link->setProperty(kUserInfoProperty, userInfo);
}

QWidget* RQ_snapshotView(CollectionViewCell* cell)
{
    return SnapshotView::snapshotOf(cell);
}

RQReorderableCollectionViewFlowLayout::RQReorderableCollectionViewFlowLayout(QObject* parent)
    : CollectionViewFlowLayout(parent)
{
    setDefaults();
}

// Stops scrolling and detaches before freeing the floating view. The shared delete button is
// deleted only when no cell holds it, since a parent deletes its own children.
RQReorderableCollectionViewFlowLayout::~RQReorderableCollectionViewFlowLayout()
{
    invalidatesScrollTimer();
    tearDownCollectionView();
    delete m_currentView.data();
    if (m_deleteItemButton && !m_deleteItemButton->parent())
        delete m_deleteItemButton.data();
}

void RQReorderableCollectionViewFlowLayout::setDefaults()
{
    // Scrolling speed is in points per second, and the trigger band is 50 points in from each
    // edge; only the top and bottom values are read.
    m_scrollingSpeed = 300.0;
    m_scrollingTriggerEdgeInsets = QMarginsF(50.0, 50.0, 50.0, 50.0);
}

RQReorderableCollectionViewDataSource* RQReorderableCollectionViewFlowLayout::dataSource() const
{
    CollectionView* cv = collectionView();
    // A data source without the reorder interface gives null. Every callback is then skipped and
    // each yes-or-no check passes.
    return cv ? dynamic_cast<RQReorderableCollectionViewDataSource*>(cv->dataSource()) : nullptr;
}

RQReorderableCollectionViewDelegateFlowLayout* RQReorderableCollectionViewFlowLayout::delegate() const
{
    CollectionView* cv = collectionView();
    return cv ? dynamic_cast<RQReorderableCollectionViewDelegateFlowLayout*>(cv->delegate()) : nullptr;
}

// ---- attaching ---------------------------------------------------------------

void RQReorderableCollectionViewFlowLayout::collectionViewDidChange()
{
    // The layout attaches to a new grid or detaches when it loses one.
    if (collectionView()) {
        setupCollectionView();
    } else {
        invalidatesScrollTimer();
        tearDownCollectionView();
    }
}

void RQReorderableCollectionViewFlowLayout::setupCollectionView()
{
    CollectionView* cv = collectionView();
    // Attaching to the same grid twice is a no-op, so recognisers are not added again.
    if (m_attachedView == cv)
        return;
    tearDownCollectionView();
    m_attachedView = cv;

    auto* tap = new TapGestureRecognizer([this](GestureRecognizer*) { handleSinglePressGesture(); });
    // The tap only matters once an item is in the edited state; it is enabled when a drag ends and
    // disabled again when that state ends.
    tap->setEnabled(false);
    m_singlePressGestureRecognizer = tap;

    auto* longPress = new LongPressGestureRecognizer([this](GestureRecognizer*) { handleLongPressGesture(); });
    longPress->setDelegate(this);
    m_longPressGestureRecognizer = longPress;

    // The grid's existing long-press and tap recognisers wait for these to fail, so lifting and
    // ending the edited state take priority. The loop runs before these are added, so neither
    // waits on itself.
    for (GestureRecognizer* r : cv->gestureRecognizers()) {
        if (qobject_cast<LongPressGestureRecognizer*>(r))
            r->requireGestureRecognizerToFail(longPress);
        if (qobject_cast<TapGestureRecognizer*>(r))
            r->requireGestureRecognizerToFail(tap);
    }
    cv->addGestureRecognizer(tap);
    cv->addGestureRecognizer(longPress);

    auto* pan = new PanGestureRecognizer([this](GestureRecognizer*) { handlePanGesture(); });
    pan->setDelegate(this);
    m_panGestureRecognizer = pan;
    cv->addGestureRecognizer(pan);

    // When the app is about to go inactive, a drag in progress is cut short.
    m_resignObservation = connect(Application::sharedApplication(), &Application::willResignActive, this,
                                  [this] { handleApplicationWillResignActive(); });
}

void RQReorderableCollectionViewFlowLayout::tearDownCollectionView()
{
    // The tap recogniser stays with the view it was added to.
    for (QPointer<GestureRecognizer> r : {QPointer<GestureRecognizer>(m_longPressGestureRecognizer.data()),
                                          QPointer<GestureRecognizer>(m_panGestureRecognizer.data())}) {
        if (!r)
            continue;
        // Each recogniser is removed, unhooked from this layout and freed later, because teardown
        // can run from inside a recogniser's own callback.
        GestureRecognizer::removeFromView(r);
        r->setDelegate(nullptr);
        r->deleteLater();
    }
    m_longPressGestureRecognizer = nullptr;
    m_panGestureRecognizer = nullptr;
    // The attached-view pointer is cleared last, so the next setupCollectionView attaches afresh.
    disconnect(m_resignObservation);
    m_attachedView = nullptr;
}

// ---- layout ------------------------------------------------------------------

void RQReorderableCollectionViewFlowLayout::applyLayoutAttributes(CollectionViewLayoutAttributes& attributes) const
{
    // The dragged item's cell is hidden; the floating view stands in for it.
    if (attributes.isCell() && attributes.indexPath == m_selectedItemIndexPath)
        attributes.hidden = true;
}

QList<CollectionViewLayoutAttributes> RQReorderableCollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const QRectF& rect)
{
    QList<CollectionViewLayoutAttributes> all = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    // Attributes are only touched while an item is being dragged.
    if (m_selectedItemIndexPath.isValid())
        for (CollectionViewLayoutAttributes& a : all)
            applyLayoutAttributes(a);
    return all;
}

CollectionViewLayoutAttributes RQReorderableCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath)
{
    CollectionViewLayoutAttributes a = CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
    applyLayoutAttributes(a);
    return a;
}

// ---- moving ------------------------------------------------------------------

QPointF RQReorderableCollectionViewFlowLayout::currentViewCentre() const
{
    return m_currentView ? ViewFrame::center(m_currentView) : QPointF();
}

void RQReorderableCollectionViewFlowLayout::invalidateLayoutIfNecessary()
{
    CollectionView* cv = collectionView();
    if (!cv || !m_currentView)
        return;
    // The item under the floating view's centre becomes the target. A gap between items, or the
    // same item, means no move.
    const IndexPath newIndexPath = cv->indexPathForItemAtPoint(currentViewCentre());
    const IndexPath previousIndexPath = m_selectedItemIndexPath;
    if (!newIndexPath.isValid() || !previousIndexPath.isValid() || newIndexPath == previousIndexPath)
        return;
    RQReorderableCollectionViewDataSource* ds = dataSource();
    // A missing answer counts as allowed.
    if (ds && !ds->itemAtIndexPathCanMoveToIndexPath(cv, previousIndexPath, newIndexPath).value_or(true))
        return;
    // Both paths follow the item to its new place before the move, so the hidden cell is still the
    // dragged one.
    m_selectedItemIndexPath = newIndexPath;
    m_editedItemIndexPath = newIndexPath;
    moveItem(previousIndexPath, newIndexPath);
}

void RQReorderableCollectionViewFlowLayout::moveItem(const IndexPath& from, const IndexPath& to)
{
    CollectionView* cv = collectionView();
    // The will-move call comes before the batch and did-move in its completion, so the data source
    // reorders its model between them.
    if (RQReorderableCollectionViewDataSource* ds = dataSource())
        ds->itemAtIndexPathWillMoveToIndexPath(cv, from, to);
    QPointer<RQReorderableCollectionViewFlowLayout> self(this);
    cv->performBatchUpdates(
        [cv, from, to] {
            cv->deleteItemsAtIndexPaths({from});
            cv->insertItemsAtIndexPaths({to});
        },
        [self, from, to](bool) {
            // The layout may be destroyed before the animation ends.
            if (!self)
                return;
            if (RQReorderableCollectionViewDataSource* source = self->dataSource())
                source->itemAtIndexPathDidMoveToIndexPath(self->collectionView(), from, to);
        });
}

bool RQReorderableCollectionViewFlowLayout::moveItemForKeyboard(const IndexPath& from, const IndexPath& to)
{
    CollectionView* cv = collectionView();
    // Not while a finger holds an item.
    if (!cv || m_selectedItemIndexPath.isValid() || !from.isValid() || !to.isValid() || from == to)
        return false;
    // Both checks run here, with a missing answer counting as yes. The result is true only when
    // the move was started.
    RQReorderableCollectionViewDataSource* ds = dataSource();
    if (ds && (!ds->canMoveItemAtIndexPath(cv, from).value_or(true)
               || !ds->itemAtIndexPathCanMoveToIndexPath(cv, from, to).value_or(true)))
        return false;
    // Any edited item leaves that state before the keyboard move.
    restoreEditedItemStatusIfNecessary();
    moveItem(from, to);
    return true;
}

// ---- auto-scroll -------------------------------------------------------------

void RQReorderableCollectionViewFlowLayout::invalidatesScrollTimer()
{
    if (m_displayLink && !m_displayLink->isPaused())
        m_displayLink->invalidate();
    // The pointer is dropped in every case, so the next setup creates a new link.
    m_displayLink = nullptr;
}

void RQReorderableCollectionViewFlowLayout::setupScrollTimerInDirection(RQScrollingDirection direction)
{
    // A running link with the same direction is kept. Pan updates arrive every frame, and
    // restarting the link each time would stall the scroll.
    if (m_displayLink && !m_displayLink->isPaused()) {
        const int old = RQ_userInfo(m_displayLink).value(kScrollingDirectionKey).toInt();
        if (old == direction)
            return;
    }
    invalidatesScrollTimer();
    m_displayLink = DisplayLink::create(this, [this](DisplayLink* link) { handleScroll(link); });
    RQ_setUserInfo(m_displayLink, {{kScrollingDirectionKey, int(direction)}});
}

void RQReorderableCollectionViewFlowLayout::handleScroll(DisplayLink* link)
{
    // The direction is read back from the link that fired; Unknown, or no grid, does nothing.
    const int direction = RQ_userInfo(link).value(kScrollingDirectionKey).toInt();
    CollectionView* cv = collectionView();
    if (direction == RQScrollingDirectionUnknown || !cv)
        return;
    const QSizeF frameSize = cv->bounds().size();
    const QSizeF contentSize = cv->contentSize();
    const QPointF contentOffset = cv->contentOffset();
    const QMarginsF contentInset = cv->contentInset();
    // Whole points a frame: rint(300 × 1/60) = 5 at the default speed.
    double distance = std::rint(m_scrollingSpeed * link->duration());
    QPointF translation;
    switch (direction) {
    case RQScrollingDirectionUp: {
        distance = -distance;
        const double minY = 0.0 - contentInset.top();
        // The offset stops at the top inset. With offset 3, a step of −5 and inset 0, the step is
        // cut to −3 and the offset lands on 0.
        if (contentOffset.y() + distance <= minY)
            distance = -contentOffset.y() - contentInset.top();
        translation = QPointF(0, distance);
        break;
    }
    case RQScrollingDirectionDown: {
        // Content shorter than the frame gives a limit of just the bottom inset. With content
        // 1000, frame 600 and inset 0, the limit is 400, so from an offset of 398 a step of 5 is
        // cut to 2.
        const double maxY = qMax(contentSize.height(), frameSize.height()) - frameSize.height()
            + contentInset.bottom();
        if (contentOffset.y() + distance >= maxY)
            distance = maxY - contentOffset.y();
        translation = QPointF(0, distance);
        break;
    }
    default:
        // The grid scrolls vertically only.
        return;
    }
    // The base centre moves with the content, so the floating view stays under the finger while
    // the pan translation is unchanged.
    m_currentViewCenter += translation;
    if (m_currentView)
        ViewFrame::setCenter(m_currentView, m_currentViewCenter + m_panTranslationInCollectionView);
    cv->setContentOffset(contentOffset + translation);
}

// ---- edited state ------------------------------------------------------------

Button* RQReorderableCollectionViewFlowLayout::deleteItemButton()
{
    // One button is created on first use and shared by every cell.
    if (!m_deleteItemButton) {
        auto* button = new Button(Button::Custom);
        button->setObjectName(QStringLiteral("RQDeleteItemButton"));
        button->setAccessibleName(QStringLiteral("删除"));
        button->setBackgroundImage(Image::named(QStringLiteral("Home_delete_icon")));
        m_deleteItemButton = button;
    }
    return m_deleteItemButton;
}

void RQReorderableCollectionViewFlowLayout::exchangeEditedItemStatusToEditedForCell(CollectionViewCell* cell)
{
    if (!cell)
        return;
    // Cells opt in through setEdited(bool) and deleteItemButton() found in the meta-object; cells
    // without them still get the shared button.
    if (respondsTo(cell, "setEdited(bool)"))
        QMetaObject::invokeMethod(cell, "setEdited", Q_ARG(bool, true));
    QWidget* own = nullptr;
    if (respondsTo(cell, "deleteItemButton()"))
        QMetaObject::invokeMethod(cell, "deleteItemButton", Q_RETURN_ARG(QWidget*, own));
    if (auto* control = qobject_cast<QAbstractButton*>(own)) {
        // UniqueConnection keeps repeated long presses on the same cell from connecting the click
        // twice.
        connect(control, &QAbstractButton::clicked, this, &RQReorderableCollectionViewFlowLayout::deleteItemButtonTouched,
                Qt::UniqueConnection);
        return;
    }
    Button* button = deleteItemButton();
    button->setParent(cell);
    // The shared button goes into the cell's top-right corner: on a 125-wide cell it sits at x 99,
    // y 10, 16 by 16.
    button->setGeometry(QRect(cell->width() - 26, 10, 16, 16));
    button->show();
    button->raise();
    connect(button, &QAbstractButton::clicked, this, &RQReorderableCollectionViewFlowLayout::deleteItemButtonTouched,
            Qt::UniqueConnection);
}

void RQReorderableCollectionViewFlowLayout::restoreEditedItemStatusIfNecessary()
{
    CollectionView* cv = collectionView();
    if (!cv || !m_editedItemIndexPath.isValid())
        return;
    // If the edited cell is off screen, nothing is reset and the edited index path stays set.
    CollectionViewCell* cell = cv->cellForItemAtIndexPath(m_editedItemIndexPath);
    if (!cell)
        return;
    if (respondsTo(cell, "setEdited(bool)"))
        QMetaObject::invokeMethod(cell, "setEdited", Q_ARG(bool, false));
    cell->setHighlighted(false);
    m_editedItemIndexPath = IndexPath::invalid();
    if (m_singlePressGestureRecognizer)
        m_singlePressGestureRecognizer->setEnabled(false);
    // The shared button leaves the cell, so a reused cell does not carry it. With no parent, the
    // destructor frees it.
    if (m_deleteItemButton && m_deleteItemButton->parent()) {
        m_deleteItemButton->hide();
        m_deleteItemButton->setParent(nullptr);
    }
}

void RQReorderableCollectionViewFlowLayout::deleteItemButtonTouched()
{
    CollectionView* cv = collectionView();
    const IndexPath ip = m_editedItemIndexPath;
    if (!cv || !ip.isValid())
        return;
    RQReorderableCollectionViewDataSource* ds = dataSource();
    // A refused or edited-less press does nothing; a missing answer counts as yes.
    if (ds && !ds->canDidDeleteItemAtIndexPath(cv, ip).value_or(true))
        return;
    if (ds)
        ds->willDeleteItemAtIndexPath(cv, ip);
    QPointer<RQReorderableCollectionViewFlowLayout> self(this);
    // willDelete runs before the batch and didDelete in its completion, so the model drops the
    // entry while the grid animates.
    cv->performBatchUpdates([cv, ip] { cv->deleteItemsAtIndexPaths({ip}); },
                            [self, ip](bool) {
                                if (!self)
                                    return;
                                if (RQReorderableCollectionViewDataSource* source = self->dataSource())
                                    source->didDeleteItemAtIndexPath(self->collectionView(), ip);
                                // The edited state ends only once the deletion has finished.
                                self->m_editedItemIndexPath = IndexPath::invalid();
                                if (self->m_singlePressGestureRecognizer)
                                    self->m_singlePressGestureRecognizer->setEnabled(false);
                            });
}

// ---- gestures ----------------------------------------------------------------

void RQReorderableCollectionViewFlowLayout::handleSinglePressGesture()
{
    // Only a completed tap ends the edited state.
    if (m_singlePressGestureRecognizer && m_singlePressGestureRecognizer->state() == GestureRecognizerState::Ended)
        restoreEditedItemStatusIfNecessary();
}

void RQReorderableCollectionViewFlowLayout::handleLongPressGesture()
{
    CollectionView* cv = collectionView();
    LongPressGestureRecognizer* recognizer = m_longPressGestureRecognizer;
    if (!cv || !recognizer)
        return;
    switch (recognizer->state()) {
    case GestureRecognizerState::Began: {
        // Viewport coordinates plus the content offset give content coordinates: a touch at y 100
        // with offset 300 hits y 400.
        const QPointF point = recognizer->locationInView(cv->viewport()) + cv->contentOffset();
        const IndexPath currentIndexPath = cv->indexPathForItemAtPoint(point);
        RQReorderableCollectionViewDataSource* ds = dataSource();
        // A press on empty space, or on an item the data source refuses, starts nothing.
        if (!currentIndexPath.isValid() || (ds && !ds->canMoveItemAtIndexPath(cv, currentIndexPath).value_or(true)))
            return;
        restoreEditedItemStatusIfNecessary();
        // The previous drag's translation is cleared so it does not shift the new one.
        m_panTranslationInCollectionView = QPointF();
        m_selectedItemIndexPath = currentIndexPath;
        m_editedItemIndexPath = currentIndexPath;
        CollectionViewCell* cell = cv->cellForItemAtIndexPath(currentIndexPath);
        exchangeEditedItemStatusToEditedForCell(cell);
        if (RQReorderableCollectionViewDelegateFlowLayout* d = delegate())
            d->layoutWillBeginDraggingItemAtIndexPath(cv, this, m_selectedItemIndexPath);

        auto* floating = new View;
        floating->setObjectName(QStringLiteral("RQCurrentView"));
        floating->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The floating view takes the cell's frame, or the layout's frame when no cell is loaded.
        // It ignores the mouse so touches still reach the grid.
        floating->setGeometry(cell ? cell->geometry()
                                   : cv->layoutAttributesForItemAtIndexPath(currentIndexPath).frame.toRect());
        if (cell) {
            cell->setHighlighted(true);
            QWidget* snapshot = RQ_snapshotView(cell);
            // The snapshot is attached only when it is a SnapshotView; otherwise the floating view
            // stays empty.
            if (auto* picture = qobject_cast<SnapshotView*>(snapshot)) {
                picture->setParent(floating);
                picture->setGeometry(floating->rect());
                picture->setResizesWithSuperview(true);
            }
        }
        m_currentView = floating;
        cv->addSubview(floating);
        // This centre is the base that pan translations and auto-scroll are added to.
        m_currentViewCenter = ViewFrame::center(floating);

        QPointer<RQReorderableCollectionViewFlowLayout> self(this);
        QPointer<QWidget> view(floating);
        const double from = ViewFrame::scale(floating);
        // Grows to 1.1 times its size over 0.3 seconds; did-begin is sent only once the lift has
        // finished.
        Animation::run(this, 0.3,
                       [view, from](double t) {
                           if (view)
                               ViewFrame::setScale(view, from + (1.1 - from) * t);
                       },
                       [self] {
                           if (!self)
                               return;
                           if (RQReorderableCollectionViewDelegateFlowLayout* d = self->delegate())
                               d->layoutDidBeginDraggingItemAtIndexPath(self->collectionView(), self,
                                                                        self->m_selectedItemIndexPath);
                       });
        // Relayout hides the lifted cell through applyLayoutAttributes.
        invalidateLayout();
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        const IndexPath currentIndexPath = m_selectedItemIndexPath;
        // Nothing is lifted when the press started on empty space or was refused.
        if (!currentIndexPath.isValid())
            return;
        if (RQReorderableCollectionViewDelegateFlowLayout* d = delegate())
            d->layoutWillEndDraggingItemAtIndexPath(cv, this, currentIndexPath);
        // The selection is cleared at once, and the hidden cell reappears when the completion
        // below relayouts.
        m_selectedItemIndexPath = IndexPath::invalid();
        m_currentViewCenter = QPointF();
        const CollectionViewLayoutAttributes attributes = cv->layoutAttributesForItemAtIndexPath(currentIndexPath);
        // No new press can start until the floating view has landed; the completion turns it back
        // on.
        recognizer->setEnabled(false);
        // After a drag the next tap is the student's tap too (the item under
        // it opens as it ends the edited state); an item only lifted and put
        // back stays in the edited state, which that tap just ends.
        const bool dragged = QLineF(QPointF(), m_panTranslationInCollectionView).length() > 10;
        if (m_singlePressGestureRecognizer)
            m_singlePressGestureRecognizer->setCancelsTouchesInView(!dragged);

        QPointer<RQReorderableCollectionViewFlowLayout> self(this);
        QPointer<QWidget> view(m_currentView.data());
        const double fromScale = view ? ViewFrame::scale(view) : 1.0;
        const QPointF fromCentre = currentViewCentre();
        // The target is the item's layout centre at its current path, which may have moved during
        // the drag.
        const QPointF toCentre = attributes.center();
        Animation::run(this, 0.3,
                       [view, fromScale, fromCentre, toCentre](double t) {
                           if (!view)
                               return;
                           ViewFrame::setScale(view, fromScale + (1.0 - fromScale) * t);
                           ViewFrame::setCenter(view, fromCentre + (toCentre - fromCentre) * t);
                       },
                       [self, view, currentIndexPath] {
                           if (!self)
                               return;
                           if (self->m_longPressGestureRecognizer)
                               self->m_longPressGestureRecognizer->setEnabled(true);
                           if (view)
                               view->deleteLater();
                           // The pointer is cleared only if no newer floating view has replaced
                           // this one.
                           if (view == self->m_currentView)
                               self->m_currentView = nullptr;
                           self->invalidateLayout();
                           if (RQReorderableCollectionViewDelegateFlowLayout* d = self->delegate())
                               d->layoutDidEndDraggingItemAtIndexPath(self->collectionView(), self, currentIndexPath);
                           // The tap is enabled so the next tap ends the edited state.
                           if (self->m_singlePressGestureRecognizer)
                               self->m_singlePressGestureRecognizer->setEnabled(true);
                       });
        break;
    }
    default:
        break;
    }
}

void RQReorderableCollectionViewFlowLayout::handlePanGesture()
{
    CollectionView* cv = collectionView();
    PanGestureRecognizer* recognizer = m_panGestureRecognizer;
    if (!cv || !recognizer)
        return;
    switch (recognizer->state()) {
    case GestureRecognizerState::Began:
    case GestureRecognizerState::Changed: {
        // The translation is measured from the pan's start; the view's centre is the base plus
        // this translation.
        m_panTranslationInCollectionView = recognizer->translationInView(cv);
        const QPointF viewCenter = m_currentViewCenter + m_panTranslationInCollectionView;
        if (m_currentView)
            ViewFrame::setCenter(m_currentView, viewCenter);
        // Each pan update may move the item to the slot under the floating view.
        invalidateLayoutIfNecessary();
        const QRectF bounds = cv->bounds();
        // With bounds from 0 to 600, a centre at y 40 scrolls up, one at 570 scrolls down, and
        // anything between stops the timer.
        if (viewCenter.y() < bounds.top() + m_scrollingTriggerEdgeInsets.top())
            setupScrollTimerInDirection(RQScrollingDirectionUp);
        else if (viewCenter.y() > bounds.bottom() - m_scrollingTriggerEdgeInsets.bottom())
            setupScrollTimerInDirection(RQScrollingDirectionDown);
        else
            invalidatesScrollTimer();
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        // Lifting the finger always stops auto-scroll.
        invalidatesScrollTimer();
        break;
    default:
        break;
    }
}

bool RQReorderableCollectionViewFlowLayout::gestureRecognizerShouldBegin(GestureRecognizer* recognizer)
{
    // Any of these gestures about to begin first ends the edited state. The pan may begin only
    // while an item is lifted.
    restoreEditedItemStatusIfNecessary();
    if (recognizer == m_panGestureRecognizer)
        return m_selectedItemIndexPath.isValid();
    return true;
}

bool RQReorderableCollectionViewFlowLayout::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    GestureRecognizer* recognizer, GestureRecognizer* other)
{
    const GestureRecognizer* longPress = m_longPressGestureRecognizer;
    const GestureRecognizer* pan = m_panGestureRecognizer;
    // Only the long press and pan run together, so one continuous touch both lifts and drags.
    return (recognizer == longPress && other == pan) || (recognizer == pan && other == longPress);
}

void RQReorderableCollectionViewFlowLayout::handleApplicationWillResignActive()
{
    // Turning the pan off and on again cancels a pan in progress.
    if (m_panGestureRecognizer) {
        m_panGestureRecognizer->setEnabled(false);
        m_panGestureRecognizer->setEnabled(true);
    }
}
