#include "platform/ui/controls/TextView.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Layer.h"

#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {
// A paragraph's layout takes time in its length: a few thousand characters
// lay out in a few milliseconds.
constexpr qsizetype kPieceLength = 4000;
// What goes into the document at once: the first screens, then each turn.
constexpr qsizetype kBatchLength = 40000;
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
    static const QRegularExpression re(
        QStringLiteral("(https?://[^\\s<>\"]+)|(\\+?\\d[\\d-]{5,}\\d)"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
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

QStringList TextView::pieces(const QString& text)
{
    QStringList out;
    QString current;
    bool open = false;
    auto close = [&] {
        if (open)
            out << current;
        current.clear();
        open = false;
    };
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (open && current.size() + 1 + line.size() > kPieceLength)
            close();
        while (line.size() > kPieceLength) {
            // Cut after the last space or punctuation of the piece's last
            // tenth, or where it is full; a pair of surrogates stays whole.
            qsizetype cut = kPieceLength;
            for (qsizetype i = kPieceLength; i > kPieceLength * 9 / 10; --i) {
                const QChar c = line.at(i - 1);
                if (c.isSpace() || c.isPunct()) {
                    cut = i;
                    break;
                }
            }
            if (line.at(cut - 1).isHighSurrogate())
                --cut;
            close();
            out << line.left(cut).toString();
            line = line.mid(cut);
        }
        if (open)
            current += QLatin1Char('\n');
        current += line;
        open = true;
    }
    close();
    return out;
}

QString TextView::pieceHtml(const QString& piece) const
{
    return QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px;\">%1</p>")
        .arg(linkified(piece, m_detectors));
}

void TextView::render()
{
    m_pending.clear();
    m_appendTimer.stop();
    const bool plain = !isReadOnly() || m_detectors == DetectNone;
    if (!isReadOnly() || m_text.size() <= kPieceLength) {
        if (plain)
            setPlainText(m_text);
        else
            setHtml(linkified(m_text, m_detectors));
        return;
    }
    // A long text goes in as paragraphs, a batch now and the rest later:
    // one paragraph of all of it would be laid out in one go.
    QStringList all = pieces(m_text);
    std::reverse(all.begin(), all.end());
    m_pending = all;
    QStringList first;
    for (qsizetype length = 0; !m_pending.isEmpty() && length < kBatchLength;) {
        length += m_pending.last().size();
        first << m_pending.takeLast();
    }
    if (plain) {
        setPlainText(first.join(QLatin1Char('\n')));
    } else {
        QString html;
        for (const QString& piece : std::as_const(first))
            html += pieceHtml(piece);
        setHtml(html);
    }
    if (!m_pending.isEmpty())
        m_appendTimer.start();
}

void TextView::appendPending()
{
    if (m_pending.isEmpty())
        return;
    const bool plain = m_detectors == DetectNone;
    QString batch;
    for (qsizetype length = 0; !m_pending.isEmpty() && length < kBatchLength;) {
        const QString piece = m_pending.takeLast();
        length += piece.size();
        if (plain)
            batch += (batch.isNull() ? QString() : QStringLiteral("\n")) + piece;
        else
            batch += pieceHtml(piece);
    }
    // At the end, through a cursor of its own: the reader's place and
    // selection stay where they are.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertFragment(plain ? QTextDocumentFragment::fromPlainText(batch) : QTextDocumentFragment::fromHtml(batch));
    if (!m_pending.isEmpty())
        m_appendTimer.start();
}

} // namespace platform
