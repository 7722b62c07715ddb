#pragma once
// The base of every skinned popup dialog: no system decorations, a 30-pixel
// title bar (CWndPopoTitle) with the dialog's title and an exit button, a
// one-pixel frame around a flat body, rounded corners unless the theme is
// flat, dragging by the title bar (and, for fixed-size dialogs, by any free
// spot of the body), and for resizable dialogs a 6-pixel resize border.
//
// Two-step creation: a subclass that overrides the hooks constructs with the
// default constructor and calls Create() in its own constructor, so that
// OnCreateHook reaches the subclass.
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/dialogs/window_drag.h"
#include "controls/window/message_window.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class CWndPopoTitle;

class CDlgPopupBase : public wnd::CMessageWindowT<wxDialog>, public CParentBackground {
public:
    enum { kTitleHeight = 30, kBorder = 6, kTitleBarId = 300 };
    // The answer for a body spot that drags the dialog (the system's number).
    enum { kHitCaption = 2 };

    CDlgPopupBase();
    // Creates at once; hooks of further subclasses are not reached then.
    CDlgPopupBase(wxWindow* parent, const wxSize& size, wxWindowID id = wxID_ANY);
    ~CDlgPopupBase() override;

    bool Create(wxWindow* parent, const wxSize& size, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition);
    // Create with a size in dialog units, converted once the window exists
    // (and before the title bar and the hooks see it). A window not yet
    // created measures its font as zero, unless an earlier conversion in the
    // process left a measure to reuse.
    bool CreateInDialogUnits(wxWindow* parent, const wxSize& units, wxWindowID id = wxID_ANY);

    // Sets the dialog's text and repaints the title bar, which shows it.
    void SetTitleText(const wxString& text);

    CWndPopoTitle* GetTitleBar() const { return m_title; }
    bool IsResizable() const { return m_resizable; }
    wxColour GetCtrlBkColour() const;

    // Ends a modal dialog with code, or hides a modeless one (keeping code
    // as its return code). While a modal run is ending, later calls change
    // nothing: the first end decides the result.
    void EndDialog(int code);

    // Ends the modal run; an early end is kept (see ShowModal).
    void EndModal(int code) override;

    // The first Show (modal or not) initialises the dialog (OnInitDialog).
    // A modal dialog that was ended during its initialisation is not shown.
    bool Show(bool show = true) override;

    // What a press on the client point does: a border zone of
    // HitTestBorder (resizable dialogs), HTCLIENT (nothing), or kHitCaption
    // (fixed-size dialogs: the body drags the dialog).
    int NcHitTest(const wxPoint& client) const;

    // Paints frame and title band of `area` (client coordinates) into dc at
    // (0, 0); the title bar uses it around its rounded corners.
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override;

protected:
    // The toolkit's modal run; callers run a popup through RunModal
    // (dialog_results.h), whose answer compares only with the system's
    // numbers. The toolkit ends a modal loop only while that loop is the
    // running one: an end that comes before the loop runs (from the dialog's
    // own initialisation, or from anything dispatched while the dialog is
    // being shown) or while a dialog opened above it runs would leave the
    // loop running for ever, hidden. Such an end is kept and carried out as
    // soon as the dialog's own loop runs.
    int ShowModal() override;

    // Subclasses switch the resize border on in their constructor, before
    // Create.
    void SetResizable(bool resizable) { m_resizable = resizable; }

    // Called at the end of Create; subclasses create extra child windows.
    virtual int OnCreateHook();
    // Paints after the frame and the title band, on the off-screen surface.
    virtual void DrawExtra(wxDC& dc);
    // Called on every size change after the title bar is placed.
    virtual void OnSizeHook(int sizeType, int cx, int cy);
    // Moves the control to (x, y) keeping its size, and repaints it.
    virtual void MoveCtrlTo(int x, int y, wxWindow* control);

    // Once, the first time the dialog is shown (modal or not).
    virtual bool OnInitDialog();
    // Enter or the button with id IDOK: data from the controls, then IDOK.
    virtual void OnOK();
    // Esc, the exit button, closing, or the button with id IDCANCEL.
    virtual void OnCancel();

    // A key pressed anywhere in the dialog, before the focused control and
    // the dialog's own Enter and Esc answers; true consumes it.
    virtual bool PreTranslateKeyDown(const wxKeyEvent& event);

    // The background of static controls.
    void ApplyCtrlBackground();

private:
    bool CreateSized(wxWindow* parent, const wxSize& size, bool dialogUnits, wxWindowID id, const wxPoint& pos);
    void EnsureInit();
    void PaintFrame(wxDC& dc, const wxSize& client) const;
    void PlaceTitleBar();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void OnCloseEvent(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void ResizeTo(const wxPoint& cursor);
    void OnPendingEndTimer(wxTimerEvent& event);

    CWndPopoTitle* m_title = nullptr; // child window, destroyed with the dialog
    bool m_resizable = false;
    bool m_initDone = false;

    bool m_modalRun = false;   // inside ShowModal
    bool m_modalEnded = false; // this run's end was asked for
    wxTimer m_pendingEnd;      // carries out an end asked for before the loop ran

    CWindowDrag m_bodyDrag{false};
    int m_resizeZone = 0;     // hit code of the border being dragged, 0 = none
    wxRect m_resizeStart;     // window rectangle (screen) at the start
    wxPoint m_resizeCursor;   // cursor (screen) at the start
    wxPoint m_resizeOrigin;   // current screen position of the client origin
};
