#pragma once

#include "platform/ui/kernel/ViewFrame.h"

#include <QTextBrowser>
#include <QTextOption>
#include <QTimer>

#include <optional>

// Multi-line text: editable, or read-only with links and phone numbers
// detected and reported through linkTapped. A text view that fills the view
// it is in follows that view's size (a screen's view is laid out between the
// bars after the text view was made for the whole window). A long read-only
// text shows its beginning at once and the rest over the next turns of the
// event loop, in paragraphs of a few thousand characters, so that no text is
// too long to open; the paragraphs keep the text's own lines.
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
    // How the lines of the document wrap: its font and text options, and the
    // width a line may take.
    struct Wrapping {
        QFont font;
        QTextOption option;
        qreal width = 0;
    };
    // Where the paragraph of a long read-only text that starts at `from`
    // ends: after the last whole line (with its line break) that keeps it
    // within a few thousand characters. A longer line is cut where it wraps
    // at that width anyway and never inside a link or a number, so the cut
    // shows no break the text does not have.
    static qsizetype pieceEnd(const QString& text, qsizetype from, const Wrapping& wrapping);
    // All of the paragraphs; together they are the text.
    static QStringList pieces(const QString& text, const Wrapping& wrapping);
    Wrapping wrapping() const;
    // Whether all of the text is in the document yet, cut for the width the
    // view has.
    bool isComplete() const { return m_shown == m_text.size() && !m_recutTimer.isActive(); }
    // The document's text as the reader sees it: a line cut into several
    // paragraphs reads as one.
    QString shownText() const;

signals:
    void linkTapped(const QUrl& url);     // "tel:" for phone numbers

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void render();
    void appendPending();
    QString pieceHtml(const QString& piece) const;
    QString textBetween(int start, int end) const;
    QString m_text;
    qsizetype m_shown = 0;      // how much of the text is in the document
    bool m_afterCut = false;    // the next paragraph goes on the line of the last one
    std::optional<qreal> m_cutWidth;   // the line width lines were cut for, if any was
    QTimer m_appendTimer;
    QTimer m_recutTimer;
    int m_detectors = DetectNone;
    QSize m_parentSize;   // the parent's size when last seen
};

} // namespace platform
