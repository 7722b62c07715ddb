#pragma once
// What the polling window decides, without a window: the edits' ranges, the
// vehicles of each turn, the split mode, the view operations of a turn in
// their order, and the timing of turns with pause and the idle stop on the
// tick clock. The worker (polling_worker.h) runs these; tests use them as
// they are.
#include <cstdint>
#include <vector>

namespace polling {

// The program's numbered settings it reads.
constexpr int kSettingMainStream = 17;
constexpr int kSettingPollingTime = 196;
constexpr int kSettingPollingCloseTime = 197;
constexpr int kSettingPollingVehicleCount = 198;

// Vehicle properties: online, and the flag a polled vehicle needs.
constexpr int kVehicleOnline = 17;
constexpr int kVehiclePollable = 40;

// The three edits of the window, in their order.
enum class Edit { Interval, CloseMinutes, VehiclesPerTurn };
// The value clamped to the edit's range: 10 .. 9999, 0 .. 9999, 1 .. 4.
int ClampEdit(Edit edit, int value);

// The picker as the worker reads it (under the picker's own locks).
class IPollingRows {
public:
    virtual ~IPollingRows() = default;
    virtual int GetCount() const = 0;
    // 0 when the row is out of range.
    virtual int GetVehicleId(int row) const = 0;
    virtual bool IsChecked(int row) const = 0;
};

// What the model says of a vehicle.
class IPollingVehicles {
public:
    virtual ~IPollingVehicles() = default;
    // Online and allowed to be polled.
    virtual bool IsEligible(int vehicleId) const = 0;
    virtual int GetChannelCount(int vehicleId) const = 0;
};

// The vehicles of one turn and where the next turn starts.
struct TurnChoice {
    std::vector<int> vehicles;
    int nextIndex = 0;
};

// Ticked, eligible rows from nextIndex on (0 when nextIndex is past the
// list) until perTurn are found; when none, the rows before nextIndex.
TurnChoice ChooseTurn(const IPollingRows& rows, const IPollingVehicles& vehicles, int nextIndex, int perTurn);

// Split mode of a turn: 4 for several vehicles a turn; for one, by its
// channel count: 10 or more 4, 5 .. 9 3, 2 .. 4 2, else 1.
int SplitModeFor(int perTurn, int channelsOfFirst);

// One operation on the view, in the order a turn performs them.
struct ViewOp {
    enum Kind { kStopAllCells = 1, kStopAndForgetAll = 2, kSetSplitMode = 3, kOpenChannel = 4 };
    Kind kind = kStopAllCells;
    int mode = 0;      // kSetSplitMode
    int vehicleId = 0; // kOpenChannel
    int channel = 0;
    int cell = 0;
    bool operator==(const ViewOp&) const = default;
};

// The operations of a turn: nothing when no vehicle was chosen; else stop
// the active cells, stop and forget every cell, set the split mode and open
// the channels (one vehicle: channel i in cell i; several: the k-th
// vehicle's first four channels in cells 4k .. 4k + 3), none at or past the
// split mode's cell count.
std::vector<ViewOp> TurnOperations(const TurnChoice& choice, int perTurn, const IPollingVehicles& vehicles);

// Seconds of operator idleness as the idle stop counts them: 0 when the
// stop is off (closeSeconds 0), else whole seconds since the last input,
// a started second counted as one.
int IdleSeconds(int closeSeconds, uint32_t now, uint32_t lastInput);
inline bool IsIdleStop(int closeSeconds, int idleSeconds) { return closeSeconds < idleSeconds; }

// The timing of turns in a run: the first pass of a run is a turn; then a
// turn comes when the time run since the last one exceeds the interval;
// paused time does not run.
class TurnClock {
public:
    void Start(uint32_t now);
    // One pass of the worker's loop; true when a turn is due now.
    bool Pass(uint32_t now, bool paused, int intervalSeconds);
    // After the turn (whether it opened anything or not).
    void TurnDone();
    uint32_t Elapsed() const { return m_elapsedMs; }

private:
    uint32_t m_reference = 0;
    uint32_t m_elapsedMs = 0;
    bool m_first = true;
};

} // namespace polling
