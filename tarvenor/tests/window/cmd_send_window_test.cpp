// The command and text sending window as a real window over the loopback
// server's fleet: a device dropped in the tree's drag format, a text typed
// and sent with Enter, a refusal's line in the log, a preset sent from the
// menu, the limit's message, and the transparent-data window waiting for
// its answer. Screenshots of both windows.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/devices/send/dlg_cmd_send.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/list_icon_pixels.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/fleet_block.h"
#include "testsupport/sim_fleet_model.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/device_texts.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <optional>

namespace cmd_send_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Each test gets its own server, fleet and parent frame. Settings, theme, device model and
// application information belong to the whole process, so SetUp fills them and TearDown clears or
// restores what later tests could trip over.
class CmdSendWindowTest : public ::testing::Test {
protected:
    CmdSendWindowTest() : sim(sim::SimOptions{.vehicles = 3}) {}

    // The server is started before the login, and the device model is loaded from the simulator's
    // fleet, so a device id means the same device on both sides.
    void SetUp() override
    {
        // Settings with a per-user folder (the presets), the texts of the sources.
        device_tree_env::StartSession(L"cmdsendwindow");
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        // Keeps message texts for the assertions. It is an optional so that TearDown can end the
        // recording at a chosen moment.
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        // Devices left by an earlier test would mix with this fleet, so the model is emptied
        // before loading.
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        // Built on the running server's command side, which is why it is an optional filled here
        // and not in the constructor.
        texts.emplace(sim.Commands());
        // Must be read before SetAppInfo overwrites it below; TearDown puts this copy back.
        savedAppInfo = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
        _tagGPSAppInfo info{};
        info.ucUtf8 = 1;
        // The expected limit of 1023 in the text tests rests on this level. The level 7 test
        // replaces it before opening its window.
        info.cServerLevel = 2;
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
        // at() throws on an empty fleet, where an index would be undefined behaviour.
        device = sim.GetFleet().AllDevices().at(0);
        vehicleName = platform::Utf8ToWide(sim.GetFleet().Vehicles().at(device.vehicle).number); // its name property
        // Parent of the windows made by Open. Destroying it destroys them as well, so the tests
        // never delete a dialog themselves.
        frame = new wxFrame(nullptr, wxID_ANY, "cmd send", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }

    // Runs after a failed SetUp too, so the frame may be null and the optionals empty.
    void TearDown() override
    {
        messages.reset();
        // A test's responder may hold references to that test's local variables, which are gone by
        // now, so it is dropped before events are pumped again.
        SetPopupMenuResponder({});
        if (frame)
            frame->Destroy();
        // Destroy is deferred; the loop has to run for the windows to go while the server and its
        // text log still exist.
        Pump(20);
        texts.reset();
        // The callback is removed before the logout, so that leaving the server does not report to
        // it.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        test_fleet::Clear();
        SetActiveTheme(nullptr);
        // Later tests of the process read the application information as it was.
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(savedAppInfo);
    }

    // The mode is set before the window is shown. The returned pointer is owned by the frame, and
    // the pump lets the window be laid out and painted before real clicks and keys are aimed at
    // it.
    CDlgCmdSend* Open(int mode)
    {
        auto* dlg = new CDlgCmdSend(frame);
        dlg->SetSendMode(mode);
        dlg->Show();
        dlg->Raise();
        Pump(100);
        return dlg;
    }

    // Expected strings come from the same language table the window uses, so the tests compare ids
    // and not fixed wording.
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // Declared first and so destroyed last, after the text log that works on its command side.
    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    _tagGPSAppInfo savedAppInfo{};
    std::optional<sim::DeviceTexts> texts;
    std::optional<login_test_env::RecordedMessages> messages;
    sim::FleetDevice device;
    std::wstring vehicleName;
    wxFrame* frame = nullptr;
};

// Covers the whole route of a text: drop, typing, arrival at the server, the log line, then the
// same route with a refusal.
TEST_F(CmdSendWindowTest, ATextTypedAndSentWithEnterReachesTheDroppedDeviceAndARefusalIsLogged)
{
    CDlgCmdSend* dlg = Open(cmd_send::kModeText);
    EXPECT_EQ(dlg->TextLimit(), 1023) << "text level 2";
    EXPECT_TRUE(dlg->MenuButton()->IsShown());
    EXPECT_TRUE(dlg->ShowTimeCheck()->IsShown());

    // A device node of the tree, as its drag carries it.
    const int32_t drag[2] = {3, device.id};
    EXPECT_EQ(dlg->DropBytes(drag, sizeof drag), 1);
    // Dropping the same device again is accepted with the same result, but the target list keeps a
    // single entry.
    EXPECT_EQ(dlg->DropBytes(drag, sizeof drag), 1);
    ASSERT_EQ(dlg->Targets(), (std::vector<int32_t>{device.id}));
    LVColumn column;
    column.mask = LVCF_TEXT;
    ASSERT_TRUE(dlg->TargetList()->GetColumn(0, column));
    // The number of targets is part of the column caption, so it has to be refreshed when the list
    // changes.
    EXPECT_EQ(column.text.ToStdWstring(), L"(1)" + Text(cmd_send::kTextTargets));
    // The row shows the device's state icon.
    LVItem item;
    item.mask = LVIF_IMAGE;
    item.item = 0;
    ASSERT_TRUE(dlg->TargetList()->GetItem(item));
    // The expected image is asked from the model for the same device, so the test does not depend
    // on a particular icon index.
    EXPECT_EQ(item.image, COMMONDEVIMG_GetDevIconEx(COMMONMGRDEV_FindDvsDeviceByID(device.id)));
    // The index alone does not prove that anything is drawn; more than two colours in the cell
    // show a picture beyond a plain background.
    EXPECT_GT(list_icon_pixels::IconCellColours(dlg->TargetList(), 0), 2u);

    // Enter sends at most once per 500 ms on the tick clock.
    platform::ScopedManualTicks ticks(platform::GetTickCount());
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "hello"));
    window_test::PressKeys(dlg->InputCtrl(), {WXK_RETURN});
    ASSERT_TRUE(texts->WaitForCount(1));
    EXPECT_EQ(texts->Log()[0].bytes, "hello");
    EXPECT_EQ(texts->Log()[0].device, device.deviceId);
    EXPECT_EQ(texts->Log()[0].command, sim::DeviceTexts::kTextMore);
    EXPECT_TRUE(WaitUntil([&] { return dlg->InputCtrl()->GetValue().empty(); }, 5000)) << "Enter adds no line break";
    // The line breaks on both sides show that the text stands on a line of its own in the log.
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(L"\r\nhello\r\n"), std::wstring::npos);

    // Set after the first text has arrived, so that only the next one is refused.
    texts->SetAnswer(device.deviceId, sim::DeviceTextAnswer{sim::DeviceTextAnswer::Kind::Refuse, 5});
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "late"));
    window_test::PressKeys(dlg->InputCtrl(), {WXK_RETURN});
    EXPECT_EQ(texts->Log().size(), 1u) << "an Enter within 500 ms sends nothing";
    // The ignored Enter left the text in the box, so once the pace has passed a second Enter sends
    // it without retyping.
    ticks.Advance(cmd_send::kEnterPaceMs);
    window_test::PressKeys(dlg->InputCtrl(), {WXK_RETURN});
    // The log line joins the vehicle name, the text in brackets and the message for this refusal.
    const std::wstring refusal = vehicleName + L":(late)" + Text(39717);
    EXPECT_TRUE(WaitUntil([&] { return dlg->LogCtrl()->GetValue().ToStdWstring().find(refusal) != std::wstring::npos; },
                          10000))
        << dlg->LogCtrl()->GetValue();
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("cmd_send_text.png")));

    // Hiding empties the targets.
    dlg->Show(false);
    EXPECT_TRUE(dlg->Targets().empty());
}

// Checks the menu's way of sending, then both sides of the length limit.
TEST_F(CmdSendWindowTest, APresetIsSentFromTheMenuAndTheLimitIsChecked)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->WriteIniStrEx(INI_ID_TTS, 2, L"preset two");
    CDlgCmdSend* dlg = Open(cmd_send::kModeText);
    dlg->OnTargetChanged(3, device.id);
    std::vector<PopupMenuItem> offered;
    // Stands in for the user at the popup menu: it keeps the offered items and returns the chosen
    // command. Here 33213 leads to the preset stored at index 2.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        offered = items;
        return 33213;
    });
    window_test::ClickAt(dlg->MenuButton());
    ASSERT_TRUE(texts->WaitForCount(1));
    EXPECT_EQ(texts->Log()[0].bytes, "preset two");
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back().command, 33231);
    // Empties the preset again, because the settings object outlives this test.
    settings->WriteIniStrEx(INI_ID_TTS, 2, L"");

    // One character above the limit of 1023. The window answers with a message naming the limit,
    // and nothing goes to the server.
    dlg->Send(std::wstring(1024, L'x'), false);
    ASSERT_EQ(messages->texts.size(), 1u);
    EXPECT_EQ(messages->texts[0], COMMON_AfxFormatStringInt(Text(39716).c_str(), 1023));
    // Exactly at the limit, so it must pass. The preset was text 1 and this is text 2, which also
    // shows that the 1024 characters were not sent.
    dlg->Send(std::wstring(1023, L'y'), false);
    ASSERT_TRUE(texts->WaitForCount(2));
    EXPECT_EQ(texts->Log()[1].bytes, std::string(1023, 'y')) << "the long form carries 1023 bytes";
    // Still the one message from the refused text: a text at the limit raises none.
    EXPECT_EQ(messages->texts.size(), 1u);
}

// Shows that the limit is measured in UTF-8 bytes, using a character that takes three of them.
TEST_F(CmdSendWindowTest, AtTextLevel7TheLoggedTextIsWhatTheDeviceReceives)
{
    _tagGPSAppInfo info{};
    info.ucUtf8 = 1;
    info.cServerLevel = 7;
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
    CDlgCmdSend* dlg = Open(cmd_send::kModeText);
    dlg->OnTargetChanged(3, device.id);

    // 600 characters, 1000 bytes of UTF-8: sent whole, logged as sent.
    const std::wstring text = std::wstring(400, L'a') + std::wstring(200, L'\u6C49');
    // 400 one-byte and 200 three-byte characters give 400 + 600 = 1000 bytes, which is under 1023.
    dlg->Send(text, false);
    ASSERT_TRUE(texts->WaitForCount(1));
    EXPECT_EQ(texts->Log()[0].bytes, platform::WideToUtf8(text));
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(L"\r\n" + text + L"\r\n"), std::wstring::npos);

    // 342 such characters are 1026 bytes: refused with the limit, neither sent nor logged.
    const std::wstring tooLong(342, L'\u6C49');
    dlg->Send(tooLong, false);
    ASSERT_EQ(messages->texts.size(), 1u);
    EXPECT_EQ(messages->texts[0], COMMON_AfxFormatStringInt(Text(39716).c_str(), 1023));
    EXPECT_EQ(dlg->LogCtrl()->GetValue().ToStdWstring().find(tooLong), std::wstring::npos);
    EXPECT_EQ(texts->Log().size(), 1u);
}

// Unlike a text, data locks the window until the device answers, so both the locked and the
// released state are checked.
TEST_F(CmdSendWindowTest, TransparentDataWaitsForItsAnswerAndHidesTheTimeOption)
{
    // Switched on beforehand, so that the 0 read after opening must come from the window.
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_TTS_IS_SEND_TIME, 1);
    // The answer is held back for 300 ms. Without that delay it could arrive before the disabled
    // button is looked at.
    texts->SetAnswer("", sim::DeviceTextAnswer{sim::DeviceTextAnswer::Kind::Refuse, 3, std::chrono::milliseconds(300)});
    CDlgCmdSend* dlg = Open(cmd_send::kModeData);
    // Data has a smaller limit than the 1023 of a text at the same level.
    EXPECT_EQ(dlg->TextLimit(), 255);
    EXPECT_FALSE(dlg->MenuButton()->IsShown());
    EXPECT_FALSE(dlg->ShowTimeCheck()->IsShown());
    EXPECT_EQ(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_TTS_IS_SEND_TIME), 0)
        << "cleared for this run";

    dlg->OnTargetChanged(3, device.id);
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "at-x"));
    window_test::ClickAt(dlg->SendButton());
    // Returns when the request reaches the server, which is before the delayed answer, so the
    // window is still waiting here.
    ASSERT_TRUE(texts->WaitForCount(1));
    EXPECT_EQ(texts->Log()[0].command, sim::DeviceTexts::kPortData);
    EXPECT_EQ(texts->Log()[0].bytes, "at-x");
    EXPECT_FALSE(dlg->SendButton()->IsEnabled()) << "waiting for the answer";
    EXPECT_TRUE(WaitUntil([&] { return dlg->SendButton()->IsEnabled(); }, 10000));
    EXPECT_TRUE(dlg->CloseButton()->IsEnabled());
    // The refusal code 3 set above is logged as its error text.
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(GETErrorString(3)), std::wstring::npos);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("cmd_send_data.png")));

    // Logged out, the library refuses the data: no wait, the refusal is logged.
    SVRLINK_LogoutDirSvr();
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "at-y"));
    window_test::ClickAt(dlg->SendButton());
    // The log line is the sign that the click was handled; the buttons are checked only after it.
    EXPECT_TRUE(WaitUntil([&] { return dlg->LogCtrl()->GetValue().Find(L"at-y") != wxNOT_FOUND; }, 5000));
    EXPECT_TRUE(dlg->SendButton()->IsEnabled());
    EXPECT_TRUE(dlg->CloseButton()->IsEnabled());
    // Code 101 comes from the library's own refusal and not from the answer set on the server.
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(GETErrorString(101)), std::wstring::npos);
    // The count has stayed at the first request, so the second data never arrived.
    EXPECT_EQ(texts->Log().size(), 1u);
}

} // namespace cmd_send_window_test
