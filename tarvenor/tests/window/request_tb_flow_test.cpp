// Talkback requests in the whole program after a real login to the loopback
// platform server: a device's talkback request pushed by the server shows
// the request window with its row; a real double click and OK start the
// call through the main window and take the row away, and the emptied
// window closes; the top bar's command brings it back. The device in
// talkback asks in vain.
#include "base/subs_records.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/layout_checks.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/video/voice/requests/dlg_request_talkback.h"
#include "tarvenor/video/voice/requests/dlg_request_tb.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/subs_server.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace request_tb_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

// The alarm type of a device's talkback request.
constexpr int16_t kTalkbackRequestType = 127;

class RequestTbFlowTest : public app_flow::AppFlowTest {
protected:
    RequestTbFlowTest()
    {
        m_fleetSize = 2;
        m_loginWaitMs = 60000;
    }

    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
        CAlarmPluginMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT));
    }

    void ReleaseServices() override
    {
        SetMsgTipResponder({});
        CVoiceTalkback::ReleaseInstance();
        CStaticObject<CRequestTalkbackMgr>::GetInstance()->Clear();
        CAlarmPluginMgr::GetInstance()->UnloadAll();
    }

    // The server pushes the device's request once its alarm link lists it.
    void PushRequest(const std::string& device)
    {
        ASSERT_TRUE(m_sim->Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            for (const sim::SubsLinkInfo& link : links)
                if (link.kind == kSubsKindAlarm &&
                    std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end())
                    return true;
            return false;
        }));
        const std::vector<uint8_t> record = sim::BuildPushRecord(m_sim->GetFleet(), device, kTalkbackRequestType, 0);
        _tagGPSVehicleAlarm alarm{};
        ASSERT_GE(record.size(), sizeof alarm);
        std::memcpy(&alarm, record.data(), sizeof alarm);
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
        // The standard plug-in hands it to the talkback requests.
        ASSERT_EQ(CAlarmPluginMgr::GetInstance()->GetAlarmHandle(alarm), 2);
        ASSERT_EQ(m_sim->Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size()), 1);
    }
};

TEST_F(RequestTbFlowTest, APushedRequestShowsItsRowAndADoubleClickStartsTheCall)
{
    CConfigPelquinINI& settings = *CStaticObject<CConfigPelquinINI>::GetInstance();
    settings.WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, 1);
    settings.WriteIniInt(INI_ID_DEV_REQUEST_TIPTIME, 600);
    settings.WriteIniInt(INI_ID_REQ_IS_PLAY_VOICE, 0);
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    const std::string device = m_sim->GetFleet().Devices().front();
    ASSERT_TRUE(WaitUntil([&] { return COMMONMGRDEV_FindDvsDeviceByIDNO(device.c_str()) != 0; }, 20000));
    const int deviceId = COMMONDEV_GetDevInt(COMMONMGRDEV_FindDvsDeviceByIDNO(device.c_str()), 1);
    ASSERT_NE(deviceId, 0);
    std::vector<WPARAM> calls;
    main->OnMessage(mainmsg::UM_START_VOIP, [&calls](WPARAM id, LPARAM, wnd::MessagePayload&) {
        calls.push_back(id);
        return LRESULT(0);
    });
    EXPECT_EQ(main->GetRequestTBDlg(), nullptr);

    ASSERT_NO_FATAL_FAILURE(PushRequest(device));
    ASSERT_TRUE(WaitUntil([&] { return main->GetRequestTBDlg() && main->GetRequestTBDlg()->IsShown(); }, 20000));
    CDlgRequestTB* window = main->GetRequestTBDlg();
    CXListCtrl* list = window->GetList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 1; }, 5000));
    wchar_t text[64] = {};
    list->GetItemText(0, CDlgRequestTB::kColumnDevice, text, 64);
    EXPECT_EQ(std::wstring(text), platform::AnsiToWide(device));
    list->GetItemText(0, CDlgRequestTB::kColumnStatus, text, 64);
    EXPECT_EQ(std::wstring(text), L"Warning");
    EXPECT_TRUE(calls.empty());
    // Shown columns show their headings and cells whole, in the font the
    // list draws them in ("Device number" was cut).
    EXPECT_TRUE(layout_checks::ColumnsShowWhole(list));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(window, gallery_checks::ScreenshotFolder() + "request_tb_window.png"));
    {
        // Its settings, shown beside it for the picture (the options button runs them modally).
        auto* options = new CDlgRequestTalkback(window);
        options->Show();
        ASSERT_TRUE(WaitUntil([&] { return options->IsShownOnScreen(); }, 5000));
        Pump(50);
        EXPECT_TRUE(CaptureWindowPng(options, gallery_checks::ScreenshotFolder() + "request_talkback_settings.png"));
        options->Destroy();
        Pump(30);
    }

    // A real double click on the row; the question is answered with OK.
    std::vector<std::wstring> questions;
    SetMsgTipResponder([&questions](const std::wstring& question, const std::wstring&, int) {
        questions.push_back(question);
        return static_cast<int>(IDOK);
    });
    window->Raise();
    Pump(100);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row, 0));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(wxPoint(row.x + 30, row.y + row.height / 2)));
    Pump(50);
    mouse.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return !calls.empty(); }, 10000));
    EXPECT_EQ(calls, std::vector<WPARAM>{static_cast<WPARAM>(deviceId)});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].rfind(L"[" + platform::AnsiToWide(device) + L"] ", 0), 0u) << questions[0];
    EXPECT_TRUE(WaitUntil([&] { return list->GetItemCount() == 0; }, 5000));
    EXPECT_EQ(CStaticObject<CRequestTalkbackMgr>::GetInstance()->GetAllCount(), 0);
    // Its list emptied, the window closes.
    EXPECT_TRUE(WaitUntil([&] { return !window->IsShown(); }, 5000));

    // Closed, the window comes back by the top bar's command.
    ASSERT_NE(main->GetTopTag(), nullptr);
    main->GetTopTag()->RunCommand(top_bar_menus::kCmdTalkbackRequest);
    EXPECT_EQ(main->GetRequestTBDlg(), window);
    EXPECT_TRUE(window->IsShown());
}

TEST_F(RequestTbFlowTest, TheDeviceInTalkbackIsNotListed)
{
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_IS_PROC_DEV_REQUEST, 1);
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    const std::vector<std::string>& devices = m_sim->GetFleet().Devices();
    ASSERT_GE(devices.size(), 2u);
    for (const std::string& device : devices)
        ASSERT_TRUE(WaitUntil([&] { return COMMONMGRDEV_FindDvsDeviceByIDNO(device.c_str()) != 0; }, 20000));
    const std::wstring talking = platform::AnsiToWide(devices[0]);
    ASSERT_EQ(CVoiceTalkback::GetInstance()->Start(talking, 0), 0);
    ASSERT_TRUE(CVoiceTalkback::GetInstance()->IsDevice(talking));

    // The talking device asks first, the other one after it: once the
    // second is listed, the first has been handled too.
    ASSERT_NO_FATAL_FAILURE(PushRequest(devices[0]));
    ASSERT_NO_FATAL_FAILURE(PushRequest(devices[1]));
    ASSERT_TRUE(WaitUntil([&] { return main->GetRequestTBDlg() && main->GetRequestTBDlg()->GetList()->GetItemCount() > 0; },
                          20000));
    Pump(100);
    CXListCtrl* list = main->GetRequestTBDlg()->GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    wchar_t text[64] = {};
    list->GetItemText(0, CDlgRequestTB::kColumnDevice, text, 64);
    EXPECT_EQ(std::wstring(text), platform::AnsiToWide(devices[1]));
    EXPECT_EQ(CStaticObject<CRequestTalkbackMgr>::GetInstance()->GetAllCount(), 1);
    CVoiceTalkback::GetInstance()->Stop();

    // The requests end with the main window.
    m_main->Destroy();
    Pump(20);
    EXPECT_EQ(CStaticObject<CRequestTalkbackMgr>::GetInstance()->GetAllCount(), 0);
}

} // namespace request_tb_flow_test
