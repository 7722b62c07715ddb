// The device user prompt, the control password prompt and the SMS sending
// window as real windows over the loopback fleet: the prompts' checks in
// their order by typed keys and clicks, the remembered pair on disk with
// the password field zero, an SMS typed and sent reaching the terminals'
// side byte for byte. Screenshots of each window.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/gallery/gallery_shots.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dlg_dev_send_message.h"
#include "tarvenor/devices/send/dlg_dev_send_msg_mod_num.h"
#include "tarvenor/devices/send/dlg_dev_user_info.h"
#include "tarvenor/devices/send/dlg_send_ctrl_set.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/list_icon_pixels.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/device_sms.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace dev_sms_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Keeps secrets in a map for the length of a test, so no real password store is read or changed. A
// secret is found by its first two strings together, and storing again under the same pair
// replaces the old value.
class DevSmsMemoryStore : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        secrets[{s, u}] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        // Uses find because operator[] would add an empty entry for a missing key and upset the
        // test that counts them. On NotFound the output string is left as it was.
        const auto it = secrets.find({s, u});
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        // The number of erased entries is 0 or 1, which decides between NotFound and Ok.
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
        // Tests look up expected messages by id in this same language file, so they check which
        // message appeared and not its wording.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        auto store = std::make_unique<DevSmsMemoryStore>();
        // The plain pointer is taken before ownership moves to secret_store. It is valid only
        // until TearDown installs the previous backend again.
        secrets = store.get();
        previousStore = secret_store::SetBackend(std::move(store));
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        // A fatal failure inside a helper ends only that helper. This wrapper ends SetUp as well,
        // so no test runs without a login.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        sms.emplace(sim.Commands(), [] { return std::string(); });
        // The process id keeps test runs that happen at the same time out of each other's folder.
        cacheFolder = std::filesystem::temp_directory_path() / ("devsms-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cacheFolder);
        // Points the singleton at a file in that folder. The user's own cache stays untouched and
        // the test can read the bytes written.
        CStaticObject<CDevUserInfo>::GetInstance()->LoadCacheFileAt((cacheFolder / "DevUserInfo").wstring());
        frame = new wxFrame(nullptr, wxID_ANY, "dev sms", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }

    void TearDown() override
    {
        messages.reset();
        if (frame)
            frame->Destroy();
        // Lets the queued deletion of the frame and its windows happen while the SMS log and the
        // connection still exist.
        Pump(20);
        sms.reset();
        // The callback is removed before the logout, so nothing is reported to the fixture's codes
        // while it is being taken down.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        secret_store::SetBackend(std::move(previousStore));
        std::filesystem::remove_all(cacheFolder);
        SetActiveTheme(nullptr);
    }

    // The device user prompt shown over the window under test, if any.
    static CDlgDevUserInfo* OpenPrompt()
    {
        // The prompt is created inside the window under test, so the only way to reach it is the
        // list of top-level windows. Requiring it on screen passes over one that is still being
        // built or already hidden.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* prompt = dynamic_cast<CDlgDevUserInfo*>(window); prompt && prompt->IsShownOnScreen())
                return prompt;
        return nullptr;
    }

    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }
    static void Retype(wxTextCtrl* edit, const char* text)
    {
        // Clears the field without a change event and then types real keys, so the control sees
        // the input as from a user. An empty text just leaves the field empty.
        edit->ChangeValue(wxString());
        login_test_env::TypeInto(edit, text);
    }

    // Declared first and so destroyed last, after the members that work with it.
    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    std::optional<sim::DeviceSms> sms;
    std::optional<login_test_env::RecordedMessages> messages;
    // Not owned: secret_store holds the object. Tests use the pointer to look at what was stored.
    DevSmsMemoryStore* secrets = nullptr;
    std::unique_ptr<ISecretBackend> previousStore;
    std::filesystem::path cacheFolder;
    wxFrame* frame = nullptr;
};

// Covers three dialogs in turn: the device user prompt with its file on disk, the control password
// prompt, and that prompt's button row under another edition.
TEST_F(DevSmsWindowTest, ThePromptsCheckInOrderAndTheSavedPairKeepsNoPasswordOnDisk)
{
    const int vehicleId = sim.GetFleet().Vehicles().at(0).id;
    auto* prompt = new CDlgDevUserInfo(frame);
    prompt->SetUserInfo(vehicleId, L"", L"");
    prompt->m_bShowApplyToOthers = 1;
    ModalResult result(0);
    // DoModal blocks, so the steps are queued first and run inside its loop. A failed ASSERT in
    // here leaves only this lambda, not the test.
    prompt->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return prompt->IsShownOnScreen(); }, 5000));
        EXPECT_EQ(prompt->UserCtrl()->GetValue(), L"admin") << "the default device user";
        EXPECT_FALSE(prompt->SaveCheck()->GetValue());
        EXPECT_TRUE(prompt->ApplyCheck()->IsShown());
        // Characters are checked before emptiness, emptiness before length.
        Retype(prompt->UserCtrl(), "ad_min");
        // The password is empty as well, yet the complaint must be about the underscore, which
        // proves that characters are checked first.
        window_test::ClickAt(prompt->OkButton());
        Retype(prompt->UserCtrl(), "admin");
        // The name is now valid, so the empty password is what gets refused.
        window_test::ClickAt(prompt->OkButton());
        Retype(prompt->UserCtrl(), "admin12");
        Retype(prompt->PasswordCtrl(), "123456");
        // Both fields are filled, but admin12 has seven characters and the limit is six, the
        // number put into the third message.
        window_test::ClickAt(prompt->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 3; }, 5000));
        Retype(prompt->UserCtrl(), "alice");
        window_test::ClickAt(prompt->SaveCheck());
        // The tick must have landed before OK is clicked, since the pair is saved to disk only on
        // request.
        ASSERT_TRUE(WaitUntil([&] { return prompt->SaveCheck()->GetValue(); }, 5000));
        Pump(50);
        EXPECT_TRUE(CaptureWindowPng(prompt, Shot("dev_user_info.png")));
        window_test::ClickAt(prompt->OkButton());
    });
    result = prompt->DoModal();
    EXPECT_EQ(result, IDOK);
    // Still three: the accepted OK added no message.
    ASSERT_EQ(messages->texts.size(), 3u);
    EXPECT_EQ(messages->texts[0], Text(39735));
    EXPECT_EQ(messages->texts[1], Text(39733));
    EXPECT_EQ(messages->texts[2], COMMON_AfxFormatStringInt(Text(39734).c_str(), 6));
    EXPECT_EQ(prompt->GetUserName(), L"alice");
    prompt->Destroy();

    std::ifstream in(cacheFolder / "DevUserInfo", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Checked first because the reads below depend on it. The name starts at byte 4, and 4 + 8 =
    // 12 is where the password field begins, running to the end at 20. Those eight bytes are all
    // zero.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 4), "alice");
    EXPECT_TRUE(std::all_of(bytes.begin() + 12, bytes.end(), [](uint8_t b) { return b == 0; }));
    // The single entry shows that the pair went to the password store instead.
    EXPECT_EQ(secrets->secrets.size(), 1u);

    // The control prompt: an empty password stays open, Enter confirms.
    messages->texts.clear();
    auto* control = new CDlgSendCtrlSet(frame);
    control->SetControl(14, 1);
    control->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return control->IsShownOnScreen(); }, 5000));
        // With nothing typed, Enter must bring a message and leave the prompt open, as the typing
        // that follows needs it.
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

    // Under edition 12 its buttons form one row, right-aligned 60 pixels in and 10 above the bottom.
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    const int previousVersions = versions->GetVersionValue();
    // Editions are bits of one value, so edition 12 is 1 << 12 = 4096. It is set before the dialog
    // is made, and the old value is put back afterwards because the versions manager is shared by
    // the whole process.
    versions->SetVersionValue(1 << 12);
    auto* row = new CDlgSendCtrlSet(frame);
    row->SetControl(14, 1);
    row->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return row->IsShownOnScreen(); }, 5000));
        const wxSize client = row->GetClientSize();
        const wxRect ok = row->FindWindow(IDOK)->GetRect();
        const wxRect cancel = row->FindWindow(IDCANCEL)->GetRect();
        // GetRight is the last pixel inside the rectangle, so 1 is added to get the edge. In a
        // client area 300 wide the button ends at pixel 239, and 240 is 300 - 60.
        EXPECT_EQ(cancel.GetRight() + 1, client.x - 60);
        EXPECT_EQ(cancel.GetBottom() + 1, client.y - 10);
        // The same correction, plus a gap of 5 pixels between the two buttons.
        EXPECT_EQ(ok.GetRight() + 1 + 5, cancel.GetLeft());
        EXPECT_EQ(ok.GetBottom(), cancel.GetBottom());
        // Escape closes the prompt so that DoModal returns. Only the layout matters here, so its
        // result is not checked.
        window_test::PressKeys(row->PasswordCtrl(), {WXK_ESCAPE});
    });
    row->DoModal();
    versions->SetVersionValue(previousVersions);
    row->Destroy();
}

// The window is not modal, so the test drives it directly and needs no queued steps.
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
        // Adding twice on purpose: four calls for two vehicles must leave two rows, and later two
        // SMS.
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
    // The result comes back to the window separately from the SMS reaching the simulator, so it
    // needs a wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return dlg->ResultOf(vehicles[0]) == Text(69514); }, 5000));
    // The line breaks on both sides show that the text has a line to itself in the log.
    EXPECT_NE(dlg->LogCtrl()->GetValue().ToStdWstring().find(L"\r\nhello fleet\r\n"), std::wstring::npos);
    Pump(50);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("send_sms.png")));
    dlg->Destroy();
}

// Follows the window from opening, through two ways of adding a vehicle and two refused sends, to
// one accepted send. The SMS count at the end also proves that the refusals sent nothing.
TEST_F(DevSmsWindowTest, TheCommandWindowRefusesBadValuesThenSendsARebootToEveryRow)
{
    const std::vector<sim::FleetVehicle>& vehicles = sim.GetFleet().Vehicles();
    // Opened as the device pane opens it: through the main window.
    wxWeakRef<CMelbrantDlg> main(new CMelbrantDlg(nullptr));
    // The request returns no window, so the dialog is fetched from the SMS windows afterwards. The
    // 2 given here comes back as its command type.
    main->RequestAreaWindow("CDlgDevSendMessage", {2});
    CDlgDevSendMessage* dlg = main->SmsWindows().DevSendMessage(main);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(dlg->CommandType(), 2);
    EXPECT_TRUE(dlg->DiallingCombo()->IsShown());
    int paneResets = 0;
    SmsPaneLink pane;
    // A flag of 0 means no answer has been given for the other vehicles, so the drop below must
    // ask. The reset is counted to show that the pane is told once, by the accepted send.
    pane.getFlag = [] { return 0; };
    pane.reset = [&] { ++paneResets; };
    dlg->SetPaneLink(pane);
    dlg->SetCommandType(0);
    // The pane's path: the vehicle with its pair.
    main->SmsWindows().AddVehicle(main, vehicles[0].id, L"alice", L"111111");
    EXPECT_TRUE(main->SmsWindows().HoldsVehicle(vehicles[0].id));
    main->RequestAreaWindow("SmsTargetChanged", {3, vehicles[0].id});
    // A dropped vehicle whose prompt is cancelled still comes, with the pair the window holds.
    bool cancelled = false;
    wxTimer answer;
    // DropBytes blocks while its prompt is open, so a timer has to answer it. The flag is set
    // before the key press, which keeps a later tick from pressing Escape again.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDevUserInfo* prompt = OpenPrompt();
        if (!prompt || cancelled)
            return;
        cancelled = true;
        answer.Stop();
        window_test::PressKeys(prompt->UserCtrl(), {WXK_ESCAPE});
    });
    answer.Start(30);
    // A drop is two 32-bit numbers: 3 for a single vehicle, then its fleet id.
    const int32_t drop[2] = {3, vehicles[1].id};
    // Returns after the prompt has closed, so the rows can be read at once. The drop counts as
    // taken although the prompt was cancelled.
    EXPECT_EQ(dlg->DropBytes(drop, sizeof drop), 1);
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(dlg->Rows().Rows().size(), 2u);
    EXPECT_EQ(dlg->Rows().Rows()[1].user, L"alice");
    // Command type 0 works with the delay and type 1 with the address and port, and each shows
    // only its own fields.
    EXPECT_TRUE(dlg->Edit(CDlgDevSendMessage::IDC_CLOSE_DELAY)->IsShown());
    EXPECT_FALSE(dlg->Edit(CDlgDevSendMessage::IDC_PORT)->IsShown());

    // A delay that would add a command, then a centre port out of range: nothing goes out.
    Retype(dlg->Edit(CDlgDevSendMessage::IDC_CLOSE_DELAY), "5,SETIP:1.2.3.4:1");
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 1; }, 5000));
    EXPECT_EQ(messages->texts[0], Text(61031));
    dlg->SetCommandType(1);
    EXPECT_TRUE(dlg->Edit(CDlgDevSendMessage::IDC_PORT)->IsShown());
    Retype(dlg->Edit(CDlgDevSendMessage::IDC_ADDRESS), "127.0.0.1");
    // Above 65535, the largest port number, so this send must be refused.
    Retype(dlg->Edit(CDlgDevSendMessage::IDC_PORT), "70000");
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 2; }, 5000));
    EXPECT_EQ(messages->texts[1], Text(61000));
    EXPECT_TRUE(dlg->IsShown()) << "a refusal leaves the window open";

    dlg->SetCommandType(0);
    Retype(dlg->Edit(CDlgDevSendMessage::IDC_CLOSE_DELAY), "5");
    // The receipt shows up in the sent text as the 1 before the phone number.
    window_test::ClickAt(dlg->ReceiptCheck());
    ASSERT_TRUE(WaitUntil([&] { return dlg->ReceiptCheck()->GetValue(); }, 5000));
    login_test_env::TypeInto(dlg->Edit(CDlgDevSendMessage::IDC_PHONE), "13900000000");
    Pump(50);
    // Each row shows its vehicle's state icon.
    for (int row = 0; row < 2; ++row) {
        LVItem item;
        // Only the image is asked for, so GetItem fills in the icon index for this row and nothing
        // else.
        item.mask = LVIF_IMAGE;
        item.item = row;
        ASSERT_TRUE(dlg->List()->GetItem(item));
        EXPECT_EQ(item.image, COMMONDEVIMG_GetDevIcon(COMMONMGRVEHI_FindDvsDeviceByID(vehicles[row].id)));
        // An empty cell would have hardly more than its background colour, so several colours show
        // that the icon was really painted.
        EXPECT_GT(list_icon_pixels::IconCellColours(dlg->List(), row), 2u) << "row " << row;
    }
    // The phone label and the legend of the message's parts, clear of the inputs and buttons.
    const auto* phoneLabel = dynamic_cast<wxStaticText*>(dlg->FindWindow(1229));
    // Asserted because the label is used on the next line, and the cast gives null for a missing
    // control or one of another class.
    ASSERT_NE(phoneLabel, nullptr);
    EXPECT_EQ(phoneLabel->GetLabel().ToStdWstring(), Text(61005));
    const std::pair<int, int> legend[] = {{1228, 61029}, {1266, 61030}, {1213, 61007}, {1265, 61027}};
    for (const auto& [id, text] : legend) {
        const auto* label = dynamic_cast<wxStaticText*>(dlg->FindWindow(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->GetLabel().ToStdWstring(), Text(text)) << id;
        EXPECT_TRUE(label->IsShown()) << id;
        const wxRect rect = label->GetRect();
        EXPECT_TRUE(wxRect(dlg->GetClientSize()).Contains(rect)) << id;
        // The controls have different classes, so the list names a common base type to let one
        // loop visit them all.
        for (const wxWindow* other : std::initializer_list<const wxWindow*>{
                 dlg->Edit(CDlgDevSendMessage::IDC_PHONE), dlg->SendButton(), dlg->CancelButton(), dlg->List()})
            EXPECT_FALSE(rect.Intersects(other->GetRect())) << id;
        for (const auto& [otherId, unused] : legend) {
            // A rectangle always overlaps itself, so a label is compared only with the others.
            if (otherId != id) {
                EXPECT_FALSE(rect.Intersects(dlg->FindWindow(otherId)->GetRect())) << id << " " << otherId;
            }
        }
    }
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("dev_send_message.png")));
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(sms->WaitForCount(2));
    // The wait ends at two, and this check rules out more: an SMS from a refused send would have
    // been logged before these.
    EXPECT_EQ(sms->Log().size(), 2u) << "the refused sends sent nothing";
    // The parts are user, password, receipt, phone and command. Both rows carry alice and 111111,
    // the second because its cancelled prompt took over the pair the window held.
    const std::vector<std::string> expected = {"*alice,111111,1,13900000000,REBOOT:5,0",
                                               "*alice,111111,1,13900000000,REBOOT:5,0"};
    for (size_t i = 0; i < 2; ++i) {
        const sim::DeviceSmsRecord record = sms->Log()[i];
        EXPECT_EQ(record.command, sim::DeviceSms::kSmsEx);
        EXPECT_EQ(record.device, vehicles[i].deviceId);
        EXPECT_EQ(record.phone, vehicles[i].sim);
        EXPECT_EQ(record.text, expected[i]);
    }
    // The send resets the window and the pane's pair, and hides it.
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_TRUE(dlg->Rows().Rows().empty());
    EXPECT_EQ(dlg->Edit(CDlgDevSendMessage::IDC_ADDRESS)->GetValue(), L"127.0.0.1");
    // The reset puts the refused 70000 back to 0 but keeps the address typed earlier.
    EXPECT_EQ(dlg->Edit(CDlgDevSendMessage::IDC_PORT)->GetValue(), L"0");
    EXPECT_EQ(paneResets, 1);
    main->Destroy();
}

// Uses the same dialog in both of its modes, one after the other, and then compares the two logged
// texts.
TEST_F(DevSmsWindowTest, TheNumberDialogSendsANewNumberAndAStateQuery)
{
    const sim::FleetVehicle& vehicle = sim.GetFleet().Vehicles().at(0);
    auto* number = new CDlgDevSendMsgModNum(frame);
    // Mode 0 sends a new device number, and mode 1 further down sends the state query.
    number->m_nMode = 0;
    number->SetTarget(vehicle.id, L"admin", L"123456");
    number->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return number->IsShownOnScreen(); }, 5000));
        EXPECT_FALSE(number->NumberCtrl()->GetValue().empty()) << "starts with the device number";
        EXPECT_FALSE(number->StateCombo()->IsShown());
        // Emptied to provoke the refusal. The dialog has to stay open for the valid number typed
        // next.
        Retype(number->NumberCtrl(), "");
        window_test::ClickAt(number->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 1; }, 5000));
        Retype(number->NumberCtrl(), "50001");
        Pump(50);
        // The legend of the message's parts sits between the inputs and the buttons.
        for (int id : {1228, 1266, 1213, 1265}) {
            const wxWindow* label = number->FindWindow(id);
            ASSERT_NE(label, nullptr) << id;
            // Compares bottom and top edges, so a label that overlaps an input or a button by one
            // pixel fails.
            EXPECT_GT(label->GetRect().GetTop(), number->PhoneCtrl()->GetRect().GetBottom()) << id;
            EXPECT_LT(label->GetRect().GetBottom(), number->OkButton()->GetRect().GetTop()) << id;
        }
        EXPECT_TRUE(CaptureWindowPng(number, Shot("dev_send_msg_mod_num.png")));
        window_test::ClickAt(number->OkButton());
    });
    EXPECT_EQ(number->DoModal(), IDOK);
    EXPECT_EQ(messages->texts.at(0), Text(61009));
    number->Destroy();
    // Waiting here fixes the order of the log: entry 0 is the new number and entry 1 the query.
    ASSERT_TRUE(sms->WaitForCount(1));

    auto* state = new CDlgDevSendMsgModNum(frame);
    state->m_nMode = 1;
    state->SetTarget(vehicle.id, L"admin", L"123456");
    state->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return state->IsShownOnScreen(); }, 5000));
        EXPECT_TRUE(state->ReceiptCheck()->GetValue());
        // The box is ticked and locked, and a receipt needs a phone to go to, so the first OK with
        // an empty phone is refused.
        EXPECT_FALSE(state->ReceiptCheck()->IsEnabled()) << "the state query always asks for a receipt";
        window_test::ClickAt(state->OkButton());
        // Two, because the message from the first dialog was not cleared.
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 2; }, 5000));
        login_test_env::TypeInto(state->PhoneCtrl(), "13900000000");
        window_test::ClickAt(state->OkButton());
    });
    EXPECT_EQ(state->DoModal(), IDOK);
    EXPECT_EQ(messages->texts.at(1), Text(61008));
    state->Destroy();
    ASSERT_TRUE(sms->WaitForCount(2));
    const std::vector<sim::DeviceSmsRecord> log = sms->Log();
    // No receipt was asked for and no phone typed, which gives 0 and 110 in those places. The
    // query below has 1 and the typed phone.
    EXPECT_EQ(log[0].text, "*admin,123456,0,110,SETNUM:50001");
    EXPECT_EQ(log[0].phone, vehicle.sim);
    EXPECT_EQ(log[1].text, "*admin,123456,1,13900000000,GETSTATE:VIDEO");
}

// Checks that a failed send loses nothing: the rows, the window and the number dialog all stay for
// another try.
TEST_F(DevSmsWindowTest, SmsCommandsTheLibraryRefusesKeepTheirRowsAndSayTheSendFailed)
{
    const std::vector<sim::FleetVehicle>& vehicles = sim.GetFleet().Vehicles();
    auto* dlg = new CDlgDevSendMessage(frame);
    dlg->SetCommandType(0);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    for (const sim::FleetVehicle& vehicle : vehicles) {
        // The pair is set before the vehicle is added. Nothing in this test answers a prompt, so
        // one opened here would block it.
        dlg->SetUserInfo(vehicle.id, L"alice", L"111111");
        dlg->AddVehicle(vehicle.id);
    }
    ASSERT_EQ(dlg->Rows().Rows().size(), 2u);
    // Logging out after the rows are in place makes the library refuse the send, while the window
    // itself is ready to go.
    SVRLINK_LogoutDirSvr();
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 1; }, 5000));
    // Two rows fail but only one message appears for the whole send.
    EXPECT_EQ(messages->texts[0], Text(61020));
    EXPECT_EQ(dlg->Rows().Rows().size(), 2u);
    EXPECT_TRUE(dlg->IsShown());

    // The number dialog stays open for another try.
    auto* number = new CDlgDevSendMsgModNum(frame);
    number->m_nMode = 0;
    number->SetTarget(vehicles[0].id, L"admin", L"123456");
    number->CallAfter([&] {
        ASSERT_TRUE(WaitUntil([&] { return number->IsShownOnScreen(); }, 5000));
        Retype(number->NumberCtrl(), "50001");
        window_test::ClickAt(number->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return messages->texts.size() == 2; }, 5000));
        EXPECT_TRUE(number->IsShown());
        // The refusal leaves the dialog open, so it has to be closed here or DoModal would not
        // return.
        number->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(number->DoModal(), IDCANCEL);
    EXPECT_EQ(messages->texts.at(1), Text(61020));
    number->Destroy();
    dlg->Destroy();
}

TEST_F(DevSmsWindowTest, DroppedVehiclesAskOnceAreListedOnceAndTheMenuRemovesThem)
{
    const std::vector<sim::FleetVehicle>& vehicles = sim.GetFleet().Vehicles();
    auto* dlg = new CDlgSendSMS(frame);
    int flag = 0;
    SmsPaneLink pane;
    // Both functions share one local variable, so a value the window sets through the pane is what
    // it reads on the next drop.
    pane.getFlag = [&] { return flag; };
    pane.setFlag = [&](int value) { flag = value; };
    dlg->SetPaneLink(pane);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    // One vehicle as the tree's drag carries it: the prompt, answered for the others too.
    bool prompted = false;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDevUserInfo* prompt = OpenPrompt();
        if (!prompt || prompted)
            return;
        // Set, and the timer stopped, before the waits below. They handle events, and another tick
        // would otherwise start typing into the same prompt again.
        prompted = true;
        answer.Stop();
        login_test_env::TypeInto(prompt->PasswordCtrl(), "123456");
        window_test::ClickAt(prompt->ApplyCheck());
        // OK must not be clicked before the tick has landed, because it is what sets the pane's
        // flag.
        ASSERT_TRUE(WaitUntil([&] { return prompt->ApplyCheck()->GetValue(); }, 5000));
        window_test::ClickAt(prompt->OkButton());
    });
    answer.Start(30);
    const int32_t one[2] = {3, vehicles[0].id};
    EXPECT_EQ(dlg->DropBytes(one, sizeof one), 1);
    EXPECT_TRUE(prompted);
    EXPECT_EQ(flag, 1) << "the pane's apply-to-others flag";
    // All vehicles: no further prompt, the first one listed once.
    const int32_t all[2] = {1, 0};
    // The timer has stopped, so a prompt would block here. That the drop returns shows the flag
    // has settled the question for all vehicles.
    EXPECT_EQ(dlg->DropBytes(all, sizeof all), 1);
    EXPECT_EQ(dlg->DropBytes(one, sizeof one), 1);
    EXPECT_EQ(dlg->DropBytes(one, 4), 1) << "short data counts as kind 0";
    // After four drops there is still one row per vehicle, with the first one dropped in front.
    ASSERT_EQ(dlg->Rows().size(), vehicles.size());
    EXPECT_EQ(dlg->Rows()[0], vehicles[0].id);

    EXPECT_EQ(dlg->MenuCommands(), (std::vector<int>{32952}));
    // The rows are known at once, but the list control may show them later, and the click needs
    // them on screen.
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetItemCount() == static_cast<int>(vehicles.size()); }, 5000));
    window_test::ClickAt(dlg->List(), wxPoint(30, 30));
    ASSERT_TRUE(WaitUntil([&] { return dlg->List()->GetSelectedCount() == 1; }, 5000));
    // With a row selected the menu gains 32951, which removes that row, while 32952 removes all of
    // them and is there without a selection.
    EXPECT_EQ(dlg->MenuCommands(), (std::vector<int>{32951, 0, 32952}));
    Pump(50);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("send_sms_dropped.png")));
    dlg->RunMenuCommand(32951);
    ASSERT_EQ(dlg->Rows().size(), vehicles.size() - 1);
    // The second vehicle has moved up to row 0, so it was the selected one that was removed and
    // not the last.
    EXPECT_EQ(dlg->Rows()[0], vehicles[1].id) << "the clicked first row went";
    dlg->RunMenuCommand(32952);
    EXPECT_TRUE(dlg->Rows().empty());
    // With no rows left there is nothing to remove, so no command is offered.
    EXPECT_TRUE(dlg->MenuCommands().empty());
    dlg->Destroy();
}

} // namespace dev_sms_window_test
