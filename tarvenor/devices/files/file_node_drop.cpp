// Device tree nodes dropped on the file sending and upgrade windows.
#include "tarvenor/devices/files/file_node_drop.h"

#include "controls/dialogs/ole_drop_target.h"
#include "controls/window/clipboard_formats.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"

#include <wx/dnd.h>

#include <cstring>

namespace file_windows {

// Takes device tree nodes dropped on a window and hands them to a handler as (kind, id) pairs.
// Register ties one private clipboard format to the window's drop target and answers the drag
// messages; a drop then runs through DropBytes, which decodes the bytes and calls the handler. The
// message handlers capture this object, so it must live as long as the window can receive drag
// messages.
void CNodeDrop::Register(wnd::CMessageWindowT<wxDialog>* window, Handler handler)
{
    m_handler = std::move(handler);
    m_format = RegisterClipboardFormat(devpane::kNodeDragFormat);
    m_data = new wxDataObjectComposite;
    m_data->Add(new wxCustomDataObject(ClipboardDataFormat(m_format)), true);
    m_target = COleDropTargetEx::Register(window, m_data);
    auto answer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Only the node format gets the copy effect; other data shows as not droppable.
        const bool node = m_target && m_target->GetMatchingPair() == ClipboardDataFormat(m_format);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    };
    window->OnMessage(WM_DND_DRAGENTER, answer);
    window->OnMessage(WM_DND_DRAGOVER, answer);
    window->OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        const auto* info = reinterpret_cast<const COleDropInfo*>(w);
        if (!info || !m_data)
            return LRESULT(0);
        const auto* custom = dynamic_cast<const wxCustomDataObject*>(m_data->GetObject(m_data->GetReceivedFormat()));
        if (!custom)
            return LRESULT(0);
        return LRESULT(DropBytes(custom->GetData(), custom->GetSize()));
    });
    // In MFC, -1 from OnDropEx leaves the drop to the ordinary drop step, here WM_DND_DROP.
    window->OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    window->OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

int32_t CNodeDrop::DropBytes(const void* data, size_t size)
{
    int32_t values[2] = {0, 0};
    // Data that is missing or shorter than 8 bytes leaves {0, 0}, which still reaches the handler.
    if (data && size >= sizeof values)
        std::memcpy(values, data, sizeof values);
    if (!m_handler)
        return 1;
    // With vehicle 17 holding devices 40 and 41, {3, 17} gives the calls (3, 40) and (3, 41),
    // while {2, 5} passes through as (2, 5).
    if (values[0] == 3) {
        for (int device : VehicleDevices(values[1]))
            m_handler(3, device);
    } else {
        m_handler(values[0], values[1]);
    }
    return 1;
}

} // namespace file_windows
