/*
 * Measures and lays out one message bubble. The static functions work out the shown text, the
 * bubble size for each kind and the row height from a given screen size, so rows can be measured
 * before any view exists. A view builds every child once in its constructor.
 * configureCellWithMessage then shows only the children the kind needs, fills them and lays them
 * out. layoutSubviews places them inside bubbleFrame, which is derived from the same size function
 * used for row heights, so the measured height and the drawn frame agree.
 */
#include "notices/QMMessageBubbleView.h"

#include "notices/QMConfigurationHelper.h"
#include "notices/QMMessageBubbleFactory.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/conversation/ConversationViews.h"
#include "platform/ui/conversation/MessageTextFormatter.h"
#include "platform/ui/kernel/Font.h"

#include <initializer_list>
#include "platform/ui/kernel/Window.h"

#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <cmath>

namespace {

// Used both when measuring and in the text view's style, so measured heights match what is drawn.
constexpr double kLineSpacing = 3;
// Horizontal padding (31.2) added to the text width to get the bubble width, and taken back off
// for the text frame.
constexpr double kTextInsets = 13 + 13 + 5.2;
// Extra bubble height for the action button row, and the button's own height.
constexpr double kActionHeight = 40;
// A bubble's text is at most this tall (some 450 lines); a longer text is
// cut, and read whole in the full-text viewer.
constexpr double kMaxTextHeight = 10000;

// Guards classFont, because the size functions may read it off the main thread.
QMutex fontMutex;
std::optional<QFont> classFont;

bool isReceiving(const QMMessage& m)
{
    return m.bubbleMessageType == QMBubbleMessageTypeReceiving;
}

// Text, voice and action bubbles show a picture of the bundle.
platform::Image bubblePicture(const QMMessage& m)
{
    // Style 0 selects the "parloBubble"-prefixed names.
    return QMMessageBubbleFactory::bubbleImageViewForType(m.bubbleMessageType, 0, m.messageMediaType);
}

} // namespace

void QMMessageBubbleView::setBubbleFont(const QFont& font)
{
    QMutexLocker lock(&fontMutex);
    classFont = font;
}

QFont QMMessageBubbleView::bubbleFont()
{
    QMutexLocker lock(&fontMutex);
    // Until setBubbleFont is called, text is measured in the 16-point system font.
    return classFont ? *classFont : platform::Font::systemFont(16);
}

QFont QMMessageBubbleView::font() const
{
    // A font set on this view replaces the class-wide one only for this view's text style; the
    // static measuring functions still use bubbleFont.
    return m_hasFont ? m_font : bubbleFont();
}

QSizeF QMMessageBubbleView::screenSize()
{
    return QSizeF(platform::Window::mainScreenSize());
}

// Example: a 375×667 screen gives 0.6, so text may be 225 wide; 414×736 gives 0.62, or 256.68; any
// other height gives 0.55.
double QMMessageBubbleView::maxTextWidthFactor(const QSizeF& screen)
{
    // Phones only: the desktop window stands in for one.
    if (qFuzzyCompare(screen.height(), 667.0))
        return 0.6;
    if (qFuzzyCompare(screen.height(), 736.0))
        return 0.62;
    return 0.55;
}

double QMMessageBubbleView::neededWidthForText(const QString& text)
{
    const QFontMetricsF metrics(bubbleFont());
    // The box is 1e7 wide, so text breaks only at its own newlines; the width is that of the
    // widest line.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e7, 20), Qt::TextWordWrap, text);
    // Example: a line measuring 87.3 needs 88 + 5 = 93.
    return std::ceil(box.width()) + 5;
}

QString QMMessageBubbleView::shownText(const QString& text, const QSizeF& screen)
{
    platform::RichTextStyle style;
    style.font = bubbleFont();
    style.lineSpacing = kLineSpacing;
    const double maxWidth = screen.width() * maxTextWidthFactor(screen);
    // Rows are measured and laid out again and again; a cut text is worked
    // out once.
    static QMutex mutex;
    static QCache<QString, QString> cache(64);
    // Width, font key and text all go into the key, so the same text at another width or font gets
    // its own entry; the newline separates the font key from the text.
    const QString key = QString::number(maxWidth) + style.font.key() + QLatin1Char('\n') + text;
    {
        QMutexLocker lock(&mutex);
        // The lock is dropped while the text is laid out, so two threads may both work out the
        // same key; the later insert replaces an equal value.
        if (const QString* shown = cache.object(key))
            return *shown;
    }
    const QString shown = platform::textWithinHeight(text, style, maxWidth, kMaxTextHeight);
    QMutexLocker lock(&mutex);
    // QCache owns the new string. With cost 1 per entry it keeps at most 64 and evicts the least
    // recently used.
    cache.insert(key, new QString(shown));
    return shown;
}

QSizeF QMMessageBubbleView::neededSizeForText(const QString& text, const QSizeF& screen)
{
    const double maxWidth = screen.width() * maxTextWidthFactor(screen);
    const QString shown = shownText(text, screen);
    platform::RichTextStyle style;
    style.font = bubbleFont();
    style.lineSpacing = kLineSpacing;
    const QSizeF measured =
        platform::measureRichText(platform::MessageTextFormatter::attributedText(shown), style, maxWidth);
    // A cut text fills its lines.
    if (shown.size() != text.size())
        return {std::ceil(measured.width()), measured.height()};
    // A text that fits one line takes its one-line width; a wrapped one the
    // smaller of that and the width its lines take (its widest line, not the
    // whole box).
    const double oneLine = neededWidthForText(text);
    // Example with max width 225: one-line width 93 gives 93; one-line width 400 with a measured
    // width of 218.4 gives min(400, 219) = 219.
    const double width = oneLine <= maxWidth ? oneLine : std::min(oneLine, std::ceil(measured.width()));
    return {width, measured.height()};
}

QSizeF QMMessageBubbleView::neededSizeForVoiceDuration(const QString& voiceDuration)
{
    const int d = voiceDuration.toInt();
    // Empty, non-numeric, zero and 1-second durations all give the 100-wide minimum.
    if (voiceDuration.isEmpty() || d - 1 <= 0)
        return {100, 42};
    // Width grows by 120 over seconds 1 to 60 and keeps growing past 60: "30" gives about 158.98,
    // "60" gives 220 and "120" gives about 342.
    return {100 + (d - 1) * 120.0 / 59.0, 42};
}

QSizeF QMMessageBubbleView::getBubbleFrameWithMessage(const QMMessage& m, const QSizeF& screen)
{
    switch (m.messageMediaType) {
    case QMMessageMediaTypeText:
    case QMMessageMediaTypeTextAction: {
        const QSizeF t = neededSizeForText(m.text, screen);
        const double extra = m.messageMediaType == QMMessageMediaTypeTextAction ? kActionHeight : 0;
        // Example: text measuring 93×20 gives 124.2×62, or 124.2×102 for an action message.
        return {t.width() + kTextInsets, t.height() + 16 + 26 + extra};
    }
    case QMMessageMediaTypePhoto:
        // The 13 added here is row margin; bubbleFrame subtracts it again for the photo's own 140
        // height.
        return {140, 140 + 13};
    case QMMessageMediaTypeVideo:
        return {140, 140};
    case QMMessageMediaTypeVoice:
        // 69 high in the row; bubbleFrame takes off 27, leaving a 42-high bubble.
        return {neededSizeForVoiceDuration(m.voiceDuration).width(), 42 + 27};
    case QMMessageMediaTypeEmotion:
        return {100, 100 + 16};
    case QMMessageMediaTypeLocalPosition:
        return {140, 140 + 13};
    default:
        // An unknown kind gets a zero size, and so a zero-height row.
        return {0, 0};
    }
}

double QMMessageBubbleView::calculateCellHeightWithMessage(const QMMessage& m, const QSizeF& screen)
{
    return getBubbleFrameWithMessage(m, screen).height();
}

QMMessageBubbleView::QMMessageBubbleView(const QRectF& frame, const QMMessagePtr& message, QWidget* parent)
    : View(parent)
{
    setFrame(frame);
    // This frame is only a start; layoutSubviews sets the real one once a message is configured.
    m_bubble = new platform::AnimatedImageView(this);
    m_bubble->setFrame(bounds());

    m_text = new platform::RichTextView(this);
    platform::RichTextStyle style;
    style.font = font();
    style.textColor = QColor::fromRgbF(0.143f, 0.143f, 0.143f);
    style.lineSpacing = kLineSpacing;
    m_text->setStyle(style);

    m_photo = new platform::PhotoBubbleView(this);
    m_photo->setPlaceholder(platform::Image::named(
        QMConfigurationHelper::appearance()
            .messageInputViewStyle()
            .value(QMInputStylePhotoPlaceholderImage, QStringLiteral("placeholderImage"))
            .toString()));
    // Made a child of m_photo, so its frame in layoutSubviews is in photo coordinates; the
    // geolocation label is placed the same way.
    m_videoPlay = new platform::ImageView(platform::Image::named(QStringLiteral("MessageVideoPlay")), m_photo);
    m_geolocations = new platform::Label(m_photo);
    m_geolocations->setNumberOfLines(0);
    m_geolocations->setTextColor(Qt::white);
    m_geolocations->setFont(platform::Font::systemFont(12));

    m_voiceDuration = new platform::Label(this);
    // The x is set in layoutSubviews beside the bubble; only y and size are fixed here.
    m_voiceDuration->setFrame(QRectF(0, 30, 28, 20));
    m_voiceDuration->setTextColor(QColor::fromRgbF(0.579f, 0.579f, 0.579f));
    m_voiceDuration->setFont(platform::Font::systemFont(13));
    m_voiceDuration->setAlignment(Qt::AlignCenter);
    m_voiceDuration->hide();

    m_emotion = new platform::AnimatedImageView(this);

    m_unreadDot = new platform::ImageView(this);
    m_unreadDot->setFrame(QRectF(0, 0, 10, 10));
    m_unreadDot->setImage(platform::Image::named(
        QMConfigurationHelper::appearance()
            .messageTableStyle()
            .value(QMTableStyle::voiceUnreadImage, QStringLiteral("msg_chat_voice_unread"))
            .toString()));
    m_unreadDot->hide();

    m_actionBtn = new platform::Button(platform::Button::System, this);
    m_actionBtn->setContentHorizontalAlignment(Qt::AlignLeft);
    m_actionBtn->setFrame(QRectF(0, 0, 100, kActionHeight));
    // A child of the button, so layoutSubviews places it in button coordinates.
    m_arrow = new platform::ImageView(platform::Image::named(QStringLiteral("youa")), m_actionBtn);
    m_arrow->setFrame(QRectF(0, 0, 12, 8.57));

    m_hLine = new platform::View(this);
    // m_hLine is stored as a QWidget, so it is cast back to reach setBackgroundColor.
    static_cast<platform::View*>(m_hLine)->setBackgroundColor(QColor::fromRgbF(0.711f, 0.747f, 0.755f, 0.5f));
    m_hLine->resize(100, 1);

    // The bubble picture takes the touches that make the bubble's taps
    // (a picture view lets them through by default); what lies over it only
    // shows, so a touch there belongs to the picture.
    m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    for (QWidget* overlay : std::initializer_list<QWidget*>{m_text, m_voiceDuration, m_emotion, m_unreadDot, m_hLine})
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);

    // With no message the children exist but stay unplaced until configureCellWithMessage is
    // called.
    if (message)
        configureCellWithMessage(message);
}

QRectF QMMessageBubbleView::bubbleFrame() const
{
    if (!m_message)
        return {};
    const QSizeF size = getBubbleFrameWithMessage(*m_message);
    // Receiving bubbles sit at x 0; others are right-aligned, so the view's width matters.
    const double x = isReceiving(*m_message) ? 0 : width() - size.width();
    double y = 8, inset = 16;
    switch (m_message->messageMediaType) {
    case QMMessageMediaTypePhoto:
    case QMMessageMediaTypeLocalPosition:
        y = 6.5, inset = 13;
        break;
    case QMMessageMediaTypeVoice:
        y = 13.5, inset = 27;
        break;
    default:
        break;
    }
    // Example: a sending text bubble of 124.2×62 in a view 320 wide gives (195.8, 8, 124.2, 46); a
    // photo gives y 6.5 and 153 − 13 = 140; a voice message gives y 13.5 and 69 − 27 = 42.
    return {x, y, size.width(), size.height() - inset};
}

void QMMessageBubbleView::configureCellWithMessage(const QMMessagePtr& message)
{
    // Stored even when null, so a later layout or bubbleFrame call does nothing.
    m_message = message;
    if (!message)
        return;
    // Order matters: this step creates m_voice and sets visibility, which layoutSubviews then
    // reads.
    configureBubbleImageView(*message);
    configureMessageDisplayMediaWithMessage(*message);
    layoutSubviews();
}

void QMMessageBubbleView::configureBubbleImageView(const QMMessage& m)
{
    m_voiceDuration->hide();
    m_unreadDot->hide();
    const qint64 kind = m.messageMediaType;
    const bool text = kind == QMMessageMediaTypeText || kind == QMMessageMediaTypeTextAction;
    const bool photo = kind == QMMessageMediaTypePhoto || kind == QMMessageMediaTypeVideo ||
                       kind == QMMessageMediaTypeLocalPosition;
    // Photo, video and position kinds keep whatever picture was set before; the bubble view is
    // hidden for them and for emotions.
    if (text || kind == QMMessageMediaTypeVoice || kind == QMMessageMediaTypeEmotion)
        m_bubble->setImage(bubblePicture(m));
    m_bubble->setVisible(text || kind == QMMessageMediaTypeVoice);
    m_text->setVisible(text);
    m_actionBtn->setVisible(kind == QMMessageMediaTypeTextAction);
    m_hLine->setVisible(kind == QMMessageMediaTypeTextAction);
    m_photo->setVisible(photo);
    m_videoPlay->setVisible(kind == QMMessageMediaTypeVideo);
    m_geolocations->setVisible(kind == QMMessageMediaTypeLocalPosition);
    m_emotion->setVisible(kind == QMMessageMediaTypeEmotion);
    // The voice animation takes the side when it is built, so it is rebuilt on every configure;
    // deleting a null pointer does nothing.
    delete m_voice;
    m_voice = nullptr;
    if (kind == QMMessageMediaTypeVoice) {
        m_voiceDuration->show();
        m_unreadDot->setVisible(!m.isRead);
        m_voice = new platform::VoiceAnimationView(isReceiving(m), this);
        // Made transparent here rather than in the constructor, because it is created anew each
        // time.
        m_voice->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_voice->show();
    }
}

void QMMessageBubbleView::configureMessageDisplayMediaWithMessage(const QMMessage& m)
{
    switch (m.messageMediaType) {
    case QMMessageMediaTypeText:
    case QMMessageMediaTypeTextAction: {
        // Starts from the current style, so the colour and line spacing set in the constructor
        // stay and only the font changes.
        platform::RichTextStyle style = m_text->style();
        style.font = font();
        m_text->setStyle(style);
        // Uses the default screen size, so the text may be cut to the bubble's maximum height.
        m_text->setAttributedText(platform::MessageTextFormatter::attributedText(shownText(m.text)));
        if (m.messageMediaType == QMMessageMediaTypeTextAction)
            m_actionBtn->setTitle(m.actionTitleName);
        break;
    }
    case QMMessageMediaTypePhoto:
        m_photo->configureMessagePhoto(m.photo, QUrl(m.thumbnailUrl), QUrl(m.originPhotoUrl), isReceiving(m));
        break;
    case QMMessageMediaTypeVideo:
        // Video and position pass no URLs; only the stored picture is shown.
        m_photo->configureMessagePhoto(m.videoConverPhoto, {}, {}, isReceiving(m));
        break;
    case QMMessageMediaTypeVoice:
        // Example: "12" is shown as 12''.
        m_voiceDuration->setText(QStringLiteral("%1''").arg(m.voiceDuration));
        break;
    case QMMessageMediaTypeEmotion:
        // An empty path leaves the previous animation in place; clearContent is what empties it.
        if (!m.emotionPath.isEmpty())
            m_emotion->setAnimatedImageWithPath(m.emotionPath);
        break;
    case QMMessageMediaTypeLocalPosition:
        m_photo->configureMessagePhoto(m.localPositionPhoto, {}, {}, isReceiving(m));
        m_geolocations->setText(m.geolocations);
        break;
    default:
        break;
    }
}

// Visibility and the stored message are left unchanged.
void QMMessageBubbleView::clearContent()
{
    m_text->setAttributedText({});
    m_bubble->setImage({});
    m_emotion->setAnimatedImageWithPath({});
    m_voiceDuration->setText({});
    m_photo->clear();
    m_geolocations->setText({});
    m_actionBtn->setTitle({});
}

void QMMessageBubbleView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // Relayout is needed because sending bubbles are placed against the view's width.
    layoutSubviews();
}

void QMMessageBubbleView::layoutSubviews()
{
    if (!m_message)
        return;
    const QMMessage& m = *m_message;
    const QRectF b = bubbleFrame();
    const bool receiving = isReceiving(m);
    // Shifts the text centre 2.6 right for receiving bubbles and 2.6 left for sending ones.
    const double dx = receiving ? 2.6 : -2.6;
    auto centred = [](const QPointF& c, const QSizeF& s) {
        return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
    };
    switch (m.messageMediaType) {
    case QMMessageMediaTypeText:
        m_bubble->setFrame(b);
        // Example: a 124.2×46 bubble gives a 93×22 text frame.
        m_text->setFrame(centred(b.center() + QPointF(dx, 0), QSizeF(b.width() - kTextInsets, b.height() - 24)));
        break;
    case QMMessageMediaTypeTextAction: {
        m_bubble->setFrame(b);
        // The centre moves 20 up and the height loses kActionHeight, so the 40-high button fits
        // below the text, 8 under its bottom.
        const QRectF t = centred(b.center() + QPointF(dx, -20),
                                 QSizeF(b.width() - kTextInsets, b.height() - 24 - kActionHeight));
        m_text->setFrame(t);
        const QRectF button(t.x(), t.bottom() + 8, t.width(), kActionHeight);
        m_actionBtn->setFrame(button);
        // The line sits 1 above the button and 10 wider; toAlignedRect rounds the 0.5 height up to
        // a whole pixel.
        m_hLine->setGeometry(QRectF(t.x(), button.top() - 1, button.width() + 10, 0.5).toAlignedRect());
        // Vertically centred at about 15.7 and set against the button's right edge.
        m_arrow->setFrame(QRectF(button.width() - 12, (kActionHeight - 8.57) / 2, 12, 8.57));
        break;
    }
    case QMMessageMediaTypeVoice: {
        m_bubble->setFrame(b);
        if (m_voice) {
            // Placed 20 in from the bubble edge on the message's own side and centred vertically.
            const double vx = receiving ? b.left() + 20 : b.right() - 20 - m_voice->width();
            m_voice->setFrame(QRectF(vx, b.center().y() - m_voice->height() / 2.0, m_voice->width(), m_voice->height()));
        }
        QRectF d = m_voiceDuration->frame();
        // The duration sits outside the bubble: just right of a receiving one, or just left of a
        // sending one.
        d.moveLeft(receiving ? b.right() : b.left() - d.width());
        m_voiceDuration->setFrame(d);
        // The dot is inside the bubble, 20 from the right edge for receiving or 10 from the left
        // for sending.
        m_unreadDot->setFrame(QRectF(receiving ? b.right() - 20 : b.left() + 10, b.center().y() - 5, 10, 10));
        break;
    }
    case QMMessageMediaTypeEmotion:
        m_bubble->setFrame(b);
        // Fills the whole bubble frame, whose height is 116 − 16 = 100.
        m_emotion->setFrame(QRectF(b.topLeft(), QSizeF(100, 100)));
        break;
    case QMMessageMediaTypePhoto:
    case QMMessageMediaTypeVideo:
    case QMMessageMediaTypeLocalPosition: {
        // The photo frame is worked out here rather than from bubbleFrame: video at y 0, photo and
        // position at 6.5.
        const double y = m.messageMediaType == QMMessageMediaTypeVideo ? 0 : 6.5;
        m_photo->setFrame(QRectF(receiving ? 0 : width() - 140, y, 140, 140));
        // Centred at (70, 70), the middle of the 140 square in photo coordinates.
        m_videoPlay->setFrame(centred(QPointF(70, 70), m_videoPlay->image().size()));
        // The caption sits 11 in and 47 up from the photo's bottom, at y 93, 120 wide and 40 tall.
        m_geolocations->setFrame(QRectF(11, 140 - 47, 140 - 20, 40));
        break;
    }
    default:
        break;
    }
}
