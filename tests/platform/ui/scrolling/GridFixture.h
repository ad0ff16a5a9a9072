#pragma once

#include "tests/platform/ui/scrolling/NumberGrid.h"

#include "platform/ui/kernel/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace collectiontest {

// The number grid as the root of a phone window, on the manual clock.
struct GridFixture : testing::Test {
    std::unique_ptr<platform::Window> window;
    NumberGrid* grid = nullptr;
    platform::CollectionView* cv = nullptr;
    QPoint pointer;
    bool pressed = false;

    void SetUp() override { open(QSize(375, 667)); }
    void TearDown() override;
    void open(const QSize& size, QList<QStringList> sections = NumberGrid::defaultSections());

    RQReorderableCollectionViewFlowLayout* layout() const { return grid->layout(); }
    NumberCell* cellOf(const QString& number);

    // Press, hold for the long press, move in steps, release: as a student does.
    void press(const QPoint& at);
    void hold(double seconds = 0.5) { testsupport::advanceClock(seconds); }
    void moveTo(const QPoint& to, int steps = 6);
    void release();
    void lift(const QString& number) { press(grid->centreOf(grid->find(number))); hold(); }
    // Frames of the display link: the clock moves on one frame at a time.
    void frames(int count);
    QString screenshotPath(const QString& name) const;
};

} // namespace collectiontest
