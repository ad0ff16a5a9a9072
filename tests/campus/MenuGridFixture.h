#pragma once

#include "campus/KXMenuGridViewController.h"
#include "tests/campus/HomeFixture.h"

#include <QVariantMap>

// The home's second-level menus and its customise screen, reached from the
// home by taps, with the stand-in's pages on a foreign origin too.
class MenuGridTest : public HomeTest {
protected:
    void SetUp() override;

    KXMenuGridViewController* topGrid() const;
    platform::ViewController* top() const { return m_nav->topViewController(); }
    // Window point of an item's centre on a menu grid, scrolled into view.
    QPoint centreIn(KXMenuGridViewController* grid, const platform::IndexPath& ip);
    bool tapIn(KXMenuGridViewController* grid, const platform::IndexPath& ip);
    void back();

    static QVariantMap leaf(const QString& name, const QString& address = QString(),
                            const QString& action = QString());
    static QVariantMap folder(const QString& name, const QVariantList& children, const QString& code = QString());
    QString expand(QString address) const;
};
