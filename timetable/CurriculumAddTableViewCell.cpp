/*
 * A table cell that shows one offered course as a card: a title, four icon rows and an action
 * button. configureCellWithInfo fills the rows from a course record, resets the card to add mode
 * and sets the accessible texts. layoutSubviews places everything from the content width. A tap on
 * the button reaches the delegate together with the index path and add flag the cell was given.
 */
#include "timetable/CurriculumAddTableViewCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "timetable/CurriculumCellLook.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumViewController.h"

namespace {

// Each record value goes through the platform's string conversion before it is shown.
QString text(const QVariant& value)
{
    return platform::availableStringValue(value);
}

} // namespace

// A transparent row with a 15-point grey label. Its frames are set in resizeEvent.
CurriculumAddTableViewCellRowView::CurriculumAddTableViewCellRowView(QWidget* parent) : platform::View(parent)
{
    setBackgroundColor(Qt::transparent);
    m_icon = new platform::ImageView(this);
    m_label = new platform::Label(this);
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setFont(platform::Font::systemFont(15));
    m_label->setTextColor(Qt::gray);
}

// The icon is 16×18, centred vertically (y = 6 in a 30-high row). The label runs from x = 21 to
// the right edge.
void CurriculumAddTableViewCellRowView::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    m_icon->setFrame(QRectF(0, (height() - 18) / 2.0, 16, 18));
    const double x = 16 + 5;
    m_label->setFrame(QRectF(x, 0, width() - x, height()));
}

// The style argument is ignored, so the base is always built with Default. Its image, text and
// detail views are deleted because the card draws its own.
CurriculumAddTableViewCell::CurriculumAddTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier,
                                                       QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectedBackgroundView(curriculum::selectedBackgroundView());
    delete imageView();
    delete textLabel();
    delete detailTextLabel();
    // The icon order fixes the row indices that configureCellWithInfo fills: 0 teacher, 1 room, 2
    // sections, 3 weeks.
    for (const char* icon : {"laoshi", "jiaoshi", "jieshu", "zhoushu"}) {
        auto* row = new CurriculumAddTableViewCellRowView(contentView());
        // A provisional width only. layoutSubviews sets the real frames.
        row->setFrame(QRectF(0, 0, contentView()->width(), 30));
        row->icon()->setImageNamed(QString::fromLatin1(icon));
        m_rows.append(row);
    }
    m_titleLable = new platform::Label(contentView());
    m_titleLable->setBackgroundColor(Qt::transparent);
    m_titleLable->setFont(platform::Font::systemFont(17));
    // Called only for its side effect of creating the button now.
    actionBtn();
}

// Created on first call. Because the member is a QPointer, a deleted button is rebuilt on the next
// call. StrongFocus lets the keyboard reach the button.
platform::Button* CurriculumAddTableViewCell::actionBtn()
{
    if (!m_actionBtn) {
        m_actionBtn = new platform::Button(platform::Button::System, contentView());
        m_actionBtn->setObjectName(QStringLiteral("actionBtn"));
        m_actionBtn->setFocusPolicy(Qt::StrongFocus);
        m_actionBtn->setBackgroundImage(platform::Image::named(QStringLiteral("curriculum_jiaru"))
                                            .resizableWithCapInsets(QMarginsF(20, 12, 20, 12)));
        m_actionBtn->setTitleFont(platform::Font::systemFont(15));
        m_actionBtn->setTitleColor(Qt::white);
        // The tap goes to the private overload, which forwards it to the delegate.
        m_actionBtn->addTarget([this] { actionBtn(true); });
    }
    return m_actionBtn;
}

void CurriculumAddTableViewCell::actionBtn(bool)
{
    // Without a delegate the tap does nothing.
    if (m_delegate)
        m_delegate->cellActionBtnTouchedAtIndexPath(this, m_indexPath, m_actionBtnForAdd);
}

void CurriculumAddTableViewCell::setActionBtnForAdd(bool forAdd)
{
    m_actionBtnForAdd = forAdd;
    // Only `true` restyles the button. `false` just records the flag and leaves the current look.
    if (!forAdd)
        return;
    actionBtn()->setBackgroundImage(platform::Image::named(QStringLiteral("curriculum_jiaru"))
                                        .resizableWithCapInsets(QMarginsF(20, 12, 20, 12)));
    actionBtn()->setTitleColor(Qt::white);
    actionBtn()->setTitle(QStringLiteral("加入课程"));
}

// Every configured card ends in add mode, so a reused cell never keeps an earlier mode.
void CurriculumAddTableViewCell::configureCellWithInfo(const QVariantMap& info)
{
    const QString name = text(info.value(QStringLiteral("Course")));
    m_titleLable->setText(name);
    m_rows[0]->label()->setText(QStringLiteral("教师：%1").arg(text(info.value(QStringLiteral("Teacher")))));
    m_rows[1]->label()->setText(QStringLiteral("教室：%1").arg(text(info.value(QStringLiteral("Room")))));
    const QString sections =
        QStringLiteral("第%1-%2节").arg(CurriculumViewController::sectionNumberText(info.value(QStringLiteral("BeginSection"))),
                                      CurriculumViewController::sectionNumberText(info.value(QStringLiteral("EndSection"))));
    // Combines the weekday text for "DayOfWeek" with the section range.
    m_rows[2]->label()->setText(QStringLiteral("节数：%1 %2").arg(
        CurriculumViewController::intergerdate2StringWeek(platform::integerValue(info.value(QStringLiteral("DayOfWeek")))),
        sections));
    // The week range plus the odd/even text built from the two week flags.
    const QString weeks = QStringLiteral("第%1-%2周%3")
                              .arg(CurriculumViewController::weekNumberText(info.value(QStringLiteral("BeginWeek"))),
                                   CurriculumViewController::weekNumberText(info.value(QStringLiteral("EndWeek"))),
                                   CurriculumDetailViewController::isOddOrEvenWeek(
                                       platform::boolValue(info.value(QStringLiteral("IsOddWeek"))),
                                       platform::boolValue(info.value(QStringLiteral("IsEvenWeek")))));
    m_rows[3]->label()->setText(QStringLiteral("周数：%1").arg(weeks));
    setActionBtnForAdd(true);
    // The card reads as it shows: the course, then its four lines.
    QStringList lines{name};
    for (CurriculumAddTableViewCellRowView* row : std::as_const(m_rows))
        lines << row->label()->text();
    // For example: name, then the teacher, room, sections and weeks lines, all joined with ", ".
    setAccessibleName(lines.join(QStringLiteral(", ")));
    // Which course the button adds, for a screen reader.
    actionBtn()->setAccessibleName(QStringLiteral("加入课程"));
    actionBtn()->setAccessibleDescription(name);
}

void CurriculumAddTableViewCell::layoutSubviews()
{
    // Runs before the card's own parts exist, while the constructor deletes the standard views.
    platform::TableViewCell::layoutSubviews();
    // Also called while the standard parts are taken out, before the card's own exist.
    if (!m_titleLable)
        return;
    const double width = contentView()->width();
    // An 80×30 button, 10 in from the right and top. At width 375 it starts at x = 285, leaving
    // the title 255 wide (from 15 to 15 short of the button).
    const QRectF button(width - 10 - 80, 10, 80, 30);
    actionBtn()->setFrame(button);
    m_titleLable->setFrame(QRectF(15, 10, button.left() - 15 - 15, 30));
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setFrame(QRectF(15, 45 + 30 * i, width - 15, 30));
}
