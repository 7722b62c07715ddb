// The other-settings launcher.
#include "tarvenor/app/work_area/dlg_other_set.h"

#include "base/log_writer.h"
#include "components/librecstore/recstore.h"
#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/alarm/linkage/alarm_linkage_open.h"
#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/dlg_system_set.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/utils.h>

using namespace launcher_rules;

namespace {

// Builds a dialog of launcher buttons and runs the command stored for the one pressed. Images,
// places, ids, captions and commands are parallel tables indexed by the same Button value. The
// constructor creates the controls, OnInitDialog gives them texts and pictures, and
// ApplyPrivileges then sets what is shown and enabled from the decision of Decide. A click goes
// from OnButtonClick, which turns the control id into an index, to RunCommand, which other callers
// can also use directly.
constexpr int32_t kTextWebClientNotOpened = 69318;

// One row for each Button value, normal picture first, then the hover picture. A change of order
// here must be matched in the other tables. The last row shares its pictures with the fourth.
constexpr const char* kLauncherImages[kButtonCount][2] = {
    {"dlg_other_btn_alarm.jpg", "dlg_other_btn_alarm_over.jpg"},
    {"dlg_other_btn_dis_alarm.jpg", "dlg_other_btn_dis_alarm_over.jpg"},
    {"dlg_other_btn_sys.jpg", "dlg_other_btn_sys_over.jpg"},
    {"dlg_other_btn_record.jpg", "dlg_other_btn_record_over.jpg"},
    {"dlg_other_btn_web_client.jpg", "dlg_other_btn_web_client_over.jpg"},
    {"dlg_other_btn_record.jpg", "dlg_other_btn_record_over.jpg"},
};

// The places of the template: three groups, a label over a row of buttons.
const wxSize kLauncherButtonSize(90, 90);
constexpr int kLauncherMargin = 20;
constexpr int kLauncherLabelHeight = 20;
constexpr int kLauncherGroupTop[3] = {40, 160, 280};
// Each row starts one label height below its group: 40 + 20 = 60, 160 + 20 = 180, 280 + 20 = 300.
// Columns are 100 apart, which leaves 10 between buttons 90 wide. The last button sits in the
// third column of the first row and ends at 220 + 90 = 310, inside the width of 340.
const wxPoint kLauncherButtonPlace[kButtonCount] = {
    {kLauncherMargin, 60}, {kLauncherMargin + 100, 60}, {kLauncherMargin, 180}, {kLauncherMargin + 100, 180}, {kLauncherMargin, 300}, {kLauncherMargin + 200, 60},
};
const wxSize kLauncherLauncherSize(340, 410);

wxString LauncherText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgOtherSet::Commands CDlgOtherSet::DefaultCommands()
{
    // The commands look up the main window when they run, not when the table is built, so the
    // table can be made before that window exists.
    Commands commands;
    commands[kAlarmLinkage] = [] {
        CTarvenorApp* app = GetTarvenorApp();
        OpenAlarmSetup(app ? app->GetMainWindow() : nullptr, -1, -1);
    };
    commands[kSystem] = [] {
        CTarvenorApp* app = GetTarvenorApp();
        RunSystemSettingsPopup(app ? app->GetMainWindow() : nullptr);
    };
    commands[kAlarmShield] = [] {
        CDlgPopupContain container;
        container.SetPageId(popup_contain::kPageAlarmShield);
        container.DoModal();
    };
    commands[kRecord] = [] {
        CTarvenorApp* app = GetTarvenorApp();
        OpenRecordSettings(app ? app->GetMainWindow() : nullptr);
    };
    // The web client with the operator's session, without the client-type
    // suffix. The toolkit's own error would show the address, session and
    // all: a failure is told in our words.
    commands[kWebClient] = [] {
        CTarvenorApp* app = GetTarvenorApp();
        if (!app)
            return;
        bool opened = false;
        {
            // The inner block limits the silence to the launch itself; wx logging is back on
            // before the failure is reported.
            const wxLogNull quiet;
            opened = wxLaunchDefaultBrowser(wxString(app->GetWebUrlSession(false)));
        }
        if (!opened) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgOtherSet: no browser opened the web client");
            ShowMsgTipById(kTextWebClientNotOpened, L"", kMsgTipNotice);
        }
    };
    return commands;
}

void CDlgOtherSet::OpenRecordSettings(wxWindow* main)
{
    if (!main)
        return;
    // The library requires a place to write its options, but the value is not used afterwards. Any
    // result other than 0 is logged as a failure to open.
    int options = 0;
    if (RECSTORE_ManageRec(main, &options) != 0)
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDlgOtherSet: the recording library's window did not open");
}

CDlgOtherSet::CDlgOtherSet(wxWindow* parent, Commands commands) : m_commands(std::move(commands))
{
    Create(parent, kLauncherLauncherSize, kTemplateId);
    const int labelIds[3] = {kLabelAlarm, kLabelVideo, kLabelWeb};
    for (int i = 0; i < 3; ++i)
        m_labels[i] = new wxStaticText(this, labelIds[i], wxString(), wxPoint(kLauncherMargin, kLauncherGroupTop[i]),
                                       wxSize(kLauncherLauncherSize.x - 2 * kLauncherMargin, kLauncherLabelHeight));
    for (int b = 0; b < kButtonCount; ++b) {
        m_buttons[b] = new CCxButton(this, kButtonIds[b], wxString(), kLauncherButtonPlace[b]);
        Bind(wxEVT_BUTTON, &CDlgOtherSet::OnButtonClick, this, kButtonIds[b]);
    }
    // Hidden until ApplyPrivileges decides whether it is shown.
    m_buttons[kFenceAlarm]->Hide();
}

wxStaticText* CDlgOtherSet::GetLabel(int id) const
{
    for (wxStaticText* label : m_labels) {
        if (label->GetId() == id)
            return label;
    }
    return nullptr;
}

bool CDlgOtherSet::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(LauncherText(69313));
    m_labels[0]->SetLabel(LauncherText(19993));
    m_labels[1]->SetLabel(LauncherText(33001));
    m_labels[2]->SetLabel("Web");
    const bool edition12 = work_area_state::Edition(12);
    for (int b = 0; b < kButtonCount; ++b) {
        CCxButton* button = m_buttons[b];
        button->SetImages(SkinImagePath(kLauncherImages[b][0]), SkinImagePath(kLauncherImages[b][1]));
        // A width under 4 after SetImages means the pictures gave the button no usable size, so it
        // gets 90 by 90 and can still be pressed.
        if (button->GetSize().x < 4)
            button->SetSize(kLauncherButtonSize);
        // Edition 12 captions only the first four buttons and puts the text lower, at 85 instead
        // of 66.
        const bool captioned = edition12 ? b < 4 : true;
        if (captioned) {
            button->SetButtonText(LauncherText(kCaptionTexts[b]));
            button->m_nTextY = edition12 ? 85 : 66;
        }
    }
    if (edition12) {
        m_labels[2]->Hide();
        m_buttons[kWebClient]->Hide();
    }
    // Runs last and sets the visibility of all buttons and of the web label again, so its decision
    // replaces the hiding above. A lasting change of visibility belongs in Decide.
    ApplyPrivileges();
    return true;
}

// Reads the rights afresh on each call, so it can be repeated whenever they change. Of the three
// labels only the web one is affected.
void CDlgOtherSet::ApplyPrivileges()
{
    Inputs in;
    in.privilege661 = work_area_state::Privilege(661);
    in.alarmShieldAllowed = work_area_state::Layout().IsShowAlarmShield() != 0;
    in.privilege663 = work_area_state::Privilege(663);
    in.privilege664 = work_area_state::Privilege(664);
    in.edition0 = work_area_state::Edition(0);
    in.edition11 = work_area_state::Edition(11);
    in.edition12 = work_area_state::Edition(12);
    in.userType = work_area_state::UserType();
    const Launcher decided = Decide(in);
    for (int b = 0; b < kButtonCount; ++b) {
        m_buttons[b]->Enable(decided.buttons[b].enabled);
        m_buttons[b]->Show(decided.buttons[b].shown);
    }
    m_labels[2]->Show(decided.webLabelShown);
}

void CDlgOtherSet::RunCommand(Button button)
{
    if (!m_commands[button]) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgOtherSet command %d: its window is not available",
                          kButtonIds[button]);
        return;
    }
    // The launcher hides before the fence alarm command runs; for the other commands it stays as
    // it is.
    if (button == kFenceAlarm)
        Hide();
    m_commands[button]();
}

void CDlgOtherSet::OnButtonClick(wxCommandEvent& event)
{
    for (int b = 0; b < kButtonCount; ++b) {
        if (kButtonIds[b] == event.GetId()) {
            RunCommand(static_cast<Button>(b));
            return;
        }
    }
}

void CDlgOtherSet::OnSizeHook(int, int, int)
{
    // A size change while the dialog is hidden does not move it.
    if (IsShown())
        CentreOnScreen();
}
