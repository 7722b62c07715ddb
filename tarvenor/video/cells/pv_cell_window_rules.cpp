// What the cell windows decide, apart from pixels.
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace cellwnd {

// Recording outranks the skin: while a channel is recorded, darkSkin is not looked at. Among
// recorded cells an alarm cell is tested first, so it writes white even if it is also empty.
uint32_t TitleTextColour(bool recording, bool alarmCell, bool emptyCell, bool darkSkin)
{
    if (recording) {
        if (alarmCell)
            return kColourWhite;
        return emptyCell ? kColourBlack : kColourRecording;
    }
    return darkSkin ? kColourWhite : kColourTitle;
}

std::wstring CompleteInfoText(const std::wstring& info, const InfoFacts& facts,
                              const std::function<std::wstring(unsigned int)>& formatSeconds)
{
    std::wstring text = info;
    if (facts.alarmCell && facts.closeSeconds != 0) {
        // Widened to long long because secondsOpen is unsigned: 30 seconds allowed and 40 open
        // must give -10, which the clamp turns into 0, not a huge positive count. With 12 open, 18
        // goes to formatSeconds.
        const long long left = static_cast<long long>(facts.closeSeconds) - facts.secondsOpen;
        text += L"(" + formatSeconds(static_cast<unsigned int>(std::max(0LL, left))) + L")";
    } else if (facts.recordingSeconds) {
        text += L"(" + formatSeconds(*facts.recordingSeconds) + L")";
    }
    if (facts.flowShown) {
        text += L" - " + std::to_wstring(facts.flowRate) + L" KB/S";
        if (facts.watermarkError)
            text += L"(Water error)";
    }
    if (!facts.networkText.empty())
        text += L"  " + facts.networkText;
    return text;
}

int SignalTextId(int state)
{
    switch (state) {
    case 2:
        return 63017;
    case 3:
        return 63018;
    case 4:
        return 63019;
    case 5:
        return 63020;
    case 6:
        return 63015;
    case 7:
        return 63026;
    default:
        return 63032;
    }
}

int NetworkTypeOf(uint32_t headingWord) { return static_cast<int>((headingWord >> 12) & 0xFu); }

int SignalStateOf(uint32_t status1) { return static_cast<int>((status1 >> 10) & 0x7u); }

std::wstring CutAfterAlarmTime(const std::wstring& info)
{
    const size_t first = info.find(L" - ");
    if (first == std::wstring::npos)
        return info;
    // The search resumes 3 characters on, past the first separator, so "A - B - C" becomes "A - B"
    // while "A - B" comes back whole.
    const size_t second = info.find(L" - ", first + 3);
    return second == std::wstring::npos ? info : info.substr(0, second);
}

CloseAction DecideAutoClose(const CloseFacts& facts)
{
    if (facts.mode == kModeEmpty || facts.mode == kModePolling || !facts.hasRealPlay)
        return CloseAction::None;
    int limitSeconds = 0;
    // An alarm cell without closeAfter never gets Close from here: once its seconds pass the
    // stream stays open and just the alarm state ends. With closeSeconds at 30 that happens from
    // 30000 ms on; 0 or less keeps the alarm state.
    if (facts.alarmCell && !facts.closeAfter) {
        if (facts.closeSeconds > 0 && facts.elapsedMs >= static_cast<uint32_t>(facts.closeSeconds) * 1000u)
            return CloseAction::EndAlarmTime;
        return CloseAction::None;
    }
    if (facts.alarmCell)
        limitSeconds = facts.closeSeconds;
    else
        limitSeconds = facts.noIdleClose ? 0 : facts.idleLimitSeconds;
    if (limitSeconds <= 0)
        return CloseAction::None;
    return facts.elapsedMs >= static_cast<uint32_t>(limitSeconds) * 1000u ? CloseAction::Close : CloseAction::None;
}

std::optional<Box> DragSelection(int startX, int startY, int x, int y, int clientWidth, int clientHeight)
{
    if (std::abs(x - startX) < 5 || std::abs(y - startY) < 5)
        return std::nullopt;
    // The distance test above uses the raw point, the box the clamped one. In a 640x480 client a
    // drag from (100,50) to (700,40) gives left 100, top 40, right 640, bottom 50.
    x = std::clamp(x, 0, std::max(0, clientWidth));
    y = std::clamp(y, 0, std::max(0, clientHeight));
    return Box{std::min(startX, x), std::min(startY, y), std::max(startX, x), std::max(startY, y)};
}

int Permille(int value, int extent)
{
    if (extent <= 0)
        return 0;
    // Multiplied in long long, since value * 1000 would overflow an int above 2147483. Point 160
    // of 640 gives 250; fractions are dropped.
    return static_cast<int>(static_cast<long long>(value) * 1000 / extent);
}

} // namespace cellwnd
