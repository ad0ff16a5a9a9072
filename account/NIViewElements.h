/*
 * Declares three kinds of form rows, each as an element type paired with a cell type by name: a
 * text label, an HTML page and a picture. Each element is built by a static factory from an ID,
 * its content (text, HTML or an image name) and a row height, and it keeps those two values for
 * reading. Each cell type exposes the view it shows the content in and declares the same three
 * hooks: one decides whether to refresh for a row object, one lays out its subviews, and a static
 * one answers a row's height before any cell exists.
 */
#pragma once

#include "platform/ui/forms/FormElement.h"

#include <QPointer>

// Form rows that show a text, a piece of HTML or a picture at a height of
// their own. No screen makes them.
namespace platform { class ImageView; class TextView; }

class NILabelViewElement : public platform::FormElement {
public:
    // The only way to set the detail text and height, since both fields are private and have no
    // setters.
    static std::shared_ptr<NILabelViewElement> labelViewElementWithID(int elementID, const QString& cellDetailText,
                                                                      double cellHeight);
    platform::CellClass cellClass() const override;
    QString cellDetail() const { return m_cellDetail; }
    double cellHeight() const { return m_cellHeight; }

private:
    QString m_cellDetail;
    // Zero until the factory stores the height it was given.
    double m_cellHeight = 0;
};

class NILabelViewElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    explicit NILabelViewElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    platform::TextView* textView() const { return m_textView; }
    // Takes the form's row object, so the cell reads the element's detail and height through it.
    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void layoutSubviews() override;
    // Static, so the table can ask a row's height from the row object alone, with no cell built
    // yet.
    static double heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath& indexPath,
                                  platform::TableView* tableView);

private:
    // Null until the constructor creates the text view; textView() hands out this pointer as it
    // is.
    platform::TextView* m_textView = nullptr;
};

class NIWebViewElement : public platform::FormElement {
public:
    static std::shared_ptr<NIWebViewElement> webViewElementWithID(int elementID, const QString& cellDetailText,
                                                                  double cellHeight);
    platform::CellClass cellClass() const override;
    // Holds markup, so the cell type must render it rather than show it as plain text.
    QString cellDetail() const { return m_cellDetail; }   // HTML
    double cellHeight() const { return m_cellHeight; }

private:
    QString m_cellDetail;
    double m_cellHeight = 0;
};

// Its web view comes from the web library, which loads with the first one.
class NIWebViewElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    explicit NIWebViewElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                  const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    // None when the web library cannot be loaded.
    QWidget* webView() const { return m_webView; }
    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void layoutSubviews() override;
    static double heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath& indexPath,
                                  platform::TableView* tableView);

private:
    // A guarded pointer: it turns null by itself if the web widget is deleted elsewhere, so
    // webView() never returns a dangling widget.
    QPointer<QWidget> m_webView;
};

class NIImageViewElement : public platform::FormElement {
public:
    // Builds the picture element; the second argument is an image name, stored as the detail
    // rather than shown as text.
    static std::shared_ptr<NIImageViewElement> labelViewElementWithID(int elementID,
                                                                      const QString& cellDetailImageName,
                                                                      double cellHeight);
    platform::CellClass cellClass() const override;
    QString cellDetailImageName() const { return m_imageName; }
    double cellHeight() const { return m_cellHeight; }

private:
    QString m_imageName;
    double m_cellHeight = 0;
};

class NIImageViewElementCell : public platform::FormElementCell {
    Q_OBJECT
public:
    explicit NIImageViewElementCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    platform::ImageView* contentImageView() const { return m_imageView; }
    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void layoutSubviews() override;
    static double heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath& indexPath,
                                  platform::TableView* tableView);

private:
    // Null until the constructor creates the image view, which contentImageView() returns.
    platform::ImageView* m_imageView = nullptr;
};
