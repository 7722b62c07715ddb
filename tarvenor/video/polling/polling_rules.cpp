// The polling window's decisions: ranges, turns, split modes, timing.
#include "tarvenor/video/polling/polling_rules.h"

#include "tarvenor/shell/services/split_cells.h"

#include <algorithm>

namespace polling {

// Decides what a polling turn shows and when it comes, with no window involved. ChooseTurn walks
// the ticked rows through TakeRows and returns the vehicles with the row where the next turn
// starts, which the caller hands back next time. TurnOperations turns that choice into an ordered
// list of view operations. TurnClock holds the only lasting state, the time run since the last
// turn; its caller must report each turn with TurnDone.
int ClampEdit(Edit edit, int value)
{
    switch (edit) {
    case Edit::Interval: return std::clamp(value, 10, 9999);
    case Edit::CloseMinutes: return std::clamp(value, 0, 9999);
    case Edit::VehiclesPerTurn: return std::clamp(value, 1, 4);
    }
    return value;
}

namespace pollturn {

// Rows [from, to) in order until perTurn eligible vehicles are found; the
// last row examined in lastRow.
std::vector<int> TakeRows(const IPollingRows& rows, const IPollingVehicles& vehicles, int from, int to, int perTurn,
                          int& lastRow)
{
    std::vector<int> found;
    for (int row = from; row < to && static_cast<int>(found.size()) < perTurn; ++row) {
        lastRow = row;
        if (!rows.IsChecked(row))
            continue;
        const int id = rows.GetVehicleId(row);
        if (id != 0 && vehicles.IsEligible(id))
            found.push_back(id);
    }
    return found;
}

} // namespace pollturn

TurnChoice ChooseTurn(const IPollingRows& rows, const IPollingVehicles& vehicles, int nextIndex, int perTurn)
{
    TurnChoice choice;
    const int count = rows.GetCount();
    if (count <= 0 || perTurn <= 0)
        return choice;
    if (nextIndex < 0 || nextIndex >= count)
        nextIndex = 0;
    int lastRow = nextIndex;
    choice.vehicles = pollturn::TakeRows(rows, vehicles, nextIndex, count, perTurn, lastRow);
    // Wraps only when nothing was found, so the last turn of a round may be short. With five
    // eligible rows and two a turn, the turns take rows 0-1, 2-3 and then 4 alone, after which (4
    // + 1) % 5 restarts at 0.
    if (choice.vehicles.empty() && nextIndex > 0)
        choice.vehicles = pollturn::TakeRows(rows, vehicles, 0, nextIndex, perTurn, lastRow);
    choice.nextIndex = choice.vehicles.empty() ? 0 : (lastRow + 1) % count;
    return choice;
}

int SplitModeFor(int perTurn, int channelsOfFirst)
{
    if (perTurn != 1)
        return 4;
    if (channelsOfFirst >= 10)
        return 4;
    if (channelsOfFirst >= 5)
        return 3;
    if (channelsOfFirst >= 2)
        return 2;
    return 1;
}

std::vector<ViewOp> TurnOperations(const TurnChoice& choice, int perTurn, const IPollingVehicles& vehicles)
{
    std::vector<ViewOp> ops;
    if (choice.vehicles.empty())
        return ops;
    const int mode = SplitModeFor(perTurn, vehicles.GetChannelCount(choice.vehicles.front()));
    const int cells = GetSplitCellCount(mode);
    ops.push_back({ViewOp::kStopAllCells});
    ops.push_back({ViewOp::kStopAndForgetAll});
    ops.push_back({ViewOp::kSetSplitMode, mode});
    const auto open = [&](int vehicle, int channel, int cell) {
        if (cell < cells)
            ops.push_back({ViewOp::kOpenChannel, 0, vehicle, channel, cell});
    };
    // Goes by the setting, not by the number found: a turn of two that finds one vehicle still
    // shows at most four of its channels.
    if (perTurn == 1) {
        const int vehicle = choice.vehicles.front();
        const int channels = vehicles.GetChannelCount(vehicle);
        for (int channel = 0; channel < channels; ++channel)
            open(vehicle, channel, channel);
    } else {
        for (size_t k = 0; k < choice.vehicles.size(); ++k) {
            const int vehicle = choice.vehicles[k];
            const int channels = std::min(vehicles.GetChannelCount(vehicle), 4);
            for (int channel = 0; channel < channels; ++channel)
                open(vehicle, channel, static_cast<int>(4 * k) + channel);
        }
    }
    return ops;
}

// Rounding up makes the stop come just past the limit: with 60 seconds, 60000 ms counts as 60 and
// goes on, 60001 ms counts as 61 and stops.
int IdleSeconds(int closeSeconds, uint32_t now, uint32_t lastInput)
{
    if (closeSeconds == 0)
        return 0;
    const uint64_t idleMs = static_cast<uint32_t>(now - lastInput); // wrap-safe
    return static_cast<int>((idleMs + 999u) / 1000u);
}

void TurnClock::Start(uint32_t now)
{
    m_reference = now;
    m_elapsedMs = 0;
    m_first = true;
}

bool TurnClock::Pass(uint32_t now, bool paused, int intervalSeconds)
{
    if (paused) {
        // Moving the reference along drops the paused stretch from the elapsed time.
        m_reference = now;
        return false;
    }
    m_elapsedMs += now - m_reference;
    m_reference = now;
    return m_first || m_elapsedMs > static_cast<uint32_t>(std::max(intervalSeconds, 0)) * 1000u;
}

// m_reference stays at the last Pass, so the time the turn itself took counts towards the next
// interval.
void TurnClock::TurnDone()
{
    m_first = false;
    m_elapsedMs = 0;
}

} // namespace polling
