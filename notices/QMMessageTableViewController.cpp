/*
 * Runs a conversation screen with three parts: a message table whose rows it builds and measures
 * itself, an input bar that follows the keyboard, and share and emotion panels that slide in under
 * the bar. The message list m_messages changes only through a queue of changes that run one at a
 * time. Slow list work runs on one shared worker thread, and its result is applied on the main
 * thread before the next change starts. After init, the delegate and data source are the
 * controller itself, and callers may replace them. Older messages page in through a load-more
 * header at the table's top, which the delegate enables.
 */
#include "notices/QMMessageTableViewController.h"

#include "notices/ConversationPaging.h"
#include "notices/KXMessage.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageBubbleView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/services/MediaPicker.h"
#include "platform/services/VideoCover.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/scrolling/LoadMoreHeader.h"
#include "platform/ui/scrolling/TableView.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QThreadPool>
#include <cmath>

namespace {

// Height of the load-more header. A scroll offset inside this height asks for older messages (see
// scrollViewDidScroll).
constexpr double kLoadMoreHeight = 44;
// Height of the plain header used when the screen does not page.
constexpr double kClearHeight = 10;
const QString kMessageCell = QStringLiteral("QMMessageTableViewCell");

// One serial worker for every list change of every conversation.
QThreadPool& listWorker()
{
    // One thread that never expires, so changes from every screen run one after another in order.
    // The pool is never deleted.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

QMMessageTableViewController::QMMessageTableViewController() = default;

QMMessageTableViewController::~QMMessageTableViewController()
{
    // A preparation may be reading this screen's delegate; the worker's
    // tasks are short, so wait for them rather than leave it dangling.
    if (m_changeRunning)
        listWorker().waitForDone();
    // Detaches the table so it calls no method of this object while it is torn down.
    if (m_table) {
        m_table->setDelegate(nullptr);
        m_table->setDataSource(nullptr);
    }
}

// Must run before viewDidLoad reads m_delegate. It makes the controller its own delegate and data
// source; callers may replace either afterwards.
void QMMessageTableViewController::init()
{
    m_delegate = this;
    m_dataSource = this;
}

// A row shows its time if it is the first row, if it is out of range, or if it comes more than 180
// whole seconds after the row before it. Example: a gap of 181000 ms truncates to 181 and shows
// the time; 180999 ms truncates to 180 and does not. A record without an instant counts as a zero
// gap and shows no time.
bool QMMessageTableViewController::timeRule(const MessageList& list, int row)
{
    if (row == 0 || row >= list.size())
        return true;
    const std::optional<qint64> previous = list.at(row - 1)->instant();
    const std::optional<qint64> current = list.at(row)->instant();
    const qint64 ms = previous && current ? *current - *previous : 0;
    return qint64(std::trunc(ms / 1000.0)) > 180;
}

void QMMessageTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    m_isUserScrolling = false;
    auto* table = new platform::MessageTableView(platform::TableViewStyle::Plain, view());
    table->setGeometry(view()->rect());
    connect(view(), &platform::View::resized, table, [this, table] { table->setGeometry(view()->rect()); });
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorColor(Qt::transparent);
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Only a delegate that answers no outright gets the plain header. No answer, or yes, gives the
    // load-more header.
    const std::optional<bool> loads = m_delegate ? m_delegate->shouldLoadMoreMessagesScrollToTop() : std::nullopt;
    // m_table is set before the headers are made, so they take the table's background colour.
    m_table = table;
    table->setTableHeaderView(loads.has_value() && !*loads ? headerClearView() : headerContainerView());
    table->lower();
    // A drag closes the long-press menu and any open panel. It also marks user scrolling, which
    // may block automatic scrolls to the bottom.
    connect(table, &platform::TableView::willBeginDragging, this, [this] {
        m_isUserScrolling = true;
        if (platform::EditMenu::sharedMenu()->isMenuVisible())
            platform::EditMenu::sharedMenu()->setMenuVisible(false, true);
        if (m_inputViewType != QMInputViewTypeNormal)
            layoutOtherMenuViewHiden(true);
    });
    connect(table, &platform::TableView::didEndDragging, this, [this](bool) {
        m_isUserScrolling = false;
        // A pull that ends with the header pulled past its rest loads, whether
        // or not the rows passed the point that starts it on the way (they
        // may have been put back under the pointer by a page that came in).
        loadOlderWhereHeaderShows();
    });
    // A bubble's or a card's tap goes to its row; the rest of a press is the table's.
    table->rowPartTapAt = [table](const QPointF& global) -> std::function<void()> {
        // Walks up from the widget under the point towards the viewport; the first message row or
        // card found decides. If none is found, or the part takes no taps, the result is an empty
        // function and the table handles the press itself.
        QWidget* port = table->viewport();
        QWidget* hit = port->childAt(port->mapFromGlobal(global.toPoint()));
        for (QWidget* w = hit; w && w != port; w = w->parentWidget()) {
            if (auto* cell = qobject_cast<QMMessageTableViewCell*>(w))
                return cell->tapActionFor(hit);
            if (auto* card = qobject_cast<KXMessageTableViewCell*>(w))
                return card->tapActionFor(hit);
        }
        return {};
    };
    table->keyOnRow = [table](const platform::IndexPath& row, QKeyEvent* event) {
        return keyOnRow(table->cellForRowAtIndexPath(row), event);
    };
    // Paging up with the keys can bring the header into view, so it gets the same check as the end
    // of a drag.
    table->didScrollUpByKey = [this] { loadOlderWhereHeaderShows(); };
    setBackgroundColor(Qt::white);
    if (m_needInputTextView)
        setUpInputBar();
    // The bubble font is shared by every row and is part of each cached height (see
    // heightForRecord), so changing it makes rows measure again.
    QMMessageBubbleView::setBubbleFont(platform::Font::systemFont(16));
    // Cards and withdrawn notices are registered with the table. Plain message rows are not;
    // cellForRowAtIndexPath makes those itself when none can be reused.
    table->registerCellClass(KXMessage::cellClassString(), [] { return new KXMessageTableViewCell(); });
    table->registerCellClass(KXWithdrawMessage::cellClassString(),
                             [] { return new KXWithdrawMessageTableViewCell(); });
}

void QMMessageTableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_inputView || !m_table)
        return;
    // Keyboard tracking and the text observation are set up here and removed in viewWillDisappear,
    // so only the screen on top follows the keyboard. The old observation is dropped first, so
    // appearing again does not connect twice.
    m_table->beginTrackingKeyboard(m_allowsPanToDismissKeyboard);
    platform::MessageInputTextView* text = m_inputView->inputTextView();
    QObject::disconnect(m_contentSizeObservation);
    m_contentSizeObservation = connect(text, &platform::MessageInputTextView::contentSizeChanged, this,
                                       [this] { layoutAndAnimateMessageInputTextView(); });
    text->setEditable(true);
}

void QMMessageTableViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_inputViewType != QMInputViewTypeNormal)
        layoutOtherMenuViewHiden(true);
    // A screen underneath another one must not move with a keyboard it
    // does not own.
    if (m_table)
        m_table->endTrackingKeyboard();
    if (m_inputView) {
        QObject::disconnect(m_contentSizeObservation);
        m_inputView->inputTextView()->setEditable(false);
    }
}

// ---- Input bar and panels ------------------------------------------------------

namespace {

// A panel's transparency. A fully transparent panel also takes no clicks and
// no focus, as a view below 0.01 alpha gets no touches on the phone.
void setPanelAlpha(QWidget* panel, double alpha)
{
    // The value is stored in a property because the effect is removed at full opacity, leaving
    // nothing else to read it from.
    panel->setProperty("panelAlpha", alpha);
    if (alpha >= 1) {
        panel->setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(panel);
            panel->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    // Example: 0.005 hides the panel; 0.5 shows it half-transparent.
    panel->setVisible(alpha >= 0.01);
}

double panelAlpha(const QWidget* panel)
{
    const QVariant alpha = panel->property("panelAlpha");
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

} // namespace

// The top inset keeps rows clear of the top bar; the caller gives the bottom inset.
void QMMessageTableViewController::setTableBottomInset(double bottom)
{
    if (!m_table)
        return;
    const QMarginsF insets(0, topLayoutGuideLength(), 0, bottom);
    m_table->setContentInset(insets);
    m_table->setScrollIndicatorInsets(insets);
}

void QMMessageTableViewController::placeInputBar()
{
    if (!m_inputView)
        return;
    // Places the bar from the shown values, which the animations drive, not from the target
    // values.
    m_inputView->setFrame(QRectF(0, m_shownBarBottom - m_shownBarHeight, view()->width(), m_shownBarHeight));
}

// The bar's bottom edge (keyboard and panels) and its height (the text) move
// each on their own, so that both arrive when they move at once. The table's
// inset takes the bar's final place at once.
void QMMessageTableViewController::moveInputBarBottom(double bottom, double seconds)
{
    // The inset is the distance from the bar's final top to the view's bottom. Example: a view 800
    // high with the keyboard top at 500 and a bar 50 high puts the bar top at 450, giving an inset
    // of 350.
    m_barBottom = bottom;
    setTableBottomInset(view()->height() - (m_barBottom - m_barHeight));
    const double from = m_shownBarBottom;
    // Each move takes a new number. Steps of an older animation see a different number and stop,
    // so a newer move takes over from wherever the bar is shown.
    const quint64 move = ++m_bottomMove;
    QPointer<QMMessageTableViewController> self(this);
    platform::Animation::run(this, seconds, [self, from, bottom, move](double t) {
        if (!self || self->m_bottomMove != move)
            return;
        self->m_shownBarBottom = from + (bottom - from) * t;
        self->placeInputBar();
    }, {});
}

void QMMessageTableViewController::resizeInputBar(double height, double seconds, std::function<void()> done)
{
    m_barHeight = height;
    setTableBottomInset(view()->height() - (m_barBottom - m_barHeight));
    const double from = m_shownBarHeight;
    // Height moves have their own counter, so a height change does not cancel a running bottom
    // move, nor the reverse.
    const quint64 move = ++m_heightMove;
    QPointer<QMMessageTableViewController> self(this);
    platform::Animation::run(
        this, seconds,
        [self, from, height, move](double t) {
            if (!self || self->m_heightMove != move)
                return;
            self->m_shownBarHeight = from + (height - from) * t;
            self->placeInputBar();
        },
        std::move(done));
}

void QMMessageTableViewController::setUpInputBar()
{
    using Style = platform::MessageInputView::Style;
    // Style 0 is Flat; any other value is Quicker.
    const Style style = m_inputViewStyle == 0 ? Style::Flat : Style::Quicker;
    const double h = platform::MessageInputView::heightForStyle(style);
    setTableBottomInset(h);
    // The table reports keyboard changes, and the controller moves the bar and panels in response.
    m_table->keyboardWillChange = [this](const QRectF& frame, quint64, double duration, bool showing) {
        keyboardWillChange(frame, duration, showing);
    };
    m_table->keyboardDidChange = [this](bool shown) { keyboardDidChange(shown); };
    platform::View* host = view();
    auto* bar = new platform::MessageInputView(QRectF(0, host->height() - h, host->width(), h), style, host);
    bar->setupButtons(m_allowsSendVoice, m_allowsSendMultiMedia, m_allowsSendFace);
    bar->setDelegate(this);
    bar->show();
    bar->raise();
    m_inputView = bar;
    m_table->setInputBarHeight(h);
    // The bar keeps to the bottom edge when the view changes size (the
    // view is laid out between the bars after it was made).
    m_barBottom = m_shownBarBottom = host->height();
    m_barHeight = m_shownBarHeight = h;
    // Applies only in normal mode; with the keyboard or a panel up, their own handlers place the
    // bar.
    connect(host, &platform::View::resized, bar, [this, host] {
        if (m_inputViewType == QMInputViewTypeNormal && m_inputView)
            moveInputBarBottom(host->height(), 0);
    });
}

platform::ShareMenuView* QMMessageTableViewController::shareMenuView()
{
    // Made on first use just below the view's bottom edge and fully transparent, so it can slide
    // up into place. It is raised on every call so it stays above the table and the bar.
    if (!m_shareMenuView) {
        platform::View* host = view();
        auto* panel = new platform::ShareMenuView(
            QRectF(0, host->height(), host->width(), m_keyboardViewHeight), host);
        panel->setDelegate(this);
        panel->setBackgroundColor(QColor::fromRgbF(0.961, 0.961, 0.961));
        panel->setShareMenuItems(m_shareMenuItems);
        panel->reloadData();
        setPanelAlpha(panel, 0);
        m_shareMenuView = panel;
    }
    m_shareMenuView->raise();
    return m_shareMenuView;
}

platform::EmotionManagerView* QMMessageTableViewController::emotionManagerView()
{
    if (!m_emotionManagerView) {
        platform::View* host = view();
        auto* panel = new platform::EmotionManagerView(
            QRectF(0, host->height(), host->width(), m_keyboardViewHeight), host);
        panel->setDataSource(this);
        panel->setBackgroundColor(QColor::fromRgbF(0.961, 0.961, 0.961));
        setPanelAlpha(panel, 0);
        panel->reloadData();
        m_emotionManagerView = panel;
    }
    m_emotionManagerView->raise();
    return m_emotionManagerView;
}

void QMMessageTableViewController::keyboardWillChange(const QRectF& endFrame, double duration, bool showing)
{
    // Acts only while the text view is active, because panel modes move the bar themselves.
    if (m_inputViewType != QMInputViewTypeText || !m_inputView)
        return;
    platform::View* host = view();
    // The keyboard's top edge, given in window coordinates, is mapped into the view. A departing
    // keyboard ends below the view, and taking the minimum with the height then puts the bar back
    // on the bottom edge.
    const double kb = host->mapFrom(host->window(), QPointF(0, endFrame.top())).y();
    const double H = host->height();
    moveInputBarBottom(std::min(kb, H), duration);
    if (showing)
        scrollToBottomAnimated(false);
}

void QMMessageTableViewController::keyboardDidChange(bool shown)
{
    if (!shown || !m_inputView || !m_inputView->inputTextView()->hasFocus()
        || m_inputViewType != QMInputViewTypeText)
        return;
    // Once the keyboard is up for typing, both panels drop to full transparency at once, which
    // also hides them. Calling the getters makes the panels if they do not exist yet.
    setPanelAlpha(emotionManagerView(), 0);
    setPanelAlpha(shareMenuView(), 0);
}

void QMMessageTableViewController::layoutOtherMenuViewHiden(bool hide)
{
    if (!m_needInputTextView || !m_inputView)
        return;
    // Taking focus off the text view dismisses the keyboard; the bar then goes where the panels
    // leave it.
    m_inputView->inputTextView()->clearFocus();
    platform::View* host = view();
    const double H = host->height();
    const quint64 type = m_inputViewType;
    platform::ShareMenuView* share = shareMenuView();
    platform::EmotionManagerView* emotion = emotionManagerView();
    struct Move {
        QPointer<QWidget> panel;
        double fromY, toY, fromAlpha, toAlpha;
    };
    QList<Move> moves;
    const auto down = [&](QWidget* panel) {
        moves.append({panel, double(panel->y()), H, panelAlpha(panel), 0});
    };
    const auto up = [&](QWidget* panel) {
        moves.append({panel, double(panel->y()), H - panel->height(), panelAlpha(panel), 1});
        return H - panel->height();
    };
    // Hiding slides down the panel of the current mode and brings the bar to the bottom. Showing
    // the share menu slides the emotions down and the share menu up, with the bar resting on its
    // top; showing emotions does the reverse. Any other mode only brings the bar down. Example: in
    // a view 800 high, a share panel 216 high moves to 584, and so does the bar's bottom.
    double barBottom = H;
    if (hide) {
        if (type == QMInputViewTypeEmotion)
            down(emotion);
        else if (type == QMInputViewTypeShareMenu)
            down(share);
    } else if (type == QMInputViewTypeShareMenu) {
        down(emotion);
        barBottom = up(share);
    } else if (type == QMInputViewTypeEmotion) {
        down(share);
        barBottom = up(emotion);
    }
    moveInputBarBottom(barBottom, 0.2);
    QPointer<QMMessageTableViewController> self(this);
    // Panels move and fade over the same 0.2 seconds as the bar. Guarded pointers skip any panel
    // deleted meanwhile.
    platform::Animation::run(
        this, 0.2,
        [self, moves](double t) {
            if (!self)
                return;
            for (const Move& m : moves) {
                if (!m.panel)
                    continue;
                m.panel->move(m.panel->x(), int(std::lround(m.fromY + (m.toY - m.fromY) * t)));
                setPanelAlpha(m.panel, m.fromAlpha + (m.toAlpha - m.fromAlpha) * t);
            }
        },
        [self, hide] {
            // The mode returns to normal only when the animation ends, and only after a hide.
            // Showing keeps the mode the caller set.
            if (self && hide)
                self->m_inputViewType = QMInputViewTypeNormal;
        });
    scrollToBottomAnimated(false);
}

void QMMessageTableViewController::layoutAndAnimateMessageInputTextView()
{
    if (!m_inputView)
        return;
    platform::MessageInputTextView* text = m_inputView->inputTextView();
    const double c = text->contentHeight();
    const double p = m_previousTextViewContentHeight;
    const double m = platform::MessageInputView::maxHeight();
    const bool shrinking = c < p;
    // Growth stops once the bar has reached the maximum and is skipped while the text is empty.
    // Shrinking always goes through.
    if (!shrinking && (p == m || text->toPlainText().isEmpty()))
        return;
    // The change is capped at the room left below the maximum. Example: previous 36, content 80
    // and maximum 100 give +44. Content 120 then gives +20, after which the stored previous height
    // is the maximum, 100. Shrinking to content 50 from 100 gives -50.
    const double d = std::min(c - p, m - p);
    if (d != 0) {
        QPointer<QMMessageTableViewController> self(this);
        // When shrinking, the text view changes before the bar resize starts; when growing, it
        // changes after.
        if (shrinking)
            m_inputView->adjustTextViewHeightBy(d);
        // Once the bar resize ends, the table scrolls so the last message stays above the bar.
        resizeInputBar(m_barHeight + d, 0.25, [self] {
            if (self)
                self->scrollToBottomAnimated(false);
        });
        if (!shrinking)
            m_inputView->adjustTextViewHeightBy(d);
        m_previousTextViewContentHeight = std::min(c, m);
    }
    // At the maximum the text view scrolls its own content, so its offset is moved to show the
    // last line a moment after layout settles.
    if (m_previousTextViewContentHeight == m) {
        QPointer<platform::MessageInputTextView> guard(text);
        platform::after(0.01, this, [guard, c] {
            if (guard)
                guard->setContentOffsetY(c - guard->height(), true);
        });
    }
}

void QMMessageTableViewController::inputTextViewWillBeginEditing(platform::MessageInputTextView*)
{
    m_inputViewType = QMInputViewTypeText;
}

void QMMessageTableViewController::inputTextViewDidBeginEditing(platform::MessageInputTextView* textView)
{
    // The first content height seen becomes the baseline that growth is measured from.
    if (m_previousTextViewContentHeight == 0)
        m_previousTextViewContentHeight = textView->contentHeight();
}

void QMMessageTableViewController::didSendTextAction(const QString& text)
{
    if (m_delegate)
        m_delegate->didSendText(text, m_messageSender, platform::Clock::currentDateTime());
}

void QMMessageTableViewController::didSelectedMultipleMediaAction()
{
    m_inputViewType = QMInputViewTypeShareMenu;
    layoutOtherMenuViewHiden(false);
}

void QMMessageTableViewController::didSelecteShareMenuItem(const platform::ShareMenuItem&, int index)
{
    // Place 0 opens the photo library and place 1 the camera; other places do nothing here.
    if (index == 0 || index == 1)
        showPhotoPicker(index);
}

void QMMessageTableViewController::showPhotoPicker(int source)
{
    QPointer<QMMessageTableViewController> self(this);
    // The picker may report after the screen is gone; the guarded pointer then drops the picture.
    auto* picker = new platform::MediaPicker(view(), this, false, [self](const QImage& picture) {
        if (self)
            self->didPickPhoto(picture);
    });
    if (source == 1)
        picker->takePhotoFromCamera();
    else
        picker->takePhotoFromPhotoLibrary();
}

void QMMessageTableViewController::didPickPhoto(const QImage& picture)
{
    didSendMessageWithPhoto(picture);
}

void QMMessageTableViewController::didPickMediaWithInfo(bool isMovie, const QString& mediaPath,
                                                        const QImage& originalImage)
{
    // A still picture is sent at once. A movie waits for its cover frame, which arrives through a
    // callback.
    if (!isMovie) {
        didSendMessageWithPhoto(originalImage);
        return;
    }
    QPointer<QMMessageTableViewController> self(this);
    platform::VideoCover::coverForVideoPath(mediaPath, this, [self, mediaPath](const QImage& cover) {
        if (self)
            self->didSendMessageWithVideoConverPhoto(cover, mediaPath);
    });
}

void QMMessageTableViewController::didSendMessageWithPhoto(const QImage& photo)
{
    if (m_delegate)
        m_delegate->didSendPhoto(photo, m_messageSender, platform::Clock::currentDateTime());
}

void QMMessageTableViewController::didSendMessageWithVideoConverPhoto(const QImage& cover, const QString& videoPath)
{
    if (m_delegate)
        m_delegate->didSendVideoConverPhoto(cover, videoPath, m_messageSender, platform::Clock::currentDateTime());
}

void QMMessageTableViewController::finishSendMessageWithBubbleMessageType(int bubbleMessageType)
{
    // Only type 0 clears the text box; other types leave the input as it is.
    if (bubbleMessageType != 0 || !m_inputView)
        return;
    platform::MessageInputTextView* text = m_inputView->inputTextView();
    text->setPlainText(QString());
    // Automatic enabling of the return key is off for 0.1 seconds after the text is cleared, then
    // on again. The guard skips this step if the text view is gone.
    text->setEnablesReturnKeyAutomatically(false);
    QPointer<platform::MessageInputTextView> guard(text);
    platform::after(0.1, this, [guard] {
        if (guard)
            guard->setEnablesReturnKeyAutomatically(true);
    });
}

platform::LoadMoreHeader* QMMessageTableViewController::headerContainerView()
{
    if (!m_headerContainer) {
        const double width = view()->width();
        // view() may have just run the set-up, which makes the header.
        if (!m_headerContainer) {
            m_headerContainer = new platform::LoadMoreHeader(width, kLoadMoreHeight);
            // The header takes the table's colour if the table exists; setBackgroundColor repaints
            // it later.
            m_headerContainer->setBackgroundColor(m_table ? m_table->backgroundColor() : QColor(Qt::transparent));
            // A header made during a load shows the loading state at once.
            m_headerContainer->setLoading(m_loadingMore);
        }
    }
    return m_headerContainer;
}

QWidget* QMMessageTableViewController::headerClearView()
{
    if (!m_headerClear) {
        const double width = view()->width();
        if (!m_headerClear) {
            auto* clear = new platform::View;
            clear->resize(int(width), int(kClearHeight));
            clear->setBackgroundColor(m_table ? m_table->backgroundColor() : QColor(Qt::transparent));
            m_headerClear = clear;
        }
    }
    return m_headerClear;
}

void QMMessageTableViewController::setLoadingMoreMessage(bool loading)
{
    m_loadingMore = loading;
    if (m_headerContainer)
        m_headerContainer->setLoading(loading);
    // A load that brought no rows leaves the header where the pull left it:
    // back to its rest, which does not start another load.
    if (!loading && m_table && !m_table->isDragging() && m_headerContainer
        && m_table->tableHeaderView() == m_headerContainer && m_table->contentOffset().y() < kHeaderSwap)
        m_table->setContentOffset(QPointF(m_table->contentOffset().x(), kHeaderSwap), false);
}

void QMMessageTableViewController::loadOlderWhereHeaderShows()
{
    // Pages only for a delegate that answers yes, and not while a load is running.
    if (!m_table || m_loadingMore || !m_delegate
        || m_delegate->shouldLoadMoreMessagesScrollToTop() != std::optional<bool>(true))
        return;
    // At its rest the header shows only its lowest part and asks for nothing.
    if (m_table->tableHeaderView() == m_headerContainer && m_table->contentOffset().y() < kHeaderSwap)
        m_delegate->loadMoreMessagesScrollTotop();
}

// Return on a row opens it as a double tap on a text (or a tap on the card
// or picture) does; the menu key or Shift+F10 shows its long-press menu.
bool QMMessageTableViewController::keyOnRow(platform::TableViewCell* cell, QKeyEvent* event)
{
    if (!cell)
        return false;
    const int key = event->key();
    // The keypad flag is ignored, so Enter on the number pad counts as Return.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        // Emits the same signal as a real long press, so the row's own handler builds the menu.
        emit cell->longPressed();
        return true;
    }
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || mods != Qt::NoModifier)
        return false;
    if (auto* row = qobject_cast<QMMessageTableViewCell*>(cell)) {
        row->openFromKeyboard();
        return true;
    }
    if (auto* card = qobject_cast<KXMessageTableViewCell*>(cell)) {
        // A card opens as a click on its background button would.
        card->bgBtn()->click();
        return true;
    }
    return false;
}

void QMMessageTableViewController::loadOlderPageLater(std::function<void()> fetch)
{
    // A request while a load is pending is ignored. Nothing here clears the flag, so the fetch's
    // owner must call setLoadingMoreMessage(false) when the page arrives or fails.
    if (m_loadingMore)
        return;
    setLoadingMoreMessage(true);
    platform::after(ConversationPaging::kOlderPagesDelaySeconds, this, std::move(fetch));
}

void QMMessageTableViewController::setNeedHasNextPageHeader(bool need)
{
    m_needHasNextPageHeader = need;
    QWidget* current = m_table ? m_table->tableHeaderView() : nullptr;
    if (need) {
        QWidget* header = headerContainerView();
        if (current == header || !m_table)
            return;
        m_table->setTableHeaderView(header);
        const QPointF offset = m_table->contentOffset();
        // Switching to the load-more header shifts the offset down by kHeaderSwap, so the header
        // starts at its rest position, which asks for nothing.
        m_table->setContentOffset(QPointF(offset.x(), offset.y() + kHeaderSwap), false);
    } else {
        QWidget* header = headerClearView();
        if (current == header || !m_table)
            return;
        // The plain header takes over with no change to the offset.
        m_table->setTableHeaderView(header);
    }
}

void QMMessageTableViewController::setBackgroundColor(const QColor& color)
{
    if (auto* v = qobject_cast<platform::View*>(view()))
        v->setBackgroundColor(color);
    if (m_table)
        m_table->setBackgroundColor(color);
    // The headers were made in the table's colour of that moment.
    if (auto* clear = qobject_cast<platform::View*>(m_headerClear.data()))
        clear->setBackgroundColor(color);
    if (m_headerContainer)
        m_headerContainer->setBackgroundColor(color);
}

void QMMessageTableViewController::scrollViewDidScroll(platform::TableView*)
{
    if (!m_delegate || m_delegate->shouldLoadMoreMessagesScrollToTop() != std::optional<bool>(true))
        return;
    const double y = m_table->contentOffset().y();
    // A load starts while the offset is inside the header's height but not at its rest (compared
    // in whole points), and only one at a time. An offset of 0, or of 44 and above, starts
    // nothing.
    if (y > 0 && y < kLoadMoreHeight && qint64(std::trunc(y)) != qint64(kHeaderSwap) && !m_loadingMore)
        m_delegate->loadMoreMessagesScrollTotop();
}

bool QMMessageTableViewController::scrollingAllowed()
{
    if (!m_isUserScrolling)
        return true;
    const std::optional<bool> prevent =
        m_delegate ? m_delegate->shouldPreventScrollToBottomWhileUserScrolling() : std::nullopt;
    // If the delegate gives no answer, the scroll is allowed.
    return !prevent.has_value() || !*prevent;
}

void QMMessageTableViewController::scrollToBottomAnimated(bool animated)
{
    if (!m_table || !scrollingAllowed())
        return;
    // Only section 0 is used; its last row is the bottom.
    const int rows = m_table->numberOfRowsInSection(0);
    if (rows > 0)
        m_table->scrollToRowAtIndexPath(platform::IndexPath(0, rows - 1), platform::TableViewScrollPosition::Bottom,
                                        animated);
    // With few rows the scroll leaves the top showing. The load-more header is then put at its
    // rest rather than fully shown.
    if (m_table->contentOffset().y() < 1 && m_headerContainer && m_table->tableHeaderView() == m_headerContainer)
        m_table->setContentOffset(QPointF(m_table->contentOffset().x(), kHeaderSwap), false);
}

bool QMMessageTableViewController::displaysTimestamp(int row) const
{
    const std::optional<bool> shows = m_delegate ? m_delegate->shouldDisplayTimestampForRow(m_messages, row)
                                                 : std::nullopt;
    // Without a delegate, or without an answer from it, every row shows its time.
    return shows.value_or(true);
}

// Cards and messages are measured once per set of inputs and the result is kept on the record.
// Withdrawn notices are measured every time. Any other record type has height 0. This may run on
// the list worker, from insertOldMessages.
double QMMessageTableViewController::heightForRecord(const MessageList& list, int row, const QSizeF& screen) const
{
    const ConversationRecordPtr& record = list.at(row);
    const std::optional<bool> shows = m_delegate ? m_delegate->shouldDisplayTimestampForRow(list, row)
                                                 : std::nullopt;
    const bool time = shows.value_or(true);
    // Measured once and kept with the record, for as long as what the
    // measure reads stays the same.
    const auto kept = [&](ConversationRecord::HeightInputs inputs, const auto& measure) {
        // The screen size and the time flag join the record's own inputs in the key, so a rotation
        // or a change in time display measures again.
        inputs.screen = screen;
        inputs.showsTime = time;
        if (const std::optional<double> h = record->keptHeight(inputs))
            return *h;
        const double h = measure();
        record->keepHeight(inputs, h);
        return h;
    };
    if (auto* article = dynamic_cast<const KXMessage*>(record.get()))
        return kept({{}, {}, article->msTitle, article->msContentText, 0, article->msContentImgUrl.isEmpty()},
                    [&] { return KXMessageTableViewCell::heightForObject(*article, time, screen.width()); });
    if (auto* withdrawn = dynamic_cast<const KXWithdrawMessage*>(record.get()))
        return KXWithdrawMessageTableViewCell::heightForObject(*withdrawn, time);
    if (auto* message = dynamic_cast<const QMMessage*>(record.get()))
        return kept({{}, {}, message->text, {}, message->messageMediaType, message->shouldShowUserName,
                     QMMessageBubbleView::bubbleFont()},
                    [&] { return QMMessageTableViewCell::calculateCellHeightWithMessage(*message, time, screen); });
    return 0;
}

double QMMessageTableViewController::calculateCellHeightWithMessage(const ConversationRecordPtr& message,
                                                                    const platform::IndexPath& indexPath)
{
    const int row = indexPath.row;
    // A record at its own row is measured among its neighbours, since its time depends on the row
    // before. Otherwise it stands alone as row 0 of a one-item list, and the delegate is asked
    // about that list.
    if (row >= 0 && row < m_messages.size() && m_messages.at(row) == message)
        return heightForRecord(m_messages, row, QMMessageBubbleView::screenSize());
    MessageList alone{message};
    return heightForRecord(alone, 0, QMMessageBubbleView::screenSize());
}

ConversationRecordPtr QMMessageTableViewController::messageForRowAtIndexPath(const platform::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_messages.size())
        return nullptr;
    return m_messages.at(indexPath.row);
}

double QMMessageTableViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                             const platform::IndexPath& indexPath)
{
    const ConversationRecordPtr record = m_dataSource ? m_dataSource->messageForRowAtIndexPath(indexPath) : nullptr;
    if (!record)
        return 0;
    // A height from the delegate wins; no answer falls back to the measure.
    if (m_delegate)
        if (const auto h = m_delegate->heightForRowAtIndexPathTargetMessage(tableView, indexPath, record))
            return *h;
    return calculateCellHeightWithMessage(record, indexPath);
}

platform::TableViewCell* QMMessageTableViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                             const platform::IndexPath& indexPath)
{
    const ConversationRecordPtr record = m_dataSource ? m_dataSource->messageForRowAtIndexPath(indexPath) : nullptr;
    // A data source may supply its own cell for any record; only a null answer gets the built-in
    // cells.
    if (m_dataSource && record)
        if (auto* cell = m_dataSource->cellForRowAtIndexPathTargetMessage(tableView, indexPath, record))
            return cell;
    const bool time = displaysTimestamp(indexPath.row);
    if (auto* article = dynamic_cast<const KXMessage*>(record.get())) {
        auto* cell = static_cast<KXMessageTableViewCell*>(tableView->dequeueReusableCell(KXMessage::cellClassString()));
        cell->setDelegate(this);
        cell->setIndexPath(indexPath);
        cell->setBackgroundColor(tableView->backgroundColor());
        cell->configureCellWithMessage(*article, time);
        return cell;
    }
    if (auto* withdrawn = dynamic_cast<const KXWithdrawMessage*>(record.get())) {
        auto* cell = static_cast<KXWithdrawMessageTableViewCell*>(
            tableView->dequeueReusableCell(KXWithdrawMessage::cellClassString()));
        cell->setBackgroundColor(tableView->backgroundColor());
        cell->configureCellWithMessage(*withdrawn, time);
        return cell;
    }
    // A record of no known type, or no record at all, shows as an empty message row.
    auto message = std::dynamic_pointer_cast<QMMessage>(record);
    if (!message)
        message = std::make_shared<QMMessage>();
    auto* cell = static_cast<QMMessageTableViewCell*>(tableView->dequeueReusableCell(kMessageCell));
    // The delegate is set only on a new cell; reused cells keep the one they were given here.
    if (!cell) {
        cell = new QMMessageTableViewCell(message, time, kMessageCell);
        cell->setDelegate(this);
    }
    cell->setIndexPath(indexPath);
    cell->configureCellWithMessage(message, time);
    cell->setBackgroundColor(tableView->backgroundColor());
    // The delegate may restyle the row after it is filled.
    if (m_delegate)
        m_delegate->configureCell(cell, indexPath);
    return cell;
}

// Changes run one at a time in arrival order. Each gets a done callback, and the next change
// starts only when it is called. A change must therefore call done once it has finished, or the
// queue stops.
void QMMessageTableViewController::enqueueChange(Change change)
{
    m_changes.append(std::move(change));
    if (!m_changeRunning)
        runNextChange();
}

void QMMessageTableViewController::runNextChange()
{
    if (m_changes.isEmpty()) {
        m_changeRunning = false;
        return;
    }
    m_changeRunning = true;
    const Change change = m_changes.takeFirst();
    QPointer<QMMessageTableViewController> self(this);
    // The callback checks that the controller still exists before moving on.
    change([self] {
        if (self)
            self->runNextChange();
    });
}

namespace {

// Runs `prepare` on the list worker, then `apply` with its result on the
// main thread, unless `context` is gone by then.
template <class Result>
void onWorker(QObject* context, std::function<Result()> prepare, std::function<void(Result)> apply)
{
    QPointer<QObject> guard(context);
    // prepare runs on the worker. The result is then posted to the context's thread as a queued
    // call. The guard is checked twice: nothing is posted if the context is already gone, and
    // apply is skipped if it goes before the call runs.
    listWorker().start([guard, prepare = std::move(prepare), apply = std::move(apply)] {
        Result result = prepare();
        QObject* target = guard.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [guard, apply, result = std::move(result)] {
                if (guard)
                    apply(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

void QMMessageTableViewController::addMessage(const ConversationRecordPtr& message)
{
    enqueueChange([this, message](std::function<void()> done) {
        // The snapshot is taken when the change runs, not when it was queued, so it already
        // includes changes queued earlier.
        const MessageList snapshot = m_messages;
        onWorker<MessageList>(
            this,
            [snapshot, message] {
                MessageList list = snapshot;
                list.append(message);
                return list;
            },
            [this, done](MessageList list) {
                m_messages = std::move(list);
                if (m_table) {
                    // The new record becomes the last row, and the table scrolls there, animated,
                    // unless the user's scrolling forbids it.
                    m_table->insertRowsAtIndexPaths({platform::IndexPath(0, int(m_messages.size()) - 1)});
                    scrollToBottomAnimated(true);
                }
                done();
            });
    });
}

void QMMessageTableViewController::replaceMessages(const MessageList& messages, std::function<void()> completion)
{
    enqueueChange([this, messages, completion](std::function<void()> done) {
        // A replacement runs directly on the main thread without the worker, but still in queue
        // order.
        m_messages = messages;
        if (m_table) {
            m_table->reloadData();
            scrollToBottomAnimated(false);
        }
        if (completion)
            completion();
        done();
    });
}

void QMMessageTableViewController::insertOldMessages(const MessageList& older, std::function<void()> completion)
{
    enqueueChange([this, older, completion](std::function<void()> done) {
        struct Prepared {
            MessageList list;
            double heights = 0;
        };
        const MessageList snapshot = m_messages;
        const QPointF offset = m_table ? m_table->contentOffset() : QPointF();
        const QSizeF screen = QMMessageBubbleView::screenSize();
        onWorker<Prepared>(
            this,
            [this, snapshot, older, screen] {
                // Heights are judged in the list the table is about to show.
                Prepared p;
                // Older records go before the current ones. Only the new rows are measured, and
                // they are measured in the combined list, so the first of them gets the time rule
                // of the list it ends up in.
                p.list = older + snapshot;
                for (int i = 0; i < older.size(); ++i)
                    p.heights += heightForRecord(p.list, i, screen);
                return p;
            },
            [this, done, completion, offset, n = int(older.size())](Prepared p) {
                QElapsedTimer timer;
                timer.start();
                const bool animations = platform::Animation::enabled();
                // Animations are off during the insertion, so the rows appear at once and the
                // offset correction lands in the same step.
                platform::Animation::setEnabled(false);
                // The rows change in this one step, so no touch can come
                // between; disabling the table would only push the keys off it.
                m_messages = std::move(p.list);
                if (m_table && n > 0) {
                    QList<platform::IndexPath> rows;
                    for (int i = 0; i < n; ++i)
                        rows.append(platform::IndexPath(0, i));
                    m_table->insertRowsAtIndexPaths(rows);
                    // The former first row may lose its time now that rows precede it.
                    if (m_messages.size() > n)
                        m_table->reloadRowsAtIndexPaths({platform::IndexPath(0, n)});
                }
                platform::Animation::setEnabled(animations);
                if (m_table) {
                    // Shifting by the new rows' total height keeps the same messages in view.
                    // Example: offset 20 and new rows of 80 and 60 give 160. The offset used is
                    // the one read when the change started.
                    m_table->setContentOffset(QPointF(offset.x(), offset.y() + p.heights), false);
                    // The keys stayed on their message, which moved down:
                    // its ring goes with it now, not at the next key.
                    m_table->setKeyboardRow(m_table->keyboardRow());
                }
                // Records the time spent applying, in nanoseconds.
                m_lastApplyNs = timer.nsecsElapsed();
                if (completion)
                    completion();
                done();
            });
    });
}
