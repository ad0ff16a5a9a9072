// Web pages for a screen reader and the keyboard: the page's text in the
// window's accessibility tree, a ring on what the keyboard reaches.
#include "tests/core/web/WebFixture.h"


#include <QAccessible>

namespace {

// Every text a screen reader can read in the window: names, values and the
// text interfaces' contents.
QString readableTexts(QWidget* window)
{
    QStringList all;
    for (QAccessibleInterface* i : testsupport::accessibleTree(window)) {
        all << i->text(QAccessible::Name) << i->text(QAccessible::Value);
        if (QAccessibleTextInterface* text = i->textInterface())
            all << text->text(0, text->characterCount());
    }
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
