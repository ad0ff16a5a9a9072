#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>

// The conversation kit's input bar: a growing text view whose return key
// sends, and the voice, share and emoticon buttons its screen allows.
namespace platform {

class MessageInputView;

// The bar's text view: Return sends (Shift+Return breaks the line), and with
// the return key enabled automatically an empty text sends nothing.
class MessageInputTextView : public TextView {
    Q_OBJECT
public:
    explicit MessageInputTextView(QWidget* parent = nullptr);
    void setEnablesReturnKeyAutomatically(bool on) { m_autoReturn = on; }
    bool enablesReturnKeyAutomatically() const { return m_autoReturn; }
    // The height the text needs at the current width, whole points.
    double contentHeight() const;
    void setContentOffsetY(double y, bool animated);

signals:
    void willBeginEditing();
    void didBeginEditing();
    void returnPressed();
    void contentSizeChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_autoReturn = false;
};

class MessageInputViewDelegate {
public:
    virtual ~MessageInputViewDelegate() = default;
    virtual void inputTextViewWillBeginEditing(MessageInputTextView*) {}
    virtual void inputTextViewDidBeginEditing(MessageInputTextView*) {}
    virtual void didSendTextAction(const QString& text) { Q_UNUSED(text); }
    virtual void didSelectedMultipleMediaAction() {}
    // Left to a screen that offers voice or emoticons; none does.
    virtual void didChangeSendVoiceAction(bool changed) { Q_UNUSED(changed); }
    virtual void didSendFaceAction(bool sendFace) { Q_UNUSED(sendFace); }
};

class MessageInputView : public View {
    Q_OBJECT
public:
    enum Style { Flat = 0, Quicker = 1 };

    MessageInputView(const QRectF& frame, Style style, QWidget* parent = nullptr);

    // Builds the allowed buttons; asked once, before the bar is shown.
    void setupButtons(bool allowsSendVoice, bool allowsSendMultiMedia, bool allowsSendFace);
    void setDelegate(MessageInputViewDelegate* delegate) { m_delegate = delegate; }

    MessageInputTextView* inputTextView() const { return m_textView; }
    Button* multiMediaSendButton() const { return m_shareButton; }
    Button* voiceChangeButton() const { return m_voiceButton; }
    Button* faceSendButton() const { return m_faceButton; }

    void adjustTextViewHeightBy(double change);
    // (lines + 1) × 36 points: 3 lines on a phone, 8 on a tablet.
    static double maxHeight();
    static double heightForStyle(Style style) { return style == Flat ? 45 : 40; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    Style m_style;
    MessageInputViewDelegate* m_delegate = nullptr;
    QPointer<MessageInputTextView> m_textView;
    QPointer<Button> m_voiceButton;
    QPointer<Button> m_shareButton;
    QPointer<Button> m_faceButton;
};

} // namespace platform
