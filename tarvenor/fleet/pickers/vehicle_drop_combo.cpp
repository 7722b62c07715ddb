// The picker's drop-down combo.
#include "tarvenor/fleet/pickers/vehicle_drop_combo.h"

#include <wx/dcbuffer.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

// The rows of the drop list; a click chooses one. It never takes the focus,
// so the edit keeps the keyboard.
class CVehicleDropCombo::DropList : public wxWindow {
public:
    // The list keeps no rows of its own: it asks m_owner for count, text and current row whenever
    // it paints, so a Refresh is enough after the entries change.
    DropList(wxWindow* parent, CVehicleDropCombo* owner)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE), m_owner(owner)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &DropList::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &DropList::OnLeftDown, this);
        Bind(wxEVT_MOUSEWHEEL, &DropList::OnWheel, this);
    }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    int RowAt(int y) const
    {
        // With m_top 5, a y inside the third visible row gives 5 + 2 = 7. A negative y needs its
        // own test, since the division rounds towards zero and would name the top row.
        const int row = m_top + y / kRowHeight;
        return y >= 0 && row < m_owner->GetCount() ? row : -1;
    }
    int GetTop() const { return m_top; }
    void EnsureVisible(int row)
    {
        // At least one row is assumed, because the list can still be smaller than a row before
        // PlacePopup has sized it.
        const int rows = std::max(1, GetClientSize().y / kRowHeight);
        // Scrolls only as far as needed: with 8 rows showing from 0, row 10 moves the top to 10 -
        // 8 + 1 = 3.
        if (row < m_top)
            m_top = row;
        else if (row >= m_top + rows)
            m_top = row - rows + 1;
        ClampTop();
        Refresh(false);
    }
    void ResetTop()
    {
        m_top = 0;
        Refresh(false);
    }

private:
    void ClampTop()
    {
        const int rows = std::max(1, GetClientSize().y / kRowHeight);
        // With 20 entries and 8 rows the top stops at 12; with 3 entries the difference is -5 and
        // the top stays 0.
        m_top = std::max(0, std::min(m_top, m_owner->GetCount() - rows));
    }
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        dc.SetFont(m_owner->GetFont());
        for (int y = 0, row = m_top; y < size.y && row < m_owner->GetCount(); y += kRowHeight, ++row) {
            const bool current = row == m_owner->GetCurSel();
            if (current) {
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(0, y, size.x, kRowHeight);
            }
            dc.SetTextForeground(wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
            const wxString text = m_owner->GetLBText(row);
            const int textY = y + (kRowHeight - dc.GetCharHeight()) / 2;
            dc.DrawText(text, 3, textY);
        }
    }
    void OnLeftDown(wxMouseEvent& event)
    {
        const int row = RowAt(event.GetPosition().y);
        // A click below the last entry finds no row and leaves the list open.
        if (row >= 0)
            m_owner->ChooseRow(row);
    }
    void OnWheel(wxMouseEvent& event)
    {
        // Each wheel event moves three rows, however far the wheel turned; a positive rotation
        // goes up.
        m_top -= event.GetWheelRotation() > 0 ? 3 : -3;
        ClampTop();
        Refresh(false);
    }

    CVehicleDropCombo* m_owner;
    int m_top = 0;
};

CVehicleDropCombo::CVehicleDropCombo(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(160, 22), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    m_popup = new wxPopupWindow(this, wxBORDER_NONE);
    m_list = new DropList(m_popup, this);
    // The events are bound after the edit, popup and list exist, because the handlers use all
    // three.
    Bind(wxEVT_SIZE, &CVehicleDropCombo::OnSize, this);
    Bind(wxEVT_PAINT, &CVehicleDropCombo::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CVehicleDropCombo::OnLeftDown, this);
    m_edit->Bind(wxEVT_TEXT, &CVehicleDropCombo::OnText, this);
    m_edit->Bind(wxEVT_KEY_DOWN, &CVehicleDropCombo::OnEditKey, this);
    m_edit->Bind(wxEVT_KILL_FOCUS, &CVehicleDropCombo::OnEditKillFocus, this);
    // Enter with the list up accepts; otherwise the dialog gets it.
    m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
        if (IsDroppedDown()) {
            // Closing leaves m_curSel alone, so the row can still be accepted afterwards.
            ShowDropDown(false);
            if (m_curSel >= 0)
                Notify(onSelEndOk);
        } else {
            event.Skip();
        }
    });
}

CVehicleDropCombo::~CVehicleDropCombo()
{
    // The popup is a child window; it goes with this one. Nobody is told.
    onDropDown = onEditChange = onSelChange = onSelEndOk = onKillFocus = nullptr;
}

// Empties the rows but not the edit text, so an owner can refill while the operator types. An open
// popup shrinks to one blank row until it is placed again.
void CVehicleDropCombo::ResetContent()
{
    m_entries.clear();
    m_curSel = -1;
    m_list->ResetTop();
    if (IsDroppedDown())
        PlacePopup();
}

int CVehicleDropCombo::InsertString(int index, const wxString& text, long data)
{
    // An index out of range appends, and the index really used is returned.
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_entries.insert(m_entries.begin() + index, Entry{text, data});
    // The selection stays with its entry: with row 2 current, an insertion at 1 makes it row 3. No
    // selection, -1, stays -1.
    if (m_curSel >= index)
        ++m_curSel;
    return index;
}

wxString CVehicleDropCombo::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].text : wxString();
}

long CVehicleDropCombo::GetItemData(int index) const
{
    // An index out of range gives -1, the same value the picker reads as no vehicle.
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].data : -1;
}

// Tells no callback; MoveSelection and ChooseRow notify after they have also set the text. An
// index out of range clears the selection.
void CVehicleDropCombo::SetCurSel(int index)
{
    m_curSel = index >= 0 && index < GetCount() ? index : -1;
    if (m_curSel >= 0)
        m_list->EnsureVisible(m_curSel);
    m_list->Refresh(false);
}

wxString CVehicleDropCombo::GetEditText() const { return m_edit->GetValue(); }

void CVehicleDropCombo::SetEditText(const wxString& text)
{
    // ChangeValue sends no text event; the flag makes OnText ignore one that might still arrive
    // during the call.
    m_settingText = true;
    m_edit->ChangeValue(text);
    m_settingText = false;
}

void CVehicleDropCombo::SetCaretToEnd() { m_edit->SetInsertionPointEnd(); }

bool CVehicleDropCombo::IsDroppedDown() const { return m_popup->IsShown(); }

void CVehicleDropCombo::ShowDropDown(bool show)
{
    // An open list is only placed again and onDropDown is not called, so rows just filled in are
    // kept.
    if (show && IsDroppedDown()) {
        PlacePopup(); // the entries may have changed
        return;
    }
    if (!show) {
        m_popup->Hide();
        return;
    }
    // The owner may fill the rows in this call, so it comes before PlacePopup, which takes the
    // height from their count.
    Notify(onDropDown);
    PlacePopup();
    m_popup->Show();
    // Comes after the placing, since EnsureVisible works from the list's size.
    if (m_curSel >= 0)
        m_list->EnsureVisible(m_curSel);
}

void CVehicleDropCombo::PlacePopup()
{
    // Three entries give three rows, none gives one blank row, and kVisibleRows is the limit. The
    // 2 extra pixels are for the list's border.
    const int rows = std::max(1, std::min(GetCount(), kVisibleRows));
    const wxSize size(GetClientSize().x, rows * kRowHeight + 2);
    m_popup->SetSize(ClientToScreen(wxPoint(0, GetClientSize().y)).x, ClientToScreen(wxPoint(0, GetClientSize().y)).y,
                     size.x, size.y);
    m_list->SetSize(size);
    m_list->Refresh(false);
}

wxRect CVehicleDropCombo::GetDropRowScreenRect(int index) const
{
    // Counts from the first visible row, so a row scrolled off the top gets a rectangle above the
    // list.
    const int top = m_list->GetTop();
    const wxPoint origin = m_list->ClientToScreen(wxPoint(0, (index - top) * kRowHeight));
    return wxRect(origin, wxSize(m_list->GetClientSize().x, kRowHeight));
}

wxRect CVehicleDropCombo::GetButtonRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(size.x - kButtonWidth, 0, kButtonWidth, size.y);
}

void CVehicleDropCombo::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    m_edit->SetSize(0, 0, std::max(0, size.x - kButtonWidth), size.y);
    if (IsDroppedDown())
        PlacePopup();
    Refresh(false);
    event.Skip();
}

void CVehicleDropCombo::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxRect button = GetButtonRect();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(button);
    // A small downward triangle in the middle of the button.
    const wxPoint centre(button.x + button.width / 2, button.y + button.height / 2);
    const wxPoint arrow[3] = {wxPoint(centre.x - 4, centre.y - 2), wxPoint(centre.x + 4, centre.y - 2),
                              wxPoint(centre.x, centre.y + 2)};
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    dc.DrawPolygon(3, arrow);
}

void CVehicleDropCombo::OnLeftDown(wxMouseEvent& event)
{
    if (GetButtonRect().Contains(event.GetPosition())) {
        // The edit takes the focus first, so the arrow keys work at once and a later loss of focus
        // closes the list.
        m_edit->SetFocus();
        ShowDropDown(!IsDroppedDown());
        return;
    }
    event.Skip();
}

void CVehicleDropCombo::OnText(wxCommandEvent&)
{
    if (!m_settingText)
        Notify(onEditChange);
}

void CVehicleDropCombo::OnEditKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DOWN:
        // The first Down only opens the list and moves nothing; Alt+Down on an open list just
        // places it again. Returning without Skip keeps the key from the edit.
        if (!IsDroppedDown() || event.AltDown())
            ShowDropDown(true);
        else
            MoveSelection(1);
        return;
    case WXK_UP:
        // Up is swallowed even with the list closed.
        if (IsDroppedDown())
            MoveSelection(-1);
        return;
    case WXK_ESCAPE:
        // Escape closes just the list while it is open; otherwise it is passed on and can reach
        // the dialog.
        if (IsDroppedDown()) {
            ShowDropDown(false);
            return;
        }
        break;
    default: break;
    }
    event.Skip();
}

void CVehicleDropCombo::MoveSelection(int delta)
{
    if (GetCount() == 0)
        return;
    // With no current row either arrow chooses row 0. At the last of 5 entries, Down gives 4
    // again, and the test below returns without a notice.
    const int next = std::max(0, std::min(GetCount() - 1, m_curSel < 0 ? 0 : m_curSel + delta));
    if (next == m_curSel)
        return;
    SetCurSel(next);
    SetEditText(GetLBText(next));
    SetCaretToEnd();
    Notify(onSelChange);
}

// The order matters to the owner: onSelChange comes with the new row and text in place, then the
// list closes, then onSelEndOk reports the final choice. The first callback may already have
// emptied the rows.
void CVehicleDropCombo::ChooseRow(int row)
{
    SetCurSel(row);
    SetEditText(GetLBText(row));
    SetCaretToEnd();
    Notify(onSelChange);
    ShowDropDown(false);
    Notify(onSelEndOk);
}

void CVehicleDropCombo::OnEditKillFocus(wxFocusEvent& event)
{
    // The list closes before the owner hears of it, so clearing the rows there does not resize a
    // visible popup. Skip lets the native edit finish its own focus handling.
    ShowDropDown(false);
    Notify(onKillFocus);
    event.Skip();
}

void CVehicleDropCombo::Notify(const std::function<void()>& handler)
{
    // Calling an empty std::function would throw; callbacks are empty when nobody set them and
    // once the destructor has begun.
    if (handler)
        handler();
}
