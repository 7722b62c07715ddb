#pragma once
// One row of the event pane's real-time event list and the process-wide pool
// its rows come from and go back to.
#include "base/obj_pool.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// Event kinds the event pane tells apart; every other kind is a plain row.
enum EventKind : uint32_t {
    EVENT_LINK_LOST = 101,
    EVENT_LINK_RESTORED = 102,
    EVENT_DEVICE_CHANGE = 103,
    EVENT_NOTICE = 104,          // notices of many senders, platform requests and messages
    EVENT_PLATFORM_USER = 106,   // carries a platform user id
};

struct _tagEventInfo {
    SYSTEMTIME time{};           // local time of the event
    uint32_t kind = 0;
    std::wstring text;
    int32_t warn = 0;            // non-zero: the row is marked
    int32_t id = 0;              // kind 106: the platform user id
};

// The pool of event rows: grows by one, keeps at most 1024 free rows when it
// trims itself. Any thread may take and return rows.
CObjPool<_tagEventInfo>& EventPool();
