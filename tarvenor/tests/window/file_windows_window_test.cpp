// The file sending, equipment upgrade and terminal upgrade windows as real
// windows over the loopback server's fleet, opened as the main window opens
// them: a file picked with Browse and a run started by clicks, the server
// storing the upload and each device answering; the notice parsed as XML.
// Screenshots of the three windows.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink.h"
#include "platform/code_page.h"
#include "tarvenor/devices/files/dlg_dev_upgrade.h"
#include "tarvenor/devices/files/dlg_equipment_promote.h"
#include "tarvenor/devices/files/dlg_send_file_to_dev.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/devices/files/file_window_openers.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/fleet_block.h"
#include "testsupport/sim_fleet_model.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/area_transfers.h"
#include "tools/platform-sim/device_texts.h"
#include "tools/platform-sim/upgrade_transfers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

namespace file_windows_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Each test runs the real client libraries against an in-process platform server: the fixture
// starts the server, logs in, loads the server's fleet into the client's model and gives the
// windows a parent frame. Tests open a window through the openers, choose files through a
// substitute chooser and click real buttons. They then compare two sides: the rows the window
// keeps and the uploads, sessions or commands the server recorded. The devices vector, copied in
// fleet order, links both sides, since its index also serves as the expected row. Language, theme,
// fleet and application settings are process-wide, so tear-down resets several of them.
class FileWindowsWindowTest : public ::testing::Test {
protected:
    // The tests address devices 0, 1 and 2 with at(), which throws if the fleet holds fewer.
    FileWindowsWindowTest() : sim(sim::SimOptions{.vehicles = 3}) {}

    // A failed assertion here skips the test body but not TearDown, so tear-down has to cope with
    // a set-up that stopped half way.
    void SetUp() override
    {
        device_tree_env::StartSession(L"filewindows");
        // Told compares the recorded messages with strings looked up in this language, so it has
        // to be loaded before a window shows its first text.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        // A fatal failure inside a helper returns only from the helper; the wrapper makes SetUp
        // stop too, instead of loading a fleet without a login.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        for (const sim::FleetDevice& d : sim.GetFleet().AllDevices())
            devices.push_back(d);
        frame = new wxFrame(nullptr, wxID_ANY, "file windows", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
        // The lambda reads the chosen path when it is called, so a test sets the path first and
        // clicks Browse afterwards.
        file_windows::SetFileChooser([this](wxWindow*, const wxString& filter) {
            filters.push_back(filter.ToStdWstring());
            return wxString::FromUTF8(chosen);
        });
    }

    void TearDown() override
    {
        // The installed chooser captures this fixture, so it has to go before the fixture does.
        file_windows::SetFileChooser({});
        // The notice test stores its own server address and port here; a zeroed record keeps them
        // out of later tests.
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
        messages.reset();
        // The frame is still null when SetUp failed before creating it. Destroying a top-level wx
        // window is deferred, so the event loop is pumped afterwards to let the deletion happen.
        if (frame)
            frame->Destroy();
        Pump(20);
        // The callback is removed before the logout, so that the logout has no login handler left
        // to report to.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        test_fleet::Clear();
        SetActiveTheme(nullptr);
    }

    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

    // Nothing in this fixture empties the recorded texts, so a hit means the message was shown at
    // some time in this test, not necessarily by the latest step.
    bool Told(int id) const
    {
        for (const std::wstring& text : messages->texts) {
            if (text == Text(id))
                return true;
        }
        return false;
    }

    // The name is appended without a separator, so the folder string has to end in one.
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // Fatal gtest assertions need a function returning void, so this one only records failures and
    // hands the pointer back; callers must still assert that it is not null. The extra pumping
    // lets the new window settle before it is clicked.
    template <class Dialog>
    Dialog* Shown(Dialog* dialog)
    {
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(WaitUntil([&] { return dialog->IsShown(); }, 5000));
            Pump(100);
        }
        return dialog;
    }

    // Members are destroyed in reverse order, so the server, declared first, outlives the openers,
    // the folder and the recorder.
    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    std::optional<login_test_env::RecordedMessages> messages;
    std::vector<sim::FleetDevice> devices;
    // One entry per call of the chooser, so the size also tells how often it was opened.
    std::vector<std::wstring> filters;
    // The path is UTF-8; the windows report it back as a wide string, hence the conversions in the
    // comparisons.
    std::string chosen;
    TempFolder folder;
    wxFrame* frame = nullptr;
    file_windows::COpeners openers;

    // Row n must hold devices[n], so a test has to add its devices in fleet order before calling
    // this.
    void ExpectStateIcons(const file_windows::CFileRowsList& list, int rows) const
    {
        const CImageList* images = list.GetImageList(LVSIL_SMALL);
        ASSERT_NE(images, nullptr);
        EXPECT_GT(images->GetImageCount(), 0);
        for (int row = 0; row < rows; ++row) {
            const int icon = list.RowStateIcon(row);
            EXPECT_GE(icon, 0) << row;
            // The expected icon is found by going from device id to its vehicle and from there to
            // the icon, independently of what the list stored.
            EXPECT_EQ(icon, COMMONDEVIMG_GetDevIcon(COMMONMGRVEHI_FindVechicleFromDevID(devices.at(row).id))) << row;
        }
        EXPECT_EQ(list.RowStateIcon(rows), -1) << "past the rows";
    }
};

TEST_F(FileWindowsWindowTest, SendingAPictureUploadsItOnceAndEachListedDeviceGetsIt)
{
    ASSERT_TRUE(openers.Request(frame, "CDlgSendFileToDev", {3, devices.at(0).id}));
    CDlgSendFileToDev* dlg = Shown(openers.SendFile());
    ASSERT_NE(dlg, nullptr);
    // A vehicle node of the tree, as its drag carries it: its devices join.
    const int32_t drag[2] = {3, sim.GetFleet().Vehicles().at(devices.at(1).vehicle).id};
    EXPECT_EQ(dlg->NodeDrop().DropBytes(drag, sizeof drag), 1);
    EXPECT_FALSE(dlg->AddDevice(devices.at(1).id)) << "listed already";
    // One row comes from the request and one from the drop; the refused repeat adds none.
    ASSERT_EQ(dlg->Run().Rows().size(), 2u);
    // Each row shows the state icon of its device's vehicle; the list takes
    // the shared list colours while the window lives.
    ExpectStateIcons(*dlg->DeviceList(), 2);
    EXPECT_TRUE(CAppUiContext::GetInstance()->IsListCtrlRegistered(dlg->DeviceList()));

    // A picture of the largest size taken.
    chosen = folder.File("logo.png");
    wxImage picture(352, 288);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(chosen), wxBITMAP_TYPE_PNG));
    ClickAt(dlg->BrowseButton());
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], L"file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp");
    EXPECT_EQ(dlg->Run().Path(), platform::Utf8ToWide(chosen));
    // With a file chosen a device still joins: no type filter is set.
    EXPECT_TRUE(dlg->AddDevice(devices.at(2).id));

    ClickAt(dlg->OkButton());
    ASSERT_TRUE(WaitUntil([&] { return Told(CSendFileRun::kTextRunEnd); }, 20000));
    // Three devices are listed but the file goes to the server once; the sends checked next are
    // counted apart from it.
    ASSERT_EQ(sim.Upgrades().Uploads().size(), 1u);
    std::vector<std::string> sentTo;
    for (const auto& send : sim.AreaUploads().DeviceSends()) {
        sentTo.push_back(send.idno);
        EXPECT_EQ(send.fileKind, CSendFileRun::kKindPicture);
    }
    // Sends follow the row order: the requested device, the dropped one, then the one added after
    // the file was chosen.
    EXPECT_EQ(sentTo, (std::vector<std::string>{devices[0].deviceId, devices[1].deviceId, devices[2].deviceId}));
    for (const auto& row : dlg->Run().Rows())
        EXPECT_EQ(row.result, L"SUCCESS") << row.device;
    EXPECT_TRUE(dlg->BrowseButton()->IsEnabled());
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("send_file_to_dev.png")));

    // The device pane's command resets the window for its device.
    ASSERT_TRUE(openers.Request(frame, "CDlgSendFileToDev", {3, devices.at(2).id}));
    // The same window pointer is still used here: the request reuses the open window, and its
    // three rows shrink to the one requested.
    ASSERT_EQ(dlg->Run().Rows().size(), 1u);
    EXPECT_TRUE(dlg->Run().Path().empty());
}

TEST_F(FileWindowsWindowTest, AnUpgradeRunsOneSessionPerDeviceAndABusyWindowIsNotResetForOthers)
{
    // The silent device never finishes its session, which holds the run busy until the test stops
    // it.
    sim.Upgrades().SetDeviceAnswer(devices.at(1).deviceId, {sim::UpgradeTransfers::Answer::Silent});
    // Under edition bit 12 the browse, start and close buttons stand 5 pixels
    // further left than the list's right edge.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 12);
    ASSERT_TRUE(openers.Request(frame, "CDlgEquipmentPromote", {3, devices.at(0).id}));
    CDlgEquipmentPromote* dlg = Shown(openers.Promote());
    ASSERT_NE(dlg, nullptr);
    // The edition value is shared by the whole process, so it is put back at once; the buttons
    // measured below were already placed when the window opened.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    const int listRight = dlg->DeviceList()->GetRect().GetRight();
    EXPECT_EQ(dlg->BrowseButton()->GetRect().GetRight(), listRight - 5);
    ASSERT_NE(dlg->FindWindow(IDCANCEL), nullptr);
    EXPECT_EQ(dlg->FindWindow(IDCANCEL)->GetRect().GetRight(), listRight - 5);
    EXPECT_LT(dlg->StartButton()->GetRect().GetRight(), dlg->FindWindow(IDCANCEL)->GetRect().GetLeft());
    EXPECT_TRUE(dlg->AddDevice(devices.at(1).id));
    ExpectStateIcons(*dlg->DeviceList(), 2);
    EXPECT_TRUE(CAppUiContext::GetInstance()->IsListCtrlRegistered(dlg->DeviceList()));

    chosen = folder.File("fw_V2_test.bin");
    std::ofstream(chosen, std::ios::binary) << std::string(20000, 'u');
    ClickAt(dlg->BrowseButton());
    ASSERT_EQ(dlg->Run().Path(), platform::Utf8ToWide(chosen));
    ClickAt(dlg->StartButton());
    // The first device is upgraded, the second's session stays open.
    ASSERT_TRUE(WaitUntil([&] { return dlg->Run().DeviceOpen() && sim.Upgrades().Sessions().size() == 2; }, 20000));
    // The wait ended with the second session open, so the first row must have its final mark by
    // now; sessions are opened in row order.
    EXPECT_EQ(dlg->Run().Rows()[0].mark, L"SUCCESS");
    EXPECT_EQ(sim.Upgrades().Sessions()[0].idno, devices[0].deviceId);
    EXPECT_EQ(sim.Upgrades().Sessions()[1].idno, devices[1].deviceId);

    // Busy: the device pane's command shows why and leaves the window as it is.
    ASSERT_TRUE(openers.Request(frame, "CDlgEquipmentPromote", {3, devices.at(2).id}));
    EXPECT_TRUE(Told(CPromoteRun::kTextBusySession));
    // A reset would have left one row, for the third device; two rows show that the request
    // changed nothing.
    EXPECT_EQ(dlg->Run().Rows().size(), 2u);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("equipment_promote.png")));

    // Stop (confirmed), then resume: only the unfinished device runs again.
    ClickAt(dlg->StartButton());
    // Waiting for the session to close as well as for the resume state matters because the same
    // button stops a run and resumes it.
    ASSERT_TRUE(WaitUntil([&] { return dlg->Run().Resume() && !dlg->Run().DeviceOpen(); }, 5000));
    EXPECT_EQ(dlg->Run().Rows()[1].state, Text(CPromoteRun::kTextStop));
    // Without this the second device would stay silent again and the resumed run would never end.
    sim.Upgrades().ClearDeviceAnswers();
    ClickAt(dlg->StartButton());
    ASSERT_TRUE(WaitUntil([&] { return Told(CPromoteRun::kTextRunEnd); }, 20000));
    // Two sessions from the first run plus one for the resumed device; the device already marked
    // as done gets no second one.
    ASSERT_EQ(sim.Upgrades().Sessions().size(), 3u);
    EXPECT_EQ(sim.Upgrades().Sessions()[2].idno, devices[1].deviceId);
    EXPECT_EQ(sim.Upgrades().Uploads().size(), 1u) << "resuming uploads nothing";
}

TEST_F(FileWindowsWindowTest, ANoticeTellsEachDeviceWhereToFetchTheUploadedFileWithTheSetAccount)
{
    // The command worker may run already (the log-in starts it).
    struct StopWork {
        // True only if this call started the worker, so the destructor leaves a worker started by
        // the login running. Being a destructor, it also runs when an assertion leaves the test
        // early.
        bool started = SVRLINK_MCStartWork() == 0;
        ~StopWork()
        {
            if (started)
                SVRLINK_MCStopWork();
        }
    };
    // Declared before the worker guard, so the worker is stopped before this recorder is
    // destroyed.
    sim::DeviceTexts texts(sim.Commands());
    const StopWork stopWork;
    _tagGPSAppInfo info{};
    info.nWebPort = 8080;
    info.ucUtf8 = 1;
    info.cServerLevel = 1; // the 1024-byte command
    // The eight characters are copied without a terminator; the zeroed record supplies it. The
    // address is written at a fixed byte offset, which has to follow any change in the record's
    // layout, and it returns in the Url field checked below.
    std::memcpy(reinterpret_cast<char*>(&info) + 136, "10.1.2.3", 8);
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
    // The angle brackets, like the ampersand in the file name, would break the notice's XML if
    // they were written unescaped.
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStr(INI_ID_DEV_UPGRADE_PWD, L"p<w>d");

    ASSERT_TRUE(openers.Request(frame, "CDlgDevUpgrade", {3, devices.at(0).id}));
    CDlgDevUpgrade* dlg = Shown(openers.DevUpgrade());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->AddDevice(devices.at(1).id));
    chosen = folder.File("term_V3.1_a&b.bin");
    std::ofstream(chosen, std::ios::binary) << std::string(5000, 'f');
    ClickAt(dlg->BrowseButton());
    // No further button is clicked: picking the file starts its upload. The empty check comes
    // first because the list has no element 0 until then.
    ASSERT_TRUE(WaitUntil([&] { return !dlg->Run().Files().empty() && dlg->Run().Files()[0].uploaded; }, 20000))
        << platform::WideToUtf8(dlg->Run().Status()) << " / " << (messages->texts.empty() ? std::string() : platform::WideToUtf8(messages->texts.back()));
    EXPECT_FALSE(dlg->OkButton()->IsEnabled()) << "no file row picked yet";
    ASSERT_EQ(sim.Upgrades().Uploads().size(), 1u);
    EXPECT_EQ(sim.Upgrades().Uploads()[0].fileSize, 5000);

    // A click on the uploaded file's row makes OK usable.
    wxRect row;
    ASSERT_TRUE(dlg->FileList()->GetItemRect(0, row, LVIR_BOUNDS));
    // The rectangle is relative to the list, so the click is given the list as its window; it
    // lands 20 pixels in from the row's left edge, at half its height.
    ClickAt(dlg->FileList(), wxPoint(row.x + 20, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return dlg->OkButton()->IsEnabled(); }, 5000));
    ClickAt(dlg->OkButton());
    ASSERT_TRUE(WaitUntil([&] { return Told(CDevUpgradeRun::kTextNotified); }, 30000));
    for (const auto& r : dlg->Run().Devices())
        EXPECT_EQ(r.mark, L"SUCCESS") << r.device;
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("dev_upgrade.png")));

    const auto log = texts.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].device, devices[0].deviceId);
    TiXmlDocument doc;
    doc.Parse(log[0].bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error()) << log[0].bytes;
    ASSERT_NE(doc.RootElement(), nullptr);
    std::map<std::string, std::string> fields;
    // The parser turns entities back into characters, so the values compare with the plain text.
    // An element without text gives a null pointer, stored as an empty string; a field absent from
    // the notice also reads as empty and fails its comparison.
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        fields[e->Value()] = e->GetText() ? e->GetText() : "";
    EXPECT_EQ(fields["FileName"], "term_V3.1_a&b.bin");
    // The version is taken out of the file name: term_V3.1_a&b.bin gives V3.1.
    EXPECT_EQ(fields["SoftVersion"], "V3.1");
    // The address is built from the server address and web port set above and the uploaded file's
    // name, whose ampersand stays as it is.
    EXPECT_EQ(fields["Url"], "http://10.1.2.3:8080/devfile/term_V3.1_a&b.bin");
    EXPECT_EQ(fields["Port"], "8080");
    EXPECT_EQ(fields["UserName"], "admin");
    EXPECT_EQ(fields["Pwd"], "p<w>d");
}

} // namespace file_windows_window_test
