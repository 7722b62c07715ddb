// The hot-key control.
#include "tarvenor/shell/menus/hot_key_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
constexpr int kHotKeyTextInset = 4;
}

CHotKeyCtrl::CHotKeyCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_SIMPLE | wxWANTS_CHARS)
{
    // The auto-buffered paint DC in OnPaint needs this style; the background is then not erased
    // first, so OnPaint has to fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_KEY_DOWN, &CHotKeyCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {}); // the key is taken, never typed
    Bind(wxEVT_PAINT, &CHotKeyCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        event.Skip();
    });
    // Both focus handlers repaint because OnPaint draws the caret line only while the control has
    // the focus.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
}

// Takes the pair as given, with no check, and sends no event; the dialog learns of a change by
// calling GetHotKey.
void CHotKeyCtrl::SetHotKey(int32_t key, int32_t flags)
{
    m_value = {key, flags};
    Refresh();
}

wxString CHotKeyCtrl::GetShownText() const { return wxString(hot_key_set_rules::TextOf(m_value)); }

void CHotKeyCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Skipped keys go on to default handling, so Tab, Escape and Enter still work in the dialog
    // and can never become part of a hot key.
    if (code == WXK_TAB || code == WXK_ESCAPE || code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        event.Skip(); // the dialog's keys
        return;
    }
    // With nullopt the old value stays and the key is still swallowed, since Skip is not called.
    if (const auto value =
            hot_key_set_rules::ValueOfKeyPress(code, event.ControlDown(), event.AltDown(), event.ShiftDown()))
        SetHotKey(value->key, value->flags);
}

void CHotKeyCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const bool enabled = IsEnabled();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    const wxString text = GetShownText();
    const wxSize client = GetClientSize();
    // An empty text is measured as "M" to get a line height; a client height of 20 and a text
    // height of 14 give y = 3.
    const wxSize extent = dc.GetTextExtent(text.empty() ? wxString("M") : text);
    dc.DrawText(text, kHotKeyTextInset, (client.y - extent.y) / 2);
    if (HasFocus())
        dc.DrawLine(kHotKeyTextInset + dc.GetTextExtent(text).x, 3, kHotKeyTextInset + dc.GetTextExtent(text).x, client.y - 3);
}
