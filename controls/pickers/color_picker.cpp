/*
 * Shows a colour as a button-like swatch and lets the user change it through the palette or the
 * system colour dialog. A press opens the palette, hands it the current colour and then the press
 * point; the palette answers with posted messages that the constructor's handlers take. Both ways
 * of choosing end in SetColor, which stores the colour and notifies the parent. The palette is
 * remembered by its target id, and ClosePalette is the common way back to the closed state.
 */
#include "controls/pickers/color_picker.h"

#include "controls/dialogs/dialog_results.h"
#include "controls/pickers/color_palette_wnd.h"
#include "controls/skin/draw_helpers.h"
#include "controls/theme/system_colors.h"
#include "controls/window/messaging.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace {

constexpr COLORREF kPickerWhite = 0xFFFFFF;
constexpr COLORREF kPickerBlack = 0x000000;

} // namespace

CColorPicker::CColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE);
    BuildPipetteCursor();
    Bind(wxEVT_PAINT, &CColorPicker::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorPicker::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorPicker::OnLeftDown, this);
    Bind(wxEVT_CHAR_HOOK, &CColorPicker::OnCharHook, this);

    OnMessage(kColorPickerMsgButtonUp, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        ClosePalette();
        // Choosing the colour already set does not notify the parent. The repaint is still needed
        // to bring back the raised frame, which is left out while the palette is open.
        if (static_cast<COLORREF>(wParam) == m_color)
            Refresh();
        else
            SetColor(static_cast<COLORREF>(wParam));
        return LRESULT(0);
    });
    OnMessage(kColorPickerMsgSetCursor, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        SetPaletteCursor(lParam);
        return LRESULT(1);
    });
    OnMessage(kColorPickerMsgKeyDown, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        // Handles Escape pressed over the palette; OnCharHook handles it when the picker's side
        // has the focus. The message is posted, so the palette may already be closed when it
        // arrives.
        if (wParam == kColorPickerKeyEscape && m_bPaletteOpen) {
            ClosePalette();
            Refresh();
        }
        return LRESULT(0);
    });
    OnMessage(kColorPickerMsgColorDialog, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Closing first releases the palette's mouse capture, which would otherwise keep the mouse
        // from the modal dialog. The dialog starts from black, not from the current colour.
        ClosePalette();
        if (const std::optional<COLORREF> chosen = RunColorDialog(0))
            SetColor(*chosen);
        return LRESULT(1);
    });
}

CColorPicker::~CColorPicker()
{
    // The palette holds the mouse capture and posts to this picker, so it must not stay open once
    // the picker goes.
    ClosePalette();
}

void CColorPicker::BuildPipetteCursor()
{
    const int width = wxSystemSettings::GetMetric(wxSYS_CURSOR_X, this);
    const int height = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y, this);
    const PipettePlanes planes = BuildPipettePlanes(width, height);
    // Without planes m_pipette stays invalid, and SetPaletteCursor then falls back to the standard
    // cursor.
    if (planes.andPlane.empty())
        return;
    wxImage image(planes.width, planes.height);
    image.InitAlpha();
    const int rowBytes = planes.width / 8;
    for (int y = 0; y < planes.height; ++y) {
        for (int x = 0; x < planes.width; ++x) {
            const size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
            // The leftmost pixel is the highest bit: x = 10 is in the row's second byte at bit 7 -
            // 2 = 5.
            const int bit = 7 - x % 8;
            const bool andBit = (planes.andPlane[at] >> bit) & 1;
            const bool xorBit = (planes.xorPlane[at] >> bit) & 1;
            const unsigned char v = xorBit ? 255 : 0;
            image.SetRGB(x, y, v, v, v);
            // A set AND bit means transparent, so it becomes alpha 0; the XOR bit picks white or
            // black for the opaque pixels.
            image.SetAlpha(x, y, andBit ? 0 : 255);
        }
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kPipetteHotspotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kPipetteHotspotY);
    m_pipette = wxCursor(image);
}

void CColorPicker::SetColor(COLORREF color)
{
    m_color = color;
    // The mask keeps a negative id out of the high word, where the notification code goes: id -200
    // becomes 0xFF38.
    const WPARAM wParam = (static_cast<uint32_t>(GetId()) & 0xFFFFu) | (kColorPickerClicked << 16);
    wnd::Post(wnd::TargetOf(GetParent()), kColorPickerMsgCommand, wParam, static_cast<LPARAM>(GetTargetId()));
    Refresh();
}

void CColorPicker::GetColorText(wxString& text) const
{
    text = ColorRefHexText(m_color);
}

CColorPaletteWnd* CColorPicker::GetPalette() const
{
    if (m_paletteTarget == wnd::kNoTarget)
        return nullptr;
    // Looking the window up at each use avoids holding a pointer to it; a window of another type
    // gives null.
    return dynamic_cast<CColorPaletteWnd*>(wnd::FindMessageWindow(m_paletteTarget));
}

int CColorPicker::OpenPalette()
{
    CColorPaletteWnd* palette = GetPalette();
    if (!palette) {
        const wxPoint at = color_palette::PalettePosition(GetScreenRect(), wxGetDisplaySize());
        palette = new CColorPaletteWnd(this, at);
        if (!palette->GetHandle()) {
            palette->Destroy();
            return 0;
        }
        // Stored just after the handle check, so a failed creation leaves no palette recorded and
        // the caller sends it nothing.
        m_paletteTarget = palette->GetTargetId();
    }
    // Sent, not posted: the pointer's own events of this click must find it
    // done.
    wnd::Send(m_paletteTarget, kColorPickerMsgPaletteColor, m_color, 0);
    palette->Show();
    palette->Raise();
    palette->Update();
    // With the capture the palette gets mouse moves from the whole screen, which it needs to
    // sample pixels outside itself.
    if (!palette->HasCapture())
        palette->CaptureMouse();
    m_bPaletteOpen = 1;
    return 1;
}

// Also works with no palette open: the lookup gives null and the fields are simply reset.
void CColorPicker::ClosePalette()
{
    if (CColorPaletteWnd* palette = GetPalette())
        palette->Destroy();
    m_paletteTarget = wnd::kNoTarget;
    m_bPaletteOpen = 0;
    m_pipetteShown = false;
    SetCursor(wxNullCursor);
}

std::optional<COLORREF> CColorPicker::RunColorDialog(COLORREF initial)
{
    wxColourData data;
    data.SetColour(ToWxColour(initial));
    data.SetChooseFull(true);
    wxColourDialog dialog(nullptr, &data);
    if (RunModal(dialog) != IDOK)
        return std::nullopt;
    return FromWxColour(dialog.GetColourData().GetColour());
}

void CColorPicker::SetPaletteCursor(LPARAM hitTest)
{
    // A cursor message posted before the palette closed can arrive afterwards; the open flag keeps
    // it from showing the pipette again. A low word of 1 asks for the arrow.
    const bool pipette = m_bPaletteOpen && m_pipette.IsOk() && (hitTest & 0xFFFF) != 1;
    m_pipetteShown = pipette;
    const wxCursor& cursor = pipette ? m_pipette : *wxSTANDARD_CURSOR;
    if (CColorPaletteWnd* palette = GetPalette())
        palette->SetCursor(cursor);
    SetCursor(cursor);
}

void CColorPicker::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxRect r(size);
    const COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Under everything the button face, as the parent's background.
    FillRectColor(dc, r, face);
    if (!m_bPaletteOpen) {
        // A raised frame: white top-left, dark shadow bottom-right, then the
        // face colour one pixel in.
        FillRectColor(dc, wxRect(0, 0, r.width - 1, 1), kPickerWhite);
        FillRectColor(dc, wxRect(0, 0, 1, r.height - 1), kPickerWhite);
        FillRectColor(dc, wxRect(r.width - 1, 0, 1, r.height), darkShadow);
        FillRectColor(dc, wxRect(0, r.height - 1, r.width, 1), darkShadow);
    }
    // S: the swatch, three pixels in.
    const int left = 3, top = 3, right = r.width - 3, bottom = r.height - 3;
    FillRectColor(dc, wxRect(left, top, right - left, bottom - top), m_color);
    DrawLineColor(dc, {right - 1, top - 1}, {left - 1, top - 1}, darkShadow);
    DrawLineColor(dc, {left - 1, top - 1}, {left - 1, bottom}, darkShadow);
    // The white edge steps around the bottom right corner, leaving room there for the arrow box.
    DrawLineColor(dc, {left - 1, bottom}, {right - 6, bottom}, kPickerWhite);
    DrawLineColor(dc, {right - 6, bottom}, {right - 6, bottom - 4}, kPickerWhite);
    DrawLineColor(dc, {right - 6, bottom - 4}, {right, bottom - 4}, kPickerWhite);
    DrawLineColor(dc, {right, top - 1}, {right, bottom - 3}, kPickerWhite);
    // The corner box with a down arrow 5, 3 and 1 pixels wide.
    const wxRect box(right - 5, bottom - 3, 6, 4);
    FillRectColor(dc, box, face);
    // In a 40 x 20 picker the box starts at (32, 14), and the first arrow line runs from x = 33 to
    // 38, the end point not drawn.
    for (int k = 1; k <= 3; ++k)
        DrawLineColor(dc, {box.x + k, box.y + k}, {box.x + box.width + 1 - k, box.y + k}, kPickerBlack);
}

void CColorPicker::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CColorPicker::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const wxPoint screen = ClientToScreen(event.GetPosition());
    // The press point must follow the opening, as it also resets the palette's moved flag. It is
    // sent in screen coordinates, which is what TrackMove compares with.
    if (OpenPalette())
        wnd::Send(m_paletteTarget, kColorPickerMsgButtonDown, m_color, MakePointParam(screen.x, screen.y));
    Refresh();
}

void CColorPicker::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_bPaletteOpen) {
        ClosePalette();
        Refresh();
        // Returning without Skip uses up the key, so a surrounding dialog does not close on the
        // same Escape.
        return;
    }
    event.Skip();
}
