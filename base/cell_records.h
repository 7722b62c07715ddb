#pragma once
// The records of the video cells: the saved channel of a cell (file
// "real_<page>_<cell>" of the user's Preview folder) and the three drag
// payloads dropped on a cell. Layouts of the 32-bit Windows build.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The saved channel: 12 bytes.
struct _tagCellSavedChannel {
    int32_t nVehicleId;
    int32_t nChannel;
    int32_t nMainStream; // 1 main stream, 0 sub stream
};
static_assert(sizeof(_tagCellSavedChannel) == 12);
static_assert(offsetof(_tagCellSavedChannel, nVehicleId) == 0);
static_assert(offsetof(_tagCellSavedChannel, nChannel) == 4);
static_assert(offsetof(_tagCellSavedChannel, nMainStream) == 8);

// "V_DEV_CHN_DRAG": a vehicle channel dragged from the device tree.
struct _tagDevChnDrag {
    int32_t nVehicleId;
    int32_t nChannel;
};
static_assert(sizeof(_tagDevChnDrag) == 8);
static_assert(offsetof(_tagDevChnDrag, nChannel) == 4);

// "V_VIDEO_DRAG": a cell dragged to another; 20 bytes, the rest unused.
struct _tagVideoDrag {
    int32_t nReserved0;
    int32_t nReserved1;
    int32_t nCellIndex; // 8
    int32_t nReserved3;
    int32_t nPaneMode;  // 16
};
static_assert(sizeof(_tagVideoDrag) == 20);
static_assert(offsetof(_tagVideoDrag, nCellIndex) == 8);
static_assert(offsetof(_tagVideoDrag, nPaneMode) == 16);

// "V_CHN_GROUP_DRAG": a channel group's name, narrow text of the system code
// page, zero-terminated within its 32 bytes (or filling them).
struct _tagChnGroupDrag {
    char szName[32];
};
static_assert(sizeof(_tagChnGroupDrag) == 32);

#pragma pack(pop)
