// The stream parameter pages under the display: filled from the terminal,
// edited with real keys, validated with their texts, and set.
#include "plugin/config/libconfig_termsetup/pages/page_stream.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"

#include <wx/checkbox.h>
#include <wx/timer.h>

#include <functional>

using termsetup_test::Bytes;

namespace {

// Live: custom mode 110, D1, key frame 50, 25 fps, 1024 kbit/s; stored:
// average bit rate, 720P, key frame 25, 15 fps, 512 kbit/s; date and plate overlays.
const Bytes kStreamParam = {110, 1, 0x00, 0x32, 25, 0, 0, 0x04, 0x00, 2, 5, 0x00, 0x19, 15, 0, 0, 0x02, 0x00, 0x03};

// These tests drive two pages on a model 23 device: 3005 with one 19-byte stream record, and 3007
// with a table of such records per channel plus a threshold. They compare the controls with the
// stored bytes, then edit, set and check the written list or the refusal. The channel dialog is
// modal and blocks its caller, so a test arms WhileChannelDialogRuns first and then opens the
// dialog. The helper's timer runs the test's steps from inside the modal loop.
class StreamPageWindowTest : public termsetup_window::PageWindowTest {
protected:
    void OpenThreeChannels()
    {
        // The value is a count byte followed by 20 bytes per channel: the channel number and the
        // 19-byte record.
        Bytes entries = {3};
        for (uint8_t logical : {1, 2, 5}) {
            entries.push_back(logical);
            entries.insert(entries.end(), kStreamParam.begin(), kStreamParam.end());
        }
        terminal.SetParam(0x0077, entries);
        terminal.SetParam(0x0079, Bytes{20});
        OpenPage(3007, 23);
    }

    // Runs `inside` once the channel dialog is on screen, while its modal loop runs.
    void WhileChannelDialogRuns(const std::function<void(CDlgPopupContain*)>& inside)
    {
        // The handler keeps its own copy of the callback, because it fires after this function has
        // returned.
        m_poll.Bind(wxEVT_TIMER, [this, inside](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CDlgPopupContain*>(top);
                if (dialog && dialog->IsShownOnScreen() && dialog->IsModal()) {
                    // Stopped before the callback, which may pump events itself; a further tick
                    // would otherwise run it again for the same dialog.
                    m_poll.Stop();
                    inside(dialog);
                    return;
                }
            }
        });
        m_poll.Start(50);
    }

    // A member, so that the timer outlives the helper call that starts it.
    wxTimer m_poll;
};

} // namespace

TEST_F(StreamPageWindowTest, FilledFromTheTerminalValidatedAndSet)
{
    terminal.SetParam(0x0075, kStreamParam);
    OpenPage(3005, 23);
    // Live mode 110 falls under the custom entry, index 3, so its number edit is enabled. Stored
    // mode 2 is a listed entry, so edit 4140 stays disabled.
    EXPECT_EQ(Find<wxChoice>(4073)->GetSelection(), 3);
    EXPECT_TRUE(page->FindWindow(4139)->IsEnabled());
    EXPECT_EQ(TextOf(4139), L"110");
    EXPECT_EQ(Find<wxChoice>(4081)->GetSelection(), 2);
    EXPECT_FALSE(page->FindWindow(4140)->IsEnabled());
    EXPECT_EQ(Find<wxChoice>(1015)->GetStringSelection(), "720P");
    EXPECT_EQ(Find<wxChoice>(1013)->GetStringSelection(), "25");
    EXPECT_EQ(TextOf(1014), L"1024");
    EXPECT_TRUE(Find<wxCheckBox>(4089)->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(4090)->GetValue());
    SaveShot("stream");

    Type(1010, "0");
    PressSetByKey();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], L"A stream parameter is missing or out of range.");
    // A refused set moves the focus to the edit at fault.
    EXPECT_EQ(wxWindow::FindFocus(), page->FindWindow(1010));
    EXPECT_TRUE(terminal.SetLists().empty());

    Type(1010, "1000");
    Choose(4081, Lang(18120)); // stored stream to a custom mode
    EXPECT_TRUE(page->FindWindow(4140)->IsEnabled());
    // 99 is refused as a custom mode, while 110 above and 127 below are accepted.
    Type(4140, "99");
    PressSetByKey();
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(wxWindow::FindFocus(), page->FindWindow(4140));

    Type(4140, "127");
    Type(1017, "2048");
    PressSetByKey();
    // Still two tips, so this third press was accepted.
    ASSERT_EQ(tips.size(), 2u);
    // One item, its four-byte id and the length 19 take six bytes, hence the 6 added to each
    // record offset below. Numbers are big-endian: 1000 is 0x03E8 at offsets 2 and 3.
    Bytes expected = {1, 0, 0, 0, 0x75, 19};
    expected.insert(expected.end(), kStreamParam.begin(), kStreamParam.end());
    expected[6 + 2] = 0x03; // 1000
    expected[6 + 3] = 0xE8;
    expected[6 + 9] = 127;
    // The stored bit rate fills offsets 14 to 17, and going from 512 (0x0200) to 2048 (0x0800)
    // changes only offset 16.
    expected[6 + 16] = 0x08; // 2048
    EXPECT_EQ(terminal.LastSetList(), expected);
}

TEST_F(StreamPageWindowTest, SetBeforeAnyAnswerIsRefused)
{
    // Without this parameter the terminal has no record to fill the page with, so the set must not
    // send made-up values.
    terminal.RemoveParam(0x0075);
    OpenPage(3005, 23);
    PressSetByKey();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Lang(18124));
    EXPECT_TRUE(terminal.SetLists().empty());
}

TEST_F(StreamPageWindowTest, PerChannelPageShowsEntriesAndSetsTheThreshold)
{
    OpenThreeChannels();
    // The index equals the channel count, since the list starts at 0. The third row shows channel
    // 5 and the unused fourth is disabled.
    EXPECT_EQ(Find<wxChoice>(4167)->GetSelection(), 3);
    EXPECT_EQ(TextOf(4149), L"5");
    EXPECT_EQ(TextOf(4152), L"0");
    EXPECT_TRUE(page->FindWindow(4151)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(4154)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(4152)->IsEnabled());
    EXPECT_EQ(TextOf(4169), L"20");
    SaveShot("stream_channels");

    Type(4169, "99");
    PressSetByKey();
    const Bytes set = terminal.LastSetList();
    // Six header bytes, the count byte and 60 bytes of entries make 67, and the threshold item
    // adds four id bytes, a length and a value: 73.
    ASSERT_EQ(set.size(), 20u * 3 + 13);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 8), (Bytes{2, 0, 0, 0, 0x77, 61, 3, 1}));
    EXPECT_EQ(Bytes(set.end() - 6, set.end()), (Bytes{0, 0, 0, 0x79, 1, 0x63}));
    EXPECT_TRUE(tips.empty());
}

TEST_F(StreamPageWindowTest, ChannelDialogCancelledByItsTitleBarKeepsTheEntry)
{
    OpenThreeChannels();
    auto* alone = dynamic_cast<CDlgVideoPararmAlone*>(page);
    ASSERT_NE(alone, nullptr);
    std::wstring shownKeyFrame;
    WhileChannelDialogRuns([&](CDlgPopupContain* dialog) {
        // Read while the dialog is still open, to show that it was loaded with the channel's
        // record.
        shownKeyFrame = dialog->Content()->ReadView().live.keyFrame;
        // The title bar's exit button as its click reports it (the test
        // program has no theme pictures to give the button a size to click).
        CCxButton* exit = dialog->GetTitleBar()->GetExitButton();
        wxCommandEvent click(wxEVT_BUTTON, exit->GetId());
        click.SetEventObject(exit);
        exit->ProcessWindowEvent(click);
    });
    // The click opens the modal dialog, so the timer has to be armed before it.
    Click(page->FindWindow(4148)); // channel 2
    ASSERT_TRUE(window_test::WaitUntil([&] { return !shownKeyFrame.empty(); }, 10000));
    EXPECT_EQ(shownKeyFrame, L"50");
    EXPECT_EQ(alone->Table().entries[1].logical, 2);
    EXPECT_EQ(alone->Table().entries[1].record.liveFrameRate, 25);
}

TEST_F(StreamPageWindowTest, ChannelDialogSavedTakesTheRecordButNotTheChannelNumber)
{
    OpenThreeChannels();
    auto* alone = dynamic_cast<CDlgVideoPararmAlone*>(page);
    ASSERT_NE(alone, nullptr);
    int result = 0;
    WhileChannelDialogRuns([&](CDlgPopupContain* dialog) {
        // SetSelection sends no event, so the new rate reaches the table only when the dialog's
        // content is read on saving. Index 9 is 10 fps, as the list starts at 1.
        dynamic_cast<wxChoice*>(dialog->Content()->FindWindow(1013))->SetSelection(9); // 10 fps
        // What the stream page's save button posts after its checks.
        wnd::Post(dialog->GetTargetId(), UM_CFG_POPUP_CLOSE, 1, 0);
    });
    // Returns only after the dialog has closed, which the callback brings about from the modal
    // loop.
    result = alone->OpenChannelDialog(2);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(alone->Table().entries[2].logical, 5);
    EXPECT_EQ(alone->Table().entries[2].record.liveFrameRate, 10);
    EXPECT_EQ(alone->Table().entries[2].record.liveMode, 110);
    PressSetByKey();
    const Bytes set = terminal.LastSetList();
    ASSERT_EQ(set.size(), 20u * 3 + 13);
    // Entries start at byte 7, so the third is at 47. Its record follows the channel number, with
    // the live frame rate at record offset 4, byte 52.
    EXPECT_EQ(set[7 + 40], 5);
    EXPECT_EQ(set[7 + 40 + 1 + 4], 10);
}

TEST_F(StreamPageWindowTest, OperatorsChangesToTheChannelTableAreWritten)
{
    OpenThreeChannels();
    auto* alone = dynamic_cast<CDlgVideoPararmAlone*>(page);
    ASSERT_NE(alone, nullptr);
    // Channel 2 to 10 fps, confirmed with the dialog's own save button.
    bool saved = false;
    WhileChannelDialogRuns([&](CDlgPopupContain* dialog) {
        wxWindow* save = dialog->Content()->FindWindow(4141);
        if (!save || !save->IsShownOnScreen()) {
            ADD_FAILURE() << "the channel dialog shows no save button";
            // The dialog must be closed on this path too, or OpenChannelDialog would never return
            // and the test would hang.
            wnd::Post(dialog->GetTargetId(), UM_CFG_POPUP_CLOSE, 0, 0);
            return;
        }
        dynamic_cast<wxChoice*>(dialog->Content()->FindWindow(1013))->SetSelection(9);
        Click(save);
        saved = window_test::WaitUntil([&] { return !dialog->IsModal(); }, 5000);
        // If the click did not end the modal loop, a close message with result 0 does, so the test
        // fails instead of hanging.
        if (!saved)
            wnd::Post(dialog->GetTargetId(), UM_CFG_POPUP_CLOSE, 0, 0);
    });
    EXPECT_EQ(alone->OpenChannelDialog(1), IDOK);
    EXPECT_TRUE(saved);
    EXPECT_EQ(alone->Table().entries[1].record.liveFrameRate, 10);

    // Two channels left, the first renumbered.
    Choose(4167, "2");
    Type(4144, "9");
    PressSetByKey();
    EXPECT_TRUE(tips.empty());
    const Bytes set = terminal.LastSetList();
    ASSERT_EQ(set.size(), 20u * 2 + 13);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 8), (Bytes{2, 0, 0, 0, 0x77, 41, 2, 9}));
    // The second entry starts at byte 27 and keeps channel 2, and byte 32 carries the 10 fps saved
    // in the dialog.
    EXPECT_EQ(set[7 + 20], 2);
    EXPECT_EQ(set[7 + 20 + 1 + 4], 10);
    EXPECT_EQ(Bytes(set.end() - 6, set.end()), (Bytes{0, 0, 0, 0x79, 1, 20}));

    // A row enabled but never set up, or a channel number that does not fit
    // a byte, stops the set with the page's refusal.
    terminal.ClearLog();
    Type(4144, "300");
    PressSetByKey();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Lang(18124));
    EXPECT_EQ(wxWindow::FindFocus(), page->FindWindow(4144));
    Type(4144, "9");
    Choose(4167, "4");
    // The fourth row now has a channel number but no record behind it, which is what the set must
    // refuse.
    Type(4152, "7");
    PressSetByKey();
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_TRUE(terminal.SetLists().empty());
}

TEST_F(StreamPageWindowTest, EnterAndEscapeDoNothingOnTheStreamPage)
{
    terminal.SetParam(0x0075, kStreamParam);
    OpenPage(3005, 23);
    Type(1014, "77");
    // Type leaves the focus in edit 1014, so both keys go through a control of the page, where a
    // dialog might take them as confirm or cancel.
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    sim.Char(WXK_ESCAPE);
    window_test::Pump(100);
    EXPECT_TRUE(page->IsShownOnScreen());
    EXPECT_EQ(TextOf(1014), L"77");
    EXPECT_TRUE(terminal.SetLists().empty());
}
