// The voice page's decisions.
#include "tarvenor/video/voice/page/voip_rules.h"

#include "base/tick.h"

#include <algorithm>

namespace voip_rules {

namespace {

// Turns plain values into the voice page's choices: a mode, a text or its language id, a button
// action, a colour or control positions. Nothing is remembered between calls, so the caller keeps
// the call state and passes it in. Some results feed the next function: the seconds from
// CallLimitSeconds suit CallLimitReached, and the brush from RadioBrushFor goes to
// RadioBrushColour.
constexpr size_t kTargetTextLimit = 15;
constexpr int kCallLimitMax = 3600;
constexpr int kBottomOffset = 30;
constexpr int kBottomOffsetThemed = 35;
constexpr int kStatusAboveBottom = 35;
constexpr int kTargetAboveStatus = 5;

} // namespace

Mode StartingMode(const Shown& shown, Mode current)
{
    if (shown.talkback)
        return kTalkback;
    Mode mode = current;
    if (shown.monitor)
        mode = kMonitor;
    if (shown.broadcast)
        mode = kBroadcast;
    return mode;
}

std::wstring BroadcastTargetText(const std::vector<ListedVehicle>& vehicles)
{
    if (vehicles.empty())
        return {};
    // The count covers the whole list, including vehicles that no longer exist and that the loop
    // below leaves out by name.
    std::wstring text = L"(" + std::to_wstring(vehicles.size()) + L")";
    text += vehicles.front().value_or(std::wstring());
    for (size_t i = 1; i < vehicles.size(); ++i) {
        if (!vehicles[i])
            continue;
        // With Bus1, Bus2 and Bus3 the text starts as "(3)Bus1", 7 characters; 7 + 4 fits, giving
        // "(3)Bus1,Bus2" with 12. For Bus3, 12 + 4 = 16 exceeds 15, so " ..." is added and the
        // loop stops.
        if (text.size() + vehicles[i]->size() > kTargetTextLimit) {
            text += L" ...";
            break;
        }
        text += L"," + *vehicles[i];
    }
    return text;
}

std::wstring SingleTargetText(Mode mode, const std::wstring& vehicleName, int channel, const std::wstring& channelName)
{
    if (mode == kMonitor && channel != kNoChannel)
        return vehicleName + L"(" + channelName + L")";
    return vehicleName;
}

int MonitorStatusText(int code)
{
    if (code == 0)
        return 25041;
    if (code == kCodeMonitorNoAudio)
        return 10544;
    return 25050;
}

int BroadcastStatusText(int code) { return code == 0 ? 26005 : 25050; }

TalkbackStatus TalkbackStatusFor(int code)
{
    if (code == 0)
        return {21008, false};
    if (code == kCodeTalkbackRefused)
        return {0, true};
    return {25050, false};
}

// A negative setting becomes 0, which CallLimitReached takes as no limit, and 9999 becomes 3600.
// At most 3,600,000 milliseconds result, well within uint32_t.
int CallLimitSeconds(int setting) { return std::clamp(setting, 0, kCallLimitMax); }

bool CallLimitReached(uint32_t startTick, int limitSeconds)
{
    if (limitSeconds <= 0)
        return false;
    return IsTimeElapsed(startTick, static_cast<uint32_t>(limitSeconds) * 1000u);
}

PressAction ActionOnPress(bool inCall, bool captionWasStart, Mode mode, bool edition5)
{
    // A call whose caption was still the start text does not stop here: the same press goes on to
    // choose a new target.
    if (inCall && !captionWasStart)
        return PressAction::EndOnly;
    if (mode == kTalkback && edition5)
        return PressAction::RequestService;
    if (mode == kBroadcast)
        return PressAction::ChooseVehicles;
    return PressAction::ChooseDevice;
}

int32_t ChosenDeviceId(bool vehicleFound, int32_t channelDeviceId, int32_t talkDeviceId, int32_t chosenId)
{
    if (!vehicleFound)
        return chosenId;
    // A channel device of 0 counts as none and gives way to the talk device.
    return channelDeviceId ? channelDeviceId : talkDeviceId;
}

int ChosenChannel(int channel) { return channel == kNoChannel ? kWholeDevice : channel; }

bool IsPushToTalkTerminal(int property62, int property58) { return property62 != 0 && property58 == 0; }

RadioBrush RadioBrushFor(bool edition18, bool subEditionZero, int uiStyle)
{
    if (edition18)
        return subEditionZero ? RadioBrush::Grey : RadioBrush::Blue;
    return uiStyle == 2 ? RadioBrush::LightBlue : RadioBrush::White;
}

Rgb RadioBrushColour(RadioBrush brush)
{
    switch (brush) {
    case RadioBrush::Grey:
        return {78, 78, 78};
    case RadioBrush::Blue:
        return {65, 126, 183};
    case RadioBrush::LightBlue:
        return {209, 225, 240};
    case RadioBrush::White:
        break;
    }
    return {255, 255, 255};
}

Layout PlaceControls(const LayoutInput& in)
{
    Layout out;
    const int bottomOffset = in.themed ? kBottomOffsetThemed : kBottomOffset;
    // For a 200 by 300 client, a 100 wide button and a status height of 20, unthemed, the button
    // lands at (50, 270), the status top at 245 and the target top at 220.
    out.button = wxPoint((in.client.x - in.button.x) / 2, in.client.y - bottomOffset);
    const int statusTop = in.client.y - kStatusAboveBottom - in.statusHeight;
    out.status = wxRect(0, statusTop, in.client.x, in.statusHeight);
    out.target = wxRect(0, statusTop - kTargetAboveStatus - in.statusHeight, in.client.x, in.statusHeight);
    return out;
}

} // namespace voip_rules
