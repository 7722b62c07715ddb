// Rows of controls on a settings page.
#include "controls/layout/dlg_row_layout.h"

#include "controls/layout/text_centre.h"

#include <algorithm>

#include <wx/window.h>

// Keeps numbered rows of control ids and turns them into positions for the parent's direct
// children. The rows sit in an ordered map, so they stack by ascending number, while the entries
// of a row run left to right in the order they were added. Ids are looked up on every pass, so an
// entry may be added before its control exists. Showing or hiding a row changes the stored flags
// and the windows' visibility; the positions follow when Arrange runs next.
void CDlgRowLayout::AddCtrl(int row, int ctrlId, int gap, int visible)
{
    if (row < 0)
        return;
    m_rows[row].push_back({ctrlId, gap, visible});
}

wxWindow* CDlgRowLayout::ChildById(int id) const
{
    if (id == kSpacerId)
        return nullptr;
    for (wxWindow* child : m_pParent->GetChildren()) {
        if (child->GetId() == id)
            return child;
    }
    return nullptr;
}

void CDlgRowLayout::ShowRow(int row, int show)
{
    if (!m_pParent || !m_pParent->GetHandle())
        return;
    // The recursion ends because AddCtrl refuses negative rows, so no stored number can be -1
    // again.
    if (row == -1) {
        for (auto& [number, entries] : m_rows)
            ShowRow(number, show);
        return;
    }
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return;
    for (Entry& entry : found->second) {
        entry.visible = show;
        if (wxWindow* control = ChildById(entry.ctrlId))
            control->Show(show != kRowShowHide);
    }
}

void CDlgRowLayout::Arrange()
{
    if (!m_pParent || !m_pParent->GetHandle())
        return;
    struct Placed {
        wxWindow* control;
        int x;
        wxSize size;
    };
    int x = m_nStartX;
    int y = m_nStartY;
    for (const auto& [number, entries] : m_rows) {
        const int rowGap = entries.empty() ? 0 : entries.front().gap;
        int h = 0;
        int tallest = 0;
        std::vector<Placed> placed;
        for (const Entry& entry : entries) {
            wxWindow* control = ChildById(entry.ctrlId);
            if (control) {
                if (entry.visible == kRowShowHide)
                    continue;
                // The first control placed gets no gap, even when it is not the row's first entry;
                // a spacer ahead of it makes h 1, and then its gap does count.
                if (h != 0)
                    x += entry.gap;
                // The window's own size, so that a bordered control keeps it.
                const wxSize size = control->GetSize();
                h = std::max(h, size.y);
                tallest = std::max(tallest, size.y);
                placed.push_back({control, x, size});
                x += size.x;
            } else if (entry.ctrlId == kSpacerId) {
                h += 1;
            }
        }
        // The texts of a row on one centre line, the tallest control's, so a
        // label stands level with the text of the field beside it.
        const int centre = y + rowGap + tallest / 2;
        for (const Placed& p : placed) {
            p.control->SetSize(p.x, TopForTextCentre(p.control, centre), p.size.x, p.size.y);
            p.control->Refresh();
        }
        x = m_nStartX;
        // A row with nothing placed, or just one spacer (h of 1), takes neither height nor gap,
        // which closes up hidden rows.
        if (h > 1)
            y += h + rowGap;
    }
}
