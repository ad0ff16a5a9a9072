#pragma once

#include "notices/QMMessage.h"
#include "platform/ui/kernel/View.h"

#include <QFont>
#include <QPointer>
#include <QSizeF>

namespace platform {
class AnimatedImageView;
class Button;
class ImageView;
class Label;
class PhotoBubbleView;
class RichTextView;
class VoiceAnimationView;
} // namespace platform

// The content beside a row's avatar: the bubble picture and the message by
// kind. The size functions take the screen size so that they can run off the
// main thread; by default they use the main screen's.
class QMMessageBubbleView : public platform::View {
    Q_OBJECT
public:
    QMMessageBubbleView(const QRectF& frame, const QMMessagePtr& message, QWidget* parent = nullptr);

    QMMessagePtr message() const { return m_message; }
    QFont font() const;
    void setFont(const QFont& font) { m_font = font; m_hasFont = true; }
    QRectF bubbleFrame() const;
    void configureCellWithMessage(const QMMessagePtr& message);
    // Empties every part before the row is reused.
    void clearContent();

    // The class-wide text font (the conversation screen sets it).
    static void setBubbleFont(const QFont& font);
    static QFont bubbleFont();

    static QSizeF screenSize();
    static double maxTextWidthFactor(const QSizeF& screen);
    static double neededWidthForText(const QString& text);
    // What the bubble shows of a text: the whole text, or the lines a bubble
    // can be tall ending in "…".
    static QString shownText(const QString& text, const QSizeF& screen = screenSize());
    static QSizeF neededSizeForText(const QString& text, const QSizeF& screen = screenSize());
    static QSizeF neededSizeForPhoto() { return {140, 140}; }
    static QSizeF neededSizeForVoiceDuration(const QString& voiceDuration);
    static QSizeF neededSizeForEmotion() { return {100, 100}; }
    static QSizeF neededSizeForLocalPostion() { return {140, 140}; }
    static QSizeF getBubbleFrameWithMessage(const QMMessage& message, const QSizeF& screen = screenSize());
    static double calculateCellHeightWithMessage(const QMMessage& message, const QSizeF& screen = screenSize());

    platform::RichTextView* displayTextView() const { return m_text; }
    platform::AnimatedImageView* bubbleImageView() const { return m_bubble; }
    platform::AnimatedImageView* emotionImageView() const { return m_emotion; }
    platform::VoiceAnimationView* animationVoiceImageView() const { return m_voice; }
    platform::ImageView* voiceUnreadDotImageView() const { return m_unreadDot; }
    platform::Label* voiceDurationLabel() const { return m_voiceDuration; }
    platform::PhotoBubbleView* bubblePhotoImageView() const { return m_photo; }
    platform::ImageView* videoPlayImageView() const { return m_videoPlay; }
    platform::Label* geolocationsLabel() const { return m_geolocations; }
    platform::Button* actionBtn() const { return m_actionBtn; }
    QWidget* hLine() const { return m_hLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void configureBubbleImageView(const QMMessage& message);
    void configureMessageDisplayMediaWithMessage(const QMMessage& message);
    void layoutSubviews();

    QMMessagePtr m_message;
    QFont m_font;
    bool m_hasFont = false;
    platform::RichTextView* m_text = nullptr;
    platform::AnimatedImageView* m_bubble = nullptr;
    platform::AnimatedImageView* m_emotion = nullptr;
    platform::VoiceAnimationView* m_voice = nullptr;
    platform::ImageView* m_unreadDot = nullptr;
    platform::Label* m_voiceDuration = nullptr;
    platform::PhotoBubbleView* m_photo = nullptr;
    platform::ImageView* m_videoPlay = nullptr;
    platform::Label* m_geolocations = nullptr;
    platform::Button* m_actionBtn = nullptr;
    QWidget* m_hLine = nullptr;
    platform::ImageView* m_arrow = nullptr;
};
