// The cover prompt of the preview pane.
#include "tarvenor/video/preview/dlg_video_cover_tip.h"

#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/preview/video_cover_tip_rules.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

// Lays out a question, a check box and two buttons at fixed places, every text taken by id from
// the language table. Both buttons end in Finish, which reads the check box, writes the settings
// if there is an answer to keep, and only then ends the dialog with the matching result.
CDlgVideoCoverTip::CDlgVideoCoverTip(wxWindow* parent) : CDlgPopupBase(parent, wxSize(320, 170))
{
    using namespace video_cover_tip;
    SetTitleText(cellenv::Text(kTitleText));
    const int top = kTitleHeight + 14;
    m_text = new wxStaticText(this, kTextId, cellenv::Text(kQuestionText), wxPoint(20, top), wxSize(280, 20));
    m_check = new wxCheckBox(this, kCheckId, cellenv::Text(kNoLongerPromptText), wxPoint(20, top + 30));
    m_ok = new CCxButton(this, wxID_OK, cellenv::Text(kOkText), wxPoint(80, top + 70), wxSize(70, 24));
    m_cancel = new CCxButton(this, wxID_CANCEL, cellenv::Text(kCancelText), wxPoint(170, top + 70), wxSize(70, 24));
    m_ok->SetImages();
    m_cancel->SetImages();
    // Set again after SetImages, so that both buttons end at 70 x 24 whatever size that call
    // leaves.
    m_ok->SetSize(70, 24);
    m_cancel->SetSize(70, 24);
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(true); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(false); });
}

void CDlgVideoCoverTip::Finish(bool ok)
{
    m_noLongerPrompt = m_check->GetValue();
    // Ticked with OK gives 0 and 1, ticked with Cancel 0 and 0; unticked, neither setting is
    // written.
    if (const auto stored = video_cover_tip::SettingsAfterCoverTip(ok, m_noLongerPrompt)) {
        cellenv::WriteSetting(INI_ID_PREVIDEOCOVERTIP, stored->coverTip);
        cellenv::WriteSetting(INI_ID_PREVIDEOCOVER, stored->cover);
    }
    EndDialog(ok ? IDOK : IDCANCEL);
}
