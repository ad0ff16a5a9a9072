// The kit's input bar (see the header).
#include "platform/ui/conversation/MessageInputView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Font.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

namespace platform {

namespace {

constexpr double kButtonSide = 35;
constexpr double kMargin = 6;
// With three lines, maxHeight is (3 + 1) * 36 = 144.
constexpr int kMaxLinesOnPhone = 3;
constexpr double kLineHeight = 36;

// The bar's button glyphs, drawn rather than shipped.
Image glyph(const QString& kind, const QColor& colour)
{
    const qreal ratio = 2;
    // Drawn at twice the resolution: 70x70 pixels at ratio 2 make a 35x35 glyph.
    QPixmap pixmap(QSize(int(kButtonSide * ratio), int(kButtonSide * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5));
    // Inset by 4 on every side: a circle 27 across, centred at 17.5.
    const QRectF circle(4, 4, kButtonSide - 8, kButtonSide - 8);
    p.drawEllipse(circle);
    const QPointF c = circle.center();
    // "share" is a plus 14 long and "face" two eyes with a smile; any other kind, such as "voice",
    // gets the microphone shape.
    if (kind == QLatin1String("share")) {
        p.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 7));
    } else if (kind == QLatin1String("face")) {
        p.drawPoint(QPointF(c.x() - 4, c.y() - 3));
        p.drawPoint(QPointF(c.x() + 4, c.y() - 3));
        p.drawArc(QRectF(c.x() - 6, c.y() - 5, 12, 10), -20 * 16, -140 * 16);
    } else {
        p.drawRoundedRect(QRectF(c.x() - 3, c.y() - 8, 6, 11), 3, 3);
        p.drawArc(QRectF(c.x() - 6, c.y() - 4, 12, 10), -10 * 16, -160 * 16);
        p.drawLine(QPointF(c.x(), c.y() + 6), QPointF(c.x(), c.y() + 9));
    }
    return Image(pixmap);
}

} // namespace

// ---- Text view ---------------------------------------------------------------

MessageInputTextView::MessageInputTextView(QWidget* parent) : TextView(parent)
{
    setFont(Font::systemFont(16));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("输入消息"));
    // One field of a bar: Tab moves on rather than typing a tab.
    setTabChangesFocus(true);
    // Whatever changes the text's height: typing, pasting, clearing, width.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MessageInputTextView::contentSizeChanged);
}

double MessageInputTextView::contentHeight() const
{
    // Rounded up to whole pixels, so a document 37.2 high reports 38.
    return std::ceil(document()->size().height());
}

void MessageInputTextView::setContentOffsetY(double y, bool animated)
{
    QScrollBar* bar = verticalScrollBar();
    const int target = int(std::lround(y));
    if (!animated) {
        bar->setValue(target);
        return;
    }
    // The animated case sets the value later, through after with no delay; the QPointer skips it
    // if the scroll bar is gone by then.
    QPointer<QScrollBar> guard(bar);
    after(0.0, this, [guard, target] {
        if (guard)
            guard->setValue(target);
    });
}

void MessageInputTextView::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Plain Return in an editable view sends. Shift+Return goes to the base class and inserts a
    // line break, and a read-only view passes every key on.
    if (isReturn && !(event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        event->accept();
        // With the automatic return key enabled, Return on empty text sends nothing but is still
        // accepted, so no line break is typed.
        if (!(m_autoReturn && toPlainText().isEmpty()))
            emit returnPressed();
        return;
    }
    TextView::keyPressEvent(event);
}

void MessageInputTextView::focusInEvent(QFocusEvent* event)
{
    // willBeginEditing comes before the base focus handling and didBeginEditing after it; a
    // read-only view emits neither.
    if (!isReadOnly())
        emit willBeginEditing();
    TextView::focusInEvent(event);
    if (!isReadOnly())
        emit didBeginEditing();
}

// ---- Bar -----------------------------------------------------------------------

MessageInputView::MessageInputView(const QRectF& frame, Style style, QWidget* parent)
    : View(parent), m_style(style)
{
    setFrame(frame);
    setAccessibleName(QStringLiteral("输入栏"));
    auto* text = new MessageInputTextView(this);
    // Return on an empty field then sends nothing.
    text->setEnablesReturnKeyAutomatically(true);
    text->setBackgroundColor(Qt::white);
    m_textView = text;
    connect(text, &MessageInputTextView::willBeginEditing, this, [this] {
        if (m_delegate)
            m_delegate->inputTextViewWillBeginEditing(m_textView);
    });
    connect(text, &MessageInputTextView::didBeginEditing, this, [this] {
        if (m_delegate)
            m_delegate->inputTextViewDidBeginEditing(m_textView);
    });
    connect(text, &MessageInputTextView::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->didSendTextAction(m_textView->toPlainText());
    });
    // Its first frame; from then on only adjustTextViewHeightBy changes its height.
    const double h = frame.height() - 2 * 4.5;
    // Inset 6 at the sides and 4 at the top: a 300x50 frame gives a text view 288 wide and 41 high
    // at x 6.
    text->setGeometry(QRect(int(kMargin), 4, int(frame.width() - 2 * kMargin), int(std::round(h))));
}

void MessageInputView::setupButtons(bool allowsSendVoice, bool allowsSendMultiMedia, bool allowsSendFace)
{
    const QColor colour(0x8a, 0x8a, 0x8a);
    const auto make = [&](const QString& kind, const QString& name) {
        auto* button = new Button(Button::Custom, this);
        button->setImage(glyph(kind, colour));
        button->setAccessibleName(name);
        // A click leaves the keyboard with the text, as a tap does on the
        // phone; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        button->show();
        return button;
    };
    // Each button is made once. Calling again with the flag set adds no second one, and a false
    // flag leaves an existing one in place.
    if (allowsSendVoice && !m_voiceButton) {
        m_voiceButton = make(QStringLiteral("voice"), QStringLiteral("语音"));
        m_voiceButton->addTarget([this] {
            if (m_delegate)
                m_delegate->didChangeSendVoiceAction(true);
        });
    }
    if (allowsSendFace && !m_faceButton) {
        m_faceButton = make(QStringLiteral("face"), QStringLiteral("表情"));
        m_faceButton->addTarget([this] {
            if (m_delegate)
                m_delegate->didSendFaceAction(true);
        });
    }
    if (allowsSendMultiMedia && !m_shareButton) {
        m_shareButton = make(QStringLiteral("share"), QStringLiteral("更多"));
        m_shareButton->addTarget([this] {
            if (m_delegate)
                m_delegate->didSelectedMultipleMediaAction();
        });
    }
    // Places the new buttons and narrows the text view between them.
    layoutContent();
}

double MessageInputView::maxHeight()
{
    return (kMaxLinesOnPhone + 1) * kLineHeight;
}

void MessageInputView::adjustTextViewHeightBy(double change)
{
    QRect frame = m_textView->geometry();
    // The change is rounded and the height never goes below 0: 41 + 36 gives 77.
    frame.setHeight(std::max(0, int(std::lround(frame.height() + change))));
    m_textView->setGeometry(frame);
}

void MessageInputView::layoutContent()
{
    // Buttons sit at the bar's bottom edge, so that they stay beside the
    // last line as the text grows.
    double left = kMargin;
    double right = width() - kMargin;
    // Centres the buttons in the bottom band of heightForStyle: with a band of 50 and a bar 86
    // high, y = 86 - 42.5 = 43.5.
    const double buttonY = height() - (heightForStyle(m_style) + kButtonSide) / 2;
    if (m_voiceButton) {
        m_voiceButton->setFrame(QRectF(left, buttonY, kButtonSide, kButtonSide));
        left += kButtonSide + kMargin;
    }
    // Share takes the rightmost slot, and face goes to its left.
    if (m_shareButton) {
        right -= kButtonSide;
        m_shareButton->setFrame(QRectF(right, buttonY, kButtonSide, kButtonSide));
        right -= kMargin;
    }
    if (m_faceButton) {
        right -= kButtonSide;
        m_faceButton->setFrame(QRectF(right, buttonY, kButtonSide, kButtonSide));
        right -= kMargin;
    }
    QRect text = m_textView->geometry();
    // Only the sides change; the text view keeps its top and its height.
    text.setLeft(int(left));
    // QRect's right edge is inclusive, hence the - 1.
    text.setRight(int(right) - 1);
    m_textView->setGeometry(text);
}

void MessageInputView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutContent();
}

void MessageInputView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf4, 0xf4, 0xf6));
    p.setPen(QColor(0xd0, 0xd0, 0xd4));
    // At y 0.5 the 1 px top line covers one pixel row exactly.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    // The text view's rounded outline.
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel outside the text view, radius 5, so the outline encloses the view's edge.
    p.drawRoundedRect(QRectF(m_textView->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5), 5, 5);
}

} // namespace platform
