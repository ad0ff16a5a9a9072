#pragma once

#include "platform/ui/kernel/View.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QTextDocument;

// Attributed text over Qt's text layout. Values are immutable once built and
// may be measured on any thread; measuring and drawing build the document
// the same way, so the measured height is the drawn height.
namespace platform {

struct TextRun {
    int start = 0;
    int length = 0;
    QColor color;        // invalid: the text colour
    QUrl link;           // empty: not a link
    QFont font;          // used when `hasFont`
    bool hasFont = false;
};

struct AttributedText {
    QString text;
    QList<TextRun> runs;
    // A picture attachment at a character position (an object replacement
    // character is put there).
    struct Attachment {
        int position = 0;
        QImage image;
        QSizeF size;
    };
    QList<Attachment> attachments;
    // A range laid out as an empty box of the given size, over which a live
    // view is placed (RichTextView::addAttachmentView); the text keeps its
    // characters, so positions after it stay as they were.
    struct ViewRange {
        int start = 0;
        int length = 0;
        QSizeF size;
    };
    QList<ViewRange> viewRanges;
};

struct RichTextStyle {
    QFont font;
    QColor textColor = Qt::black;
    qreal lineSpacing = 0;   // extra points between lines
};

// The document both measuring and drawing use. Width < 0: unlimited.
std::unique_ptr<QTextDocument> layoutRichText(const AttributedText& text, const RichTextStyle& style, qreal width);
// Laid-out size at the given maximum width: width is the widest line.
QSizeF measureRichText(const AttributedText& text, const RichTextStyle& style, qreal maxWidth);
// The leading lines of `text` that fit `maxHeight` at `maxWidth`, with "…"
// after them when lines were left out; a text that fits comes back as it is.
// Only the lines that fit are laid out, however long the text.
QString textWithinHeight(const QString& text, const RichTextStyle& style, qreal maxWidth, qreal maxHeight);

class RichTextView : public View {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);
    ~RichTextView() override;

    void setAttributedText(const AttributedText& text);
    const AttributedText& attributedText() const { return m_text; }
    void setStyle(const RichTextStyle& style);
    const RichTextStyle& style() const { return m_style; }

    // The height of the layout the last paint drew.
    qreal drawnHeight() const { return m_drawnHeight; }

    // A live view of the given size, placed where the text range is drawn
    // and moved with the layout; the view becomes a child of this one.
    void addAttachmentView(QWidget* view, const QSizeF& size, int start, int length);
    QList<QWidget*> attachmentViews() const;
    // Hands the live views back (no parent, hidden) and forgets them.
    QList<QWidget*> takeAttachmentViews();
    // Where the character at a text position is drawn (the box of a live
    // view for a position inside its range), in this view's coordinates.
    QRectF rectForTextPosition(int position);
    // Places the live views over their ranges again (done on every resize;
    // a hidden view may get its resize only when shown).
    void layoutAttachmentViews();

    std::function<void(const QUrl&)> onLinkTapped;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTextDocument* document();

    AttributedText m_text;
    RichTextStyle m_style;
    qreal m_drawnHeight = 0;
    // Laid out for the current text, style and width; rebuilt when one changes.
    std::unique_ptr<QTextDocument> m_document;
    int m_documentWidth = -1;
    QList<QPointer<QWidget>> m_attachmentViews;   // one per view range, in order
};

} // namespace platform
