#pragma once
// What the picture pad of the Kesh edition decides: the PTZ pad's codes,
// which here pan, zoom and turn the focus cell's picture, plus the two
// quarter turns; which buttons it shows and where.
#include "tarvenor/video/ptz/dlg_pane_ptz_rules.h"

namespace ptz_pane_kesh {

enum ControlId { IDC_ROTATE_LEFT = 1873, IDC_ROTATE_RIGHT = 1874 };
// Turn codes of the picture control.
constexpr int kTurnLeft = 90;
constexpr int kTurnRight = -90;

class CDlgPanePtzVersionKeshRules : public ptz_pane::CDlgPanePtzRules {
public:
    using CDlgPanePtzRules::CDlgPanePtzRules;
    // A click on one of the two turn buttons sends its code; false for other ids.
    bool ClickRotate(int id);
};

// Where a button of the picture pad goes; none for a hidden one or one
// not on the pad.
std::optional<wxPoint> ButtonPlace(int id);
// The buttons the picture pad never shows (they keep their commands).
bool ButtonHidden(int id);
// Images (normal, hover) of a button of the picture pad; iris buttons take
// the iris pictures, the others those of the PTZ pad.
const ptz_pane::ButtonLook* FindLook(int id);
// Caption texts of the turn buttons.
int RotateCaption(int id);

} // namespace ptz_pane_kesh
