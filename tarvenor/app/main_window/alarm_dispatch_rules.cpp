/*
 * Turns alarm fields, action items and gathered facts into plain values that the caller acts on,
 * and keeps no state between calls. The type answered for ActionType decides through IsLinkageEnd
 * whether an alarm starts or ends, and LinkedChannels supplies the channel list; both belong in
 * LinkageFacts before PlanLinkage runs. PlanLinkage then appends steps in a fixed order, asking
 * the two callbacks in the facts about recordings as it goes. The remaining functions copy record
 * fields by byte offset or by member.
 */
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"

#include "base/fleet_relation.h"
#include "libdeskbase/model/helpers/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace alarm_dispatch {

namespace {

// Byte offsets into raw records: the first two follow the layout of _tagArmActionItemEx, the
// others that of the alarm copy. A change of either layout must be matched here.
constexpr size_t kSoundNameOffset = 9;
constexpr size_t kSoundNameBytes = 35;
constexpr size_t kShortTextOffset = 164;
constexpr size_t kPromptValueOffset = 152;
constexpr size_t kLongTextOffset = 428;
constexpr size_t kAlarmCopySize = 748;

} // namespace

Route RouteAlarm(int16_t type, int16_t subType)
{
    return type == kTypePlatform && subType == kSubTypeUserState ? Route::PlatformUserState : Route::Plugins;
}

bool IsAlarmPicture(int16_t type) { return type == kTypeAlarmPicture; }

int32_t ActionType(int16_t type, int16_t subType) { return type == kTypePlatform ? subType : type; }

bool IsLinkageEnd(int16_t type, int16_t subType, int32_t answeredType)
{
    // Type 113 with sub-type 43 asks for 43, so an answer of 43 is a start and any other answer an
    // end.
    return ActionType(type, subType) != answeredType;
}

bool ActionApplies(int getDevActionResult, const _tagArmActionLink& link, int secondOfDay)
{
    return getDevActionResult == 1 && link.nTimeEnable != 0 && secondOfDay >= link.nBeginSecond &&
           secondOfDay <= link.nEndSecond;
}

std::vector<int> LinkedChannels(int16_t type, int16_t subType)
{
    std::vector<int> channels;
    if (type != kTypeChannelAlarm)
        return channels;
    // A sub-type of 5 (bits 0 and 2) gives channels 0 and 2; bits 12 to 15 are ignored.
    const auto bits = static_cast<uint16_t>(subType);
    for (int n = 0; n < kChannelBits; ++n)
        if (bits & (1u << n))
            channels.push_back(n);
    return channels;
}

std::string SoundFileName(const _tagArmActionItemEx& item)
{
    const auto* bytes = reinterpret_cast<const char*>(&item) + kSoundNameOffset;
    // The bound matters because a name that fills all 35 bytes has no terminating zero.
    return std::string(bytes, strnlen(bytes, kSoundNameBytes));
}

// A start with channels {0, 2}, the preview and record bits set and every condition met gives
// OpenVideo 0, OpenVideo 2, StartRecording 0, StartRecording 2. Each section checks its own
// conditions, so one that is refused leaves the others untouched.
std::vector<LinkageStep> PlanLinkage(const LinkageFacts& facts, const _tagArmActionItemEx& item)
{
    std::vector<LinkageStep> steps;
    const uint8_t action = item.cAction;
    const bool hasList = !facts.channels.empty();
    // The returned reference points into the vector and dies with the next add, so a step must be
    // filled in before another is added.
    const auto add = [&steps](LinkageStep::Kind kind) -> LinkageStep& {
        steps.emplace_back();
        steps.back().kind = kind;
        return steps.back();
    };

    // 1. Linked video.
    if (facts.privilegeVideo && (action & ARM_ACTION_PREVIEW) && facts.hasPreview && (facts.end || facts.videoAllowed)) {
        // A channel list replaces the item's preview mask and is not checked against channelCount.
        // Ends get here even when videoAllowed is false, so opened video can still be closed.
        if (hasList) {
            for (const int channel : facts.channels) {
                if (!facts.end) {
                    add(LinkageStep::OpenVideo).channel = channel;
                } else if (item.sPreviewCloseSeconds == 0) {
                    // With a non-zero close time no close step is planned for a listed channel.
                    LinkageStep& step = add(LinkageStep::CloseFlaggedVideo);
                    step.channel = channel;
                    step.stream = facts.recordStream;
                }
            }
        } else {
            // The limit of 32 keeps the shift within the mask's width when a vehicle reports more
            // channels.
            for (int channel = 0; channel < facts.channelCount && channel < 32; ++channel) {
                if (!(item.uPreviewChannels & (1u << channel)))
                    continue;
                if (!facts.end) {
                    add(LinkageStep::OpenVideo).channel = channel;
                } else if (!(action & ARM_ACTION_AUTO_CLOSE)) {
                    LinkageStep& step = add(LinkageStep::CloseVideo);
                    step.channel = channel;
                    step.stream = item.cStreamType;
                }
            }
        }
    }
    // 2. Sound.
    const std::string sound = SoundFileName(item);
    if (facts.privilegeSound && (action & ARM_ACTION_SOUND) && !sound.empty()) {
        // An item without a sound name plans no StopSound either, because the name is tested
        // before the end.
        if (facts.end) {
            add(LinkageStep::StopSound);
        } else {
            LinkageStep& step = add(LinkageStep::PlaySound);
            step.file = sound;
            step.count = item.nSoundCount;
        }
    }
    // 3. Real-time vehicle list; 4. alarm handling window.
    if (facts.privilegeRealList && (action & ARM_ACTION_MAP_LOCK) && !facts.end)
        add(LinkageStep::AddRealVehicle);
    if (facts.serverV7 && (action & ARM_ACTION_ALARM_WINDOW) && !facts.end)
        add(LinkageStep::ShowAlarmWindow);
    // 5. Recording, each channel keyed by its stream key.
    if (facts.privilegeRecord && (action & ARM_ACTION_RECORD)) {
        std::vector<int> channels = facts.channels;
        if (!hasList)
            for (int channel = 0; channel < kChannelBits; ++channel)
                if (item.uRecordChannels & (1u << channel))
                    channels.push_back(channel);
        for (const int channel : channels) {
            const std::wstring key = GetVRKey(facts.deviceId, channel, facts.recordStream);
            // Without a callback no countdown counts as running.
            const bool running = facts.hasCountdown && facts.hasCountdown(key);
            if (!facts.end) {
                // Only listed channels ask the limit, and a refusal skips just that channel; a
                // missing callback counts as room.
                if (hasList && facts.recordLimitOk && !facts.recordLimitOk())
                    continue;
                LinkageStep& step = add(LinkageStep::StartRecording);
                step.key = key;
                step.channel = channel;
                step.seconds = item.sRecordSeconds;
            } else if (hasList) {
                // A listed channel with a running countdown records on until it expires.
                if (!running) {
                    LinkageStep& step = add(LinkageStep::StopRecording);
                    step.channel = channel;
                    step.stream = facts.recordStream;
                }
            } else {
                // Masked channels stop at once, unlike listed ones: a running countdown is expired
                // first, and the stop follows whether or not one ran.
                if (running)
                    add(LinkageStep::ExpireCountdown).key = key;
                LinkageStep& step = add(LinkageStep::StopRecording);
                step.channel = channel;
                step.stream = facts.recordStream;
            }
        }
    }
    // 6. Snapshots.
    if ((action & ARM_ACTION_SNAPSHOT) && !facts.end) {
        // Snapshots go by the item's mask even when the alarm brought a channel list.
        for (int channel = 0; channel < kChannelBits; ++channel) {
            if (!(item.uSnapshotChannels & (1u << channel)))
                continue;
            LinkageStep& step = add(LinkageStep::Snapshot);
            step.channel = channel;
            step.count = item.sSnapshotCount;
            step.interval = item.sSnapshotInterval;
        }
    }
    return steps;
}

std::array<uint8_t, kCheckPostDeviceRecordSize> BuildCheckPostDeviceRecord(const uint8_t* alarm, size_t size)
{
    // Zero-filled from the start, so null or short input leaves zeros wherever nothing is copied.
    std::array<uint8_t, kCheckPostDeviceRecordSize> record{};
    if (alarm == nullptr)
        return record;
    // Only the alarm copy is read, never past its 748 bytes.
    const size_t available = std::min(size, kAlarmCopySize);
    // The early return also keeps available - from from wrapping around. With size 500 the long
    // text at 428 yields 72 bytes.
    const auto copy = [&](size_t from, size_t to, size_t length) {
        if (from >= available)
            return;
        std::memcpy(record.data() + to, alarm + from, std::min(length, available - from));
    };
    copy(kShortTextOffset, 0, kCheckPostShortText);
    copy(kPromptValueOffset, kCheckPostShortText, sizeof(int32_t));
    // Lands at byte 44. Even a full alarm has only 748 - 428 = 320 bytes here, so the record stays
    // zero from byte 364 on.
    copy(kLongTextOffset, kCheckPostShortText + sizeof(int32_t), kCheckPostLongText);
    return record;
}

_tagGPSVehiDevRelation TemporaryDeviceRelation(const _tagGPSDevInfo& vehicle, const _tagGPSVehiDevRelation& existing)
{
    _tagGPSVehiDevRelation relation = MakeRelationFromVehicle(vehicle);
    // These five must be set after MakeRelationFromVehicle, whose result they overwrite;
    // everything else stays as made from the vehicle.
    relation.cProtocol = existing.cProtocol;
    relation.cFactoryType = existing.cFactoryType;
    relation.cDiskType = existing.cDiskType;
    relation.cFixGps1 = existing.cFixGps1;
    relation.cFixGps2 = existing.cFixGps2;
    return relation;
}

} // namespace alarm_dispatch
