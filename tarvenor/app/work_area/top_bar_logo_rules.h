#pragma once
// Where the top bar draws its logo and logo text: the side, the area beside
// the module buttons, the picture fitted into it without enlarging, the
// text's rectangle; and the scrolling alarm text of the real-time list.
#include "tarvenor/app/work_area/top_bar_rules.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

namespace top_bar_logo_rules {

// 0 logo on the left, 1 on the right. While the logo manager's placement is
// used its side wins; afterwards the system name's, or edition bit 5.
int LogoSide(const top_bar_rules::Edition& edition, bool useLogoMgrPlacement, int logoMgrSide, int systemNameSide);

struct AreaInputs {
    top_bar_rules::Edition edition;
    int side = 0;
    wxRect client;
    std::optional<wxRect> map;     // the visible buttons' rectangles, client coordinates
    std::optional<wxRect> video;
    std::optional<wxRect> other;
    wxPoint screenOrigin;          // the screen's (0, 0) in client coordinates
};
// The logo area; none when the logo is on the left and neither the map nor
// the video button is visible.
std::optional<wxRect> LogoArea(const AreaInputs& in);

// The picture of width x height fitted into the area, never enlarged; none
// for a picture without size.
std::optional<wxRect> FitLogo(const wxRect& area, int width, int height, int side);

// The logo text's box: the area, narrowed to end 1 pixel left of the logo
// (right side) or start 1 pixel right of it (left side).
wxRect LogoTextBox(const wxRect& area, const std::optional<wxRect>& logo, int side);
// The box a text of textHeight is drawn in: centred vertically in the box
// when lower than it.
wxRect CentreTextBox(const wxRect& box, int textHeight);

// "name:alarm  " for every row whose alarm cell is not empty, in order.
std::wstring AlarmScrollText(const std::vector<std::pair<std::wstring, std::wstring>>& rows);

} // namespace top_bar_logo_rules
