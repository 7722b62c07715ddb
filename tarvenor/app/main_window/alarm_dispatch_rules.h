#pragma once
// The decisions of alarm dispatch in the main window, without windows: where
// a pushed alarm goes, what a plug-in's handling code asks for, whether an
// alarm action applies at a time of day, which channels a type-4 alarm
// links, the linkage steps of an action item (video, sound, real-time list,
// alarm window, recording countdowns, snapshots) and the check-post prompt's
// device record. The main window carries the steps out.
#include "base/alarm_plugin_records.h"
#include "base/fleet_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace alarm_dispatch {

constexpr int16_t kTypeChannelAlarm = 4;
constexpr int16_t kTypeOnline = 17;
constexpr int16_t kTypePlatform = 113;
constexpr int16_t kSubTypeUserState = 43;
constexpr int16_t kTypeAlarmPicture = 130;
constexpr int16_t kTypePrompt162 = 162;
constexpr int kChannelBits = 12;
constexpr int kMaxRecordings = 64;

constexpr int kPrivilegeVideo = 621;
constexpr int kPrivilegeSound = 622;
constexpr int kPrivilegeRealList = 613;
constexpr int kPrivilegeRecord = 627;

// Where an alarm goes: a platform user's online state to the platform
// messages window, everything else to the alarm plug-ins.
enum class Route { PlatformUserState, Plugins };
Route RouteAlarm(int16_t type, int16_t subType);
// Type 130 (an alarm picture) also goes to every plug-in.
bool IsAlarmPicture(int16_t type);

// The steps of a handling code, in order.
enum class HandleStep {
    OnlineChange,     // 1
    Talkback,         // 2
    PassToPreview,    // 3
    BatchCommand,     // 5
    MediaList,        // 6
    PlatformRequest,  // 7
    LinkageByAction,  // 9, 15: linkage in the time window, event entry, type-162 prompt
    LinkageAlways,    // 10: linkage without time window, event entry
    PostCheckPost,    // 11: a 748-byte copy posted with 0x3500
    EventEntry,       // 12, 13, 14
    DownloadPicture,  // 12
    Prompt162,        // 13
    PluginProcess,    // 15, 16
};
// At most two steps, without allocation (dispatch runs for every alarm).
struct HandleSteps {
    explicit HandleSteps(int code)
    {
        using S = HandleStep;
        struct Row {
            int count;
            HandleStep steps[2];
        };
        static constexpr Row kRows[] = {
            {0, {}},                                    // 0
            {1, {S::OnlineChange}},                     // 1
            {1, {S::Talkback}},                         // 2
            {1, {S::PassToPreview}},                    // 3
            {0, {}},                                    // 4
            {1, {S::BatchCommand}},                     // 5
            {1, {S::MediaList}},                        // 6
            {1, {S::PlatformRequest}},                  // 7
            {0, {}},                                    // 8
            {1, {S::LinkageByAction}},                  // 9
            {1, {S::LinkageAlways}},                    // 10
            {1, {S::PostCheckPost}},                    // 11
            {2, {S::EventEntry, S::DownloadPicture}},   // 12
            {2, {S::EventEntry, S::Prompt162}},         // 13
            {1, {S::EventEntry}},                       // 14
            {2, {S::LinkageByAction, S::PluginProcess}}, // 15
            {1, {S::PluginProcess}},                    // 16
        };
        if (code < 0 || code >= static_cast<int>(std::size(kRows)))
            return;
        count = kRows[code].count;
        steps[0] = kRows[code].steps[0];
        steps[1] = kRows[code].steps[1];
    }
    const HandleStep* begin() const { return steps; }
    const HandleStep* end() const { return steps + count; }
    std::vector<HandleStep> ToVector() const { return {begin(), end()}; }
    HandleStep steps[2] = {};
    int count = 0;
};

// The alarm type an action link is asked for: type 113 asks by its sub-type.
int32_t ActionType(int16_t type, int16_t subType);
// The plug-in answers an end type with its start type: the alarm ends when
// the answered type differs from the one asked for (ActionType).
bool IsLinkageEnd(int16_t type, int16_t subType, int32_t answeredType);
// getDevActionResult: 1 when a plug-in filled the link. The action applies
// when the link is enabled and the second of the day lies in its window
// (both ends included).
bool ActionApplies(int getDevActionResult, const _tagArmActionLink& link, int secondOfDay);
// Type 4: channel n for every set bit n (0..11) of the sub-type, in order;
// any other type: no list.
std::vector<int> LinkedChannels(int16_t type, int16_t subType);
// The item's sound file name (at most 35 bytes, up to its first zero).
std::string SoundFileName(const _tagArmActionItemEx& item);

// What a linkage needs to know besides the action item.
struct LinkageFacts {
    int deviceId = 0;          // vehicle property 1
    int channelCount = 0;      // vehicle property 2
    bool end = false;          // the record's type differs from the link's
    bool privilegeVideo = false;
    bool privilegeSound = false;
    bool privilegeRealList = false;
    bool privilegeRecord = false;
    bool hasPreview = false;
    bool videoAllowed = false; // COMMONVEHICLE_IsEnableOpenVedio
    bool serverV7 = false;
    int recordStream = 0;      // setting 17
    int16_t alarmType = 0;
    int16_t alarmSubType = 0;
    std::vector<int> channels; // the type-4 list; empty: the item's masks
    // Whether a countdown of that name runs.
    std::function<bool(const std::wstring& key)> hasCountdown;
    // The recorder's limit test (true while fewer than 64 recordings run).
    std::function<bool()> recordLimitOk;
};

struct LinkageStep {
    enum Kind {
        OpenVideo,          // channel
        CloseFlaggedVideo,  // channel, stream: the linkage cells of that channel
        CloseVideo,         // channel, stream
        StopSound,
        PlaySound,          // file, count
        AddRealVehicle,
        ShowAlarmWindow,
        StartRecording,     // key, channel, seconds: countdown, then the 0x1409 start record
        ExpireCountdown,    // key: due at once
        StopRecording,      // channel, stream
        Snapshot,           // channel, count, interval
    };
    Kind kind = OpenVideo;
    int channel = 0;
    int stream = 0;
    int seconds = 0;
    int count = 0;
    int interval = 0;
    std::wstring key;
    std::string file;
    bool operator==(const LinkageStep&) const = default;
};
std::vector<LinkageStep> PlanLinkage(const LinkageFacts& facts, const _tagArmActionItemEx& item);

// The check-post prompt's 596-byte device record, from the 748-byte copy of
// the alarm: the 40-byte short text (byte 164), the int32 at byte 152, and
// up to 476 bytes of the long text (byte 428) as far as the copy reaches;
// the rest is zero.
constexpr size_t kCheckPostDeviceRecordSize = 596;
constexpr size_t kCheckPostShortText = 40;
constexpr size_t kCheckPostLongText = 476;
std::array<uint8_t, kCheckPostDeviceRecordSize> BuildCheckPostDeviceRecord(const uint8_t* alarm, size_t size);

// A relation change on a sixth-generation server: the relation of the
// temporary vehicle's own device, made from the vehicle's record, with the
// protocol, maker, disk and fixed-position bytes of the device it replaces.
_tagGPSVehiDevRelation TemporaryDeviceRelation(const _tagGPSDevInfo& vehicle, const _tagGPSVehiDevRelation& existing);

} // namespace alarm_dispatch
