#include "platform/ui/controls/RichTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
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

QSizeF measureRichText(const AttributedText& text, const RichTextStyle& style, qreal maxWidth)
{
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
