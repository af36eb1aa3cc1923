// Posted and sent window messages: delivery once, owned payloads freed, unknown receivers harmless.
#include "framework/MessageEvent.h"

#include "framework/MessageReceiver.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace framework;

namespace {

// Counts the copies of itself alive; moved-from objects do not count.
struct Counted
{
    // Shared by all tests in the program, so a payload leaked in one would upset the counts of the
    // next.
    static inline int alive = 0;
    explicit Counted(int v) : value(v) { ++alive; }
    // Takes over the count instead of raising it: Counted(7) makes alive 1, moving it leaves 1,
    // and the emptied source subtracts nothing when destroyed.
    Counted(Counted&& other) noexcept : value(other.value), live(other.live) { other.live = false; }
    Counted(const Counted&) = delete;
    ~Counted()
    {
        if (live)
            --alive;
    }
    int value;
    bool live = true;
};

class Receiver : public MessageWindow<QWidget>
{
public:
    // Holds copies of the numbers, since the payload is freed after delivery. A value of -1 means
    // that no Counted was found.
    struct Seen
    {
        unsigned id;
        std::intptr_t wParam;
        std::intptr_t lParam;
        int value;
    };
    std::intptr_t onMessage(Message& message) override
    {
        const Counted* counted = message.payload.get<Counted>();
        seen.push_back({message.id, message.wParam, message.lParam, counted ? counted->value : -1});
        // A fixed nonzero result, to tell a handled send from the 0 that a null receiver gives.
        return 0x40;
    }
    std::vector<Seen> seen;
};

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(MessageEvent, postedMessageArrivesOnceAfterTheCallerReturnsAndFreesItsPayload)
{
    Receiver receiver;
    ASSERT_TRUE(postMessage(&receiver, WM_USER + 11, 1, 2, Counted(7)));
    ASSERT_TRUE(postMessage(&receiver, WM_USER + 19));
    EXPECT_TRUE(receiver.seen.empty());
    // The temporary is gone; the one alive is the payload waiting in the queue.
    EXPECT_EQ(Counted::alive, 1);

    deliverPosted();
    ASSERT_EQ(receiver.seen.size(), 2u);
    // WM_USER is 0x400, so adding 11 gives 0x40B, and 19 gives 0x413.
    EXPECT_EQ(receiver.seen[0].id, 0x40Bu);
    EXPECT_EQ(receiver.seen[0].wParam, 1);
    EXPECT_EQ(receiver.seen[0].lParam, 2);
    EXPECT_EQ(receiver.seen[0].value, 7);
    EXPECT_EQ(receiver.seen[1].id, 0x413u);
    EXPECT_EQ(receiver.seen[1].value, -1);
    EXPECT_EQ(Counted::alive, 0);

    deliverPosted();
    EXPECT_EQ(receiver.seen.size(), 2u);
}

TEST(MessageEvent, payloadIsFreedWhenNobodyCanTakeTheMessage)
{
    {
        auto receiver = std::make_unique<Receiver>();
        postMessage(receiver.get(), WM_USER + 11, 0, 0, Counted(1));
        // Qt discards events still posted to a destroyed object, and the payload must go with
        // them.
        receiver.reset(); // gone before delivery
    }
    QObject plain; // not a MessageReceiver
    postMessage(&plain, WM_USER + 11, 0, 0, Counted(2));
    EXPECT_FALSE(postMessage(nullptr, WM_USER + 11, 0, 0, Counted(3)));
    deliverPosted();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(MessageEvent, sentMessageIsHandledAtOnceWithItsResult)
{
    Receiver receiver;
    EXPECT_EQ(sendMessage(&receiver, WM_USER + 20, 0, 0, Counted(5)), 0x40);
    ASSERT_EQ(receiver.seen.size(), 1u);
    EXPECT_EQ(receiver.seen[0].value, 5);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(sendMessage(nullptr, WM_USER + 20), 0);

    // A payload may own things that cannot be copied.
    Message message{WM_USER + 13, 1, 0, std::make_unique<int>(9)};
    // Passed as an lvalue, the message keeps its payload after the call, so it can still be read
    // below.
    sendMessage(&receiver, message);
    ASSERT_NE(message.payload.get<std::unique_ptr<int>>(), nullptr);
    EXPECT_EQ(**message.payload.get<std::unique_ptr<int>>(), 9);
    // The type asked for must match the stored one: the int inside the unique_ptr is not found as
    // an int.
    EXPECT_EQ(message.payload.get<int>(), nullptr);
}
