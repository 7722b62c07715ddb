#pragma once
// The device-state pictures of the device lists in the file, offline and
// parameter windows: the model's state image list copied into a list's
// small image list, the state icon of a row's vehicle, and where the bottom
// buttons go under edition bit 12.
class CImageList;

namespace file_windows {

// The model's device-state pictures (18 x 16), appended in order.
void InitDevStateImages(CImageList& images);
// The state icon of a vehicle (handle); -1 for none.
int VehicleStateIcon(long vehicle);
// The state icon of the vehicle that holds a device; -1 when none does.
int DeviceStateIcon(int deviceId);
// How far to the left the bottom buttons move: 5 pixels under edition bit 12.
int EditionButtonShift(bool edition12);
// The same for the edition this client runs.
int CurrentEditionButtonShift();

} // namespace file_windows
