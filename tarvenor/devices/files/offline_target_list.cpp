// The target list of the offline task windows.
#include "tarvenor/devices/files/offline_target_list.h"
#include "tarvenor/devices/files/dev_state_images.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/devices/files/main_device_idno.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"

#include <cstring>

// Keeps the check marks in a vector parallel to the rows, and builds the offline windows' work on
// it. Mark i belongs to row i, so rows have to come and go through AddRow, DeleteRow and
// DeleteAllRows; inserting or deleting through the base list alone would shift the marks. The
// functions in offline_targets take a row's item data as its vehicle, and those that prepare or
// report a run pass over unchecked rows.
bool COfflineTargetList::IsRowChecked(int item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_checks.size() && m_checks[static_cast<size_t>(item)];
}

void COfflineTargetList::SetRowChecked(int item, bool checked)
{
    if (item < 0 || static_cast<size_t>(item) >= m_checks.size())
        return;
    m_checks[static_cast<size_t>(item)] = checked;
    RedrawItems(item, item);
}

int COfflineTargetList::AddRow(const wxString& text, long value, int image)
{
    const int item = InsertItem(GetItemCount(), text, image);
    if (item < 0)
        return item;
    SetItemData(item, static_cast<LPARAM>(value));
    // Placed at the index the list returned, not simply at the end, so row and mark stay paired
    // wherever the row went. A refused insertion has already left without touching the marks.
    m_checks.insert(m_checks.begin() + item, true);
    return item;
}

void COfflineTargetList::ShowStateImages()
{
    // Filled on the first call only; the list is given a pointer to the member, not a temporary.
    if (m_stateImages.GetImageCount() == 0)
        file_windows::InitDevStateImages(m_stateImages);
    SetImageList(&m_stateImages, LVSIL_SMALL);
}

bool COfflineTargetList::DeleteRow(int item)
{
    if (!DeleteItem(item))
        return false;
    // Erased only after the list has dropped the row. Deleting row 1 of three moves both row 2 and
    // its mark to index 1.
    m_checks.erase(m_checks.begin() + item);
    return true;
}

void COfflineTargetList::DeleteAllRows()
{
    DeleteAllItems();
    m_checks.clear();
}

int COfflineTargetList::GetItemDataV(int item)
{
    // Gives the check mark, not the item data; an index outside the list counts as unchecked.
    return IsRowChecked(item) ? 1 : 0;
}

void COfflineTargetList::InvertChecks()
{
    for (int i = 0; i < GetItemCount(); ++i)
        SetRowChecked(i, !IsRowChecked(i));
}

bool COfflineTargetList::DeleteCheckedRows()
{
    bool any = false;
    // Going backwards keeps the remaining indices valid: with rows 1 and 3 checked, 3 goes first
    // and row 1 is still row 1.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (!IsRowChecked(i))
            continue;
        DeleteRow(i);
        any = true;
    }
    return any;
}

long COfflineTargetList::FirstCheckedData() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsRowChecked(i))
            return static_cast<long>(GetItemData(i));
    // A checked row whose data is 0 gives the same answer, so callers can take 0 only as "no
    // usable row".
    return 0;
}

void COfflineTargetList::OnLeftButtonDown(wxMouseEvent& event)
{
    CXListCtrl::OnLeftButtonDown(event);
    // The whole hit row toggles, with no test for the box itself; a negative hit changes nothing.
    const int item = HitTest(event.GetPosition());
    if (item >= 0)
        SetRowChecked(item, !IsRowChecked(item));
}

namespace offline_targets {

bool AddVehicle(COfflineTargetList& list, long vehicle)
{
    // Also covers AddChosenVehicles, where an id lookup that gives 0 adds no row.
    if (vehicle == 0)
        return false;
    // Rows are compared by item data, not by name, so two vehicles with the same name can both be
    // listed.
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (static_cast<long>(list.GetItemData(i)) == vehicle)
            return false;
    const int item =
        list.AddRow(wxString(COMMONVEHICLE_GetDevStr(vehicle, 1)), vehicle, file_windows::VehicleStateIcon(vehicle));
    if (item < 0)
        return false;
    list.SetItemText(item, 1, wxString());
    list.SetItemText(item, 2, wxString(CLanguage::GetInstance()->GetString(offline_conf::kTextRowWaiting)));
    return true;
}

void AddChosenVehicles(wxWindow* parent, COfflineTargetList& list, const VehicleChooser& chooser)
{
    // A set, so each id comes once and rows are added in ascending id order. A cancelled choice
    // returns before the list is touched.
    std::set<int> vehicleIds;
    if (chooser) {
        if (!chooser(parent, vehicleIds))
            return;
    } else {
        CDlgDevList picker(parent);
        picker.SetCheckMode(true);
        if (RunModal(picker) != IDOK)
            return;
        vehicleIds = picker.GetCheckedSet();
    }
    for (int id : vehicleIds)
        AddVehicle(list, COMMONMGRVEHI_FindDvsDeviceByID(id));
}

std::vector<char> CheckedMainIdnos(const COfflineTargetList& list, int& count)
{
    std::vector<char> ids;
    count = 0;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (!list.IsRowChecked(i))
            continue;
        // Zeroed for each row. A checked row without an IDNO still adds its empty block, which
        // keeps block n with the nth checked row and count in step with the buffer. An IDNO of 32
        // bytes or more fills the block with no terminator.
        char field[32] = {};
        const char* idno = MainDeviceIdno(static_cast<long>(list.GetItemData(i)));
        if (idno != nullptr)
            std::memcpy(field, idno, strnlen(idno, sizeof(field)));
        ids.insert(ids.end(), field, field + sizeof(field));
        ++count;
    }
    return ids;
}

void SetRowStates(COfflineTargetList& list, int step)
{
    const offline_conf::RowState state = offline_conf::RowStateAt(step);
    const wxString stateText(CLanguage::GetInstance()->GetString(state.stateText));
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (!list.IsRowChecked(i))
            continue;
        // A step without progress leaves the column as the earlier step wrote it.
        if (state.setProgress)
            list.SetItemText(i, 1, wxString(state.progress));
        list.SetItemText(i, 2, stateText);
    }
}

offline_conf::Vehicle VehicleKind(long vehicle)
{
    offline_conf::Vehicle kind;
    const char* idno = MainDeviceIdno(vehicle);
    // A null pointer must not be assigned to a std::string, so an unknown device becomes an empty
    // text.
    kind.mainDevIdno = idno != nullptr ? idno : "";
    kind.protocol = COMMONVEHICLE_GetDevInt(vehicle, 15);
    kind.factoryType = COMMONVEHICLE_GetDevInt(vehicle, 16);
    kind.devType = COMMONVEHICLE_GetDevInt(vehicle, 3);
    kind.devTypeEx = COMMONVEHICLE_GetDevInt(vehicle, 4);
    return kind;
}

} // namespace offline_targets
