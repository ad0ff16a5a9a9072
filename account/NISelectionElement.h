#pragma once

#include "platform/ui/forms/FormElement.h"

#include <QPointer>
#include <QVariant>

class NISelectionElement;

class NISelectionElementDelegate {
public:
    virtual ~NISelectionElementDelegate() = default;
    virtual void selectionElementSelectedChaged(NISelectionElement* element) { Q_UNUSED(element); }
};

// A titled choice of a form: the text shown at the right and the code
// behind it, both set by another screen or a list.
class NISelectionElement : public platform::FormElement {
public:
    static std::shared_ptr<NISelectionElement> selectionElementWithID(int elementID, const QString& cellTitle,
                                                                      const QString& cellDetail,
                                                                      int selectedIndentifier);
    static std::shared_ptr<NISelectionElement> selectionElementWithID(int elementID, const QString& cellTitle,
                                                                      const QString& cellDetail,
                                                                      const QString& selectedIndentifierString);
    static std::shared_ptr<NISelectionElement> selectionElementWithID(int elementID, const QString& cellTitle,
                                                                      const QString& cellDetail,
                                                                      const QString& selectedIndentifierString,
                                                                      NISelectionElementDelegate* delegate);

    platform::CellClass cellClass() const override;
    platform::TableViewCellStyle cellStyle() const override { return platform::TableViewCellStyle::Value1; }

    QString cellTitle() const { return m_cellTitle; }
    void setCellTitle(const QString& title) { m_cellTitle = title; }
    QString cellDetail() const { return m_cellDetail; }
    void setCellDetail(const QString& detail) { m_cellDetail = detail; }
    int selectedIdentifier() const { return m_selectedIdentifier; }
    void setSelectedIdentifier(int identifier) { m_selectedIdentifier = identifier; }
    // A null text until a code is chosen.
    QString selectedIdentifierString() const { return m_selectedIdentifierString; }
    // Tells the delegate of the new code.
    void setSelectedIdentifierString(const QString& identifier);
    // Not owned.
    NISelectionElementDelegate* delegate() const { return m_delegate; }
    void setDelegate(NISelectionElementDelegate* delegate) { m_delegate = delegate; }
    QVariant userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant& userInfo) { m_userInfo = userInfo; }

private:
    QString m_cellTitle;
    QString m_cellDetail;
    int m_selectedIdentifier = 0;
    QString m_selectedIdentifierString;
    NISelectionElementDelegate* m_delegate = nullptr;
    QVariant m_userInfo;
};

// Title at the left, the chosen text at the right in the form's value
// colour, and a disclosure indicator.
class NISelectionElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    explicit NISelectionElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Value1,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void prepareForReuse() override;
};

// The look the selection and journey cells share.
void setUpSelectionCell(platform::TableViewCell* cell);

// The update of a form row after a picker changed its element, sent only
// while the cell still shows that element (a reload may have given the
// cell to another row meanwhile).
void refreshCellShowingElement(platform::FormElementCell* cell, const std::shared_ptr<platform::FormElement>& element);
