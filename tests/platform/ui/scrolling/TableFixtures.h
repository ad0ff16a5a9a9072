/*
 * Declares the table test helpers: a combined data source and delegate answering from plain fields
 * and optional callbacks, a cell that counts reuses, and a loopback HTTP server with canned and
 * holdable replies. Free functions build PNG bytes, read a view's colour back, and send mouse and
 * wheel input at viewport points.
 */
#pragma once

#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace tabletest {

// A list screen's data source and delegate in one, with counters for what
// the table asked.
class ListSource : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // Starts with one empty section. Each inner list holds one section's row titles, read by index
    // in cellForRowAtIndexPath.
    QList<QList<QString>> sections{QList<QString>{}};
    std::function<double(const platform::IndexPath&)> rowHeight;
    // Runs after the title is set on every cell handed out, whether new or recycled.
    std::function<void(platform::TableViewCell*, const platform::IndexPath&)> configure;
    std::function<platform::TableViewRowAction(const platform::IndexPath&)> swipeAction;
    std::function<void(const platform::IndexPath&)> onSelect;
    // Reuse identifier and style for the cells cellForRowAtIndexPath creates. Set them before the
    // table first loads.
    QString identifier = QStringLiteral("Cell");
    platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle;

    // These counters only grow; tests compare them with expected request totals.
    int cellRequests = 0;
    int heightRequests = 0;
    QList<platform::IndexPath> selected;
    QStringList events;          // scroll callbacks in order

    // One section of count rows, each titled with prefix and its row number.
    static ListSource rows(int count, const QString& prefix = QStringLiteral("row"));

    int numberOfSectionsInTableView(platform::TableView*) override { return int(sections.size()); }
    int numberOfRowsInSection(platform::TableView*, int section) override
    {
        // value() yields an empty list for a section that does not exist, so such a section
        // reports 0 rows.
        return int(sections.value(section).size());
    }
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& ip) override;
    double heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& ip) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& ip) override;
    platform::TableViewRowAction swipeActionForRowAtIndexPath(platform::TableView*,
                                                              const platform::IndexPath& ip) override;
    void scrollViewDidScroll(platform::TableView*) override;
    void scrollViewWillBeginDragging(platform::TableView*) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(platform::TableView*, bool) override { events << "didEndDragging"; }
    // Called on every didScroll, after events is updated.
    std::function<void()> onScroll;
};

// A cell class that counts its reuses.
class CountingCell : public platform::TableViewCell {
    Q_OBJECT
public:
    using platform::TableViewCell::TableViewCell;
    static int reuses;
    void prepareForReuse() override;
};

// A tiny HTTP server on 127.0.0.1 for pictures: fixed answers by path, and
// paths whose answer waits until release().
class ImageServer : public QObject {
    Q_OBJECT
public:
    ImageServer();
    QString url(const QString& path) const;
    void serve(const QString& path, int status, const QByteArray& body,
               const QByteArray& type = "image/png");
    // While held, requests for the path are counted but get no reply until release().
    void hold(const QString& path) { m_held.insert(path); }
    void release(const QString& path);
    // Requests received for the path, held or answered; 0 for a path never asked.
    int requests(const QString& path) const { return m_counts.value(path); }

private:
    struct Answer {
        // A path that was never given to serve() gets this 404 with an empty body.
        int status = 404;
        QByteArray body;
        QByteArray type;
    };
    void answer(QTcpSocket* socket, const QString& path);
    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QSet<QString> m_held;
    // Sockets parked per held path, answered in order by release().
    QHash<QString, QList<QTcpSocket*>> m_waiting;
    QHash<QString, int> m_counts;
};

// PNG bytes of a square filled with one colour; colourOf reads that colour back from an ImageView
// showing it.
QByteArray pngOfColour(const QColor& colour, int side = 8);
QColor colourOf(const platform::ImageView* view);

// Mouse input at a point of the table's viewport, through its window.
void press(platform::TableView* table, const QPoint& pos);
void moveTo(platform::TableView* table, const QPoint& pos);
void releaseAt(platform::TableView* table, const QPoint& pos);
void drag(platform::TableView* table, const QPoint& from, const QPoint& to, int steps = 8);
void tap(platform::TableView* table, const QPoint& pos);
void wheel(platform::TableView* table, const QPoint& pos, int angleDeltaY);
void wheelPixels(platform::TableView* table, const QPoint& pos, int pixelDeltaY);

// Where a row's cell sits on screen (viewport coordinates).
int screenY(platform::TableView* table, platform::TableViewCell* cell);

} // namespace tabletest
