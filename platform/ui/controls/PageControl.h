#pragma once

#include <QColor>
#include <QWidget>

// A row of page dots; a tap left or right of the current dot moves one page
// and emits valueChanged.
namespace platform {

class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    virtual void setCurrentPage(int page);
    void setHidesForSinglePage(bool hides) { m_hidesSingle = hides; update(); }
    void setPageIndicatorTintColor(const QColor& c) { m_tint = c; update(); }
    void setCurrentPageIndicatorTintColor(const QColor& c) { m_currentTint = c; update(); }
    void setDefersCurrentPageDisplay(bool defers) { m_defers = defers; }
    QSize sizeForNumberOfPages(int pages) const;
    // What a tap beside the current dot does: moves to the page (when it
    // exists and is another) and emits valueChanged.
    void activatePage(int page);

signals:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesSingle = false;
    bool m_defers = false;
    QColor m_tint{QColor(255, 255, 255, 90)};
    QColor m_currentTint{Qt::white};
};

} // namespace platform
