/*
 * Paints a push button from one picture per state, or from a drawn face when the picture is not
 * loaded, and turns mouse and keyboard input into wxEVT_BUTTON. The mouse handlers keep the press
 * and hover flags and request repaints; GetDrawState reduces the flags to one state, and PaintTo
 * draws the face and caption for it. Mouse, Enter and Space all end in Click, whose handler may
 * destroy the button, so no member may be touched after that call.
 */
#include "controls/skin/cx_button.h"

#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CCxButton::CCxButton()
{
    Init();
}

CCxButton::CCxButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                     const wxSize& size, long style)
{
    Init();
    Create(parent, id, label, pos, size, style);
}

CCxButton::~CCxButton()
{
    // A button destroyed in mid-press still holds the mouse, and wxWidgets expects a window to
    // give it back before it goes.
    if (HasCapture())
        ReleaseMouse();
}

// Fills each image slot, so loading, measuring and painting can use m_images without null tests.
// Both constructors call it before anything else.
void CCxButton::Init()
{
    for (auto& image : m_images)
        image = CreateImage(1);
}

bool CCxButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style)
{
    // Leaves the background to OnPaint, which wxAutoBufferedPaintDC requires.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator,
                           "CCxButton"))
        return false;
    SetLabel(label);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &CCxButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CCxButton::HandleLeftDown, this);
    // The second press of a fast pair comes as a double click; unbound, every other click of a
    // quick series would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CCxButton::HandleLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CCxButton::HandleLeftUp, this);
    Bind(wxEVT_MOTION, &CCxButton::HandleMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CCxButton::HandleMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CCxButton::HandleLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCxButton::HandleCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CCxButton::HandleKeyDown, this);
    Bind(wxEVT_KEY_UP, &CCxButton::HandleKeyUp, this);
    return true;
}

void CCxButton::SetImages(const wxString& normal, const wxString& pressed, const wxString& hover,
                          const wxString& disabled)
{
    // Custom pictures need both normal and pressed. A missing hover picture is replaced by
    // pressed, a missing disabled one by normal. If either required path is empty, the whole skin
    // set is used and the other two arguments are ignored.
    if (!normal.empty() && !pressed.empty()) {
        m_images[kNormal]->LoadFromFile(normal);
        m_images[kPressed]->LoadFromFile(pressed);
        m_images[kHover]->LoadFromFile(hover.empty() ? pressed : hover);
        m_images[kDisabled]->LoadFromFile(disabled.empty() ? normal : disabled);
    } else {
        m_images[kNormal]->LoadFromFile(SkinImagePath("btn_bk.jpg"));
        m_images[kDisabled]->LoadFromFile(SkinImagePath("btn_bk_unenable.jpg"));
        m_images[kHover]->LoadFromFile(SkinImagePath("btn_bk_over.jpg"));
        m_images[kPressed]->LoadFromFile(SkinImagePath("btn_bk_over.jpg"));
    }
    const wxPoint pos = GetPosition();
    SetSize(pos.x, pos.y, m_images[kNormal]->GetWidth(), m_images[kNormal]->GetHeight());
    InvalidateBestSize();
    Refresh();
}

void CCxButton::SetButtonText(const wxString& text)
{
    m_strText = text.empty() ? wxString(" ") : text;
    // A blank caption gives the window label the alternative text. The painted caption is chosen
    // separately, in CaptionForState.
    SetLabel((m_strText.empty() || m_strText == " ") ? m_strAltText : m_strText);
    Refresh();
}

void CCxButton::SetButtonText(const wchar_t* text)
{
    SetButtonText(text ? wxString(text) : wxString());
}

void CCxButton::SetTextFont(int charSet, int height, int weight, const wxString& faceName)
{
    // Only stored, like the text colours below: no repaint is requested, so it shows at the next
    // paint, and there m_bBold takes precedence over it.
    m_font = CGlobalFont::MakeFont(charSet, height, weight, faceName);
}

void CCxButton::SetTextColor(COLORREF color)
{
    m_crText = color;
}

void CCxButton::SetHoverTextColor(COLORREF color)
{
    m_crHoverText = color;
}

void CCxButton::SetDisabledTextColor(COLORREF color)
{
    m_crDisabledText = color;
}

void CCxButton::SetSelected(int selected)
{
    m_nSelected = selected;
    Refresh();
}

// The order of the tests is the priority. Selected wins: such a button looks pressed, or hovered
// while the pointer is over it without a press, even when disabled. Disabled comes last, so it
// shows only once press and hover are cleared, which Enable(false) does.
int CCxButton::ComputeState(bool selectedFlag, bool pressed, bool hovered, bool disabled)
{
    if (selectedFlag)
        return (!pressed && hovered) ? kHover : kPressed;
    if (pressed)
        return kPressed;
    if (hovered)
        return kHover;
    if (disabled)
        return kDisabled;
    return kNormal;
}

int CCxButton::GetDrawState() const
{
    // IsThisEnabled looks at the button's own flag, so a disabled parent does not bring up the
    // disabled picture.
    return ComputeState(m_nSelected != 0, IsPushed(), m_bHover, !IsThisEnabled());
}

const CImgBase* CCxButton::GetStateImage(int state) const
{
    if (state < 0 || state >= kStateCount)
        return nullptr;
    return m_images[state].get();
}

wxString CCxButton::CaptionForState(int state) const
{
    if (!m_strAltText.empty() && (m_nSelected != 0 || state == kHover || state == kPressed))
        return m_strAltText;
    return m_strText;
}

wxPoint CCxButton::CaptionPoint(const wxSize& size, const wxSize& textSize) const
{
    // -1 centres the caption on that axis. In a 100 x 30 button a 41 x 15 text goes to x 50 - 20 =
    // 30 and y 15 - 7 = 8, then one pixel up to 7; that shift applies to a fixed y too.
    const int x = m_nTextX == -1 ? size.x / 2 - textSize.x / 2 : m_nTextX;
    const int y = m_nTextY == -1 ? size.y / 2 - textSize.y / 2 : m_nTextY;
    return wxPoint(x, y - 1);
}

void CCxButton::PaintTo(wxDC& dc)
{
    const int state = GetDrawState();
    const wxSize size = GetClientSize();
    // The parent's colour goes down first, so whatever the face leaves uncovered blends with the
    // surroundings.
    wxColour back = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    if (!back.IsOk())
        back = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBrush(wxBrush(back));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxRect(size));

    if (m_images[state]->IsLoaded())
        m_images[state]->Draw(dc, 0, 0, size.x, size.y);
    else
        DrawPlainFace(dc, state, size);

    const wxString text = CaptionForState(state);
    if (text.empty())
        return;
    const CGlobalFont* fonts = CGlobalFont::GetInstance();
    // Bold wins over the button's own font, which wins over the shared normal font.
    const wxFont& font = m_bBold ? fonts->GetBoldFont()
                                 : (m_font.IsOk() ? m_font : fonts->GetNormalFont());
    if (font.IsOk())
        dc.SetFont(font);
    // The hover colour also serves the pressed state, and with it a selected button.
    const COLORREF color = state == kNormal ? m_crText
                           : state == kDisabled ? m_crDisabledText
                                                : m_crHoverText;
    dc.SetTextForeground(ToWxColour(color));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Measured after SetFont, since the centring is right only for the font that is drawn.
    dc.DrawText(text, CaptionPoint(size, dc.GetTextExtent(text)));
}

void CCxButton::DrawPlainFace(wxDC& dc, int state, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    struct Face {
        COLORREF top, bottom, frame;
    };
    // Indexed by state, so the rows must keep the order of the state constants.
    static const Face faces[kStateCount] = {
        {MakeColorRef(252, 252, 252), MakeColorRef(224, 224, 224), MakeColorRef(140, 140, 140)}, // normal
        {MakeColorRef(236, 245, 254), MakeColorRef(198, 224, 248), MakeColorRef(60, 127, 177)},  // hover
        {MakeColorRef(190, 218, 245), MakeColorRef(160, 198, 234), MakeColorRef(44, 98, 139)},   // pressed
        {MakeColorRef(244, 244, 244), MakeColorRef(244, 244, 244), MakeColorRef(196, 196, 196)}, // disabled
    };
    const Face& face = faces[state >= 0 && state < kStateCount ? state : kNormal];
    const wxRect all(size);
    FillGradientV(dc, all, face.top, face.bottom);
    // The frame goes over the gradient as four one-pixel strips, so it has to come after the fill.
    FillRectColor(dc, wxRect(0, 0, size.x, 1), face.frame);
    FillRectColor(dc, wxRect(0, size.y - 1, size.x, 1), face.frame);
    FillRectColor(dc, wxRect(0, 0, 1, size.y), face.frame);
    FillRectColor(dc, wxRect(size.x - 1, 0, 1, size.y), face.frame);
}

void CCxButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

wxSize CCxButton::DoGetBestClientSize() const
{
    if (m_images[kNormal]->IsLoaded())
        return wxSize(m_images[kNormal]->GetWidth(), m_images[kNormal]->GetHeight());
    return wxSize(75, 23);
}

void CCxButton::StartHover()
{
    m_bHover = true;
    Refresh(false);
    // Paints at once, so the hover look is on screen before the OnMouseEnter hook runs.
    Update();
    OnMouseEnter();
}

void CCxButton::EndHover()
{
    // The reverse order of StartHover: the hook runs while m_bHover is still set.
    OnMouseLeave();
    m_bHover = false;
    Refresh(false);
    Update();
}

void CCxButton::HandleMotion(wxMouseEvent& event)
{
    event.Skip();
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (m_bPressed) {
        // Repaints only when the pointer crosses the edge during a press, not on each move.
        if (inside != m_bPressInside) {
            m_bPressInside = inside;
            Refresh(false);
        }
    }
    if (event.LeftIsDown())
        return;  // a drag never starts hover tracking
    if (!m_bHover) {
        if (inside)
            StartHover();
    } else if (!inside) {
        EndHover();
    }
}

void CCxButton::HandleLeave(wxMouseEvent& event)
{
    event.Skip();
    // m_bPressed stays set, so sliding back in with the button held restores the pushed look
    // through HandleMotion.
    if (m_bPressed) {
        if (m_bPressInside) {
            m_bPressInside = false;
            Refresh(false);
        }
    }
    if (m_bHover)
        EndHover();
}

void CCxButton::HandleLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (!IsEnabled())
        return;
    m_bPressed = true;
    m_bPressInside = true;
    // Capture brings the release here even when it happens outside the button; without it
    // m_bPressed could stay set.
    if (!HasCapture())
        CaptureMouse();
    Refresh(false);
}

void CCxButton::HandleLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_bPressed)
        return;
    // Worked out before the flags are cleared. Releasing outside cancels the click.
    const bool click = m_bPressInside && wxRect(GetClientSize()).Contains(event.GetPosition());
    m_bPressed = false;
    m_bPressInside = false;
    // The mouse is given back before Click, because a handler may open a dialog or destroy the
    // button.
    if (HasCapture())
        ReleaseMouse();
    Refresh(false);
    if (click && IsEnabled())
        Click();  // may destroy this button: nothing after it
}

void CCxButton::Click()
{
    wxCommandEvent command(wxEVT_BUTTON, GetId());
    command.SetEventObject(this);
    // Handlers run inside this call, which is why the callers return right after Click.
    ProcessWindowEvent(command);
}

void CCxButton::HandleKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (IsEnabled() && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        // The key event is not skipped after a click, so no default handling follows. Enter acts
        // on key down, Space on key up.
        Click();
        return;
    }
    event.Skip();
}

void CCxButton::HandleKeyUp(wxKeyEvent& event)
{
    if (IsEnabled() && event.GetKeyCode() == WXK_SPACE) {
        Click();
        return;
    }
    event.Skip();
}

void CCxButton::HandleCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so the press is dropped without a click and nothing is released
    // here.
    m_bPressed = false;
    m_bPressInside = false;
    Refresh(false);
}

bool CCxButton::Enable(bool enable)
{
    // Disabling in mid-press abandons the press: a later release finds m_bPressed false and does
    // not click. Hover is cleared directly, without the OnMouseLeave call that EndHover makes.
    if (!enable) {
        if (HasCapture())
            ReleaseMouse();
        m_bPressed = false;
        m_bPressInside = false;
        m_bHover = false;
    }
    const bool changed = wxControl::Enable(enable);
    Refresh(false);
    return changed;
}
