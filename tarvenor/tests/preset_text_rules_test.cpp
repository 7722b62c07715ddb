// The preset texts as the editor changes them, on an in-memory store: the
// free slot taken by an add, the full list, the selection after a delete
// and the duplicate texts.
#include "tarvenor/devices/send/preset_text_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace preset_text_rules_test {

using preset_text::CPresetRows;
using preset_text::PresetRow;

// The callbacks from Store() capture this object's address, so it must outlive the rows built on
// it and stay where it is.
struct MemoryStore {
    std::map<int, std::wstring> slots;
    preset_text::PresetStore Store()
    {
        // A slot that was never written reads as empty text, which marks it as free; checking
        // count first keeps a read from inserting an entry.
        return {[this](int index) { return slots.count(index) ? slots[index] : std::wstring(); },
                [this](int index, const std::wstring& text) { slots[index] = text; }};
    }
};

TEST(PresetTextRules, AnAddTakesTheFirstFreeSlotAndAppendsItsRow)
{
    MemoryStore memory;
    memory.slots = {{0, L"a"}, {1, L"b"}, {3, L"d"}};
    CPresetRows rows(memory.Store());
    rows.Load();
    EXPECT_EQ(rows.Rows(), (std::vector<PresetRow>{{L"a", 0}, {L"b", 1}, {L"d", 3}}));
    // Add returns the position in the list, 3, not the slot it filled, 2. The new row goes to the
    // end, so the list is no longer in slot order.
    EXPECT_EQ(rows.Add(L"c"), 3);
    EXPECT_EQ(memory.slots[2], L"c");
    EXPECT_EQ(rows.Rows().back(), (PresetRow{L"c", 2}));

    // Change takes a list position and writes to the slot that row stands for.
    rows.Change(0, L"A");
    EXPECT_EQ(memory.slots[0], L"A");
    EXPECT_EQ(rows.Rows()[0].text, L"A");
}

TEST(PresetTextRules, TwentyPresetsRefuseAnAdd)
{
    MemoryStore memory;
    for (int i = 0; i < 20; ++i)
        memory.slots[i] = L"t" + std::to_wstring(i);
    CPresetRows rows(memory.Store());
    rows.Load();
    EXPECT_TRUE(rows.IsFull());
    // No value, rather than a position, reports the refusal, and the list stays at 20.
    EXPECT_EQ(rows.Add(L"more"), std::nullopt);
    EXPECT_EQ(rows.Rows().size(), 20u);
}

TEST(PresetTextRules, ADeleteSelectsTheRowThatTakesItsPlace)
{
    MemoryStore memory;
    memory.slots = {{0, L"a"}, {1, L"b"}, {2, L"c"}};
    CPresetRows rows(memory.Store());
    rows.Load();
    EXPECT_EQ(rows.Delete(1), 1) << "the middle row: the next moves up";
    // A delete empties the slot without moving later texts down: "c" stays out of slot 1.
    EXPECT_EQ(memory.slots[1], L"");
    EXPECT_EQ(rows.Delete(1), 0) << "the last row: the new last";
    EXPECT_EQ(rows.Delete(0), -1) << "the only row: nothing";
    EXPECT_TRUE(rows.Rows().empty());
    EXPECT_EQ(rows.Delete(0), -1);
}

// Whichever twin is deleted, the lower slot is emptied, 4 here, so the surviving row must stand
// for slot 9. For a delete of position 1 the row left was loaded from slot 4; without the new slot
// number, the change below would write to 4 and leave the old text in 9.
TEST(PresetTextRules, DeletingADuplicateEmptiesTheLowerSlot)
{
    for (int deleted : {0, 1}) {
        MemoryStore memory;
        memory.slots = {{4, L"same"}, {9, L"same"}};
        CPresetRows rows(memory.Store());
        rows.Load();
        rows.Delete(deleted);
        EXPECT_EQ(memory.slots[4], L"") << deleted;
        EXPECT_EQ(memory.slots[9], L"same") << deleted;
        // The row left stands for the slot that kept the text.
        ASSERT_EQ(rows.Rows().size(), 1u);
        EXPECT_EQ(rows.Rows()[0], (PresetRow{L"same", 9})) << deleted;
        rows.Change(0, L"new");
        EXPECT_EQ(memory.slots[9], L"new");
        EXPECT_EQ(memory.slots[4], L"");
    }
}

} // namespace preset_text_rules_test
