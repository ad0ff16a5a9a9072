/*
 * A single-line field over QLineEdit, with background and border painted through Layer, an
 * accessible name that follows the placeholder, input hints per keyboard type and a clear button
 * that can follow focus. Its signals split editing into begin (focus in), user edits, Return and
 * end (focus out); Return also clicks the screen's default button.
 */
#include "platform/ui/controls/TextField.h"
#include "platform/ui/accessibility/Accessibility.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/ViewFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    Keyboard::install();
    setFont(Font::systemFont(17));
    // Qualified because TextField::setFrame(QRectF) hides QLineEdit's setFrame(bool); this turns
    // off the native frame, leaving Layer's border.
    QLineEdit::setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Sets the placeholder colour and a transparent base so the Layer background painted first
    // shows through.
    updateStyle();
    // textEdited fires for typing but not for setText, so editingChanged reports user edits only.
    connect(this, &QLineEdit::textEdited, this, &TextField::editingChanged);
    connect(this, &QLineEdit::returnPressed, this, &TextField::editingDidEndOnExit);
}

void TextField::setPlaceholderText(const QString& text)
{
    // Checked before the placeholder changes: an empty name, or one equal to the old placeholder,
    // takes the new text; a name such as "Query" set by hand stays.
    if (accessibleName().isEmpty() || accessibleName() == placeholderText())
        setAccessibleName(text);
    QLineEdit::setPlaceholderText(text);
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardNumberPad: hints = Qt::ImhDigitsOnly; break;
    case KeyboardPhonePad: hints = Qt::ImhDialableCharactersOnly; break;
    case KeyboardEmail: hints = Qt::ImhEmailCharactersOnly; break;
    case KeyboardDecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    case KeyboardURL: hints = Qt::ImhUrlCharactersOnly; break;
    // Any other type clears the hints.
    default: break;
    }
    setInputMethodHints(hints);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clear = mode;
    // While editing, the button shows only if the field holds focus now; focus events switch it
    // afterwards. Any other mode turns it off.
    setClearButtonEnabled(mode == ClearAlways || (mode == ClearWhileEditing && hasFocus()));
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    // Rounded rect gets radius 5, a light grey hairline and a white background; line and bezel get
    // a black 1-point border; any other style a transparent, zero-width one.
    if (style == BorderRoundedRect) {
        Layer::setCornerRadius(this, 5);
        Layer::setBorder(this, QColor(0xcc, 0xcc, 0xcc), 0.5);
        Layer::setBackgroundColor(this, Qt::white);
    } else if (style == BorderLine || style == BorderBezel) {
        Layer::setBorder(this, Qt::black, 1);
    } else {
        Layer::setBorder(this, Qt::transparent, 0);
    }
    update();
}

void TextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    updateStyle();
}

void TextField::setBackgroundColor(const QColor& color)
{
    Layer::setBackgroundColor(this, color);
}

void TextField::updateStyle()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_textColor);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, QColor(0xc7, 0xc7, 0xcd));
    setPalette(pal);
}

void TextField::setUserInteractionEnabled(bool on)
{
    m_interactive = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // Gives up the focus it holds, so a field that no longer takes input is not left in editing.
    if (!on && hasFocus())
        Accessibility::clearFocus(this);
}

bool TextField::becomeFirstResponder()
{
    if (!m_interactive || !isEnabled())
        return false;
    // Activates the window first; the result is whether the field actually holds focus afterwards.
    if (QWidget* w = window())
        QApplication::setActiveWindow(w);
    setFocus(Qt::OtherFocusReason);
    return hasFocus();
}

void TextField::resignFirstResponder()
{
    Accessibility::clearFocus(this);
}

void TextField::keyPressEvent(QKeyEvent* e)
{
    // Base handling emits returnPressed, whose receivers may delete this field; the guard stops
    // any further use of it then.
    QPointer<TextField> self(this);
    QLineEdit::keyPressEvent(e);
    // Only Return or Enter with no modifier other than the keypad's goes on to the default button.
    if (!self || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        || (e->modifiers() & ~Qt::KeypadModifier))
        return;
    // Return presses the screen's default button, as in a desktop dialog.
    QAbstractButton* button = ViewController::defaultButtonFor(this);
    if (button && button->isEnabled() && button->isVisible()) {
        // Accepted so the key goes no further up the widget chain.
        e->accept();
        button->click();
    }
}

void TextField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (m_clear == ClearWhileEditing)
        setClearButtonEnabled(true);
    emit editingDidBegin();
}

void TextField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (m_clear == ClearWhileEditing)
        setClearButtonEnabled(false);
    emit editingDidEnd();
}

void TextField::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        // This painter ends with its block, before QLineEdit's paintEvent opens its own on the
        // same widget.
        Layer::paintBackground(p, this);
    }
    QLineEdit::paintEvent(e);
    QPainter p(this);
    // The border is painted last, over the text and caret.
    Layer::paintBorder(p, this);
}

void TextField::setFrame(const QRectF& frame)
{
    // The geometry comes from ViewFrame::pixelRect of the given real frame.
    setGeometry(ViewFrame::pixelRect(frame));
}

} // namespace platform
