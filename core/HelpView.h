#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QStringList>

namespace platform {
class ScrollView;
}
class JBPageController;

class HelpViewDelegate {
public:
    virtual ~HelpViewDelegate() = default;
    virtual void helpViewDidRemoveFromSuperView() {}
};

// A full-screen guide of swipeable pictures with a start button on the last
// page. Dragging past the last page or the button closes it.
class HelpView : public platform::View {
    Q_OBJECT
public:
    explicit HelpView(const QRectF& frame, QWidget* parent = nullptr);

    JBPageController* pageControl() const { return m_pageControl; }
    platform::ScrollView* scrollView() const { return m_scrollView; }
    QStringList imageArray() const { return m_imageArray; }
    void setDelegate(HelpViewDelegate* delegate) { m_delegate = delegate; }

    void showHelpViewAnimtaion();
    void hideHelpViewAnimtaion();
    void experienceButtonClick();

    // The "help" list's entry for a screen: "Under iOS5" up to 960 pixels high.
    static QString helpListKeyForScreen(const QSize& points);

private:
    void setupView();
    void scrollViewDidEndDragging();
    void scrollViewDidEndDecelerating();

    JBPageController* m_pageControl = nullptr;
    platform::ScrollView* m_scrollView = nullptr;
    QStringList m_imageArray;
    HelpViewDelegate* m_delegate = nullptr;
};
