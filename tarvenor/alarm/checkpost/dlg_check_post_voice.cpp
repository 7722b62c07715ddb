// The check-post prompt tone window.
#include "tarvenor/alarm/checkpost/dlg_check_post_voice.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// Lets the operator edit the prompt tone settings in a modal window. The constructor loads the
// stored state into the controls; from then on the controls themselves hold the state, and
// ReadControls turns them back into a CheckPostVoiceState for enabling, listening and saving.
// Nothing reaches the settings until the save button is pressed, so closing the window otherwise
// drops the edits. The decisions are made by CCheckPostVoiceRules, and the sound is played by a
// player installed from outside.
constexpr int kVoiceTextTitle = 83052;
constexpr int kVoiceTextSave = 39011;
constexpr int kVoiceTextFile = 30010;
constexpr int kVoiceTextListen = 30024;
constexpr int kVoiceTextInterval = 70300;
constexpr int kVoiceTextNote = 70301;
constexpr int kVoiceTextEnable = 70304;
constexpr int kVoiceTextSaved = 10010;

// Shared by all instances of the window; empty until SetPlayer is called, and OnListen checks for
// that.
CDlgCheckPostVoice::Player g_checkPostVoicePlayer;

wxString VoiceText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
CConfigPelquinINI& VoiceSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

void CDlgCheckPostVoice::SetPlayer(Player player) { g_checkPostVoicePlayer = std::move(player); }

CDlgCheckPostVoice::CDlgCheckPostVoice(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, VoiceText(kVoiceTextTitle), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX)
{
    const CheckPostVoiceState state = CCheckPostVoiceRules::Load(VoiceSettings());
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    group->GetStaticBox()->SetId(kIdGroup);
    // The controls inside the group are children of the static box, not of the dialog.
    wxWindow* box = group->GetStaticBox();
    m_enable = new wxCheckBox(box, kIdEnable, VoiceText(kVoiceTextEnable));
    m_enable->SetValue(state.enabled);
    m_fileLabel = new wxStaticText(box, kIdFileLabel, VoiceText(kVoiceTextFile));
    m_file = new wxChoice(box, kIdFile);
    FillAlarmWavCombo(m_file);
    // The list has to be filled before this. A stored name that is not in it selects nothing, so
    // ReadControls then returns an empty file and saving keeps the stored name.
    m_file->SetStringSelection(wxString(state.file));
    m_listen = new wxButton(box, kIdListen, VoiceText(kVoiceTextListen));
    m_intervalLabel = new wxStaticText(box, kIdIntervalLabel, VoiceText(kVoiceTextInterval));
    m_interval = new wxTextCtrl(box, kIdInterval, wxString(state.interval), wxDefaultPosition, wxDefaultSize, 0,
                                wxTextValidator(wxFILTER_DIGITS));
    // At most 4 digits can be typed, so the longest interval is 9999 seconds.
    m_interval->SetMaxLength(CCheckPostVoiceRules::kIntervalChars);
    auto* note = new wxStaticText(box, kIdNote, VoiceText(kVoiceTextNote));

    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(m_fileLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fileRow->Add(m_file, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fileRow->Add(m_listen, 0, wxALIGN_CENTER_VERTICAL);
    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(m_intervalLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    intervalRow->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(m_enable, 0, wxALL, 6);
    group->Add(fileRow, 0, wxEXPAND | wxALL, 6);
    group->Add(intervalRow, 0, wxALL, 6);
    group->Add(note, 0, wxALL, 6);

    auto* save = new wxButton(this, kIdSave, VoiceText(kVoiceTextSave));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 1, wxEXPAND | wxALL, 8);
    top->Add(save, 0, wxALIGN_RIGHT | wxALL, 8);
    // Fits the dialog to its contents, so it comes after every control is in a sizer.
    SetSizerAndFit(top);

    m_enable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabled(); });
    m_listen->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnListen(); });
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    // Setting the check box from code raises no event, so the first enabled state has to be
    // applied by hand.
    ApplyEnabled();
    CentreOnParent();
}

CheckPostVoiceState CDlgCheckPostVoice::ReadControls() const
{
    CheckPostVoiceState state;
    state.enabled = m_enable->GetValue();
    // With no selection the file stays empty, which Save takes as leaving the stored name alone.
    if (m_file->GetSelection() != wxNOT_FOUND)
        state.file = m_file->GetStringSelection().ToStdWstring();
    state.interval = m_interval->GetValue().ToStdWstring();
    return state;
}

void CDlgCheckPostVoice::ApplyEnabled()
{
    const bool on = CCheckPostVoiceRules::FileControlsEnabled(ReadControls());
    // The casts give the braced list one element type. The check box, note and save button are not
    // in it and stay usable, so the tone can be turned on again.
    for (wxWindow* control : {static_cast<wxWindow*>(m_fileLabel), static_cast<wxWindow*>(m_file),
                              static_cast<wxWindow*>(m_listen), static_cast<wxWindow*>(m_intervalLabel),
                              static_cast<wxWindow*>(m_interval)})
        control->Enable(on);
}

void CDlgCheckPostVoice::OnListen()
{
    // Built from the controls, so the operator hears the current choice before it is saved.
    const std::wstring path =
        CCheckPostVoiceRules::ListenPath(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath(), ReadControls());
    if (!path.empty() && g_checkPostVoicePlayer)
        g_checkPostVoicePlayer(path);
}

void CDlgCheckPostVoice::OnSave()
{
    CCheckPostVoiceRules::Save(VoiceSettings(), ReadControls());
    ShowMsgTipById(kVoiceTextSaved, std::wstring(), 0);
    // Ends the modal loop, so the window must have been opened with ShowModal.
    EndModal(wxID_OK);
}
