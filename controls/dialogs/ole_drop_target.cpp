/*
 * Turns the toolkit's drag callbacks into synchronous messages to the owning window and its
 * answers back into drag results. Enter and over send the pointer and key state and return the
 * window's effect. A drop is settled in OnData, which fetches the data, offers the extended
 * message first and falls back to the plain one when the answer is -1.
 */
#include "controls/dialogs/ole_drop_target.h"

#include "controls/window/message_window.h"

#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

wxDataObject* DefaultData()
{
    auto* data = new wxDataObjectComposite;
    // Files are the preferred format when a source offers both.
    data->Add(new wxFileDataObject, true);
    data->Add(new wxTextDataObject);
    return data;
}

} // namespace

COleDropTargetEx::COleDropTargetEx(wxWindow* window, wxDataObject* data)
    : wxDropTarget(data ? data : DefaultData()), m_window(window)
{
}

COleDropTargetEx* COleDropTargetEx::Register(wxWindow* window, wxDataObject* data)
{
    // With no window no target would own data, so it is deleted here to keep the promise that the
    // caller hands it over.
    if (!window) {
        delete data;
        return nullptr;
    }
    auto* target = new COleDropTargetEx(window, data);
    window->SetDropTarget(target);
    return target;
}

int32_t COleDropTargetEx::ToDropEffect(wxDragResult result)
{
    switch (result) {
    case wxDragCopy: return DROPEFFECT_COPY;
    case wxDragMove: return DROPEFFECT_MOVE;
    case wxDragLink: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
    }
}

wxDragResult COleDropTargetEx::FromDropEffect(LRESULT effect)
{
    // Bits are tested in the order copy, move, link, so an answer with several gives the first: 3
    // (copy and move) becomes a copy.
    if (effect & DROPEFFECT_COPY)
        return wxDragCopy;
    if (effect & DROPEFFECT_MOVE)
        return wxDragMove;
    if (effect & DROPEFFECT_LINK)
        return wxDragLink;
    return wxDragNone;
}

uint32_t COleDropTargetEx::CurrentKeyState()
{
    const wxMouseState state = wxGetMouseState();
    uint32_t keys = 0;
    if (state.LeftIsDown())
        keys |= MK_LBUTTON;
    if (state.RightIsDown())
        keys |= MK_RBUTTON;
    if (state.MiddleIsDown())
        keys |= MK_MBUTTON;
    if (state.ShiftDown())
        keys |= MK_SHIFT;
    if (state.ControlDown())
        keys |= MK_CONTROL;
    if (state.AltDown())
        keys |= MK_ALT;
    return keys;
}

LRESULT COleDropTargetEx::SendInfo(uint32_t msg, COleDropInfo* info)
{
    // A window that is not a message window handles nothing: 0.
    return wnd::Send(wnd::TargetOf(m_window), msg, reinterpret_cast<WPARAM>(info), 0);
}

wxDragResult COleDropTargetEx::OnEnter(wxCoord x, wxCoord y, wxDragResult)
{
    COleDropInfo info;
    info.m_pDataObject = GetDataObject();
    info.m_dwKeyState = CurrentKeyState();
    info.m_point = wxPoint(x, y);
    // info lives on this stack frame; that suffices because the send returns only after the
    // handler has run, but a handler must not keep the pointer.
    return FromDropEffect(SendInfo(WM_DND_DRAGENTER, &info));
}

wxDragResult COleDropTargetEx::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    COleDropInfo info;
    info.m_pDataObject = GetDataObject();
    info.m_dwKeyState = CurrentKeyState();
    info.m_point = wxPoint(x, y);
    return FromDropEffect(SendInfo(WM_DND_DRAGOVER, &info));
}

void COleDropTargetEx::OnLeave()
{
    SendInfo(WM_DND_DRAGLEAVE, nullptr);
}

bool COleDropTargetEx::OnDrop(wxCoord, wxCoord)
{
    // The data arrive only now; the window is asked in OnData, with them.
    return true;
}

wxDragResult COleDropTargetEx::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // Must come before the messages: it fills the data object with the dropped data, which the
    // window reads through m_pDataObject.
    GetData();
    COleDropInfo info;
    info.m_pDataObject = GetDataObject();
    info.m_dropEffect = ToDropEffect(def);
    // Every source may copy; moving is what the toolkit offers besides.
    info.m_dropEffectList = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    info.m_point = wxPoint(x, y);
    const LRESULT answer = SendInfo(WM_DND_DROPEX, &info);
    if (answer != -1)
        return FromDropEffect(answer);

    // A fresh structure, so nothing the first handler wrote into info reaches the second one. The
    // plain message carries no effect list, and its answer only says taken or not; when taken, the
    // effect the toolkit proposed is reported.
    COleDropInfo drop;
    drop.m_pDataObject = GetDataObject();
    drop.m_dropEffect = ToDropEffect(def);
    drop.m_point = wxPoint(x, y);
    return SendInfo(WM_DND_DROP, &drop) != 0 ? def : wxDragNone;
}
