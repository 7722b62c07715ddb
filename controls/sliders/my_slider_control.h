#pragma once
// An ordinary trackbar whose channel is drawn over a copy of the parent's
// background, so that it looks transparent on a picture background.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/sliders/slider_ctrl.h"

class CmySliderControl : public CSliderCtrl, public CTransparentWnd {
public:
    using CSliderCtrl::CSliderCtrl;

protected:
    LRESULT OnCustomDraw(trackbar::CustomDraw& notice) override;
};
