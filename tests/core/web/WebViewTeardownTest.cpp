#include "tests/core/web/WebFixture.h"

#include <QEvent>

#include <functional>

namespace {

// Sees the events of the web view's input widget before the screen does.
class InputWatcher : public QObject {
public:
    std::function<void(QEvent*)> onEvent;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        onEvent(event);
        return false;
    }
};

} // namespace

// The screen watches the web view's input widget for its swipe. When the
// window goes, the engine hides that widget while the view is being
// destroyed; by then the screen no longer takes the view for a web view.
TEST_F(WebTest, TheScreenLetsGoOfItsWebViewWhileTheViewIsDestroyed)
{
    QPointer<KXWebJsbridgeQzWebViewController> vc = open(ownOrigin() + "/title.html", QString(), false);
    ASSERT_TRUE(vc);
    QWidget* input = vc->webView()->focusProxy();
    ASSERT_TRUE(input);

    InputWatcher watcher;
    int hides = 0;
    int viewStillSeen = 0;
    watcher.onEvent = [&](QEvent* event) {
        if (event->type() != QEvent::Hide || !vc)
            return;
        ++hides;
        if (vc->webView())
            ++viewStillSeen;
    };
    input->installEventFilter(&watcher);
    m_window.reset();
    EXPECT_GT(hides, 0);
    EXPECT_EQ(viewStillSeen, 0);
}
