// Partner player layouts and the Brenmar channel choice.
#include "tarvenor/video/partners/partner_players_rules.h"

#include <algorithm>

namespace partner_players_rules {

namespace {

constexpr int kQuilletMaxWindows = 8;
constexpr int kPartnerBand = 31;        // title band of the Quillet and Varnok windows
constexpr int kBrenmarTitleBar = 30;
constexpr int kBrenmarGap = 2;
constexpr int kBrenmarButtonWidth = 90;
constexpr int kBrenmarButtonHeight = 24;

// A rectangle from its edges, never of negative size.
wxRect PartnerEdges(int left, int top, int right, int bottom)
{
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Windows per row and per column; a split other than 4, 9 or 16 counts as a single window.
int BrenmarSide(int split)
{
    switch (split) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    default: return 1;
    }
}

} // namespace

int QuilletWindowCount(int channelCount) { return std::clamp(channelCount, 0, kQuilletMaxWindows); }

// Rounds up to the next square grid: 2 to 4 windows give 4, 5 to 9 give 9. QuilletPlan passes at
// most 8, so its layout is never 16.
int QuilletLayout(int windowCount)
{
    if (windowCount < 2)
        return 1;
    if (windowCount < 5)
        return 4;
    if (windowCount < 10)
        return 9;
    return 16;
}

QuilletPlay QuilletPlan(int channelCount, int channel)
{
    QuilletPlay play;
    // With 6 channels, "all" gives layout 9 and the pairs (1,1) to (6,6).
    if (channel < 0) {
        const int count = QuilletWindowCount(channelCount);
        play.layout = QuilletLayout(count);
        for (int window = 1; window <= count; ++window)
            play.windows.push_back({window, window});
    } else {
        // A single channel keeps the default layout 1 and takes window 1; channel 2 becomes the
        // pair (1,3).
        play.windows.push_back({1, channel + 1});
    }
    return play;
}

wxRect QuilletControlRect(const wxSize& client)
{
    return PartnerEdges(2, kPartnerBand, client.x - 2, client.y - 1);
}

std::array<wxRect, 4> VarnokQuarters(const wxSize& client)
{
    // The title band is taken from the upper pair only. A 640 x 520 client has its middle at 320,
    // 260, so the upper controls are 228 high and the lower ones 259.
    const int left = 1, top = kPartnerBand + 1, right = client.x - 1, bottom = client.y - 1;
    const int midX = client.x / 2, midY = client.y / 2;
    return {PartnerEdges(left, top, midX, midY), PartnerEdges(midX, top, right, midY),
            PartnerEdges(left, midY, midX, bottom), PartnerEdges(midX, midY, right, bottom)};
}

wxRect BrenmarVideoArea(const wxSize& client)
{
    return PartnerEdges(3, kBrenmarTitleBar + 2, client.x - 3, client.y - 30);
}

wxRect BrenmarWindowRect(const wxRect& area, int split, int index)
{
    const int side = BrenmarSide(split);
    if (index < 0 || index >= side * side)
        return wxRect();
    const int row = index / side, column = index % side;
    // The gaps are taken off before dividing. An area 641 wide in split 9 gives (641 - 4) / 3 =
    // 212 for the first two columns, and the last, starting at 428, gets 213.
    const int width = std::max(0, (area.width - kBrenmarGap * (side - 1)) / side);
    const int height = std::max(0, (area.height - kBrenmarGap * (side - 1)) / side);
    const int x = area.x + column * (width + kBrenmarGap);
    const int y = area.y + row * (height + kBrenmarGap);
    // The last column and row take what the division left over.
    const int right = column == side - 1 ? area.GetRight() + 1 : x + width;
    const int bottom = row == side - 1 ? area.GetBottom() + 1 : y + height;
    return PartnerEdges(x, y, right, bottom);
}

BrenmarButtonRow BrenmarButtons(const wxRect& area)
{
    BrenmarButtonRow row;
    // GetBottom and GetRight name the last pixel inside a wxRect, so the + 1 steps to the outer
    // edge and the second number is the gap. The buttons start 0, 95 and 210 from the area's left
    // and the status at 310; in a narrower area the status has no width.
    const int top = area.GetBottom() + 1 + 3;
    row.open = wxRect(area.x, top, kBrenmarButtonWidth, kBrenmarButtonHeight);
    row.close = wxRect(row.open.GetRight() + 1 + 5, top, kBrenmarButtonWidth, kBrenmarButtonHeight);
    row.talk = wxRect(row.close.GetRight() + 1 + 25, top, kBrenmarButtonWidth, kBrenmarButtonHeight);
    row.status = PartnerEdges(row.talk.GetRight() + 1 + 10, top, area.GetRight() + 1, top + kBrenmarButtonHeight);
    return row;
}

int BrenmarSplitFor(int count, int current)
{
    if (count <= 1)
        return 1;
    if (count <= 4)
        return 4;
    if (count <= 9)
        return 9;
    if (count <= 16)
        return 16;
    return current;
}

BrenmarStep CBrenmarChannels::Play(const BrenmarVehicle& vehicle, int channel, int currentSplit)
{
    BrenmarStep step;
    // A different SIM or a play of all channels starts from an empty set; a single channel of the
    // same SIM is added to those already open.
    if (vehicle.sim != m_sim || channel < 0) {
        step.stopAll = true;
        m_open.clear();
    }
    // Returns before m_sim and m_channel are replaced, so they still describe the last vehicle
    // that had a SIM.
    if (vehicle.sim.empty()) {
        step.emptySim = true;
        return step;
    }
    m_sim = vehicle.sim;
    m_channel = channel;
    step.retitle = true;
    if (channel < 0) {
        step.title = L"Brenmar视频设备  " + vehicle.name;
        step.split = BrenmarSplitFor(vehicle.channelCount, currentSplit);
        for (int c = 0; c < std::min(vehicle.channelCount, kBrenmarWindows); ++c) {
            step.opens.push_back({c, c});
            m_open[c] = c;
        }
        return step;
    }
    auto found = m_open.find(channel);
    if (found == m_open.end()) {
        if (static_cast<int>(m_open.size()) >= kBrenmarWindows) {
            step.retitle = false; // no window left for it: skipped
            return step;
        }
        // Entries are only added or cleared together, so windows 0 to size - 1 are taken and the
        // size is the next free one. Opening channel 5 and then 2 gives them windows 0 and 1.
        const int window = static_cast<int>(m_open.size());
        found = m_open.emplace(channel, window).first;
    }
    std::wstring names;
    // The map is sorted by channel, so the title lists channel 2 before 5 whichever was opened
    // first.
    for (const auto& [open, window] : m_open) {
        if (!names.empty())
            names += L",";
        if (vehicle.channelName)
            names += vehicle.channelName(open);
    }
    step.title = L"Brenmar视频设备  " + vehicle.name + L" - (" + names + L")";
    step.split = BrenmarSplitFor(static_cast<int>(m_open.size()), currentSplit);
    // Only this channel is opened; the others go on in their windows, since stopAll is not set.
    step.opens.push_back({found->second, channel});
    return step;
}

} // namespace partner_players_rules
