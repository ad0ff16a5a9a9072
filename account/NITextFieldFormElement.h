#pragma once

#include "platform/ui/controls/TextField.h"
#include "platform/ui/forms/FormElement.h"

#include <QPointer>

// A titled text row of a form. The element ID decides the cell's look: 1, 2
// and 3 are read-only (dimmed black, red, green), any other ID is editable
// in the form's value colour. The cell writes every edit into `value` at once.
class NITextFieldFormElement : public platform::FormElement {
public:
    static std::shared_ptr<NITextFieldFormElement> textFieldElementWithID(
        int elementID, const QString& labelText, const QString& placeholderText, const QString& value,
        platform::TextField::KeyboardType keyboardType = platform::TextField::KeyboardDefault);

    platform::CellClass cellClass() const override;

    QString labelText() const { return m_labelText; }
    void setLabelText(const QString& text) { m_labelText = text; }
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString& text) { m_placeholderText = text; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    platform::TextField::KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(platform::TextField::KeyboardType type) { m_keyboardType = type; }

private:
    QString m_labelText;
    QString m_placeholderText;
    QString m_value;
    platform::TextField::KeyboardType m_keyboardType = platform::TextField::KeyboardDefault;
};

class NITextFieldFormElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    explicit NITextFieldFormElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                        const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    platform::TextField* textField() const { return m_textField; }

    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void textFieldDidChangeValue();

private:
    void showValue();
    void fitFieldFont();
    void updateReading();
    platform::TextField* m_textField = nullptr;
    bool m_showsPart = false;
};
