#pragma once
// What a drag from the device tree carries: two 32-bit values under the
// clipboard format "V_DEV_CHN_DRAG" (vehicle id, channel) for a channel, or
// "V_DEV_NODE_DRAG" (kind, id) for any other item: 3 vehicle, 1 root,
// 2 group, 4 custom list. Drop targets find the format numbers here.
#include <cstdint>

namespace devpane {

constexpr const char* kChannelDragFormat = "V_DEV_CHN_DRAG";
constexpr const char* kNodeDragFormat = "V_DEV_NODE_DRAG";
// The other two drag formats of the program (video cells, channel groups).
constexpr const char* kVideoDragFormat = "V_VIDEO_DRAG";
constexpr const char* kChnGroupDragFormat = "V_CHN_GROUP_DRAG";

enum class NodeKind : int32_t { Root = 1, Group = 2, Vehicle = 3, CustomList = 4 };

struct DevDrag {
    int32_t format = 0;
    int32_t values[2] = {0, 0};
};

// The format number of a clipboard format name: the same name gives the
// same number for the process's life. Any thread.
int32_t RegisterDragFormat(const char* name);

DevDrag MakeChannelDrag(int vehicleId, int channel);
DevDrag MakeNodeDrag(NodeKind kind, int id);

} // namespace devpane
