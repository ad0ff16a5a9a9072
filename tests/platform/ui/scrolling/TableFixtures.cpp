/*
 * Shared helpers for the table tests. ListSource records what the table asks for, CountingCell
 * counts reuses, and ImageServer is a loopback HTTP server with canned picture replies. Input
 * helpers aim mouse and wheel events at viewport points. A test sets ListSource as both data
 * source and delegate, so the table's calls land in its counters, its selected list and its events
 * list, while optional callbacks change its answers. ImageServer replies once a request's headers
 * are complete, unless the path is held; then the socket waits until release().
 */
#include "tests/platform/ui/scrolling/TableFixtures.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TestDriver.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

using namespace platform;

namespace tabletest {

// Shared by every CountingCell and not reset here, so a test reads it against a value it recorded
// or set.
int CountingCell::reuses = 0;

void CountingCell::prepareForReuse()
{
    // Base cleanup runs first, then the count grows by one and the old title is cleared, so a
    // recycled cell shows no stale text until it is filled again.
    TableViewCell::prepareForReuse();
    ++reuses;
    textLabel()->setText(QString());
}

ListSource ListSource::rows(int count, const QString& prefix)
{
    ListSource s;
    // The default sections list already holds one empty section, so this keeps exactly one
    // section. rows(0) gives one section with no rows, and rows(3) gives row 0, row 1 and row 2.
    s.sections[0].clear();
    for (int i = 0; i < count; ++i)
        s.sections[0] << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return s;
}

TableViewCell* ListSource::cellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    ++cellRequests;
    // A queued cell with the same identifier is reused when the table has one. Because of that,
    // configure also runs on recycled cells and has to undo its earlier work.
    TableViewCell* cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(style, identifier);
    cell->textLabel()->setText(sections[ip.section][ip.row]);
    if (configure)
        configure(cell, ip);
    return cell;
}

double ListSource::heightForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // Counted on every call, so tests can check that each row's height is asked once and not again
    // while scrolling.
    ++heightRequests;
    // Without a rowHeight callback the base delegate supplies the height. The tests' offset
    // arithmetic assumes 44 per row in that case.
    return rowHeight ? rowHeight(ip) : TableViewDelegate::heightForRowAtIndexPath(table, ip);
}

void ListSource::didSelectRowAtIndexPath(TableView*, const IndexPath& ip)
{
    // Recorded before onSelect runs, so a handler that deselects at once still leaves the row in
    // selected.
    selected << ip;
    if (onSelect)
        onSelect(ip);
}

TableViewRowAction ListSource::swipeActionForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    // A default-constructed action means the row has no swipe action.
    return swipeAction ? swipeAction(ip) : TableViewRowAction{};
}

void ListSource::scrollViewDidScroll(TableView*)
{
    // Consecutive didScroll callbacks collapse into one entry, so a drag of many moves reads as
    // willBeginDragging, didScroll, didEndDragging. onScroll still runs on every callback.
    if (events.isEmpty() || events.last() != "didScroll")
        events << "didScroll";
    if (onScroll)
        onScroll();
}

// ---- image server --------------------------------------------------------

ImageServer::ImageServer()
{
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            // Each connection gets its own buffer, captured by the readyRead lambda, so partial
            // reads add up across calls.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Nothing is answered until the blank line ending the headers arrives; any request
                // body is ignored.
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The request line is split on spaces. For GET /a.png HTTP/1.1 the second token
                // gives /a.png, and a line with no space gives an empty path.
                const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
                buffer->clear();
                // Held requests are counted too, so requests() reports arrivals rather than
                // answers.
                m_counts[path] += 1;
                if (m_held.contains(path))
                    m_waiting[path] << socket;
                else
                    answer(socket, path);
            });
        }
    });
}

QString ImageServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void ImageServer::serve(const QString& path, int status, const QByteArray& body, const QByteArray& type)
{
    m_answers.insert(path, Answer{status, body, type});
}

void ImageServer::release(const QString& path)
{
    // The hold is removed first, so later requests for the path are answered at once. Parked
    // sockets are answered in arrival order.
    m_held.remove(path);
    for (QTcpSocket* socket : m_waiting.take(path))
        answer(socket, path);
}

void ImageServer::answer(QTcpSocket* socket, const QString& path)
{
    // An unserved path gets the default Answer: status 404, an empty body, and text/plain because
    // the type is empty. Any status other than 200 carries the reason text Not Found.
    const Answer a = m_answers.value(path);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Not Found")
                     + "\r\nContent-Type: " + (a.type.isEmpty() ? QByteArray("text/plain") : a.type)
                     + "\r\nContent-Length: " + QByteArray::number(a.body.size())
                     + "\r\nConnection: close\r\n\r\n" + a.body;
    // The client knows the body length from Content-Length, and the connection is then closed from
    // this side.
    socket->write(out);
    socket->flush();
    socket->disconnectFromHost();
}

QByteArray pngOfColour(const QColor& colour, int side)
{
    // A side-by-side square of the colour, encoded as PNG bytes in memory.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor colourOf(const ImageView* view)
{
    // An invalid QColor stands for no view or no image, so a test can compare it with an expected
    // colour without a null check.
    if (!view || view->image().isNull())
        return {};
    // Only the top-left pixel is read, which is enough for single-colour pictures such as those
    // from pngOfColour.
    return view->image().pixmap().toImage().pixelColor(0, 0);
}

// ---- input ---------------------------------------------------------------

namespace {
QPoint inWindow(TableView* table, const QPoint& pos)
{
    // Test points are viewport coordinates, but TestDriver sends events to the window, so each
    // point is mapped there first.
    return table->viewport()->mapTo(table->window(), pos);
}
}

void press(TableView* table, const QPoint& pos) { TestDriver::mousePress(table->window(), inWindow(table, pos)); }
void moveTo(TableView* table, const QPoint& pos) { TestDriver::mouseMove(table->window(), inWindow(table, pos)); }
void releaseAt(TableView* table, const QPoint& pos)
{
    TestDriver::mouseRelease(table->window(), inWindow(table, pos));
}

void drag(TableView* table, const QPoint& from, const QPoint& to, int steps)
{
    TestDriver::swipe(table->window(), inWindow(table, from), inWindow(table, to), steps);
}

void tap(TableView* table, const QPoint& pos)
{
    TestDriver::tapAt(table->window(), inWindow(table, pos));
}

void wheel(TableView* table, const QPoint& pos, int angleDeltaY)
{
    TestDriver::wheel(table->window(), inWindow(table, pos), QPoint(0, angleDeltaY));
}

void wheelPixels(TableView* table, const QPoint& pos, int pixelDeltaY)
{
    TestDriver::wheelPixels(table->window(), inWindow(table, pos), QPoint(0, pixelDeltaY));
}

int screenY(TableView* table, TableViewCell* cell)
{
    // Negative when the cell starts above the visible area. For example, row 0 at content y 44
    // with offset 34 gives 10.
    return cell->mapTo(table->viewport(), QPoint(0, 0)).y();
}

} // namespace tabletest
