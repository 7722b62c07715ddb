// The plug-in's message tip and its two callers.
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"

#include "controls/skin/cx_text_button.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <utility>

namespace {

// Function-local static, so the hook exists from the first call on, whatever order the static
// objects are set up in. The reference lets SetTipMessageHook replace it in place.
termsetup::TipMessageHook& TipHook()
{
    static termsetup::TipMessageHook hook;
    return hook;
}

} // namespace

CDlgMsgTip::CDlgMsgTip(int mode, wxWindow* parent) : CDlgMsgTipBase(mode, parent) {}

void CDlgMsgTip::InitButtonText()
{
    // Text id 0 marks a button the mode has no caption for; the loop below skips it, just as it
    // skips a button that GetButton returns as null.
    int ok = 11002;
    int no = 0;
    int cancel = 0;
    if (GetMode() == 1) {
        cancel = 11003;
    } else if (GetMode() == 3) {
        ok = 11000;
        no = 11001;
        cancel = 11003;
    }
    const std::pair<int, int> buttons[] = {{IDOK, ok}, {kIdNo, no}, {IDCANCEL, cancel}};
    for (const auto& [id, textId] : buttons) {
        CCxTextButton* button = GetButton(id);
        if (button && textId != 0)
            button->SetButtonText(termsetup::TermText(textId));
    }
}

int TipMessage(const std::wstring& text, int mode)
{
    // The hook is tested before a dialog is built, so with one set no window appears and its
    // return value becomes the result.
    if (TipHook())
        return TipHook()(text, mode);
    CDlgMsgTip tip(mode, nullptr);
    tip.SetText(wxString(text), wxString());
    return RunModal(tip).Code();
}

int TipMessageById(int languageId)
{
    return TipMessage(termsetup::TermTextW(languageId), 0);
}

namespace termsetup {

void SetTipMessageHook(TipMessageHook hook)
{
    TipHook() = std::move(hook);
}

} // namespace termsetup
