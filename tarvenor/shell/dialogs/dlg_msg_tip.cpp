// The program's message box: button texts by mode from the language table.
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"

#include "controls/skin/cx_text_button.h"
#include "tarvenor/shell/login/login_text.h"

// Puts captions from the language table on the message box's buttons. InitButtonText hands over to
// SetButtonTexts, which gets the ids for the current mode from ButtonTextIds and applies them to
// the buttons that exist.
CDlgMsgTip::CDlgMsgTip(int mode, wxWindow* parent) : CDlgMsgTipBase(mode, parent) {}

CDlgMsgTip::ButtonTexts CDlgMsgTip::ButtonTextIds(int mode)
{
    switch (mode) {
    case 1: return {10001, 10003, 0};
    case 3: return {10028, 10003, 10029};
    default: return {10001, 0, 0};
    }
}

void CDlgMsgTip::InitButtonText() { SetButtonTexts(); }

void CDlgMsgTip::SetButtonTexts()
{
    const ButtonTexts ids = ButtonTextIds(GetMode());
    const bool white = LoginEditions().IsVersions(18, 0) != 0;
    const std::pair<int, int> buttons[] = {{IDOK, ids.ok}, {IDCANCEL, ids.cancel}, {kIdNo, ids.no}};
    for (const auto& [id, textId] : buttons) {
        CCxTextButton* button = GetButton(id);
        // An id of 0 skips the button altogether, colours included: mode 1 gives {10001, 10003,
        // 0}, so kIdNo is left as it was.
        if (button == nullptr || textId == 0)
            continue;
        const wxString text = LoginText(textId);
        if (!text.empty())
            button->SetButtonText(text);
        if (white) {
            button->SetTextColor(0xFFFFFF);
            button->SetHoverTextColor(0xFFFFFF);
        }
    }
}
