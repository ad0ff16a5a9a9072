#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// One row of a table. Standard parts (image, text, detail) are made on first
// use and laid out by the cell style (a hidden or deleted part is left
// out); subclasses add their own views to
// contentView() and override layoutSubviews() (calling the base first).
// The table calls prepareForReuse() before handing a queued cell out again.
namespace platform {

class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, Checkmark };
enum class TableViewCellSelectionStyle { None, Default };

class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle cellStyle() const { return m_style; }

    QWidget* contentView() const { return m_contentView; }
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();

    void setAccessoryType(TableViewCellAccessory type);
    TableViewCellAccessory accessoryType() const { return m_accessory; }
    // A custom accessory replaces the standard mark; the cell takes it over.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }

    void setSelectionStyle(TableViewCellSelectionStyle style);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    // Shown behind the content while selected or highlighted; the cell takes it over.
    void setSelectedBackgroundView(QWidget* view);
    QWidget* selectedBackgroundView() const { return m_selectedBackground; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    virtual void setSelected(bool selected, bool animated = false);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }

    // Long press: held this long without moving (0 = off) emits longPressed().
    void setMinimumPressDuration(double seconds) { m_pressDuration = seconds; }
    double minimumPressDuration() const { return m_pressDuration; }

    // What an assistive technology's Press does on a row that acts on its
    // own rather than through its table's selection (a message row opens its
    // message); false leaves it to the table, as a tap.
    virtual bool accessibilityActivate() { return false; }
    // Further named actions the row offers besides Press (what its long-press
    // menu holds), so that a screen reader reaches them without the menu.
    struct AccessibilityAction {
        QString name;
        std::function<void()> perform;
    };
    virtual QList<AccessibilityAction> accessibilityCustomActions() const { return {}; }

    virtual void prepareForReuse();
    virtual void layoutSubviews();
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }

    // Set by the table.
    struct Separator {
        bool bottom = false;
        bool top = false;
        QColor color;
        qreal leftInset = 15;
        qreal rightInset = 0;
        bool fullWidthBottom = false;
    };
    void setSeparator(const Separator& separator);
    void setSwipeOffset(qreal offset);
    qreal swipeOffset() const { return m_swipeOffset; }

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshSelectionLook();
    qreal accessoryWidth() const;

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    // Guarded: a cell subclass may delete a standard part it does not use.
    QPointer<Label> m_textLabel;
    QPointer<Label> m_detailLabel;
    QPointer<ImageView> m_imageView;
    TableViewCellAccessory m_accessory = TableViewCellAccessory::None;
    QPointer<QWidget> m_accessoryView;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    QPointer<QWidget> m_selectedBackground;
    QColor m_backgroundColor = Qt::white;
    bool m_selected = false;
    bool m_highlighted = false;
    double m_pressDuration = 0;
    Separator m_separator;
    qreal m_swipeOffset = 0;
};

} // namespace platform
