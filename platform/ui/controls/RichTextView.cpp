#include "platform/ui/controls/RichTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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
    // Later attachments first, so earlier positions stay valid.
    QList<AttributedText::Attachment> attachments = text.attachments;
    std::sort(attachments.begin(), attachments.end(),
              [](const auto& a, const auto& b) { return a.position > b.position; });
    for (const auto& a : attachments) {
        QTextCursor c(doc.get());
        c.setPosition(std::clamp(a.position, 0, int(text.text.size())));
        const QString name = QStringLiteral("attachment:%1").arg(a.position);
        doc->addResource(QTextDocument::ImageResource, QUrl(name), a.image);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(a.size.width());
        f.setHeight(a.size.height());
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
// its rounded-up height plus the extra spacing.
QSizeF measureWithLines(const AttributedText& text, const RichTextStyle& style, qreal maxWidth)
{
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
            height += std::ceil(line.ascent() + line.descent() + line.leading()) + style.lineSpacing;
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

RichTextView::RichTextView(QWidget* parent) : View(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

RichTextView::~RichTextView() = default;

void RichTextView::setAttributedText(const AttributedText& text)
{
    m_text = text;
    m_document.reset();
    update();
}

void RichTextView::setStyle(const RichTextStyle& style)
{
    m_style = style;
    m_document.reset();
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

void RichTextView::paintEvent(QPaintEvent*)
{
    QTextDocument* doc = document();
    m_drawnHeight = doc->documentLayout()->documentSize().height();
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_style.textColor);
    doc->documentLayout()->draw(&painter, context);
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
