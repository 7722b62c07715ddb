// The in-place cell edit: keys, rule check on focus loss, error balloon.
#include "controls/lists/cell_edit.h"

#include "controls/skin/draw_helpers.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/timer.h>

namespace {

// "%lf" of a bound with trailing zeros and then a trailing "." removed.
wxString CellTrimmedDecimal(double value)
{
    // 12.5 prints as "12.500000" and ends as "12.5"; 3 prints as "3.000000", loses its zeros and
    // then the bare point, and ends as "3".
    wxString text = wxString::Format("%lf", value);
    if (text.Contains(".")) {
        while (text.EndsWith("0"))
            text.RemoveLast();
        if (text.EndsWith("."))
            text.RemoveLast();
    }
    return text;
}

// Leading decimal integer, saturated to the int range.
long long CellLeadingInteger(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    long long value = std::wcstoll(wide.c_str(), nullptr, 10);
    // A long run of digits already saturates in wcstoll, so the clamp works for a text of any
    // length: 99999999999 gives 2147483647.
    return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

} // namespace

// The error balloon under the edit: a popup that never takes the focus (the
// edit keeps it while the value is wrong) and goes away by itself.
class CCellErrorBalloon : public wxPopupWindow {
public:
    static constexpr int kShowMs = 5000;

    explicit CCellErrorBalloon(wxWindow* edit) : wxPopupWindow(edit, wxBORDER_SIMPLE), m_hideTimer(this)
    {
        // The buffered paint DC in Paint needs this style; Paint then fills the whole client area
        // itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Hide(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Hide(); });
    }
    bool AcceptsFocus() const override { return false; }

    void ShowFor(wxWindow* edit, const wxString& title, const wxString& text)
    {
        m_title = title;
        m_text = text;
        m_icon = wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX, wxSize(24, 24));
        wxClientDC dc(this);
        wxFont bold = GetFont().Bold();
        dc.SetFont(bold);
        const wxSize titleSize = dc.GetMultiLineTextExtent(m_title);
        dc.SetFont(GetFont());
        const wxSize textSize = dc.GetMultiLineTextExtent(m_text);
        const int iconWidth = m_icon.IsOk() ? m_icon.GetWidth() + 8 : 0;
        // The extra pixels are the margins Paint uses. With a 24-pixel icon (iconWidth 32), a
        // title of 60 by 15 and a text of 100 by 15, the balloon is 152 by 52. The least height of
        // 40 fits the icon with 8 pixels above and below.
        const wxSize size(iconWidth + std::max(titleSize.x, textSize.x) + 20, std::max(titleSize.y + textSize.y + 22, 40));
        const wxRect anchor = edit->GetScreenRect();
        // In screen coordinates: the left edge lies 16 pixels left of the edit's middle, the top
        // just under its last row.
        SetSize(anchor.x + anchor.width / 2 - 16, anchor.GetBottom() + 4, size.x, size.y);
        Show();
        // A balloon that is already up must be repainted, since its title and text may have
        // changed without a change of size.
        Refresh();
        // A new failure while the balloon shows starts the 5 seconds again.
        m_hideTimer.StartOnce(kShowMs);
    }

private:
    void Paint()
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        int x = 8;
        if (m_icon.IsOk()) {
            dc.DrawBitmap(m_icon, x, 8, true);
            x += m_icon.GetWidth() + 8;
        }
        dc.SetFont(GetFont().Bold());
        dc.DrawText(m_title, x, 8);
        const int titleHeight = dc.GetMultiLineTextExtent(m_title).y;
        dc.SetFont(GetFont());
        dc.DrawText(m_text, x, 12 + titleHeight);
    }

    wxString m_title;
    wxString m_text;
    wxBitmap m_icon;
    wxTimer m_hideTimer;
};

CXEdit::CXEdit(wxWindow* owner, const wxString& initialText) : m_owner(owner), m_initialText(initialText)
{
}

CXEdit::~CXEdit() = default;

bool CXEdit::CreateEdit(wxWindow* parent, wxWindowID id, const wxRect& rect)
{
    // No border of its own: its frame is the one PaintFrame draws.
    if (!Create(parent, id, m_initialText, rect.GetPosition(), rect.GetSize(), wxTE_CENTRE | wxBORDER_NONE))
        return false;
    // PaintFrame draws around this rectangle, so it needs a value even before the first PlaceAt.
    m_placedRect = rect;
    Hide();
    SetFont(parent->GetFont());
    SelectAll();
    Bind(wxEVT_CHAR_HOOK, &CXEdit::OnKeyHook, this);
    // Return (13) and Escape (27) are dropped as characters, because OnKeyHook acts on those keys;
    // other characters go on to the text control.
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == 13 || e.GetKeyCode() == 27)
            return;
        e.Skip();
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // Sets the limit again on each change of the text. A negative limit becomes 0, which
        // wxTextCtrl takes as no limit.
        SetMaxLength(static_cast<unsigned long>(std::max(0, m_rule.limit)));
        e.Skip();
    });
    // The balloon is a window of its own and would stay on the screen after the edit is hidden.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        if (!e.IsShown() && m_balloon)
            m_balloon->Hide();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // The text control needs the focus event for its own work, whatever OnFocusLost does
        // below.
        e.Skip();
        // Only while editing: a hidden edit losing the focus ends nothing.
        if (IsShown())
            OnFocusLost();
    });
    return true;
}

void CXEdit::SendToParent(uint32_t msg, WPARAM wParam)
{
    wnd::Send(wnd::TargetOf(GetParent()), msg, wParam, 0);
}

void CXEdit::OnKeyHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Return only moves the focus to the parent. The focus-loss handler then checks and
        // reports the value, so Return and a click elsewhere end editing in the same way.
        if (GetParent())
            GetParent()->SetFocus();
        return;
    case WXK_ESCAPE:
        // Escape just tells the parent; the edit neither hides nor puts back its text here.
        SendToParent(WM_XEDIT_VK_ESCAPE, 0);
        return;
    default:
        event.Skip();
    }
}

void CXEdit::SetText(const wxString& text)
{
    // OnFocusLost compares the text with this one to decide whether the parent hears of a change.
    m_startText = text;
    // ChangeValue sends no text event, so filling the edit doesn't look like typing.
    ChangeValue(text);
    SetSelection(-1, -1);
    ShowPosition(GetInsertionPoint());
    SetFocus();
}

void CXEdit::SetRule(const CellEditRule& rule)
{
    m_rule = rule;
    SetMaxLength(static_cast<unsigned long>(std::max(0, m_rule.limit)));
}

bool CXEdit::CheckText(const CellEditRule& rule, const wxString& text)
{
    // An empty text passes whatever the bounds are.
    if (!rule.check || text.empty())
        return true;
    if (rule.type == CellEditRule::kInteger) {
        // Digits only: a sign, a space or a point fails before the range is looked at.
        for (wxUniChar c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        const long long value = CellLeadingInteger(text);
        return value >= rule.minimum.n && value <= rule.maximum.n;
    }
    if (rule.type == CellEditRule::kDecimal) {
        // One point and one minus are allowed at most: "1.5" and "-2" go on to the range check,
        // "1.2.3" fails.
        int points = 0, minus = 0;
        for (wxUniChar c : text) {
            if (c == '.')
                ++points;
            else if (c == '-')
                ++minus;
            else if (c < '0' || c > '9')
                return false;
        }
        if (points > 1 || minus > 1)
            return false;
        const std::wstring wide = text.ToStdWstring();
        const double value = std::wcstod(wide.c_str(), nullptr);
        return value >= rule.minimum.f && value <= rule.maximum.f;
    }
    // Other types have no range here, so their text passes.
    return true;
}

// The word comes with its brackets. An empty result tells ExpandTemplate to leave the word as it
// stands.
wxString CXEdit::GetPlaceholder(const wxString& word, const CellEditRule& rule, const wxString& value)
{
    const bool isMax = word == "[MAX]" || word == "[NMAX]" || word == "[FMAX]";
    const CellEditRule::Bound& bound = isMax ? rule.maximum : rule.minimum;
    // These two choose the union member by the rule's type; the N and F forms below read the int
    // or the float member whatever the type is.
    if (word == "[MAX]" || word == "[MIN]") {
        if (rule.type == CellEditRule::kInteger)
            return wxString::Format("%d", bound.n);
        if (rule.type == CellEditRule::kDecimal)
            return CellTrimmedDecimal(bound.f);
        return wxString();
    }
    if (word == "[NMAX]" || word == "[NMIN]")
        return wxString::Format("%d", bound.n);
    if (word == "[FMAX]" || word == "[FMIN]")
        return CellTrimmedDecimal(bound.f);
    if (word == "[CHECK]")
        return wxString::Format("%d", rule.check ? 1 : 0);
    if (word == "[LIMIT]")
        return wxString::Format("%d", rule.limit);
    if (word == "[TYPE]")
        return wxString::Format("%d", rule.type);
    if (word == "[VALUE]")
        return value;
    return wxString();
}

// Copies the pattern from left to right and never scans an inserted answer again, so brackets
// inside the typed value stay plain text. With an integer maximum of 10, "[[MAX]" first fails as
// the word "[[MAX]", gives "[", and then "[MAX]" gives "10", which makes "[10".
wxString CXEdit::ExpandTemplate(const wxString& pattern, const CellEditRule& rule, const wxString& value)
{
    wxString out;
    size_t i = 0;
    while (i < pattern.length()) {
        if (pattern[i] != '[') {
            out += pattern[i++];
            continue;
        }
        const size_t close = pattern.find(']', i + 1);
        if (close != wxString::npos) {
            const wxString answer = GetPlaceholder(pattern.Mid(i, close - i + 1), rule, value);
            if (!answer.empty()) {
                out += answer;
                i = close + 1;
                continue;
            }
        }
        out += '[';
        ++i;
    }
    return out;
}

void CXEdit::ShowErrorBalloon()
{
    // The texts and the count are updated even when the edit is hidden; only the popup needs a
    // visible edit.
    m_balloonTitle = ExpandTemplate(m_rule.title, m_rule, GetValue());
    m_balloonText = ExpandTemplate(m_rule.text, m_rule, GetValue());
    ++m_balloonCount;
    if (!IsShown())
        return;
    // Made at the first failure and used again later. As a child window of the edit it is
    // destroyed with it, so nothing deletes it here.
    if (!m_balloon)
        m_balloon = new CCellErrorBalloon(this);
    m_balloon->ShowFor(this, m_balloonTitle, m_balloonText);
}

void CXEdit::OnFocusLost()
{
    const wxString text = GetValue();
    const bool valid = CheckText(m_rule, text);
    if (!valid) {
        // The balloon and the focus come back after this focus change is
        // over, as the system handles them after the focus-loss handling.
        Show();
        CallAfter([this] {
            SetFocus();
            ShowErrorBalloon();
        });
    } else {
        if (m_balloon)
            m_balloon->Hide();
        // A valid but unchanged text ends editing without this message.
        if (text != m_startText)
            SendToParent(WM_XEDIT_KILL_FOCUS, 0);
        Hide();
        wxWindow* parent = GetParent();
        if (parent && parent->IsShown())
            CallAfter([parent] { parent->SetFocus(); });
    }
    // Sent for a valid and for a wrong value, after the steps above, with 1 for wrong.
    SendToParent(WM_XEDIT_ERROR, valid ? 0 : 1);
}

wxWindow* CXEdit::GetBalloonWindow() const
{
    return m_balloon;
}

void CXEdit::PlaceAt(const wxRect& rect)
{
    m_placedRect = rect;
    // A cell 20 pixels high gives a field of 18; the lower bound keeps a very flat cell from
    // asking for a height of zero or less.
    SetSize(rect.x, rect.y, rect.width, std::max(1, rect.height - 2));
}

void CXEdit::PaintFrame(wxDC& dc) const
{
    if (!IsShown())
        return;
    const wxRect& r = m_placedRect;
    FillRectColor(dc, wxRect(r.x, r.y, r.width + 2, r.height),
                  FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    // Four one-pixel edges, exact to the pixel at the corners too.
    const COLORREF frame = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
    // For a cell at (10, 10) of 60 by 20 this is (9, 9) of 63 by 20, so the edges run on columns 9
    // and 71 and rows 9 and 28. The fill above reaches column 71 too and must come first.
    const wxRect outline(r.x - 1, r.y - 1, r.width + 3, r.height);
    FillRectColor(dc, wxRect(outline.x, outline.y, outline.width, 1), frame);
    FillRectColor(dc, wxRect(outline.x, outline.GetBottom(), outline.width, 1), frame);
    FillRectColor(dc, wxRect(outline.x, outline.y, 1, outline.height), frame);
    FillRectColor(dc, wxRect(outline.GetRight(), outline.y, 1, outline.height), frame);
}
