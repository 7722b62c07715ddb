// The channel list page under the display: filled from the terminal, paged
// and edited with real clicks and keys, and set.
#include "plugin/config/libconfig_termsetup/pages/page_channels.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/checkbox.h>

using termsetup_test::Bytes;

namespace {

class ChannelsPageWindowTest : public termsetup_window::PageWindowTest {
protected:
    void OpenChannels()
    {
        // Six cameras (the first with a pan-tilt head), two microphones.
        terminal.SetParam(0x0076, Bytes{6, 2, 1, 1, 0, 1, 2, 2, 0, 0, 3, 3, 0, 0, 4, 4, 0, 0, 5, 5, 0, 0,
                                        6, 6, 0, 0, 1, 21, 1, 1, 2, 22, 1, 0});
        OpenPage(3006, 23);
        channels = dynamic_cast<CDlgAVChannelList*>(page);
        ASSERT_NE(channels, nullptr);
    }
    bool Enabled(int id) const { return page->FindWindow(id)->IsEnabled(); }

    CDlgAVChannelList* channels = nullptr;
};

} // namespace

TEST_F(ChannelsPageWindowTest, PagesThroughSixCamerasEditsAndSets)
{
    OpenChannels();
    using Kind = CDlgAVChannelList::Kind;
    EXPECT_EQ(Find<wxChoice>(4108)->GetSelection(), 6);
    EXPECT_EQ(channels->PageLabel(Kind::Video), "1/2");
    EXPECT_EQ(channels->PageLabel(Kind::Audio), "1/1");
    EXPECT_TRUE(Find<wxCheckBox>(4089)->GetValue());
    EXPECT_EQ(TextOf(1021), L"4");
    EXPECT_EQ(Find<wxCheckBox>(4089)->GetLabel(), Lang(18131));
    EXPECT_FALSE(Enabled(1025)); // audio row 3 of 2
    SaveShot("channels");

    Click(page->FindWindow(4094)); // next
    EXPECT_EQ(channels->CurrentPage(Kind::Video), 1);
    EXPECT_EQ(channels->PageLabel(Kind::Video), "2/2");
    EXPECT_EQ(TextOf(4099), L"5");
    EXPECT_EQ(TextOf(1014), L"6");
    EXPECT_TRUE(Enabled(1015));
    EXPECT_FALSE(Enabled(1018));
    EXPECT_FALSE(Enabled(4092));

    Type(1015, "-1");          // camera 6's logical number
    Click(Find<wxCheckBox>(4089)); // camera 5 gets a pan-tilt head
    Type(1011, "ab");          // microphone 1: letters are no number
    PressSetByKey();
    const Bytes set = terminal.LastSetList();
    ASSERT_EQ(set.size(), 6u + 2 + 4 * 8);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 8), (Bytes{1, 0, 0, 0, 0x76, 34, 6, 2}));
    EXPECT_EQ(Bytes(set.begin() + 8 + 16, set.begin() + 8 + 24), (Bytes{5, 5, 0, 1, 6, 0xFF, 0, 0}));
    EXPECT_EQ(Bytes(set.end() - 8, set.end()), (Bytes{1, 0, 1, 1, 2, 22, 1, 0}));

    Click(page->FindWindow(4093)); // previous
    EXPECT_EQ(channels->PageLabel(Kind::Video), "1/2");
    EXPECT_EQ(TextOf(1010), L"1");
}

TEST_F(ChannelsPageWindowTest, LoweringTheCountReturnsToTheFirstPage)
{
    OpenChannels();
    using Kind = CDlgAVChannelList::Kind;
    Click(page->FindWindow(4094));
    Type(1010, "9"); // camera 5, saved when the page moves
    Choose(4108, "3");
    EXPECT_EQ(channels->CurrentPage(Kind::Video), 0);
    EXPECT_EQ(channels->PageLabel(Kind::Video), "1/1");
    EXPECT_EQ(channels->Entries(Kind::Video).entries[4].logical, 9);
    EXPECT_FALSE(Enabled(1021));
    Click(page->FindWindow(4094)); // next stays on the only page
    EXPECT_EQ(channels->CurrentPage(Kind::Video), 0);
    Choose(4108, "0");
    EXPECT_EQ(channels->PageLabel(Kind::Video), "1/0");
    Choose(4112, "0");
    PressSetByKey();
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x76, 2, 0, 0}));
}
