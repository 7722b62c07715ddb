// The audio/video and night parameter values of the terminal setup pages on
// arbitrary bytes: no decoder reads past the value or writes past its table,
// the per-channel table never takes more than its 8 entries, and what the
// pages would write back stays within one value's 255 bytes.
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A value is at most 255 bytes long; copy it so that a read past it is seen.
    const std::vector<uint8_t> bytes(data, data + (size > 255 ? 255 : size));
    const std::span<const uint8_t> value(bytes);

    termsetup::ChannelKind video;
    termsetup::ChannelKind audio;
    if (termsetup::ApplyChannelList(value, video, audio)) {
        const std::vector<uint8_t> back = termsetup::BuildChannelList(video, video.answerCount, audio, audio.answerCount);
        if (back.size() > 2 + 4 * 16)
            std::abort();
    }

    termsetup::StreamChannelTable table;
    if (termsetup::ApplyStreamChannels(value, table)) {
        if (table.count < 0 || table.count > termsetup::kStreamChannels)
            std::abort();
        if (termsetup::BuildStreamChannels(table).size() != 1 + 20 * static_cast<size_t>(table.count))
            std::abort();
    }
    if (const auto record = termsetup::DecodeStreamRecord(value)) {
        const termsetup::StreamView view = termsetup::LoadStreamRecord(*record);
        (void)termsetup::ValidateStream(view);
        if (termsetup::EncodeStreamRecord(*record).size() != 19)
            std::abort();
    }
    (void)termsetup::ThresholdFromValue(value);

    for (const uint32_t id : {termsetup::kParamNightSpeed, termsetup::kParamNightMovement}) {
        if (const auto answer = termsetup::ReadNightValue(id, value)) {
            for (const auto& time : {answer->start, answer->end}) {
                if (time && (time->hour > 23 || time->minute > 59 || time->second > 59))
                    std::abort();
            }
        }
    }
    return 0;
}
