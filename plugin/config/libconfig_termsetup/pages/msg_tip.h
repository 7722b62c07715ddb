#pragma once
// The plug-in's modal message tip: the controls' message tip with its
// button captions from the plug-in's language file (mode 1: 11002, 11003;
// mode 3: 11000, 11001, 11003; other modes 11002).
#include "controls/dialogs/dlg_msg_tip_base.h"

#include <functional>
#include <string>

class CDlgMsgTip : public CDlgMsgTipBase {
public:
    CDlgMsgTip(int mode, wxWindow* parent);

protected:
    void InitButtonText() override;
};

// Shows a CDlgMsgTip of the mode without owner, with the text and an empty
// title, modally; returns its result. Page validations use mode 0.
int TipMessage(const std::wstring& text, int mode);
// TipMessage in mode 0 with the text of the language id.
int TipMessageById(int languageId);

namespace termsetup {
// Tests: a hook that takes the tip's place (text, mode) -> result; an empty
// hook shows the real dialog again.
using TipMessageHook = std::function<int(const std::wstring& text, int mode)>;
void SetTipMessageHook(TipMessageHook hook);
} // namespace termsetup
