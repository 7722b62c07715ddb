#pragma once
// A button that asks its parent to drop its menu when the mouse enters it:
// WM_MENU_BUTTON_HOVER (0x511, wParam = control id, lParam 0), sent. A click
// comes to the parent as the button's command.
#include "controls/skin/cx_button.h"

class CCxMenuButton : public CCxButton {
public:
    using CCxButton::CCxButton;

    // After a popup held the pointer, which sends no leave: the hover ends
    // unless the pointer is on the button, so that its next arrival counts.
    void ForgetHoverUnlessPointed();

protected:
    void OnMouseEnter() override;
};
