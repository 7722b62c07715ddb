/*
 * Places a row of controls centred along the bottom of a parent. CenterCtrlArrayAtBottom gathers
 * the client sizes, BottomRowPositions does the arithmetic without touching a window, and the
 * positions are then applied.
 */
#include "controls/skin/layout_helpers.h"

#include <wx/window.h>

void MoveWndTo(int x, int y, wxWindow* window)
{
    if (!window)
        return;
    window->Move(x, y);
    window->Refresh();
}

std::vector<wxPoint> BottomRowPositions(const std::vector<wxSize>& sizes, const wxSize& clientSize,
                                        int bottomOffset)
{
    const int count = static_cast<int>(sizes.size());
    const int gap = count == 3 ? 15 : (count == 2 ? 30 : 5);
    int rowWidth = count > 0 ? (count - 1) * gap : 0;
    for (const wxSize& size : sizes)
        rowWidth += size.x;
    // Three controls 80 wide in an area 400 wide: the row is 2 * 15 + 240 = 270, the offset 65,
    // and the left edges 65, 160 and 255.
    const int offset = (clientSize.x - rowWidth) / 2;
    std::vector<wxPoint> positions;
    if (offset <= 0)
        return positions;
    int x = offset;
    for (const wxSize& size : sizes) {
        positions.emplace_back(x, clientSize.y - bottomOffset - size.y);
        x += size.x + gap;
    }
    return positions;
}

void CenterCtrlArrayAtBottom(wxWindow* const* controls, int count, wxWindow* parent,
                             int bottomOffset)
{
    if (!controls || !parent || count <= 0)
        return;
    std::vector<wxSize> sizes;
    for (int i = 0; i < count; ++i) {
        // A null entry ends the call before anything has moved, so the row is never half placed.
        if (!controls[i])
            return;
        sizes.push_back(controls[i]->GetClientSize());
    }
    const std::vector<wxPoint> positions =
        BottomRowPositions(sizes, parent->GetClientSize(), bottomOffset);
    // The loop runs over the positions, which are empty when the row does not fit.
    for (size_t i = 0; i < positions.size(); ++i) {
        controls[i]->SetSize(positions[i].x, positions[i].y, sizes[i].x, sizes[i].y);
        controls[i]->Refresh();
    }
}

void CenterButtonsAtBottom(wxWindow* parent, std::initializer_list<wxWindow*> controls)
{
    const std::vector<wxWindow*> list(controls);
    CenterCtrlArrayAtBottom(list.data(), static_cast<int>(list.size()), parent, 12);
}
