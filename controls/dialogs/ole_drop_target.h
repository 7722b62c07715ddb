#pragma once
// A drop target that turns the drag-and-drop callbacks into messages to its
// window, so the window handles drops in its own message handlers:
//   3000 drag enter, 3001 drag over -> the answer is a DROPEFFECT;
//   3002 drop -> non-zero when the drop was taken;
//   3003 drop (asked first) -> a DROPEFFECT, or -1 to be asked 3002;
//   3004 drag leave (wParam 0) -> ignored.
// wParam is the address of a COleDropInfo valid only during the message,
// lParam 0. Messages are sent (synchronously) through the window layer to
// the window's target (it must be a wnd::CMessageWindow). A window that does
// not handle a message answers 0, which refuses the drag.
#include "controls/window/messaging.h"

#include <cstdint>

#include <wx/dnd.h>

enum DropTargetMessage : uint32_t {
    WM_DND_DRAGENTER = 3000,
    WM_DND_DRAGOVER = 3001,
    WM_DND_DROP = 3002,
    WM_DND_DROPEX = 3003,
    WM_DND_DRAGLEAVE = 3004,
};

// DROPEFFECT values.
enum DropEffect : int32_t {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
};

// Key state bits (MK_*) as the drag reports them.
enum DropKeyState : uint32_t {
    MK_LBUTTON = 0x01,
    MK_RBUTTON = 0x02,
    MK_SHIFT = 0x04,
    MK_CONTROL = 0x08,
    MK_MBUTTON = 0x10,
    MK_ALT = 0x20,
};

// What one callback tells the window; fields a callback does not supply
// are 0.
struct COleDropInfo {
    wxDataObject* m_pDataObject = nullptr; // the target's data object, not owned
    uint32_t m_dwKeyState = 0;
    int32_t m_dropEffect = DROPEFFECT_NONE;
    int32_t m_dropEffectList = DROPEFFECT_NONE;
    wxPoint m_point; // client coordinates of the window
};

class COleDropTargetEx : public wxDropTarget {
public:
    // data: the formats accepted (owned; null takes files and text).
    COleDropTargetEx(wxWindow* window, wxDataObject* data = nullptr);

    // Makes a target for the window and gives it to the window (which owns
    // and deletes it); returns it, not owned by the caller.
    static COleDropTargetEx* Register(wxWindow* window, wxDataObject* data = nullptr);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    static int32_t ToDropEffect(wxDragResult result);
    static wxDragResult FromDropEffect(LRESULT effect);
    // The MK_* bits of the buttons and keys held now.
    static uint32_t CurrentKeyState();

private:
    LRESULT SendInfo(uint32_t msg, COleDropInfo* info);

    wxWindow* m_window; // the window this target belongs to (it owns us)
};
