// The polling window's vehicle picker.
#include "tarvenor/video/polling/dlg_devlist_child.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/static_object.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/pickers/picker_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/imaglist.h>

#include <algorithm>

// The vehicle list: its check boxes show the picker's ticks.
class CPollingVehicleList : public CXListCtrl {
public:
    CPollingVehicleList(CDlgDevlistChild* owner, CDevlistRows& rows)
        : CXListCtrl(owner, CDlgDevlistChild::IDC_LIST, wxDefaultPosition, wxDefaultSize,
                     LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS),
          m_owner(owner), m_rows(rows)
    {
    }
    // The box state is read from the shared ticks on each call, so a changed tick needs only a
    // redraw. A row out of range shows as unticked.
    int GetItemDataV(int item) override { return m_rows.IsChecked(item) ? 1 : 0; }

protected:
    // F5 and Space end here and do not reach the base class, so its own handling of these keys
    // does not run as well.
    void OnKeyDownEvent(wxKeyEvent& event) override
    {
        if (event.GetKeyCode() == WXK_F5) {
            m_owner->FillList();
            return;
        }
        if (event.GetKeyCode() == WXK_SPACE) {
            m_owner->ToggleSelectedRows();
            return;
        }
        CXListCtrl::OnKeyDownEvent(event);
    }

private:
    CDlgDevlistChild* m_owner;
    CDevlistRows& m_rows;
};

namespace pollpick {

constexpr int kTextRoot = 11003;
constexpr int kTextGroupView = 66022;
constexpr int kTextVehicleView = 82311;
constexpr int kMargin = 3;
constexpr int kButtonTop = 13;
constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 24;
constexpr int kSearchHeight = 21;
constexpr int kColumnWidth = 205;

CDevCtrlMgr* PickerTrees() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }

wxString PickerText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// A group's vehicles with those of its subgroups; group -1 every vehicle.
std::vector<int> ModelVehicles(int groupId)
{
    long* handles = nullptr;
    int count = 0;
    if (groupId < 0)
        COMMONMGRVEHI_GetAllDevMap(&handles, count, -1, -1, -1);
    else
        COMMONMGRVEHI_GetGroupAllDev(groupId, &handles, count, -1, -1, -1);
    std::vector<int> ids;
    // The ids are copied out before the handle array is released, so callers hold plain ids and
    // look the vehicle up again when they need it. A null array gives an empty list.
    if (handles) {
        for (int i = 0; i < count; ++i)
            ids.push_back(COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID));
        LIBCOMMON_Release(handles);
    }
    return ids;
}

} // namespace pollpick

// Builds the tree first, then the list and the search box, then the handlers. The closing FillList
// needs all of it: it takes its vehicles from the tree's selected item and shows them in the list.
CDlgDevlistChild::CDlgDevlistChild(wxWindow* parent, CDevlistRows& rows)
    : CDlgChildBase(parent, kTemplateId), m_rows(rows)
{
    m_groupButton = new CCxTextButton(this, IDC_GROUP_VIEW, pollpick::PickerText(pollpick::kTextGroupView));
    m_vehicleButton = new CCxTextButton(this, IDC_VEHICLE_VIEW, pollpick::PickerText(pollpick::kTextVehicleView));
    m_groupButton->SetButtonText(pollpick::PickerText(pollpick::kTextGroupView));
    m_vehicleButton->SetButtonText(pollpick::PickerText(pollpick::kTextVehicleView));
    m_groupButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowView(IDC_GROUP_VIEW); });
    m_vehicleButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowView(IDC_VEHICLE_VIEW); });

    m_tree = new CDGTreeCtrl(this, IDC_TREE);
    m_tree->SetCheckBoxes(true);
    m_tree->SetCheckMessage(UM_TREE_CHECK);
    m_tree->SetClickMessage(UM_TREE_SELECT);
    // The tree gets only a raw pointer, so the dialog keeps the images in a member that outlives
    // this constructor.
    m_stateImages = std::make_unique<wxImageList>(18, 16);
    picker_tree::InitTreeImages(*m_stateImages);
    m_tree->SetImageList(m_stateImages.get(), 0);
    pollpick::PickerTrees()->FillDeviceInfoEx(m_tree, pollpick::PickerText(pollpick::kTextRoot).ToStdWstring(), false,
                                              false);
    if (HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree)) {
        m_tree->Expand(root, TVE_EXPAND);
        // Selecting the root makes the first FillList show every vehicle.
        m_tree->SelectItem(root);
        // This first pass also stores the plain group names, before any count is appended to them.
        // It touches only the tree and m_rows, as the list is not created yet.
        UpdateSubtreeCounts(root);
    }

    m_list = new CPollingVehicleList(this, m_rows);
    ListCtrlDeleteAllColumns(m_list);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    m_list->InsertColumnEx(0, "ID", LVCFMT_LEFT, pollpick::kColumnWidth);
    // Names are looked up when a row is asked for, so the rows hold ids only. A vehicle that is no
    // longer found gives an empty text.
    m_list->SetOwnerDataSource([this](int row, int) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_rows.GetVehicleId(row));
        return vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) : wxString();
    });
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    m_search = new CDlgDevCombobox(this);

    OnMessage(UM_TREE_CHECK,
              [this](WPARAM item, LPARAM state, wnd::MessagePayload&) { return OnTreeCheck(item, state); });
    OnMessage(UM_TREE_SELECT,
              [this](WPARAM item, LPARAM select, wnd::MessagePayload&) { return OnTreeSelect(item, select); });
    // Both messages lead to the same search; -1 carries no vehicle and is ignored.
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
        OnMessage(msg, [this](WPARAM vehicle, LPARAM, wnd::MessagePayload&) {
            if (static_cast<int>(vehicle) != -1)
                FindVehicle(static_cast<int>(vehicle));
            return LRESULT(0);
        });
    }
    // A click on a row flips its tick. A click without a row (iItem -1) changes nothing, because
    // the rows refuse an index out of range.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_LIST && hdr->code == NM_CLICK)
            ToggleRow(reinterpret_cast<const NMListView*>(lParam)->iItem);
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutControls();
        event.Skip();
    });

    m_currentView = IDC_VEHICLE_VIEW; // so that the group view is shown below
    ShowView(IDC_GROUP_VIEW);
    FillList();
}

CDlgDevlistChild::~CDlgDevlistChild()
{
    // Both controls are child windows that are destroyed after this body, so the shared managers
    // must drop them here, while the pointers are still valid.
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
    pollpick::PickerTrees()->UnregisterTreeCtrl(m_tree);
}

// The root stands for all vehicles and a group for its own and its subgroups' vehicles. No item,
// or an item without a group id, gives an empty list.
std::vector<int> CDlgDevlistChild::VehiclesUnder(HTREEITEM item) const
{
    if (!item)
        return {};
    if (CDevCtrlMgr::IsRootItem(m_tree, item))
        return pollpick::ModelVehicles(-1);
    const int groupId = picker_tree::Describe(m_tree, item).groupId;
    return groupId >= 0 ? pollpick::ModelVehicles(groupId) : std::vector<int>{};
}

void CDlgDevlistChild::FillList()
{
    // The flag turns away a nested call, so a fill under way is not restarted from inside itself.
    if (m_filling)
        return;
    m_filling = true;
    std::vector<std::pair<int, bool>> vehicles;
    for (int id : VehiclesUnder(m_tree->GetSelectedItem())) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
        // A vehicle that cannot be found counts as offline and so lands in the second half of the
        // list.
        vehicles.emplace_back(id, vehicle && COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0);
    }
    // The rows are replaced before the count is set, because the list draws straight from m_rows
    // and its count must describe rows already there. Ticks of vehicles that leave the list are
    // kept.
    m_rows.SetRows(devlist_rules::OnlineFirst(vehicles));
    m_list->SetItemCount(m_rows.GetCount());
    m_list->Refresh(false);
    m_filling = false;
}

void CDlgDevlistChild::ToggleRow(int row)
{
    if (!m_rows.ToggleRow(row))
        return;
    // One tick changes the count of the vehicle's group and of each group above it, while in the
    // list only this row needs drawing.
    UpdateAncestorCounts(GroupItemOf(m_rows.GetVehicleId(row)));
    m_list->RedrawItems(row, row);
}

void CDlgDevlistChild::ToggleSelectedRows()
{
    // Each selected row is flipped on its own, so a mixed selection swaps its ticks rather than
    // becoming all ticked. The search starts before the first row with -1 and goes on from the
    // last hit.
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        ToggleRow(row);
}

void CDlgDevlistChild::FindVehicle(int vehicleId)
{
    // A vehicle outside the shown group is reached by selecting its own group. The list is
    // refilled directly, so that the lookup below already sees the new rows.
    if (m_rows.RowOf(vehicleId) < 0) {
        if (HTREEITEM group = GroupItemOf(vehicleId)) {
            m_tree->SelectItem(group);
            FillList();
        }
    }
    // Looked up again because the fill may have changed the rows; it is still -1 when the vehicle
    // or its group is unknown.
    const int row = m_rows.RowOf(vehicleId);
    if (row < 0)
        return;
    // The old selection is cleared so that only the found row stays selected; otherwise Space
    // would flip the earlier rows too.
    for (int other = m_list->GetNextItem(-1, LVNI_SELECTED); other >= 0;
         other = m_list->GetNextItem(other, LVNI_SELECTED))
        m_list->SetItemState(other, 0, LVIS_SELECTED);
    m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->EnsureVisible(row, false);
    // Finding a vehicle ticks it but never unticks it, so a repeated search leaves the tick and
    // the counts alone.
    if (!m_rows.IsTicked(vehicleId)) {
        m_rows.SetTicked(vehicleId, true);
        UpdateAncestorCounts(GroupItemOf(vehicleId));
    }
    m_list->Refresh(false);
    m_list->SetFocus();
}

// The tree takes turns with the list and its search box in the same space. Asking for the view
// already shown does nothing.
void CDlgDevlistChild::ShowView(int buttonId)
{
    if (buttonId == m_currentView)
        return;
    m_currentView = buttonId;
    const bool groups = buttonId == IDC_GROUP_VIEW;
    m_tree->Show(groups);
    m_list->Show(!groups);
    m_search->Show(!groups);
    LayoutControls();
}

CXListCtrl* CDlgDevlistChild::GetList() const { return m_list; }

wxRect CDlgDevlistChild::GetRowRect(int row) const
{
    wxRect rect;
    m_list->GetItemRect(row, rect, LVIR_BOUNDS);
    return rect;
}

// Null for an unknown vehicle; UpdateAncestorCounts accepts that and does nothing.
HTREEITEM CDlgDevlistChild::GroupItemOf(int vehicleId) const
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return nullptr;
    return pollpick::PickerTrees()->FindGroupItem(m_tree, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
}

void CDlgDevlistChild::UpdateCounts(HTREEITEM item)
{
    if (!item)
        return;
    // The plain name is stored on the first visit, because the item's text is overwritten below.
    // Read back later, "North(1/4)" would grow into "North(1/4)(2/4)".
    auto name = m_groupNames.find(item);
    if (name == m_groupNames.end())
        name = m_groupNames.emplace(item, m_tree->GetItemText(item).ToStdWstring()).first;
    // Counted afresh from the model and the ticks, not adjusted by a difference, so the result
    // does not depend on which items were updated before. With 1 of 4 ticked the text ends in
    // "(1/4)" and the check state is 2.
    const std::vector<int> vehicles = VehiclesUnder(item);
    const int all = static_cast<int>(vehicles.size());
    const int ticked = m_rows.TickedAmong(vehicles);
    m_tree->SetItemText(item, wxString(devlist_rules::GroupText(name->second, ticked, all)));
    m_tree->SetItemState(item,
                         INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(devlist_rules::GroupCheckState(ticked, all))),
                         TVIS_STATEIMAGEMASK);
}

// Goes down from the item, as ticking a group also ticks the vehicles of its subgroups, whose
// texts and boxes must follow.
void CDlgDevlistChild::UpdateSubtreeCounts(HTREEITEM item)
{
    if (!item)
        return;
    UpdateCounts(item);
    for (HTREEITEM child = m_tree->GetChildItem(item); child; child = m_tree->GetNextSiblingItem(child))
        UpdateSubtreeCounts(child);
}

// Climbs from the item itself to the root; a null item ends the loop at once.
void CDlgDevlistChild::UpdateAncestorCounts(HTREEITEM item)
{
    for (; item; item = m_tree->GetParentItem(item))
        UpdateCounts(item);
}

LRESULT CDlgDevlistChild::OnTreeCheck(WPARAM item, LPARAM state)
{
    const auto treeItem = reinterpret_cast<HTREEITEM>(item);
    // Only 3 (ticked) and 1 (unticked) are acted on; the partial state 2 is a result of the counts
    // and not something to apply to vehicles.
    if (!m_tree->IsItem(treeItem) || (state != 3 && state != 1))
        return 0;
    // The ticks are set before the counts are refreshed, since both updates below read them from
    // m_rows. The first covers the item and everything under it, the second starts at its parent
    // so the item is not counted twice.
    m_rows.SetTicked(VehiclesUnder(treeItem), state == 3);
    UpdateSubtreeCounts(treeItem);
    UpdateAncestorCounts(m_tree->GetParentItem(treeItem));
    if (treeItem == m_tree->GetSelectedItem())
        m_list->Refresh(false);
    return 0;
}

LRESULT CDlgDevlistChild::OnTreeSelect(WPARAM item, LPARAM)
{
    // The tree tells of a press on an item before it selects it (lParam 1:
    // on its check box); either way the item becomes the list's source.
    const auto treeItem = reinterpret_cast<HTREEITEM>(item);
    // The item arrives as a bare number in the message, so the tree is asked whether it still
    // knows it before it is used.
    if (!m_tree->IsItem(treeItem))
        return 0;
    if (m_tree->GetSelectedItem() != treeItem)
        m_tree->SelectItem(treeItem);
    FillList();
    return 0;
}

void CDlgDevlistChild::LayoutControls()
{
    // Nothing is placed until all three controls exist, so a layout asked for earlier does no
    // harm.
    if (!m_tree || !m_list || !m_search)
        return;
    const wxSize client = GetClientSize();
    m_groupButton->SetSize(pollpick::kMargin, pollpick::kButtonTop, pollpick::kButtonWidth, pollpick::kButtonHeight);
    m_vehicleButton->SetSize(pollpick::kMargin + pollpick::kButtonWidth + pollpick::kMargin, pollpick::kButtonTop,
                             pollpick::kButtonWidth, pollpick::kButtonHeight);
    // The search box starts at 13 + 24 + 3 = 40 and the list at 40 + 21 + 3 = 64. In a client area
    // 300 high the list gets 233 and the tree 257; the max calls keep a very small window from
    // giving negative sizes.
    const int searchTop = pollpick::kButtonTop + pollpick::kButtonHeight + pollpick::kMargin;
    const int width = std::max(0, client.x - 2 * pollpick::kMargin);
    m_search->SetSize(pollpick::kMargin, searchTop, width, pollpick::kSearchHeight);
    // The tree starts at the search box's top and overlaps it and the list, which works because
    // ShowView never shows them together.
    m_tree->SetSize(pollpick::kMargin, searchTop, width, std::max(0, client.y - searchTop - pollpick::kMargin));
    const int listTop = searchTop + pollpick::kSearchHeight + pollpick::kMargin;
    m_list->SetSize(pollpick::kMargin, listTop, width, std::max(0, client.y - listTop - pollpick::kMargin));
}
