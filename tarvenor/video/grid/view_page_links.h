#pragma once
// What the view pages reach above the video floor, in the running main
// window: its snapshot queue and the camera pane of its navigation column.
// One provider, which the composition root installs, and its process-wide
// slot; without a provider nothing is reached. Main thread only.
class IViewPageLinks {
public:
    virtual ~IViewPageLinks() = default;

    // One device snapshot of a vehicle's channel in the main window's queue.
    virtual void QueueSnapshot(int vehicleId, int channel) = 0;
    // The focus cell's light and wiper states (0 or 1), to the PTZ page.
    virtual void SetPtzStatus(int light, int wiper) = 0;
};

IViewPageLinks* GetViewPageLinks();
void SetViewPageLinks(IViewPageLinks* links);
