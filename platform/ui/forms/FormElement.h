#pragma once

#include "platform/ui/forms/RowObject.h"

#include <memory>

// The base of a form's rows: an element with an integer ID, shown by the
// cell class it names, and the base of that cell, which keeps the element it
// shows and takes the element's ID as its tag.
namespace platform {

class FormElement : public RowObject {
public:
    int elementID() const { return m_elementID; }

    // The base factory: a new element of the kind, with the ID.
    template <class Element> static std::shared_ptr<Element> elementWithID(int elementID)
    {
        auto element = std::make_shared<Element>();
        element->m_elementID = elementID;
        return element;
    }

private:
    int m_elementID = 0;
};

class FormElementCell : public TableViewCell, public RowObjectCell {
    Q_OBJECT
public:
    explicit FormElementCell(TableViewCellStyle style = TableViewCellStyle::Default,
                             const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    const std::shared_ptr<FormElement>& element() const { return m_element; }
    int tag() const { return m_tag; }

    // Keeps the element and takes its ID as the tag; false for an object
    // that is no form element.
    bool shouldUpdateCellWithObject(const RowObjectPtr& object) override;

protected:
    void changeElement(const std::shared_ptr<FormElement>& element);

private:
    std::shared_ptr<FormElement> m_element;
    int m_tag = 0;
};

} // namespace platform
