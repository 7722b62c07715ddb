#pragma once
// What the stream parameter pages decide, apart from their windows: the
// 19-byte stream record (parameter 0x0075, and the tail of each per-channel
// entry of 0x0077), its fields as the controls show them, their validation,
// and the per-channel table with the alarm-recording threshold (0x0079).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace termsetup {

inline constexpr uint32_t kParamStream = 0x0075;
inline constexpr uint32_t kParamStreamPerChannel = 0x0077;
inline constexpr uint32_t kParamAlarmRecordShare = 0x0079;

// Stream parameter record; multi-byte numbers big-endian.
struct StreamRecord {
    uint8_t liveMode;           // 0, 1, 2 or a custom mode 100-127
    uint8_t liveResolution;     // position in kResolutionTexts
    uint8_t liveKeyFrame[2];    // frames, 1-1000
    uint8_t liveFrameRate;      // 1-30
    uint8_t liveBitRate[4];     // kbit/s
    uint8_t storedMode;
    uint8_t storedResolution;
    uint8_t storedKeyFrame[2];
    uint8_t storedFrameRate;
    uint8_t storedBitRate[4];
    uint8_t overlay;            // bit i: overlay check box i
};
static_assert(sizeof(StreamRecord) == 19);
static_assert(offsetof(StreamRecord, liveKeyFrame) == 2);
static_assert(offsetof(StreamRecord, liveBitRate) == 5);
static_assert(offsetof(StreamRecord, storedMode) == 9);
static_assert(offsetof(StreamRecord, storedKeyFrame) == 11);
static_assert(offsetof(StreamRecord, storedBitRate) == 14);
static_assert(offsetof(StreamRecord, overlay) == 18);

// Per-channel entry: logical channel number, then a stream record.
struct StreamChannelEntry {
    uint8_t logical;
    StreamRecord record;
};
static_assert(sizeof(StreamChannelEntry) == 20);
static_assert(offsetof(StreamChannelEntry, record) == 1);

inline constexpr std::array<const wchar_t*, 9> kResolutionTexts = {
    L"CIF", L"D1", L"QCIF", L"VGA", L"QVGA", L"720P", L"1080P", L"WD1", L"WCIF"};
inline constexpr int kModeListCustom = 3; // position of the custom entry in a mode list
inline constexpr int kFrameRateCount = 30;

// One stream (live or stored) as its controls show it. -1 = no selection.
struct StreamFields {
    int modePos = -1;
    std::wstring customMode;
    int resolutionPos = -1;
    std::wstring keyFrame;
    int frameRatePos = -1;
    std::wstring bitRate;
};

struct StreamView {
    StreamFields live;
    StreamFields stored;
    uint8_t overlay = 0;
};

// The record as the controls show it (record load).
StreamView LoadStreamRecord(const StreamRecord& record);
// The controls into the record (record store): texts read as signed integers.
StreamRecord StoreStreamRecord(const StreamView& view);

// Which control a refused stream page points at.
enum class StreamFocus { None, LiveKeyFrame, StoredKeyFrame, LiveCustomMode, StoredCustomMode };
struct StreamRefusal {
    int textId;
    StreamFocus focus;
};
// The stream page's checks in their order; no value when accepted.
std::optional<StreamRefusal> ValidateStream(const StreamView& view);

// The record from a 0x0075 value; none for a value shorter than the record.
std::optional<StreamRecord> DecodeStreamRecord(std::span<const uint8_t> value);
std::vector<uint8_t> EncodeStreamRecord(const StreamRecord& record);

inline constexpr int kStreamChannels = 8;

struct StreamChannelTable {
    std::array<StreamChannelEntry, kStreamChannels> entries{};
    int count = 0;     // entries of the last answer, at most 8
    int threshold = 0; // share of the main storage for alarm recordings, 0-99
};

// Takes a 0x0077 value: its count and that many 20-byte entries into the
// table from its start, at most the 8 the table holds (more are ignored). The
// count becomes what was taken. False (nothing changed) for a value shorter
// than the entries it announces (up to 8).
bool ApplyStreamChannels(std::span<const uint8_t> value, StreamChannelTable& table);
// The 0x0077 value: the count, then that many entries.
std::vector<uint8_t> BuildStreamChannels(const StreamChannelTable& table);

// A per-channel row the set refuses: its logical channel number is not
// 1-255, or its stream record would not pass the stream page's checks.
enum class StreamRowFault { LogicalChannel, Record };
struct StreamRowRefusal {
    int row; // 0-7
    StreamRowFault fault;
};
// The operator's rows into the table before a set: count (0-8, the count
// list's choice) becomes the entry count, and the logical channel number of
// each row it enables the first byte of that row's entry. The first enabled
// row that fails refuses, and then the table stays as it was.
std::optional<StreamRowRefusal> TakeStreamChannelRows(StreamChannelTable& table, int count,
                                                      const std::array<std::wstring, kStreamChannels>& logical);

// The threshold from a 0x0079 value: 1, 2 or 4 bytes as a big-endian
// number, any other length as text read as a number (0 when it is none).
int ThresholdFromValue(std::span<const uint8_t> value);

// The stream page's read of 0x0075: 1 when the host's callback succeeded;
// the record changes only for an item that holds a whole record.
int ReadStreamRecord(StreamRecord& record);
int WriteStreamRecord(const StreamRecord& record);
// The per-channel page's read of 0x0077 and 0x0079, and its write.
int ReadStreamChannels(StreamChannelTable& table);
int WriteStreamChannels(const StreamChannelTable& table);

// A signed integer from an edit's text (leading blanks and a sign allowed,
// reading stops at the first other character); none when it holds no number.
std::optional<long long> ReadSignedNumber(const std::wstring& text);

} // namespace termsetup
