#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace platform { class ImageView; }

// A row of the week pop-over: blue centred text; the selected row shows white
// text on the button picture, and the same picture shows while it is touched.
class KXPopoverTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KXPopoverTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    QWidget* highlightedCellBackground();
    platform::ImageView* highlightedCellBackgroundImageView();
    QWidget* selectedCellBackground();
    platform::ImageView* selectedCellBackgroundImageView();
    platform::ImageView* dotImageView();

    // The view behind the content while the row is not touched (none: clear).
    void setBackgroundView(QWidget* view);
    QWidget* backgroundView() const { return m_backgroundView; }

    void prepareForReuse() override;
    void layoutSubviews() override;

    static QColor normalTextColor();

private:
    static platform::ImageView* makeButtonImageView(QWidget* parent);

    QPointer<QWidget> m_highlightedCellBackground, m_selectedCellBackground;
    QPointer<platform::ImageView> m_highlightedImageView, m_selectedImageView, m_dotImageView;
    QPointer<QWidget> m_backgroundView;
};
