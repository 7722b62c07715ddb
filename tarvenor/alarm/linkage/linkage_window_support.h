#pragma once
// What the linkage window and the linkage grid page share of their controls:
// the armed period's pickers, the snapshot limit and the vehicle picker.
#include <vector>

class wxTimePickerCtrl;

namespace linkage_support {

// Setting 95, the most snapshots an action may ask for.
int MaxSnapshotCount();
// The picker's time of day in seconds after midnight (0 without a picker).
int SecondOfDay(const wxTimePickerCtrl* picker);
// Shows seconds after midnight; a value outside the day leaves the picker.
void ShowSecondOfDay(wxTimePickerCtrl* picker, int seconds);
// The modal vehicle picker in check mode; false when it was not confirmed.
bool PickVehicles(std::vector<int>& vehicleIds);

} // namespace linkage_support
