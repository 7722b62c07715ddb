// The hash index by number: look-ups of every held number and of near
// misses, the first of a shared number, and limits of the number's length.
#include "libdeskbase/model/managers/number_index.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Index = deskbase::NumberIndex<const int*>;

TEST(NumberIndexTest, FindsEveryNumberOfAFleetAndNoNearMiss)
{
    // Numbers that differ in one byte, in length, in case, at each end of a
    // word, and the longest: near misses that a weak hash or compare would mix up.
    std::vector<std::string> numbers = {"1", "10", "100", "01", "A", "a", "12345678", "123456789",
                                        "1234567", std::string(32, 'N'), std::string(31, 'N'), ""};
    for (int i = 0; i < 5000; ++i)
        numbers.push_back("D" + std::to_string(i));
    std::vector<int> values(numbers.size());
    std::vector<std::pair<std::string_view, const int*>> entries;
    for (size_t i = 0; i < numbers.size(); ++i)
        entries.emplace_back(numbers[i], &values[i]);
    Index index;
    index.Assign(entries);
    EXPECT_EQ(index.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(index.Find(numbers[i]), &values[i]) << numbers[i];
    const std::string misses[] = {"D5000", "D-1", "d1", "0", "11", "1234567X", std::string(30, 'N'),
                                  std::string("1\0", 2)};
    for (const std::string& miss : misses)
        EXPECT_EQ(index.Find(miss), nullptr) << miss;
    // A field of 32 bytes without terminator, and one terminated early.
    const std::string full(32, 'N');
    EXPECT_EQ(index.FindField(full.c_str(), 32), &values[9]);
    EXPECT_EQ(index.FindField("D7\0garbage", 32), index.Find("D7"));
    EXPECT_EQ(index.FindField("D7garbage", 2), index.Find("D7")); // a field narrower than its text
    EXPECT_EQ(index.FindField(nullptr, 32), nullptr);

    // Every length through the field look-up, which gathers a key's words
    // from its bytes: found whole, missed with its first or last byte changed.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEF";
    std::vector<std::pair<std::string_view, const int*>> prefixes;
    for (size_t length = 1; length <= letters.size(); ++length)
        prefixes.emplace_back(std::string_view(letters).substr(0, length), &values[length]);
    index.Assign(prefixes);
    for (size_t length = 1; length <= letters.size(); ++length) {
        std::string key = letters.substr(0, length);
        ASSERT_EQ(index.FindField(key.c_str(), 33), &values[length]) << key;
        key.back() = '#';
        EXPECT_EQ(index.FindField(key.c_str(), 33), nullptr) << key;
        key = "#" + letters.substr(1, length - 1);
        EXPECT_EQ(index.FindField(key.c_str(), 33), nullptr) << key;
    }
}

TEST(NumberIndexTest, FirstOfASharedNumberStaysAndTooLongOrNullAreLeftOut)
{
    const int first = 1, second = 2, other = 3;
    const std::string tooLong(33, 'L');
    Index index;
    index.Assign({{"SAME", &first}, {"SAME", &second}, {tooLong, &other}, {"NULL", nullptr}});
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(index.Find("SAME"), &first);
    EXPECT_EQ(index.Find(tooLong), nullptr);
    EXPECT_EQ(index.Find(tooLong.substr(0, 32)), nullptr);
    EXPECT_EQ(index.Find("NULL"), nullptr);

    // Assign replaces what was held; an empty index finds nothing.
    index.Assign({{"OTHER", &other}});
    EXPECT_EQ(index.Find("SAME"), nullptr);
    EXPECT_EQ(index.Find("OTHER"), &other);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.Find("OTHER"), nullptr);
    EXPECT_EQ(Index().Find(""), nullptr);
}

// Look-ups take no lock: while rebuilds of changing sizes run (the tables
// fill in turn and grow), numbers held by every rebuild keep their values,
// by text and by field, and a number held by none is never found.
TEST(NumberIndexTest, LookupsDuringRebuildsSeeOneWholeIndex)
{
    constexpr int kSteady = 50;
    std::vector<std::string> steady, changing;
    for (int i = 0; i < kSteady; ++i)
        steady.push_back("S" + std::to_string(i));
    for (int i = 0; i < 4000; ++i)
        changing.push_back("C" + std::to_string(i));
    std::vector<int> values(kSteady), others(changing.size());
    std::vector<std::pair<std::string_view, const int*>> first;
    for (int i = 0; i < kSteady; ++i)
        first.emplace_back(steady[i], &values[i]);
    Index index;
    index.Assign(first);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load()) {
            for (int i = 0; i < kSteady; ++i)
                if (index.Find(steady[i]) != &values[i] || index.FindField(steady[i].c_str(), 33) != &values[i])
                    wrong.fetch_add(1);
            if (index.Find("NEVER") != nullptr || index.FindField("NEVER", 33) != nullptr)
                wrong.fetch_add(1);
        }
    });
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<std::string_view, const int*>> entries;
        // Changing numbers around the steady ones, a different count each time.
        const size_t count = static_cast<size_t>(round * 37) % changing.size();
        for (size_t i = 0; i < count / 2; ++i)
            entries.emplace_back(changing[i], &others[i]);
        for (int i = 0; i < kSteady; ++i)
            entries.emplace_back(steady[i], &values[i]);
        for (size_t i = count / 2; i < count; ++i)
            entries.emplace_back(changing[i], &others[i]);
        index.Assign(entries);
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
