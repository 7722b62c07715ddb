#pragma once
// What the device trees ask of other parts of the program, through links
// those parts install: the state of live channels (local recording, open
// preview) for the channel icons, and the real-time vehicle list, which
// follows the tree's ticks and loses vehicles that left the model. With no
// link installed, channels are idle and the list is not there.
namespace devtree {

// Read on the tree loader's thread as well: an implementation is thread-safe.
class IChannelStates {
public:
    // Whether the channel of the vehicle is recorded locally on the stream
    // (1 main, 0 sub); when it is, recorderFlag is the recorder's state flag.
    virtual bool IsRecording(int vehicleId, int channel, int stream, bool& recorderFlag) = 0;
    // Whether the channel is open in a live preview on the stream.
    virtual bool IsOpen(int vehicleId, int channel, int stream) = 0;

protected:
    ~IChannelStates() = default;
};

// Main thread.
class IRealListLink {
public:
    // Ticks the tree item of every vehicle in the list, drops rows whose
    // vehicle is gone and refreshes the list.
    virtual void SyncTreeChecks() = 0;
    // Removes the vehicle's row; true when it had one.
    virtual bool RemoveDeletedVehicle(int vehicleId) = 0;
    // The event pane's vehicle list is to be refreshed.
    virtual void MarkVehicleListForRefresh() = 0;

protected:
    ~IRealListLink() = default;
};

// Installs a link (null removes it); the link outlives its installation.
void SetChannelStates(IChannelStates* states);
IChannelStates* GetChannelStates();
void SetRealListLink(IRealListLink* link);
IRealListLink* GetRealListLink();

} // namespace devtree

namespace devtree {

// The image of a channel item: recorded locally on the main or the sub
// stream (7 or 9 by the recorder's flag), else open in a preview on either
// stream (8), else idle (5). Any thread.
int ChannelIcon(long vehicle, int channel);

} // namespace devtree
