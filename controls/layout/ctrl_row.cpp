// Button rows along a window's bottom edge.
#include "controls/layout/ctrl_row.h"

#include <wx/window.h>

// Measures first and moves afterwards, because centre and right need the total width. Three
// buttons of 80 with gap 10 total 3 * 90 - 10 = 260; in a client width of 400 with margin 12 the
// row starts at 12 (left), 70 (centre) or 128 (right).
void ArrangeCtrlArrayInRow(wxWindow* const* controls, int count, wxWindow* parent, int alignment,
                           int bottomOffset, int gap, int margin)
{
    if (!parent || !controls || count <= 0)
        return;
    std::vector<std::pair<wxWindow*, wxSize>> row;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        if (!controls[i])
            continue;
        // The window's own size: a bordered control keeps it, arranged again and again.
        const wxSize size = controls[i]->GetSize();
        row.emplace_back(controls[i], size);
        total += size.x + gap;
    }
    if (row.empty())
        return;
    total -= gap;

    const wxSize client = parent->GetClientSize();
    int x0 = 0;
    switch (alignment) {
    case kRowAlignLeft: x0 = margin; break;
    case kRowAlignCenter: x0 = (client.x - total) / 2; break;
    case kRowAlignRight: x0 = client.x - total - margin; break;
    default: return;
    }
    // Unless the client is wider than the row plus one margin, no control is moved.
    if (client.x <= total + margin)
        return;
    const int y = client.y - bottomOffset;
    int x = x0;
    for (const auto& [control, size] : row) {
        // Bottom edges line up on y even when the heights differ.
        control->SetSize(x, y - size.y, size.x, size.y);
        control->Refresh();
        x += size.x + gap;
    }
}
