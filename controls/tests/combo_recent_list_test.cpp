// The most-recently-used list and its stored form, and the skinned combo's
// creation styles, without a window.
#include "controls/combos/recent_list.h"
#include "controls/combos/skin_combo_box.h"
#include "platform/ini_profile.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace combo_recent_list_test {

// Gives each test its own temporary folder and a profile path inside it, so stored lists can't
// leak from one test to the next.
class RecentListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // "/profile.ini" when the folder is missing.
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path();
        m_profile = m_dir + "/profile.ini";
    }

    // The list stores full paths, so expected values take the same conversion; written out plainly
    // they would depend on the folder the tests run in.
    static std::wstring Full(const std::wstring& text) { return CRecentFileList::FullPath(text); }

    TempFolder m_temp{"recent_list"};
    std::string m_dir;
    std::string m_profile;
};

TEST_F(RecentListTest, NewestFirstEqualMovesUpFullDropsOldest)
{
    // The fourth argument is the capacity: with 3, the fourth distinct entry pushes one out.
    CRecentFileList list(1, L"Servers", L"#%d", 3, 30);
    EXPECT_TRUE(list.Add(L"srvA"));
    EXPECT_TRUE(list.Add(L"srvB"));
    EXPECT_EQ(list[0], Full(L"srvB"));
    EXPECT_EQ(list[1], Full(L"srvA"));
    EXPECT_TRUE(list[1].ends_with(L"/srvA"));

    // Equal without regard to case: moves to the top, nothing grows.
    EXPECT_TRUE(list.Add(L"SRVA"));
    // The new spelling replaces the old one as the entry moves up. That leaves srvB as the oldest,
    // so srvD later drops srvB and not SRVA.
    EXPECT_EQ(list[0], Full(L"SRVA"));
    EXPECT_EQ(list[1], Full(L"srvB"));
    EXPECT_TRUE(list[2].empty());

    EXPECT_TRUE(list.Add(L"srvC"));
    EXPECT_TRUE(list.Add(L"srvD"));
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0], Full(L"srvD"));
    EXPECT_EQ(list[1], Full(L"srvC"));
    EXPECT_EQ(list[2], Full(L"SRVA"));

    // Removing the top entry closes the gap: srvC and SRVA move up and the last slot becomes
    // empty.
    list.Remove(0);
    EXPECT_EQ(list[0], Full(L"srvC"));
    EXPECT_TRUE(list[2].empty());
    // Indexes outside 0 to 2 are ignored and leave the entries in place.
    list.Remove(3);
    list.Remove(-1);
    EXPECT_EQ(list[0], Full(L"srvC"));
}

TEST_F(RecentListTest, OverlongEntryIsRefusedAndChangesNothing)
{
    // The limit holds for the stored full path: the current folder, "/" and the text.
    const size_t folder = Full(L"x").size() - 1;
    // The lengths below are unsigned differences; a folder longer than 259 would wrap them to huge
    // values.
    ASSERT_LT(folder, 200u);
    // With a folder part of 20 characters, slash included, this text has 239 and its full path
    // 259, the longest accepted; oneMore reaches 260.
    const std::wstring longest(259 - folder, L'a');
    const std::wstring oneMore(260 - folder, L'b');
    ASSERT_EQ(Full(longest).size(), 259u);

    CRecentFileList list(1, L"Servers", L"#%d", 5, 30);
    ASSERT_TRUE(list.Add(L"keep"));
    EXPECT_TRUE(list.Add(longest));
    EXPECT_FALSE(list.Add(oneMore));
    EXPECT_FALSE(list.Add(std::wstring(259, L'd'))); // short enough typed, too long with its folder
    EXPECT_FALSE(list.Add(std::wstring(100000, L'c')));
    EXPECT_FALSE(list.Add(L""));
    EXPECT_EQ(list[0], Full(longest));
    EXPECT_EQ(list[1], Full(L"keep"));
    EXPECT_TRUE(list[2].empty());

    // What was accepted reads back as it was stored.
    ASSERT_TRUE(list.WriteList(m_profile));
    CRecentFileList loaded(1, L"Servers", L"#%d", 5, 30);
    loaded.ReadList(m_profile);
    EXPECT_EQ(loaded[0], Full(longest));
    EXPECT_EQ(loaded[1], Full(L"keep"));
}

TEST_F(RecentListTest, AbsoluteTextsCountAsTheyStand)
{
    CRecentFileList list(1, L"Servers", L"#%d", 2, 30);
    // A text that starts with a slash gets no folder in front, so 1 + 258 characters just fit and
    // 1 + 259 do not.
    EXPECT_TRUE(list.Add(L"/" + std::wstring(258, L'p')));
    EXPECT_FALSE(list.Add(L"/" + std::wstring(259, L'q')));
    EXPECT_EQ(list[0], L"/" + std::wstring(258, L'p'));
    EXPECT_TRUE(list[1].empty());
}

TEST_F(RecentListTest, SaveRewritesTheSectionAndLoadSkipsOverlongValues)
{
    // Old values beyond the capacity and other sections.
    {
        // The inner block closes the stream, so the old values are on disk before WriteList works
        // on the same file.
        std::ofstream out(m_profile);
        out << "[Other]\nx=1\n[Servers]\n#1=/old/one\n#7=/old/seven\n";
    }
    CRecentFileList list(1, L"Servers", L"#%d", 3, 30);
    list.Add(L"srvA");
    list.Add(L"srvB");
    ASSERT_TRUE(list.WriteList(m_profile));
    // Two entries are written into a list of three, so #7 must vanish although no new value takes
    // its name.
    EXPECT_EQ(platform::ProfileKeyNames("Servers", m_profile), (std::vector<std::string>{"#1", "#2"}));
    EXPECT_EQ(platform::ProfileGetString(L"Servers", L"#1", L"", m_profile), Full(L"srvB"));
    EXPECT_EQ(platform::ProfileGetString(L"Servers", L"#2", L"", m_profile), Full(L"srvA"));
    EXPECT_EQ(platform::ProfileGetString("Other", "x", "", m_profile), "1");

    const std::string overlong(400, 'z');
    // Writing to the profile directly goes round the limit in Add; ReadList has to apply it again
    // and leave that slot empty.
    platform::ProfileWriteString("Servers", "#3", ("/" + overlong).c_str(), m_profile);
    CRecentFileList loaded(1, L"Servers", L"#%d", 3, 30);
    loaded.ReadList(m_profile);
    EXPECT_EQ(loaded[0], Full(L"srvB"));
    EXPECT_EQ(loaded[1], Full(L"srvA"));
    EXPECT_TRUE(loaded[2].empty());
}

TEST_F(RecentListTest, EntryNamesNeverActAsAFormat)
{
    // Only %d is replaced, by the index plus the start number 1. Given to printf, the %s and %n
    // would ask for arguments that don't exist.
    CRecentFileList list(1, L"S", L"%s-%d-%n", 2, 30);
    EXPECT_EQ(list.EntryName(0), L"%s-1-%n");
    EXPECT_EQ(list.EntryName(1), L"%s-2-%n");
}

TEST(SkinComboStyle, ForcesDropDownListOwnerDrawWithStrings)
{
    // The 0x223 bits are added to any style. In the second case 0x50010000 passes through while
    // 0x4 and 0x8 are cleared; in the third, CBS_SORT (0x100) and CBS_AUTOHSCROLL (0x40) stay,
    // giving 0x363.
    EXPECT_EQ(CSkinComboBox::AdjustStyle(0), 0x223u);
    EXPECT_EQ(CSkinComboBox::AdjustStyle(0x50010000u | CBS_DROPDOWN | 0x4 | 0x8), 0x50010223u);
    EXPECT_EQ(CSkinComboBox::AdjustStyle(CBS_SORT | CBS_AUTOHSCROLL), 0x363u);
}

} // namespace combo_recent_list_test
