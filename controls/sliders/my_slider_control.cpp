/*
 * Asks for per-item custom draw, then has DrawTransparent work on the channel's content bitmap and
 * leaves the remaining drawing to the trackbar's default.
 */
#include "controls/sliders/my_slider_control.h"

LRESULT CmySliderControl::OnCustomDraw(trackbar::CustomDraw& notice)
{
    if (notice.drawStage == trackbar::CDDS_PREPAINT)
        return trackbar::CDRF_NOTIFYITEMDRAW;
    if (notice.drawStage == trackbar::CDDS_ITEMPREPAINT && notice.itemPart == trackbar::TBCD_CHANNEL) {
        WithContent(notice, [this](wxBitmap& content) { DrawTransparent(this, content); });
        return trackbar::CDRF_DODEFAULT;
    }
    return trackbar::CDRF_DODEFAULT;
}
