#pragma once
// A button that asks its parent to drop its menu when the mouse enters it:
// WM_MENU_BUTTON_HOVER (0x511, wParam = control id, lParam 0), sent.
#include "controls/skin/cx_button.h"

class CCxMenuButton : public CCxButton {
public:
    using CCxButton::CCxButton;

protected:
    void OnMouseEnter() override;
};
