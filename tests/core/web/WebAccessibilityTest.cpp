// Web pages for a screen reader and the keyboard: the page's text in the
// window's accessibility tree, a ring on what the keyboard reaches.
#include "tests/core/web/WebFixture.h"


#include <QAccessible>

namespace {

// Every text a screen reader can read in the window, the page's included:
// names, values and the text interfaces' contents. This is the one walk that
// calls into the browser engine's nodes, which are built without RTTI: the
// sanitizer build's type check lets this function by name through
// (tests/sanitizer/ubsan.supp) and checks every other walk. It calls the
// interfaces' own virtual functions only, no inline helper of Qt's header,
// so that every call it makes is its own.
void readTextsIntoTheEnginesNodes(QAccessibleInterface* iface, QStringList& texts)
{
    if (!iface || !iface->isValid())
        return;
    texts << iface->text(QAccessible::Name) << iface->text(QAccessible::Value);
    if (auto* text = static_cast<QAccessibleTextInterface*>(iface->interface_cast(QAccessible::TextInterface)))
        texts << text->text(0, text->characterCount());
    for (int i = 0; i < iface->childCount(); ++i)
        readTextsIntoTheEnginesNodes(iface->child(i), texts);
}

QString readableTexts(QWidget* window)
{
    QStringList all;
    readTextsIntoTheEnginesNodes(QAccessible::queryAccessibleInterface(window), all);
    all.removeAll(QString());
    return all.join(QLatin1Char('\n'));
}

} // namespace

// As the platform's bridge walks it: from the window down into the page.
TEST_F(WebTest, PageHeadingAndParagraphsAreReadFromTheWindowsTree)
{
    // The screen reader starts once the page is up, as one started after the app.
    open(ownOrigin() + "/repair.html", QString(), false);
    testsupport::activateScreenReader();
    const QStringList wanted{QStringLiteral("宿舍报修"), QStringLiteral("报修流程"),
                             QStringLiteral("维修人员一般在 24 小时内上门")};
    const bool found = testsupport::waitUntil(
        [&] {
            const QString texts = readableTexts(m_window.get());
            for (const QString& w : wanted)
                if (!texts.contains(w))
                    return false;
            return true;
        },
        15000);
    EXPECT_TRUE(found) << readableTexts(m_window.get()).toStdString();
}

// Every page carries a ring for what the keyboard reaches, declared so that
// a page's own style cannot take it away.
TEST_F(WebTest, PagesCarryAFocusRingTheirStyleCannotRemove)
{
    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/partner.html", QString(), false);
    const QVariant ring = eval(vc, "Array.from(document.styleSheets).some(function (sheet) {"
                                   "  return Array.from(sheet.cssRules).some(function (rule) {"
                                   "    return rule.selectorText === ':focus-visible'"
                                   "        && rule.style.outlineStyle === 'solid'"
                                   "        && rule.style.getPropertyPriority('outline-style') === 'important';"
                                   "  });"
                                   "})");
    EXPECT_TRUE(ring.toBool());
}

namespace {

// Polymorphic but not an accessible interface: whichever virtual slot a caller
// reaches for answers null, so that a walk over it runs on quietly and only
// the sanitizer's type check can tell the fault.
struct NotAnInterface {
    virtual ~NotAnInterface() = default;
#define CAMPUS_NULL_SLOTS(n) virtual void* slot##n##a() { return nullptr; } virtual void* slot##n##b() { return nullptr; }
    CAMPUS_NULL_SLOTS(1) CAMPUS_NULL_SLOTS(2) CAMPUS_NULL_SLOTS(3) CAMPUS_NULL_SLOTS(4)
    CAMPUS_NULL_SLOTS(5) CAMPUS_NULL_SLOTS(6) CAMPUS_NULL_SLOTS(7) CAMPUS_NULL_SLOTS(8)
    CAMPUS_NULL_SLOTS(9) CAMPUS_NULL_SLOTS(10) CAMPUS_NULL_SLOTS(11) CAMPUS_NULL_SLOTS(12)
#undef CAMPUS_NULL_SLOTS
};

} // namespace

// Only the engine's nodes pass the type check unseen, and only in the walk
// above: an object of ours of the wrong type is still reported where the
// tests walk the tree and where Qt's inline code takes it, as in the focus
// event the accessibility layer sends.
TEST(TreeWalkTypeCheck, AWrongTypeOfOursIsReported)
{
#ifndef CAMPUS_SANITIZE
    GTEST_SKIP() << "only the sanitizer build checks types";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NotAnInterface object;
    auto* wrong = reinterpret_cast<QAccessibleInterface*>(&object);
    const char* const reported = "does not point to an object of type 'QAccessibleInterface'";
    EXPECT_DEATH(testsupport::accessibleTree(wrong), reported);
    EXPECT_DEATH({ QAccessibleEvent focus(wrong, QAccessible::Focus); }, reported);
}
