/*
 * Turns stored video settings into what the page shows, and what the page shows back into a list
 * of writes. ReadStored takes the raw values from the store, and Open derives the visible rows,
 * the lists and the selected entries from them. Save checks the entered values against fresh
 * stored ones and returns either a refusal or the writes with flags for the follow-up steps. Apart
 * from ReadStored nothing here touches the store: the caller applies the writes. Both directions
 * build their lists with the same functions, so an index shown at opening means the same entry at
 * saving.
 */
#include "tarvenor/shell/settings/dlg_sys_video_rules.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

namespace sys_video_rules {

using settings_rules::DataAt;
using settings_rules::kTextMinutes;
using settings_rules::kTextNever;
using settings_rules::ParseDigits;

namespace {

constexpr int kTextViews4 = 82303;
constexpr int kTextViews6 = 82300;
constexpr int kTextViews8 = 27095;
constexpr int kTextViews10 = 82301;

// Both ends belong to the range: for the delays 2 and 20 pass, 1 and 21 do not. A missing value,
// from text that gave no number, counts as outside.
bool InRange(const std::optional<int>& value, int low, int high)
{
    return value && *value >= low && *value <= high;
}

// Corrects only what is shown; the store keeps its value until a save. With the fallbacks Open
// passes, a stored minimum of 1 shows as 2 and a stored maximum of 25 as 20.
int ShownDelay(int stored, int fallback)
{
    return stored >= kDelayMin && stored <= kDelayMax ? stored : fallback;
}

// Reads the number at the start of the text: "12abc" gives 12, text without one gives 0, which
// ShownDelay then replaces. Clamping keeps a very long number from wrapping in the cast to int.
int LeadingInt(const std::wstring& text)
{
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Position and data must stay equal, since Save writes the selected index itself as the stored
// value.
ListItems StreamList() { return {{kTextSubStream, -1, {}, 0}, {kTextMainStream, -1, {}, 1}}; }

// The data is in seconds. Edition 0 gets the eight entries from 3 to 10 minutes (180 to 600);
// other editions with a list get fifteen, with "never" and 1 and 2 minutes in front and 15 to 60
// minutes behind.
ListItems CloseTimeList(const Editions& editions)
{
    ListItems items;
    if (editions.Is(3))
        return items;
    const bool full = !editions.Is(0);
    if (full) {
        items.push_back({kTextNever, -1, {}, 0});
        items.push_back({kTextMinutes, 1, {}, 60});
        items.push_back({kTextMinutes, 2, {}, 120});
    }
    for (int minutes = 3; minutes <= 10; ++minutes)
        items.push_back({kTextMinutes, minutes, {}, minutes * 60});
    if (full) {
        for (int minutes : {15, 30, 45, 60})
            items.push_back({kTextMinutes, minutes, {}, minutes * 60});
    }
    return items;
}

ListItems ViewCountList()
{
    return {{kTextViews4, -1, {}, 4}, {kTextViews6, -1, {}, 6}, {kTextViews8, -1, {}, 8}, {kTextViews10, -1, {}, 10}};
}

// In the full list 300 seconds is index 5. A stored 90 matches no entry and gives index 0, which
// is "never" there but 3 minutes in edition 0.
int CloseTimeIndex(const ListItems& list, int seconds)
{
    if (list.empty())
        return -1;
    const int index = settings_rules::FindByData(list, seconds);
    return index < 0 ? 0 : index;
}

// The list is never empty, so the result is a valid index, and Open uses it as a subscript without
// a check.
int ViewCountIndex(int viewCount)
{
    const int index = settings_rules::FindByData(ViewCountList(), viewCount);
    return index < 0 ? 0 : index;
}

// The two delays are read as text and parsed here; the other values come as integers.
Stored ReadStored(CConfigPelquinINI& store)
{
    Stored s;
    s.dragMainStream = store.ReadIniInt(INI_ID_DRAGMAINSTREAM);
    // The store answers its default outside 2..20; the page shows 2 or 20 there.
    s.delayMin = LeadingInt(store.ReadIniStr(INI_ID_DELAYMINSEC));
    s.delayMax = LeadingInt(store.ReadIniStr(INI_ID_DELAYMAXSEC));
    s.polling = store.ReadIniInt(INI_ID_POLLING);
    s.voiceClose = store.ReadIniInt(INI_ID_VOCIE_CLOSE);
    s.videoClose = store.ReadIniInt(INI_ID_VIDEO_COLSE);
    s.videoAutoClose = store.ReadIniInt(INI_ID_VIDEO_AUTO_COLSE);
    s.viewCount = store.ReadIniInt(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM);
    s.rgb16 = store.ReadIniInt(INI_ID_DDRAWRGB16);
    s.soundOpen = store.ReadIniInt(INI_ID_SOUND_OPEN);
    s.savePicture = store.ReadIniInt(INI_ID_IS_SAVE_PIC);
    s.watermark = store.ReadIniInt(INI_ID_WATER_DATA_WATER);
    s.openVideo = store.ReadIniInt(INI_ID_OPEN_VIDEO);
    s.forceDdraw = store.ReadIniInt(INI_ID_IS_FORCE_DDRAW);
    return s;
}

std::array<bool, kRowCount> VisibleRows(const Context& context)
{
    std::array<bool, kRowCount> rows;
    // The array starts without defined values, so it is filled first; the conditions below only
    // hide rows.
    rows.fill(true);
    if (context.editions.Is(16))
        rows[kRowSavePicture] = false;
    if (context.editions.Is(3)) {
        rows[kRowVoiceClose] = false;
        rows[kRowVideoClose] = false;
        rows[kRowVideoAutoClose] = false;
    }
    if (!context.ddrawSupported)
        rows[kRowForceDdraw] = false;
    return rows;
}

Opening Open(const Context& context, const Stored& stored)
{
    Opening opening;
    opening.rows = VisibleRows(context);
    opening.closeTimes = CloseTimeList(context.editions);
    opening.viewCountEnabled = !context.editions.Is(19);

    Shown& shown = opening.shown;
    // A stored value other than 1 shows the sub stream.
    shown.streamIndex = stored.dragMainStream == 1 ? 1 : 0;
    shown.delayMinText = std::to_wstring(ShownDelay(stored.delayMin, kDelayMin));
    shown.delayMaxText = std::to_wstring(ShownDelay(stored.delayMax, kDelayMax));
    // Shown as stored, even outside 10 to 300; the range is tested when saving.
    shown.pollingText = std::to_wstring(stored.polling);
    shown.voiceCloseIndex = CloseTimeIndex(opening.closeTimes, stored.voiceClose);
    shown.videoCloseIndex = CloseTimeIndex(opening.closeTimes, stored.videoClose);
    shown.videoAutoCloseIndex = CloseTimeIndex(opening.closeTimes, stored.videoAutoClose);
    // Goes through the index to get a count that the list really has: a stored 5 becomes 4.
    shown.viewCount = ViewCountList()[static_cast<size_t>(ViewCountIndex(stored.viewCount))].data;
    shown.rgb16 = stored.rgb16 != 0;
    shown.soundOpen = stored.soundOpen != 0;
    shown.savePicture = stored.savePicture != 0;
    shown.watermark = stored.watermark != 0;
    shown.openVideo = stored.openVideo != 0;
    shown.forceDdraw = stored.forceDdraw != 0;
    return opening;
}

// The checks come before the first write, and the first failure returns at once, so a refusal
// never carries writes.
SaveResult Save(const Context& context, const Stored& stored, const Shown& shown)
{
    SaveResult result;
    const std::optional<int> delayMin = ParseDigits(shown.delayMinText);
    const std::optional<int> delayMax = ParseDigits(shown.delayMaxText);
    // The minimum is tested first: when both fields are wrong, the refusal names the minimum's
    // control.
    for (const auto& [value, control] : {std::pair{delayMin, kCtrlDelayMin}, std::pair{delayMax, kCtrlDelayMax}}) {
        if (!InRange(value, kDelayMin, kDelayMax)) {
            result.refusal = Refusal{kTextDelayRange, {kDelayMin, kDelayMax}, control};
            return result;
        }
    }
    // Both values are known to be present after the loop. Equal delays are refused as well: 5 and
    // 5 fails, 5 and 6 passes. The control id 0 points to no single field.
    if (*delayMin >= *delayMax) {
        result.refusal = Refusal{kTextDelayOrder, {}, 0};
        return result;
    }
    const std::optional<int> polling = ParseDigits(shown.pollingText);
    if (!InRange(polling, kPollingMin, kPollingMax)) {
        result.refusal = Refusal{kTextPollingRange, {kPollingMin, kPollingMax}, kCtrlPolling};
        return result;
    }

    SettingWrites& writes = result.writes;
    // Compares with the stored count, not with the one first shown.
    result.restartChanged = shown.viewCount != stored.viewCount;
    if (result.restartChanged)
        writes.push_back({INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, shown.viewCount});

    // The hidden counting-mode combo always holds its first entry (data 0).
    writes.push_back({INI_ID_CNTMODE, 0});
    writes.push_back({INI_ID_DRAGMAINSTREAM, shown.streamIndex});
    writes.push_back({INI_ID_WATER_DATA_WATER, shown.watermark ? 1 : 0});
    writes.push_back({INI_ID_OPEN_VIDEO, shown.openVideo ? 1 : 0});
    writes.push_back({INI_ID_DELAYMINSEC, *delayMin});
    writes.push_back({INI_ID_DELAYMAXSEC, *delayMax});
    writes.push_back({INI_ID_POLLING, *polling});

    // An empty close list (edition 3) selects nothing and keeps the stored times.
    const ListItems closeTimes = CloseTimeList(context.editions);
    const std::optional<int> voiceClose = DataAt(closeTimes, shown.voiceCloseIndex);
    // Written only when it differs from the stored time; the video close time below follows the
    // same rule.
    if (voiceClose && *voiceClose != stored.voiceClose)
        writes.push_back({INI_ID_VOCIE_CLOSE, *voiceClose});
    const std::optional<int> videoClose = DataAt(closeTimes, shown.videoCloseIndex);
    if (videoClose && *videoClose != stored.videoClose) {
        result.videoCloseChanged = true;
        writes.push_back({INI_ID_VIDEO_COLSE, *videoClose});
    }
    // Written even when unchanged, unlike the two times above, as long as an entry is selected.
    if (const std::optional<int> autoClose = DataAt(closeTimes, shown.videoAutoCloseIndex))
        writes.push_back({INI_ID_VIDEO_AUTO_COLSE, *autoClose});

    writes.push_back({INI_ID_DDRAWRGB16, shown.rgb16 ? 1 : 0});
    writes.push_back({INI_ID_SOUND_OPEN, shown.soundOpen ? 1 : 0});
    writes.push_back({INI_ID_IS_SAVE_PIC, shown.savePicture ? 1 : 0});
    // Without drawing support the row is hidden, so the stored mode is left untouched.
    if (context.ddrawSupported) {
        writes.push_back({INI_ID_IS_FORCE_DDRAW, shown.forceDdraw ? 1 : 0});
        result.setDdrawMode = true;
    }
    // Compares as on or off, so a stored 2 and a checked box count as unchanged.
    result.watermarkNote = shown.watermark != (stored.watermark != 0);
    return result;
}

} // namespace sys_video_rules
