#pragma once

#include <QColor>
#include <QWidget>

// A table header that shows a grey spinner while older content loads.
namespace platform {

class ActivityIndicator;

class LoadMoreHeader : public QWidget {
    Q_OBJECT
public:
    explicit LoadMoreHeader(double width, double height = 44, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    ActivityIndicator* activityIndicator() const { return m_spinner; }
    void setBackgroundColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ActivityIndicator* m_spinner = nullptr;
    bool m_loading = false;
    QColor m_background;
};

} // namespace platform
