/*
 * Exercises the notification centre from registration to delivery: observe() hands back a token,
 * post() calls the matching handlers in the posting thread, and the registration lasts as long as
 * its token. The first tests cover matching, order and the life of tokens. The next ones change
 * registrations or post again from inside a handler, where the order of the recorded strings shows
 * what the running delivery still reaches. The last ones use several threads, with atomics and
 * joins so that the tests themselves have no data races.
 */
#include "Platform/NotificationCenter.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace tdr;

namespace {

// Shared by the tests without interference, since nearly all of them post to a centre of their
// own.
const QString ping = QStringLiteral("Ping");
const QString pong = QStringLiteral("Pong");

TEST(NotificationCenter, DeliversNameSenderAndUserInfoInRegistrationOrder)
{
    NotificationCenter center;
    // Only the address matters: a sender is compared as a pointer and its value is not looked at.
    const int sender = 0;
    QStringList heard;
    std::optional<Notification> last;
    // The tokens are kept in variables because a discarded one would end its registration before
    // the post.
    auto a = center.observe(ping, nullptr, [&](const Notification& n) {
        heard << QStringLiteral("a");
        last = n;
    });
    auto b = center.observe(ping, nullptr, [&](const Notification&) { heard << QStringLiteral("b"); });
    auto c = center.observe(ping, nullptr, [&](const Notification&) { heard << QStringLiteral("c"); });

    center.post(ping, &sender, {{QStringLiteral("NoteIndex"), 3}});

    EXPECT_EQ(heard, (QStringList{"a", "b", "c"}));
    // Stops the test if nothing was delivered, since the lines below read through the optional.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, ping);
    EXPECT_EQ(last->sender, &sender);
    EXPECT_EQ(last->userInfo.value(QStringLiteral("NoteIndex")).toInt(), 3);
}

TEST(NotificationCenter, FiltersByNameAndSender)
{
    NotificationCenter center;
    // Two objects with equal values but different addresses, so a match by value instead of
    // identity would show up in the second row of the table.
    const int mine = 0;
    const int other = 0;
    struct Case {
        QString name;
        const void* sender;
    };
    // Which observers hear each post: [ping from mine, ping from any, any name from mine, anything].
    const std::vector<std::pair<Case, std::vector<int>>> table = {
        {{ping, &mine}, {1, 1, 1, 1}},
        {{ping, &other}, {0, 1, 0, 1}},
        {{ping, nullptr}, {0, 1, 0, 1}},
        {{pong, &mine}, {0, 0, 1, 1}},
        {{pong, nullptr}, {0, 0, 0, 1}},
    };
    // Slot i belongs to the observer registered i-th below and to column i of the table. A null
    // sender means anyone when observing, but not when posting: a ping from nobody gives 0, 1, 0,
    // 1, so the observers bound to a sender stay silent.
    std::vector<int> counts(4, 0);
    std::vector<NotificationCenter::Token> tokens;
    tokens.push_back(center.observe(ping, &mine, [&](const Notification&) { ++counts[0]; }));
    tokens.push_back(center.observe(ping, nullptr, [&](const Notification&) { ++counts[1]; }));
    tokens.push_back(center.observe(QString(), &mine, [&](const Notification&) { ++counts[2]; }));
    tokens.push_back(center.observe(QString(), nullptr, [&](const Notification&) { ++counts[3]; }));

    for (const auto& [post, expected] : table) {
        // The counters run on across posts, so each row has to start from zero.
        std::fill(counts.begin(), counts.end(), 0);
        center.post(post.name, post.sender);
        EXPECT_EQ(counts, expected) << post.name.toStdString() << (post.sender == &mine ? " mine" : " other/none");
    }
}

TEST(NotificationCenter, DroppingATokenEndsOnlyItsRegistration)
{
    NotificationCenter center;
    int first = 0, second = 0;
    auto a = center.observe(ping, nullptr, [&](const Notification&) { ++first; });
    auto b = center.observe(ping, nullptr, [&](const Notification&) { ++second; });
    EXPECT_TRUE(a);
    EXPECT_EQ(center.observerCount(), 2);

    a.reset();
    EXPECT_FALSE(a);
    a.reset(); // again: harmless
    center.post(ping);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(center.observerCount(), 1);

    {
        // The registration moves along with the token: the source becomes empty at once, and the
        // end of this block drops the registration. Hence the second counter goes from 1 to 2
        // inside the block and stays at 2 after it.
        auto scoped = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_TRUE(scoped);
        center.post(ping);
    }
    center.post(ping);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, MoveAssignmentDropsTheRegistrationItReplaces)
{
    NotificationCenter center;
    int first = 0, second = 0;
    auto token = center.observe(ping, nullptr, [&](const Notification&) { ++first; });
    // The new registration is made before the assignment drops the old one, so both exist for a
    // moment. Afterwards only the second handler is left, and the count is 1.
    token = center.observe(ping, nullptr, [&](const Notification&) { ++second; });
    center.post(ping);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(center.observerCount(), 1);
}

TEST(NotificationCenter, HandlersMayDropTokensDuringADelivery)
{
    NotificationCenter center;
    QStringList heard;
    // Declared before the handlers because the first one captures both by reference and resets
    // them while it runs.
    NotificationCenter::Token self, later;
    self = center.observe(ping, nullptr, [&](const Notification&) {
        heard << QStringLiteral("self");
        // Must return although this very handler is still running; waiting for it to finish would
        // block forever. The next line still uses the captures, so they have to outlive the reset.
        // The first post therefore records self and kept, the second only kept.
        self.reset(); // drops itself while running
        later.reset(); // and one that has not been called yet in this delivery
    });
    later = center.observe(ping, nullptr, [&](const Notification&) { heard << QStringLiteral("later"); });
    auto kept = center.observe(ping, nullptr, [&](const Notification&) { heard << QStringLiteral("kept"); });

    center.post(ping);
    center.post(ping);
    EXPECT_EQ(heard, (QStringList{"self", "kept", "kept"}));
}

TEST(NotificationCenter, ObserversAddedDuringADeliveryHearTheNextOne)
{
    NotificationCenter center;
    int added = 0;
    NotificationCenter::Token addedToken;
    auto adder = center.observe(ping, nullptr, [&](const Notification&) {
        // Without this check the second post would register again, and the assignment would drop
        // the earlier observer just before its turn, leaving the count at 0.
        if (!addedToken)
            addedToken = center.observe(ping, nullptr, [&](const Notification&) { ++added; });
    });
    center.post(ping);
    EXPECT_EQ(added, 0);
    center.post(ping);
    EXPECT_EQ(added, 1);
}

TEST(NotificationCenter, HandlersMayPostSynchronously)
{
    NotificationCenter center;
    QStringList heard;
    auto onPing = center.observe(ping, nullptr, [&](const Notification&) {
        heard << QStringLiteral("ping");
        // The inner post is delivered completely before it returns, so pong lands between the two
        // ping entries. Handlers must therefore run without a lock that a nested post would wait
        // for.
        center.post(pong);
        heard << QStringLiteral("ping done");
    });
    auto onPong = center.observe(pong, nullptr, [&](const Notification&) { heard << QStringLiteral("pong"); });
    center.post(ping);
    EXPECT_EQ(heard, (QStringList{"ping", "pong", "ping done"}));
}

TEST(NotificationCenter, TokensMayOutliveTheirCentre)
{
    NotificationCenter::Token token;
    {
        NotificationCenter center;
        token = center.observe(ping, nullptr, [](const Notification&) {});
    }
    // The token does not learn that the centre is gone and still reports true. Resetting it must
    // then leave the destroyed centre alone and just empty the token.
    EXPECT_TRUE(token);
    token.reset();
    EXPECT_FALSE(token);
}

TEST(NotificationCenter, EmptyHandlerRegistersNothing)
{
    NotificationCenter center;
    auto token = center.observe(ping, nullptr, {});
    EXPECT_FALSE(token);
    EXPECT_EQ(center.observerCount(), 0);
    // An empty handler must not have been stored, or this post would try to call it.
    center.post(ping);
}

TEST(NotificationCenter, DefaultCentreIsShared)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    // This centre lives on after the test, so the test uses a name of its own, and its local token
    // takes the handler away before the captured counter disappears.
    int heard = 0;
    auto token = NotificationCenter::defaultCenter().observe(QStringLiteral("TandrelTestOnly"), nullptr,
                                                              [&](const Notification&) { ++heard; });
    NotificationCenter::defaultCenter().post(QStringLiteral("TandrelTestOnly"));
    EXPECT_EQ(heard, 1);
}

TEST(NotificationCenter, PostsFromAnotherThreadAreDeliveredOnThatThread)
{
    NotificationCenter center;
    std::atomic<int> heard = 0;
    // Needs no atomic: the worker writes it before join() returns, and the main thread reads it
    // only after that.
    std::thread::id deliveredOn;
    auto token = center.observe(ping, nullptr, [&](const Notification&) {
        deliveredOn = std::this_thread::get_id();
        ++heard;
    });
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        center.post(ping);
    });
    worker.join();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(deliveredOn, poster);
}

TEST(NotificationCenter, ConcurrentPostsObservesAndDropsStaySound)
{
    NotificationCenter center;
    std::atomic<int> heard = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> posters;
    // These threads post without pause while the main thread registers and drops, so deliveries
    // keep meeting a list that is changing.
    for (int i = 0; i < 3; ++i) {
        posters.emplace_back([&] {
            while (!stop)
                center.post(ping);
        });
    }
    for (int i = 0; i < 2000; ++i) {
        auto token = center.observe(ping, nullptr, [&](const Notification&) { ++heard; });
        // This post alone reaches the token of its own round, which gives at least 2000 calls in
        // total. The posters may add more, so the check below sets only a lower bound.
        center.post(ping);
    }
    // Has to come before the joins, because the posting loops end only on this flag.
    stop = true;
    for (auto& t : posters)
        t.join();
    EXPECT_GE(heard.load(), 2000);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, DroppingWaitsForAHandlerRunningOnAnotherThread)
{
    NotificationCenter center;
    std::atomic<bool> entered = false;
    std::atomic<bool> finished = false;
    auto token = center.observe(ping, nullptr, [&](const Notification&) {
        entered = true;
        // Keeps the handler busy long enough for reset() to arrive in the middle; a reset that did
        // not wait would return while finished is still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    std::thread worker([&] { center.post(ping); });
    // Resetting before the handler has begun could remove it before the post gets to it, and it
    // would then never set finished.
    while (!entered)
        std::this_thread::yield();
    token.reset();
    // The handler's captures may be gone once reset() returns, so it must have finished.
    EXPECT_TRUE(finished);
    worker.join();
}

} // namespace
