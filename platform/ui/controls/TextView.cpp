#include "platform/ui/controls/TextView.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Layer.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

namespace {
// A paragraph's layout takes time in its length: a few thousand characters
// lay out in a few milliseconds.
constexpr qsizetype kPieceLength = 4000;
// What goes into the document at once: the first screens, then each turn.
constexpr qsizetype kBatchLength = 40000;
// Text laid out beyond a place to cut, so that the lines before it are the
// ones the whole line has.
constexpr qsizetype kLookahead = 400;
// The user state of a paragraph that goes on the line of the one before.
constexpr int kContinuesLine = 1;

const QRegularExpression& linkPattern()
{
    static const QRegularExpression re(QStringLiteral("(https?://[^\\s<>\"]+)|(\\+?\\d[\\d-]{5,}\\d)"));
    return re;
}

// Where to cut the line text[from, lineEnd) so that the first part ends
// where the line wraps at the given width anyway: the start of the last of
// its wrapped lines that begins within a piece's length (or further on when
// no such start lies outside a link or a number). `from` is never inside a
// link, so the links found from there on are the line's own.
qsizetype wrapCut(const QString& text, qsizetype from, qsizetype lineEnd, const platform::TextView::Wrapping& wrap)
{
    for (qsizetype limit = kPieceLength;; limit *= 2) {
        const qsizetype chunkEnd = std::min(lineEnd, from + limit + kLookahead);
        QList<std::pair<qsizetype, qsizetype>> links;
        auto it = linkPattern().globalMatch(text, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() >= from + limit)
                break;
            links.append({m.capturedStart() - from, m.capturedEnd() - from});
        }
        const auto insideLink = [&](qsizetype at) {
            return std::any_of(links.cbegin(), links.cend(),
                               [at](const auto& link) { return link.first < at && at < link.second; });
        };
        QTextLayout layout(text.mid(from, chunkEnd - from), wrap.font);
        QTextOption option = wrap.option;
        if (option.wrapMode() == QTextOption::NoWrap || option.wrapMode() == QTextOption::ManualWrap)
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qsizetype cut = 0;
        qsizetype candidate = 0;   // a line's start, sure once the line after it begins too
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(wrap.width, 1));
            cut = candidate;
            const qsizetype start = line.textStart();
            if (start > limit)
                break;
            if (start > 0 && !insideLink(start))
                candidate = start;
        }
        layout.endLayout();
        // Laid out to the line's end, every start is the whole line's.
        if (chunkEnd == lineEnd)
            cut = candidate;
        if (cut > 0)
            return cut;
        if (chunkEnd == lineEnd)
            return lineEnd - from;
    }
}

} // namespace

namespace platform {

TextView::TextView(QWidget* parent) : QTextBrowser(parent)
{
    Keyboard::install();
    setFont(Font::systemFont(14));
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(false);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    connect(this, &QTextBrowser::anchorClicked, this, &TextView::linkTapped);
    m_appendTimer.setSingleShot(true);
    m_appendTimer.setInterval(0);
    connect(&m_appendTimer, &QTimer::timeout, this, &TextView::appendPending);
    m_recutTimer.setSingleShot(true);
    m_recutTimer.setInterval(0);
    connect(&m_recutTimer, &QTimer::timeout, this, [this] {
        // Only the width it settled at counts: putting a text in hides and
        // shows the scroll bar on the way.
        if (!m_cutWidth || wrapping().width == *m_cutWidth)
            return;
        const int place = verticalScrollBar()->value();
        render();
        verticalScrollBar()->setValue(place);
    });
    if (parent) {
        parent->installEventFilter(this);
        m_parentSize = parent->size();
    }
}

bool TextView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        if (QWidget* host = parentWidget()) {
            host->installEventFilter(this);
            m_parentSize = host->size();
        }
    } else if (event->type() == QEvent::ParentAboutToChange) {
        if (QWidget* host = parentWidget())
            host->removeEventFilter(this);
    }
    return QTextBrowser::event(event);
}

bool TextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A parent resized while hidden gets one resize when it shows, with
        // no old size: the size last seen stands in for it.
        const QSize old = resize->oldSize().isValid() ? resize->oldSize() : m_parentSize;
        if (geometry() == QRect(QPoint(), old))
            setGeometry(QRect(QPoint(), resize->size()));
        m_parentSize = resize->size();
    }
    return QTextBrowser::eventFilter(watched, event);
}

void TextView::setText(const QString& text)
{
    m_text = text;
    render();
}

QString TextView::text() const
{
    return isReadOnly() ? m_text : toPlainText();
}

void TextView::setEditable(bool editable)
{
    if (!editable && !isReadOnly())
        m_text = toPlainText();
    setReadOnly(!editable);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                     : Qt::TextBrowserInteraction);
    render();
}

void TextView::setDataDetectorTypes(int types)
{
    m_detectors = types;
    render();
}

void TextView::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

void TextView::setBackgroundColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    Layer::setBackgroundColor(this, color);
}

QString TextView::linkified(const QString& text, int types)
{
    QString out;
    qsizetype last = 0;
    auto it = linkPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const bool isLink = m.capturedLength(1) > 0;
        if ((isLink && !(types & DetectLinks)) || (!isLink && !(types & DetectPhoneNumbers)))
            continue;
        out += text.mid(last, m.capturedStart() - last).toHtmlEscaped();
        const QString t = m.captured();
        const QString href = isLink ? t : QStringLiteral("tel:") + QString(t).remove('-');
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), t.toHtmlEscaped());
        last = m.capturedEnd();
    }
    out += text.mid(last).toHtmlEscaped();
    out.replace('\n', QStringLiteral("<br/>"));
    return out;
}

qsizetype TextView::pieceEnd(const QString& text, qsizetype from, const Wrapping& wrapping)
{
    const auto lineEnd = [&](qsizetype at) {
        const qsizetype br = text.indexOf(QLatin1Char('\n'), at);
        return br < 0 ? text.size() : br;
    };
    const qsizetype firstEnd = lineEnd(from);
    if (firstEnd - from > kPieceLength)
        return from + wrapCut(text, from, firstEnd, wrapping);
    // Whole lines, each with its break, while they fit.
    qsizetype end = from;
    while (end < text.size()) {
        const qsizetype br = lineEnd(end);
        const qsizetype next = br < text.size() ? br + 1 : br;
        if (end > from && next - from > kPieceLength)
            break;
        end = next;
    }
    return end;
}

QStringList TextView::pieces(const QString& text, const Wrapping& wrapping)
{
    QStringList out;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = pieceEnd(text, from, wrapping);
        out << text.mid(from, end - from);
        from = end;
    }
    return out;
}

TextView::Wrapping TextView::wrapping() const
{
    const QTextDocument* doc = document();
    qreal width = doc->textWidth();
    if (width < 0)
        width = viewport()->width();
    return {doc->defaultFont(), doc->defaultTextOption(), width - 2 * doc->documentMargin()};
}

QString TextView::pieceHtml(const QString& piece) const
{
    return QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px;\">%1</p>")
        .arg(linkified(piece, m_detectors));
}

void TextView::render()
{
    m_appendTimer.stop();
    m_recutTimer.stop();
    m_afterCut = false;
    m_cutWidth.reset();
    m_shown = 0;
    if (!isReadOnly() || m_text.size() <= kPieceLength) {
        if (!isReadOnly() || m_detectors == DetectNone)
            setPlainText(m_text);
        else
            setHtml(linkified(m_text, m_detectors));
        m_shown = m_text.size();
        return;
    }
    // A long text goes in as paragraphs, a batch now and the rest later:
    // one paragraph of all of it would be laid out in one go.
    appendPending();
}

void TextView::appendPending()
{
    if (m_shown == m_text.size())
        return;
    const bool first = m_shown == 0;
    const bool plain = m_detectors == DetectNone;
    const Wrapping wrap = wrapping();
    // Each paragraph without the line break that ends it, and whether it
    // goes on the line of the one before.
    QStringList paragraphs;
    QList<bool> continuing;
    // Cutting a line lays its piece out once more: half as much per turn then.
    const auto batchFull = [this](qsizetype length) { return length >= (m_cutWidth ? kBatchLength / 2 : kBatchLength); };
    for (qsizetype length = 0; m_shown < m_text.size() && !batchFull(length);) {
        const qsizetype end = pieceEnd(m_text, m_shown, wrap);
        QString piece = m_text.mid(m_shown, end - m_shown);
        paragraphs << (piece.endsWith(QLatin1Char('\n')) ? piece.chopped(1) : piece);
        continuing << m_afterCut;
        m_afterCut = !piece.endsWith(QLatin1Char('\n')) && end < m_text.size();
        if (m_afterCut)
            m_cutWidth = wrap.width;
        length += piece.size();
        m_shown = end;
    }
    // A last line break ends in an empty line.
    if (m_shown == m_text.size() && m_text.endsWith(QLatin1Char('\n'))) {
        paragraphs << QString();
        continuing << false;
    }
    QString batch;
    if (plain) {
        batch = paragraphs.join(QLatin1Char('\n'));
    } else {
        for (const QString& paragraph : std::as_const(paragraphs))
            batch += pieceHtml(paragraph);
    }
    QTextBlock block;
    if (first) {
        if (plain)
            setPlainText(batch);
        else
            setHtml(batch);
        block = document()->firstBlock();
    } else {
        // At the end, through a cursor of its own: the reader's place and
        // selection stay where they are.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        block = end.block();
        end.insertFragment(plain ? QTextDocumentFragment::fromPlainText(batch)
                                 : QTextDocumentFragment::fromHtml(batch));
    }
    // Mark where a paragraph goes on the line of the one before, for copying
    // and for reading the text back.
    for (qsizetype i = 0; i < paragraphs.size() && block.isValid(); ++i) {
        block.setUserState(continuing.at(i) ? kContinuesLine : -1);
        const qsizetype blocks = plain ? paragraphs.at(i).count(QLatin1Char('\n')) + 1 : 1;
        for (qsizetype b = 0; b < blocks && block.isValid(); ++b)
            block = block.next();
    }
    if (m_shown < m_text.size())
        m_appendTimer.start();
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    // Lines were cut where they wrapped at the old width; at another one the
    // cuts would show as breaks.
    if (m_cutWidth && wrapping().width != *m_cutWidth)
        m_recutTimer.start();
    else
        m_recutTimer.stop();
}

QString TextView::textBetween(int start, int end) const
{
    QString out;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != kContinuesLine)
            out += QLatin1Char('\n');
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from)
            out += block.text().mid(from, to - from);
    }
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    out.replace(QChar::Nbsp, QLatin1Char(' '));
    return out;
}

QString TextView::shownText() const
{
    return textBetween(0, document()->characterCount() - 1);
}

QMimeData* TextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!m_cutWidth || !cursor.hasSelection())
        return QTextBrowser::createMimeDataFromSelection();
    // The text as it is, without a break where a line was cut.
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

} // namespace platform
