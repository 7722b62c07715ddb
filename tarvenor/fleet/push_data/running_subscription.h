#pragma once
// The running subscription filled from the model after login, as the device
// pane's first build does (the device pane takes this over when it exists):
// the map-follow flag from setting 138 on the first build, then every
// online or offline device of types 1, 2 and 3 whose fees are paid or about
// to expire, in place of the set it had.
class CVehicleRunning;

// reload 0: the first build. Returns the devices handed to the subscription.
int FillRunningSubscription(CVehicleRunning& running, int reload);
// Whether a build has finished since the program started (the event pane's
// refresh waits for it).
bool IsRunningSubscriptionBuilt();
