// The talkback request settings dialog.
#include "tarvenor/video/voice/requests/dlg_request_talkback.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/voice/requests/request_options_rules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kOptionsWidth = 360;
constexpr int kOptionsHeight = 250;
constexpr int kOptionsLeft = 16;
constexpr int kOptionsLabelWidth = 90;
constexpr int kOptionsEditWidth = 60;
constexpr int kOptionsRowHeight = 24;
constexpr int kOptionsRowStep = 32;
constexpr int kOptionsButtonWidth = 72;

wxString OptionsText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Store in request_options_rules goes through the same CStaticObject instance, so OnInitDialog
// loads from the object that Save writes to.
CConfigPelquinINI& OptionsSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

CDlgRequestTalkback::CDlgRequestTalkback(wxWindow* parent)
{
    // The window has to exist before the controls below are made, because each of them takes it as
    // parent.
    Create(parent, wxSize(kOptionsWidth, kOptionsHeight), kTemplateId);
    const int top = kTitleHeight + 12;
    // With these constants the edits start at 16 + 90 = 106 and the notes beside them at 106 + 60
    // + 8 = 174.
    const int editX = kOptionsLeft + kOptionsLabelWidth;
    const int noteX = editX + kOptionsEditWidth + 8;
    const wxSize edit(kOptionsEditWidth, kOptionsRowHeight);
    const wxSize label(kOptionsLabelWidth, kOptionsRowHeight);
    m_group = new wxStaticBox(this, IDC_GROUP, L"", wxPoint(8, top - 6),
                              wxSize(kOptionsWidth - 16, 5 * kOptionsRowStep + 12));
    m_receive = new wxCheckBox(this, IDC_RECEIVE, L"接收设备对讲请求", wxPoint(kOptionsLeft, top),
                               wxSize(kOptionsWidth - 2 * kOptionsLeft, kOptionsRowHeight));
    // From here y is the top of the current row and moves on by 32 per row. Labels sit 4 lower
    // than the edit they belong to, so that their text lines up with it.
    int y = top + kOptionsRowStep;
    m_tipTimeLabel = new wxStaticText(this, IDC_TIP_TIME_LABEL, L"提示时间", wxPoint(kOptionsLeft, y + 4), label);
    m_tipTime = new wxTextCtrl(this, IDC_TIP_TIME, L"", wxPoint(editX, y), edit);
    m_tipTimeNote = new wxStaticText(this, IDC_TIP_TIME_NOTE, L"0表示不自动关闭", wxPoint(noteX, y + 4));
    y += kOptionsRowStep;
    m_sound = new wxCheckBox(this, IDC_SOUND, L"提示声音", wxPoint(kOptionsLeft, y),
                             wxSize(kOptionsWidth - 2 * kOptionsLeft, kOptionsRowHeight));
    y += kOptionsRowStep;
    m_fileLabel = new wxStaticText(this, IDC_FILE_LABEL, L"声音文件", wxPoint(kOptionsLeft, y + 4), label);
    m_file = new wxChoice(this, IDC_FILE, wxPoint(editX, y), wxSize(150, kOptionsRowHeight));
    m_listen = new wxButton(this, IDC_LISTEN, L"试听", wxPoint(editX + 158, y), wxSize(60, kOptionsRowHeight));
    y += kOptionsRowStep;
    m_intervalLabel = new wxStaticText(this, IDC_INTERVAL_LABEL, L"间隔时间", wxPoint(kOptionsLeft, y + 4), label);
    m_interval = new wxTextCtrl(this, IDC_INTERVAL, L"", wxPoint(editX, y), edit);
    m_intervalNote = new wxStaticText(this, IDC_INTERVAL_NOTE, L"0表示仅提示一次", wxPoint(noteX, y + 4));
    // y is now top + 172 while the group box ends at top + 166, so the button starts 6 below the
    // frame. A further row needs both this sum and the row count in the box height changed.
    y += kOptionsRowStep + 12;
    m_save = new wxButton(this, IDC_SAVE, L"修改", wxPoint(kOptionsWidth - 8 - kOptionsButtonWidth, y),
                          wxSize(kOptionsButtonWidth, kOptionsRowHeight + 2));
    // Four characters cap what can be typed, so the largest time a user can enter is 9999.
    m_tipTime->SetMaxLength(request_options_rules::kEditLimit);
    m_interval->SetMaxLength(request_options_rules::kEditLimit);
    // Both boxes run the same full update, since the file and interval controls depend on the two
    // together.
    m_receive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnables(); });
    m_sound->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnables(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
    // The listen button has no action.
}

CDlgRequestTalkback::~CDlgRequestTalkback() { DetachMessages(); }

// Replaces the captions given in the constructor with texts of the current language, then loads
// the settings. UpdateEnables has to come after the loading because it works from the state of the
// check boxes.
bool CDlgRequestTalkback::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_save->SetLabel(OptionsText(39011));
    m_fileLabel->SetLabel(OptionsText(30010));
    m_listen->SetLabel(OptionsText(30024));
    m_intervalLabel->SetLabel(OptionsText(70300));
    m_intervalNote->SetLabel(OptionsText(70301));
    m_tipTimeNote->SetLabel(OptionsText(70302));
    m_tipTimeLabel->SetLabel(OptionsText(70303));
    m_receive->SetLabel(OptionsText(70305));
    m_sound->SetLabel(OptionsText(70304));
    m_group->SetLabel(L"");
    SetTitleText(OptionsText(70306));

    CConfigPelquinINI& settings = OptionsSettings();
    m_receive->SetValue(settings.ReadIniInt(INI_ID_IS_PROC_DEV_REQUEST) != 0);
    m_sound->SetValue(settings.ReadIniInt(INI_ID_REQ_IS_PLAY_VOICE) != 0);
    // ChangeValue sets the text without sending a text event, unlike SetValue on a text control.
    m_tipTime->ChangeValue(std::to_wstring(settings.ReadIniInt(INI_ID_DEV_REQUEST_TIPTIME)));
    m_interval->ChangeValue(std::to_wstring(settings.ReadIniInt(INI_ID_REQ_VOICE_INTERVAL_TIME)));
    // The list must be filled before the stored name is selected, because SetStringSelection only
    // finds entries that are already there.
    FillAlarmWavCombo(m_file);
    const std::wstring file = settings.ReadIniStr(INI_ID_REQUEST_VOICE_FILE);
    if (!file.empty())
        m_file->SetStringSelection(file);
    // Setting a check box from code sends no wxEVT_CHECKBOX, so the bound handlers have not run
    // and the enable state is worked out here.
    UpdateEnables();
    ApplyCtrlBackground();
    return true;
}

// With receiving off, the time-out, the sound box and the sound controls are all disabled, even if
// the sound box is ticked. The two notes and the save button are left as they are.
void CDlgRequestTalkback::UpdateEnables()
{
    const request_options_rules::Enables enables =
        request_options_rules::DecideEnables(m_receive->GetValue(), m_sound->GetValue());
    m_tipTimeLabel->Enable(enables.tipTime);
    m_tipTime->Enable(enables.tipTime);
    m_sound->Enable(enables.soundCheck);
    // The casts give the list one element type; without them the differing control pointers would
    // not form an initializer list.
    for (wxWindow* control : {static_cast<wxWindow*>(m_fileLabel), static_cast<wxWindow*>(m_file),
                              static_cast<wxWindow*>(m_listen), static_cast<wxWindow*>(m_intervalLabel),
                              static_cast<wxWindow*>(m_interval)})
        control->Enable(enables.soundControls);
}

// Reads every value whether or not its control is enabled, so switching receiving off keeps the
// other choices in the settings.
void CDlgRequestTalkback::Save()
{
    const int selection = m_file->GetSelection();
    // With nothing selected the name is empty, which MakeStored turns into "no file", and the
    // stored file name stays unchanged.
    const std::wstring file = selection == wxNOT_FOUND ? std::wstring() : m_file->GetString(selection).ToStdWstring();
    request_options_rules::Store(request_options_rules::MakeStored(m_receive->GetValue(),
                                                                   m_tipTime->GetValue().ToStdWstring(),
                                                                   m_sound->GetValue(),
                                                                   m_interval->GetValue().ToStdWstring(), file));
    ShowMsgTipById(10010, std::wstring(), kMsgTipNotice);
}

void CDlgRequestTalkback::OnOK()
{
    // Stores before the base class handles OK, while the controls still hold the values to read.
    Save();
    CDlgPopupBase::OnOK();
}
