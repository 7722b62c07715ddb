#pragma once
// Skinned buttons that draw the control's label when no caption is set, and
// the wide variant with the "btn_long_bk*.jpg" default pictures.
#include "controls/skin/cx_button.h"

class CCxTextButton : public CCxButton {
public:
    using CCxButton::CCxButton;

protected:
    wxString CaptionForState(int state) const override;
};

class CCxLongTextButton : public CCxTextButton {
public:
    using CCxTextButton::CCxTextButton;

    // Without custom normal and pressed pictures: "btn_long_bk.jpg",
    // "btn_long_bk_over.jpg" (pressed and hover), "btn_long_bk_unenable.jpg".
    void SetImages(const wxString& normal = wxString(), const wxString& pressed = wxString(),
                   const wxString& hover = wxString(), const wxString& disabled = wxString()) override;
};
