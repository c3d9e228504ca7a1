/*
 * Checks how a model object tells its subscribers about changes, using a small model with two
 * published fields. A setter announces the new value first and stores it afterwards, so a receiver
 * gets the new value while the getter still returns the old one. Each subscription is an object
 * that ends delivery when it is cancelled, overwritten or destroyed. The later tests end
 * subscriptions at awkward moments: after the model has gone, or while a value is being sent.
 */
#include "Platform/Observable.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace tdr;

namespace {

// A model with two published fields, written the way model classes use the facility.
class Thing : public Observable {
public:
    int count() const { return m_count; }
    // The order is the contract: storing first would show receivers the new count before they are
    // told of the change. Equal values are not filtered out.
    void setCount(int count)
    {
        announce(countStream, count);
        m_count = count;
    }
    Publisher<int> countPublisher() { return publisher(countStream); }

    const std::optional<QString>& name() const { return m_name; }
    void setName(std::optional<QString> name)
    {
        // The announcement must also come before the move, which leaves the parameter without its
        // text.
        announce(nameStream, name);
        m_name = std::move(name);
    }
    Publisher<std::optional<QString>> namePublisher() { return publisher(nameStream); }

private:
    // The type argument is what subscribers of the stream receive. Both streams are constants
    // shared by all instances, so the subscribers belong to the object and not to the stream.
    static constexpr ChangeStream<int> countStream{0};
    static constexpr ChangeStream<std::optional<QString>> nameStream{1};
    int m_count = 0;
    std::optional<QString> m_name;
};

} // namespace

TEST(Observable, WillChangeComesFirstThenTheNewValueBeforeItIsStored)
{
    Thing thing;
    QStringList events;
    Subscription willChange = thing.objectWillChange().subscribe([&] {
        events << QStringLiteral("will change, count %1").arg(thing.count());
    });
    Subscription count = thing.countPublisher().subscribe([&](const int& value) {
        events << QStringLiteral("count %1 while stored %2").arg(value).arg(thing.count());
    });
    Subscription name = thing.namePublisher().subscribe([&](const std::optional<QString>&) { events << QStringLiteral("name"); });

    // With 0 stored, this gives the general signal first and then 5 while the getter still says 0.
    // The second call repeats both events with 5 already stored. The name subscriber stays silent
    // throughout.
    thing.setCount(5);
    thing.setCount(5); // the same value is announced again

    EXPECT_EQ(events, QStringList({QStringLiteral("will change, count 0"), QStringLiteral("count 5 while stored 0"),
                                   QStringLiteral("will change, count 5"), QStringLiteral("count 5 while stored 5")}));
    EXPECT_EQ(thing.count(), 5);
}

TEST(Observable, StreamsCarryTheirOwnValuesAndEachSubscriberHearsOnce)
{
    Thing thing;
    std::vector<std::optional<QString>> first, second;
    int willChange = 0;
    Subscription a = thing.namePublisher().subscribe([&](const std::optional<QString>& v) { first.push_back(v); });
    Subscription b = thing.namePublisher().subscribe([&](const std::optional<QString>& v) { second.push_back(v); });
    Subscription w = thing.objectWillChange().subscribe([&] { ++willChange; });

    thing.setName(QStringLiteral("x"));
    // Clearing the name is a change like any other and arrives as an empty optional.
    thing.setName(std::nullopt);
    thing.setCount(1);

    const std::vector<std::optional<QString>> expected{QStringLiteral("x"), std::nullopt};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    // Two name changes and one count change: the general signal fires for every field, while the
    // name streams saw just their own two values.
    EXPECT_EQ(willChange, 3);
}

TEST(Observable, DestroyingOrCancellingASubscriptionStopsDelivery)
{
    Thing thing;
    int heard = 0;
    {
        Subscription scoped = thing.countPublisher().subscribe([&](const int&) { ++heard; });
        EXPECT_TRUE(scoped.isActive());
        EXPECT_TRUE(thing.hasSubscribers());
        thing.setCount(1);
    }
    // The scoped subscription is gone by now, so the counter stays at 1 from the call inside the
    // block.
    thing.setCount(2);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(thing.hasSubscribers());

    Subscription cancelled = thing.countPublisher().subscribe([&](const int&) { ++heard; });
    cancelled.cancel();
    // Cancelling twice is allowed and changes nothing.
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());
    thing.setCount(3);
    EXPECT_EQ(heard, 1);
}

TEST(Observable, MovedSubscriptionsKeepDeliveringAndAssignmentEndsTheOldOne)
{
    Thing thing;
    int a = 0, b = 0;
    Subscription first = thing.countPublisher().subscribe([&](const int&) { ++a; });
    Subscription moved = std::move(first);
    EXPECT_FALSE(first.isActive()); // NOLINT(bugprone-use-after-move): moved-from is empty by design
    thing.setCount(1);
    EXPECT_EQ(a, 1);

    // Overwriting ends the subscription held so far, so the next change raises only b and leaves a
    // at 1.
    moved = thing.countPublisher().subscribe([&](const int&) { ++b; });
    thing.setCount(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Observable, ASubscriptionThatOutlivesItsObjectIsInert)
{
    Subscription survivor;
    {
        Thing thing;
        // The subscription was declared outside the block and so outlives the model. It has to
        // notice that the model is gone, because cancelling it later must not reach into a
        // destroyed object.
        survivor = thing.countPublisher().subscribe([](const int&) {});
        EXPECT_TRUE(survivor.isActive());
    }
    EXPECT_FALSE(survivor.isActive());
    survivor.cancel(); // no crash
}

TEST(Observable, ReceiversMayCancelAndSubscribeWhileAValueIsSent)
{
    Thing thing;
    QStringList events;
    // These exist before the first receiver because it captures them by reference and changes them
    // during the send.
    Subscription self;
    Subscription other;
    Subscription late;
    self = thing.countPublisher().subscribe([&](const int& value) {
        events << QStringLiteral("self %1").arg(value);
        self.cancel();  // cancels itself while running
        other.cancel(); // and one that has not run yet
        // A subscription made during a send misses the value on its way, so the first change
        // records only self 1. The second finds self and other cancelled and reaches just the new
        // receiver, as late 2. This line also runs after the receiver has cancelled itself, so its
        // captures must still be alive.
        late = thing.countPublisher().subscribe([&](const int& v) { events << QStringLiteral("late %1").arg(v); });
    });
    other = thing.countPublisher().subscribe([&](const int& value) { events << QStringLiteral("other %1").arg(value); });

    thing.setCount(1);
    thing.setCount(2);

    EXPECT_EQ(events, QStringList({QStringLiteral("self 1"), QStringLiteral("late 2")}));
}

TEST(Observable, ObjectsNobodyListensToStayOnTheFreePath)
{
    Thing thing;
    EXPECT_FALSE(thing.hasSubscribers());
    {
        Subscription s = thing.objectWillChange().subscribe([] {});
        EXPECT_TRUE(thing.hasSubscribers());
    }
    EXPECT_FALSE(thing.hasSubscribers());
    // Announcing with no subscribers left must neither fail nor spoil the object for later: the
    // subscription made below still hears its value.
    thing.setCount(4); // drops the empty list
    EXPECT_FALSE(thing.hasSubscribers());
    int heard = 0;
    Subscription again = thing.countPublisher().subscribe([&](const int&) { ++heard; });
    thing.setCount(5);
    EXPECT_EQ(heard, 1);
}
