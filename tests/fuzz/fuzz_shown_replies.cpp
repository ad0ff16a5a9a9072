// Replies shown on screen, as large as the transport takes: every text of a
// reply as a feedback bubble, a label, a form row's value (as a detail and as
// the personal form's text field), a service's name and description, and the
// full-text viewer's text; the reply's list as the items of a choice sheet
// and of a place list. Everything reads and draws without fault; a bubble is
// never taller than its bound, a field or a description shows a bounded part
// of a huge text and keeps the whole, a sheet of many items makes rows only
// for what shows, and every item keeps its index.
#include "account/NITextFieldFormElement.h"
#include "account/PlaceListTableViewController.h"
#include "campus/DiscoveryQvTextViewTableViewCell.h"
#include "campus/DiscoveryTableViewCell.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageBubbleView.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

platform::Window* g_window = nullptr;
QImage* g_frame = nullptr;

void draw(QWidget* view)
{
    g_frame->fill(Qt::white);
    QPainter painter(g_frame);
    view->render(&painter);
}

// The texts of a value, up to a depth and a number.
void collectTexts(const QVariant& value, QStringList& texts, int depth = 0)
{
    if (depth > 8 || texts.size() >= 16)
        return;
    if (value.typeId() == QMetaType::QVariantMap) {
        for (const QVariant& v : value.toMap())
            collectTexts(v, texts, depth + 1);
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : value.toList())
            collectTexts(v, texts, depth + 1);
    } else if (value.typeId() == QMetaType::QString) {
        texts << value.toString();
    }
}

// The list a reply carries: itself, or its "ReturnObj", "data" or "data.list".
QVariantList listOf(const QVariant& reply)
{
    if (reply.typeId() == QMetaType::QVariantList)
        return reply.toList();
    const QVariantMap map = reply.toMap();
    for (const QVariant& inner : {map.value(QStringLiteral("ReturnObj")), map.value(QStringLiteral("data")),
                                  map.value(QStringLiteral("data")).toMap().value(QStringLiteral("list"))})
        if (inner.typeId() == QMetaType::QVariantList)
            return inner.toList();
    return {};
}

void showText(const QString& text)
{
    // A feedback entry's bubble.
    const QMMessagePtr message = QMMessage::initWithText(text, QStringLiteral("系统"), QDateTime());
    message->bubbleMessageType = QMBubbleMessageTypeReceiving;
    const QSizeF bubble = QMMessageBubbleView::getBubbleFrameWithMessage(*message);
    fuzz::check(bubble.height() <= 11000 && bubble.width() <= 375, "a bubble outgrew its bound",
                QStringLiteral("%1 x %2").arg(bubble.width()).arg(bubble.height()));
    QMMessageBubbleView view(QRectF(QPointF(), QSizeF(375, bubble.height())), message);
    draw(&view);

    // A one-line and a wrapped label, and a form row's value.
    platform::Label line(text);
    line.resize(200, 22);
    draw(&line);
    platform::Label wrapped(text);
    wrapped.setNumberOfLines(0);
    wrapped.resize(300, 200);
    wrapped.sizeToFit();
    draw(&wrapped);
    platform::TableViewCell row(platform::TableViewCellStyle::Value1, QStringLiteral("row"));
    row.textLabel()->setText(QStringLiteral("籍贯"));
    row.detailTextLabel()->setText(text);
    row.resize(375, 44);
    draw(&row);

    // A service on the discovery list.
    DiscoveryTableViewCell service;
    service.setRecord({{QStringLiteral("app_name"), text}});
    service.resize(375, 60);
    draw(&service);

    // A value of the personal form: the field holds what it can show, the
    // element all of it.
    auto element = NITextFieldFormElement::textFieldElementWithID(0, QStringLiteral("银行账号"),
                                                                  QStringLiteral("未填写"), text);
    NITextFieldFormElementCell field;
    field.resize(375, 44);
    field.shouldUpdateCellWithObject(element);
    const QString inField = field.textField()->text();
    fuzz::check(element->value() == text, "a form row changed its value");
    fuzz::check(inField == text || (text.startsWith(inField) && inField.size() < 4000),
                "a form field holds more than it can show", QString::number(inField.size()));
    draw(&field);

    // A service's description.
    DiscoveryQvTextViewTableViewCell description;
    description.resize(375, 4100);
    description.setText(text);
    const QString described = description.textView()->attributedText().text;
    fuzz::check(described == text
                    || (described.endsWith(QChar(0x2026)) && text.startsWith(described.chopped(1))),
                "a description shows other than its beginning");
    fuzz::check(description.textView()->height() <= 4100, "a description outgrew its row");
    draw(&description);

    // The full-text viewer: its first part at once, the text whole.
    platform::TextView viewer;
    viewer.resize(375, 603);
    viewer.setEditable(false);
    viewer.setDataDetectorTypes(platform::TextView::DetectAll);
    viewer.setText(text);
    fuzz::check(viewer.text() == text, "the viewer changed its text");
    QString joined;
    for (const QString& piece : platform::TextView::pieces(text, viewer.wrapping())) {
        // Only a line with no place to cut (one link, or no wrap) is longer.
        fuzz::check(piece.size() <= 4000 || !piece.chopped(1).contains(QLatin1Char('\n')),
                    "a paragraph too long to lay out at once");
        joined += piece;
    }
    fuzz::check(joined == text, "the viewer's paragraphs lost or added text");
    draw(&viewer);
}

void showList(const QVariantList& list)
{
    QStringList names;
    QList<QVariantMap> places;
    for (const QVariant& item : list) {
        const QVariantMap map = item.toMap();
        names << platform::availableStringValue(map.value(QStringLiteral("Name")));
        places << map;
    }
    if (names.isEmpty())
        return;

    // A code list as a choice sheet.
    auto* sheet = new platform::ActionSheet(QStringLiteral("政治面貌"), QStringLiteral("取消"), QString(), names, {},
                                            g_window);
    sheet->show();
    fuzz::check(sheet->numberOfButtons() == names.size() + 1, "a sheet lost an item");
    fuzz::check(sheet->findChildren<QWidget*>().size() < 400, "a sheet made widgets for items out of sight",
                QString::number(sheet->findChildren<QWidget*>().size()));
    draw(g_window);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex());

    // A place list as its picker shows it.
    auto* picker = new PlaceListTableViewController(places, nullptr, nullptr, nullptr);
    picker->view()->resize(375, 603);
    picker->tableView()->layoutIfNeeded();
    draw(picker->view());
    delete picker;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Widgets);
    g_window = new platform::Window;
    g_window->makeKeyAndVisible();
    g_frame = new QImage(375, 667, QImage::Format_ARGB32_Premultiplied);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QVariant> reply = platform::parseJson(fuzz::bytesOf(data, size));
    if (!reply)
        return 0;
    QStringList texts;
    collectTexts(*reply, texts);
    for (const QString& text : texts)
        showText(text);
    showList(listOf(*reply));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
