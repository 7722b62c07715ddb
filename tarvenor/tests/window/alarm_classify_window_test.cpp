// The alarm class window as a real window with the real JT808 panel
// component, logged in to the loopback platform server: devices ticked and
// unticked by clicks, a handling text typed and Enter pressed; the text goes
// as TTS to the ticked devices, the panel gets their alarms, the text and
// the start, and its answer marks the alarms handled and frees the panel.
#include "components/libjt808panel/jt808panel.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/classify/dlg_alarm_classify.h"
#include "tarvenor/alarm/classify/dlg_alarm_classify_one.h"
#include "tarvenor/alarm/classify/dlg_alarm_select_type.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace alarm_classify_window_test {
namespace {

using window_test::WaitUntil;

constexpr int kOther = alarm_classify::kOtherClass;
constexpr uint8_t kTextType = 2;
constexpr uint16_t kTextCommand = 5;

std::string CallLog()
{
    std::vector<char> buffer(static_cast<size_t>(JT808_GetCallLog(nullptr, 0)) + 1);
    JT808_GetCallLog(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

class AlarmClassifyWindowTest : public alarm_test_support::AlarmSettingsFixture {
protected:
    AlarmClassifyWindowTest() : sim(sim::SimOptions{.vehicles = 3}) {}

    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        // The program folder's theme and its list colours, as at start-up.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        ASSERT_TRUE(sim.Start());
        sim.Commands().SetProvider(kTextType, kTextCommand,
                                   [this](const _tagNetHead&, const std::vector<uint8_t>& body, int attempt) {
                                       std::lock_guard<std::mutex> guard(textLock);
                                       if (attempt == 1 && body.size() >= 64)
                                           texts[Field(body, 0)] = Field(body, 32);
                                       return sim::CommandAnswer{};
                                   });
        login_test_env::StartServerLibrary();
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        // The handling texts and the TTS switch live in the operator's own folder.
        CMgrConfig afterLogin;
        afterLogin.Init(1);
        // Texts go out as plain text commands.
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
        SetGeneration(7);
        JT808_ClearCallLog();
        // Vehicle 1 with two alarms, vehicles 2 and 3 with one: all in class 4.
        for (const auto& [device, id] : std::vector<std::pair<std::string, std::string>>{
                 {"10001", "a1"}, {"10001", "a2"}, {"10002", "b1"}, {"10003", "c1"}}) {
            const _tagGPSVehicleAlarm record = alarm_test_support::MakeAlarm(device, id, 11);
            store.AddAlarm(&record, nullptr);
        }
        dialog = new CDlgAlarmClassify(nullptr, &classes, &store);
        dialog->SetPosition(wxPoint(10, 10));
        dialog->Show();
        dialog->Raise();
        panel = dialog->GetPanel(kOther);
        ASSERT_TRUE(WaitUntil([&] { return panel->GetList()->GetItemCount() == 3; }, 10000));
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        window_test::Pump(50);
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        SetActiveTheme(nullptr);
        AlarmSettingsFixture::TearDown();
    }

    static std::string Field(const std::vector<uint8_t>& body, size_t at)
    {
        std::string text(reinterpret_cast<const char*>(body.data() + at), 32);
        return text.substr(0, text.find('\0'));
    }
    std::map<std::string, std::string> Texts()
    {
        std::lock_guard<std::mutex> guard(textLock);
        return texts;
    }
    // The handled mark of every alarm in the store, by id.
    std::map<std::string, int> Handled()
    {
        std::map<std::string, int> marks;
        for (int row = 0; row < store.GetAlarmCount(); ++row) {
            const _tagAlarmPair* pair = store.GetAlarmPair(row);
            const _tagGPSVehicleAlarm* record = pair ? pair->Record() : nullptr;
            if (record)
                marks[std::string(record->szAlarmId, strnlen(record->szAlarmId, sizeof record->szAlarmId))] =
                    pair->handled;
        }
        return marks;
    }
    void ClickRow(int row)
    {
        wxRect rect;
        ASSERT_TRUE(panel->GetList()->GetItemRect(row, rect, LVIR_BOUNDS));
        window_test::ClickAt(panel->GetList(), wxPoint(rect.x + 8, rect.y + rect.height / 2));
    }
    bool ChangeButtonsEnabled(bool enabled)
    {
        for (int c = 0; c < alarm_classify::kClassCount; ++c) {
            if (dialog->GetPanel(c)->GetChangeButton()->IsEnabled() != enabled)
                return false;
        }
        return true;
    }

    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    std::mutex textLock;
    std::map<std::string, std::string> texts; // device -> text
    CAlarmPluginMgr plugins;
    CAlarmDataManager store{&plugins, &classes};
    CAlarmClassifyManager classes{&store.Types()};
    CDlgAlarmClassify* dialog = nullptr;
    CDlgAlarmClassifyOne* panel = nullptr;
};

TEST_F(AlarmClassifyWindowTest, EnterHandsTheTickedDevicesAlarmsToThePanelAndItsAnswerMarksThem)
{
    // New devices come ticked; a click on the first column unticks one.
    ASSERT_EQ(classes.GetDeviceFlag(kOther, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ClickRow(1));
    ASSERT_TRUE(WaitUntil([&] { return classes.GetDeviceFlag(kOther, 1) == 0; }, 10000));
    EXPECT_EQ(classes.GetDeviceFlag(kOther, 0), 1);
    EXPECT_EQ(panel->GetList()->GetItemText(0, 0), "V10001");
    EXPECT_EQ(panel->GetList()->GetItemText(0, 1), "2");
    // Class 4 has no type to change: its button opens no picker.
    int picked = 0;
    CDlgAlarmClassifyOne::SetTypePicker([&](wxWindow*, const auto&, const auto&, int) {
        ++picked;
        return std::optional<int>();
    });
    window_test::ClickAt(panel->GetChangeButton());
    CDlgAlarmClassifyOne::SetTypePicker({});
    EXPECT_EQ(picked, 0);

    // An empty text and Enter: nothing is handed over.
    panel->GetTextCtrl()->Clear();
    window_test::ClickAt(panel->GetTextCtrl());
    ASSERT_TRUE(WaitUntil([&] { return panel->GetTextCtrl()->HasFocus(); }, 5000));
    window_test::PressKeys(panel->GetTextCtrl(), {WXK_RETURN});
    window_test::Pump(100);
    EXPECT_EQ(panel->GetPanelHandle(), 0);
    EXPECT_TRUE(Settings().ReadIniStrEx(INI_ID_ALARM_DEAL_TEXT, kOther).empty());

    // With the TTS switch on, "ok" and Enter.
    window_test::ClickAt(dialog->GetSendTtsCheck());
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetSendTtsCheck()->GetValue(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_ALARM_DEAL_SEND_TTS) == 1; }, 5000));
    window_test::ClickAt(panel->GetTextCtrl());
    ASSERT_TRUE(WaitUntil([&] { return panel->GetTextCtrl()->HasFocus(); }, 5000));
    window_test::PressKeys(panel->GetTextCtrl(), {'o', 'k', WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return CallLog().find("0x341A") != std::string::npos; }, 10000)) << CallLog();

    // The text reached the ticked devices only, over the server.
    ASSERT_TRUE(WaitUntil([&] { return Texts().size() == 2; }, 10000));
    EXPECT_EQ(Texts(), (std::map<std::string, std::string>{{"10001", "ok"}, {"10003", "ok"}}));
    EXPECT_EQ(Settings().ReadIniStrEx(INI_ID_ALARM_DEAL_TEXT, kOther), L"ok");

    // The panel was made once, greeted, and given the three alarms, the text and the start.
    const long handle = panel->GetPanelHandle();
    ASSERT_NE(handle, 0);
    const std::string h = std::to_string(handle);
    EXPECT_NE(CallLog().find("Dll_CreateWindow 11\nDLL_WindowMsg " + h + " 0x341D\nDLL_WindowMsg " + h +
                             " 0x3418 3\nDLL_WindowMsg " + h + " 0x3419 ok\nDLL_WindowMsg " + h + " 0x341A"),
              std::string::npos)
        << CallLog();
    std::set<std::string> handedOver;
    for (const _tagGPSVehicleAlarm& record : panel->GetBatch())
        handedOver.insert(record.szAlarmId);
    EXPECT_EQ(handedOver, (std::set<std::string>{"a1", "a2", "c1"}));

    // While it runs the list and every change button are disabled.
    ASSERT_TRUE(WaitUntil([&] { return ChangeButtonsEnabled(false); }, 5000));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(dialog, gallery_checks::ScreenshotFolder() + "alarm_classify_window.png"));
    EXPECT_FALSE(panel->GetList()->IsEnabled());
    EXPECT_EQ(dialog->GetState().BusyMask(), 1 << kOther);

    // The operator answers "handled" in the panel.
    auto* panelWindow = static_cast<wxWindow*>(JT808_GetPanelWindow(handle));
    ASSERT_NE(panelWindow, nullptr);
    wxWindow* handled = panelWindow->FindWindow(JT808_ID_HANDLED);
    ASSERT_NE(handled, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return handled->IsShownOnScreen(); }, 5000));
    window_test::ClickAt(handled);
    ASSERT_TRUE(WaitUntil([&] { return ChangeButtonsEnabled(true); }, 10000));
    EXPECT_TRUE(panel->GetList()->IsEnabled());
    EXPECT_FALSE(panel->GetLoadingWindow()->IsShown());
    EXPECT_FALSE(panel->GetPanelHost()->IsShown());
    EXPECT_EQ(dialog->GetState().BusyMask(), 0);
    EXPECT_EQ(Handled(), (std::map<std::string, int>{{"a1", 1}, {"a2", 1}, {"b1", 0}, {"c1", 1}}));
    // The handled alarms left the class: only vehicle 2 is listed.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetList()->GetItemCount() == 1; }, 10000));
    EXPECT_EQ(panel->GetList()->GetItemText(0, 0), "V10002");
}

_tagAlarmTypeName PickerType(int start, int end, const std::u16string& name)
{
    _tagAlarmTypeName record{};
    record.nStartType = start;
    record.nEndType = end;
    std::copy(name.begin(), name.end(), record.szName);
    return record;
}

TEST(AlarmSelectTypeWindowTest, OffersNoneAndTheFreeTypesAndADoubleClickPicks)
{
    CLanguage::GetInstance()->SetLanguageFile(
        std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
    // Each name under its start type and its end type, as the store keeps them.
    std::map<int, _tagAlarmTypeName> types;
    for (const _tagAlarmTypeName& record :
         {PickerType(11, 61, u"Overspeed"), PickerType(300, 301, u"Fatigue"), PickerType(21, -1, u"Input 1")}) {
        types[record.nStartType] = record;
        if (record.nEndType > 0)
            types[record.nEndType] = record;
    }
    auto* picker = new CDlgAlarmSelectType(nullptr, types, {300}, 21);
    picker->SetPosition(wxPoint(20, 20));
    picker->Show();
    picker->Raise();
    CXListCtrl* list = picker->GetList();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen() && list->GetItemCount() == 3; }, 10000));
    std::vector<std::wstring> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 0).ToStdWstring());
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"(Unknown alarm type)", L"Overspeed", L"Input 1"}));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2); // the current type

    // A double click on "Overspeed" picks it and ends the picker.
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(1, rect, LVIR_BOUNDS));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2)));
    window_test::Pump(30);
    mouse.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return !picker->IsShown(); }, 10000));
    EXPECT_EQ(picker->GetType(), 11);
    picker->Destroy();
    window_test::Pump(50);
}

} // namespace
} // namespace alarm_classify_window_test
