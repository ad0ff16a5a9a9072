#pragma once

#include <QLineEdit>

// A one-line text input: placeholder, clear button while editing, secure
// entry switchable at run time, keyboard type (a hint only on a desktop),
// alignment, border style and first responder. editingChanged is emitted
// only for the user's edits, never for text set from code.
namespace platform {

class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum BorderStyle { BorderNone, BorderLine, BorderBezel, BorderRoundedRect };
    enum KeyboardType { KeyboardDefault, KeyboardNumberPad, KeyboardPhonePad, KeyboardEmail,
                        KeyboardDecimalPad, KeyboardURL };
    enum ClearButtonMode { ClearNever, ClearWhileEditing, ClearAlways };

    explicit TextField(QWidget* parent = nullptr);

    // The placeholder also names the field for assistive technologies while
    // the field has no accessible name of its own.
    void setPlaceholderText(const QString& text);

    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboard; }
    void setClearButtonMode(ClearButtonMode mode);
    void setBorderStyle(BorderStyle style);
    void setTextAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setUserInteractionEnabled(bool on);
    bool isUserInteractionEnabled() const { return m_interactive; }
    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }

    bool becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const { return hasFocus(); }
    bool isEditing() const { return hasFocus(); }

signals:
    void editingDidBegin();
    void editingChanged(const QString& text);   // user edits only
    void editingDidEnd();
    void editingDidEndOnExit();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void updateStyle();
    KeyboardType m_keyboard = KeyboardDefault;
    BorderStyle m_border = BorderNone;
    ClearButtonMode m_clear = ClearNever;
    bool m_interactive = true;
    QColor m_textColor{Qt::black};
};

} // namespace platform
