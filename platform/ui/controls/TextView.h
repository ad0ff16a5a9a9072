#pragma once

#include "platform/ui/kernel/ViewFrame.h"

#include <QTextBrowser>
#include <QTimer>

// Multi-line text: editable, or read-only with links and phone numbers
// detected and reported through linkTapped. A text view that fills the view
// it is in follows that view's size (a screen's view is laid out between the
// bars after the text view was made for the whole window). A long read-only
// text shows its beginning at once and the rest over the next turns of the
// event loop, in paragraphs of a few thousand characters, so that no text is
// too long to open.
namespace platform {

class TextView : public QTextBrowser {
    Q_OBJECT
public:
    enum DataDetector { DetectNone = 0, DetectLinks = 1, DetectPhoneNumbers = 2, DetectAll = 3 };

    explicit TextView(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }
    void setDataDetectorTypes(int types);
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setFrame(const QRectF& frame) { setGeometry(ViewFrame::pixelRect(frame)); }
    QRectF frame() const { return QRectF(geometry()); }

    // The HTML shown for plain text with links and numbers marked.
    static QString linkified(const QString& text, int types);
    // A long read-only text in the paragraphs it is shown in: whole lines
    // together up to a few thousand characters, a longer line cut where it
    // may break. Joined with line breaks they give the text, with a break
    // added at each cut.
    static QStringList pieces(const QString& text);
    // Whether all of the text is in the document yet.
    bool isComplete() const { return m_pending.isEmpty(); }

signals:
    void linkTapped(const QUrl& url);     // "tel:" for phone numbers

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void render();
    void appendPending();
    QString pieceHtml(const QString& piece) const;
    QString m_text;
    QStringList m_pending;   // pieces still to be added, in reverse order
    QTimer m_appendTimer;
    int m_detectors = DetectNone;
    QSize m_parentSize;   // the parent's size when last seen
};

} // namespace platform
