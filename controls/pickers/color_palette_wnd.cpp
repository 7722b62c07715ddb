/*
 * Draws the colour palette, follows the mouse over it and over the rest of the screen, and reports
 * the outcome to the picker. The picker first sends its colour and then the opening press; after
 * that, motion updates the shared state and invalidates the areas that changed, and painting reads
 * that state back. A release or a lost capture goes through Commit, which decides whether the
 * colour in the preview is posted to the owner. The palette does not close itself: the picker
 * destroys it when it handles a posted message.
 */
#include "controls/pickers/color_palette_wnd.h"

#include "controls/pickers/screen_pixel.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/theme/system_colors.h"
#include "controls/window/messaging.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

namespace {

constexpr COLORREF kPaletteBlack = 0x000000;
constexpr COLORREF kPaletteWhite = 0xFFFFFF;
constexpr COLORREF kPaletteLightGrey = 0xC0C0C0; // the stock light-grey brush

// The dark shadow colour, read once.
COLORREF PaletteDarkShadow()
{
    static const COLORREF color = GetSysColor(COLOR_3DDKSHADOW);
    return color;
}

// Client point to window point and back.
wxPoint ToWindow(const wxPoint& client)
{
    // The window is created without a border and paints its own frame, so for wxWidgets the client
    // area is the whole 191 x 150. Client coordinates of the palette must be shifted by the frame
    // before they reach a wx call.
    return client + wxPoint(color_palette::kFrame, color_palette::kFrame);
}

void PaletteLine(wxDC& dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    DrawLineColor(dc, ToWindow(wxPoint(x0, y0)), ToWindow(wxPoint(x1, y1)), color);
}

void PaletteFill(wxDC& dc, const wxRect& client, COLORREF color)
{
    FillRectColor(dc, wxRect(ToWindow(client.GetTopLeft()), client.GetSize()), color);
}

} // namespace

// The state is created on first use and outlives each palette window, which is how focusedCell
// carries over to the next opening.
ColorPaletteState& SharedColorPaletteState()
{
    static ColorPaletteState state;
    return state;
}

// ---- the dialog button ----

CPaletteDialogButton::CPaletteDialogButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &CPaletteDialogButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPaletteDialogButton::OnLeftDown, this);
    // A quick second press can arrive as a double click instead of a press, so both events start
    // the same press handling.
    Bind(wxEVT_LEFT_DCLICK, &CPaletteDialogButton::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CPaletteDialogButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CPaletteDialogButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPaletteDialogButton::OnCaptureLost, this);
}

void CPaletteDialogButton::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const int left = 0, top = 0, right = size.x, bottom = size.y;
    FillRectColor(dc, wxRect(size), kPaletteLightGrey);
    int shift = 0;
    if (IsPushedDown()) {
        DrawLineColor(dc, {right - 1, top}, {right - 1, bottom - 1}, kPaletteWhite);
        DrawLineColor(dc, {right - 1, bottom - 1}, {left, bottom - 1}, kPaletteWhite);
        DrawLineColor(dc, {left, bottom - 1}, {left, top}, kPaletteBlack);
        DrawLineColor(dc, {left, top}, {right - 1, top}, kPaletteBlack);
        shift = 1;
    } else {
        DrawLineColor(dc, {right - 1, top}, {left, top}, kPaletteWhite);
        DrawLineColor(dc, {left, top}, {left, bottom - 1}, kPaletteWhite);
        DrawLineColor(dc, {left, bottom - 1}, {right - 1, bottom - 1}, kPaletteBlack);
        DrawLineColor(dc, {right - 1, bottom - 1}, {right - 1, top}, kPaletteBlack);
    }
    // Red, green and yellow squares, each framed in the dark shadow colour.
    const COLORREF fills[3] = {0x0000FF, 0x00FF00, 0x00FFFF};
    for (int k = 0; k < 3; ++k) {
        // Each square lies two pixels right of and below the one before and covers part of it, so
        // the drawing order matters. When pushed, shift moves the whole picture by one pixel; the
        // third square then starts at 2 + 4 + 1 = 7.
        const int o = 2 * k + shift;
        FillRectColor(dc, wxRect(2 + o, 2 + o, 7, 7), PaletteDarkShadow());
        FillRectColor(dc, wxRect(3 + o, 3 + o, 5, 5), fills[k]);
    }
}

void CPaletteDialogButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CPaletteDialogButton::OnLeftDown(wxMouseEvent&)
{
    m_pressed = true;
    m_inside = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh(false);
}

void CPaletteDialogButton::OnMotion(wxMouseEvent& event)
{
    if (!m_pressed)
        return;
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    // Repaints just when the pointer crosses the button's edge, as the pushed look depends on
    // nothing else during a press.
    if (inside != m_inside) {
        m_inside = inside;
        Refresh(false);
    }
}

void CPaletteDialogButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_pressed)
        return;
    const bool click = wxRect(GetClientSize()).Contains(event.GetPosition());
    m_pressed = false;
    m_inside = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh(false);
    // The command goes out last, after the press is cleared and the capture released, so its
    // handler finds the button at rest. Releasing outside the button cancels the click.
    if (click) {
        wxCommandEvent command(wxEVT_BUTTON, GetId());
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }
}

void CPaletteDialogButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse, so the press is dropped without a command. The capture is
    // already gone and must not be released here.
    m_pressed = false;
    m_inside = false;
    Refresh(false);
}

// ---- the palette ----

CColorPaletteWnd::CColorPaletteWnd(wxWindow* owner, const wxPoint& position)
    : CMessageWindowT(owner, wxBORDER_NONE)
{
    using namespace color_palette;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel("Palatte");
    SetSize(position.x, position.y, kWidth, kHeight);

    ColorPaletteState& state = SharedColorPaletteState();
    // Replies go to the picker that created this window. The preview colour set next is a
    // placeholder until the picker sends its own colour.
    state.owner = wnd::TargetOf(owner);
    state.hover = GetSysColor(COLOR_BTNFACE);
    // GB2312 character set, 12-pixel characters, normal weight.
    m_font = CGlobalFont::MakeFont(134, -12, 400, wxString::FromUTF8("\xE5\xAE\x8B\xE4\xBD\x93"));
    m_dialogButton = new CPaletteDialogButton(this, kDialogButtonId, ToWindow(kDialogButtonRect.GetTopLeft()),
                                              kDialogButtonRect.GetSize());

    OnMessage(kColorPickerMsgPaletteColor, [](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        ColorPaletteState& s = SharedColorPaletteState();
        s.hover = static_cast<COLORREF>(wParam);
        // Kept apart from hover, which changes with the pointer, so that TrackMove can bring the
        // opening colour back over the lower strip.
        s.colorAtOpen = static_cast<COLORREF>(wParam);
        return LRESULT(0);
    });
    OnMessage(kColorPickerMsgButtonDown, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        ColorPaletteState& s = SharedColorPaletteState();
        // These are screen coordinates, while PressAt stores client coordinates in the same
        // fields. A release that ends the opening click without a move therefore does not commit:
        // for a press at (500, 300) and a palette at (490, 310) the release comes as (9, -11),
        // which differs from the stored point.
        s.pressX = PointParamX(lParam);
        s.pressY = PointParamY(lParam);
        s.moved = false;
        RefreshClient(kPreviewRect);
        return LRESULT(0);
    });

    Bind(wxEVT_PAINT, &CColorPaletteWnd::OnPaint, this);
    Bind(wxEVT_MOTION, &CColorPaletteWnd::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CColorPaletteWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorPaletteWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColorPaletteWnd::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColorPaletteWnd::OnCaptureLost, this);
    Bind(wxEVT_BUTTON, &CColorPaletteWnd::OnDialogButton, this, kDialogButtonId);
    // Keys typed while the pointer is over the palette go to the picker
    // (Escape closes the palette there).
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
        // Posted, so this handler has returned before the picker destroys the palette that is
        // handling the key.
        if (event.GetKeyCode() == WXK_ESCAPE)
            wnd::Post(SharedColorPaletteState().owner, kColorPickerMsgKeyDown, kColorPickerKeyEscape, 0);
        else
            event.Skip();
    });
}

CColorPaletteWnd::~CColorPaletteWnd() = default;

bool CColorPaletteWnd::Destroy()
{
    // wxWidgets expects a window to give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    return CMessageWindowT::Destroy();
}

wxRect CColorPaletteWnd::GetDialogButtonScreenRect() const
{
    return m_dialogButton ? m_dialogButton->GetScreenRect() : wxRect();
}

void CColorPaletteWnd::RefreshClient(const wxRect& clientRect)
{
    RefreshRect(wxRect(ToWindow(clientRect.GetTopLeft()), clientRect.GetSize()), false);
}

void CColorPaletteWnd::PaintTo(wxDC& dc)
{
    using namespace color_palette;
    const ColorPaletteState& state = SharedColorPaletteState();
    FillRectColor(dc, wxRect(0, 0, kWidth, kHeight), kPaletteWhite);
    // The frame.
    FillRectColor(dc, wxRect(0, 0, kWidth, 1), kPaletteBlack);
    FillRectColor(dc, wxRect(0, kHeight - 1, kWidth, 1), kPaletteBlack);
    FillRectColor(dc, wxRect(0, 0, 1, kHeight), kPaletteBlack);
    FillRectColor(dc, wxRect(kWidth - 1, 0, 1, kHeight), kPaletteBlack);

    const wxRect oldClip = [&] {
        wxCoord x, y, w, h;
        dc.GetClippingBox(&x, &y, &w, &h);
        return wxRect(x, y, w, h);
    }();
    // The lower strip is 191 wide and 30 high from client (0, 120), so it would reach window x 191
    // and y 150 and paint over the right and bottom frame. The clip keeps the frame drawn above
    // intact.
    dc.SetClippingRegion(kFrame, kFrame, kWidth - 2 * kFrame, kHeight - 2 * kFrame);

    // Grid lines, the lower strip and the preview's frame.
    for (int x = 9; x <= 179; x += 10)
        PaletteLine(dc, x, 0, x, kGridHeight, kPaletteBlack);
    // Client y 9 is window y 10, which matches the multiples of 10 that CellIndexAt treats as
    // lines.
    for (int y = 9; y <= 119; y += 10)
        PaletteLine(dc, 0, y, kWidth - 1, y, kPaletteBlack);
    PaletteFill(dc, kLowerStrip, kPaletteLightGrey);
    PaletteFill(dc, kPreviewFrame, kPaletteBlack);
    PaletteFill(dc, wxRect(kPreviewFrame.x + 1, kPreviewFrame.y + 1, kPreviewFrame.width - 2,
                           kPreviewFrame.height - 2),
                kPaletteWhite);

    // The cells.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            PaletteFill(dc, wxRect(kCellPitch * column, kCellPitch * row, kCellSize, kCellSize),
                        CellColor(column, row));

    // The focus rectangle: dotted, each other pixel inverted.
    if (state.focusedCell >= 0 && state.focusedCell < kColumns * kRows) {
        const wxRect focus = CellFocusRect(state.focusedCell);
        const COLORREF cell = CellColor(state.focusedCell % kColumns, state.focusedCell / kColumns);
        auto invert = [&](int x, int y) {
            // The cell's own pixels, or a grid line on its right and bottom.
            const bool onLine = x == focus.GetRight() || y == focus.GetBottom();
            // The colour underneath is worked out from what was just painted, so nothing is read
            // back from the dc. A black line pixel turns white; cell 21 has the colour 0x333300
            // and turns into 0xCCCCFF.
            const COLORREF under = onLine ? kPaletteBlack : cell;
            PaletteFill(dc, wxRect(x, y, 1, 1), under ^ 0xFFFFFFu);
        };
        // One counter runs clockwise around all four sides so the dots do not restart at a corner.
        // The sides add 10 + 9 + 9 + 8 = 36 pixels; as that is even, the pattern also closes
        // properly at the starting corner.
        int step = 0;
        for (int x = focus.x; x <= focus.GetRight(); ++x, ++step)
            if (step % 2 == 0)
                invert(x, focus.y);
        for (int y = focus.y + 1; y <= focus.GetBottom(); ++y, ++step)
            if (step % 2 == 0)
                invert(focus.GetRight(), y);
        for (int x = focus.GetRight() - 1; x >= focus.x; --x, ++step)
            if (step % 2 == 0)
                invert(x, focus.GetBottom());
        for (int y = focus.GetBottom() - 1; y > focus.y; --y, ++step)
            if (step % 2 == 0)
                invert(focus.x, y);
    }

    // The preview and its text.
    PaletteFill(dc, kPreviewRect, state.hover);
    dc.SetFont(m_font.IsOk() ? m_font : GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText("#" + ColorRefHexText(state.hover), ToWindow(kTextPoint));

    // This removes the whole clip, including one the caller had set, so the caller's box read at
    // the start is put back.
    dc.DestroyClippingRegion();
    if (!oldClip.IsEmpty())
        dc.SetClippingRegion(oldClip);
}

void CColorPaletteWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CColorPaletteWnd::PostCursor(int hitArrow)
{
    wnd::Post(SharedColorPaletteState().owner, kColorPickerMsgSetCursor, 0, hitArrow);
}

void CColorPaletteWnd::TrackMove(const wxPoint& windowPoint)
{
    using namespace color_palette;
    ColorPaletteState& state = SharedColorPaletteState();
    const wxPoint p = ClientToScreen(windowPoint);
    // Motion reported at the point of the press is not a move. Leaving moved unset here lets
    // Commit tell a plain click from a drag.
    if (p.x == state.pressX && p.y == state.pressY) {
        PostCursor(0);
        return;
    }
    state.moved = true;
    COLORREF pixel = 0;
    if (!ReadScreenPixel(p, pixel)) {
        // No window under the point.
        PostCursor(0);
        return;
    }
    const wxRect window = GetScreenRect();
    // Outside the palette the raw screen pixel becomes the colour, which makes the pipette work
    // over other windows. The text strip also contains the preview, so one refresh updates both.
    if (!window.Contains(p)) {
        state.hover = pixel;
        RefreshClient(kTextStrip);
        PostCursor(0);
        return;
    }
    const int wx = p.x - window.x, wy = p.y - window.y;
    int index = -1;
    int cursor = 0;
    if (wy < kGridHeight) {
        index = CellIndexAt(wx, wy);
    } else {
        // The preview shows the colour at open at once, also when no cell
        // was focused before (coming straight from outside the palette).
        if (state.hover != state.colorAtOpen)
            RefreshClient(kTextStrip);
        state.hover = state.colorAtOpen;
        if (GetDialogButtonScreenRect().Contains(p)) {
            // Let the button take its own click.
            if (HasCapture())
                ReleaseMouse();
        } else {
            // The arrow tells the user that no colour is picked here; a commit from this strip
            // would take the opening colour.
            cursor = 1;
        }
    }
    // The pixel is taken over just when the cell changes. Inside a focused cell some edge pixels
    // are drawn inverted, so sampling again there could pick up the wrong colour. On a grid line
    // index is -1: the focus goes away, but hover keeps the last colour.
    if (index != state.focusedCell) {
        if (state.focusedCell != -1)
            RefreshClient(CellFocusRect(state.focusedCell));
        if (index != -1) {
            state.hover = pixel;
            RefreshClient(CellFocusRect(index));
        }
        RefreshClient(kTextStrip);
        state.focusedCell = index;
    }
    PostCursor(cursor);
}

void CColorPaletteWnd::PressAt(const wxPoint& windowPoint)
{
    ColorPaletteState& state = SharedColorPaletteState();
    const wxPoint client = windowPoint - wxPoint(color_palette::kFrame, color_palette::kFrame);
    state.pressX = client.x;
    state.pressY = client.y;
    state.moved = false;
    RefreshClient(color_palette::kPreviewRect);
}

// Posts the preview colour if the pointer has moved since the last press, or if the release is at
// the stored press point. The colour travels in wParam, so later changes to the shared state do
// not affect it. Nothing is posted otherwise, and the palette stays open.
void CColorPaletteWnd::Commit(LPARAM lParam)
{
    const ColorPaletteState& state = SharedColorPaletteState();
    const int x = PointParamX(lParam), y = PointParamY(lParam);
    if (state.moved || (x == state.pressX && y == state.pressY))
        wnd::Post(state.owner, kColorPickerMsgButtonUp, state.hover, lParam);
}

void CColorPaletteWnd::ReleaseAt(const wxPoint& windowPoint)
{
    const wxPoint client = windowPoint - wxPoint(color_palette::kFrame, color_palette::kFrame);
    Commit(MakePointParam(client.x, client.y));
}

// The point given here is the lowest a signed 16-bit pair can hold and survives the packing
// unchanged. It matches no real press, so the colour is committed just when the pointer had moved.
void CColorPaletteWnd::Deactivated()
{
    // The deactivation carries no point of this palette.
    Commit(MakePointParam(-32768, -32768));
}

void CColorPaletteWnd::OnMotion(wxMouseEvent& event)
{
    TrackMove(event.GetPosition());
}

void CColorPaletteWnd::OnLeftDown(wxMouseEvent& event)
{
    PressAt(event.GetPosition());
}

void CColorPaletteWnd::OnLeftUp(wxMouseEvent& event)
{
    ReleaseAt(event.GetPosition());
}

// wxWidgets requires a window that captures the mouse to handle this event.
void CColorPaletteWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    Deactivated();
}

void CColorPaletteWnd::OnDialogButton(wxCommandEvent&)
{
    // The dialog is opened by the picker after it has closed the palette, so this handler must
    // finish first; hence a posted message.
    wnd::Post(SharedColorPaletteState().owner, kColorPickerMsgColorDialog, 0, 0);
}
