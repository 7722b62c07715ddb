// The download task query and entry windows as real windows over the model
// of a loopback platform server's fleet and its task store: a query page by
// page, an add refused by the platform leaving the list alone, an accepted
// add appended, and the screenshots of both windows.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/devices/tasks/dlg_add_task.h"
#include "tarvenor/devices/tasks/dlg_task_query.h"
#include "tarvenor/devices/tasks/dlg_vehicle_task.h"
#include "tarvenor/devices/tasks/vehicle_task_rules.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/dload_task_store.h"

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <filesystem>

namespace dload_task_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Creating the folder first lets the capture write its file on a fresh build tree. The name
// follows the folder directly, so the folder must end with a separator.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Each test starts logged in, with the fleet model loaded from the simulated server and 22 tasks
// in that server's store. Of these, 21 belong to vehicle 1, one more than a page of 20 holds, and
// the last belongs to another device and must not turn up in the query.
class DloadTaskWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The theme's list colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_sim = StartSim("127.0.0.1", 3);
        ASSERT_TRUE(m_sim);
        // The model is filled from the server's own fleet, so that vehicle ids and device numbers
        // agree on both sides.
        ASSERT_TRUE(sim_model::Load(m_sim->GetFleet()));
        SVRLINK_RegLoginMsg(&m_loginCode,
                            [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        // The return value covers the start of the login; the code stored by the callback tells
        // when it has succeeded.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }));
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(1);
        ASSERT_NE(vehicle, 0);
        // The window is given the vehicle id 1, while the stored tasks carry a device number.
        // Looking the number up here ties the two together.
        m_idno = COMMONVEHICLE_GetVehicleIDNOForChar(vehicle);
        // 21 tasks of today for the vehicle, one for another.
        dload_task::TaskInput in;
        // The tasks are dated today because the tests leave the dates of the query window
        // untouched.
        in.day = platform::GetLocalTime();
        in.endTime.wHour = 23;
        for (int i = 0; i < 22; ++i) {
            // Numbers 0 to 20 go to the vehicle and number 21 to the other device. Labels count
            // from 0 and list rows from 1, so row 21 shows task 20.
            in.idno = i < 21 ? m_idno : std::string("other");
            in.label = L"task " + std::to_wstring(i);
            m_sim->DloadTasks().Put(dload_task::BuildRecord(in));
        }
    }
    // The window goes first and its deletion is pumped through before the server stops, so no open
    // window outlives the server it talks to. The base class clears up last.
    void TearDown() override
    {
        if (m_dlg)
            m_dlg->Destroy();
        Pump(50);
        m_sim.reset();
        LoginEnvFixture::TearDown();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    std::atomic<int> m_loginCode{-1};
    std::string m_idno;
    // Set by the test that opens the query window; TearDown skips it when it is null.
    CDlgTaskQuery* m_dlg = nullptr;
};

TEST_F(DloadTaskWindowTest, PagesRefusedAndAcceptedAdds)
{
    m_dlg = new CDlgTaskQuery(nullptr);
    // The vehicle is set before the window is shown and before the query uses it.
    m_dlg->m_nVehicleId = 1;
    m_dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->IsShownOnScreen(); }));
    EXPECT_FALSE(m_dlg->GetButton(CDlgTaskQuery::IDC_NEXT)->IsEnabled());

    window_test::ClickAt(m_dlg->GetButton(CDlgTaskQuery::IDC_QUERY));
    // The row count is part of the condition because the window may not be busy yet when the click
    // has just been made. Waiting on the busy state alone could end before the query began.
    ASSERT_TRUE(WaitUntil([&] { return !m_dlg->IsBusy() && m_dlg->GetRows().size() == 20; }));
    // The total counts the vehicle's 21 tasks over all pages, while the rows hold the 20 of this
    // page. The other device's task is in neither.
    EXPECT_EQ(m_dlg->GetTotal(), 21);
    EXPECT_EQ(m_dlg->GetList()->GetItemText(0, 0), "1");
    EXPECT_EQ(m_dlg->GetList()->GetItemText(0, 3), "task 0");
    EXPECT_TRUE(m_dlg->GetButton(CDlgTaskQuery::IDC_NEXT)->IsEnabled());
    EXPECT_FALSE(m_dlg->GetButton(CDlgTaskQuery::IDC_PREVIOUS)->IsEnabled());
    const std::string path = Shot("dload_task_query.png");
    ASSERT_TRUE(CaptureWindowPng(m_dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // The second page: the 21st task, numbered from 21.
    window_test::ClickAt(m_dlg->GetButton(CDlgTaskQuery::IDC_NEXT));
    // A new page replaces the old rows instead of adding to them, so 21 - 20 = 1 row is left.
    ASSERT_TRUE(WaitUntil([&] { return !m_dlg->IsBusy() && m_dlg->GetRows().size() == 1; }));
    EXPECT_EQ(m_dlg->GetList()->GetItemText(0, 0), "21");
    EXPECT_EQ(m_dlg->GetList()->GetItemText(0, 3), "task 20");
    EXPECT_FALSE(m_dlg->GetButton(CDlgTaskQuery::IDC_NEXT)->IsEnabled());
    EXPECT_TRUE(m_dlg->GetButton(CDlgTaskQuery::IDC_PREVIOUS)->IsEnabled());

    // The add window is filled and confirmed from inside its modal loop.
    CDlgAddTask* open = nullptr;
    std::wstring label;
    bool shot = false;
    // The hook just notes the window. Filling it in is left to the timer, which waits until the
    // window is really on the screen and can be clicked.
    m_dlg->SetAddHook([&](CDlgAddTask& add) { open = &add; });
    wxTimer driver;
    // One driver serves both adds: label is captured by reference, so each add types whatever the
    // test has put there last.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (open == nullptr || !open->IsShownOnScreen())
            return;
        CDlgAddTask* add = open;
        // The pointer is cleared before the click, because the timer keeps firing and a later tick
        // would otherwise fill in and confirm the same window again.
        open = nullptr;
        add->GetLabelEdit()->ChangeValue(label);
        // Index 3 in the window is stored as record type 4, as the check on the stored record at
        // the end of the test shows.
        add->SelectRecordType(3);
        // One picture of the window is enough, so the second add skips the capture.
        if (!shot) {
            shot = true;
            const std::string addPath = Shot("dload_task_add.png");
            EXPECT_TRUE(CaptureWindowPng(add, addPath));
            EXPECT_TRUE(gallery_checks::IsRealPicture(addPath));
        }
        window_test::ClickAt(add->GetOkButton());
    });
    driver.Start(50);

    m_sim->DloadTasks().Refuse(true);
    label = L"refused";
    window_test::ClickAt(m_dlg->GetButton(CDlgTaskQuery::IDC_ADD));
    // Message 69515 marks the refused add and 69514 the accepted one, which keeps the two waits
    // from being satisfied by each other's result.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetLastMessage() == 69515 && !m_dlg->IsBusy(); }));
    EXPECT_EQ(m_dlg->GetRows().size(), 1u);
    // The store still holds the 21 + 1 tasks put there by SetUp, so the refusal left no trace on
    // the server either.
    EXPECT_EQ(m_sim->DloadTasks().Tasks().size(), 22u);

    m_sim->DloadTasks().Refuse(false);
    label = L"accepted";
    window_test::ClickAt(m_dlg->GetButton(CDlgTaskQuery::IDC_ADD));
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetLastMessage() == 69514 && !m_dlg->IsBusy(); }));
    driver.Stop();
    // The accepted task joins the one row of the second page, so it stands at index 1.
    ASSERT_EQ(m_dlg->GetRows().size(), 2u);
    EXPECT_EQ(m_dlg->GetList()->GetItemText(1, 3), "accepted");
    const std::vector<DloadTaskRecord> stored = m_sim->DloadTasks().Tasks();
    ASSERT_EQ(stored.size(), 23u);
    EXPECT_STREQ(stored.back().szLabel, "accepted");
    EXPECT_EQ(stored.back().nRecordType, 4);
    EXPECT_EQ(std::string(stored.back().szDevIDNO), m_idno);
}

// The vehicle task list: OK stays off until a row is clicked; a reload
// message of another kind changes nothing; OK hands on the clicked task.
TEST_F(DloadTaskWindowTest, VehicleTaskListHandsOnTheClickedTask)
{
    // This window is kept in a local because TearDown looks after m_dlg alone; the test destroys
    // it itself at the end.
    auto* list = new CDlgVehicleTask(nullptr);
    std::vector<int32_t> chosen;
    list->SetChosen([&](const VehicleTaskRecord& task) { chosen.push_back(task.nTaskId); });
    std::vector<VehicleTaskRecord> source(2);
    for (size_t i = 0; i < source.size(); ++i) {
        // The records are plain C structures. Clearing them makes the numbers not set below 0 and
        // the texts empty.
        std::memset(&source[i], 0, sizeof source[i]);
        // The two records get the ids 40 and 41 and the device numbers 10001 and 10002, so a
        // mix-up of rows would show in both.
        source[i].nTaskId = static_cast<int32_t>(40 + i);
        std::snprintf(source[i].szDevIDNO, sizeof source[i].szDevIDNO, "1000%zu", i + 1);
    }
    list->SetTaskSource([&] { return source; });
    list->Show();
    list->SetVehicle(VehicleTaskRequest{"Vehicle 1"});
    // The vehicle is changed before any list has arrived. Neither call fills the table; the rows
    // come with the ready message.
    list->SetVehicle(VehicleTaskRequest{"Vehicle 2"});
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }));
    EXPECT_FALSE(list->GetOkButton()->IsEnabled());
    // The message's first parameter is the kind of list that is ready. The window takes 15, so 14
    // has to be ignored.
    ASSERT_TRUE(wnd::Post(list->GetTargetId(), vehicle_task::UM_TASK_LIST_READY, 14, 0));
    // The posted message must have been handled before the count is read, or an empty table would
    // just mean that it was still waiting.
    Pump(50);
    EXPECT_EQ(list->GetTable()->GetItemCount(), 0);
    ASSERT_TRUE(wnd::Post(list->GetTargetId(), vehicle_task::UM_TASK_LIST_READY, 15, 0));
    ASSERT_TRUE(WaitUntil([&] { return list->GetTable()->GetItemCount() == 2; }));
    EXPECT_EQ(list->GetTable()->GetItemText(1, 5), "10002");

    wxRect rect;
    ASSERT_TRUE(list->GetTable()->GetItemRect(1, rect, LVIR_BOUNDS));
    // The click lands 30 pixels in from the left edge of the second row and at half its height,
    // clear of the neighbouring rows.
    window_test::ClickAt(list->GetTable(), rect.GetPosition() + wxPoint(30, rect.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return list->GetOkButton()->IsEnabled(); }));
    const std::string path = Shot("vehicle_task_list.png");
    ASSERT_TRUE(CaptureWindowPng(list, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    window_test::ClickAt(list->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !chosen.empty(); }));
    // The second row has index 1, so its task id is 40 + 1 = 41. Comparing the whole list also
    // shows that OK handed the task on once.
    EXPECT_EQ(chosen, (std::vector<int32_t>{41}));
    VehicleTaskRecord picked;
    // The selection can still be read after OK has been clicked.
    list->GetSelectedTask(picked);
    EXPECT_STREQ(picked.szDevIDNO, "10002");
    list->Destroy();
    Pump(20);
}

} // namespace dload_task_window_test
