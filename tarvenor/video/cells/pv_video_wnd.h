#pragma once
// The drawing window of a video cell: the decoder draws the live picture
// into its render target; an empty cell shows the skin's picture, the view
// text and the play button. The mouse selects the cell, draws the zoom
// rectangle, pans a zoomed picture and starts dragging the cell.
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <memory>
#include <string>

#include <wx/timer.h>
#include <wx/window.h>

class CPVFrameWnd;
class CVideoDrawTarget;
class CPVPlayButton;

class CPVVideoWnd : public wxWindow {
public:
    static constexpr int kChildId = 200;
    static constexpr int kPlayButtonId = 2002;
    // The empty cell's colour in edition 26 and the view text's colours.
    static constexpr uint32_t kEmptyColourEdition26 = 0x9BBC1B;
    static constexpr uint32_t kViewTextColour = 0x61BE7E;

    CPVVideoWnd(wxWindow* parent, CPVFrameWnd* cell);
    ~CPVVideoWnd() override;

    // The target the players draw into.
    CVideoDrawTarget* GetRenderTarget() const { return m_target.get(); }

    // Shows the text (and the play button) while the cell is empty.
    void SetViewText(const std::wstring& text);
    const std::wstring& GetViewText() const { return m_viewText; }
    // Hides or shows the play button as the view text and the cell's state say.
    void UpdatePlayButton();
    bool IsPlayButtonShown() const { return m_playButtonShown; }
    wxWindow* GetPlayButton() const;

    void SetVideoOpen(bool open) { m_videoOpen = open; }
    bool IsVideoOpen() const { return m_videoOpen; }
    void EnableZoomSelect(bool enabled) { m_zoomSelectEnabled = enabled; }
    bool HasSelection() const { return m_hasSelection; }
    const cellwnd::Box& GetSelection() const { return m_selection; }
    void ClearSelection();
    bool IsPanning() const { return m_panning; }
    // The press was held long enough: the next move of the button drags the cell.
    bool IsDragArmed() const { return m_dragArmed; }

    // Ends a drag in progress (the button is up or the cell changed).
    void CancelMouse();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPlayButton();
    void OnDragTimer(wxTimerEvent& event);
    void PlacePlayButton();

    CPVFrameWnd* m_cell;
    std::unique_ptr<CVideoDrawTarget> m_target;
    std::wstring m_viewText;
    bool m_videoOpen = false;
    bool m_zoomSelectEnabled = false;
    bool m_dragging = false;
    wxPoint m_dragStart;
    cellwnd::Box m_selection;
    bool m_hasSelection = false;
    CPVPlayButton* m_playButton = nullptr;
    bool m_playButtonShown = false;
    bool m_panning = false;
    // Timer 2 of the system: held long enough, the press drags the cell.
    wxTimer m_dragTimer;
    bool m_dragArmed = false;
};
