#pragma once
// What the fleet's data classes ask of the event pane's real-time event list.
// The event pane implements it; tests use recorders.
struct _tagEventInfo;

class IEventRows {
public:
    // Main thread. Takes the row (from EventPool()): it goes back to the pool
    // when the list drops it. flag as the event pane's own callers pass it (0).
    virtual void InsertEventRow(_tagEventInfo* event, int flag) = 0;

protected:
    ~IEventRows() = default;
};
