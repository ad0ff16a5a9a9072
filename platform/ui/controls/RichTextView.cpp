#include "platform/ui/controls/RichTextView.h"

#include "platform/ui/kernel/TextFitting.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::unique_ptr<QTextDocument> layoutRichText(const AttributedText& text, const RichTextStyle& style, qreal width)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(style.font);
    doc->setUndoRedoEnabled(false);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);

    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    block.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat base;
    base.setFont(style.font);
    base.setForeground(style.textColor);
    cursor.insertText(text.text, base);

    for (const TextRun& run : text.runs) {
        if (run.start < 0 || run.length <= 0 || run.start + run.length > text.text.size())
            continue;
        QTextCursor c(doc.get());
        c.setPosition(run.start);
        c.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        if (run.color.isValid())
            f.setForeground(run.color);
        if (!run.link.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(run.link.toString());
        }
        if (run.hasFont)
            f.setFont(run.font);
        c.mergeCharFormat(f);
    }
    // Later insertions first, so earlier positions stay valid. A view range
    // gives up its characters to one empty box in the document only.
    struct Insertion {
        int position;
        int removed;
        QString name;
        QImage image;
        QSizeF size;
    };
    QList<Insertion> insertions;
    for (const auto& a : text.attachments)
        insertions.append({std::clamp(a.position, 0, int(text.text.size())), 0,
                           QStringLiteral("attachment:%1").arg(a.position), a.image, a.size});
    for (const auto& r : text.viewRanges) {
        if (r.start < 0 || r.length <= 0 || r.start + r.length > text.text.size())
            continue;
        QImage box(qMax(1, qCeil(r.size.width())), qMax(1, qCeil(r.size.height())), QImage::Format_ARGB32);
        box.fill(Qt::transparent);
        insertions.append({r.start, r.length, QStringLiteral("view:%1").arg(r.start), box, r.size});
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion& a, const Insertion& b) { return a.position > b.position; });
    for (const Insertion& i : insertions) {
        QTextCursor c(doc.get());
        c.setPosition(i.position);
        if (i.removed > 0) {
            c.setPosition(i.position + i.removed, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        doc->addResource(QTextDocument::ImageResource, QUrl(i.name), i.image);
        QTextImageFormat f;
        f.setName(i.name);
        f.setWidth(i.size.width());
        f.setHeight(i.size.height());
        c.insertImage(f);
    }
    // Every block gets the line spacing (texts with line breaks have several).
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        c.setBlockFormat(block);
    }
    doc->setTextWidth(width);
    return doc;
}

namespace {

bool endsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// What a document would add beyond plain lines: pictures, fonts of their
// own, frame marks and objects. Text without them is measured line by line.
bool needsDocument(const AttributedText& text, qreal maxWidth)
{
    if (maxWidth < 0 || !text.attachments.isEmpty())
        return true;
    for (const TextRun& run : text.runs)
        if (run.hasFont)
            return true;
    for (QChar c : text.text)
        if (c == QChar::ObjectReplacementCharacter || c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1)
            return true;
    return false;
}

// The document's own arithmetic for the same text: one layout per paragraph,
// split at the runs' edges as the document splits its fragments, each line
// its rounded-up height plus the extra spacing. With `fitting`, it stops at
// the first line that would end below `maxHeight` and gives where that line
// starts (the text's length when all of it fits).
QSizeF measureWithLines(const AttributedText& text, const RichTextStyle& style, qreal maxWidth,
                        qreal maxHeight = std::numeric_limits<qreal>::infinity(), qsizetype* fitting = nullptr)
{
    if (fitting)
        *fitting = text.text.size();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString& s = text.text;
    qreal height = 0;
    qreal widest = 0;
    QTextLayout layout;
    layout.setFont(style.font);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !endsBlock(s.at(i)))
            continue;
        layout.setText(s.mid(start, i - start));
        QList<QTextLayout::FormatRange> formats;
        for (const TextRun& run : text.runs) {
            const qsizetype from = std::max<qsizetype>(run.start, start);
            const qsizetype to = std::min<qsizetype>(qsizetype(run.start) + run.length, i);
            if (run.start < 0 || run.length <= 0 || run.start + run.length > s.size() || from >= to)
                continue;
            QTextCharFormat f;
            if (run.color.isValid())
                f.setForeground(run.color);
            if (!run.link.isEmpty())
                f.setAnchor(true);
            formats.append({int(from - start), int(to - from), f});
        }
        layout.setFormats(formats);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            const qreal lineHeight = std::ceil(line.ascent() + line.descent() + line.leading()) + style.lineSpacing;
            if (fitting && height + lineHeight > maxHeight) {
                layout.endLayout();
                *fitting = start + line.textStart();
                return {std::min(widest, maxWidth), height};
            }
            height += lineHeight;
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        if (i + 1 < s.size() && s.at(i) == u'\r' && s.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return {std::min(widest, maxWidth), height};
}

} // namespace

QSizeF measureRichText(const AttributedText& text, const RichTextStyle& style, qreal maxWidth)
{
    if (!needsDocument(text, maxWidth))
        return measureWithLines(text, style, maxWidth);
    auto doc = layoutRichText(text, style, maxWidth);
    const qreal height = doc->documentLayout()->documentSize().height();
    return {std::min<qreal>(doc->idealWidth(), maxWidth < 0 ? doc->idealWidth() : maxWidth), height};
}

QString textWithinHeight(const QString& text, const RichTextStyle& style, qreal maxWidth, qreal maxHeight)
{
    // Every line holds at least one character, so a text with fewer
    // characters than the height has lines fits without being laid out.
    const qreal lowestLine = std::max<qreal>(1, QFontMetricsF(style.font).height() - 2 + style.lineSpacing);
    if (qreal(text.size()) + 1 <= maxHeight / lowestLine)
        return text;
    AttributedText shown;
    shown.text = TextFitting::shownPrefix(text, style.font, QSizeF(maxWidth, maxHeight));
    qsizetype fitting = 0;
    measureWithLines(shown, style, maxWidth, maxHeight, &fitting);
    if (fitting >= text.size())
        return text;
    QString cut = text.left(fitting);
    while (!cut.isEmpty() && (endsBlock(cut.back()) || cut.back().isSpace()))
        cut.chop(1);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut + QChar(0x2026);
}

RichTextView::RichTextView(QWidget* parent) : View(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

RichTextView::~RichTextView() = default;

void RichTextView::setAttributedText(const AttributedText& text)
{
    // Live views keep their ranges.
    const QList<AttributedText::ViewRange> ranges = m_text.viewRanges;
    m_text = text;
    m_text.viewRanges = ranges;
    m_document.reset();
    layoutAttachmentViews();
    update();
}

void RichTextView::setStyle(const RichTextStyle& style)
{
    m_style = style;
    m_document.reset();
    layoutAttachmentViews();
    update();
}

QTextDocument* RichTextView::document()
{
    if (!m_document || m_documentWidth != width()) {
        m_document = layoutRichText(m_text, m_style, width());
        m_documentWidth = width();
    }
    return m_document.get();
}

void RichTextView::paintEvent(QPaintEvent* event)
{
    QTextDocument* doc = document();
    m_drawnHeight = doc->documentLayout()->documentSize().height();
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_style.textColor);
    // Only the lines in the repainted part: a tall text scrolled over is
    // drawn a screenful at a time.
    context.clip = QRectF(event->rect());
    doc->documentLayout()->draw(&painter, context);
}

void RichTextView::addAttachmentView(QWidget* view, const QSizeF& size, int start, int length)
{
    if (!view)
        return;
    m_text.viewRanges.append({start, length, size});
    m_attachmentViews.append(view);
    view->setParent(this);
    view->resize(size.toSize());
    view->show();
    m_document.reset();
    layoutAttachmentViews();
    update();
}

QList<QWidget*> RichTextView::attachmentViews() const
{
    QList<QWidget*> views;
    for (const QPointer<QWidget>& v : m_attachmentViews)
        if (v)
            views.append(v);
    return views;
}

QList<QWidget*> RichTextView::takeAttachmentViews()
{
    const QList<QWidget*> views = attachmentViews();
    for (QWidget* v : views) {
        v->hide();
        v->setParent(nullptr);
    }
    m_attachmentViews.clear();
    m_text.viewRanges.clear();
    m_document.reset();
    update();
    return views;
}

QRectF RichTextView::rectForTextPosition(int position)
{
    // The document holds one character per picture and per view range;
    // walk the text's changes up to the position to find its place there.
    struct Change { int start; int length; int inserted; };
    QList<Change> changes;
    for (const auto& a : m_text.attachments)
        changes.append({std::clamp(a.position, 0, int(m_text.text.size())), 0, 1});
    for (const auto& r : m_text.viewRanges)
        if (r.start >= 0 && r.length > 0 && r.start + r.length <= m_text.text.size())
            changes.append({r.start, r.length, 1});
    // A position inside a range is drawn where the range's box is.
    for (const Change& c : changes)
        if (c.length > 0 && position > c.start && position < c.start + c.length)
            position = c.start;
    int docPosition = position;
    for (const Change& c : changes) {
        if (c.length > 0 && position >= c.start + c.length)
            docPosition -= c.length - c.inserted;
        else if (c.length == 0 && position >= c.start)
            docPosition += c.inserted;
    }

    QTextDocument* doc = document();
    // Lays the document out if it has not been yet: lines exist only after.
    doc->documentLayout()->documentSize();
    const QTextBlock block = doc->findBlock(docPosition);
    if (!block.isValid() || !block.layout())
        return {};
    const int inBlock = docPosition - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft();
    const qreal x = line.cursorToX(inBlock);
    const qreal next = inBlock < block.length() - 1 ? line.cursorToX(inBlock + 1) : x;
    qreal height = line.height();
    qreal top = line.y();
    for (const auto& r : m_text.viewRanges)
        if (r.start == position) {
            // Boxes sit on the baseline.
            height = r.size.height();
            top = line.y() + line.ascent() - height;
        }
    return QRectF(origin.x() + x, origin.y() + top, next - x, height);
}

void RichTextView::layoutAttachmentViews()
{
    for (int i = 0; i < m_attachmentViews.size() && i < m_text.viewRanges.size(); ++i) {
        QWidget* v = m_attachmentViews[i];
        const QRectF box = rectForTextPosition(m_text.viewRanges[i].start);
        // Before the view has a width there is no line to place them on.
        if (v && box.isValid())
            v->setGeometry(box.toRect());
    }
}

void RichTextView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutAttachmentViews();
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextDocument* doc = document();
    const QString href = doc->documentLayout()->anchorAt(event->position());
    if (!href.isEmpty() && onLinkTapped) {
        onLinkTapped(QUrl(href));
        return;
    }
    View::mouseReleaseEvent(event);
}

} // namespace platform
