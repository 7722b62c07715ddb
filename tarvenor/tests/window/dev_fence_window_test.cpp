// The device fence list and editor as real windows over the model of a
// loopback platform server's fleet, its fence store behind them: the list
// (an unknown device's fence skipped), a stale download end ignored, an edit
// round trip sent only to its device with its prompts unchanged, a deletion,
// and the screenshots of both windows.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/fences/dlg_dev_fence.h"
#include "tarvenor/fleet/fences/dlg_dev_fence_info.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fence_store.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/timer.h>

#include <atomic>
#include <optional>
#include <set>

namespace dev_fence_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Builds a fence with fixed alarms, speeds and hours, so tests vary only device, area and delay.
// Fence("10001", 1, 60) is the record behind the first row expected in the list test, from North
// Gate to 08:00:00 - 18:00:00.
_tagGPSDevFence Fence(const char* device, int32_t area, int32_t delay)
{
    _tagGPSDevFence f;
    // Zeroing leaves the prompts empty and the warning speed 0 unless a test fills them in.
    std::memset(&f, 0, sizeof f);
    // The device number must be shorter than the field, since strncpy writes no terminator when
    // the text fills it.
    std::strncpy(f.szDevIDNO, device, sizeof f.szDevIDNO);
    f.nAreaID = area;
    f.nAreaAlarm = kFenceAlarmInside;
    f.nSpeedAlarm = kFenceAlarmOutside;
    f.nMaxSpeed = 80;
    f.nMinSpeed = 10;
    f.nParkAlarm = kFenceAlarmInside;
    f.nParkDelay = delay;
    // Times are seconds since midnight: 8 * 3600 = 28800 is shown as 08:00:00 and 18 * 3600 =
    // 64800 as 18:00:00.
    f.nBeginSecond = 8 * 3600;
    f.nEndSecond = 18 * 3600;
    return f;
}

std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Logs the client library in to a simulated platform that holds three fences, two of them for
// devices of its fleet. The windows fetch and change these over the loopback connection, so a test
// can compare what the list shows with what the platform's store holds afterwards.
class DevFenceWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The theme's list colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_sim = StartSim("127.0.0.1", 4);
        ASSERT_TRUE(m_sim);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
        ASSERT_TRUE(sim_model::Load(m_sim->GetFleet()));
        // Registered before the login starts, so its result cannot be missed. The lambda captures
        // nothing, which lets it pass as a plain function pointer, and it reaches m_loginCode
        // through the user argument.
        SVRLINK_RegLoginMsg(&m_loginCode,
                            [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        // A return of 0 only means that the login was started. Its outcome comes later through the
        // callback, hence the wait that follows.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }));
        // These ids are what a fence's nAreaID refers to: area 1 is listed as North Gate and area
        // 3 as Harbour Yard.
        const std::pair<int32_t, const char*> markers[] = {{1, "North Gate"}, {2, "Fuel Station"}, {3, "Harbour Yard"}};
        for (const auto& [id, name] : markers) {
            _tagGPSMapMarker marker{};
            marker.nID = id;
            marker.nType = 2;
            std::strcpy(marker.szName, name);
            Store()->AddMapMarker(marker);
        }
        // The only fence with prompts and a warning speed, so the edit test can tell whether a
        // round trip keeps those fields.
        _tagGPSDevFence third = Fence("10003", 3, 600);
        third.nWarnSpeed = 70;
        std::strcpy(third.szOverSpeedTip, "Slow down in the harbour");
        std::strcpy(third.szWarnSpeedTip, "Mind the harbour limit");
        std::strcpy(third.szLowSpeedTip, "Keep moving");
        // The order matters, as tests read the store by index: 10001 at 0, 77777 at 1 and 10003 at
        // 2. No device of the fleet is numbered 77777, so a full list has two rows.
        m_sim->Fences().Add({Fence("10001", 1, 60), Fence("77777", 2, 60), third});
    }
    void TearDown() override
    {
        // Still null when a test or SetUp stops before Open. The dialog has no parent, so nothing
        // else would destroy it.
        if (m_dlg != nullptr)
            m_dlg->Destroy();
        Pump(20);
        // The responder of the delete test refers to that test's locals and must not outlive them.
        SetPopupMenuResponder({});
        Store()->DeleteAllMarker();
        // Empty updates undo what sim_model::Load put into the process-wide vehicle and device
        // models, as the marker store is emptied above.
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        LoginEnvFixture::TearDown();
    }

    static CVMgrMyMapInfomation* Store() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }

    void Open()
    {
        m_dlg = new CDlgDevFence(nullptr);
        m_dlg->Show();
        WaitFilled(2);
    }
    void WaitFilled(int rows)
    {
        // Checks the finished status text along with the count, because the count alone can be
        // right too early: after an edit the list has two rows both before and after its reload.
        // On failure the status, row and record counts are printed.
        ASSERT_TRUE(WaitUntil([&] {
            return m_dlg->GetStatusText() == Text(60003) && m_dlg->GetList()->GetItemCount() == rows;
        })) << m_dlg->GetStatusText() << " " << m_dlg->GetList()->GetItemCount() << " " << m_dlg->GetRecords().size();
    }
    // Reads the first ten of the twelve columns. The tests rely on cell 0 being the number, 2 the
    // area name, 8 the parking delay and 9 the hours.
    std::vector<std::wstring> Row(int item) const
    {
        std::vector<std::wstring> cells;
        for (int column = 0; column < 10; ++column)
            cells.push_back(m_dlg->GetList()->GetItemText(item, column).ToStdWstring());
        return cells;
    }
    void DoubleClickRow(int item)
    {
        wxRect rect;
        ASSERT_TRUE(m_dlg->GetList()->GetItemRect(item, rect, LVIR_BOUNDS));
        wxUIActionSimulator mouse;
        // The simulator moves the mouse in screen coordinates, while the row's rectangle is
        // relative to the list. The pump after it lets the move be handled before the buttons are
        // pressed.
        mouse.MouseMove(m_dlg->GetList()->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2)));
        Pump(30);
        mouse.MouseDblClick();
    }
    void ClickRow(int item, bool right)
    {
        wxRect rect;
        ASSERT_TRUE(m_dlg->GetList()->GetItemRect(item, rect, LVIR_BOUNDS));
        wxUIActionSimulator mouse;
        mouse.MouseMove(m_dlg->GetList()->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2)));
        Pump(30);
        mouse.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    // Starts at -1 because 0 is the code for success, so the wait in SetUp cannot pass before the
    // callback has stored a result.
    std::atomic<int> m_loginCode{-1};
    CDlgDevFence* m_dlg = nullptr;
};

TEST_F(DevFenceWindowTest, ListSkipsUnknownDevicesAndIgnoresTheEndOfAReplacedDownload)
{
    Open();
    // Taken from the list because the fleet chooses the vehicle names. The test only requires that
    // there is one.
    const std::wstring firstName = Row(0)[1];
    EXPECT_FALSE(firstName.empty());
    EXPECT_EQ(Row(0), (std::vector<std::wstring>{L"1", firstName, L"North Gate", L"Inside", L"Outside", L"80", L"10",
                                                  L"Inside", L"60", L"08:00:00 - 18:00:00"}));
    // Numbers and item data count the skipped fence too. The second row is record 2 of the store
    // counting from 0, so it shows 3 and holds 2.
    EXPECT_EQ(Row(1)[0], L"3");
    EXPECT_EQ(Row(1)[2], L"Harbour Yard");
    EXPECT_EQ(Row(1)[8], L"600");
    EXPECT_EQ(m_dlg->GetList()->GetItemData(1), 2);
    EXPECT_EQ(m_dlg->GetList()->GetColumnCount(), 12);
    // Column 10 has no width, so it exists but is not seen, while column 9 needs room for the time
    // range.
    EXPECT_EQ(m_dlg->GetList()->GetColumnWidth(10), 0);
    EXPECT_GE(m_dlg->GetList()->GetColumnWidth(9), 130);
    const std::string path = Shot("dev_fence_list.png");
    ASSERT_TRUE(CaptureWindowPng(m_dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // A reload whose download the platform holds; meanwhile the end of the
    // first download (number 1) arrives late: the list stays as the reload left it.
    m_sim->Downloads().SetReply(6, 64, sim::DownloadReply{.fault = sim::DownloadReply::Fault::Silent});
    window_test::ClickAt(m_dlg->FindWindow(CDlgDevFence::IDC_RELOAD));
    // The stale messages may be posted only once the second download is the current one, which
    // this status text shows.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetStatusText() == Text(39803); }));
    EXPECT_EQ(m_dlg->GetList()->GetItemCount(), 0);
    // Both possible endings carry number 1, the replaced download. Taking either as current would
    // change the status text, since the second download is still pending.
    ASSERT_TRUE(wnd::Post(m_dlg->GetTargetId(), dev_fence_rules::UM_FENCE_DOWN_DONE, 1, 0));
    ASSERT_TRUE(wnd::Post(m_dlg->GetTargetId(), dev_fence_rules::UM_FENCE_DOWN_FAILED, 1, 0));
    // The expected result is that nothing changes, so there is no condition to wait for. The queue
    // is run for a while and the state is compared afterwards.
    Pump(100);
    EXPECT_EQ(m_dlg->GetStatusText(), Text(39803));
    EXPECT_EQ(m_dlg->GetList()->GetItemCount(), 0);

    // The platform answers again: the next reload fills the list.
    sim::InstallFenceDownloads(m_sim->Downloads(), m_sim->Fences());
    m_dlg->RunCommand(CDlgDevFence::kCmdReload);
    WaitFilled(2);
}

TEST_F(DevFenceWindowTest, AnEditIsSentOnlyToItsDeviceWithItsPromptsAndADeleteRemovesIt)
{
    Open();
    // Drives the editor from inside its modal loop: a refused delay first,
    // then 9999 with a changed prompt, and OK each time.
    int step = 0;
    std::wstring title;
    std::wstring shownPrompt;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The timer keeps polling. A tick does nothing while the editor is missing, not yet on
        // screen or busy sending, so each step finds the controls ready for input.
        CDlgDevFenceInfo* editor = m_dlg->GetOpenEditor();
        if (editor == nullptr || !editor->IsShownOnScreen() || editor->IsSending())
            return;
        if (step == 0) {
            // Advanced before the work is done, so a tick that arrives while this one is still
            // handling events cannot repeat the step.
            step = 1;
            title = editor->GetTitle().ToStdWstring();
            shownPrompt = editor->GetEdit(CDlgDevFenceInfo::IDC_OVER_SPEED_TIP)->GetValue().ToStdWstring();
            EXPECT_EQ(editor->GetAreaCombo()->GetStringSelection(), "Harbour Yard");
            EXPECT_EQ(editor->GetEdit(CDlgDevFenceInfo::IDC_PARK_DELAY)->GetValue(), "600");
            EXPECT_EQ(editor->GetEdit(CDlgDevFenceInfo::IDC_WARN_SPEED)->GetValue(), "70");
            // Index 2 of a radio group is the outside choice, matching the nSpeedAlarm that Fence
            // sets.
            EXPECT_TRUE(editor->GetRadio(CDlgDevFenceInfo::kGroupSpeed, 2)->GetValue());
            int hour = 0, minute = 0, second = 0;
            editor->GetStartPicker()->GetTime(&hour, &minute, &second);
            EXPECT_EQ(hour, 8);
            const std::string path = Shot("dev_fence_editor.png");
            EXPECT_TRUE(CaptureWindowPng(editor, path));
            EXPECT_TRUE(gallery_checks::IsRealPicture(path));
            // 59 is one below the accepted range of 60 to 9999, so this OK must be refused and the
            // editor stay open.
            editor->GetEdit(CDlgDevFenceInfo::IDC_PARK_DELAY)->ChangeValue("59");
            window_test::ClickAt(editor->FindWindow(IDOK));
        } else if (step == 1 && editor->GetLastTextId() == dev_fence_rules::kTextInvalidInput) {
            step = 2;
            editor->GetEdit(CDlgDevFenceInfo::IDC_PARK_DELAY)->ChangeValue("9999");
            editor->GetEdit(CDlgDevFenceInfo::IDC_OVER_SPEED_TIP)->ChangeValue("typed over");
            // Neither this speed nor the prompt typed above is expected to be sent: the store must
            // still hold 70 and the old texts afterwards.
            editor->GetEdit(CDlgDevFenceInfo::IDC_WARN_SPEED)->ChangeValue("5");
            window_test::ClickAt(editor->FindWindow(IDOK));
        }
    });
    // A way out of the modal loop. If the steps stall for 30 seconds the editor is cancelled, so
    // the test fails instead of hanging.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CDlgDevFenceInfo* editor = m_dlg->GetOpenEditor())
            editor->EndModal(IDCANCEL);
    });
    driver.Start(50);
    guard.StartOnce(30000);
    DoubleClickRow(1);
    // The double click is queued input, so the editor opens and runs inside this wait. Step 2
    // alone is not enough, as the send is still going on until the editor has closed.
    ASSERT_TRUE(WaitUntil([&] { return step == 2 && m_dlg->GetOpenEditor() == nullptr; }));
    driver.Stop();
    guard.Stop();
    EXPECT_EQ(title, L"Device fence-10003");
    EXPECT_EQ(shownPrompt, L"Slow down in the harbour");
    // One message for the refused 59 and one for the accepted send, in that order.
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(10528), Text(39012)}));

    // The list shows the edit at once; the platform holds it for 10003 alone.
    WaitFilled(2);
    EXPECT_EQ(Row(1)[8], L"9999");
    const std::vector<_tagGPSDevFence> held = m_sim->Fences().Fences();
    ASSERT_EQ(held.size(), 3u);
    // The untouched 60 of device 10001 shows that the edit did not reach the other known device.
    EXPECT_EQ(held[0].nParkDelay, 60);
    EXPECT_EQ(held[2].nParkDelay, 9999);
    EXPECT_STREQ(held[2].szDevIDNO, "10003");
    EXPECT_EQ(held[2].nWarnSpeed, 70);
    EXPECT_STREQ(held[2].szOverSpeedTip, "Slow down in the harbour");
    EXPECT_STREQ(held[2].szLowSpeedTip, "Keep moving");

    // Delete from the row's menu: the platform drops that fence, the list reloads.
    std::vector<int> offered;
    // Takes the place of the popup menu: it records the commands offered and answers with delete,
    // so no real menu waits for a choice.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        for (const PopupMenuItem& item : items)
            offered.push_back(item.command);
        return static_cast<int>(CDlgDevFence::kCmdDelete);
    });
    // The left click selects the row first, so the menu opened by the right click is about that
    // row.
    ClickRow(0, false);
    ClickRow(0, true);
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 3; }));
    EXPECT_EQ(offered, (std::vector<int>{33015, 33021, 33020, 33019}));
    EXPECT_EQ(m_messages.texts.back(), Text(39012));
    // Two fences remain at the platform, but the one for 77777 is still skipped, which leaves a
    // single row.
    WaitFilled(1);
    EXPECT_EQ(Row(0)[2], L"Harbour Yard");
    ASSERT_EQ(m_sim->Fences().Fences().size(), 2u);
    EXPECT_STREQ(m_sim->Fences().Fences()[0].szDevIDNO, "77777");
}

// One editor stays open through three presses of OK, each meeting a different answer from the
// picker. Only the last answer may change the store.
TEST_F(DevFenceWindowTest, ANewFenceGoesToThePickedVehiclesAndNoPickSendsNothing)
{
    Open();
    // The picker answers: cancelled, then nothing ticked, then vehicles 1 and 2.
    std::vector<std::optional<std::set<int>>> answers = {std::nullopt, std::set<int>{}, std::set<int>{1, 2}};
    size_t asked = 0;
    // The picker belongs to the class, not to one editor, and this one refers to locals, so it is
    // cleared once the editor has closed. Calls beyond the third answer count as cancelled and
    // never read past the vector.
    CDlgDevFenceInfo::SetVehiclePicker([&](wxWindow*) {
        return asked < answers.size() ? answers[asked++] : std::nullopt;
    });
    bool filled = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDevFenceInfo* editor = m_dlg->GetOpenEditor();
        if (editor == nullptr || !editor->IsShownOnScreen() || editor->IsSending())
            return;
        // The fields are filled on the first tick only, so the values sent at the end must have
        // survived the cancelled and the empty pick.
        if (!filled) {
            filled = true;
            EXPECT_EQ(editor->GetTitle(), Text(70218));
            EXPECT_EQ(editor->GetAreaCombo()->GetSelection(), wxNOT_FOUND);
            EXPECT_EQ(editor->GetEdit(CDlgDevFenceInfo::IDC_PARK_DELAY)->GetValue(), "60"); // 0 is outside 60 to 9999
            editor->GetAreaCombo()->SetStringSelection("Fuel Station");
            editor->GetRadio(CDlgDevFenceInfo::kGroupArea, 2)->SetValue(true);
            editor->GetEdit(CDlgDevFenceInfo::IDC_PARK_DELAY)->ChangeValue("120");
        }
        // Each OK asks the picker once; the controls come back after a cancel or an empty pick.
        if (asked < answers.size() && editor->FindWindow(IDOK)->IsEnabled())
            window_test::ClickAt(editor->FindWindow(IDOK));
    });
    // As in the edit test, the guard cancels an editor that is still open after 30 seconds.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CDlgDevFenceInfo* editor = m_dlg->GetOpenEditor())
            editor->EndModal(IDCANCEL);
    });
    driver.Start(60);
    guard.StartOnce(30000);
    // Returns only when the modal editor has closed, so the timers must already be running and the
    // results can be checked without a wait.
    m_dlg->RunCommand(CDlgDevFence::kCmdAdd);
    driver.Stop();
    guard.Stop();
    CDlgDevFenceInfo::SetVehiclePicker({});
    EXPECT_EQ(asked, 3u);
    // Three picks but two messages: the last is the successful send, and only one of the first two
    // picks says anything.
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(40048), Text(39012)}));

    // One copy per picked vehicle's device; the list reloads with them.
    const std::vector<_tagGPSDevFence> held = m_sim->Fences().Fences();
    // Three fences from SetUp plus one for each of the two picked vehicles. The new ones are
    // appended, so they are at 3 and 4.
    ASSERT_EQ(held.size(), 5u);
    EXPECT_STREQ(held[3].szDevIDNO, "10001");
    EXPECT_STREQ(held[4].szDevIDNO, "10002");
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(held[i].nAreaID, 2);
        EXPECT_EQ(held[i].nAreaAlarm, kFenceAlarmOutside);
        EXPECT_EQ(held[i].nParkDelay, 120);
        // 24 * 3600 - 1 is 23:59:59. The test never sets the end time, so this is what a new fence
        // starts with.
        EXPECT_EQ(held[i].nEndSecond, 86399);
    }
    // Five fences are held, less the one of the unknown device.
    WaitFilled(4);
}

} // namespace dev_fence_window_test
