// Drag data of the device tree and the process's clipboard format numbers.
#include "tarvenor/fleet/device_pane/dev_drag.h"

#include <map>
#include <mutex>
#include <string>

namespace devpane {

int32_t RegisterDragFormat(const char* name)
{
    // Numbers above the predefined formats, as registered formats have.
    static std::mutex lock;
    static std::map<std::string, int32_t> formats;
    std::lock_guard<std::mutex> guard(lock);
    const auto [it, added] = formats.emplace(name ? name : "", 0);
    if (added)
        it->second = 0xC000 + static_cast<int32_t>(formats.size()) - 1;
    return it->second;
}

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
