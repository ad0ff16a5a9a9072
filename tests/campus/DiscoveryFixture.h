#pragma once

#include "campus/DiscoveryViewController.h"
#include "tests/campus/HomeFixture.h"

#include <QVariantList>

namespace platform {
class TableView;
}

// The discovery tab as the root of a navigation controller in a phone
// window, against the stand-in servers (with the foreign origin), the demo
// student logged in. The first-use guide counts as seen unless a test
// clears the flag.
class DiscoveryTest : public HomeTest {
protected:
    void SetUp() override;

    DiscoveryViewController* openDiscovery(const QSize& size = QSize(375, 667));
    // Until no list request runs (real time: a server round trip).
    bool waitForList();
    QStringList rowNames(platform::TableView* table) const;
    // A window point at the centre of a row, or (-1, -1).
    QPoint rowCentre(platform::TableView* table, int section, int row) const;
    bool tapRow(platform::TableView* table, int section, int row);
    platform::ViewController* top() const;
    // The next reply of a notice-server path: "success" with this data.
    void scriptData(const QString& path, const QVariant& data, int delayMs = 0);
    void setGuideSeen(bool seen);
    QString expand(QString address) const;

    QPointer<DiscoveryViewController> m_tab;
};
