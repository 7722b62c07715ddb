// The library's management window as a real window over recordings the
// library wrote: listed by vehicle and channel with their time and size,
// narrowed by a click in the tree, played, their folder opened, and deleted
// only after the question is answered yes, losing nothing else.
#include "base/media_tags.h"
#include "components/librecstore/manage/rec_manage_window.h"
#include "components/librecstore/manage/rec_player_window.h"
#include "components/librecstore/recstore.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "testsupport/media_units.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rec_manage_window_test {

using recstore::RecManageWindow;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Answers every message box with a fixed button and keeps its text.
class AnswerMessageBoxes : public wxModalDialogHook {
public:
    // The hook works from construction to the end of its scope, so a test can answer No in one
    // block and Yes in the next.
    explicit AnswerMessageBoxes(int answer) : m_answer(answer) { Register(); }
    ~AnswerMessageBoxes() override { Unregister(); }
    std::vector<wxString> asked;

protected:
    // wx calls this before it shows a modal dialog. A result other than wxID_NONE is taken as the
    // dialog's answer and the dialog never appears, while wxID_NONE lets dialogs that are not
    // message boxes open as usual.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            asked.push_back(box->GetMessage());
            return m_answer;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

// Gives each test its own data folder, an initialised library and a visible parent frame. Record
// fills the library through its public calls, OpenWindow shows the window over the result, and the
// Click helpers drive it with real input and wait until the click has taken effect.
class RecManageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
        m_units = media::SplitAccessUnits(media::ReadFileBytes(std::string(TEST_MEDIA_DIR) + "/h264_320x240_50f.h264"),
                                          false);
        ASSERT_FALSE(m_units.empty());
        m_frame = new wxFrame(nullptr, wxID_ANY, "program", wxPoint(10, 10), wxSize(300, 200));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        // The opener belongs to the class and not to one window, and a test may have set one that
        // refers to its own local variables, so it must not stay for the next test.
        RecManageWindow::SetFolderOpener({});
        // Recordings left open have to be closed while the library is still initialised.
        for (RECSTORE_HANDLE handle : m_open)
            RECSTORE_CloseRecHandle(handle);
        // Destroy only queues a top-level window for deletion. Pumping events lets the deletion
        // happen before the library goes down.
        m_frame->Destroy();
        Pump(50);
        RECSTORE_UnInitialize();
    }

    // A recording of the device's channel with the test video; left open (being written) when asked.
    std::wstring Record(const wchar_t* device, const char* plate, int channel, int alarmType, bool leaveOpen = false)
    {
        RECSTORE_HANDLE handle = nullptr;
        // ASSERT_ macros return without a value, so helpers that return something can only use
        // EXPECT_ and leave it to the test to stop.
        EXPECT_EQ(RECSTORE_OpenRecHandle(device, 1, channel, alarmType, &handle), 0);
        RECSTORE_SetPlateAndAlarm(handle, plate, "");
        // The stamp starts at 2^32 so that both halves matter: the first unit is passed as low 0
        // and high 1, the second as low 40000 and high 1.
        uint64_t stamp = 0x100000000ull;
        for (const media::AccessUnit& unit : m_units) {
            RECSTORE_InputRecData(handle, unit.data.data(), static_cast<int>(unit.data.size()),
                                  unit.key ? kTagKeyVideo : kTagVideo, static_cast<uint32_t>(stamp),
                                  static_cast<uint32_t>(stamp >> 32));
            stamp += 40000;
        }
        // The name is asked for while the handle is still open, since the handle is what
        // identifies the recording.
        wchar_t name[RECSTORE_NAME_SIZE] = {};
        RECSTORE_GetFileName(handle, name);
        if (leaveOpen)
            m_open.push_back(handle);
        else
            RECSTORE_CloseRecHandle(handle);
        return name;
    }

    // Returns null after a recorded failure when no window came up, so callers check the result
    // first. It may be called again while a window is open; the folder test relies on getting the
    // same window back.
    RecManageWindow* OpenWindow()
    {
        int options = 0;
        EXPECT_EQ(RECSTORE_ManageRec(m_frame, &options), 0);
        RecManageWindow* window = RecManageWindow::Current();
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
        }
        Pump(100);
        return window;
    }

    // The tree item whose text starts with prefix, below parent.
    static wxTreeItemId Item(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& prefix)
    {
        // The cookie carries the position between the two calls. Only direct children are visited,
        // so finding a channel takes one call for the vehicle below the root and a second one
        // below that vehicle.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie))
            if (tree->GetItemText(child).StartsWith(prefix))
                return child;
        return {};
    }

    // A failed ASSERT_ in this and the other Click helpers leaves only the helper. The failure is
    // recorded, but the calling test goes on with its next line.
    static void ClickItem(wxTreeCtrl* tree, const wxTreeItemId& item)
    {
        ASSERT_TRUE(item.IsOk());
        wxRect rect;
        // The last argument asks for the rectangle of the label alone instead of the whole row, so
        // a point 4 pixels in from its left edge lands on the text.
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        ClickAt(tree, rect.GetPosition() + wxPoint(4, rect.height / 2));
        ASSERT_TRUE(WaitUntil([&] { return tree->GetSelection() == item; }, 3000));
    }

    static void ClickRow(wxListCtrl* list, long row)
    {
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect));
        ClickAt(list, rect.GetPosition() + wxPoint(20, rect.height / 2));
        // The click arrives through the event loop, so the selection is waited for; the buttons
        // pressed next act on it.
        ASSERT_TRUE(WaitUntil([&] { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }, 3000));
    }

    static void ClickButton(RecManageWindow* window, int id)
    {
        wxWindow* button = window->FindWindow(id);
        ASSERT_NE(button, nullptr);
        // A click on a disabled or hidden button would do nothing and the test would fail later at
        // a less telling place, so readiness is checked here and a failure prints the id.
        ASSERT_TRUE(WaitUntil([&] { return button->IsEnabled() && button->IsShownOnScreen(); }, 3000)) << id;
        ClickAt(button);
    }

    static bool Exists(const std::wstring& path) { return std::filesystem::exists(std::filesystem::path(path)); }

    // The order of these two members matters: m_env takes its value from m_data, and being
    // destroyed first it lets go of the folder's path before the folder object goes. Both exist
    // before SetUp initialises the library.
    TempFolder m_data{"rec-manage"};
    ScopedEnv m_env{"XDG_DATA_HOME", m_data.Path().c_str()};
    std::vector<media::AccessUnit> m_units;
    // Handles that Record left open for a test; TearDown closes them.
    std::vector<RECSTORE_HANDLE> m_open;
    wxFrame* m_frame = nullptr;
};

TEST_F(RecManageWindowTest, ListsTheRecordingsByVehicleAndChannelAndAClickNarrowsThem)
{
    // Channels are numbered from 0 in the library calls and from 1 in the tree, so these two
    // recordings appear as Channel 1 and Channel 2 of the same vehicle.
    const std::wstring bus1 = Record(L"1001", "Bus 7", 0, 0);
    const std::wstring bus2 = Record(L"1001", "Bus 7", 1, 0);
    // The alarm type decides the kind column: 0 is shown as Normal, and the 5 used here as Alarm.
    const std::wstring van = Record(L"2002", "Van", 0, 5);
    RecManageWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Only the count is compared, because the rest of the summary is not fixed by this test.
    EXPECT_TRUE(window->GetSummaryText().StartsWith("3 files, ")) << window->GetSummaryText();

    wxTreeCtrl* tree = window->GetTree();
    const wxTreeItemId bus = Item(tree, tree->GetRootItem(), "Bus 7 (1001) - 2 files");
    ASSERT_TRUE(bus.IsOk());
    ASSERT_TRUE(Item(tree, tree->GetRootItem(), "Van (2002) - 1 file").IsOk());
    EXPECT_TRUE(Item(tree, bus, "Channel 1 - 1 file").IsOk());
    EXPECT_TRUE(Item(tree, bus, "Channel 2 - 1 file").IsOk());
    EXPECT_EQ(window->GetFileList()->GetItemCount(), 3);

    ClickItem(tree, Item(tree, bus, "Channel 2"));
    wxListCtrl* list = window->GetFileList();
    ASSERT_EQ(list->GetItemCount(), 1);
    const std::string name = std::filesystem::path(bus2).filename().string();
    EXPECT_EQ(list->GetItemText(0, RecManageWindow::kColFile), wxString::FromUTF8(name));
    const long long size = static_cast<long long>(std::filesystem::file_size(std::filesystem::path(bus2)));
    EXPECT_EQ(list->GetItemText(0, RecManageWindow::kColSize), recstore::SizeText(size));
    // Row 0 of the list is compared with element 0 of GetShownFiles, which must describe the same
    // recording. The deletion test relies on that match to find its rows.
    EXPECT_EQ(list->GetItemText(0, RecManageWindow::kColStart),
              recstore::TimeText(window->GetShownFiles()[0].start));
    EXPECT_EQ(list->GetItemText(0, RecManageWindow::kColKind), "Normal");

    // Choosing another vehicle replaces the earlier channel choice instead of narrowing it
    // further; otherwise no row would be left.
    ClickItem(tree, Item(tree, tree->GetRootItem(), "Van"));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, RecManageWindow::kColKind), "Alarm");
    (void)bus1;
    (void)van;
}

TEST_F(RecManageWindowTest, DeletionAsksFirstAndTakesOnlyThatRecording)
{
    const std::wstring first = Record(L"1001", "Bus 7", 0, 0);
    const std::wstring second = Record(L"1001", "Bus 7", 1, 0);
    const std::wstring writing = Record(L"1001", "Bus 7", 2, 0, true);
    RecManageWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    wxListCtrl* list = window->GetFileList();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Row numbers shift after a deletion, so the row is looked up by path before each use instead
    // of being kept. The result is -1 if the path is not shown.
    const auto rowOf = [&](const std::wstring& path) {
        const std::vector<recstore::RecordingFile>& shown = window->GetShownFiles();
        for (size_t i = 0; i < shown.size(); ++i)
            if (wxString::FromUTF8(shown[i].path.c_str()) == wxString(path))
                return static_cast<long>(i);
        return -1L;
    };
    // A recording that is still open shows this in place of its kind, although its alarm type is
    // 0.
    EXPECT_EQ(list->GetItemText(rowOf(writing), RecManageWindow::kColKind), "Recording");

    {
        AnswerMessageBoxes no(wxID_NO);
        ClickRow(list, rowOf(first));
        ClickButton(window, RecManageWindow::kIdDelete);
        ASSERT_TRUE(WaitUntil([&] { return !no.asked.empty(); }, 5000));
        // The question has to name the file, so that the user can tell what would be lost.
        EXPECT_TRUE(no.asked[0].Contains(std::filesystem::path(first).filename().string())) << no.asked[0];
        EXPECT_TRUE(Exists(first));
        EXPECT_EQ(window->GetStatusText(), "Nothing was deleted.");
    }
    {
        AnswerMessageBoxes yes(wxID_YES);
        ClickRow(list, rowOf(first));
        ClickButton(window, RecManageWindow::kIdDelete);
        ASSERT_TRUE(WaitUntil([&] { return !Exists(first); }, 5000));
        EXPECT_TRUE(Exists(second));
        EXPECT_TRUE(Exists(writing));
        // The list may catch up a little after the file has gone from the disk, so its count is
        // waited for.
        ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2; }, 3000));
        EXPECT_TRUE(window->GetStatusText().StartsWith("Deleted ")) << window->GetStatusText();

        // The file being written stays, and the window says why.
        ClickRow(list, rowOf(writing));
        // The Yes answer is still in force here, so even a confirmed deletion must leave the open
        // recording alone.
        ClickButton(window, RecManageWindow::kIdDelete);
        ASSERT_TRUE(WaitUntil([&] { return window->GetStatusText().Contains("being recorded"); }, 5000))
            << window->GetStatusText();
        EXPECT_TRUE(Exists(writing));
        EXPECT_EQ(list->GetItemCount(), 2);
    }
}

TEST_F(RecManageWindowTest, PlayShowsTheRecordingAndABrokenFileSaysItCannotBePlayed)
{
    const std::wstring good = Record(L"1001", "Bus 7", 0, 0);
    // A file with a recording's name that holds no recording.
    const std::filesystem::path broken =
        std::filesystem::path(good).parent_path() / "1001_Bus 7-250101-000000-000100-20010200.zrec";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the window lists the folder.
    std::ofstream(broken) << "not a recording";
    RecManageWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    wxListCtrl* list = window->GetFileList();
    // Both files are listed: the broken one gets its row despite its content and is turned down
    // only when played.
    ASSERT_EQ(list->GetItemCount(), 2);
    // The order of the two rows is not assumed. With two rows the broken file is at 1 - goodRow.
    const long goodRow = wxString::FromUTF8(window->GetShownFiles()[0].path.c_str()) == wxString(good) ? 0 : 1;

    ClickRow(list, goodRow);
    ClickButton(window, RecManageWindow::kIdPlay);
    ASSERT_TRUE(WaitUntil([&] { return window->GetPlayer() != nullptr; }, 5000)) << window->GetStatusText();
    recstore::RecPlayerWindow* player = window->GetPlayer();
    // These are EXPECT_ checks so that the player is still closed below when one of them fails.
    EXPECT_TRUE(WaitUntil([&] { return player->HasPicture(); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return player->IsEnded(); }, 20000));
    player->Close();
    ASSERT_TRUE(WaitUntil([&] { return window->GetPlayer() == nullptr; }, 5000));

    ClickRow(list, 1 - goodRow);
    ClickButton(window, RecManageWindow::kIdPlay);
    ASSERT_TRUE(WaitUntil([&] { return window->GetStatusText().Contains("cannot be played"); }, 5000))
        << window->GetStatusText();
}

TEST_F(RecManageWindowTest, OpenFolderOpensTheChosenRecordingsFolderOrSaysWhyNot)
{
    std::vector<std::string> opened;
    // Stands in for the desktop's file manager: it notes the folder and reports success. It refers
    // to the local vector, which therefore has to outlive every click made here.
    RecManageWindow::SetFolderOpener([&](const std::string& folder) {
        opened.push_back(folder);
        return true;
    });
    const std::wstring file = Record(L"1001", "Bus 7", 0, 0);
    RecManageWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ClickRow(window->GetFileList(), 0);
    ClickButton(window, RecManageWindow::kIdOpenFolder);
    ASSERT_TRUE(WaitUntil([&] { return !opened.empty(); }, 3000));
    // Appending an empty name adds a trailing separator. Paths are compared element by element, so
    // "/a/b/" and "/a/b" differ and the window has to pass the folder with the separator.
    EXPECT_EQ(std::filesystem::path(opened[0]), std::filesystem::path(file).parent_path() / "");

    // Without an initialised library there is nothing to list or open, and the window says so.
    RECSTORE_UnInitialize();
    // The call still succeeds with the library down and gives back the window that is already
    // open, now with its content renewed.
    ASSERT_EQ(OpenWindow(), window);
    EXPECT_EQ(window->GetFileList()->GetItemCount(), 0);
    EXPECT_EQ(window->GetSummaryText(), "No recording folder: local recording has not been set up.");
    ClickButton(window, RecManageWindow::kIdOpenFolder);
    ASSERT_TRUE(WaitUntil([&] { return window->GetStatusText() == "There is no recording folder to open."; }, 3000))
        << window->GetStatusText();
    // Still the one entry from the first click: the second click must not reach the opener.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace rec_manage_window_test
