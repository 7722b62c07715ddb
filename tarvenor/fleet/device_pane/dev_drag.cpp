// Drag data of the device tree and the process's clipboard format numbers.
#include "tarvenor/fleet/device_pane/dev_drag.h"

#include "controls/window/clipboard_formats.h"


namespace devpane {

int32_t RegisterDragFormat(const char* name) { return static_cast<int32_t>(RegisterClipboardFormat(name)); }

DevDrag MakeChannelDrag(int vehicleId, int channel)
{
    DevDrag drag;
    drag.format = RegisterDragFormat(kChannelDragFormat);
    drag.values[0] = vehicleId;
    drag.values[1] = channel;
    return drag;
}

DevDrag MakeNodeDrag(NodeKind kind, int id)
{
    DevDrag drag;
    drag.format = RegisterDragFormat(kNodeDragFormat);
    drag.values[0] = static_cast<int32_t>(kind);
    drag.values[1] = kind == NodeKind::Root ? 0 : id;
    return drag;
}

} // namespace devpane
