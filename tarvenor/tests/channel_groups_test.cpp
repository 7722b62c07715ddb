// The channel group store: found by exact name, read by position, names cut
// to whole characters of the code page, and nothing loaded from anywhere.
#include "platform/code_page.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace channel_groups_test {

// Checks the channel group store, with a new and empty store for each test because gtest builds a
// fresh fixture object every time. Groups go in through AddGroup, and the pointer it returns is
// the identity that Find has to give back and the argument that the static channel readers take.
// Positions follow the order of adding. Misses are answered with an empty name, a null pointer or
// the pair {0, 0}.
class ChannelGroupStore : public ::testing::Test {
protected:
    CMgrChannelGroup m_groups;
};

TEST_F(ChannelGroupStore, LoadAddsNoGroup)
{
    m_groups.Load();
    EXPECT_EQ(m_groups.GetCount(), 0u);
    EXPECT_EQ(m_groups.GetName(0), L"");
    EXPECT_EQ(m_groups.Find(L""), nullptr);
}

TEST_F(ChannelGroupStore, FindIsExactAndTakesTheFirstOfAName)
{
    const ChannelGroup* gate = m_groups.AddGroup(L"Gate", {{7, 0}, {7, 1}});
    const ChannelGroup* depot = m_groups.AddGroup(L"车场", {{9, 3}});
    // The store accepts a second group of the same name, so Find has to settle the tie in favour
    // of the one added first.
    m_groups.AddGroup(L"Gate", {{1, 1}});
    EXPECT_EQ(m_groups.Find(L"Gate"), gate);
    EXPECT_EQ(m_groups.Find(L"车场"), depot);
    EXPECT_EQ(m_groups.Find(L"gate"), nullptr) << "letter case counts";
    EXPECT_EQ(m_groups.Find(L"Gate "), nullptr);
}

TEST_F(ChannelGroupStore, NamesAndChannelsByPosition)
{
    const ChannelGroup* gate = m_groups.AddGroup(L"Gate", {{7, 0}, {7, 1}, {8, 2}});
    m_groups.AddGroup(L"Yard", {});
    EXPECT_EQ(m_groups.GetName(0), L"Gate");
    EXPECT_EQ(m_groups.GetName(1), L"Yard");
    EXPECT_EQ(m_groups.GetName(2), L"") << "one past the last group";
    EXPECT_EQ(m_groups.GetName(-3), L"Gate") << "a negative index gives the first";

    EXPECT_EQ(CMgrChannelGroup::GetChannel(gate, 0), (ChannelPair{7, 0}));
    EXPECT_EQ(CMgrChannelGroup::GetChannel(gate, 2), (ChannelPair{8, 2}));
    // The miss value {0, 0} is an ordinary pair, so the result alone does not tell a bad index
    // from a stored {0, 0}.
    EXPECT_EQ(CMgrChannelGroup::GetChannel(gate, 3), (ChannelPair{0, 0}));
    EXPECT_EQ(CMgrChannelGroup::GetChannel(gate, -1), (ChannelPair{0, 0}));
    EXPECT_EQ(CMgrChannelGroup::GetChannel(nullptr, 0), (ChannelPair{0, 0}));

    // The entry already in the vector shows that CopyChannels neither clears nor overwrites its
    // target.
    std::vector<ChannelPair> all = {{1, 1}};
    CMgrChannelGroup::CopyChannels(gate, all);
    EXPECT_EQ(all, (std::vector<ChannelPair>{{1, 1}, {7, 0}, {7, 1}, {8, 2}})) << "appended, in order";
    CMgrChannelGroup::CopyChannels(nullptr, all);
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(ChannelGroupStore, LongNamesKeepWholeCharactersOfThirtyOneBytes)
{
    const std::wstring latin(40, L'x');
    const ChannelGroup* plain = m_groups.AddGroup(latin, {});
    EXPECT_EQ(std::strlen(plain->name), 31u);
    EXPECT_EQ(m_groups.GetName(0), latin.substr(0, 31));

    // Two bytes a character in the code page: 15 fit, the 16th would be cut in half.
    const std::wstring wide(20, L'车');
    const ChannelGroup* cut = m_groups.AddGroup(wide, {});
    EXPECT_EQ(std::strlen(cut->name), 30u);
    EXPECT_EQ(m_groups.GetName(1), wide.substr(0, 15));
    // Find compares with the stored, cut name, so the 15-character prefix is enough to reach this
    // group.
    EXPECT_EQ(m_groups.Find(wide.substr(0, 15)), cut);
}

} // namespace channel_groups_test
