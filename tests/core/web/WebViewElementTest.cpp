#include "tests/core/web/WebFixture.h"

#include "account/NIViewElements.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/scrolling/TableView.h"

// The form's web row takes a bare web view from the web library and loads
// its HTML with the app's shipped files as the base, so relative addresses
// reach them.
TEST_F(WebTest, WebRowLoadsItsHtmlAmongTheShippedFiles)
{
    auto element = NIWebViewElement::webViewElementWithID(
        0, QStringLiteral("<html><head><title>说明</title></head><body><p>校园卡</p></body></html>"), 170);
    platform::TableModel model({element});
    platform::TableView table(platform::TableViewStyle::Grouped, m_window.get());
    table.setDataSource(&model);
    table.resize(375, 600);
    table.show();
    table.reloadData();
    table.layoutIfNeeded();
    auto* cell = qobject_cast<NIWebViewElementCell*>(table.cellForRowAtIndexPath(platform::IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    auto* web = qobject_cast<platform::WebView*>(cell->webView());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessory::DisclosureIndicator);
    ASSERT_TRUE(waitForScript(web, QStringLiteral("document.title === '说明'")));
    const QString base = eval(web, QStringLiteral("document.baseURI")).toString();
    EXPECT_EQ(QUrl(base).toLocalFile(), platform::Bundle::resourcesDir() + QLatin1Char('/'));
}
