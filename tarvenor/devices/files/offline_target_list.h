#pragma once
// The target list of the offline task windows: vehicles (or other rows) with
// first-column check boxes, and what those windows do with its checked
// rows: add chosen vehicles, remove or invert rows, collect the main device
// IDNOs of a run and show the run's step in each checked row.
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/devices/files/offline_conf_rules.h"

#include <functional>
#include <set>
#include <vector>

class COfflineTargetList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;
    bool IsRowChecked(int item) const;
    void SetRowChecked(int item, bool checked);
    // A checked row at the end, its item data the value, its icon image.
    int AddRow(const wxString& text, long value, int image = -1);
    // The device-state pictures as the list's small image list.
    void ShowStateImages();
    bool DeleteRow(int item);
    void DeleteAllRows();
    int GetItemDataV(int item) override;

    // Inverts every row's check mark.
    void InvertChecks();
    // Deletes the checked rows, last first; false when none was checked.
    bool DeleteCheckedRows();
    // The item data of the first checked row; 0 when none is checked.
    long FirstCheckedData() const;

protected:
    void OnLeftButtonDown(wxMouseEvent& event) override;

private:
    std::vector<bool> m_checks;
    CImageList m_stateImages{18, 16};
};

namespace offline_targets {

// The vehicle selection of button 1451: fills vehicle ids; false when cancelled.
using VehicleChooser = std::function<bool(wxWindow* parent, std::set<int>& vehicleIds)>;

// Adds a checked vehicle row (name, progress empty, state "waiting") unless
// a row holds the vehicle; false when it was there or is 0.
bool AddVehicle(COfflineTargetList& list, long vehicle);
// Adds the vehicles the chooser gives, or, without one, those checked in the
// vehicle picker (CDlgDevList).
void AddChosenVehicles(wxWindow* parent, COfflineTargetList& list, const VehicleChooser& chooser);
// The main device IDNOs of the checked rows in row order, 32 bytes each.
std::vector<char> CheckedMainIdnos(const COfflineTargetList& list, int& count);
// The texts of every checked row at a step (2 uploaded, 3 assigned, -1 failed).
void SetRowStates(COfflineTargetList& list, int step);
// The kind of a vehicle as its upload record takes it.
offline_conf::Vehicle VehicleKind(long vehicle);

} // namespace offline_targets
