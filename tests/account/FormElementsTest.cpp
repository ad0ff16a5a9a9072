// The form's own rows in a small table: text rows with their tag-driven
// editability, choice rows and the journey row.
#include "tests/account/AccountFixture.h"

#include "account/AccountStyle.h"
#include "account/NIPlaceSelectionElement.h"
#include "account/NISelectionElement.h"
#include "account/NITextFieldFormElement.h"
#include "account/NIImageTitleCellObjects.h"
#include "account/NIQvTextViewCellObject.h"
#include "account/NIViewElements.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/forms/CellFactory.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/scrolling/TableViewController.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

namespace {

// A screen showing one model, which a test can replace.
class FormScreen : public platform::TableViewController {
public:
    // Grouped style, so rows sit in sections; every test builds its rows in section 0, and
    // `cell()` defaults to that section.
    FormScreen() : platform::TableViewController(platform::TableViewStyle::Grouped) {}
    void show(const QList<platform::TableModelEntry>& rows)
    {
        // Each call replaces the previous model; on the first call `m_model` is null and deleting
        // it does nothing.
        delete m_model;
        // The model is parented to the screen, so whatever model is current when the screen is
        // destroyed goes with it.
        m_model = new platform::TableModel(rows, {}, this);
        tableView()->setRowHeight(50);
        // Handing the new model to the same table, rather than making a new table, is what lets a
        // cell shown for one row be reused for the next model's row.
        tableView()->setDataSource(m_model);
        tableView()->reloadData();
        // Layout and an event pass before returning make the visible cells exist, so
        // `cellForRowAtIndexPath` in `cell()` finds them right after `show()`.
        tableView()->layoutIfNeeded();
        TestDriver::processEvents();
    }
    platform::TableModel* model() const { return m_model; }
    // Row heights come from `CellFactory` with the current model; the height tests call the same
    // function directly to compare against their expected numbers.
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override
    {
        return platform::CellFactory::tableViewHeightForRowAtIndexPath(tableView, indexPath, m_model);
    }
    // `qobject_cast` gives null both when no cell is loaded at that row and when the cell is of
    // another class, which is why callers assert non-null.
    template <class Cell> Cell* cell(int row, int section = 0)
    {
        return qobject_cast<Cell*>(tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row)));
    }

private:
    platform::TableModel* m_model = nullptr;
};

} // namespace

class FormElementsTest : public AccountTest {
protected:
    // One screen per test, made in `SetUp()`; every `show()` in a test reuses it, so its cells
    // carry over from one model to the next.
    FormScreen* screen = nullptr;
    void SetUp() override
    {
        // The fixture's own setup runs first so that `showRoot` has a window and navigation to put
        // the screen in.
        AccountTest::SetUp();
        screen = new FormScreen;
        showRoot(screen);
        TestDriver::processEvents();
    }
};

// A cell that showed a read-only row and is reused for an editable one
// becomes editable in the value colour; every keystroke reaches the element.
TEST_F(FormElementsTest, TextRowsFollowTheirIdAcrossReuse)
{
    // Id 1 is one of the read-only tags in `TextRowColoursByTag`, so this row takes no input.
    auto number = NITextFieldFormElement::textFieldElementWithID(1, "学号", "未知", "20260001");
    screen->show({number});
    auto* cell = screen->cell<NITextFieldFormElementCell>(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), 1);
    EXPECT_EQ(cell->textField()->text(), "20260001");
    // Typing into a read-only field neither focuses it nor reaches the element's value.
    TestDriver::type(cell->textField(), "9");
    EXPECT_FALSE(cell->textField()->hasFocus()) << "a read-only field takes no click";
    EXPECT_EQ(number->value(), "20260001");

    auto email = NITextFieldFormElement::textFieldElementWithID(0, "电子邮箱", "未填写", "");
    screen->show({email});
    auto* reused = screen->cell<NITextFieldFormElementCell>(0);
    // Only one row is shown both times, so the reload hands the single cell back with the new
    // element's id, colour and editability.
    ASSERT_EQ(reused, cell) << "the same cell serves the new row";
    EXPECT_EQ(reused->tag(), 0);
    EXPECT_TRUE(reused->textField()->isUserInteractionEnabled());
    EXPECT_EQ(reused->textField()->palette().color(QPalette::Text), account::kFormValueColor);
    EXPECT_EQ(reused->textField()->text(), "");
    EXPECT_EQ(reused->textField()->placeholderText(), "未填写");
    EXPECT_EQ(reused->textLabel()->text(), "电子邮箱");
    const QString typed = QStringLiteral("a@b.cn");
    // The first key goes through `type()`, which focuses the field; the rest go through
    // `typeText()` to the focused field, checking the element after each one.
    TestDriver::type(reused->textField(), typed.left(1));
    EXPECT_EQ(email->value(), typed.left(1));
    for (int i = 1; i < typed.size(); ++i) {
        TestDriver::typeText(typed.mid(i, 1));
        EXPECT_EQ(email->value(), typed.left(i + 1)) << "after key " << i;
    }
    // One backspace per typed character empties the field, and the element's value follows to
    // empty.
    TestDriver::backspace(reused->textField(), typed.size());
    EXPECT_EQ(email->value(), "");
    EXPECT_EQ(reused->textField()->placeholderText(), "未填写");
}

// A value far too long for its row (a hostile record) is handed to the field
// only in part until the student edits it; editing works on the whole value
// and nothing of it is lost when the field is left.
TEST_F(FormElementsTest, AHugeValueIsShownInPartAndEditedWhole)
{
    // Longer than a line edit holds by default, too.
    const QString huge = QStringLiteral("6222").repeated(10000);
    // `huge` is "6222" repeated 10000 times, 40000 characters; both the editable id 0 row and the
    // read-only id 1 row get it.
    auto account = NITextFieldFormElement::textFieldElementWithID(0, "银行账号", "未填写", huge);
    auto readOnly = NITextFieldFormElement::textFieldElementWithID(1, "姓名", "未知", huge);
    auto email = NITextFieldFormElement::textFieldElementWithID(0, "电子邮箱", "未填写", "a@b.cn");
    screen->show({account, readOnly, email});
    auto* field = screen->cell<NITextFieldFormElementCell>(0)->textField();
    // Both rows show only a leading part of the value, fewer than 2000 characters, while the
    // elements keep all 40000.
    for (int row : {0, 1}) {
        const QString shown = screen->cell<NITextFieldFormElementCell>(row)->textField()->text();
        EXPECT_LT(shown.size(), 2000) << "row " << row;
        EXPECT_TRUE(huge.startsWith(shown)) << "row " << row;
    }
    // Comparing with `==` inside `EXPECT_TRUE` keeps a failure from printing two 40000-character
    // strings, as `EXPECT_EQ` would.
    EXPECT_TRUE(account->value() == huge);
    EXPECT_TRUE(readOnly->value() == huge);

    // Once focused for editing, the field holds the whole value, so one typed key makes it 40001
    // characters, and field and element agree.
    ASSERT_TRUE(TestDriver::type(field, "9"));
    EXPECT_EQ(account->value().size(), huge.size() + 1);
    EXPECT_TRUE(field->text() == account->value());
    // Tapping the third row's field moves focus away; the first field goes back to showing a part,
    // and the element keeps 40001 characters.
    ASSERT_TRUE(TestDriver::tap(screen->cell<NITextFieldFormElementCell>(2)->textField()));
    EXPECT_LT(field->text().size(), 2000);
    EXPECT_EQ(account->value().size(), huge.size() + 1) << "leaving the field keeps the whole value";
    EXPECT_EQ(email->value(), "a@b.cn");
}

TEST_F(FormElementsTest, TextRowColoursByTag)
{
    struct Case { int id; QColor color; bool editable; };
    // Tags 1, 2 and 3 are read-only, each with its own colour; tag 0 and an unlisted tag such as 7
    // are editable in the form's value colour.
    const Case cases[] = {{1, QColor(0, 0, 0, 204), false}, {2, Qt::red, false}, {3, Qt::green, false},
                          {0, account::kFormValueColor, true}, {7, account::kFormValueColor, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        screen->show({NITextFieldFormElement::textFieldElementWithID(k.id, "行", "", "文字")});
        auto* cell = screen->cell<NITextFieldFormElementCell>(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textField()->palette().color(QPalette::Text), k.color);
        EXPECT_EQ(cell->textField()->isUserInteractionEnabled(), k.editable);
    }
}

// The journey row: "start 至 end" with the first "至" in grey once both ends
// are set, else "请选择".
TEST_F(FormElementsTest, JourneyRowText)
{
    // `greyAt` is the index of the one grey character, or -1 when nothing is coloured.
    struct Case { std::optional<QString> from, to; QString shown; int greyAt; };
    // "杭州 至 北京": two characters and a space put "至" at index 3; with two empty ends it is at 1;
    // with "至德" the grey character is at 0, inside the place name, because the first "至" of the
    // text is the one coloured.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "请选择", -1},
        {QStringLiteral("杭州"), std::nullopt, "请选择", -1},
        {std::nullopt, QStringLiteral("北京"), "请选择", -1},
        {QStringLiteral("杭州"), QStringLiteral("北京"), "杭州 至 北京", 3},
        {QStringLiteral(""), QStringLiteral(""), " 至 ", 1},
        {QStringLiteral("至德"), QStringLiteral("北京"), "至德 至 北京", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        screen->show({NIPlaceSelectionElement::selectionElementWithID(0, "火车优惠区间", k.from, k.to)});
        auto* cell = screen->cell<NIPlaceSelectionElementCell>(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->detailTextLabel()->text(), k.shown);
        EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessory::DisclosureIndicator);
        const auto ranges = cell->detailTextLabel()->coloredRanges();
        if (k.greyAt < 0) {
            EXPECT_TRUE(ranges.isEmpty());
        } else {
            ASSERT_EQ(ranges.size(), 1);
            EXPECT_EQ(ranges[0].start, k.greyAt);
            EXPECT_EQ(ranges[0].length, 1);
            EXPECT_EQ(ranges[0].color, QColor(170, 170, 170));
        }
    }
}

namespace {
// Counts how often the element reports a change, to tell whether the delegate was reached.
struct Listener : NISelectionElementDelegate {
    int calls = 0;
    void selectionElementSelectedChaged(NISelectionElement*) override { ++calls; }
};
} // namespace

// A choice row shows its title and text; a new code reaches the delegate
// only when there is one.
TEST_F(FormElementsTest, ChoiceRowShowsItsTextAndTellsItsDelegate)
{
    Listener listener;
    auto told = NISelectionElement::selectionElementWithID(0, "政治面貌", "请选择", QString(), &listener);
    auto silent = NISelectionElement::selectionElementWithID(0, "银行类型", "中国银行", QStringLiteral("BKCH"));
    // The factory's own code, here an empty one, is set before the delegate is attached, so
    // creating the element counts nothing.
    EXPECT_EQ(listener.calls, 0) << "the factory sets the code before the delegate";
    told->setSelectedIdentifierString(QStringLiteral("01"));
    // `silent` has no delegate, so only `told` adds a call, yet `silent` still stores its new
    // code.
    silent->setSelectedIdentifierString(QStringLiteral("ICBK"));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(silent->selectedIdentifierString(), "ICBK");

    screen->show({told, silent});
    auto* first = screen->cell<NISelectionElementCell>(0);
    auto* second = screen->cell<NISelectionElementCell>(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->textLabel()->text(), "政治面貌");
    EXPECT_EQ(first->detailTextLabel()->text(), "请选择");
    EXPECT_EQ(second->detailTextLabel()->text(), "中国银行");
    EXPECT_EQ(second->detailTextLabel()->textColor(), account::kFormValueColor);
    EXPECT_EQ(told->cellStyle(), platform::TableViewCellStyle::Value1);
}

// The question row: as high as its measured text plus 38; each blank's
// field over its marker; typed answers kept by the object across reuse and
// read back in the order of the blanks.
TEST_F(FormElementsTest, QuestionRowWithBlanks)
{
    // Three blanks: one long marker, then two short ones; the expected field widths below are 80
    // for the long blank and 30 for each short one.
    auto question = NIQvTextViewCellObject::objectWithTitle(
        QStringLiteral("校园卡丢失后应当如何处理？"),
        QStringLiteral("先到<spaceLongQorv>挂失，再带<spaceqorv>补办，一般需要<spaceqorv>天。"));
    screen->show({question});
    platform::TableView* table = screen->tableView();
    platform::AttributedText measured;
    // The expected height measures raw title and subtitle joined by a newline and four spaces, at
    // 14-point text with line spacing 8, in the table width less 40, plus 38.
    measured.text = question->title() + QStringLiteral("\n    ") + question->subTitle();
    platform::RichTextStyle style;
    style.font = platform::Font::systemFont(14);
    style.lineSpacing = 8;
    const double expected = platform::measureRichText(measured, style, table->width() - 40).height() + 38;
    EXPECT_DOUBLE_EQ(platform::CellFactory::tableViewHeightForRowAtIndexPath(table, platform::IndexPath(0, 0),
                                                                             screen->model()),
                     expected);

    auto* cell = screen->cell<NIQvTextViewCell>(0);
    ASSERT_NE(cell, nullptr);
    platform::RichTextView* text = cell->textView();
    EXPECT_EQ(text->attributedText().text,
              QStringLiteral("问题一：%1\n    答案：%2").arg(question->title(), question->subTitle()));
    // Keys are positions in the shown text, one per blank, taken in the order `items()` gives
    // them.
    const QList<int> keys = question->items().keys();
    ASSERT_EQ(keys.size(), 3);
    const QList<QSize> sizes{QSize(80, 25), QSize(30, 25), QSize(30, 25)};
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        platform::TextField* field = question->items().value(keys[i]);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->parentWidget(), text);
        EXPECT_EQ(field->size(), sizes[i]);
        // Each field sits exactly on the rectangle of its marker's text position, inside the text
        // view.
        EXPECT_EQ(field->geometry(), text->rectForTextPosition(keys[i]).toRect());
        // The character before the marker is drawn just left of the field, on its line.
        const QRectF before = text->rectForTextPosition(keys[i] - 1);
        // A 1.5-pixel tolerance allows for fractional glyph positions.
        EXPECT_NEAR(before.right(), field->geometry().left(), 1.5);
        EXPECT_LT(field->geometry().top(), before.bottom());
        EXPECT_GT(field->geometry().bottom(), before.top());
    }
    EXPECT_LT(question->items().value(keys[0])->geometry().left(), question->items().value(keys[1])->geometry().left());

    // Typed out of order (third, first, second), the answers still come back in blank order: "card
    // office" + "ID" + "7".
    TestDriver::type(question->items().value(keys[2]), QStringLiteral("7"));
    TestDriver::type(question->items().value(keys[0]), QStringLiteral("card office"));
    TestDriver::type(question->items().value(keys[1]), QStringLiteral("ID"));
    EXPECT_EQ(question->getValues(), "card officeID7");

    // The cell goes to another question and comes back.
    auto other = NIQvTextViewCellObject::objectWithTitle(QStringLiteral("另一题"), QStringLiteral("<spaceqorv>"));
    // The same cell serves a one-blank question, so it carries a single attachment view while
    // showing it.
    screen->show({other});
    ASSERT_EQ(screen->cell<NIQvTextViewCell>(0), cell);
    EXPECT_EQ(cell->textView()->attachmentViews().size(), 1);
    // Shown again, the question brings back its three fields with their typed answers, since the
    // object, not the cell, keeps them.
    screen->show({question});
    EXPECT_EQ(question->getValues(), "card officeID7");
    EXPECT_EQ(cell->textView()->attachmentViews().size(), 3);
    EXPECT_TRUE(question->items().value(keys[1])->isVisible());
}

// The rows of a height of their own show their text, picture or title.
TEST_F(FormElementsTest, RowsOfTheirOwnHeight)
{
    auto label = NILabelViewElement::labelViewElementWithID(0, QStringLiteral("一段说明文字"), 120);
    auto picture = NIImageViewElement::labelViewElementWithID(0, QStringLiteral("an_view"), 90);
    auto big = NIBigImageTitleCellObject::objectWithTitle(QStringLiteral("张晓明"), QStringLiteral("计算机学院"), QUrl());
    auto header = NIHeaderImageTitleCellObject::objectWithTitle(QStringLiteral("头像"), QUrl());
    screen->show({label, picture, big, header});
    platform::TableView* table = screen->tableView();
    // Label and picture rows take the heights passed to their factories (120 and 90); the two
    // title rows take 88 and 80.
    const double heights[] = {120, 90, 88, 80};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(platform::CellFactory::tableViewHeightForRowAtIndexPath(table, platform::IndexPath(0, row),
                                                                          screen->model()),
                  heights[row]);
    auto* labelCell = screen->cell<NILabelViewElementCell>(0);
    ASSERT_NE(labelCell, nullptr);
    EXPECT_EQ(labelCell->textView()->toPlainText(), "一段说明文字");
    auto* pictureCell = screen->cell<NIImageViewElementCell>(1);
    ASSERT_NE(pictureCell, nullptr);
    // The picture is 80 by 80 inside its 90-high row.
    EXPECT_EQ(pictureCell->contentImageView()->width(), 80);
    EXPECT_EQ(pictureCell->contentImageView()->height(), 80);
    auto* bigCell = screen->cell<NIBigImageTitleCell>(2);
    ASSERT_NE(bigCell, nullptr);
    EXPECT_EQ(bigCell->textLabel()->text(), "张晓明");
    EXPECT_EQ(bigCell->detailTextLabel()->text(), "计算机学院");
    EXPECT_EQ(big->cellStyle(), platform::TableViewCellStyle::Subtitle);
    auto* headerCell = screen->cell<NIHeaderImageTitleCell>(3);
    ASSERT_NE(headerCell, nullptr);
    EXPECT_EQ(headerCell->textLabel()->text(), "头像");
    EXPECT_EQ(headerCell->headerImageView()->width(), 60);
}
