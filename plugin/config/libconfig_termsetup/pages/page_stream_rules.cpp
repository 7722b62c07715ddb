// Stream record, its fields and checks, and the per-channel table.
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace termsetup {
namespace {

// Converts stream settings between the packed bytes of three terminal parameters and the texts and
// list positions the pages show, and checks them on the way back. On a read, the ReadParams
// callback decodes items into the caller's record or table, and LoadStreamRecord turns a record
// into a view. On a save, the view must pass ValidateStream before StoreStreamRecord packs it,
// because storing checks nothing. The per-channel table reuses the same load and check for its
// rows. The two objects below register the parameter ids of pages 3005 and 3007 during static
// initialization.
const PageParamIdsRegistrar kStreamPageIds(3005, "stream", {kParamStream});
const PageParamIdsRegistrar kStreamChannelsPageIds(3007, "stream_channels",
                                                   {kParamStreamPerChannel, kParamAlarmRecordShare});

// The first byte is the most significant: 01 2C gives 1 * 256 + 44 = 300. The result holds 32
// bits, so size must not exceed 4.
uint32_t StreamReadBig(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Fills from the last byte backwards, so 300 in two bytes becomes 01 2C. Bits above the given size
// are dropped.
void StreamWriteBig(uint8_t* bytes, int size, uint32_t value)
{
    for (int i = size - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

StreamFields LoadStream(uint8_t mode, uint8_t resolution, const uint8_t* keyFrame, uint8_t frameRate,
                        const uint8_t* bitRate)
{
    StreamFields f;
    // Modes 0 to 2 are list positions themselves. Anything higher selects the custom entry and
    // shows its number, so 101 gives position 3 with the text "101".
    if (mode < kModeListCustom) {
        f.modePos = mode;
    } else {
        f.modePos = kModeListCustom;
        f.customMode = std::to_wstring(mode);
    }
    // An unknown resolution becomes "no selection", which ValidateStream later refuses, so the
    // operator has to choose one before saving.
    f.resolutionPos = resolution < kResolutionTexts.size() ? resolution : -1;
    // The list starts at 1 frame, so a rate of 25 is position 24; 0 and 31 give no selection.
    f.frameRatePos = (frameRate >= 1 && frameRate <= kFrameRateCount) ? frameRate - 1 : -1;
    // Shown as signed numbers, as the page has always shown them.
    f.keyFrame = std::to_wstring(static_cast<int16_t>(StreamReadBig(keyFrame, 2)));
    // FF FF FF FF shows as "-1", and StoreStream turns that text back into the same four bytes.
    f.bitRate = std::to_wstring(static_cast<int32_t>(StreamReadBig(bitRate, 4)));
    return f;
}

// Expects fields that passed ValidateStream. A missing selection is not caught here: position -1
// would be stored as resolution 255 or frame rate 0. Texts without a number are stored as 0.
void StoreStream(const StreamFields& f, uint8_t& mode, uint8_t& resolution, uint8_t* keyFrame,
                 uint8_t& frameRate, uint8_t* bitRate)
{
    if (f.modePos == kModeListCustom)
        mode = static_cast<uint8_t>(ReadSignedNumber(f.customMode).value_or(0));
    else
        mode = static_cast<uint8_t>(f.modePos);
    resolution = static_cast<uint8_t>(f.resolutionPos);
    frameRate = static_cast<uint8_t>(f.frameRatePos + 1);
    StreamWriteBig(keyFrame, 2, static_cast<uint32_t>(ReadSignedNumber(f.keyFrame).value_or(0)));
    StreamWriteBig(bitRate, 4, static_cast<uint32_t>(ReadSignedNumber(f.bitRate).value_or(0)));
}

bool StreamInRange(const std::wstring& text, long long low, long long high)
{
    // Trailing characters do not fail the check, since "25x" reads as 25; a text without a number
    // does.
    const auto value = ReadSignedNumber(text);
    return value && *value >= low && *value <= high;
}

} // namespace

std::optional<long long> ReadSignedNumber(const std::wstring& text)
{
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(start, &end, 10);
    // wcstoll leaves end at the start when it found no digits, which tells an empty edit from a
    // typed 0. Overflow saturates at the limits of long long, so range checks still refuse it.
    if (end == start)
        return std::nullopt;
    return value;
}

StreamView LoadStreamRecord(const StreamRecord& r)
{
    StreamView view;
    view.live = LoadStream(r.liveMode, r.liveResolution, r.liveKeyFrame, r.liveFrameRate, r.liveBitRate);
    view.stored = LoadStream(r.storedMode, r.storedResolution, r.storedKeyFrame, r.storedFrameRate, r.storedBitRate);
    view.overlay = r.overlay;
    return view;
}

StreamRecord StoreStreamRecord(const StreamView& view)
{
    StreamRecord r{};
    StoreStream(view.live, r.liveMode, r.liveResolution, r.liveKeyFrame, r.liveFrameRate, r.liveBitRate);
    StoreStream(view.stored, r.storedMode, r.storedResolution, r.storedKeyFrame, r.storedFrameRate,
                r.storedBitRate);
    r.overlay = view.overlay;
    return r;
}

// Reports the first failure only. Missing selections of both streams come first, then both key
// frames, then custom modes, so a live custom mode of 99 together with a stored key frame of 0
// points at the stored key frame. The custom text counts only while the custom entry is selected.
std::optional<StreamRefusal> ValidateStream(const StreamView& view)
{
    constexpr int kRefusedText = 18124;
    for (const StreamFields* f : {&view.live, &view.stored}) {
        if (f->modePos < 0 || f->resolutionPos < 0 || f->frameRatePos < 0)
            return StreamRefusal{kRefusedText, StreamFocus::None};
    }
    if (!StreamInRange(view.live.keyFrame, 1, 1000))
        return StreamRefusal{kRefusedText, StreamFocus::LiveKeyFrame};
    if (!StreamInRange(view.stored.keyFrame, 1, 1000))
        return StreamRefusal{kRefusedText, StreamFocus::StoredKeyFrame};
    if (view.live.modePos == kModeListCustom && !StreamInRange(view.live.customMode, 100, 127))
        return StreamRefusal{kRefusedText, StreamFocus::LiveCustomMode};
    if (view.stored.modePos == kModeListCustom && !StreamInRange(view.stored.customMode, 100, 127))
        return StreamRefusal{kRefusedText, StreamFocus::StoredCustomMode};
    return std::nullopt;
}

std::optional<StreamRecord> DecodeStreamRecord(std::span<const uint8_t> value)
{
    // A longer value is accepted and its first 19 bytes are used.
    if (value.size() < sizeof(StreamRecord))
        return std::nullopt;
    StreamRecord r;
    std::memcpy(&r, value.data(), sizeof r);
    return r;
}

std::vector<uint8_t> EncodeStreamRecord(const StreamRecord& record)
{
    // The record consists of bytes alone, so it has no padding and its memory is already the wire
    // layout.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

bool ApplyStreamChannels(std::span<const uint8_t> value, StreamChannelTable& table)
{
    if (value.empty())
        return false;
    // The table holds 8 entries: more in an answer are ignored, never written.
    const size_t taken = std::min(static_cast<size_t>(value[0]), table.entries.size());
    // One count byte plus 20 per entry: a count of 2 needs 41 bytes, a count of 10 is cut to 8 and
    // needs 161. Checking before the copy keeps the table whole on a short value.
    if (value.size() < 1 + taken * sizeof(StreamChannelEntry))
        return false;
    std::memcpy(table.entries.data(), value.data() + 1, taken * sizeof(StreamChannelEntry));
    table.count = static_cast<int>(taken);
    return true;
}

std::optional<StreamRowRefusal> TakeStreamChannelRows(StreamChannelTable& table, int count,
                                                      const std::array<std::wstring, kStreamChannels>& logical)
{
    const int n = std::clamp(count, 0, kStreamChannels);
    // Numbers are collected here first and written to the table after the last row has passed, so
    // a refusal in row 5 does not leave rows 0 to 4 changed.
    std::array<uint8_t, kStreamChannels> numbers{};
    for (int k = 0; k < n; ++k) {
        const size_t row = static_cast<size_t>(k);
        // A number that does not fit the entry's byte is refused, not cut.
        const auto number = ReadSignedNumber(logical[row]);
        if (!number || *number < 1 || *number > 255)
            return StreamRowRefusal{k, StreamRowFault::LogicalChannel};
        // A row the operator enabled but never set up holds no usable stream.
        if (ValidateStream(LoadStreamRecord(table.entries[row].record)))
            return StreamRowRefusal{k, StreamRowFault::Record};
        numbers[row] = static_cast<uint8_t>(*number);
    }
    for (int k = 0; k < n; ++k)
        table.entries[static_cast<size_t>(k)].logical = numbers[static_cast<size_t>(k)];
    // Entries past the count keep their contents, so enabling those rows again brings their
    // records back.
    table.count = n;
    return std::nullopt;
}

int ThresholdFromValue(std::span<const uint8_t> value)
{
    // The length decides the reading: 00 2D is the number 45, while the three characters "045" are
    // parsed as text to the same 45.
    if (value.size() == 1 || value.size() == 2 || value.size() == 4) {
        const uint32_t number = StreamReadBig(value.data(), static_cast<int>(value.size()));
        return number > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(number);
    }
    std::wstring text;
    for (uint8_t byte : value) {
        // A zero byte ends the text, so padding after the digits is ignored. An empty value ends
        // up as 0.
        if (byte == 0)
            break;
        text.push_back(static_cast<wchar_t>(byte));
    }
    const auto number = ReadSignedNumber(text);
    if (!number)
        return 0;
    return static_cast<int>(std::clamp<long long>(*number, INT32_MIN, INT32_MAX));
}

std::vector<uint8_t> BuildStreamChannels(const StreamChannelTable& table)
{
    const int n = std::clamp(table.count, 0, kStreamChannels);
    const size_t entryBytes = static_cast<size_t>(n) * sizeof(StreamChannelEntry);
    // A count of 0 still yields one byte, which announces an empty list.
    std::vector<uint8_t> value(1 + entryBytes);
    value[0] = static_cast<uint8_t>(n);
    if (entryBytes != 0)
        std::memcpy(value.data() + 1, table.entries.data(), entryBytes);
    return value;
}

int ReadStreamRecord(StreamRecord& record)
{
    // The result is that of ReadParams and does not tell whether a record was decoded; a short
    // value leaves the caller's record as it was.
    return ReadParams({kParamStream}, [&](const TermParamItem& item) {
        if (item.id != kParamStream || item.length == 0)
            return;
        if (const auto decoded = DecodeStreamRecord({item.value, item.length}))
            record = *decoded;
    });
}

int WriteStreamRecord(const StreamRecord& record)
{
    const std::vector<uint8_t> value = EncodeStreamRecord(record);
    return WriteParams([&](TermParamWriter& writer) { writer.AppendBytes(kParamStream, value.data(), value.size()); });
}

int ReadStreamChannels(StreamChannelTable& table)
{
    // Both parameters are asked for in one query and applied independently, so a channel list that
    // is too short does not stop the threshold from being taken.
    return ReadParams({kParamStreamPerChannel, kParamAlarmRecordShare}, [&](const TermParamItem& item) {
        if (item.length == 0)
            return;
        if (item.id == kParamStreamPerChannel)
            ApplyStreamChannels({item.value, item.length}, table);
        else if (item.id == kParamAlarmRecordShare)
            table.threshold = ThresholdFromValue({item.value, item.length});
    });
}

// Sends the table and the threshold in one write. The threshold is not range-checked here, so the
// caller must have done that.
int WriteStreamChannels(const StreamChannelTable& table)
{
    const std::vector<uint8_t> channels = BuildStreamChannels(table);
    return WriteParams([&](TermParamWriter& writer) {
        writer.AppendBytes(kParamStreamPerChannel, channels.data(), channels.size());
        writer.AppendU8(kParamAlarmRecordShare, static_cast<uint32_t>(table.threshold));
    });
}

} // namespace termsetup
