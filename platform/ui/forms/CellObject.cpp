/*
 * Holds row objects that pair a cell class with a value the maker keeps. The title object always
 * uses the text cell class. The text cell shows the title object's text and clears its text and
 * accessory when it is reused.
 */
#include "platform/ui/forms/CellObject.h"

#include "platform/ui/controls/Label.h"

namespace platform {

CellObject::CellObject(const CellClass& cellClass, const QVariant& userInfo)
    : m_cellClass(cellClass), m_userInfo(userInfo)
{
}

TitleCellObject::TitleCellObject(const QString& title, const QVariant& userInfo)
    : CellObject(CellClass::of<TextCell>(), userInfo), m_title(title)
{
}

// The object is made with an empty user info.
std::shared_ptr<TitleCellObject> TitleCellObject::objectWithTitle(const QString& title)
{
    return std::make_shared<TitleCellObject>(title);
}

TextCell::TextCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
}

bool TextCell::shouldUpdateCellWithObject(const RowObjectPtr& object)
{
    auto title = std::dynamic_pointer_cast<TitleCellObject>(object);
    // Objects that are not title objects are refused, and the label keeps its old text.
    if (!title)
        return false;
    textLabel()->setText(title->title());
    return true;
}

void TextCell::prepareForReuse()
{
    // The base reset runs first, then the accessory and the text are cleared, so a reused cell
    // shows nothing from its last row.
    TableViewCell::prepareForReuse();
    setAccessoryType(TableViewCellAccessory::None);
    textLabel()->setText(QString());
}

} // namespace platform
