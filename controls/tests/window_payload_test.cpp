// Ownership rules of message payloads.
#include "controls/window/message_payload.h"

#include <gtest/gtest.h>

#include <string>

using wnd::MessagePayload;

namespace {

// live goes up in both constructors and down in the destructor, so it tells how many objects
// exist. The copy constructor has to count too, or destroying a copy would pull live below the
// true number.
struct Counted {
    static inline int live = 0;
    explicit Counted(int v) : value(v) { ++live; }
    Counted(const Counted& o) : value(o.value) { ++live; }
    ~Counted() { --live; }
    int value;
};

struct Point {
    int32_t x;
    int32_t y;
};

} // namespace

TEST(WindowPayload, PlainValueIsTypedAndInline)
{
    MessagePayload empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetValue<int>());

    MessagePayload p = MessagePayload::Value(Point{3, -4});
    EXPECT_EQ(p.GetKind(), MessagePayload::Kind::Value);
    ASSERT_TRUE(p.GetValue<Point>());
    EXPECT_EQ(p.GetValue<Point>()->y, -4);
    EXPECT_FALSE(p.GetValue<int64_t>()); // another type: nothing
    EXPECT_EQ(p.Peek<Point>(), nullptr);  // not a heap copy
    MessagePayload moved = std::move(p);
    // The moved-from payload must read as empty, since its destructor still runs after the value
    // has gone to moved.
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(moved.GetValue<Point>()->x, 3);
}

TEST(WindowPayload, HeapCopyIsReleasedUnlessTaken)
{
    // live is static and shared by the tests, so each test that uses it starts from zero.
    Counted::live = 0;
    {
        MessagePayload p = MessagePayload::Copy(Counted(1));
        // The temporary Counted(1) is gone by the end of the previous statement, so the 1 left is
        // the payload's own copy.
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(p.Peek<Counted>()->value, 1);
        EXPECT_EQ(p.Take<std::string>(), nullptr); // wrong type: nothing taken
        EXPECT_EQ(p.GetKind(), MessagePayload::Kind::HeapCopy);
    }
    EXPECT_EQ(Counted::live, 0);

    // Declared outside the block so that the object outlives both payloads, which shows that
    // Take() really detached it.
    std::unique_ptr<Counted> taken;
    {
        MessagePayload p = MessagePayload::Copy(Counted(2));
        MessagePayload q = std::move(p); // ownership moves, nothing freed
        EXPECT_EQ(Counted::live, 1);
        taken = q.Take<Counted>();
        EXPECT_TRUE(q.IsEmpty());
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->value, 2);
    EXPECT_EQ(Counted::live, 1);
    taken.reset();
    EXPECT_EQ(Counted::live, 0);

    // Move assignment releases what the target held before.
    MessagePayload a = MessagePayload::Copy(Counted(3));
    // Objects 3 and 4 both exist for a moment; a count of 1 afterwards means that 3 was released
    // by the assignment.
    a = MessagePayload::Copy(Counted(4));
    EXPECT_EQ(Counted::live, 1);
    a.Reset();
    EXPECT_EQ(Counted::live, 0);
}

TEST(WindowPayload, AdoptedObjectKeepsItsOwnDeleter)
{
    int deleted = 0;
    auto deleter = [&deleted](Counted* c) {
        ++deleted;
        delete c;
    };
    Counted::live = 0;
    {
        // The unique_ptr holds a copy of the lambda, but each copy refers to the same deleted
        // counter.
        MessagePayload p = MessagePayload::Adopt(std::unique_ptr<Counted, decltype(deleter)>(new Counted(5), deleter));
        EXPECT_EQ(p.Peek<Counted>()->value, 5);
        // Not taken as a plain unique_ptr: that would skip the deleter.
        EXPECT_EQ(p.Take<Counted>(), nullptr);
    }
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(MessagePayload::Adopt(std::unique_ptr<Counted>()).IsEmpty());
}

TEST(WindowPayload, HandleIsReleasedOnceByItsFunction)
{
    int released = 0;
    int handle = 0;
    auto release = [&](void* h) {
        EXPECT_EQ(h, &handle);
        ++released;
    };
    {
        MessagePayload p = MessagePayload::Handle(&handle, release);
        MessagePayload q = std::move(p);
        EXPECT_EQ(q.PeekHandle(), &handle);
        q.Reset();
        // The second Reset() must find nothing to release, and neither must the destructors of q
        // and p; otherwise released would pass 1.
        q.Reset();
    }
    EXPECT_EQ(released, 1);

    {
        MessagePayload p = MessagePayload::Handle(&handle, release);
        EXPECT_EQ(p.TakeHandle(), &handle); // the receiver releases it now
        EXPECT_EQ(p.TakeHandle(), nullptr);
    }
    // Still 1 from the block above: the handle was taken out, so the payload's end released
    // nothing.
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(MessagePayload::Handle(nullptr, release).IsEmpty());
}
