// The alarm linkage settings window as a real window with the real alarm
// plug-in: opened on a vehicle and alarm type, edited by real clicks, an
// alarm-type switch with unsaved edits answered with Cancel, and the listen
// button playing through the main window.
#include "base/module_path.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/layout_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/linkage/alarm_link_store.h"
#include "tarvenor/alarm/linkage/dlg_alarm_setup.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/square_wave.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace alarm_setup_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Drives one alarm linkage dialog against a real plug-in manager whose third load path is a
// temporary folder. Each test runs on the fixture's session, fleet, theme and plug-ins, and calls
// Open before it touches the dialog. Message boxes never wait for a person: the fixture's
// responder records their text in m_boxes and answers them, so the tests count the boxes to see
// what the dialog asked or reported. Results are checked on the controls, in the link store read
// back separately, or on the main window's sound device.
constexpr int kVehicle = 1;
constexpr int kOverspeed = 11;

class AlarmSetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_plugins.LoadFrom(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT), L"english",
                           platform::Utf8ToWide(m_actions.Path() + "/"));
        // Questions get m_answer, which a test may change beforehand; other kinds get IDOK. Both
        // are recorded, so m_boxes counts them together.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int type) {
            m_boxes.push_back(text);
            return type == kMsgTipQuestion ? m_answer : IDOK;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "linkage", wxPoint(20, 20), wxSize(300, 200));
        m_frame->Show();
    }
    // The dialog goes before the plug-ins because its link store points at m_plugins. Destroy only
    // queues a top-level window for deletion, so the pump has to run before the responder and
    // plug-ins are taken away.
    void TearDown() override
    {
        if (m_dialog)
            m_dialog->Destroy();
        m_frame->Destroy();
        Pump(30);
        SetMsgTipResponder(nullptr);
        m_plugins.UnloadAll();
        SetActiveTheme(nullptr);
        test_fleet::Clear();
    }

    // An ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. It returns once the window is on screen and raised, which the real
    // mouse clicks need.
    void Open(int vehicle, int type)
    {
        m_dialog = new CDlgAlarmSetup(m_frame, alarm_link::LinkStore(&m_plugins));
        m_dialog->SetDevice(vehicle, type);
        m_dialog->Show();
        m_dialog->Raise();
        ASSERT_TRUE(WaitUntil([this] { return m_dialog->IsShownOnScreen(); }, 5000));
        Pump(50);
    }

    // Gives the type's position in the store's entries for the dialog's vehicle, or -1 when it is
    // not listed. The tests use it as a row of the type box too, so both must keep the same order.
    // The cast is needed because LinkStore takes a non-const manager.
    int TypeIndex(int type) const
    {
        const std::vector<_tagAlarmLinkInfo> entries = alarm_link::LinkStore(const_cast<CAlarmPluginMgr*>(&m_plugins))
                                                           .LoadEntries(m_dialog->GetDeviceId());
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].nAlarmType == type)
                return static_cast<int>(i);
        return -1;
    }

    // Declared before m_plugins and so destroyed after it: the folder outlasts the manager that
    // was given its path.
    TempFolder m_actions{"alarm-setup-actions"};
    CAlarmPluginMgr m_plugins;
    wxFrame* m_frame = nullptr;
    CDlgAlarmSetup* m_dialog = nullptr;
    std::vector<std::wstring> m_boxes;
    int m_answer = IDCANCEL;
};

TEST_F(AlarmSetupWindowTest, OpensOnTheVehicleAndTypeAndCancelOnTypeSwitchDropsTheEdits)
{
    ASSERT_NO_FATAL_FAILURE(Open(kVehicle, kOverspeed));
    ASSERT_EQ(m_dialog->GetDeviceId(), kVehicle);
    const int overspeed = TypeIndex(kOverspeed);
    ASSERT_GE(overspeed, 0);
    EXPECT_EQ(m_dialog->GetTypeBox()->GetSelection(), overspeed);
    EXPECT_TRUE(m_dialog->GetTitle().Contains("Bus"));
    EXPECT_TRUE(layout_checks::LaidOutCleanly(m_dialog));

    // Channels past the vehicle's count stay disabled whatever is ticked.
    wxCheckBox* record = m_dialog->GetCheck(CDlgAlarmSetup::IDC_RECORD);
    ASSERT_TRUE(record->IsEnabled());
    const bool recordBefore = record->GetValue();
    // Six pixels from the left edge at half height lands on the tick square.
    window_test::ClickAt(record, wxPoint(6, record->GetClientSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return record->GetValue() != recordBefore; }, 5000));
    EXPECT_TRUE(m_dialog->IsChanged());
    // The first channel's box follows the tick: if recording was off, the click turned it on and
    // the box must now be enabled.
    EXPECT_EQ(m_dialog->GetChannelBox(CDlgAlarmSetup::IDC_RECORD_CHANNEL1, 0)->IsEnabled(), !recordBefore);
    EXPECT_FALSE(m_dialog->GetChannelBox(CDlgAlarmSetup::IDC_RECORD_CHANNEL1, 11)->IsEnabled());

    // Another type; the question answered with Cancel: nothing is stored.
    const int other = overspeed == 0 ? 1 : 0;
    m_answer = IDCANCEL;
    m_dialog->GetTypeBox()->SetSelection(other);
    // SetSelection sends no event in wxWidgets, so the handler is called by hand.
    m_dialog->OnTypeChange(other);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(m_dialog->IsChanged());

    // Back on the first type, the stored settings show again.
    m_dialog->GetTypeBox()->SetSelection(overspeed);
    m_dialog->OnTypeChange(overspeed);
    // Still one box: the edits were dropped at the first switch, so going back has nothing to ask
    // about.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(record->GetValue(), recordBefore);
    EXPECT_EQ((m_dialog->GetLink().item.cAction & ARM_ACTION_RECORD) != 0, recordBefore);
}

TEST_F(AlarmSetupWindowTest, SaveRefusesABadRecordingLengthAndStoresAGoodOne)
{
    ASSERT_NO_FATAL_FAILURE(Open(kVehicle, kOverspeed));
    wxCheckBox* record = m_dialog->GetCheck(CDlgAlarmSetup::IDC_RECORD);
    // A click toggles, so a box that is already ticked must be left alone.
    if (!record->GetValue()) {
        window_test::ClickAt(record, wxPoint(6, record->GetClientSize().y / 2));
        ASSERT_TRUE(WaitUntil([&] { return record->GetValue(); }, 5000));
    }
    // 20 lies below the lower limit of 30, so Save must refuse it and keep the edits pending; 40
    // further down is within 30 to 1800. ChangeValue sends no text event, so Save has to read the
    // field itself.
    m_dialog->GetEdit(CDlgAlarmSetup::IDC_RECORD_SECONDS)->ChangeValue("20");
    m_dialog->GetEdit(CDlgAlarmSetup::IDC_PLAY_COUNT)->ChangeValue("3");
    window_test::ClickAt(m_dialog->GetButton(CDlgAlarmSetup::IDC_SAVE));
    ASSERT_TRUE(WaitUntil([&] { return !m_boxes.empty(); }, 5000));
    EXPECT_EQ(m_boxes.back(), L"The recording length must be from 30 to 1800 seconds.");
    EXPECT_TRUE(m_dialog->IsChanged());

    m_dialog->GetEdit(CDlgAlarmSetup::IDC_RECORD_SECONDS)->ChangeValue("40");
    window_test::ClickAt(m_dialog->GetButton(CDlgAlarmSetup::IDC_SAVE));
    // The accepted save shows a box as well, which makes two with the refusal.
    ASSERT_TRUE(WaitUntil([&] { return m_boxes.size() == 2; }, 5000));
    EXPECT_FALSE(m_dialog->IsChanged());
    // The check reads through a new LinkStore after a reload, not from the dialog's own copy.
    m_plugins.ReloadAlarmAction();
    _tagArmActionLink stored{};
    const auto entries = alarm_link::LinkStore(&m_plugins).LoadEntries(kVehicle);
    // Guards the index below, since -1 would read outside the vector.
    ASSERT_GE(TypeIndex(kOverspeed), 0);
    ASSERT_TRUE(alarm_link::LinkStore(&m_plugins).ReadDevLink(entries[TypeIndex(kOverspeed)], kVehicle, stored));
    EXPECT_EQ(stored.item.sRecordSeconds, 40);
    EXPECT_NE(stored.item.cAction & ARM_ACTION_RECORD, 0);
}

// A main window and a short sound in the alarm sound folder, both gone at the end.
class MainWindowWithSound {
public:
    // The process id keeps runs side by side from sharing a file. The folder and name are joined
    // without a separator, so the configured path must end in one.
    MainWindowWithSound()
        : m_name("listen-test-" + std::to_string(getpid()) + ".wav"),
          m_path(platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath()) + m_name)
    {
        // Set before the main window exists, because SDL reads it when audio starts; the dummy
        // driver needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        std::ofstream(m_path, std::ios::binary) << test_wave::SquareToneWave(8000);
        m_main = new CMelbrantDlg(nullptr);
    }
    ~MainWindowWithSound()
    {
        if (m_main)
            m_main->Destroy();
        Pump(30);
        std::remove(m_path.c_str());
    }
    CMelbrantDlg* Main() const { return m_main.get(); }
    const std::string& Name() const { return m_name; }

private:
    // Must stay declared before m_path, whose initializer uses it.
    std::string m_name;
    std::string m_path;
    // Turns null if the window is destroyed elsewhere, hence the check in the destructor.
    wxWeakRef<CMelbrantDlg> m_main;
};

TEST_F(AlarmSetupWindowTest, ListenPlaysTheChosenSoundAsTheMainWindowsAlarmSound)
{
    // Made before the dialog so that the sound file exists whenever the dialog lists the folder.
    // It is destroyed at the end of the test body, before TearDown.
    MainWindowWithSound program;
    ASSERT_NO_FATAL_FAILURE(Open(kVehicle, kOverspeed));
    wxCheckBox* sound = m_dialog->GetCheck(CDlgAlarmSetup::IDC_SOUND);
    if (!sound->GetValue()) {
        window_test::ClickAt(sound, wxPoint(6, sound->GetClientSize().y / 2));
        ASSERT_TRUE(WaitUntil([&] { return sound->GetValue(); }, 5000));
    }
    auto* sounds = dynamic_cast<wxChoice*>(m_dialog->FindWindow(CDlgAlarmSetup::IDC_SOUND_FILE));
    ASSERT_NE(sounds, nullptr);
    // An unlisted name gives -1, which clears the selection and fails the next assertion.
    sounds->SetSelection(sounds->FindString(program.Name()));
    ASSERT_GE(sounds->GetSelection(), 0) << "the sound folder's files are offered";
    // Starting from 0 shows that the device seen later was opened by the click.
    ASSERT_EQ(program.Main()->GetAlarmSoundDevice(), 0u);
    CCxTextButton* listen = m_dialog->GetButton(CDlgAlarmSetup::IDC_LISTEN);
    ASSERT_TRUE(WaitUntil([&] { return listen->IsEnabled(); }, 5000));
    window_test::ClickAt(listen);
    EXPECT_TRUE(WaitUntil([&] { return program.Main()->GetAlarmSoundDevice() != 0; }, 5000));
}

} // namespace alarm_setup_window_test
