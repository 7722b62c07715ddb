#pragma once
// The other-settings launcher: which of its buttons are shown and enabled.
#include <array>

namespace launcher_rules {

enum Button { kAlarmLinkage, kAlarmShield, kSystem, kRecord, kWebClient, kFenceAlarm, kButtonCount };

constexpr std::array<int, kButtonCount> kButtonIds = {1004, 1007, 1347, 1005, 1009, 1008};
constexpr std::array<int, kButtonCount> kCaptionTexts = {30001, 69000, 39001, 33035, 69317, 70215};
constexpr int kLabelAlarm = 1370, kLabelVideo = 1371, kLabelWeb = 1372;

struct Inputs {
    bool privilege661 = false; // alarm linkage
    bool alarmShieldAllowed = false;
    bool privilege663 = false; // system settings
    bool privilege664 = false; // recording
    bool edition0 = false;
    bool edition11 = false;
    bool edition12 = false;
    int userType = -1;
};

struct ButtonState {
    bool shown = true;
    bool enabled = true;
};

struct Launcher {
    std::array<ButtonState, kButtonCount> buttons{};
    bool webLabelShown = true;
    // Caption top inside the buttons; the buttons without caption have none.
    int captionY = 66;
    std::array<bool, kButtonCount> captioned{};
};

Launcher Decide(const Inputs& in);

} // namespace launcher_rules
