// The alarm linkage windows' decisions.
#include "tarvenor/alarm/linkage/alarm_link_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace alarm_link {

namespace {

// Turns a stored action link into control values or a grid row, and edited values back into a
// link. For the setup window, ShowLink fills the controls, Validate checks the edited ones, and
// BuildLink makes the link without checking ranges itself, so Validate has to come first. For the
// grid, RowFromItem and ReadRowIntoItem do the same work, and neither refuses a value. The
// functions share no state; both write-back functions start from the existing record and overwrite
// fields in it.
constexpr uint8_t kSwitchBits = ARM_ACTION_PREVIEW | ARM_ACTION_SOUND | ARM_ACTION_ALARM_WINDOW |
                                ARM_ACTION_MAP_LOCK | ARM_ACTION_RECORD | ARM_ACTION_AUTO_CLOSE |
                                ARM_ACTION_SNAPSHOT;

// The leading decimal value of a text, 0 when it has none (as the edits' read does).
int DecimalOf(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // wcstol skips leading blanks and stops at the first character that is not a digit, so "12s"
    // reads as 12.
    const long value = std::wcstol(begin, &end, 10);
    if (end == begin)
        return 0;
    // Where long has 64 bits, the clamp keeps a huge number at the int limit instead of letting
    // the cast cut off its upper bits.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t ToInt16(int value) { return static_cast<int16_t>(std::clamp(value, INT16_MIN, INT16_MAX)); }

std::wstring Lower(const std::wstring& text)
{
    std::wstring out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](wchar_t c) { return std::towlower(c); });
    return out;
}

uint8_t SetBit(uint8_t bits, uint8_t bit, bool on) { return on ? (bits | bit) : (bits & ~bit); }

} // namespace

// Ticks on channels 1 and 3 give binary 101, which is 5; with a channelCount of 2 the third tick
// is left out and the result is 1.
uint32_t TicksToMask(const ChannelTicks& ticks, int channelCount)
{
    uint32_t mask = 0;
    const int count = EnabledChannelBoxes(channelCount);
    for (int i = 0; i < count; ++i)
        if (ticks[i])
            mask |= 1u << i;
    return mask;
}

// Boxes past the channel count stay unticked even if their bit is set in the mask.
ChannelTicks MaskToTicks(uint32_t mask, int channelCount)
{
    ChannelTicks ticks{};
    const int count = EnabledChannelBoxes(channelCount);
    for (int i = 0; i < count; ++i)
        ticks[i] = (mask >> i) & 1u;
    return ticks;
}

// The clamp also protects the loops over ChannelTicks: a count of 16 is cut to the 12 array
// elements, and a negative count enables none.
int EnabledChannelBoxes(int channelCount) { return std::clamp(channelCount, 0, kChannelBoxes); }

int ShownSnapshotCount(int stored, int maxCount)
{
    return Within(stored, 1, maxCount) ? stored : kDefaultSnapshotCount;
}

int ShownSnapshotInterval(int stored)
{
    return Within(stored, kIntervalMin, kIntervalMax) ? stored : kDefaultSnapshotInterval;
}

LinkControls ShowLink(const _tagArmActionLink& link, int channelCount, int maxSnapshotCount)
{
    const _tagArmActionItemEx& item = link.item;
    LinkControls c;
    c.timeEnabled = link.nTimeEnable != 0;
    c.beginSecond = link.nBeginSecond;
    c.endSecond = link.nEndSecond;
    // Each switch is the masked bit converted to bool, so a set bit gives true whatever its
    // position.
    c.openVideo = item.cAction & ARM_ACTION_PREVIEW;
    c.sound = item.cAction & ARM_ACTION_SOUND;
    c.alarmWindow = item.cAction & ARM_ACTION_ALARM_WINDOW;
    c.mapLock = item.cAction & ARM_ACTION_MAP_LOCK;
    c.record = item.cAction & ARM_ACTION_RECORD;
    c.autoClose = item.cAction & ARM_ACTION_AUTO_CLOSE;
    c.snapshot = item.cAction & ARM_ACTION_SNAPSHOT;
    c.video = MaskToTicks(item.uPreviewChannels, channelCount);
    c.snapshots = MaskToTicks(item.uSnapshotChannels, channelCount);
    c.records = MaskToTicks(item.uRecordChannels, channelCount);
    c.soundFile = SoundFileOf(item);
    // These three numbers are shown as stored, even out of range, while the snapshot numbers below
    // fall back to a default.
    c.playCount = std::to_wstring(item.nSoundCount);
    c.recordSeconds = std::to_wstring(item.sRecordSeconds);
    c.closeSeconds = std::to_wstring(item.sPreviewCloseSeconds);
    c.snapshotCount = std::to_wstring(ShownSnapshotCount(item.sSnapshotCount, maxSnapshotCount));
    c.snapshotInterval = std::to_wstring(ShownSnapshotInterval(item.sSnapshotInterval));
    return c;
}

std::optional<LinkError> Validate(const LinkControls& c, int maxSnapshotCount)
{
    // An empty play count is refused even with the sound off; its range matters only when the
    // sound is on, so "0" passes with the sound off.
    if (c.playCount.empty())
        return LinkError{kTextBadPlayCount, Field::PlayCount};
    if (c.sound) {
        if (c.soundFile.empty())
            return LinkError{kTextNoSoundFile, Field::SoundFile};
        if (!Within(DecimalOf(c.playCount), kPlayCountMin, kPlayCountMax))
            return LinkError{kTextBadPlayCount, Field::PlayCount};
    }
    // The length is tested only while recording is ticked, and the closing time below likewise
    // depends on its own switch.
    if (c.record && !Within(DecimalOf(c.recordSeconds), kRecordMin, kRecordMax))
        return LinkError{kTextBadRecordLength, Field::RecordSeconds, 2, kRecordMin, kRecordMax};
    if (c.autoClose && !Within(DecimalOf(c.closeSeconds), kCloseMin, kCloseMax))
        return LinkError{kTextBadCloseTime, Field::CloseSeconds, 2, kCloseMin, kCloseMax};
    // Unlike the tests above, the two snapshot tests do not depend on a switch: a bad number is
    // refused even when c.snapshot is off.
    if (!Within(DecimalOf(c.snapshotCount), 1, maxSnapshotCount))
        return LinkError{kTextBadSnapshotCount, Field::SnapshotCount, 1, maxSnapshotCount};
    if (!Within(DecimalOf(c.snapshotInterval), kIntervalMin, kIntervalMax))
        return LinkError{kTextBadSnapshotInterval, Field::SnapshotInterval};
    // Equal times pass, but a period running over midnight does not: begin 79200 with end 21600 is
    // refused.
    if (c.timeEnabled && c.endSecond < c.beginSecond)
        return LinkError{kTextBadPeriod, Field::EndTime};
    return std::nullopt;
}

_tagArmActionLink BuildLink(const _tagArmActionLink& current, const LinkControls& c, int channelCount)
{
    _tagArmActionLink link = current;
    link.nTimeEnable = 1;
    link.nBeginSecond = c.beginSecond;
    link.nEndSecond = c.endSecond;
    _tagArmActionItemEx& item = link.item;
    // Bits outside kSwitchBits are carried over from the current item; those inside are decided by
    // the controls alone.
    uint8_t action = item.cAction & ~kSwitchBits;
    action = SetBit(action, ARM_ACTION_PREVIEW, c.openVideo);
    action = SetBit(action, ARM_ACTION_SOUND, c.sound);
    action = SetBit(action, ARM_ACTION_ALARM_WINDOW, c.alarmWindow);
    action = SetBit(action, ARM_ACTION_MAP_LOCK, c.mapLock);
    action = SetBit(action, ARM_ACTION_RECORD, c.record);
    action = SetBit(action, ARM_ACTION_AUTO_CLOSE, c.autoClose);
    action = SetBit(action, ARM_ACTION_SNAPSHOT, c.snapshot);
    item.cAction = action;
    // The masks are built from zero, so bits at or past the enabled channel count end up cleared,
    // unlike in ReadRowIntoItem.
    item.uPreviewChannels = TicksToMask(c.video, channelCount);
    item.uSnapshotChannels = TicksToMask(c.snapshots, channelCount);
    item.uRecordChannels = TicksToMask(c.records, channelCount);
    item.cStreamType = 0;
    SetSoundFile(item, c.soundFile);
    item.nSoundCount = DecimalOf(c.playCount);
    // A number whose switch is off may have skipped its range test in Validate; it is still
    // stored, limited only to what 16 bits hold.
    item.sRecordSeconds = ToInt16(DecimalOf(c.recordSeconds));
    item.sPreviewCloseSeconds = ToInt16(DecimalOf(c.closeSeconds));
    item.sSnapshotCount = ToInt16(DecimalOf(c.snapshotCount));
    item.sSnapshotInterval = ToInt16(DecimalOf(c.snapshotInterval));
    return link;
}

std::vector<_tagArmActionLink> CopiesFor(const _tagArmActionLink& link, const std::vector<int>& vehicleIds)
{
    // Every element starts as a full copy and differs only in nVehicleID. An empty id list gives
    // an empty result, and a repeated id gives a repeated link.
    std::vector<_tagArmActionLink> links(vehicleIds.size(), link);
    for (size_t i = 0; i < vehicleIds.size(); ++i)
        links[i].nVehicleID = vehicleIds[i];
    return links;
}

std::wstring Title(const std::wstring& base, const std::wstring* vehicleName, const std::wstring* typeName)
{
    // A null vehicleName means the base text alone, and typeName is then ignored.
    if (!vehicleName)
        return base;
    std::wstring title = base + L" ---- " + *vehicleName;
    if (typeName)
        title += L"(" + *typeName + L")";
    return title;
}

std::wstring SoundFileOf(const _tagArmActionItemEx& item)
{
    // The length is bounded by the array, so a name filling it without a terminating zero is not
    // read past its end.
    const size_t length = strnlen(item.szSoundFile, sizeof item.szSoundFile);
    return platform::AnsiToWide(std::string_view(item.szSoundFile, length));
}

void SetSoundFile(_tagArmActionItemEx& item, const std::wstring& name)
{
    std::string narrow = platform::WideToAnsi(name);
    if (narrow.size() > static_cast<size_t>(kSoundNameChars))
        narrow.resize(kSoundNameChars);
    // Clearing the whole field first leaves no tail of a longer previous name behind a shorter
    // one.
    std::memset(item.szSoundFile, 0, sizeof item.szSoundFile);
    std::memcpy(item.szSoundFile, narrow.data(), narrow.size());
}

int FindChoice(const std::vector<std::wstring>& choices, const std::wstring& text)
{
    // Both sides are lowered character by character before comparing; if several choices match,
    // the first one wins.
    const std::wstring wanted = Lower(text);
    for (size_t i = 0; i < choices.size(); ++i)
        if (Lower(choices[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

// ---- the grid page

std::array<GridHeader, kGridColumns> GridHeaders()
{
    std::array<GridHeader, kGridColumns> h{};
    h[kColName] = {30002};
    h[kColOpenVideo] = {30012};
    h[kColSnapshot] = {16013};
    h[kColSnapshotCount] = {84700};
    h[kColSnapshotInterval] = {84701};
    for (int i = 0; i < kGridChannels; ++i) {
        // The number tells the four channel columns apart: columns 5 to 8 carry 1 to 4, and so do
        // the video columns 15 to 18.
        h[kColSnapshotChannel1 + i] = {84705, 0, i + 1};
        h[kColVideoChannel1 + i] = {30011, 0, i + 1};
    }
    h[kColSoundFile] = {30010};
    h[kColMapLock] = {30007};
    h[kColSound] = {30013};
    // Shares its first id with the sound column, so the second id is what distinguishes the two
    // headers.
    h[kColPlayCount] = {30013, 30009};
    h[kColRecord] = {30031};
    h[kColRecordSeconds] = {30032};
    h[kColCloseSeconds] = {39032};
    h[kColEnabled] = {30005};
    return h;
}

// These are the same columns whose check state RowFromItem fills; a new check column has to be
// added in both places.
bool IsCheckColumn(int column)
{
    switch (column) {
    case kColOpenVideo:
    case kColSnapshot:
    case kColMapLock:
    case kColSound:
    case kColRecord:
    case kColEnabled: return true;
    default:
        return (column >= kColSnapshotChannel1 && column < kColSnapshotChannel1 + kGridChannels) ||
               (column >= kColVideoChannel1 && column < kColVideoChannel1 + kGridChannels);
    }
}

std::vector<std::wstring> SoundChoices(const std::vector<std::wstring>& files)
{
    // The blank entry must stay first, because RowFromItem falls back to index 0 when an item's
    // file is not in the list.
    std::vector<std::wstring> choices{L" "};
    choices.insert(choices.end(), files.begin(), files.end());
    return choices;
}

std::vector<std::wstring> PlayCountChoices()
{
    std::vector<std::wstring> choices;
    for (int i = kPlayCountMin; i <= kPlayCountMax; ++i)
        choices.push_back(std::to_wstring(i));
    return choices;
}

GridRow RowFromItem(const _tagArmActionItemEx& item, const std::vector<std::wstring>& soundChoices, bool enabled)
{
    GridRow row;
    // -1 marks a cell without a check box. The check columns are overwritten below, and
    // ReadRowIntoItem compares with 1, so -1 and 0 both count as unticked.
    row.check.fill(-1);
    const auto bit = [&](uint8_t b) { return (item.cAction & b) ? 1 : 0; };
    row.check[kColOpenVideo] = bit(ARM_ACTION_PREVIEW);
    row.check[kColSnapshot] = bit(ARM_ACTION_SNAPSHOT);
    row.check[kColMapLock] = bit(ARM_ACTION_MAP_LOCK);
    row.check[kColSound] = bit(ARM_ACTION_SOUND);
    row.check[kColRecord] = bit(ARM_ACTION_RECORD);
    row.check[kColEnabled] = enabled ? 1 : 0;
    for (int i = 0; i < kGridChannels; ++i) {
        row.check[kColSnapshotChannel1 + i] = (item.uSnapshotChannels >> i) & 1u;
        row.check[kColVideoChannel1 + i] = (item.uPreviewChannels >> i) & 1u;
    }
    row.text[kColSnapshotCount] = std::to_wstring(ShownSnapshotCount(item.sSnapshotCount, kGridSnapshotCountMax));
    row.text[kColSnapshotInterval] = std::to_wstring(ShownSnapshotInterval(item.sSnapshotInterval));
    const int sound = FindChoice(soundChoices, SoundFileOf(item));
    // With no choices at all the cell stays empty, which also keeps the fallback to index 0 from
    // reading an empty vector.
    if (!soundChoices.empty())
        row.text[kColSoundFile] = soundChoices[sound >= 0 ? sound : 0];
    // A stored 0 or 11 is shown as "3". Since ReadRowIntoItem stores the cell's text, reading back
    // an untouched row replaces the old number too.
    row.text[kColPlayCount] = Within(item.nSoundCount, kPlayCountMin, kPlayCountMax)
                                  ? std::to_wstring(item.nSoundCount)
                                  : std::to_wstring(kDefaultPlayCount);
    row.text[kColRecordSeconds] = Within(item.sRecordSeconds, kRecordMin, kRecordMax)
                                      ? std::to_wstring(item.sRecordSeconds)
                                      : std::to_wstring(kRecordMin);
    // The grid has no check column for auto-close: "0" in this cell stands for off, and
    // ReadRowIntoItem turns it back into a cleared bit.
    row.text[kColCloseSeconds] =
        (item.cAction & ARM_ACTION_AUTO_CLOSE) ? std::to_wstring(item.sPreviewCloseSeconds) : L"0";
    return row;
}

void ReadRowIntoItem(const GridRow& row, _tagArmActionItemEx& item)
{
    // Starting from the stored bits preserves those without a column here, such as
    // ARM_ACTION_ALARM_WINDOW.
    uint8_t action = item.cAction;
    action = SetBit(action, ARM_ACTION_PREVIEW, row.check[kColOpenVideo] == 1);
    action = SetBit(action, ARM_ACTION_SNAPSHOT, row.check[kColSnapshot] == 1);
    action = SetBit(action, ARM_ACTION_MAP_LOCK, row.check[kColMapLock] == 1);
    action = SetBit(action, ARM_ACTION_SOUND, row.check[kColSound] == 1);
    action = SetBit(action, ARM_ACTION_RECORD, row.check[kColRecord] == 1);
    // The grid shows channels 1-4 only: the stored ticks of higher channels stay.
    constexpr uint32_t kShownChannels = (1u << kGridChannels) - 1;
    // Example: a stored mask of 0x31 (channels 1, 5 and 6) keeps 0x30 here; if only box 2 is
    // ticked, the loop makes it 0x32.
    uint32_t snapshots = item.uSnapshotChannels & ~kShownChannels;
    uint32_t video = item.uPreviewChannels & ~kShownChannels;
    for (int i = 0; i < kGridChannels; ++i) {
        if (row.check[kColSnapshotChannel1 + i] == 1)
            snapshots |= 1u << i;
        if (row.check[kColVideoChannel1 + i] == 1)
            video |= 1u << i;
    }
    item.uSnapshotChannels = snapshots;
    item.uPreviewChannels = video;
    // Cell texts are not checked against the limits, only clamped to 16 bits; text without a
    // leading number becomes 0.
    item.sSnapshotCount = ToInt16(DecimalOf(row.text[kColSnapshotCount]));
    item.sSnapshotInterval = ToInt16(DecimalOf(row.text[kColSnapshotInterval]));
    item.nSoundCount = DecimalOf(row.text[kColPlayCount]);
    item.sRecordSeconds = ToInt16(DecimalOf(row.text[kColRecordSeconds]));
    SetSoundFile(item, row.text[kColSoundFile]);
    item.cStreamType = 0;
    const int close = DecimalOf(row.text[kColCloseSeconds]);
    if (close != 0) {
        action |= ARM_ACTION_AUTO_CLOSE;
        item.sPreviewCloseSeconds = ToInt16(close);
    } else {
        // Only the bit is cleared; sPreviewCloseSeconds keeps its former value while auto-close is
        // off.
        action &= ~ARM_ACTION_AUTO_CLOSE;
    }
    item.cAction = action;
}

// Keeps the rows' order and any repeated types: {5, on}, {7, off}, {9, off} gives 7, 9. With every
// row enabled the list is empty.
std::vector<int32_t> ShieldTypes(const std::vector<std::pair<int32_t, bool>>& typeAndEnabled)
{
    std::vector<int32_t> types;
    for (const auto& [type, enabled] : typeAndEnabled)
        if (!enabled)
            types.push_back(type);
    return types;
}

} // namespace alarm_link
