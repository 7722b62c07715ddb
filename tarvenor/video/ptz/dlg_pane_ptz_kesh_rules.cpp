// The Kesh picture pad's decisions.
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh_rules.h"

namespace ptz_pane_kesh {

using namespace ptz_pane;
using ptz_pane::ButtonLook;

namespace {

// Holds the picture pad's places, hidden buttons and rotate looks as small tables searched by id,
// and sends the two turn commands. The page asks these lookups while it is built; an id they don't
// know gives an empty answer, or for looks goes on to the shared pad's table.
struct KeshPlace {
    int id;
    int x;
    int y;
};
constexpr KeshPlace kKeshPlaces[] = {
    {IDC_UP, 68, 17},         {IDC_LEFT_UP, 41, 27},   {IDC_RIGHT_UP, 92, 30},  {IDC_LEFT, 30, 52},
    {IDC_RIGHT, 101, 52},     {IDC_LEFT_DOWN, 39, 75}, {IDC_RIGHT_DOWN, 93, 75}, {IDC_DOWN, 65, 89},
    {IDC_CRUISE, 49, 36},     {IDC_IRIS_MINUS, 142, 11}, {IDC_IRIS_PLUS, 190, 11},
    {IDC_ROTATE_LEFT, 142, 50}, {IDC_ROTATE_RIGHT, 142, 80},
};

// None of these ids has a row in kKeshPlaces; a button to be shown again needs a place there too.
constexpr int kKeshHidden[] = {IDC_FOCUS_MINUS, IDC_FOCUS_PLUS, IDC_ZOOM_MINUS, IDC_ZOOM_PLUS, IDC_LIGHT,
                               IDC_WIPER,       IDC_PRESET_CALL, IDC_PRESET_SET, IDC_PRESET_DELETE};

// The last value of each row is the text id that RotateCaption returns for the same button, so
// both change together.
constexpr ptz_pane::ButtonLook kRotateLooks[] = {
    {IDC_ROTATE_LEFT, "", "", 37032},
    {IDC_ROTATE_RIGHT, "", "", 37033},
};

} // namespace

// Each click sends one command with value 0. Any other id sends nothing and returns false.
bool CDlgPanePtzVersionKeshRules::ClickRotate(int id)
{
    if (id == IDC_ROTATE_LEFT) {
        Send(kTurnLeft, 0);
        return true;
    }
    if (id == IDC_ROTATE_RIGHT) {
        Send(kTurnRight, 0);
        return true;
    }
    return false;
}

std::optional<wxPoint> ButtonPlace(int id)
{
    for (const KeshPlace& row : kKeshPlaces)
        if (row.id == id)
            return wxPoint(row.x, row.y);
    return std::nullopt;
}

bool ButtonHidden(int id)
{
    for (int hidden : kKeshHidden)
        if (hidden == id)
            return true;
    return false;
}

// The result points into a table that lives as long as the program, so callers may keep it.
const ptz_pane::ButtonLook* FindLook(int id)
{
    for (const ptz_pane::ButtonLook& look : kRotateLooks)
        if (look.id == id)
            return &look;
    return ptz_pane::FindLook(id);
}

// 0 stands for an id that is not a rotate button.
int RotateCaption(int id)
{
    if (id == IDC_ROTATE_LEFT)
        return 37032;
    if (id == IDC_ROTATE_RIGHT)
        return 37033;
    return 0;
}

} // namespace ptz_pane_kesh
