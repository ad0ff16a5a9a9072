#include "tests/campus/MenuGridFixture.h"

#include "core/AppDelegate.h"
#include "platform/ui/testing/TestDriver.h"

using namespace platform;

void MenuGridTest::SetUp()
{
    // Set before HomeTest::SetUp runs, together with the hooks on the next lines.
    m_serverOptions.foreignOrigin = true;
    // As in the app: screens lie between the bars.
    AppDelegate::installViewControllerHooks();
    HomeTest::SetUp();
}

KXMenuGridViewController* MenuGridTest::topGrid() const
{
    return qobject_cast<KXMenuGridViewController*>(top());
}

QPoint MenuGridTest::centreIn(KXMenuGridViewController* grid, const IndexPath& ip)
{
    CollectionView* cv = grid->collectionView();
    cv->layoutIfNeeded();
    const QRectF frame = cv->layoutAttributesForItemAtIndexPath(ip).frame;
    const QRectF visible = cv->bounds();
    if (!visible.contains(frame)) {
        // Scrolls so the item sits 40 points inside the edge it was past. Example: visible height
        // 500 at offset 0 and frame bottom 620 give y = 620 - 500 + 40 = 160. The result is
        // clamped to the allowed offsets.
        const double y = frame.bottom() > visible.bottom() ? frame.bottom() - visible.height() + 40 : frame.top() - 40;
        cv->setContentOffset(QPointF(0, qBound(cv->minimumContentOffset().y(), y, cv->maximumContentOffset().y())));
        cv->layoutIfNeeded();
    }
    // Frames are in content coordinates, so the content offset is taken off before mapping from
    // the viewport to the window.
    return cv->viewport()->mapTo(m_window.get(), (frame.center() - cv->contentOffset()).toPoint());
}

bool MenuGridTest::tapIn(KXMenuGridViewController* grid, const IndexPath& ip)
{
    // Events are processed after the tap so any push it causes has happened before the caller
    // looks at top().
    const bool tapped = TestDriver::tapAt(m_window.get(), centreIn(grid, ip));
    TestDriver::processEvents();
    return tapped;
}

void MenuGridTest::back()
{
    m_nav->popViewControllerAnimated(false);
    TestDriver::processEvents();
}

QVariantMap MenuGridTest::leaf(const QString& name, const QString& address, const QString& action)
{
    // An empty action falls back to the name, so a leaf's CmdAction is never empty unless its name
    // is.
    return {{"Name", name}, {"Icon", ""}, {"IsLeaf", true}, {"CmdAction", action.isEmpty() ? name : action},
            {"HtmlUrl", address}, {"SubmitState", ""}};
}

QVariantMap MenuGridTest::folder(const QString& name, const QVariantList& children, const QString& code)
{
    return {{"Name", name}, {"Icon", ""}, {"IsLeaf", false}, {"ChildMenuList", children}, {"Code", code}};
}

// address is taken by value, so the chained replace calls change only the copy that is returned.
QString MenuGridTest::expand(QString address) const
{
    return address.replace("{campus}", m_servers.campusBaseUrl())
        .replace("{notice}", m_servers.noticeBaseUrl())
        .replace("{foreign}", m_servers.foreignBaseUrl());
}
