/*
 * Each field's editingChanged stores its text in its own slot of m_latest, then evaluate runs the
 * rule over the whole list and sets the button enabled or disabled. The enabler is a QObject child
 * of the button, so it is destroyed with it.
 */
#include "platform/ui/controls/ButtonEnabler.h"

#include "platform/ui/controls/TextField.h"

namespace platform {

ButtonEnabler::ButtonEnabler(QWidget* button, const QList<TextField*>& fields, Rule rule)
    : QObject(button), m_button(button), m_rule(std::move(rule))
{
    for (int i = 0; i < fields.size(); ++i) {
        m_latest << fields[i]->text();
        // Capturing index i keeps each field tied to its slot in m_latest.
        connect(fields[i], &TextField::editingChanged, this, [this, i](const QString& text) {
            m_latest[i] = text;
            evaluate();
        });
    }
}

ButtonEnabler* ButtonEnabler::bind(QWidget* button, const QList<TextField*>& fields, Rule rule)
{
    auto* e = new ButtonEnabler(button, fields, std::move(rule));
    e->evaluate();
    return e;
}

ButtonEnabler* ButtonEnabler::bindAllNonEmpty(QWidget* button, const QList<TextField*>& fields)
{
    // With no fields the loop is empty and the rule enables the button.
    return bind(button, fields, [](const QStringList& texts) {
        for (const QString& t : texts)
            if (t.isEmpty())
                return false;
        return true;
    });
}

void ButtonEnabler::evaluate()
{
    // Does nothing once the button is destroyed or if the rule is empty.
    if (m_button && m_rule)
        m_button->setEnabled(m_rule(m_latest));
}

} // namespace platform
