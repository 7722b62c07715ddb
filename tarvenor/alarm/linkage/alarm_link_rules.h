#pragma once
// What the alarm linkage windows decide, without a display: an action link
// shown as control values and read back, the checks before storing with
// their language ids, the setup window's title, the grid page's cell texts
// and their read-back, and the shield list from the unticked grid rows.
#include "base/alarm_plugin_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace alarm_link {

constexpr int kChannelBoxes = 12;

// Language ids.
constexpr int kTextTitle = 30001;
constexpr int kTextAskSave = 30020;
constexpr int kTextBadPlayCount = 30021;
constexpr int kTextBadPeriod = 30026;
constexpr int kTextBadRecordLength = 30033;
constexpr int kTextNoSoundFile = 30052;
constexpr int kTextBadCloseTime = 39030;
constexpr int kTextBadSnapshotCount = 84702;
constexpr int kTextBadSnapshotInterval = 84703;
constexpr int kTextSaved = 10010;
constexpr int kTextShieldFailed = 69002;

// Limits of the item's numbers.
constexpr int kPlayCountMin = 1, kPlayCountMax = 10;
constexpr int kRecordMin = 30, kRecordMax = 1800;
constexpr int kCloseMin = 5, kCloseMax = 1800;
constexpr int kIntervalMin = 1, kIntervalMax = 30;
constexpr int kDefaultSnapshotCount = 3;
constexpr int kDefaultSnapshotInterval = 5;
constexpr int kDefaultPlayCount = 3;
constexpr int kGridSnapshotCountMax = 15; // the grid shows stored counts up to this
constexpr int kSoundNameChars = 31;

using ChannelTicks = std::array<bool, kChannelBoxes>;

// The setup window's action controls.
struct LinkControls {
    bool timeEnabled = true;
    int beginSecond = 0;
    int endSecond = 0;
    bool openVideo = false;
    bool autoClose = false;
    bool snapshot = false;
    bool sound = false;
    bool record = false;
    bool mapLock = false;
    bool alarmWindow = false;
    ChannelTicks video{};
    ChannelTicks snapshots{};
    ChannelTicks records{};
    std::wstring soundFile;
    std::wstring playCount;
    std::wstring recordSeconds;
    std::wstring closeSeconds;
    std::wstring snapshotCount;
    std::wstring snapshotInterval;
};

// The control that gets the focus when a check fails.
enum class Field { PlayCount, SoundFile, RecordSeconds, CloseSeconds, SnapshotCount, SnapshotInterval, EndTime };

struct LinkError {
    int textId = 0;
    Field focus = Field::PlayCount;
    // Format arguments of the text (COMMON_AfxFormatStringInt2), when it has two.
    int argCount = 0;
    int arg1 = 0;
    int arg2 = 0;
};

// Bit i of the mask = channel i + 1; channels at or past the count stay out.
uint32_t TicksToMask(const ChannelTicks& ticks, int channelCount);
ChannelTicks MaskToTicks(uint32_t mask, int channelCount);
// How many channel boxes of a row are enabled.
int EnabledChannelBoxes(int channelCount);

// The snapshot count shown: the stored value within 1..maxCount, else 3.
int ShownSnapshotCount(int stored, int maxCount);
// The interval shown: the stored value within 1..30, else 5.
int ShownSnapshotInterval(int stored);

// The controls for a link of a vehicle with channelCount channels.
LinkControls ShowLink(const _tagArmActionLink& link, int channelCount, int maxSnapshotCount);

// The first failed check in the window's order, or none.
std::optional<LinkError> Validate(const LinkControls& controls, int maxSnapshotCount);

// The link to store: current with enabled = 1, the period and the item from
// the controls; the item's other bytes stay as delivered.
_tagArmActionLink BuildLink(const _tagArmActionLink& current, const LinkControls& controls, int channelCount);

// One copy of link per vehicle id.
std::vector<_tagArmActionLink> CopiesFor(const _tagArmActionLink& link, const std::vector<int>& vehicleIds);

// "%s ---- %s(%s)", "%s ---- %s" or the base text alone.
std::wstring Title(const std::wstring& base, const std::wstring* vehicleName, const std::wstring* typeName);

// The sound file name of an item, and setting it (narrow, at most 31 characters).
std::wstring SoundFileOf(const _tagArmActionItemEx& item);
void SetSoundFile(_tagArmActionItemEx& item, const std::wstring& name);

// The index of the choice equal to text (case-insensitive), or -1.
int FindChoice(const std::vector<std::wstring>& choices, const std::wstring& text);

// ---- the grid page

enum GridColumn : int {
    kColName = 0,
    kColOpenVideo = 1,
    kColSnapshot = 2,
    kColSnapshotCount = 3,
    kColSnapshotInterval = 4,
    kColSnapshotChannel1 = 5, // 5..8
    kColSoundFile = 9,
    kColMapLock = 10,
    kColSound = 11,
    kColPlayCount = 12,
    kColRecord = 13,
    kColRecordSeconds = 14,
    kColVideoChannel1 = 15, // 15..18
    kColCloseSeconds = 19,
    kColEnabled = 20,
    kGridColumns = 21,
};
constexpr int kGridChannels = 4;

// One grid row: check states (columns with a check box) and cell texts.
struct GridRow {
    std::array<int, kGridColumns> check{};
    std::array<std::wstring, kGridColumns> text{};
};

// Header language ids; a second id or number follows where the header has two parts.
struct GridHeader {
    int textId = 0;
    int secondTextId = 0; // 0: none
    int number = 0;       // 0: none, else "1" to "4"
};
std::array<GridHeader, kGridColumns> GridHeaders();
bool IsCheckColumn(int column);

// The sound choices: " " then the files; the play-count choices "1".."10".
std::vector<std::wstring> SoundChoices(const std::vector<std::wstring>& files);
std::vector<std::wstring> PlayCountChoices();

// The row of an item; the sound cell holds the matching choice (or the
// first, " "), the play count the matching choice or "3".
GridRow RowFromItem(const _tagArmActionItemEx& item, const std::vector<std::wstring>& soundChoices, bool enabled);
// Reads the row into the item; other item fields stay.
void ReadRowIntoItem(const GridRow& row, _tagArmActionItemEx& item);

// The alarm types of the rows whose column 20 is unticked.
std::vector<int32_t> ShieldTypes(const std::vector<std::pair<int32_t, bool>>& typeAndEnabled);

} // namespace alarm_link
