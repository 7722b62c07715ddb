// The callable reference calls what it was given, with the arguments as
// passed: a capturing lambda sees its captures change, a reference argument
// is the caller's object, a plain function works, and a result converts to
// the declared return type.
#include "base/function_ref.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Twice(int value) { return 2 * value; }

bool Call(CFunctionRef<bool()> done) { return done(); }
int Apply(CFunctionRef<int(int)> f, int value) { return f(value); }
void Append(CFunctionRef<void(std::string&)> f, std::string& text) { f(text); }

TEST(FunctionRef, CallsTheCallableItRefersTo)
{
    int calls = 0;
    bool ready = false;
    const auto probe = [&] {
        ++calls;
        return ready;
    };
    EXPECT_FALSE(Call(probe));
    ready = true;
    EXPECT_TRUE(Call(probe));
    EXPECT_EQ(calls, 2);

    EXPECT_EQ(Apply(Twice, 21), 42);
    EXPECT_EQ(Apply([](int v) { return v + 1; }, 41), 42);
    // A result that converts: a pointer tested for null.
    const int* none = nullptr;
    EXPECT_FALSE(Call([&] { return none; }));
    EXPECT_TRUE(Call([&] { return &calls; }));

    std::string text = "a";
    Append([](std::string& t) { t += "b"; }, text);
    EXPECT_EQ(text, "ab");

    // A reference passed on refers to the same callable.
    const CFunctionRef<bool()> ref = probe;
    const CFunctionRef<bool()> copy = ref;
    EXPECT_TRUE(Call(copy));
    EXPECT_EQ(calls, 3);
}

} // namespace
