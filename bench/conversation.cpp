// A conversation of 2,000 messages of mixed kinds, offscreen at 375 x 667:
// opening to the first frame, each scroll step of one screen height
// (rendering included), and inserting a page of 20 older messages (the
// main-thread apply step and the whole change). Opening and scrolling
// alternate with the reference: a QListView of the same texts with a bubble
// delegate.
#include "bench/support/SideBySide.h"
#include "bench/support/WidgetBenchmarks.h"
#include "notices/KXMessage.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageTableViewController.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/TableView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Sizes of the phone-shaped offscreen window, shared by the app window, the reference widget, the
// delegate's row width and one scroll step. kMessages is the length of the conversation that every
// benchmark opens with.
constexpr int kMessages = 2000;
constexpr int kWidth = 375;
constexpr int kHeight = 667;

// Answers the timestamp question with the controller's static timeRule, the same function
// referenceRows calls, so the app and the reference show a time on the same rows.
class Conversation : public QMMessageTableViewController {
public:
    std::optional<bool> shouldDisplayTimestampForRow(const MessageList& list, int row) const override
    {
        return timeRule(list, row);
    }
    std::optional<bool> shouldLoadMoreMessagesScrollToTop() override { return true; }
};

// Builds message number i, where i % 8 picks the kind. Of every eight messages, one is a notice
// card, one a withdrawal, one a text with an action, one a picture, one a voice clip and three
// plain texts. For i = 100003, 100003 % 8 = 3 gives a picture, and 100003 % 3 = 1 makes it a
// received bubble.
ConversationRecordPtr record(int i, const QDateTime& start)
{
    // Every fifth index lies i × 400 s after the start and the others i × 60 s, so neighbouring
    // times are far apart. i = 100000 lands 40,000,000 s in, but i = 100001 only 6,000,060 s in.
    const QDateTime at = start.addSecs(qint64(i) * (i % 5 == 0 ? 400 : 60));
    static const QString texts[] = {
        QStringLiteral("请同学们按时完成选课。"),
        QStringLiteral("明天上午 9:00 在图书馆报告厅召开班会，详见 https://campus.example.edu/n/42 ，联系电话 13800138000。"),
        QStringLiteral("Final exam in room A101 on 2026-12-30, bring your student card and a pen."),
    };
    // One shared 80 × 80 pixmap, made on first use, serves every picture message.
    static const QPixmap picture = [] {
        QPixmap p(80, 80);
        p.fill(Qt::darkCyan);
        return p;
    }();
    QMMessagePtr m;
    switch (i % 8) {
    case 0:
        // Notice cards return at once, so the bubble side set below never applies to them. When i
        // is a multiple of 16, their content text is empty.
        return std::make_shared<KXMessage>(QStringLiteral("关于第%1周教学安排的通知").arg(i),
                                           i % 16 ? QStringLiteral("根据校历安排，本周课程照常进行。") : QString(),
                                           QString(), at);
    case 1:
        return std::make_shared<KXWithdrawMessage>(at);
    case 2:
        m = QMMessage::initWithText(texts[i % 3], QStringLiteral("教务处"), {{"type", "url"}}, QStringLiteral("查看"), at);
        break;
    case 3:
        m = QMMessage::initWithPhoto(platform::Image(picture), QString(), QString(), QStringLiteral("我"), at);
        break;
    case 4:
        m = QMMessage::initWithVoicePath(QString(), QString(), QString::number(i % 60), QStringLiteral("教务处"), at);
        break;
    default:
        m = QMMessage::initWithText(texts[i % 3] + QString::number(i), QStringLiteral("教务处"), at);
        break;
    }
    // Two in three bubble messages are received and the rest are sent, since i % 3 is nonzero for
    // two of every three indices.
    m->bubbleMessageType = i % 3 ? QMBubbleMessageTypeReceiving : QMBubbleMessageTypeSending;
    return m;
}

MessageList messages(int first, int count)
{
    // A fixed start gives every run the same timestamps, and so the same rows showing a time.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    MessageList list;
    for (int i = first; i < first + count; ++i)
        list.append(record(i + 100000, start));
    return list;
}

// The reference: each message's text (a title, or a placeholder for
// pictures and voice) and whether its row shows the time, by the same rule.
struct Row {
    QString text;
    bool time = false;
    // True puts the bubble on the left in white; false puts it on the right in green.
    bool receiving = false;
};

class RowModel : public QAbstractListModel {
public:
    explicit RowModel(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    // A flat list: the invisible root has one child per row, and any real index has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display role carries data; the delegate reads sizes and sides through row()
        // instead.
        return role == Qt::DisplayRole ? QVariant(m_rows[size_t(index.row())].text) : QVariant();
    }
    const Row& row(int i) const { return m_rows[size_t(i)]; }

private:
    std::vector<Row> m_rows;
};

class BubbleDelegate : public QStyledItemDelegate {
public:
    // The model pointer is not owned, so the model must outlive the delegate. Both benchmarks
    // arrange this by declaring the model first.
    explicit BubbleDelegate(const RowModel* model) : m_model(model) { m_font.setPixelSize(16); }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const Row& row = m_model->row(index.row());
        // The text wraps at kMaxText. The height is the wrapped text, plus a 16 px gap, plus 26
        // for the bubble padding, plus 30 for a time line or 5 without one. A single 20 px line
        // with a time gives 20 + 16 + 26 + 30 = 92 px.
        const QRect box = QFontMetrics(m_font).boundingRect(QRect(0, 0, kMaxText, 100000), Qt::TextWordWrap, row.text);
        return {kWidth, box.height() + 16 + 26 + (row.time ? 30 : 5)};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Row& row = m_model->row(index.row());
        // The bubble starts below the 30 px time strip or a 5 px gap, matching sizeHint.
        QRect r = option.rect.adjusted(0, row.time ? 30 : 5, 0, 0);
        if (row.time) {
            p->setPen(Qt::gray);
            p->drawText(QRect(option.rect.x(), option.rect.y() + 5, kWidth, 20), Qt::AlignCenter,
                        QStringLiteral("12-20 09:00"));
        }
        const QRect text = QFontMetrics(m_font).boundingRect(QRect(0, 0, kMaxText, 100000), Qt::TextWordWrap, row.text);
        // Received bubbles start 56 px from the left; sent ones end 56 px from the right. The
        // bubble is 31 px wider and 26 px taller than its text, which matches the text inset
        // below: 18 + 13 = 31 and 13 + 13 = 26.
        QRect bubble(row.receiving ? r.x() + 56 : r.right() - 56 - text.width() - 31, r.y(), text.width() + 31,
                     text.height() + 26);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(row.receiving ? QColor(Qt::white) : QColor(0x9e, 0xea, 0x6a));
        p->drawRoundedRect(bubble, 8, 8);
        p->setPen(Qt::black);
        p->setFont(m_font);
        p->drawText(bubble.adjusted(18, 13, -13, -13), Qt::TextWordWrap, row.text);
    }

private:
    // int(375 × 0.6) = 225 px, the widest that a line of bubble text may wrap to.
    static constexpr int kMaxText = int(kWidth * 0.6);
    const RowModel* m_model;
    QFont m_font;
};

std::vector<Row> referenceRows(const MessageList& list)
{
    std::vector<Row> rows;
    rows.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        Row row;
        row.time = QMMessageTableViewController::timeRule(list, i);
        if (auto* m = dynamic_cast<const QMMessage*>(list.at(i).get())) {
            // A bubble message with empty text gets a placeholder instead.
            row.text = m->text.isEmpty() ? QStringLiteral("[图片]") : m->text;
            row.receiving = m->bubbleMessageType == QMBubbleMessageTypeReceiving;
        } else if (auto* k = dynamic_cast<const KXMessage*>(list.at(i).get())) {
            // Notice cards put title and content on two lines and always sit on the received side.
            row.text = k->msTitle + QLatin1Char('\n') + k->msContentText;
            row.receiving = true;
        } else {
            // Any other record gets fixed text and keeps receiving false, so it sits on the sent
            // side.
            row.text = QStringLiteral("消息已撤回");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Reference {
    QWidget window;
    QListView* view;
    // Takes ownership of neither the model nor the delegate, so both must outlive the view.
    Reference(RowModel* model, BubbleDelegate* delegate)
    {
        window.resize(kWidth, kHeight);
        view = new QListView(&window);
        view->setGeometry(window.rect());
        // Per-pixel scrolling lets the scroll bar move by one screen height in pixels, just as the
        // app's table offset does.
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setItemDelegate(delegate);
        view->setModel(model);
        window.show();
        // Starts the reference at the newest message, as open() does for the app.
        view->scrollToBottom();
    }
};

void render(QWidget* window, QImage& frame)
{
    // The painter ends at scope exit, so the frame is complete on return. Every call draws into
    // the caller's one reused image.
    QPainter p(&frame);
    window->render(&p);
}

struct Open {
    std::unique_ptr<platform::Window> window;
    Conversation* screen = nullptr;
};

// The window is made visible first, then the screen is filled, set as root and moved to the bottom
// without animation. The caller deletes screen.
Open open(const MessageList& list)
{
    Open o;
    o.window = std::make_unique<platform::Window>(QSize(kWidth, kHeight));
    o.window->makeKeyAndVisible();
    o.screen = QMMessageTableViewController::create<Conversation>();
    // The list is in place before the screen shows, so showing it is its
    // one reload.
    o.screen->messages() = list;
    o.window->setRootViewController(o.screen);
    o.screen->scrollToBottomAnimated(false);
    return o;
}

void report(benchmark::State& state, std::vector<double> ms)
{
    // Which run was slowest tells a cold first step from a stall later on.
    if (!ms.empty())
        state.counters["worst_index"] = double(std::max_element(ms.begin(), ms.end()) - ms.begin());
    // worst_index above is taken before this sort, because sorting loses the order. The median is
    // the upper middle: ten runs give ms[5].
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

void BM_OpenToFirstFrame(benchmark::State& state)
{
    // The reference rows and delegate are built once and shared by every iteration; only the app's
    // side is rebuilt each time.
    RowModel model(referenceRows(messages(0, kMessages)));
    BubbleDelegate delegate(&model);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    SideBySide times;
    for (auto _ : state) {
        // New records each time: a conversation opens with none measured.
        state.PauseTiming();
        const MessageList list = messages(0, kMessages);
        state.ResumeTiming();
        // Declared outside the lambdas, so what they open lives until the end of the iteration,
        // after both sides are timed.
        Open o;
        std::unique_ptr<Reference> ref;
        times.step(
            state,
            [&] {
                o = open(list);
                render(o.window.get(), frame);
            },
            [&] {
                ref = std::make_unique<Reference>(&model, &delegate);
                render(&ref->window, frame);
            });
        // The screen is deleted by hand each iteration; o's window and the reference widget go
        // when the iteration's scope ends.
        delete o.screen;
    }
    times.report(state);
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollStep(benchmark::State& state)
{
    const MessageList list = messages(0, kMessages);
    Open o = open(list);
    platform::TableView* table = o.screen->messageTableView();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A first frame is drawn before contentSize is read and before any timed step.
    render(o.window.get(), frame);
    // end is the largest offset, showing the bottom screen; y walks up from there.
    const double end = table->contentSize().height() - kHeight;
    double y = end;
    RowModel model(referenceRows(list));
    BubbleDelegate delegate(&model);
    Reference ref(&model, &delegate);
    render(&ref.window, frame);
    QScrollBar* bar = ref.view->verticalScrollBar();
    int refY = bar->maximum();
    SideBySide times;
    for (auto _ : state) {
        // Each step moves up one screen. A step that would pass the top jumps back to the bottom
        // instead, so the top partial screen is never shown. With end = 100,000, the 150th step
        // would reach −50 and restarts at 100,000.
        y -= kHeight;
        if (y < 0)
            y = end;
        // The reference walks its own scroll range the same way, since its content height differs.
        refY -= kHeight;
        if (refY < 0)
            refY = bar->maximum();
        times.step(
            state,
            [&] {
                table->setContentOffset({0, y});
                render(o.window.get(), frame);
            },
            [&] {
                bar->setValue(refY);
                render(&ref.window, frame);
            });
    }
    times.report(state);
    // Deleted only after all steps; o's window goes when the function returns.
    delete o.screen;
}
// A little over one pass through the whole conversation.
BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_InsertOlderPage(benchmark::State& state)
{
    Open o = open(messages(0, kMessages));
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> apply;
    std::vector<double> whole;
    int page = 0;
    for (auto _ : state) {
        // Each page holds the 20 indices just before the previous page: −20..−1, then −40..−21.
        // The screen keeps them, so after 50 iterations it holds 3,000 messages.
        const MessageList older = messages(-20 * (++page), 20);
        bool done = false;
        QElapsedTimer t;
        // The timed span covers the insert call, the wait for its completion callback and one
        // rendered frame.
        t.start();
        o.screen->insertOldMessages(older, [&] { done = true; });
        // A benchmark may spin the loop; the screen itself never does.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        render(o.window.get(), frame);
        const double ms = t.nsecsElapsed() / 1e6;
        // Manual time is in seconds, so milliseconds are divided by 1000.
        state.SetIterationTime(ms / 1000);
        whole.push_back(ms);
        // The screen's own figure for the main-thread apply step of the insert that just finished.
        apply.push_back(o.screen->lastInsertApplyNanoseconds() / 1e6);
    }
    report(state, whole);
    std::sort(apply.begin(), apply.end());
    // Like report's median, this takes the upper middle of the sorted values.
    state.counters["apply_median_ms"] = apply[apply.size() / 2];
    state.counters["apply_worst_ms"] = apply.back();
    delete o.screen;
}
BENCHMARK(BM_InsertOlderPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    // The lambda handed to the runner turns platform animations off.
    return runWidgetBenchmarks(argc, argv, [] { platform::Animation::setEnabled(false); });
}
