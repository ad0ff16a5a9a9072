#include "platform/ui/controls/TextView.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Layer.h"

#include <QRegularExpression>
#include <QResizeEvent>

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

void TextView::render()
{
    if (!isReadOnly() || m_detectors == DetectNone)
        setPlainText(m_text);
    else
        setHtml(linkified(m_text, m_detectors));
}

} // namespace platform
