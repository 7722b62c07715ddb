/*
 * Shows a small text box after the pointer has rested on a registered window. RelayEvent drives
 * it: motion over a tool records it as pending and starts a one-shot timer, whose handler checks
 * that the pointer is still there and then shows the tip. Leaving, pressing a button or turning
 * the wheel cancels both the timer and the tip. Tools, parent and tip box are held by weak
 * references, which become null when a window is destroyed.
 */
#include "controls/dialogs/plain_tooltip.h"

#include "controls/skin/colorref.h"
#include "controls/skin/global_font.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

// The tip box: the text on the info colours inside a one-pixel frame.
class CPlainTipWindow : public wxPopupWindow {
public:
    explicit CPlainTipWindow(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE)
    {
        // wxAutoBufferedPaintDC in OnPaint requires this background style.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
        SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        Bind(wxEVT_PAINT, &CPlainTipWindow::OnPaint, this);
    }

    void SetTipText(const wxString& text)
    {
        m_text = text;
        int width = 0, height = 0;
        GetTextExtent(text, &width, &height);
        // Padding goes on both sides: a text of 60 by 16 makes a box of 70 by 22.
        SetSize(width + 2 * kPadX, height + 2 * kPadY);
        Refresh();
    }
    const wxString& GetTipText() const { return m_text; }

private:
    enum { kPadX = 5, kPadY = 3 };

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)));
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetFont(GetFont());
        dc.DrawText(m_text, kPadX, kPadY);
    }

    wxString m_text;
};

CPlainToolTip::CPlainToolTip()
{
    m_showTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CPlainToolTip::OnShowTimer, this);
}

CPlainToolTip::~CPlainToolTip()
{
    m_showTimer.Stop();
    // The reference is already null if the parent destroyed the box first, so it is not destroyed
    // twice.
    if (m_tipWindow)
        m_tipWindow->Destroy();
}

bool CPlainToolTip::Create(wxWindow* parent, bool /*balloon*/)
{
    if (!parent)
        return false;
    m_parent = parent;
    m_created = true;
    return true;
}

void CPlainToolTip::AddTool(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    // Entries of destroyed windows stay in the list but hold null, so they cannot match the
    // non-null window sought here.
    for (Tool& tool : m_tools) {
        if (tool.window.get() == window) {
            tool.text = text;
            return;
        }
    }
    m_tools.push_back({window, text});
}

const CPlainToolTip::Tool* CPlainToolTip::FindTool(const wxWindow* window) const
{
    // Needed for correctness: a null window would otherwise match the entry of a destroyed tool.
    if (!window)
        return nullptr;
    for (const Tool& tool : m_tools) {
        if (tool.window.get() == window)
            return &tool;
    }
    return nullptr;
}

bool CPlainToolTip::HasTool(const wxWindow* window) const
{
    return FindTool(window) != nullptr;
}

wxString CPlainToolTip::GetToolText(const wxWindow* window) const
{
    const Tool* tool = FindTool(window);
    return tool ? tool->text : wxString();
}

size_t CPlainToolTip::GetToolCount() const
{
    // Counts live windows only, as entries of destroyed ones are not removed.
    return static_cast<size_t>(std::count_if(m_tools.begin(), m_tools.end(),
                                             [](const Tool& tool) { return tool.window.get() != nullptr; }));
}

void CPlainToolTip::RelayEvent(wxWindow* window, const wxMouseEvent& event)
{
    if (!m_created)
        return;
    const wxEventType type = event.GetEventType();
    // Motion with a button held is a drag and neither starts nor hides a tip.
    if (type == wxEVT_MOTION && !event.Dragging()) {
        const Tool* tool = FindTool(window);
        if (!tool || tool->text.empty()) {
            HideTip();
            return;
        }
        // Resting on the tool that shows its tip already keeps it.
        if (IsTipShown() && m_shownTool.get() == window)
            return;
        // HideTip must run first, since it stops the timer and clears the pending tool set next.
        // Each further motion restarts the delay, so it counts from the last movement, not from
        // entering the tool.
        HideTip();
        m_pendingTool = window;
        m_showTimer.StartOnce(kShowDelayMs);
        return;
    }
    if (type == wxEVT_LEAVE_WINDOW || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL)
        HideTip();
}

void CPlainToolTip::OnShowTimer(wxTimerEvent&)
{
    // Taken and cleared before the checks, so a rejected attempt leaves nothing pending; the next
    // motion starts a new one.
    wxWindow* tool = m_pendingTool.get();
    m_pendingTool = nullptr;
    if (!tool || !m_parent || !tool->IsShownOnScreen())
        return;
    const wxPoint pointer = wxGetMousePosition();
    // The pointer must still be on the tool.
    if (!tool->GetScreenRect().Contains(pointer))
        return;
    // The text is looked up now, so a change made by AddTool during the delay is shown.
    ShowTip(GetToolText(tool), pointer);
    m_shownTool = tool;
}

void CPlainToolTip::ShowTip(const wxString& text, const wxPoint& screenPoint)
{
    // Created on first use and then reused; a box destroyed along with its parent reads as null
    // here and would be made anew.
    if (!m_tipWindow)
        m_tipWindow = new CPlainTipWindow(m_parent.get());
    m_tipWindow->SetTipText(text);
    // Under the pointer, kept on its display.
    const wxSize size = m_tipWindow->GetSize();
    // A point on no display falls back to display 0.
    int displayIndex = wxDisplay::GetFromPoint(screenPoint);
    const wxRect area = wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex))
                            .GetGeometry();
    wxPoint at(screenPoint.x + kOffsetX, screenPoint.y + kOffsetY);
    // GetRight is inclusive, hence the + 1. On a display from 0 to 1919, a 70-wide tip for a
    // pointer at 1900 moves from 1902 to 1850. The outer max lets the left edge win when the tip
    // is wider than the display.
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    // A tip that would pass the bottom goes above the pointer instead: with height 1080, pointer
    // 1070 and tip height 22, 1090 + 22 is too low, so it goes to 1046.
    if (at.y + size.y > area.GetBottom() + 1)
        at.y = screenPoint.y - size.y - 2;
    m_tipWindow->Move(at);
    m_tipWindow->Show();
    m_tipWindow->Update();
}

bool CPlainToolTip::IsTipShown() const
{
    return m_tipWindow && m_tipWindow->IsShown();
}

wxString CPlainToolTip::GetShownText() const
{
    return IsTipShown() ? m_tipWindow->GetTipText() : wxString();
}

wxWindow* CPlainToolTip::GetTipWindow() const
{
    return m_tipWindow.get();
}

void CPlainToolTip::HideTip()
{
    m_showTimer.Stop();
    m_pendingTool = nullptr;
    m_shownTool = nullptr;
    if (m_tipWindow && m_tipWindow->IsShown())
        m_tipWindow->Hide();
}
