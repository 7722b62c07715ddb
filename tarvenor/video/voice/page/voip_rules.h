#pragma once
// What the voice page decides: its starting mode, the target and status
// texts, when a call has lasted long enough, which brush the radios take and
// where its controls go.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

namespace voip_rules {

enum Mode { kTalkback = 0, kMonitor = 1, kBroadcast = 2 };

// A channel value that names the device as a whole.
constexpr int kWholeDevice = 98;
constexpr int32_t kNoDevice = -1;
constexpr int kNoChannel = -1;

// Language texts of the page.
constexpr int kTextTalkbackCaption = 25023;
constexpr int kTextMonitorCaption = 25024;
constexpr int kTextBroadcastCaption = 25022;
constexpr int kTextStart = 25030;
constexpr int kTextStop = 25031;
constexpr int kTextConfirmEnd = 25027;
constexpr int kTextTalkbackRefused = 25029;
constexpr int kTextPopupTitle = 25023;
constexpr int kTextNoDevice = 25034;
constexpr int kTextWholeDevice = 25051;
constexpr int kTextTalkbackStartFailed = 21002;
constexpr int kTextMonitorStartFailed = 25049;
constexpr int kTextBroadcastStartFailed = 26002;

// Library codes the page tells apart.
constexpr int kCodeTalkbackRefused = -13;
constexpr int kCodeMonitorNoAudio = -15;

// The event kind of a refused talkback.
constexpr uint32_t kEventKindRefused = 104;

// Which of the three functions the operator's layout shows.
struct Shown {
    bool talkback = true;
    bool monitor = true;
    bool broadcast = true;
};
// Talkback when shown; otherwise monitoring and then broadcast override in
// turn. With nothing shown the current mode stays.
Mode StartingMode(const Shown& shown, Mode current);

// A vehicle of the broadcast list: its name, none when it no longer exists.
using ListedVehicle = std::optional<std::wstring>;
// "(n)" and the first name, further existing names after "," while the text
// stays within 15 characters, " ..." at the first that would not. Empty for
// an empty list.
std::wstring BroadcastTargetText(const std::vector<ListedVehicle>& vehicles);
// The talkback or monitoring target: the vehicle name, in monitoring with a
// channel "name(channel name)". channelName is used only then.
std::wstring SingleTargetText(Mode mode, const std::wstring& vehicleName, int channel, const std::wstring& channelName);

// Status texts by message and code; 0 where the text is not changed.
int MonitorStatusText(int code);
int BroadcastStatusText(int code);
struct TalkbackStatus {
    int textId = 0;   // the status line (0 for a refusal)
    bool refused = false; // popup, event row and end of the call
};
TalkbackStatus TalkbackStatusFor(int code);

// Setting 34 in seconds, kept within 0..3600; 0 never ends a call.
int CallLimitSeconds(int setting);
// True when a call started at startTick has reached the limit (tick clock).
bool CallLimitReached(uint32_t startTick, int limitSeconds);

// What the start/stop button does when pressed while idle.
enum class PressAction {
    EndOnly,        // a call was ended: nothing more
    RequestService, // the call service of edition 5 is asked to call the device
    ChooseVehicles, // broadcast: several vehicles
    ChooseDevice,   // talkback or monitoring: one device (with a channel for monitoring)
};
// inCall: a call ran when pressed; callerCaptionWasStart: its caption was
// the idle text (a monitoring started from a video cell).
PressAction ActionOnPress(bool inCall, bool captionWasStart, Mode mode, bool edition5);

// The device a one-device choice gives: the device of the chosen channel,
// else the vehicle's talk device; the chosen id itself when no vehicle was
// found. 0 for a missing device.
int32_t ChosenDeviceId(bool vehicleFound, int32_t channelDeviceId, int32_t talkDeviceId, int32_t chosenId);
// A chosen channel of -1 means the whole device.
int ChosenChannel(int channel);

// A push-to-talk terminal: device property 62 set and 58 not.
bool IsPushToTalkTerminal(int property62, int property58);

// The radios' background.
enum class RadioBrush { Grey, Blue, LightBlue, White };
RadioBrush RadioBrushFor(bool edition18, bool subEditionZero, int uiStyle);
// Its colour; white for White.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb RadioBrushColour(RadioBrush brush);

// The controls' places for a client size.
struct LayoutInput {
    wxSize client;
    wxSize button;
    int statusHeight = 0;
    bool themed = false; // editions 12 and 18: the rest come from the layout file first
};
struct Layout {
    wxPoint button;
    wxRect status;
    wxRect target;
};
Layout PlaceControls(const LayoutInput& in);

// Where a radio's own caption is drawn, from the radio's top-left corner.
constexpr int kCaptionOffsetX = 17;
constexpr int kCaptionOffsetY = 1;

} // namespace voip_rules
