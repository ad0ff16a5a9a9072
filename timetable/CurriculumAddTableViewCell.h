/*
 * Declarations for the course card: a delegate interface for the card's button, a single
 * icon-and-text row view, and the card cell. The add screen implements the delegate and sets
 * itself on each card along with an index path. A tap reports that stored path and the card's add
 * flag.
 */
#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

namespace platform { class Button; class ImageView; class Label; }
// Needed because the delegate's method takes the cell before the cell is declared.
class CurriculumAddTableViewCell;

class CurriculumAddTableViewCellDelegate {
public:
    virtual ~CurriculumAddTableViewCellDelegate() = default;
    // The default ignores the tap, so an implementer overrides only what it needs.
    virtual void cellActionBtnTouchedAtIndexPath(CurriculumAddTableViewCell* cell, const platform::IndexPath& indexPath,
                                                 bool actionBtnForAdd)
    {
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
        Q_UNUSED(actionBtnForAdd);
    }
};

// One line of a card: an icon and a grey text.
class CurriculumAddTableViewCellRowView : public platform::View {
    Q_OBJECT
public:
    explicit CurriculumAddTableViewCellRowView(QWidget* parent = nullptr);
    platform::ImageView* icon() const { return m_icon; }
    platform::Label* label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_label = nullptr;
};

// A card of an offered course: its name, teacher, classroom, sections and
// weeks, and "加入课程".
class CurriculumAddTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CurriculumAddTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                        const QString& reuseIdentifier = QStringLiteral("CurriculumAddTableViewCell"),
                                        QWidget* parent = nullptr);

    // Fixed so that it matches layoutSubviews, whose last row ends at 165.
    static double cellHeight() { return 175; }
    void configureCellWithInfo(const QVariantMap& info);

    platform::Label* titleLable() const { return m_titleLable; }
    CurriculumAddTableViewCellRowView* rowView(int line) const { return m_rows.value(line - 1); }
    platform::Button* actionBtn();
    bool actionBtnForAdd() const { return m_actionBtnForAdd; }
    void setActionBtnForAdd(bool forAdd);
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }
    // Not owned; the add screen, which outlives its cards.
    void setDelegate(CurriculumAddTableViewCellDelegate* delegate) { m_delegate = delegate; }

    void layoutSubviews() override;

private:
    // The tap handler. The bool only tells it apart from the public getter.
    void actionBtn(bool);

    platform::Label* m_titleLable = nullptr;
    QList<CurriculumAddTableViewCellRowView*> m_rows;
    // A QPointer, so actionBtn() notices a deleted button and builds a new one.
    QPointer<platform::Button> m_actionBtn;
    // False until configureCellWithInfo or setActionBtnForAdd(true) runs.
    bool m_actionBtnForAdd = false;
    platform::IndexPath m_indexPath;
    CurriculumAddTableViewCellDelegate* m_delegate = nullptr;
};
