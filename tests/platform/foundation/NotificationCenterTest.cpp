/*
 * Checks the shared default center's delivery by name. Observers registered under an owner QObject
 * get only posts of their name, with the posted object and user-info map. They stop being called
 * when their owner is destroyed or they are removed. Delivery also holds up when a handler
 * destroys another observer's owner mid-post. Every owner here is local to its test, so the
 * observers it leaves on the shared center end with that test.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversObjectAndUserInfoToObserversOfTheName)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject owner;
    QList<Notification> seen;
    center.addObserver(&owner, "loginStateChange", [&](const Notification& n) { seen << n; });
    // No observer listens for this name, so nothing is recorded; only the two matching posts below
    // reach `seen`.
    center.postNotificationName("other");
    center.postNotificationName("loginStateChange", true, {{"from_id", "7"}});
    center.postNotificationName("loginStateChange");

    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].object.toBool());
    EXPECT_EQ(seen[0].userInfo.value("from_id").toString(), "7");
    // Posted with no object, the notification carries an invalid QVariant rather than false.
    EXPECT_FALSE(seen[1].object.isValid()); // no object: readers take it as NO
}

TEST(NotificationCenter, ObserverEndsWithItsOwnerOrOnRemoval)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    QObject other;
    center.addObserver(owner.get(), "n", [&](const Notification&) { ++calls; });
    center.addObserver(&other, "n", [&](const Notification&) { ++calls; });
    center.postNotificationName("n");
    EXPECT_EQ(calls, 2);

    // Destroying the owner alone drops its observer; the next post reaches only `other`, taking
    // calls from 2 to 3.
    owner.reset();
    center.postNotificationName("n");
    EXPECT_EQ(calls, 3);

    center.removeObserver(&other, "n");
    center.postNotificationName("n");
    EXPECT_EQ(calls, 3);
    // A count of zero shows the destroyed owner's entry is gone too, not merely silent.
    EXPECT_EQ(center.observerCount("n"), 0);
}

TEST(NotificationCenter, AHandlerMayDeleteAnotherObserverWhileDelivering)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto second = std::make_unique<QObject>();
    QObject first;
    int secondCalls = 0;
    center.addObserver(&first, "n", [&](const Notification&) { second.reset(); });
    center.addObserver(second.get(), "n", [&](const Notification&) { ++secondCalls; });
    // This relies on observers running in the order they were added: first's handler destroys
    // second's owner, and delivery must then skip it, so secondCalls stays 0.
    center.postNotificationName("n");
    EXPECT_EQ(secondCalls, 0);
}
