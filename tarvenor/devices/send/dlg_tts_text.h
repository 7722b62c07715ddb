#pragma once
// The text entry prompt of the preset editor (template 350): one text of at
// most 255 characters with OK and Cancel; an empty text is refused.
#include "controls/dialogs/dlg_popup_base.h"

#include <string>

class CCxButton;
class wxTextCtrl;

class CDlgTTSText : public CDlgPopupBase {
public:
    enum { kTemplateId = 350, IDC_TEXT = 1432 };

    explicit CDlgTTSText(wxWindow* parent);
    ~CDlgTTSText() override;

    // Set before showing: the title, and the text to change (empty to add).
    std::wstring m_title;
    std::wstring m_text;
    int m_validate = 1;

    // The entered text after OK.
    const std::wstring& GetText() const { return m_text; }
    wxTextCtrl* TextCtrl() const { return m_edit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    wxTextCtrl* m_edit = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
