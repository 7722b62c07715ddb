#pragma once
// A device tree node dropped on a file sending or upgrade window: the drag
// carries two int32 {kind, id}. Kind 3 names a vehicle here: each of its
// devices is handed on as (3, device id); any other kind as it came.
#include "controls/window/message_window.h"

#include <wx/dialog.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class COleDropTargetEx;
class wxDataObjectComposite;

namespace file_windows {

class CNodeDrop {
public:
    using Handler = std::function<void(int kind, int id)>;

    // Registers the drop target on the window and answers its drag messages.
    void Register(wnd::CMessageWindowT<wxDialog>* window, Handler handler);
    // What a drop hands over: 1 when taken.
    int32_t DropBytes(const void* data, size_t size);

private:
    Handler m_handler;
    wxDataObjectComposite* m_data = nullptr; // owned by the drop target
    COleDropTargetEx* m_target = nullptr;    // owned by the window
    uint32_t m_format = 0;
};

} // namespace file_windows
