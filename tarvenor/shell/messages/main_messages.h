#pragma once
// Window messages of the main program: the numbers the main window takes,
// the shell-level messages to other windows (numbers are per receiver), and
// the records the main window's messages carry. Payloads travel in the
// window layer's owners (controls/window/message_payload.h): a heap copy
// posted with a message belongs to the receiver once the post succeeded,
// to the sender when it failed; a server-library message is given back with
// its release function; a sent payload stays the sender's.
#include "controls/window/message_payload.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mainmsg {

// Taken by the main window.
enum MainWindowMessage : uint32_t {
    UM_SERVER_MSG = 0x506,      // wParam 0; payload: server message handle (released after handling)
    UM_DOWNLOAD_ENDED = 0x7e9,  // wParam 1 (ended after an error) or 3 (completed)
    UM_LOGIN_STATE = 0x1400,    // wParam state code
    UM_START_VOIP = 0x1406,     // wParam device id
    UM_LINKAGE_RECORD = 0x1409, // sent; payload: LinkageRecord (stays the sender's)
    UM_DEVICE_NOTIFY = 0x1410,  // wParam DeviceNotifyKind; payload: heap copy of the record
    UM_CONFIRM_EXIT = 0x1655,   // wParam 0 close without asking, other ask first
    UM_ALARM_RECORD = 0x3500,   // payload: heap copy of a 748-byte alarm record
    MM_MCINOTIFY = 0x3B9,       // wParam notification code (alarm sound replay)
    WM_COMMAND = 0x111,         // wParam command id (MainWindowCommand), as hot keys post it
    WM_HOTKEY = 0x312,          // wParam hot-key id: the record's message is posted
};

// Kinds of UM_DEVICE_NOTIFY.
enum DeviceNotifyKind : uint32_t {
    NOTIFY_ALARM = 0x1402,
    NOTIFY_RELATION_CHANGE = 0x1407,
    NOTIFY_ALARM_132 = 0x1411,
    NOTIFY_PLATFORM_RECORD = 0x1412,
};

// Command ids the main window takes.
enum MainWindowCommand : uint32_t {
    CMD_TOGGLE_EVENT_PANEL = 32941,
    CMD_CUSTOMISATION_TOOL = 33307,
    CMD_CHANNEL_POLLING = 32943,   // a preview page's polling command
};

// Shell-level messages to other windows (each receiver's own numbers).
enum ShellMessage : uint32_t {
    UM_LOGIN_RESULT = 0x1400,      // login window: wParam login result
    UM_LOAD_STEP = 0x1401,         // login window: wParam 0 done, 2 failed
    UM_LOGIN_DONE = 0x4401,        // work area, at a successful login
    UM_EVENT_PANE_START = 0x1652,  // event pane, end of the post-login start
    UM_SNAPSHOT_FAILED = 0x165E,   // event pane: wParam device id, lParam channel
    UM_VEHICLE_ONLINE = 0x165D,    // device pane: heap device id text, lParam online flag
    UM_EVENT_ADD = 0x500,          // event pane: pooled event row
    UM_DOWNLOAD_RELAY = 0x7ea,     // event pane: wParam 1 or 3 (relayed UM_DOWNLOAD_ENDED)
    UM_MAP_COMMAND = 0x2408,       // map panes: wParam 15 on a full-screen change
};

// Login-state codes of UM_LOGIN_STATE after login.
enum LoginStateCode : int {
    LOGIN_STATE_LINK_RESTORED = 0,
    LOGIN_STATE_LINK_LOST = 2,
};
// The server ended the session: the main window closes without a question.
bool IsSessionEndCode(int code);

// Timer ids of the main window.
enum MainWindowTimer : uint32_t {
    TIMER_UPDATER = 1,
    TIMER_SNAPSHOT_QUEUE = 17,
    TIMER_UNUSED_34 = 34,
    TIMER_AUTO_OPEN_VIDEO = 35,
    TIMER_ALARM_CENTRE = 36,
    TIMER_CLOSE_WHEN_IDLE = 48,
    TIMER_IO_ALARM_STATUS = 49,
    TIMER_CHECKPOST_VOICE = 50,
    TIMER_IGNORED = 4095,
};

// Linkage recording record, sent with UM_LINKAGE_RECORD (20 bytes).
#pragma pack(push, 1)
struct LinkageRecord {
    int32_t deviceId;
    int32_t channel;     // 0-based
    int32_t seconds;     // length, or for a stop the countdown period / 1000
    int32_t stop;        // 0 recording starts, 1 recording stops
    int16_t alarmType;
    int16_t alarmSubType;
};
#pragma pack(pop)
static_assert(sizeof(LinkageRecord) == 20);
static_assert(offsetof(LinkageRecord, seconds) == 8);
static_assert(offsetof(LinkageRecord, alarmType) == 16);
static_assert(offsetof(LinkageRecord, alarmSubType) == 18);

// Alarm record as the subscription hands it over (at least 748 bytes).
constexpr std::size_t kAlarmRecordSize = 748;
// A check-post list entry: the alarm record at its start, zero-filled.
constexpr std::size_t kCheckPostEntrySize = 1008;
// The camera pane's voice call to a device that asked for one.
constexpr int kVoipCallMode = 2;
constexpr int kVoipCallChannel = 98;
// The hot key that opens the customisation tool after a login to a test server.
constexpr int32_t kHotKeyCustomisationTool = 4099;
constexpr int32_t kVirtualKeyF1 = 0x70;
constexpr std::size_t kRelationRecordSize = 672;

// The bytes of a record copy are counted while they live, so that a test
// sees a copy freed (the program is not in the sanitizer build).
struct RecordBytesDelete {
    void operator()(unsigned char* bytes) const;
};

// A heap copy of a record of raw bytes, as UM_DEVICE_NOTIFY and
// UM_ALARM_RECORD carry it.
struct RecordCopy {
    uint32_t kind = 0;
    std::size_t size = 0;
    std::unique_ptr<unsigned char[], RecordBytesDelete> bytes;
};
// A copy of size bytes, all zero; without bytes when size is 0.
RecordCopy MakeRecordCopy(uint32_t kind, std::size_t size);
wnd::MessagePayload MakeRecordPayload(uint32_t kind, const void* data, std::size_t size);
// Byte blocks of record copies alive in the process.
std::size_t LiveRecordCopies();

// Splits a stream key "device-channel-stream" into its three numbers;
// false unless it holds exactly three decimal integers.
bool SplitStreamKey(const std::wstring& key, int& device, int& channel, int& stream);

} // namespace mainmsg
