/*
 * Two row object and cell pairs: each object hands its cell class to CellObject when constructed,
 * and each cell gives its row a fixed height through a static heightForObject that ignores the
 * object and the index.
 */
#pragma once

#include "platform/ui/forms/CellObject.h"

#include <QUrl>

// Rows with a picture from an address and a title: a big round picture with
// title and subtitle (88 points high), and a header row with the picture at
// the right (80 points high). No screen makes them.
namespace platform { class ImageView; }

class NIBigImageTitleCellObject : public platform::CellObject {
public:
    NIBigImageTitleCellObject(const QString& title, const QString& subTitle, const QUrl& imageUrl);
    static std::shared_ptr<NIBigImageTitleCellObject> objectWithTitle(const QString& title, const QString& subTitle,
                                                                      const QUrl& imageUrl);
    // Always Subtitle: no shown code changes m_cellStyle.
    platform::TableViewCellStyle cellStyle() const override { return m_cellStyle; }

    QString title() const { return m_title; }
    QString subTitle() const { return m_subTitle; }
    QUrl imageUrl() const { return m_imageUrl; }

private:
    QString m_title;
    QString m_subTitle;
    QUrl m_imageUrl;
    // Subtitle style supplies the detail label that shows the subtitle.
    platform::TableViewCellStyle m_cellStyle = platform::TableViewCellStyle::Subtitle;
};

class NIBigImageTitleCell : public platform::TableViewCell, public platform::RowObjectCell {
    Q_OBJECT
public:
    explicit NIBigImageTitleCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
                                 const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void layoutSubviews() override;
    static double heightForObject(const platform::RowObjectPtr&, const platform::IndexPath&, platform::TableView*)
    {
        return 88;
    }
};

// Does not override cellStyle, so the header row gets the base class's style.
class NIHeaderImageTitleCellObject : public platform::CellObject {
public:
    NIHeaderImageTitleCellObject(const QString& title, const QUrl& imageUrl);
    static std::shared_ptr<NIHeaderImageTitleCellObject> objectWithTitle(const QString& title, const QUrl& imageUrl);

    QString title() const { return m_title; }
    QUrl imageUrl() const { return m_imageUrl; }
    // The cell reads the address only when it is next updated with this object.
    void setImageUrl(const QUrl& url) { m_imageUrl = url; }

private:
    QString m_title;
    QUrl m_imageUrl;
};

class NIHeaderImageTitleCell : public platform::TableViewCell, public platform::RowObjectCell {
    Q_OBJECT
public:
    explicit NIHeaderImageTitleCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    // Both accessors return views made in the constructor and placed by layoutSubviews.
    platform::ImageView* headerImageView() const { return m_picture; }
    QWidget* bottomLine() const { return m_bottomLine; }
    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void layoutSubviews() override;
    static double heightForObject(const platform::RowObjectPtr&, const platform::IndexPath&, platform::TableView*)
    {
        return 80;
    }

private:
    platform::ImageView* m_picture = nullptr;
    QWidget* m_bottomLine = nullptr;
};
