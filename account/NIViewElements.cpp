/*
 * Defines three form rows, each holding one payload and a fixed row height: plain text, an HTML
 * string, or an image name. Each cell removes its stock labels and fills its content view with a
 * single view. That view is a read-only text view, a web view from the platform loader, or an
 * image view. Every update sets the view's content, gives the row an accessible name and lays it
 * out again. Each row's height is the element's own cellHeight, read through heightOf.
 */
#include "account/NIViewElements.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/WebViewLoader.h"

#include <QUrl>

namespace {

// The rows here show only their own view: no title, no detail.
void dropStandardLabels(platform::TableViewCell* cell)
{
    // The disclosure indicator is kept even though both labels go.
    cell->setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    delete cell->textLabel();
    delete cell->detailTextLabel();
}

// A label element made with height 120 gives 120. An object of another type gives 0, with no
// fallback to the table's row height.
template <class Element> double heightOf(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<Element>(object);
    return element ? element->cellHeight() : 0;
}

} // namespace

std::shared_ptr<NILabelViewElement> NILabelViewElement::labelViewElementWithID(int elementID,
                                                                               const QString& cellDetailText,
                                                                               double cellHeight)
{
    auto element = elementWithID<NILabelViewElement>(elementID);
    element->m_cellDetail = cellDetailText;
    element->m_cellHeight = cellHeight;
    return element;
}

platform::CellClass NILabelViewElement::cellClass() const
{
    return platform::CellClass::of<NILabelViewElementCell>();
}

NILabelViewElementCell::NILabelViewElementCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    dropStandardLabels(this);
    m_textView = new platform::TextView(contentView());
    // The text only shows the element's detail and cannot be edited.
    m_textView->setEditable(false);
    m_textView->show();
}

bool NILabelViewElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NILabelViewElement>(object);
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    // Plain text: any markup in the detail is shown as typed.
    m_textView->setText(element->cellDetail());
    // Without its labels the row says what it shows.
    setAccessibleName(element->cellDetail());
    layoutSubviews();
    return true;
}

void NILabelViewElementCell::layoutSubviews()
{
    platform::FormElementCell::layoutSubviews();
    // The base lays out while the cell is still being made.
    if (!m_textView)
        return;
    const QRectF c = contentView()->rect();
    // 10 px inset at the sides and 5 px at top and bottom.
    m_textView->setFrame(QRectF(c.x() + 10, c.y() + 5, c.width() - 20, c.height() - 10));
}

double NILabelViewElementCell::heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath&,
                                               platform::TableView*)
{
    return heightOf<NILabelViewElement>(object);
}

std::shared_ptr<NIWebViewElement> NIWebViewElement::webViewElementWithID(int elementID, const QString& cellDetailText,
                                                                         double cellHeight)
{
    auto element = elementWithID<NIWebViewElement>(elementID);
    element->m_cellDetail = cellDetailText;
    element->m_cellHeight = cellHeight;
    return element;
}

platform::CellClass NIWebViewElement::cellClass() const
{
    return platform::CellClass::of<NIWebViewElementCell>();
}

NIWebViewElementCell::NIWebViewElementCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                           QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    dropStandardLabels(this);
    // The loader may return no view, and in that case the row stays blank; layoutSubviews checks
    // for this.
    m_webView = platform::WebViewLoader::createWebView();
    if (m_webView) {
        m_webView->setParent(contentView());
        // A starting size that holds until the first layout gives the view the row's frame.
        m_webView->resize(280, 150);
        m_webView->show();
    }
}

bool NIWebViewElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NIWebViewElement>(object);
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    // Relative addresses in the HTML resolve among the app's shipped files.
    setAccessibleName(QStringLiteral("网页"));
    // The trailing slash makes the base URL a directory, so relative names resolve inside it
    // rather than beside it.
    platform::WebViewLoader::loadHTMLString(m_webView, element->cellDetail(),
                                            QUrl::fromLocalFile(platform::Bundle::resourcesDir() + QLatin1Char('/')));
    layoutSubviews();
    return true;
}

void NIWebViewElementCell::layoutSubviews()
{
    platform::FormElementCell::layoutSubviews();
    const QRectF c = contentView()->rect();
    if (m_webView)
        m_webView->setGeometry(QRectF(c.x() + 1, c.y() + 5, c.width() - 2, c.height() - 10).toRect());
}

double NIWebViewElementCell::heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath&,
                                             platform::TableView*)
{
    return heightOf<NIWebViewElement>(object);
}

// Stores the image name and the fixed row height.
std::shared_ptr<NIImageViewElement> NIImageViewElement::labelViewElementWithID(int elementID,
                                                                               const QString& cellDetailImageName,
                                                                               double cellHeight)
{
    auto element = elementWithID<NIImageViewElement>(elementID);
    element->m_imageName = cellDetailImageName;
    element->m_cellHeight = cellHeight;
    return element;
}

platform::CellClass NIImageViewElement::cellClass() const
{
    return platform::CellClass::of<NIImageViewElementCell>();
}

NIImageViewElementCell::NIImageViewElementCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    dropStandardLabels(this);
    m_imageView = new platform::ImageView(contentView());
    m_imageView->show();
}

bool NIImageViewElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NIImageViewElement>(object);
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    m_imageView->setImageNamed(element->cellDetailImageName());
    // The image name is the only text the row has, so it serves as the accessible name.
    setAccessibleName(element->cellDetailImageName());
    layoutSubviews();
    return true;
}

void NIImageViewElementCell::layoutSubviews()
{
    platform::FormElementCell::layoutSubviews();
    // Like the label cell, this guards against layout running before the view exists.
    if (!m_imageView)
        return;
    const QRectF c = contentView()->rect();
    // A square of the content height less 10, centred. For a 100 by 60 content rect the side is
    // 50, placed at (25, 5). The width does not limit it.
    const qreal side = qMax<qreal>(0, c.height() - 10);
    m_imageView->setFrame(QRectF(c.center().x() - side / 2, c.center().y() - side / 2, side, side));
}

double NIImageViewElementCell::heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath&,
                                               platform::TableView*)
{
    return heightOf<NIImageViewElement>(object);
}
