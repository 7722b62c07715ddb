#pragma once
// A button that tells its parent about each press (0x201) and release (0x202)
// with WM_PTZ_BUTTON_ACTION (0x501, wParam = control id), sent before its own
// handling; used for buttons that act while held.
#include "controls/skin/cx_button.h"

class CCxPTZButton : public CCxButton {
public:
    using CCxButton::CCxButton;

protected:
    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftUp(wxMouseEvent& event) override;
};
