#pragma once

#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>

namespace platform {
class PageControl;
class ScrollView;
}

class BWCycleScrollView;

class BWCycleScrollViewDatasource {
public:
    virtual ~BWCycleScrollViewDatasource() = default;
    virtual int numberOfPages() = 0;
    // The carousel takes the view over; none gives an empty page.
    virtual QWidget* pageAtIndex(int index) = 0;
};

class BWCycleScrollViewDelegate {
public:
    virtual ~BWCycleScrollViewDelegate() = default;
    virtual void didClickPageAtIndex(BWCycleScrollView*, int) {}
};

// An endless paging carousel: whatever the number of pages, only the
// previous, current and next page views sit in a scroll view three widths
// wide, and the middle one is the current page. Passing either end rebuilds
// the three around the new current page, so the last page leads to the
// first and back. Tab reaches the banner, which a screen reader reads and
// presses as the picture on show.
class BWCycleScrollView : public platform::View {
    Q_OBJECT
public:
    explicit BWCycleScrollView(const QRectF& frame, QWidget* parent = nullptr);

    platform::ScrollView* scrollView() const { return m_scrollView; }
    platform::PageControl* pageControl() const { return m_pageControl; }

    // Neither is owned.
    void setDataource(BWCycleScrollViewDatasource* datasource);
    BWCycleScrollViewDatasource* datasource() const { return m_datasource; }
    void setDelegate(BWCycleScrollViewDelegate* delegate) { m_delegate = delegate; }

    int currentPage() const { return m_curPage; }
    int totalPages() const { return m_totalPages; }
    QList<QWidget*> curViews() const;

    void reloadData();
    void goNextPage();
    int validPageValue(int value) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadData();
    void scrollViewDidScroll();
    void recentre();
    void handleTap(int page);
    int pageAt(const QPointF& contentPoint) const;
    QString pictureName() const;
    void offerCurrentPage();

    platform::ScrollView* m_scrollView = nullptr;
    platform::PageControl* m_pageControl = nullptr;
    BWCycleScrollViewDatasource* m_datasource = nullptr;
    BWCycleScrollViewDelegate* m_delegate = nullptr;
    int m_totalPages = 0;
    int m_curPage = 0;
    QList<QPointer<QWidget>> m_curViews;
    QWidget* m_focusRing = nullptr;
};
