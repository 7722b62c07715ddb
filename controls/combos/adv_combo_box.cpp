// The in-place drop-down choice and its drop window.
#include "controls/combos/adv_combo_box.h"

#include "controls/skin/global_font.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

// The drop window: rows of the combo's items below the combo, in the
// combo's top-level window; it never takes the focus.
class CDropListBox : public wxControl {
public:
    // The window is a child of the top-level window instead of the combo, so the list can extend
    // beyond the combo's own area. It starts hidden, and Open places it.
    explicit CDropListBox(CAdvComboBox* combo)
        : m_combo(combo)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Create(wxGetTopLevelParent(combo), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
        Hide();
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            const int row = RowAt(e.GetPosition());
            // Repaints only when the pointer reaches another row, not on each movement.
            if (row != m_hot) {
                m_hot = row;
                Refresh(false);
            }
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            const int row = RowAt(e.GetPosition());
            if (row >= 0)
                m_combo->ChooseFromList(row);
        });
    }
    // Focus has to stay on the combo: losing it would run OnComboKillFocus, which closes the list
    // and cancels the choice.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    void Open()
    {
        const int count = m_combo->GetCount();
        // At least one row, so that an empty combo still opens a visible list.
        const int rows = std::max(1, std::min(count, m_combo->GetVisibleItems()));
        wxWindow* top = GetParent();
        const wxRect comboRect = m_combo->GetScreenRect();
        // GetBottomLeft is the last pixel row inside the combo, so one more puts the list directly
        // below it.
        wxPoint at = top->ScreenToClient(comboRect.GetBottomLeft() + wxPoint(0, 1));
        SetSize(at.x, at.y, comboRect.width, rows * CAdvComboBox::kItemHeight + 2);
        // Scrolls so that the selection is the last visible row where possible: selection 14 with
        // 10 rows and 30 items gives 14 - 10 + 1 = 5, showing rows 5 to 14. No selection gives 0.
        m_first = std::clamp(m_combo->GetCurSel() - rows + 1, 0, std::max(0, count - rows));
        m_hot = m_combo->GetCurSel();
        Show();
        Raise();
        Refresh(false);
    }
    // Highlights a row and scrolls just far enough to show it: with 10 rows from 0, row 10 makes
    // m_first 1. A row of -1 clears the highlight and leaves the scroll position.
    void SetHot(int row)
    {
        m_hot = row;
        const int rows = std::max(1, GetClientSize().y / CAdvComboBox::kItemHeight);
        if (row >= 0 && row < m_first)
            m_first = row;
        else if (row >= m_first + rows)
            m_first = row - rows + 1;
        Refresh(false);
    }

private:
    int RowAt(const wxPoint& p) const
    {
        const int row = m_first + p.y / CAdvComboBox::kItemHeight;
        // The p.y test is needed because division rounds toward zero: -5 / 18 is 0 and would name
        // the first visible row.
        return p.y >= 0 && row < m_combo->GetCount() ? row : -1;
    }
    void Paint()
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        dc.DrawRectangle(0, 0, size.x, size.y);
        const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
        dc.SetFont(font.IsOk() ? font : GetFont());
        for (int row = m_first, y = 0; row < m_combo->GetCount() && y < size.y;
             ++row, y += CAdvComboBox::kItemHeight) {
            const wxRect r(0, y, size.x, CAdvComboBox::kItemHeight);
            if (row == m_hot) {
                dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
                dc.DrawRectangle(r);
                dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
            } else {
                dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
            }
            dc.DrawLabel(m_combo->GetLBText(row), r.Deflate(3, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
    }

    CAdvComboBox* m_combo;
    int m_first = 0;
    // -1 when no row is highlighted. The mouse moves it without changing the combo's selection
    // until a click.
    int m_hot = -1;
};

CAdvComboBox::CAdvComboBox() = default;

CAdvComboBox::~CAdvComboBox()
{
    // The drop window is a child of the top-level window, so destroying the combo alone would not
    // remove it.
    if (m_drop)
        m_drop->Destroy();
}

bool CAdvComboBox::CreateOver(wxWindow* parent, const wxRect& screenRect, wxWindowID id)
{
    // The wxAutoBufferedPaintDC in Paint relies on this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxPoint at = parent->ScreenToClient(screenRect.GetTopLeft());
    // wxWANTS_CHARS lets the combo get keys such as Enter and the arrows, which a dialog would
    // otherwise use for navigation.
    if (!Create(parent, id, at, screenRect.GetSize(), wxBORDER_NONE | wxWANTS_CHARS))
        return false;
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        SetFocus();
        ShowDropDown(!IsDroppedDown());
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { OnKey(e); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh(false);
        OnComboKillFocus(e.GetWindow());
        e.Skip();
    });
    return true;
}

int CAdvComboBox::AddString(const wxString& text)
{
    m_items.push_back(text);
    Refresh(false);
    return static_cast<int>(m_items.size()) - 1;
}

wxString CAdvComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : wxString();
}

int CAdvComboBox::FindStringExact(int start, const wxString& text) const
{
    const int count = GetCount();
    // The search begins after start and wraps round: with 5 items and start 2 the order is 3, 4,
    // 0, 1, 2. An empty list skips the loop, so % count never divides by zero.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (m_items[static_cast<size_t>(i)] == text)
            return i;
    }
    return -1;
}

// Also moves the highlight of an open list. No hook runs here, so the arrow keys change the
// selection without ending the choice.
int CAdvComboBox::SetCurSel(int index)
{
    m_selection = index >= 0 && index < GetCount() ? index : -1;
    if (m_drop && m_drop->IsShown())
        m_drop->SetHot(m_selection);
    Refresh(false);
    return m_selection;
}

void CAdvComboBox::ShowDropDown(bool show)
{
    if (show) {
        if (!m_drop)
            m_drop = new CDropListBox(this);
        m_drop->Open();
    } else if (m_drop) {
        m_drop->Hide();
    }
    Refresh(false);
}

bool CAdvComboBox::IsDroppedDown() const
{
    return m_drop && m_drop->IsShown();
}

wxWindow* CAdvComboBox::GetDropWindow() const
{
    return m_drop;
}

void CAdvComboBox::ChooseFromList(int index)
{
    // The selection is set first so that OnComboComplete can read it with GetCurSel.
    SetCurSel(index);
    ShowDropDown(false);
    OnComboComplete();
}

// This runs whenever the combo loses the focus, so OnComboCancel can also follow an earlier
// OnComboComplete.
void CAdvComboBox::OnComboKillFocus(wxWindow* /*newFocus*/)
{
    ShowDropDown(false);
    OnComboCancel();
}

void CAdvComboBox::OnKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        // The selection is not put back; it stays where the arrow keys left it.
        ShowDropDown(false);
        OnComboCancel();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        ShowDropDown(false);
        OnComboComplete();
        return;
    case WXK_UP:
        if (event.AltDown()) {
            ShowDropDown(!IsDroppedDown());
            return;
        }
        // With nothing selected, max(0, -2) picks the first item.
        SetCurSel(std::max(0, m_selection - 1));
        return;
    case WXK_DOWN:
        if (event.AltDown()) {
            ShowDropDown(!IsDroppedDown());
            return;
        }
        // With an empty list this is min(-1, 0), which SetCurSel takes as no selection.
        SetCurSel(std::min(GetCount() - 1, m_selection + 1));
        return;
    case WXK_F4:
        ShowDropDown(!IsDroppedDown());
        return;
    default:
        event.Skip();
        return;
    }
}

void CAdvComboBox::Paint()
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const bool focused = HasFocus();
    dc.SetPen(wxColour(127, 157, 185));
    dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // A combo of 100 by 20 pixels gets a 17-wide button at x 82, and the text then takes 78 pixels
    // from x 2.
    const int button = std::min(size.y, 17);
    const wxRect arrowBox(size.x - button - 1, 1, button, size.y - 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxColour(225, 234, 254));
    dc.DrawRectangle(arrowBox);
    dc.SetBrush(wxColour(77, 97, 133));
    const wxPoint centre(arrowBox.x + arrowBox.width / 2, arrowBox.y + arrowBox.height / 2);
    const wxPoint arrow[] = {{centre.x - 4, centre.y - 2}, {centre.x + 4, centre.y - 2}, {centre.x, centre.y + 2}};
    dc.DrawPolygon(3, arrow);
    const wxRect text(2, 2, arrowBox.x - 4, size.y - 4);
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetFont(font.IsOk() ? font : GetFont());
    if (focused) {
        dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        dc.DrawRectangle(text);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    dc.DrawLabel(GetLBText(m_selection), text.Deflate(2, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
