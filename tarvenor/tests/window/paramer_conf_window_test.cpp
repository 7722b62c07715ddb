// The parameter configuration window as a real window against the loopback
// server: the terminal setup plug-in reads its first page through the host
// on display and writes it with its set button, in both block sizes (2/46
// and 2/83); a 1024-byte caller never sees more; file mode (a test plug-in
// that edits files) fetches the parameter file at its pieces' offsets,
// uploads the edited file and has it applied; its save-many button opens
// the device selection, whose OK opens the list of the ticked vehicles.
// Screenshots of both modes.
#include "libdeskbase/settings/svr_ver.h"
#include "base/module_path.h"
#include "base/transfer_records.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/devices/params/dlg_paramer_conf.h"
#include "tarvenor/devices/params/dlg_paramer_mut_conf.h"
#include "tarvenor/devices/params/param_temp_file.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"
#include "tarvenor/fleet/tree/tree_root_ref.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/lists/list_ctrl.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/plugin_root_support.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/term_param_store.h"
#include "tools/platform-sim/upload_peer.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace paramer_conf_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Builds the body of a read request: one count byte, then each id as four bytes, highest byte
// first. {0x0013, 0x0001} gives 2, 0 0 0 0x13, 0 0 0 1, nine bytes in all. The count is cut to one
// byte, so a list may hold at most 255 ids.
std::vector<uint8_t> ReadRequest(const std::vector<uint32_t>& ids)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(ids.size())};
    for (uint32_t id : ids)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(id >> shift));
    return out;
}

// Returns the bytes unchanged: binary mode keeps line ends and zero bytes, so the result compares
// with an expected string of explicit length. A file that cannot be opened gives an empty string,
// not an error.
std::string FileText(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture for a logged-in client with one device turned into a terminal. A test calls Prepare or
// PrepareFileMode, sets the server level, queues the simulator's answers and only then calls Open,
// because the window starts reading or fetching by itself once it is open.
class ParamConfWindowTest : public ::testing::Test {
protected:
    // Two vehicles are the least these tests need: one to tick and one to leave out in the
    // selection, and two rows in the list window.
    ParamConfWindowTest() : sim(sim::SimOptions{.vehicles = 2}) {}

    void SetUp() override
    {
        device_tree_env::StartSession(L"paramconfwindow");
        // Taken before any test calls SetServerLevel, which replaces the whole structure; TearDown
        // puts this copy back.
        savedAppInfo = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        // Recording starts before the login and the first window, so the tests can count messages
        // and compare their texts.
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        test_fleet::Clear();
        // A fatal failure here or below leaves SetUp early. The test body is then skipped but
        // TearDown still runs, which is why it checks dlg and frame before using them.
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        // An ASSERT inside a helper only returns from that helper; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        // The client's device and vehicle model is filled from the simulator's fleet, so ids taken
        // from sim.GetFleet() can be looked up through the COMMONMGR functions.
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        device = sim.GetFleet().AllDevices().at(0);
        frame = new wxFrame(nullptr, wxID_ANY, "param conf", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }

    void TearDown() override
    {
        // The weak reference is null when a test has already closed or destroyed the window, so
        // nothing is destroyed twice. Destroying a top-level window is deferred by wxWidgets,
        // hence the pumping before anything it uses is torn down.
        if (dlg)
            dlg->Destroy();
        Pump(20);
        messages.reset();
        // The dialog goes before the frame because the frame is its parent.
        if (frame)
            frame->Destroy();
        Pump(20);
        // The plug-ins are dropped only after the window that shows them is gone. A plug-in folder
        // held in fileModeRoot still exists here, since members are destroyed after TearDown.
        CPluginDeviceConfigMgr::DestroyInstance();
        // The login callback is taken out before the logout, so the logout has no handler of a
        // finished test to call.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        test_fleet::Clear();
        SetActiveTheme(nullptr);
        // Later tests of the process read the application information as it was.
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(savedAppInfo);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    }

    _tagGPSAppInfo savedAppInfo{};

    // Replaces the application information as a whole, with every field not named here zero. The
    // level decides the command of an exchange: 2 leads to 2/46 and 6 to 2/83.
    void SetServerLevel(int level)
    {
        _tagGPSAppInfo info{};
        info.ucUtf8 = 1;
        info.cServerLevel = static_cast<int8_t>(level);
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
    }

    // The device made a terminal of the protocol, the plug-ins of the folder loaded.
    void Prepare(int protocol, const char* pluginFolder)
    {
        const long handle = COMMONMGRDEV_FindDvsDeviceByID(device.id);
        // Must be fatal, as the next line dereferences what the handle leads to. Callers wrap
        // Prepare in ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_NE(handle, 0);
        COMMONDEV_GetDevRelationInfo(handle)->cProtocol = static_cast<int8_t>(protocol);
        CPluginDeviceConfigMgr::GetInstance()->LoadFrom(platform::Utf8ToWide(pluginFolder));
    }

    // The device served by the test plug-in, which works on files.
    void PrepareFileMode()
    {
        fileModeRoot.emplace("paramconf-plugins", "TEST_CONFIG_PLUGIN_LOG", TEST_CONFIG_PLUGIN_DIR, "libconfig_");
        fileModeRoot->Place("libconfig_alpha", "alpha");
        ASSERT_NO_FATAL_FAILURE(Prepare(7, fileModeRoot->RootPath().c_str()));
        SetServerLevel(2);
    }

    // The device and page kind are set before Show. The window belongs to wxWidgets; dlg only
    // observes it and turns null when it is deleted. Open does not wait, so a test waits for the
    // first read or fetch itself, or deliberately goes on while it runs.
    void Open()
    {
        dlg = new CDlgParamerConf(frame);
        dlg->SetDeviceId(device.id);
        dlg->SetPageKind(0);
        dlg->Show();
        dlg->Raise();
    }

    // Looks the text up in the language file loaded by SetUp, so expectations name a string id and
    // survive a rewording of the file.
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // The simulated terminal's parameters and its counters of reads and writes. They belong to the
    // simulator and so carry over from one window to the next within a test.
    sim::TermParamStore& Store() { return sim.Commands().TermParams(); }

    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    // Optional so that SetUp and TearDown, not the fixture's construction, decide how long
    // messages are recorded.
    std::optional<login_test_env::RecordedMessages> messages;
    sim::FleetDevice device;
    wxFrame* frame = nullptr;
    // A weak reference, because the window can be deleted by its own Cancel button as well as by a
    // test.
    wxWeakRef<CDlgParamerConf> dlg;
    std::optional<plugin_root_support::ModuleRoot> fileModeRoot;
};

TEST_F(ParamConfWindowTest, TerminalSetupPageIsReadAndWrittenThroughTheHostInBothBlockSizes)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(6, REAL_CONFIG_PLUGIN_ROOT));
    // One level on each side of the switch, run in the same process: the second round also proves
    // that a closed window leaves nothing behind that disturbs the next one.
    for (const int level : {2, 6}) {
        SCOPED_TRACE(level);
        SetServerLevel(level);
        const int expectedCommand = level >= 6 ? 83 : 46;
        // The store counts across both rounds, so only a rise above this number shows that the new
        // window has read.
        const int readsBefore = Store().Reads(device.deviceId);
        // Set anew in each round, since the write at the end of the round leaves 90 behind.
        Store().Set(device.deviceId, 0x0001, {0, 0, 0, 77});
        Open();
        ASSERT_NE(dlg->GetPlugin(), nullptr);
        EXPECT_FALSE(dlg->IsFileMode());
        // The plug-in shows its first page in the placeholder and reads it through the host.
        ASSERT_TRUE(WaitUntil([&] { return !dlg->GetPlaceholder()->GetChildren().empty(); }, 10000));
        // The plug-in's controls can appear before the device has answered, so the read is awaited
        // separately from the placeholder's children.
        ASSERT_TRUE(WaitUntil([&] { return Store().Reads(device.deviceId) > readsBefore; }, 20000));
        EXPECT_EQ(Store().LastCommand(device.deviceId), expectedCommand);
        EXPECT_FALSE(dlg->GetButton(CDlgParamerConf::IDC_CONFIGURE)->IsShown()) << "exchange mode hides the buttons";
        if (level == 2) {
            EXPECT_TRUE(CaptureWindowPng(dlg.get(), Shot("paramer_conf_exchange.png")));
        }

        // The plug-in's set button writes the page back.
        Pump(50);
        // 1003 is the window id of the set button inside the plug-in's own page, so it is searched
        // under the placeholder and not through GetButton.
        wxWindow* set = dlg->GetPlaceholder()->FindWindow(1003);
        ASSERT_NE(set, nullptr);
        const int writesBefore = Store().Writes(device.deviceId);
        window_test::ClickAt(set);
        ASSERT_TRUE(WaitUntil([&] { return Store().Writes(device.deviceId) > writesBefore; }, 20000));
        // The page was not edited, so the value must come back as 77. Any other number would mean
        // that it changed on its way into the page or back out.
        EXPECT_EQ(Store().Param(device.deviceId, 0x0001), (std::vector<uint8_t>{0, 0, 0, 77}));

        // The host's callbacks as a plug-in calls them: a read, then a write.
        ConfigExchangeBufferEx request{};
        // 0x0013 is asked for before 0x0001 so that the expected answer also proves that items
        // come in the order of the request, not sorted by id.
        const std::vector<uint8_t> ids = ReadRequest({0x0013, 0x0001});
        std::memcpy(request.data, ids.data(), ids.size());
        request.length = static_cast<int32_t>(ids.size());
        ConfigExchangeBufferEx response{};
        // The first argument chooses the direction, 0 for a read and 1 for a write; the last is
        // the window that carries the exchange. The call returns only when the answer is in the
        // response, and 1 means success.
        ASSERT_EQ(CDlgParamerConf::OnConfigExchangeEx(0, &request, &response, dlg.get()), 1);
        // Count 2, then for each item a four-byte id, a length byte and the value: 0x13 with 9
        // characters of text, and 1 with 4 bytes ending in 77. That is 1 + 14 + 9 = 24 bytes.
        const std::vector<uint8_t> expected = {2,    0, 0, 0, 0x13, 9, '1', '2', '7', '.', '0', '.', '0', '.', '1',
                                               0, 0, 0, 1, 4, 0, 0, 0, 77};
        ASSERT_EQ(response.length, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(std::vector<uint8_t>(response.data, response.data + expected.size()), expected);

        ConfigExchangeBuffer write{};
        // One item in the same layout as an answer: count 1, id 1, length 4, value 90. A value
        // other than 77 is needed to tell this write from the one made by the set button.
        const std::vector<uint8_t> item = {1, 0, 0, 0, 1, 4, 0, 0, 0, 90};
        std::memcpy(write.data, item.data(), item.size());
        write.length = static_cast<int32_t>(item.size());
        ConfigExchangeBuffer written{};
        ASSERT_EQ(CDlgParamerConf::OnConfigExchange(1, &write, &written, dlg.get()), 1);
        EXPECT_EQ(Store().Param(device.deviceId, 0x0001), (std::vector<uint8_t>{0, 0, 0, 90}));
        EXPECT_EQ(Store().LastCommand(device.deviceId), expectedCommand);
        // The recorder is never emptied within a test, so this covers the whole round: successful
        // reads and writes show no message.
        EXPECT_TRUE(messages->texts.empty());

        dlg->Destroy();
        Pump(20);
        // Closing the window must also release the active plug-in, or the next round would open on
        // top of it.
        EXPECT_EQ(CPluginDeviceConfigMgr::GetInstance()->GetActiveEntity(), nullptr);
    }
}

TEST_F(ParamConfWindowTest, LongAnswerReachesA1024ByteCallerBounded)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(6, REAL_CONFIG_PLUGIN_ROOT));
    SetServerLevel(6);
    // 300 ids of 5-byte values: an answer of 1 + 300 * 10 bytes, cut by the device to its block.
    std::vector<uint32_t> ids;
    // 255 is the largest count that the request's single count byte can express.
    for (uint32_t id = 0xF000; id < 0xF000 + 255; ++id) {
        Store().Set(device.deviceId, id, {1, 2, 3, 4, 5});
        ids.push_back(id);
    }
    Open();
    ASSERT_TRUE(WaitUntil([&] { return !dlg->GetPlaceholder()->GetChildren().empty(); }, 10000));
    const std::vector<uint8_t> bytes = ReadRequest(ids);
    ConfigExchangeBuffer request{};
    // The request takes 1 + 255 * 4 = 1021 bytes. The copy is limited to the block in any case,
    // and the value-initialised buffer keeps the remaining bytes zero.
    std::memcpy(request.data, bytes.data(), std::min(bytes.size(), sizeof request.data));
    // Passes the full block size, not the 1021 bytes used; the count byte tells where the ids end.
    request.length = 1024;
    ConfigExchangeBuffer response{};
    ASSERT_EQ(CDlgParamerConf::OnConfigExchange(0, &request, &response, dlg.get()), 1);
    // Each item takes 4 + 1 + 5 = 10 bytes, so the full answer is well over 1024. The length must
    // stop at the size of the caller's buffer, because the window writes into memory that the
    // plug-in owns.
    EXPECT_EQ(response.length, 1024) << "the answer holds more than the caller's block";
    EXPECT_EQ(Store().LastCommand(device.deviceId), 83);

    // Not logged in: the exchange fails at once with the library's code, shown once.
    SVRLINK_LogoutDirSvr();
    // Counted relative to what was shown before, so the check is for exactly one new message from
    // the failed call.
    const size_t shown = messages->texts.size();
    EXPECT_EQ(CDlgParamerConf::OnConfigExchange(0, &request, &response, dlg.get()), 0);
    ASSERT_EQ(messages->texts.size(), shown + 1);
}

TEST_F(ParamConfWindowTest, FileModeFetchesAtOffsetsUploadsAndApplies)
{
    plugin_root_support::ModuleRoot root("paramconf-plugins", "TEST_CONFIG_PLUGIN_LOG", TEST_CONFIG_PLUGIN_DIR,
                                         "libconfig_");
    root.Place("libconfig_alpha", "alpha");
    ASSERT_NO_FATAL_FAILURE(Prepare(7, root.RootPath().c_str()));
    SetServerLevel(2);
    // Turns a literal into record bytes without its terminating zero, which would otherwise end up
    // in the fetched file.
    auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
    // Each data connection takes the next script: the fetch, then the upload, then the transfer to
    // the device. The fetch pieces come out of order and overlap: "abcd" at 0, "XY" at 8, then
    // "pq" at 1 over "bc".
    sim.Data().QueueScripts({sim::DataScript()
                                 .Record(0, kDevCfgRecordKind, text("abcd"))
                                 .Record(8, kDevCfgRecordKind, text("XY"))
                                 .Record(1, kDevCfgRecordKind, text("pq"))
                                 .End(),
                             sim::UploadScript(0, "dev_params.cfg", 77),
                             sim::DeviceTransferScript(0, 100, 40)});
    Open();
    ASSERT_NE(dlg->GetPlugin(), nullptr);
    EXPECT_TRUE(dlg->IsFileMode());
    // Both conditions are needed: a fetch that failed is no longer running either, and only
    // GetSuccess tells the two apart.
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsFetching() && dlg->GetSuccess() == 1; }, 20000));
    const std::wstring fetched = dlg->GetFetchedFile();
    // "pq" at offset 1 turns "abcd" into "apqd", bytes 4 to 7 were never sent and read as zero,
    // and "XY" fills 8 and 9. The explicit length 10 keeps the zeros from ending the expected
    // string.
    EXPECT_EQ(FileText(fetched), std::string("apqd\0\0\0\0XY", 10));
    EXPECT_NE(fetched.find(L"tarvenorbmp"), std::wstring::npos);
    EXPECT_TRUE(dlg->GetButton(CDlgParamerConf::IDC_CONFIGURE)->IsEnabled());

    // The plug-in "saves" its edits into the saved file; configure uploads and applies it.
    {
        // The inner scope closes the stream, so the text is on disk before the click makes the
        // window read the file.
        std::ofstream out(std::filesystem::path(dlg->GetSavedFile()), std::ios::binary);
        out << "[edited]\n";
    }
    window_test::ClickAt(dlg->GetButton(CDlgParamerConf::IDC_CONFIGURE));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetStatus()->GetLabel().ToStdWstring() == Text(60021); }, 20000))
        << dlg->GetStatus()->GetLabel();
    // The name comes from the upload script's answer: the server chooses it, and the apply step
    // refers to the uploaded file by it.
    EXPECT_EQ(dlg->GetServerFileName(), "dev_params.cfg");
    ASSERT_FALSE(messages->texts.empty());
    EXPECT_EQ(messages->texts.back(), Text(60008));
    EXPECT_TRUE(CaptureWindowPng(dlg.get(), Shot("paramer_conf_file.png")));

    // Closing while nothing runs deletes both working files.
    const std::wstring saved = dlg->GetSavedFile();
    // Both paths were copied beforehand, because the window may be deleted as soon as it is
    // cancelled and could no longer be asked.
    window_test::ClickAt(dlg->GetButton(wxID_CANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(std::filesystem::path(fetched)); }, 5000));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(saved)));
}

TEST_F(ParamConfWindowTest, AnExchangeDuringAFetchWaitsForItsOwnAnswer)
{
    ASSERT_NO_FATAL_FAILURE(PrepareFileMode());
    // The fetch ends while the exchange waits for a device that answers late.
    sim.Data().QueueScripts({sim::DataScript()
                                 .Record(0, kDevCfgRecordKind, {'a', 'b', 'c', 'd'})
                                 .Pause(std::chrono::milliseconds(200))
                                 .End()});
    // Wraps the store's normal 2/46 answer and only delays it. The fetch ends after about 200 ms
    // and the answer comes after 1500 ms, so the end of the fetch falls inside the exchange's
    // wait.
    sim.Commands().SetProvider(2, 46, [this](const _tagNetHead& head, const std::vector<uint8_t>& payload, int) {
        sim::CommandAnswer answer = Store().Serve(head, payload).value_or(sim::CommandAnswer{});
        answer.delay = std::chrono::milliseconds(1500);
        return answer;
    });
    Store().Set(device.deviceId, 0x0001, {0, 0, 0, 77});
    // There is deliberately no wait for the fetch here: the exchange below has to start while it
    // is still running.
    Open();
    ConfigExchangeBufferEx request{};
    const std::vector<uint8_t> ids = ReadRequest({0x0001});
    std::memcpy(request.data, ids.data(), ids.size());
    request.length = static_cast<int32_t>(ids.size());
    ConfigExchangeBufferEx response{};
    ASSERT_EQ(CDlgParamerConf::OnConfigExchangeEx(0, &request, &response, dlg.get()), 1);
    // The fetch could finish only because events were still handled while the exchange waited. Its
    // end must not be taken for the exchange's answer, which the buffer check below confirms.
    EXPECT_EQ(dlg->GetSuccess(), 1) << "the fetch ended during the exchange";
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 4, 0, 0, 0, 77};
    ASSERT_EQ(response.length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(response.data, response.data + expected.size()), expected);
}

TEST_F(ParamConfWindowTest, FilesThePluginNamesAreWrittenOnlyWholeAndOutliveTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(PrepareFileMode());
    // In order of use: the window's own first fetch, a fetch that delivers one byte and then
    // fails, a complete fetch, and the upload with its transfer to the device.
    sim.Data().QueueScripts({sim::DataScript().Record(0, kDevCfgRecordKind, {'a', 'b', 'c', 'd'}).End(),
                             sim::DataScript().Record(0, kDevCfgRecordKind, {'x'}).Error(7),
                             sim::DataScript().Record(0, kDevCfgRecordKind, {'n', 'e', 'w'}).End(),
                             sim::UploadScript(0, "dev_params.cfg", 77), sim::DeviceTransferScript(0, 100, 40)});
    Open();
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsFetching() && dlg->GetSuccess() == 1; }, 20000));
    const std::wstring ownFetched = dlg->GetFetchedFile();

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("paramconf-own-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string theirs = (folder / "theirs.cfg").string();
    const std::string mine = (folder / "mine.cfg").string();
    // The temporary streams close at the end of each statement, so both files are complete before
    // the window is asked to use them.
    std::ofstream(theirs, std::ios::binary) << "kept";
    std::ofstream(mine, std::ios::binary) << "[mine]\n";

    // A failed fetch leaves the named file as it was; a complete one replaces it.
    EXPECT_EQ(CDlgParamerConf::OnConfigFile(0, theirs.c_str(), dlg.get()), 0);
    // One byte, 'x', had already arrived when the fetch failed. The old content shows that pieces
    // do not go straight into the named file.
    EXPECT_EQ(FileText(platform::Utf8ToWide(theirs)), "kept");
    EXPECT_EQ(CDlgParamerConf::OnConfigFile(0, theirs.c_str(), dlg.get()), 1);
    EXPECT_EQ(FileText(platform::Utf8ToWide(theirs)), "new");
    // After a complete fetch the plug-in's file takes the place of the window's own copy, which is
    // then no longer needed and is deleted.
    EXPECT_EQ(dlg->GetFetchedFile(), platform::Utf8ToWide(theirs));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ownFetched))) << "the window's own copy went";

    EXPECT_EQ(CDlgParamerConf::OnConfigFile(1, mine.c_str(), dlg.get()), 1);
    // The window is to be closed while idle, the case in which it deletes its own working files.
    // Only then does the survival of the two named files prove anything.
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsApplying(); }, 20000));
    window_test::ClickAt(dlg->GetButton(wxID_CANCEL));
    // The weak reference may already be null when the window has been deleted, so it is tested
    // before IsShown is called.
    ASSERT_TRUE(WaitUntil([&] { return !dlg || !dlg->IsShown(); }, 5000));
    EXPECT_EQ(FileText(platform::Utf8ToWide(theirs)), "new");
    EXPECT_EQ(FileText(platform::Utf8ToWide(mine)), "[mine]\n");
    std::filesystem::remove_all(folder);
}

TEST_F(ParamConfWindowTest, AnUploadWhoseFileCannotBeReadSaysSoAndGoesBackToIdle)
{
    // Exchange mode: the plug-in's upload call fails with the reason shown.
    ASSERT_NO_FATAL_FAILURE(Prepare(6, REAL_CONFIG_PLUGIN_ROOT));
    SetServerLevel(2);
    Open();
    ASSERT_FALSE(dlg->IsFileMode());
    // A path that is never created; the process id makes it unlikely that such a file happens to
    // exist.
    const std::string missing =
        (std::filesystem::temp_directory_path() / ("paramconf-missing-" + std::to_string(::getpid()))).string();
    EXPECT_EQ(CDlgParamerConf::OnConfigFile(1, missing.c_str(), dlg.get()), 0);
    ASSERT_EQ(messages->texts.size(), 1u);
    EXPECT_EQ(messages->texts.back(), Text(66));
    // The window goes first, then the manager, so that the second half loads another plug-in
    // folder for the same device without anything left of the first.
    dlg->Destroy();
    Pump(20);
    CPluginDeviceConfigMgr::DestroyInstance();

    // File mode: the plug-in saved, but the file is gone when configure uploads it.
    ASSERT_NO_FATAL_FAILURE(PrepareFileMode());
    // Only the fetch is scripted: the upload is expected to end when the file cannot be read.
    sim.Data().QueueScripts({sim::DataScript().Record(0, kDevCfgRecordKind, {'a', 'b', 'c', 'd'}).End()});
    Open();
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsFetching() && dlg->GetSuccess() == 1; }, 20000));
    // Removed only after the fetch has succeeded, so the configure button is usable and the
    // missing file is met by the upload itself.
    std::filesystem::remove(std::filesystem::path(dlg->GetSavedFile()));
    window_test::ClickAt(dlg->GetButton(CDlgParamerConf::IDC_CONFIGURE));
    // Two in total: one from the exchange half above and one from this click.
    ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 2; }, 5000));
    EXPECT_EQ(messages->texts.back(), Text(66));
    // The button's normal caption, together with the enabled save-many button, shows that the
    // failed upload does not leave the window locked in its uploading state.
    EXPECT_EQ(dlg->GetButton(CDlgParamerConf::IDC_CONFIGURE)->GetButtonText(), wxString(Text(60007)));
    EXPECT_FALSE(dlg->IsUploading());
    EXPECT_TRUE(dlg->GetButton(CDlgParamerConf::IDC_SAVE_MANY)->IsEnabled());
}

// The window's save-many button (file mode) opens the device selection
// modally; the vehicle ticked there and OK open the list window for its main
// device, with the vehicle's state icon.
TEST_F(ParamConfWindowTest, SaveManyOpensTheSelectionWhoseOkListsTheTickedVehicle)
{
    plugin_root_support::ModuleRoot root("paramconf-plugins", "TEST_CONFIG_PLUGIN_LOG", TEST_CONFIG_PLUGIN_DIR,
                                         "libconfig_");
    root.Place("libconfig_alpha", "alpha");
    ASSERT_NO_FATAL_FAILURE(Prepare(7, root.RootPath().c_str()));
    SetServerLevel(2);
    const std::vector<uint8_t> piece = {'a', 'b', 'c', 'd'};
    sim.Data().QueueScripts({sim::DataScript().Record(0, kDevCfgRecordKind, piece).End()});
    Open();
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsFetching() && dlg->GetSuccess() == 1; }, 20000));
    const sim::FleetVehicle left = sim.GetFleet().Vehicles().at(0);
    const sim::FleetVehicle ticked = sim.GetFleet().Vehicles().at(1);

    // Steps of the timer below: 0 waits for the selection and ticks the vehicle, 1 waits for the
    // list window to fill, 2 means that the rows have been read. The click on save-many runs modal
    // windows, so the timer has to operate them from within their event loops.
    int phase = 0;
    std::vector<int> rows, icons;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (phase == 0) {
            CDlgPrarmerConfDevSel* selection = nullptr;
            // The assignment in the condition leaves selection null when the loop ends without a
            // match, since the last failed cast is stored too.
            for (wxWindow* window : wxTopLevelWindows)
                if ((selection = dynamic_cast<CDlgPrarmerConfDevSel*>(window)))
                    break;
            if (!selection || !selection->GetTree())
                return;
            CDGTreeCtrl* tree = selection->GetTree()->GetTree();
            devtree::TreeRootRef items(tree);
            const HTREEITEM item = items.FindVehicleItem(ticked.id);
            const HTREEITEM other = items.FindVehicleItem(left.id);
            // The tree may not be filled yet; phase stays 0 and the next tick tries again.
            if (!item || !other)
                return;
            // One vehicle ticked (state picture 3), the other not (2).
            tree->SetItemState(item, 3u << 12, TVIS_STATEIMAGEMASK);
            tree->SetItemState(other, 2u << 12, TVIS_STATEIMAGEMASK);
            phase = 1;
            // After this tick: the list window runs modally from the click,
            // and this timer must be free to fire in its loop.
            selection->CallAfter([selection] { window_test::ClickAt(selection->FindWindow(wxID_OK)); });
            return;
        }
        if (phase != 1)
            return;
        CDlgParamerMutConf* list = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if ((list = dynamic_cast<CDlgParamerMutConf*>(window)))
                break;
        // An empty list means that the window is still being set up, so it is left for the next
        // tick.
        if (!list || list->GetList()->GetItemCount() == 0)
            return;
        phase = 2;
        for (int row = 0; row < list->GetList()->GetItemCount(); ++row) {
            rows.push_back(static_cast<int>(list->GetList()->GetItemData(row)));
            LVItem item;
            item.mask = LVIF_IMAGE;
            item.item = row;
            list->GetList()->GetItem(item);
            icons.push_back(item.image);
        }
        // Ends the list's modal loop, without which the click on save-many would not return to the
        // test.
        list->EndModal(wxID_CANCEL);
    });
    poll.Start(100);
    // Bounds the time that a modal loop could hold the test if the timer never finds its windows.
    // Checking Fired() afterwards makes sure that the windows closed by the expected route.
    window_test::LoopRescue rescue(30000);
    window_test::ClickAt(dlg->GetButton(CDlgParamerConf::IDC_SAVE_MANY));
    ASSERT_TRUE(WaitUntil([&] { return phase == 2; }, 20000)) << "phase " << phase;
    poll.Stop();
    EXPECT_FALSE(rescue.Fired());
    // Exactly one row: the vehicle left unticked must not appear.
    EXPECT_EQ(rows, (std::vector<int>{ticked.id}));
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0], COMMONDEVIMG_GetDevIcon(COMMONMGRVEHI_FindDvsDeviceByID(ticked.id)));
}

using ParamMutConfWindowTest = ParamConfWindowTest;

TEST_F(ParamMutConfWindowTest, OneUploadAppliedRowByRowAndAContinuedRunSkipsAppliedRows)
{
    plugin_root_support::ModuleRoot root("paramconf-plugins", "TEST_CONFIG_PLUGIN_LOG", TEST_CONFIG_PLUGIN_DIR,
                                         "libconfig_");
    root.Place("libconfig_alpha", "alpha");
    CPluginDeviceConfigMgr* plugins = CPluginDeviceConfigMgr::GetInstance();
    plugins->LoadFrom(root.Root());
    // Found by protocol 7 directly, as this test opens the list window without the configuration
    // window, which would otherwise supply the plug-in and the two files.
    CPluginDeviceConfigEntity* plugin = plugins->FindEntityForDevice(7, 0, 0);
    ASSERT_NE(plugin, nullptr);
    std::wstring working = param_files::MakeTempFile();
    std::wstring saved = param_files::MakeTempFile();
    for (const std::wstring& path : {working, saved}) {
        std::ofstream out(std::filesystem::path(path), std::ios::binary);
        out << "[params]\n";
    }
    const std::vector<sim::FleetDevice> devices = sim.GetFleet().AllDevices();
    ASSERT_GE(devices.size(), 2u);
    // Handed to the window by address and read again below for the icons, so it has to stay alive
    // as long as the window does.
    std::vector<int> set = {devices[0].id, devices[1].id};
    // The upload succeeds, the first device's transfer succeeds and the second ends with code 22,
    // which gives one applied and one failed row.
    sim.Data().QueueScripts({sim::UploadScript(0, "multi.cfg", 5), sim::DeviceTransferScript(0, 100, 50),
                             sim::DeviceTransferScript(22)});

    wxWeakRef<CDlgParamerMutConf> list = new CDlgParamerMutConf(frame);
    list->SetPlugin(plugin);
    list->SetDeviceSet(&set);
    list->SetParamFiles(working, saved);
    list->Show();
    Pump(50);
    ASSERT_EQ(list->GetList()->GetItemCount(), 2);
    // Each vehicle name stands beside its device-state icon.
    ASSERT_NE(list->GetList()->GetImageList(LVSIL_SMALL), nullptr);
    for (int row = 0; row < 2; ++row) {
        LVItem item;
        item.mask = LVIF_IMAGE;
        item.item = row;
        ASSERT_TRUE(list->GetList()->GetItem(item));
        EXPECT_GE(item.image, 0) << row;
        // Row order must follow the order of the device set, since each row's icon is compared
        // with that of the vehicle owning set[row].
        EXPECT_EQ(item.image, COMMONDEVIMG_GetDevIcon(COMMONMGRVEHI_FindVechicleFromDevID(set[row]))) << row;
    }
    EXPECT_FALSE(list->Rules().ModifiedUnavailable());
    // Pressed before a mode is chosen: only a message may follow. Had this click started an
    // upload, the connection count further down would not come to four.
    window_test::ClickAt(list->GetConfigureButton());
    ASSERT_TRUE(WaitUntil([&] { return !messages->texts.empty(); }, 5000));
    EXPECT_EQ(messages->texts.back(), Text(60028)) << "no mode chosen";
    list->SetMode(param_mut::Mode::Modified);
    window_test::ClickAt(list->GetConfigureButton());
    // A run is done once every row has been tried, even when one of them failed.
    ASSERT_TRUE(WaitUntil([&] { return list->Rules().Done(param_mut::Mode::Modified); }, 20000));
    EXPECT_EQ(list->GetList()->GetItemText(0, 4).ToStdWstring(), L"SUCCESS");
    EXPECT_EQ(list->GetList()->GetItemText(0, 2).ToStdWstring(), L"100%");
    EXPECT_EQ(list->Rules().Rows()[1].state, param_mut::Row::Failed);
    EXPECT_EQ(list->GetList()->GetItemText(1, 4).ToStdWstring(), L"");
    EXPECT_EQ(messages->texts.back(), Text(60008));
    EXPECT_TRUE(CaptureWindowPng(list.get(), Shot("paramer_mut_conf.png")));

    // The continued run applies the failed row only, with the same upload.
    sim.Data().QueueScripts({sim::DeviceTransferScript(0)});
    window_test::ClickAt(list->GetConfigureButton());
    ASSERT_TRUE(WaitUntil([&] { return list->Rules().Rows()[1].success; }, 20000));
    // The first run used three connections, one upload and two applies; the continued run adds a
    // single apply.
    EXPECT_EQ(sim.Data().Connections().size(), 4u) << "one upload and three applies";
    ASSERT_TRUE(WaitUntil([&] { return list->Rules().Done(param_mut::Mode::Modified); }, 5000));

    // Devices chosen again with OK make the done run a new one.
    {
        bool pressed = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* selection = dynamic_cast<CDlgPrarmerConfDevSel*>(window);
                // The timer keeps ticking after the click, so pressed limits it to one. A dialog
                // can be among the top-level windows before its modal loop runs, hence the checks
                // that it is modal and visible.
                if (!pressed && selection && selection->IsModal() && selection->IsShownOnScreen()) {
                    pressed = true;
                    // Clicks after the timer handler has returned, so the handler is not still
                    // active while the dialog closes.
                    selection->CallAfter([selection] { window_test::ClickAt(selection->FindWindow(wxID_OK)); });
                }
            }
        });
        poll.Start(100);
        window_test::LoopRescue rescue(30000);
        window_test::ClickAt(list->GetSelectButton());
        // Done must turn false again although both rows had succeeded, because confirming the
        // selection starts a new set of rows.
        ASSERT_TRUE(WaitUntil([&] { return pressed && !list->Rules().Done(param_mut::Mode::Modified); }, 20000));
        poll.Stop();
        EXPECT_FALSE(rescue.Fired());
    }
    // The window goes before its two parameter files, which this test created and therefore
    // deletes itself.
    list->Destroy();
    Pump(20);
    param_files::DeleteAndClear(working);
    param_files::DeleteAndClear(saved);
}

} // namespace paramer_conf_window_test
