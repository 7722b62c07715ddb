#pragma once
// The partner player windows' decisions, apart from pixels: the Quillet
// window count and layout, the Varnok quarters, the Brenmar grid and button
// row, and the Brenmar split choice with its set of open channels.
#include <wx/gdicmn.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace partner_players_rules {

// ---------------------------------------------------------------- Quillet

// Windows played for all channels: the channel count, at most 8.
int QuilletWindowCount(int channelCount);
// The control's layout for a window count: 1, 4, 9 or 16.
int QuilletLayout(int windowCount);

// What one play does: the layout and, per window (1-based), the channel
// number (1-based) played in it.
struct QuilletPlay {
    int layout = 1;
    std::vector<std::pair<int, int>> windows;
};
// channel -1: all channels of the vehicle; else that one (0-based).
QuilletPlay QuilletPlan(int channelCount, int channel);

// The control's rectangle in a client area of the given size.
wxRect QuilletControlRect(const wxSize& client);

// ---------------------------------------------------------------- Varnok

// The four controls' rectangles: top-left, top-right, bottom-left, bottom-right.
std::array<wxRect, 4> VarnokQuarters(const wxSize& client);

// ---------------------------------------------------------------- Brenmar

constexpr int kBrenmarWindows = 16;

// The video area of a client area.
wxRect BrenmarVideoArea(const wxSize& client);
// The rectangle of window `index` (0-based) in split 1, 4, 9 or 16; empty
// for a window beyond the split.
wxRect BrenmarWindowRect(const wxRect& area, int split, int index);

// The button row below the video area: buttons 1711, 1712, 1866 and the static 1110.
struct BrenmarButtonRow {
    wxRect open, close, talk, status;
};
BrenmarButtonRow BrenmarButtons(const wxRect& area);

// The split for a number of channels: 1 stays 1, up to 4 gives 4, up to 9
// gives 9, up to 16 gives 16, more keeps `current`.
int BrenmarSplitFor(int count, int current);

// The vehicle as a play of the Brenmar window sees it.
struct BrenmarVehicle {
    std::wstring name;
    std::wstring sim;
    int channelCount = 0;
    std::function<std::wstring(int channel)> channelName; // 0-based
};

// What a play asks of the window.
struct BrenmarStep {
    bool stopAll = false;  // stop every window and forget the open channels
    bool emptySim = false; // show the empty-SIM text and disable the buttons
    bool retitle = false;
    std::wstring title;
    int split = 0; // 0 keeps the split
    std::vector<std::pair<int, int>> opens; // (window, channel), both 0-based
};

// The channels open in the Brenmar window, by SIM.
class CBrenmarChannels {
public:
    // A play of channel (0-based, -1 all) of the vehicle; currentSplit is
    // the split shown now. A channel beyond the 16 windows is skipped; one
    // already open plays again in its own window.
    BrenmarStep Play(const BrenmarVehicle& vehicle, int channel, int currentSplit);

    const std::wstring& Sim() const { return m_sim; }
    int Channel() const { return m_channel; }
    // Open channel -> its window.
    const std::map<int, int>& Open() const { return m_open; }

private:
    std::wstring m_sim;
    int m_channel = -1;
    std::map<int, int> m_open;
};

} // namespace partner_players_rules
