#pragma once
// The prompt asked before an occupied preview page gives up its focus cell
// to a newly opened channel. OK and Cancel store "No longer prompt" in
// settings 6 and 7 (video_cover_tip_rules) before the dialog ends.
#include "controls/dialogs/dlg_popup_base.h"

class CCxButton;
class wxCheckBox;
class wxStaticText;

class CDlgVideoCoverTip : public CDlgPopupBase {
public:
    enum { kTemplateId = 179, kTextId = 1099, kCheckId = 1098 };

    explicit CDlgVideoCoverTip(wxWindow* parent);

    wxCheckBox* GetCheckBox() const { return m_check; }
    bool IsNoLongerPrompt() const { return m_noLongerPrompt; }

private:
    void Finish(bool ok);

    wxStaticText* m_text = nullptr;
    wxCheckBox* m_check = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    bool m_noLongerPrompt = false;
};
