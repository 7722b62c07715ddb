#pragma once
// The program's message box: the skinned tip window with its buttons named
// from the language table by mode (1: OK/Cancel, 3: Yes/Cancel/No, other: OK).
#include "controls/dialogs/dlg_msg_tip_base.h"

class CDlgMsgTip : public CDlgMsgTipBase {
public:
    enum { kTemplateId = 10101 };

    CDlgMsgTip(int mode, wxWindow* parent);

    // The language ids of buttons 1, 2 and 7 for a mode (0: no such button).
    struct ButtonTexts {
        int ok = 0;
        int cancel = 0;
        int no = 0;
    };
    static ButtonTexts ButtonTextIds(int mode);

protected:
    void InitButtonText() override;
    void SetButtonTexts();
};
