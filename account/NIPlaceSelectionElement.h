/*
 * The element holds a title, the two ends of a journey and a payload that its cell never reads. It
 * names its cell class and a Value1 style, which matches the cell's default.
 */
#pragma once

#include "platform/ui/forms/FormElement.h"

#include <QVariant>
#include <optional>

// A titled journey of a form: a start and an end, each unset until given.
class NIPlaceSelectionElement : public platform::FormElement {
public:
    // Builds the element through elementWithID and copies the title and both ends into it.
    static std::shared_ptr<NIPlaceSelectionElement> selectionElementWithID(int elementID, const QString& cellTitle,
                                                                           const std::optional<QString>& placeFrom,
                                                                           const std::optional<QString>& placeTo);

    platform::CellClass cellClass() const override;
    // Value1 puts the journey text on the right side of the title.
    platform::TableViewCellStyle cellStyle() const override { return platform::TableViewCellStyle::Value1; }

    QString cellTitle() const { return m_cellTitle; }
    void setCellTitle(const QString& title) { m_cellTitle = title; }
    const std::optional<QString>& placeFrom() const { return m_placeFrom; }
    void setPlaceFrom(const std::optional<QString>& place) { m_placeFrom = place; }
    const std::optional<QString>& placeTo() const { return m_placeTo; }
    void setPlaceTo(const std::optional<QString>& place) { m_placeTo = place; }
    // A payload the cell never reads.
    QVariant userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant& userInfo) { m_userInfo = userInfo; }

private:
    QString m_cellTitle;
    // std::nullopt means unset; the cell then shows "请选择".
    std::optional<QString> m_placeFrom;
    std::optional<QString> m_placeTo;
    QVariant m_userInfo;
};

// Shows "start 至 end" with the first "至" in light grey once both ends are
// set, else "请选择".
class NIPlaceSelectionElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    // The default style matches the one the element asks for.
    explicit NIPlaceSelectionElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Value1,
                                         const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void prepareForReuse() override;
};
