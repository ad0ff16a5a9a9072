#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

// Pull-to-refresh above a table: pulling the content down far enough and
// letting go starts a refresh (the start callback and startRefresh()), the
// header then stays open with a spinner until endRefresh(). The owner hands
// the table's did-scroll and did-end-dragging events to it.
namespace platform {

class ActivityIndicator;
class TableView;

class RefreshHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTriggerDistance = 64;   // pull past the resting inset
    static constexpr double kLoadingHeight = 44;

    explicit RefreshHeader(TableView* tableView);

    void setUpInset(double inset);          // the table's own top inset at rest
    double upInset() const { return m_upInset; }
    void setMissWhenGoingBack(bool miss) { m_missWhenGoingBack = miss; }
    void setBodyColor(const QColor& color) { m_body = color; update(); }
    void setSkinColor(const QColor& color) { m_skin = color; update(); }
    void setLineWidth(double width) { m_lineWidth = width; update(); }
    void setBackgroundColor(const QColor& color) { m_background = color; update(); }
    void setStartRefreshHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void endRefresh();
    bool isLoading() const { return m_loading; }
    double pullDistance() const;            // how far the content is pulled below its rest

signals:
    void startRefresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<TableView> m_table;
    ActivityIndicator* m_spinner = nullptr;
    std::function<void()> m_handler;
    double m_upInset = 0;
    bool m_loading = false;
    bool m_missWhenGoingBack = false;
    bool m_missing = false;
    QColor m_body{Qt::gray};
    QColor m_skin{Qt::gray};
    double m_lineWidth = 1;
    QColor m_background;
};

} // namespace platform
