// The device user prompt, the control password prompt and the SMS sending
// window as real windows over the loopback fleet: the prompts' checks in
// their order by typed keys and clicks, the remembered pair on disk with
// the password field zero, an SMS typed and sent reaching the terminals'
// side byte for byte. Screenshots of each window.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/gallery/gallery_shots.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dlg_dev_user_info.h"
#include "tarvenor/devices/send/dlg_send_ctrl_set.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/device_sms.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace dev_sms_window_test {

using window_test::Pump;
using window_test::WaitUntil;

class DevSmsMemoryStore : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        secrets[{s, u}] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        const auto it = secrets.find({s, u});
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        return secrets.erase({s, u}) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> secrets;
};

class DevSmsWindowTest : public ::testing::Test {
protected:
    DevSmsWindowTest() : sim(sim::SimOptions{.vehicles = 2}) {}

    void SetUp() override
    {
        device_tree_env::StartSession(L"devsmswindow");
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        auto store = std::make_unique<DevSmsMemoryStore>();
        secrets = store.get();
        previousStore = secret_store::SetBackend(std::move(store));
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        sms.emplace(sim.Commands(), [] { return std::string(); });
        cacheFolder = std::filesystem::temp_directory_path() / ("devsms-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cacheFolder);
        CStaticObject<CDevUserInfo>::GetInstance()->LoadCacheFileAt((cacheFolder / "DevUserInfo").wstring());
        frame = new wxFrame(nullptr, wxID_ANY, "dev sms", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }

    void TearDown() override
    {
        messages.reset();
        if (frame)
            frame->Destroy();
        Pump(20);
        sms.reset();
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        secret_store::SetBackend(std::move(previousStore));
        std::filesystem::remove_all(cacheFolder);
        SetActiveTheme(nullptr);
    }

    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }
    static void Retype(wxTextCtrl* edit, const char* text)
    {
        edit->ChangeValue(wxString());
        login_test_env::TypeInto(edit, text);
    }

    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    std::optional<sim::DeviceSms> sms;
    std::optional<login_test_env::RecordedMessages> messages;
    DevSmsMemoryStore* secrets = nullptr;
    std::unique_ptr<ISecretBackend> previousStore;
    std::filesystem::path cacheFolder;
    wxFrame* frame = nullptr;
};

TEST_F(DevSmsWindowTest, ThePromptsCheckInOrderAndTheSavedPairKeepsNoPasswordOnDisk)
{
    const int vehicleId = sim.GetFleet().Vehicles().at(0).id;
    auto* prompt = new CDlgDevUserInfo(frame);
    prompt->SetUserInfo(vehicleId, L"", L"");
    prompt->m_bShowApplyToOthers = 1;
    int result = 0;
    prompt->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return prompt->IsShownOnScreen(); }, 5000));
        EXPECT_EQ(prompt->UserCtrl()->GetValue(), L"admin") << "the default device user";
        EXPECT_FALSE(prompt->SaveCheck()->GetValue());
        EXPECT_TRUE(prompt->ApplyCheck()->IsShown());
        // Characters are checked before emptiness, emptiness before length.
        Retype(prompt->UserCtrl(), "ad_min");
        window_test::ClickAt(prompt->OkButton());
        Retype(prompt->UserCtrl(), "admin");
        window_test::ClickAt(prompt->OkButton());
        Retype(prompt->UserCtrl(), "admin12");
        Retype(prompt->PasswordCtrl(), "123456");
        window_test::ClickAt(prompt->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 3; }, 5000));
        Retype(prompt->UserCtrl(), "alice");
        window_test::ClickAt(prompt->SaveCheck());
        ASSERT_TRUE(WaitUntil([&] { return prompt->SaveCheck()->GetValue(); }, 5000));
        Pump(50);
        EXPECT_TRUE(CaptureWindowPng(prompt, Shot("dev_user_info.png")));
        window_test::ClickAt(prompt->OkButton());
    });
    result = prompt->DoModal();
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(messages->texts.size(), 3u);
    EXPECT_EQ(messages->texts[0], Text(39735));
    EXPECT_EQ(messages->texts[1], Text(39733));
    EXPECT_EQ(messages->texts[2], COMMON_AfxFormatStringInt(Text(39734).c_str(), 6));
    EXPECT_EQ(prompt->GetUserName(), L"alice");
    prompt->Destroy();

    std::ifstream in(cacheFolder / "DevUserInfo", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 4), "alice");
    EXPECT_TRUE(std::all_of(bytes.begin() + 12, bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(secrets->secrets.size(), 1u);

    // The control prompt: an empty password stays open, Enter confirms.
    messages->texts.clear();
    auto* control = new CDlgSendCtrlSet(frame);
    control->SetControl(14, 1);
    control->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return control->IsShownOnScreen(); }, 5000));
        window_test::PressKeys(control->PasswordCtrl(), {WXK_RETURN});
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 1; }, 5000));
        login_test_env::TypeInto(control->PasswordCtrl(), "secret");
        EXPECT_TRUE(CaptureWindowPng(control, Shot("send_ctrl_set.png")));
        window_test::PressKeys(control->PasswordCtrl(), {WXK_RETURN});
    });
    EXPECT_EQ(control->DoModal(), IDOK);
    EXPECT_EQ(messages->texts.at(0), Text(39733));
    EXPECT_EQ(control->GetText(), L"secret");
    control->Destroy();
}

TEST_F(DevSmsWindowTest, AnSmsTypedAndSentReachesEachVehiclesSim)
{
    _tagGPSAppInfo info{};
    info.ucUtf8 = 1;
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
    auto* dlg = new CDlgSendSMS(frame);
    dlg->Show();
    std::vector<int> vehicles;
    for (const sim::FleetVehicle& vehicle : sim.GetFleet().Vehicles())
        vehicles.push_back(vehicle.id);
    for (int id : vehicles) {
        dlg->AddRow(id);
        dlg->AddRow(id);
    }
    ASSERT_EQ(dlg->Rows().size(), vehicles.size()) << "each vehicle listed once";
    login_test_env::TypeInto(dlg->TextCtrl(), "hello fleet");
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(sms->WaitForCount(vehicles.size()));
    for (const sim::DeviceSmsRecord& record : sms->Log()) {
        EXPECT_EQ(record.command, sim::DeviceSms::kSmsEx);
        EXPECT_EQ(record.text, "hello fleet");
    }
    ASSERT_TRUE(WaitUntil([&] { return dlg->ResultOf(vehicles[0]) == Text(69514); }, 5000));
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(L"\r\nhello fleet\r\n"), std::wstring::npos);
    Pump(50);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("send_sms.png")));
    dlg->Destroy();
}

} // namespace dev_sms_window_test
