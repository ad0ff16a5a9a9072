#pragma once

#include "platform/ui/forms/CellObject.h"
#include "platform/ui/kernel/View.h"

#include <QMap>
#include <QPointer>

// A question with blanks to fill in: "<spaceqorv>" in the answer text is a
// short blank, "<spacelongqorv>" a long one. The object keeps the blanks'
// input fields, keyed by the marker's position in the shown text, so what
// the student typed survives cell reuse. No screen makes it.
namespace platform { class RichTextView; class TextField; }

class NIQvTextViewCellObject : public platform::CellObject {
public:
    NIQvTextViewCellObject(const QString& title, const QString& subTitle);
    NIQvTextViewCellObject(const QString& title, const QString& subTitle, const platform::CellClass& cellClass,
                           const QVariant& userInfo);
    ~NIQvTextViewCellObject() override;
    static std::shared_ptr<NIQvTextViewCellObject> objectWithTitle(const QString& title, const QString& subTitle);

    QString title() const { return m_title; }
    QString subTitle() const { return m_subTitle; }
    // The input field of each blank, by the marker's position.
    QMap<int, QPointer<platform::TextField>>& items() { return m_items; }
    // Every blank's text, in the order of the blanks, without separator.
    QString getValues() const;

private:
    QString m_title;
    QString m_subTitle;
    QMap<int, QPointer<platform::TextField>> m_items;
};

class NIQvTextViewCell : public platform::TableViewCell, public platform::RowObjectCell {
    Q_OBJECT
public:
    explicit NIQvTextViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                              const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    ~NIQvTextViewCell() override;

    platform::RichTextView* textView() const { return m_textView; }
    QWidget* bottomLine() const { return m_bottomLine; }

    bool shouldUpdateCellWithObject(const platform::RowObjectPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    // The question and the answer measured at the table's width less 40, plus 38.
    static double heightForObject(const platform::RowObjectPtr& object, const platform::IndexPath& indexPath,
                                  platform::TableView* tableView);

private:
    void makeTextView();
    platform::RichTextView* m_textView = nullptr;
    platform::View* m_bottomLine = nullptr;
};
