#include "account/NITextFieldFormElement.h"

#include "account/AccountStyle.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/TextFitting.h"

#include <QFontMetricsF>
#include <algorithm>
#include <limits>

namespace {
constexpr qreal kFieldFontSize = 17;
constexpr qreal kMinimumFieldFontSize = 10;
} // namespace

std::shared_ptr<NITextFieldFormElement> NITextFieldFormElement::textFieldElementWithID(
    int elementID, const QString& labelText, const QString& placeholderText, const QString& value,
    platform::TextField::KeyboardType keyboardType)
{
    auto element = elementWithID<NITextFieldFormElement>(elementID);
    element->m_labelText = labelText;
    element->m_placeholderText = placeholderText;
    element->m_value = value;
    element->m_keyboardType = keyboardType;
    return element;
}

platform::CellClass NITextFieldFormElement::cellClass() const
{
    return platform::CellClass::of<NITextFieldFormElementCell>();
}

NITextFieldFormElementCell::NITextFieldFormElementCell(platform::TableViewCellStyle style,
                                                       const QString& reuseIdentifier, QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_textField = new platform::TextField(contentView());
    m_textField->setKeyboardType(platform::TextField::KeyboardDefault);
    m_textField->setTextAlignment(Qt::AlignRight);
    m_textField->setTextColor(account::kFormValueColor);
    // The field edits the element's value as it came, however long: Qt's
    // default cap of 32767 characters would cut it at the first keystroke.
    m_textField->setMaxLength(std::numeric_limits<int>::max());
    // Begin, change, end and return all land here, so the element always
    // holds what the field shows.
    for (auto signal : {&platform::TextField::editingDidBegin, &platform::TextField::editingDidEnd,
                        &platform::TextField::editingDidEndOnExit})
        connect(m_textField, signal, this, &NITextFieldFormElementCell::textFieldDidChangeValue);
    connect(m_textField, &platform::TextField::editingChanged, this,
            &NITextFieldFormElementCell::textFieldDidChangeValue);
    connect(m_textField, &QLineEdit::textChanged, this, &NITextFieldFormElementCell::fitFieldFont);
    m_textField->show();
    textLabel()->setFont(platform::Font::boldSystemFont(18));
}

bool NITextFieldFormElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NITextFieldFormElement>(object);
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    textLabel()->setText(element->labelText());
    m_textField->setPlaceholderText(element->placeholderText());
    m_textField->setKeyboardType(element->keyboardType());
    m_textField->setAccessibleName(element->labelText());
    switch (tag()) {
    case 1:
        m_textField->setTextColor(QColor(0, 0, 0, 204));
        m_textField->setUserInteractionEnabled(false);
        break;
    case 2:
        m_textField->setTextColor(Qt::red);
        m_textField->setUserInteractionEnabled(false);
        break;
    case 3:
        m_textField->setTextColor(Qt::green);
        m_textField->setUserInteractionEnabled(false);
        break;
    default:
        m_textField->setTextColor(account::kFormValueColor);
        m_textField->setUserInteractionEnabled(true);
        break;
    }
    layoutSubviews();
    updateReading();
    return true;
}

// A value the student cannot change is read with its title, as the row shows
// them; an editable one is read by its field.
void NITextFieldFormElementCell::updateReading()
{
    if (m_textField->isUserInteractionEnabled()) {
        setAccessibleName(QString());
        return;
    }
    auto element = std::dynamic_pointer_cast<NITextFieldFormElement>(this->element());
    const QString value = element && !element->value().isEmpty() ? element->value() : m_textField->placeholderText();
    QStringList parts{textLabel()->text().trimmed(), value.trimmed()};
    parts.removeAll(QString());
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

void NITextFieldFormElementCell::textFieldDidChangeValue()
{
    auto element = std::dynamic_pointer_cast<NITextFieldFormElement>(this->element());
    if (!element)
        return;
    if (m_showsPart) {
        // The element holds the whole value; editing starts from all of it.
        if (m_textField->hasFocus())
            showValue();
        return;
    }
    element->setValue(m_textField->text());
    if (!m_textField->hasFocus())
        showValue();
}

void NITextFieldFormElementCell::showValue()
{
    // A value far longer than the field can show is given to the field only
    // in part while it is not edited: a one-line field lays out all it holds,
    // and a record of huge values would stall the form.
    auto element = std::dynamic_pointer_cast<NITextFieldFormElement>(this->element());
    const QString value = element ? element->value() : QString();
    const QString shown = m_textField->hasFocus()
        ? value
        : platform::TextFitting::shownPrefix(value, platform::Font::systemFont(kMinimumFieldFontSize),
                                             QSizeF(std::max<qreal>(0, m_textField->width() - 8), 0));
    m_showsPart = shown.size() < value.size();
    if (m_textField->text() != shown)
        m_textField->setText(shown);
    if (m_showsPart)
        m_textField->setCursorPosition(0);
    updateReading();
}

void NITextFieldFormElementCell::prepareForReuse()
{
    platform::FormElementCell::prepareForReuse();
    textLabel()->setText(QString());
    m_textField->setPlaceholderText(QString());
    m_showsPart = false;
    m_textField->setText(QString());
}

void NITextFieldFormElementCell::layoutSubviews()
{
    platform::FormElementCell::layoutSubviews();
    const QRectF content = contentView()->rect();
    const QRectF field(content.x() + 110, content.y() + 5, content.width() - 120, content.height() - 10);
    // The title keeps the part left of the field, so that it never covers the field's clicks.
    const QRectF label = textLabel()->frame();
    textLabel()->setFrame(QRectF(label.x(), label.y(), std::max<qreal>(0, field.left() - label.x()), label.height()));
    m_textField->setFrame(field);
    m_textField->raise();
    showValue();
    fitFieldFont();
}

void NITextFieldFormElementCell::fitFieldFont()
{
    // Long values shrink to the field's width, down to the smallest readable size.
    const QString text = m_textField->text().isEmpty() ? m_textField->placeholderText() : m_textField->text();
    const qreal room = m_textField->width() - 8;
    // What fits at the smallest size bounds what any size can show.
    const QString shown = platform::TextFitting::shownPrefix(text, platform::Font::systemFont(kMinimumFieldFontSize),
                                                             QSizeF(std::max<qreal>(0, room), 0));
    qreal size = m_showsPart || shown.size() < text.size() ? kMinimumFieldFontSize : kFieldFontSize;
    while (size > kMinimumFieldFontSize && room > 0
           && QFontMetricsF(platform::Font::systemFont(size)).horizontalAdvance(shown) > room)
        size -= 1;
    if (m_textField->font().pixelSize() != qRound(size))
        m_textField->setFont(platform::Font::systemFont(size));
}
