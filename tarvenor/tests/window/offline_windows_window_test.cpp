// The offline windows as real windows over the model of a loopback platform
// server's fleet, its offline store behind them: a device's offline task
// read, given a file, set, copied to other vehicles and deleted by clicks;
// the offline configuration sent to two vehicles as an offline task; a new
// offline file uploaded from the file list's upload button; the screenshots
// of the task, file list and configuration windows.
#include "base/offline_records.h"
#include "controls/inputs/edit_browse_ctrl.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/devices/files/dlg_ofl_file.h"
#include "tarvenor/devices/files/dlg_ofl_file_add.h"
#include "tarvenor/devices/files/dlg_ofl_task.h"
#include "tarvenor/devices/files/dlg_send_offline_dev_conf.h"
#include "tarvenor/devices/files/main_device_idno.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/offline_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace offline_windows_test {
namespace {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// The model's IDNO of a vehicle's main device.
std::string Idno(int vehicleId)
{
    // The lookup may give a null pointer, and building a std::string from null is undefined, so
    // null becomes an empty string. TaskIsSetCopiedAndDeletedByClicks asserts that its own IDNO is
    // not empty before using it.
    const char* idno = MainDeviceIdno(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId));
    return idno != nullptr ? idno : "";
}

// Creates the folder first, so a capture can be written on a clean checkout. The name is appended
// as it stands, so the folder text has to end with its own separator.
std::string OfflineShot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Runs a loopback server with a fleet of four, loads that fleet into the client model and logs in.
// Message tips are collected in m_tips, and the tests use its size to tell that a server operation
// has ended.
class OfflineWindowsTest : public LoginEnvFixture {
protected:
    // The order matters: the fleet and the port come from the running simulator, and the login
    // callback is registered before the login starts so that its code cannot be missed.
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim("127.0.0.1", 4);
        ASSERT_TRUE(m_sim);
        ASSERT_TRUE(sim_model::Load(m_sim->GetFleet()));
        // The address of m_loginCode travels as the user pointer and the callback stores into it,
        // so the fixture has to outlive the login.
        SVRLINK_RegLoginMsg(&m_loginCode,
                            [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        // A return of 0 is not yet the login's outcome. That arrives through the callback, so the
        // next line waits until the stored code turns from -1 to 0.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }));
        // Answers 1 at once and keeps the text, so no test has to press a button on a tip. The
        // lambda holds this, which is why TearDown removes it.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
    }
    void TearDown() override
    {
        // Goes first because the responder points into this fixture; a tip raised later would
        // write to a destroyed vector.
        SetMsgTipResponder({});
        // Lets pending events run, such as the deferred deletion of destroyed windows, while the
        // model still holds its vehicles and devices.
        Pump(20);
        // The model is reached through free functions and is not owned by the fixture, so it is
        // emptied here; otherwise this fleet would still be there for the next test.
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
        LoginEnvFixture::TearDown();
    }

    // A file of the kind of device 10001 (the sim's devices share their kind).
    int32_t AddFile(const char* name, const char* description)
    {
        // Zeroed at the start, which the bounded copies below rely on for their terminators.
        OflFileEntry entry{};
        const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(Idno(1).c_str());
        // The four kind bytes are read from the model instead of being written as constants, so
        // the file keeps matching the device if the simulated fleet changes.
        entry.info.ucProtocol = static_cast<uint8_t>(COMMONDEV_GetDevInt(device, 9));
        entry.info.ucFactoryType = static_cast<uint8_t>(COMMONDEV_GetDevInt(device, 10));
        entry.info.ucDevType = static_cast<uint8_t>(COMMONDEV_GetDevInt(device, 3));
        entry.info.ucDevTypeEx = static_cast<uint8_t>(COMMONDEV_GetDevInt(device, 4));
        // strncpy adds no terminator when the source fills the given length. Copying at most size
        // - 1 into a zeroed array keeps the last byte zero, so a longer name is cut but still
        // terminated.
        std::strncpy(entry.info.szFileName, name, sizeof(entry.info.szFileName) - 1);
        std::strncpy(entry.info.szDescription, description, sizeof(entry.info.szDescription) - 1);
        entry.info.nFileKind = 2;
        // Yesterday at noon: inside the list's first range (which ends with today).
        const std::time_t yesterday = std::time(nullptr) - 86400;
        std::tm local{};
        localtime_r(&yesterday, &local);
        // tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124 and 2 and is
        // stored as 2024 and 3. The day of the week is left at 0.
        entry.stStored = SYSTEMTIME{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                                    0, static_cast<uint16_t>(local.tm_mday), 12, 0, 0, 0};
        // The id given by the store is what the tests later compare with a task's nFileId.
        return m_sim->Offline().AddFile(entry);
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    // Starts at -1 so that the wait for 0 in SetUp cannot pass before the callback has stored a
    // code.
    std::atomic<int> m_loginCode{-1};
    std::vector<std::wstring> m_tips;
};

// Vehicle 2 owns the task and vehicles 3 and 4 receive the copies. The set, copy and delete steps
// are each recognised as finished by the tip count reaching 1, 2 and 3, so an additional tip would
// upset the later waits.
TEST_F(OfflineWindowsTest, TaskIsSetCopiedAndDeletedByClicks)
{
    const int32_t fileId = AddFile("prompts.bin", "1.4.2,Voice prompts");
    auto* dlg = new CDlgOflTask(nullptr);
    const std::string own = Idno(2);
    ASSERT_FALSE(own.empty());
    dlg->SetDeviceIdno(own);
    // The chooser has to hand over a complete entry, because the window shows the name and version
    // from it; the loop therefore replaces this bare id with the stored record.
    OflFileEntry chosen{};
    chosen.nFileId = fileId;
    for (const OflFileEntry& file : m_sim->Offline().Files())
        if (file.nFileId == fileId)
            chosen = file;
    // Answers in place of a file selection window. It refers to locals of this test, so the window
    // must be gone before they are.
    dlg->SetFileChooser([&](wxWindow*, const std::string& idno, OflFileEntry& file) {
        EXPECT_EQ(idno, own);
        file = chosen;
        return true;
    });
    dlg->SetVehicleChooser([](wxWindow*, std::set<int>& ids) {
        ids = {3, 4};
        return true;
    });
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 10000));

    // No task on the server: the status says so and delete stays disabled.
    ASSERT_TRUE(WaitUntil([&] { return dlg->StatusText() == Text(ofl_task::kTextNoTask); }, 20000));
    // Delete needs a task and set needs a chosen file; at this point there is neither.
    EXPECT_FALSE(dlg->Button(CDlgOflTask::IDC_DELETE)->IsEnabled());
    EXPECT_FALSE(dlg->Button(CDlgOflTask::IDC_SET)->IsEnabled());

    ClickAt(dlg->Button(CDlgOflTask::IDC_GET_FILE));
    ASSERT_TRUE(WaitUntil([&] { return dlg->Button(CDlgOflTask::IDC_SET)->IsEnabled(); }, 5000));
    EXPECT_EQ(dlg->FindWindow(CDlgOflTask::IDC_FILE_NAME)->GetLabel(), "prompts.bin");
    // The description "1.4.2,Voice prompts" is split at the comma: the text before it is the
    // version number, the text after it the version name.
    EXPECT_EQ(dlg->FindWindow(CDlgOflTask::IDC_VERSION_NAME)->GetLabel(), "Voice prompts");
    EXPECT_EQ(dlg->FindWindow(CDlgOflTask::IDC_VERSION_NUMBER)->GetLabel(), "1.4.2");

    ClickAt(dlg->Button(CDlgOflTask::IDC_SET));
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == 1; }, 20000));
    EXPECT_EQ(m_tips.back(), Text(ofl_task::kTextSucceeded));
    // Asks the server's store directly, so the result does not rest on what the window claims.
    auto task = m_sim->Offline().TaskOf(own);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->nFileId, fileId);
    EXPECT_FALSE(dlg->FindWindow(CDlgOflTask::IDC_TASK_TIME)->GetLabel().empty());
    EXPECT_TRUE(dlg->Button(CDlgOflTask::IDC_DELETE)->IsEnabled());
    const std::string path = OfflineShot("offline_task.png");
    // Captured now, while the file and task fields are filled; the delete below empties them.
    ASSERT_TRUE(CaptureWindowPng(dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // Copied to vehicles 3 and 4: their main devices get the task, this one keeps its own.
    ClickAt(dlg->Button(CDlgOflTask::IDC_COPY));
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == 2; }, 20000));
    EXPECT_EQ(m_tips.back(), Text(ofl_task::kTextSucceeded));
    for (const std::string& idno : {Idno(3), Idno(4)}) {
        auto copy = m_sim->Offline().TaskOf(idno);
        ASSERT_TRUE(copy) << idno;
        EXPECT_EQ(copy->nFileId, fileId);
    }
    // Compared with the task read before the copy: an equal id shows that copying did not replace
    // the source device's own task.
    EXPECT_EQ(m_sim->Offline().TaskOf(own)->nTaskId, task->nTaskId);

    // Deleted: the texts empty, the device kept for the refresh that follows.
    ClickAt(dlg->Button(CDlgOflTask::IDC_DELETE));
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == 3; }, 20000));
    EXPECT_FALSE(m_sim->Offline().TaskOf(own));
    EXPECT_EQ(dlg->FindWindow(CDlgOflTask::IDC_FILE_NAME)->GetLabel(), "");
    ClickAt(dlg->Button(CDlgOflTask::IDC_REFRESH));
    ASSERT_TRUE(WaitUntil([&] { return dlg->StatusText() == Text(ofl_task::kTextNoTask); }, 20000));
    // Destroying a top-level window is deferred, so the loop is pumped to delete it while the
    // locals its choosers refer to still exist.
    dlg->Destroy();
    Pump(20);
}

// The file list's upload button runs the upload window modally: the file
// picked, its versions typed, OK uploads it with its information record; the
// window closes and the list shows the new file.
TEST_F(OfflineWindowsTest, UploadButtonAddsAFileTheListThenShows)
{
    const std::string local = m_folder.File("night_route.dat");
    // The temporary stream closes at the end of this statement, so the contents are on disk before
    // the upload reads them.
    std::ofstream(local, std::ios::binary) << "route data";
    auto* list = new CDlgOflFile(nullptr);
    list->SetDeviceIdno(Idno(1));
    list->Show();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen() && list->List()->IsEnabled(); }, 20000));
    ASSERT_EQ(list->List()->GetItemCount(), 0);

    bool filled = false;
    // The click on upload leads into a modal loop, so code placed after it could not fill the
    // window in. Timer events are still delivered inside that loop, which is why the polling
    // starts before the click.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgOflFileAdd* add = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if ((add = dynamic_cast<CDlgOflFileAdd*>(window)) && add->IsShownOnScreen())
                break;
        // A match leaves the loop with add set; otherwise add holds the cast of the last window,
        // which may be null or a window not yet on screen. Both cases wait for the next tick.
        if (!add || !add->IsShownOnScreen() || filled)
            return;
        // Set before the clicks and the wait below, which process events themselves and could let
        // another tick enter this handler.
        filled = true;
        poll.Stop();
        add->Browse()->SetFilePicker([&](wxWindow*, const wxString&, wxString& path) {
            path = local;
            return true;
        });
        ClickAt(add->Browse()->GetBrowseButton());
        WaitUntil([&] { return add->Browse()->GetValue() == wxString(local); }, 5000);
        add->VersionNumberEdit()->ChangeValue("3.1");
        add->VersionNameEdit()->ChangeValue("Night routes");
        ClickAt(add->FindWindow(CDlgOflFileAdd::IDC_OK));
    });
    poll.Start(100);
    // Ends a modal loop that does not finish, so that a stuck upload window fails the test instead
    // of hanging it.
    window_test::LoopRescue rescue(30000);
    ClickAt(list->FindWindow(CDlgOflFile::IDC_UPLOAD));
    // Requires that the window was filled in, that the list is enabled again after its query, and
    // that the new row is there; the rows are read only after that.
    ASSERT_TRUE(WaitUntil([&] { return filled && list->List()->IsEnabled() && list->List()->GetItemCount() == 1; },
                          20000)) << "the server holds " << m_sim->Offline().Files().size() << " files";
    poll.Stop();
    EXPECT_FALSE(rescue.Fired()) << "the upload window never closed";
    // The columns show file name, version name, version number, while the stored description puts
    // the number first: "3.1,Night routes" appears as "Night routes" in column 2 and "3.1" in
    // column 3.
    EXPECT_EQ(list->List()->GetItemText(0, 1), "night_route.dat");
    EXPECT_EQ(list->List()->GetItemText(0, 2), "Night routes");
    EXPECT_EQ(list->List()->GetItemText(0, 3), "3.1");
    const auto files = m_sim->Offline().Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].info.nFileKind, 2);
    EXPECT_EQ(OfflineFieldText(files[0].info.szDescription, sizeof(files[0].info.szDescription)), "3.1,Night routes");
    list->Destroy();
    Pump(20);
}

TEST_F(OfflineWindowsTest, FileListAndConfigurationRun)
{
    AddFile("prompts.bin", "1.4.2,Voice prompts");
    // There is no comma here, so the whole text counts as the version number and the version name
    // stays empty, as the row checks below expect.
    AddFile("route.dat", "2.0");
    auto* list = new CDlgOflFile(nullptr);
    list->SetDeviceIdno(Idno(1));
    list->Show();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return !list->IsQuerying() || list->List()->IsEnabled(); }, 20000));
    // The wait before this one also passes when no query is running; this one insists on an
    // enabled list before the rows are counted.
    ASSERT_TRUE(WaitUntil([&] { return list->List()->IsEnabled(); }, 20000));
    ASSERT_EQ(list->List()->GetItemCount(), 2);
    EXPECT_EQ(list->List()->GetItemText(1, 1), "route.dat");
    EXPECT_EQ(list->List()->GetItemText(1, 3), "2.0");
    EXPECT_EQ(list->List()->GetItemText(1, 2), "");
    // The label filter narrows the list.
    list->LabelEdit()->ChangeValue("prompts");
    // ChangeValue sends no text event, so the filter takes effect through this explicit refresh.
    list->RefreshList();
    ASSERT_TRUE(WaitUntil([&] { return list->List()->IsEnabled(); }, 20000));
    EXPECT_EQ(list->List()->GetItemCount(), 1);
    const std::string listShot = OfflineShot("offline_files.png");
    ASSERT_TRUE(CaptureWindowPng(list, listShot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(listShot));
    list->Destroy();
    Pump(20);

    // The configuration run: the all-parameters file goes to the server and
    // to the main devices of two vehicles.
    const std::string changed = m_folder.File("changed.cfg");
    const std::string all = m_folder.File("all.cfg");
    // The path for changed parameters comes first and the one for all parameters second. Neither
    // file exists yet; the config writer below creates the one it is asked for.
    auto* conf = new CDlgSendOfflineDevConf(nullptr, nullptr, wxString(changed).ToStdWstring(),
                                            wxString(all).ToStdWstring());
    std::vector<std::pair<std::wstring, bool>> writes;
    // Records which path was requested and whether the whole set was wanted, then writes a real
    // file, because the upload that follows needs something to read.
    conf->SetConfigWriter([&](const std::wstring& file, bool whole) {
        writes.emplace_back(file, whole);
        std::ofstream(wxString(file).ToStdString(), std::ios::binary) << "param=1\n";
    });
    conf->SetVehicleChooser([](wxWindow*, std::set<int>& ids) {
        ids = {1, 2};
        return true;
    });
    conf->Show();
    ASSERT_TRUE(WaitUntil([&] { return conf->IsShownOnScreen(); }, 10000));
    ClickAt(conf->FindWindow(CDlgSendOfflineDevConf::IDC_ADD));
    // Counted without a wait, so the rows have to be in place by the time ClickAt returns.
    ASSERT_EQ(conf->List()->GetItemCount(), 2);
    // Each row carries its vehicle's state icon from the model's pictures.
    ASSERT_NE(conf->List()->GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_GT(conf->List()->GetImageList(LVSIL_SMALL)->GetImageCount(), 0);
    for (int row = 0; row < 2; ++row) {
        LVItem item;
        item.mask = LVIF_IMAGE;
        item.item = row;
        ASSERT_TRUE(conf->List()->GetItem(item));
        EXPECT_GE(item.image, 0) << row;
        // The row's item data is the handle from which the model derives the icon, so the picture
        // is checked against the vehicle's current state and not against a fixed index.
        EXPECT_EQ(item.image, COMMONDEVIMG_GetDevIcon(static_cast<long>(conf->List()->GetItemData(row)))) << row;
    }
    // Selects the second path and a whole write; the checks on writes[0] below confirm both.
    conf->AllParameters()->SetValue(true);
    ClickAt(conf->FindWindow(wxID_OK));
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }, 20000));
    EXPECT_EQ(m_tips.back(), Text(offline_conf::kTextDone));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, wxString(all).ToStdWstring());
    EXPECT_TRUE(writes[0].second);
    EXPECT_EQ(conf->CurrentStage(), offline_conf::kStageDone);
    EXPECT_TRUE(conf->StageLabel(offline_conf::kStageUpload)->IsShown()); // not left hidden by the blinking
    EXPECT_EQ(conf->Progress()->GetValue(), offline_conf::kProgressAssigned);
    EXPECT_EQ(conf->List()->GetItemText(0, 2), Text(offline_conf::kTextRowAssigned));
    const auto files = m_sim->Offline().Files();
    // The two files added at the start plus one upload. The new one is taken from the back, which
    // relies on the store listing files in the order they were added.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files.back().info.nFileKind, 3);
    EXPECT_EQ(OfflineFieldText(files.back().info.szFileName, 64), "all.cfg");
    for (const std::string& idno : {Idno(1), Idno(2)}) {
        auto task = m_sim->Offline().TaskOf(idno);
        ASSERT_TRUE(task) << idno;
        // Both devices refer to the same file id: the configuration is uploaded once and assigned
        // twice.
        EXPECT_EQ(task->nFileId, files.back().nFileId);
        EXPECT_EQ(task->nFileKind, 3);
    }
    const std::string confShot = OfflineShot("offline_dev_conf.png");
    ASSERT_TRUE(CaptureWindowPng(conf, confShot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(confShot));

    // A file that cannot be read: the upload is refused, the reason shows and the run ends.
    conf->SetConfigWriter([](const std::wstring& file, bool) { std::filesystem::remove(std::filesystem::path(file)); });
    // The first run's tip is still in m_tips, so the wait counts from here. The writer now removes
    // the file that run left behind, which leaves the upload nothing to open.
    const size_t tips = m_tips.size();
    ClickAt(conf->FindWindow(wxID_OK));
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == tips + 1; }, 20000));
    // rfind with position 0 is a prefix test: the tip has to begin with this text, and a reason
    // may follow it.
    EXPECT_EQ(m_tips.back().rfind(Text(40103), 0), 0u) << m_tips.back();
    // The run may end slightly after its tip appears, so this is waited for before checking that
    // OK can be pressed again.
    EXPECT_TRUE(WaitUntil([&] { return !conf->IsRunning(); }, 5000));
    EXPECT_TRUE(conf->FindWindow(wxID_OK)->IsEnabled());
    conf->Destroy();
    Pump(20);
}

} // namespace
} // namespace offline_windows_test
