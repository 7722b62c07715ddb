/*
 * Runs a borderless dialog that paints its own frame and handles its own dragging, resizing, keys
 * and ending. CreateSized makes the window, binds the events and places the title bar; the first
 * Show then runs OnInitDialog once. Keys, buttons and closing lead to OnOK or OnCancel, which by
 * default end in EndDialog. For a modal run, EndModal compares the process-wide list of runs with
 * the active event loop: when the dialog's own loop is not the running one, a timer finishes the
 * job later. Mouse presses go through NcHitTest, which chooses between a body drag and a border
 * resize.
 */
#include "controls/dialogs/dlg_popup_base.h"

#include "controls/dialogs/wnd_popo_title.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/hit_test.h"
#include "controls/skin/layout_helpers.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPendingEndCheckMs = 10;

// Every modal run of the process (any wx dialog), innermost last, with the
// event loop that was running when it began. A dialog's own modal loop is
// the running one exactly when the dialog is the innermost run and another
// loop than the one it began under is active: its loop is made after the
// run begins, and a loop of a dialog opened above it would put that dialog
// above it here.
class PopupModalRuns : public wxModalDialogHook {
public:
    // Registered for as long as the object lives, so runs are recorded from here on.
    PopupModalRuns() { Register(); }

    bool OwnLoopRuns(const wxDialog* dialog) const
    {
        return !m_runs.empty() && m_runs.back().dialog == dialog &&
               wxEventLoopBase::GetActive() != m_runs.back().loopBelow;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_runs.push_back({dialog, wxEventLoopBase::GetActive()});
        // wxID_NONE lets the dialog open as usual; another value would be taken as its result
        // without showing it.
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) {
            if (it->dialog == dialog) {
                // base() of a reverse iterator points one element further on, hence the next: with
                // three runs and a match on the last, rbegin gives end() - 1, the matching
                // element.
                m_runs.erase(std::next(it).base());
                break;
            }
        }
    }

private:
    struct Run {
        const wxDialog* dialog;
        const wxEventLoopBase* loopBelow;
    };
    std::vector<Run> m_runs;
};

PopupModalRuns g_popupModalRuns;

} // namespace

CDlgPopupBase::CDlgPopupBase() = default;

CDlgPopupBase::CDlgPopupBase(wxWindow* parent, const wxSize& size, wxWindowID id)
{
    Create(parent, size, id);
}

CDlgPopupBase::~CDlgPopupBase() = default;

bool CDlgPopupBase::Create(wxWindow* parent, const wxSize& size, wxWindowID id, const wxPoint& pos)
{
    return CreateSized(parent, size, false, id, pos);
}

bool CDlgPopupBase::CreateInDialogUnits(wxWindow* parent, const wxSize& units, wxWindowID id)
{
    return CreateSized(parent, units, true, id, wxDefaultPosition);
}

bool CDlgPopupBase::CreateSized(wxWindow* parent, const wxSize& size, bool dialogUnits, wxWindowID id,
                                const wxPoint& pos)
{
    // OnPaint covers the whole client area through wxAutoBufferedPaintDC, which needs this style;
    // the toolkit then does not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxDialog::Create(parent, id, wxString(), pos, dialogUnits ? wxDefaultSize : size,
                          wxBORDER_NONE | wxTAB_TRAVERSAL | wxFRAME_SHAPED))
        return false;
    if (dialogUnits)
        SetSize(ConvertDialogToPixels(size));
    // Our own answers to Enter and Esc (OnOK/OnCancel), not the toolkit's.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    Bind(wxEVT_PAINT, &CDlgPopupBase::OnPaint, this);
    Bind(wxEVT_SIZE, &CDlgPopupBase::OnSize, this);
    Bind(wxEVT_INIT_DIALOG, &CDlgPopupBase::OnInitDialogEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgPopupBase::OnCloseEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgPopupBase::OnCharHook, this);
    Bind(wxEVT_BUTTON, &CDlgPopupBase::OnButton, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgPopupBase::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDlgPopupBase::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CDlgPopupBase::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDlgPopupBase::OnCaptureLost, this);
    // The timer gets its id here, so the Bind below, which filters by that id, has to come after.
    m_pendingEnd.SetOwner(this);
    Bind(wxEVT_TIMER, &CDlgPopupBase::OnPendingEndTimer, this, m_pendingEnd.GetId());

    if (!m_title) {
        const wxSize client = GetClientSize();
        // One pixel is left free on each side for the frame; the lower limit of 1 keeps the width
        // positive in a very narrow window.
        m_title = new CWndPopoTitle(this, kTitleBarId, wxPoint(1, 1),
                                    wxSize(std::max(client.x - 2, 1), kTitleHeight));
        m_title->SetBarHeight(kTitleHeight);
    }
    PlaceTitleBar();
    OnCreateHook();
    return true;
}

int CDlgPopupBase::OnCreateHook()
{
    return 0;
}

void CDlgPopupBase::DrawExtra(wxDC&) {}

void CDlgPopupBase::OnSizeHook(int, int, int) {}

void CDlgPopupBase::MoveCtrlTo(int x, int y, wxWindow* control)
{
    if (!control)
        return;
    MoveWndTo(x, y, control);
    control->Refresh();
}

void CDlgPopupBase::SetTitleText(const wxString& text)
{
    SetLabel(text);
    if (m_title)
        m_title->Refresh(false);
}

wxColour CDlgPopupBase::GetCtrlBkColour() const
{
    return ToWxColour(ActiveTheme().GetCtrlBkColor());
}

void CDlgPopupBase::EndDialog(int code)
{
    code = SystemDialogResult(code);
    // Tested before IsModal, because an end can come from OnInitDialog while the toolkit is still
    // preparing its modal run.
    if (m_modalRun) {
        if (!m_modalEnded)
            EndModal(code);
        return;
    }
    if (IsModal()) {
        EndModal(code); // a run that did not come through ShowModal above
        return;
    }
    SetReturnCode(code);
    Hide();
}

int CDlgPopupBase::ShowModal()
{
    // Both flags are set before the toolkit call, since that call shows the dialog and its
    // initialisation may already end the run.
    m_modalRun = true;
    m_modalEnded = false;
    const int result = wxDialog::ShowModal();
    // A timer left running would carry an old end into the next run.
    m_pendingEnd.Stop();
    m_modalRun = false;
    m_modalEnded = false;
    return result;
}

void CDlgPopupBase::EndModal(int code)
{
    if (m_modalRun && m_modalEnded)
        return;
    // Example: dialog A has opened B and is now asked to end. B is the innermost run, so this is
    // false for A, and the timer checks every 10 ms. Once B has gone and A's loop is active again,
    // the next tick makes that loop exit with the stored return code.
    const bool loopRuns = g_popupModalRuns.OwnLoopRuns(this);
    // Sets the result, hides the dialog and ends the loop when it runs.
    wxDialog::EndModal(SystemDialogResult(code));
    if (!m_modalRun)
        return;
    m_modalEnded = true;
    if (!loopRuns)
        m_pendingEnd.Start(kPendingEndCheckMs);
}

void CDlgPopupBase::OnPendingEndTimer(wxTimerEvent&)
{
    if (!m_modalRun) {
        m_pendingEnd.Stop();
        return;
    }
    if (!g_popupModalRuns.OwnLoopRuns(this))
        return; // not yet, or a dialog opened above it still runs
    m_pendingEnd.Stop();
    Hide();
    // OwnLoopRuns has just held, so the active loop is this dialog's own.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->ScheduleExit(GetReturnCode());
}

bool CDlgPopupBase::OnInitDialog()
{
    // Colours only the children that exist by now; a control added later keeps its own background
    // unless ApplyCtrlBackground is called again.
    ApplyCtrlBackground();
    TransferDataToWindow();
    return true;
}

void CDlgPopupBase::OnOK()
{
    // Invalid or untransferable data keeps the dialog open.
    if (Validate() && TransferDataFromWindow())
        EndDialog(IDOK);
}

void CDlgPopupBase::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDlgPopupBase::ApplyCtrlBackground()
{
    // Static controls take the control background; read-only text stays as
    // it is.
    const wxColour colour = GetCtrlBkColour();
    // Looks at direct children only, not at controls nested in a panel.
    for (wxWindow* child : GetChildren()) {
        if (wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxCheckBox) ||
            wxDynamicCast(child, wxRadioButton) || wxDynamicCast(child, wxStaticBox))
            child->SetBackgroundColour(colour);
    }
}

void CDlgPopupBase::PlaceTitleBar()
{
    if (!m_title)
        return;
    const wxSize client = GetClientSize();
    // Both layouts end on the same row. With a client 300 wide, the resizable bar is 294 x 28 at
    // (3, 3) and the fixed one 298 x 30 at (1, 1), so each has row 30 as its last.
    if (m_resizable)
        m_title->SetSize(3, 3, std::max(client.x - 6, 1), kTitleHeight - 2);
    else
        m_title->SetSize(1, 1, std::max(client.x - 2, 1), kTitleHeight);
}

void CDlgPopupBase::OnSize(wxSizeEvent&)
{
    PlaceTitleBar();
    const wxSize client = GetClientSize();
    // The hook comes after the title bar is placed, so a subclass can lay out its controls against
    // it. The size type passed is always 0.
    OnSizeHook(0, client.x, client.y);
    // The region is cut for one window size, so it is set again after each change.
    if (!ActiveTheme().GetFlatDesign())
        SetRoundRectRegion(this);
    Refresh();
    // Not the toolkit's own answer, which stretches a single child over the
    // client area; a sizer still lays out.
    if (GetSizer())
        Layout();
}

void CDlgPopupBase::PaintFrame(wxDC& dc, const wxSize& client) const
{
    const CPathManager& theme = ActiveTheme();
    theme.DrawPopupFrame(dc, wxRect(client));
    if (m_resizable && m_title) {
        // The 2-pixel margin around the inset title bar.
        const int bottom = m_title->GetRect().GetBottom() + 1;
        // Both corner points belong to the rectangle: for a client 300 wide and a bar ending on
        // row 30, it covers columns 1 to 298 and rows 1 to 30.
        theme.DrawTitleGradient(dc, wxRect(wxPoint(1, 1), wxPoint(client.x - 2, bottom - 1)));
    }
}

void CDlgPopupBase::PaintBackgroundArea(wxDC& dc, const wxRect& area)
{
    const wxPoint origin = dc.GetDeviceOrigin();
    // Shifts the drawing so that the area's top left corner lands on the old origin: for an area
    // at (1, 1), the frame is painted from (-1, -1). The origin is put back afterwards for the
    // caller's further drawing.
    dc.SetDeviceOrigin(origin.x - area.x, origin.y - area.y);
    PaintFrame(dc, GetClientSize());
    dc.SetDeviceOrigin(origin.x, origin.y);
}

void CDlgPopupBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintFrame(dc, GetClientSize());
    DrawExtra(dc);
}

bool CDlgPopupBase::Show(bool show)
{
    if (show) {
        // Initialising before the toolkit shows the window lets OnInitDialog size and fill it
        // unseen.
        EnsureInit();
        if (m_modalRun && m_modalEnded)
            return false; // ended by its own initialisation
    }
    return wxDialog::Show(show);
}

void CDlgPopupBase::EnsureInit()
{
    // Shown again later (modeless use): initialised only once.
    if (m_initDone)
        return;
    // Set before the call, so a Show or init event raised from inside OnInitDialog does not start
    // it again.
    m_initDone = true;
    OnInitDialog();
}

void CDlgPopupBase::OnInitDialogEvent(wxInitDialogEvent&)
{
    // The toolkit's event and Show both lead to EnsureInit; whichever comes first does the work.
    EnsureInit();
}

void CDlgPopupBase::OnCloseEvent(wxCloseEvent&)
{
    // The window is not destroyed here. OnCancel decides, so an override that does nothing keeps
    // the dialog open.
    OnCancel();
}

bool CDlgPopupBase::PreTranslateKeyDown(const wxKeyEvent&)
{
    return false;
}

void CDlgPopupBase::OnCharHook(wxKeyEvent& event)
{
    // The subclass is asked first and can therefore replace even the Esc and Enter answers below.
    if (PreTranslateKeyDown(event))
        return;
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        OnCancel();
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // A multi-line text takes its own line breaks.
        auto* text = wxDynamicCast(FindFocus(), wxTextCtrl);
        if (!(text && text->IsMultiLine())) {
            OnOK();
            return;
        }
    }
    // Passing the key on lets the focused control receive it.
    event.Skip();
}

void CDlgPopupBase::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDOK)
        OnOK();
    else if (event.GetId() == IDCANCEL)
        OnCancel();
    else
        event.Skip();
}

int CDlgPopupBase::NcHitTest(const wxPoint& client) const
{
    if (m_resizable) {
        // The window has no decorations, so client points can be compared with a rectangle made
        // from the full window size.
        const int code = HitTestBorder(wxRect(GetSize()), client, wxSize(kBorder, kBorder));
        if (code != kHitOutside)
            return code;
        return HTCLIENT;
    }
    return kHitCaption;
}

void CDlgPopupBase::OnLeftDown(wxMouseEvent& event)
{
    const int code = NcHitTest(event.GetPosition());
    if (code == kHitCaption) {
        // This branch is for fixed-size dialogs; for a resizable one NcHitTest gives a border code
        // or HTCLIENT.
        m_bodyDrag.OnButtonDown(this, event);
    } else if (code != HTCLIENT && m_resizeZone == 0) {
        m_resizeZone = code;
        m_resizeStart = GetScreenRect();
        // Mouse events carry client positions, and the client origin moves when the left or top
        // edge is dragged. Keeping the origin alongside the starting cursor lets later events be
        // turned back into screen positions.
        m_resizeOrigin = ClientToScreen(wxPoint(0, 0));
        m_resizeCursor = m_resizeOrigin + event.GetPosition();
        // With the capture, moves and the release still arrive when the cursor leaves the window.
        if (!HasCapture())
            CaptureMouse();
    }
    event.Skip();
}

void CDlgPopupBase::ResizeTo(const wxPoint& cursor)
{
    // Measured from the start of the drag, not from the last move, so an edge held at its limit
    // follows again only when the cursor comes back to it.
    const wxPoint d = cursor - m_resizeCursor;
    int left = m_resizeStart.GetLeft();
    int top = m_resizeStart.GetTop();
    // The right and bottom edges are kept one past the last pixel, so that width is right minus
    // left.
    int right = m_resizeStart.GetRight() + 1;
    int bottom = m_resizeStart.GetBottom() + 1;
    // With no minimum set, the least size is 13 x 36: 2 * 6 + 1 wide and 30 + 6 high.
    const wxSize least(std::max(GetMinSize().x, 2 * kBorder + 1), std::max(GetMinSize().y, kTitleHeight + kBorder));
    switch (m_resizeZone) {
    case HTLEFT: case HTTOPLEFT: case HTBOTTOMLEFT:
        // The opposite edge stays put. With left 100, right 500 and a least width of 200, a move
        // of 390 asks for 490 but stops at 300.
        left = std::min(left + d.x, right - least.x);
        break;
    case HTRIGHT: case HTTOPRIGHT: case HTBOTTOMRIGHT:
        right = std::max(right + d.x, left + least.x);
        break;
    default:
        break;
    }
    // Corner codes appear in both switches, so a corner drag moves one edge in each direction.
    switch (m_resizeZone) {
    case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
        top = std::min(top + d.y, bottom - least.y);
        break;
    case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        bottom = std::max(bottom + d.y, top + least.y);
        break;
    default:
        break;
    }
    SetSize(left, top, right - left, bottom - top);
    // Recorded from the values just requested, so the next event is converted with the new origin.
    m_resizeOrigin = wxPoint(left, top);
}

void CDlgPopupBase::OnMouseMove(wxMouseEvent& event)
{
    if (m_resizeZone != 0) {
        if (event.LeftIsDown())
            ResizeTo(m_resizeOrigin + event.GetPosition());
    } else if (m_bodyDrag.IsDragging()) {
        m_bodyDrag.OnMouseMove(this, this, event);
    } else if (m_resizable) {
        wxStockCursor cursor = wxCURSOR_ARROW;
        switch (NcHitTest(event.GetPosition())) {
        case HTLEFT: case HTRIGHT: cursor = wxCURSOR_SIZEWE; break;
        case HTTOP: case HTBOTTOM: cursor = wxCURSOR_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = wxCURSOR_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = wxCURSOR_SIZENESW; break;
        default: break;
        }
        SetCursor(wxCursor(cursor));
    }
    event.Skip();
}

void CDlgPopupBase::OnLeftUp(wxMouseEvent& event)
{
    if (m_resizeZone != 0) {
        // Applies the release position too, since no move event need have reported it.
        ResizeTo(m_resizeOrigin + event.GetPosition());
        m_resizeZone = 0;
        if (HasCapture())
            ReleaseMouse();
    } else {
        m_bodyDrag.OnButtonUp(this, this, event);
    }
    event.Skip();
}

void CDlgPopupBase::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so nothing is released here; the window keeps the size it last
    // had.
    m_resizeZone = 0;
    m_bodyDrag.OnCaptureLost();
}
