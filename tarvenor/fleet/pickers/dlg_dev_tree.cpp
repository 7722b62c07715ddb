// The embedded vehicle tree window.
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"

#include "controls/base/language.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/pickers/picker_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"

#include <wx/imaglist.h>

namespace {

// Fills a panel with a tree of groups and vehicles and carries the selection both ways: a change
// in the tree goes to the owner as a vehicle id, and a picker message moves the tree's selection.
// m_selectedVehicle keeps the last id reported. The constructor fills the tree and registers it
// with the device tree manager; the destructor takes it out again.
constexpr int kDevTreeRootTextId = 11003;

CDevCtrlMgr* DevTreeManager() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }

} // namespace

CDlgDevTree::CDlgDevTree(wxWindow* parent, IVehicleSelectOwner* owner, bool checkBoxes, bool checkRoot)
    : wnd::CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(240, 400), wxTAB_TRAVERSAL),
      m_owner(owner), m_checkBoxes(checkBoxes), m_checkRoot(checkRoot)
{
    m_tree = new CDGTreeCtrl(this, IDC_TREE, wxPoint(0, 0), GetClientSize());
    m_images = std::make_unique<wxImageList>(18, 16, true, 160);
    picker_tree::InitTreeImages(*m_images);
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    // The tree draws its own check boxes (unchecked, partly, checked).
    m_tree->SetCheckBoxes(m_checkBoxes);

    const std::wstring rootText = CLanguage::GetInstance()->GetString(kDevTreeRootTextId);
    DevTreeManager()->FillDeviceInfoEx(m_tree, rootText, false, true);
    DevTreeManager()->RegisterTreeCtrl(m_tree, rootText, false, false, this, false, true);
    // This needs the filled tree, since there is no root item before. Without check boxes
    // m_checkRoot has no effect.
    if (m_checkBoxes && m_checkRoot) {
        if (HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree))
            m_tree->SetItemCheck(root, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
    }

    Bind(wxEVT_SIZE, &CDlgDevTree::OnSize, this);
    // The handler is set after the fill, so selection changes while the tree is being filled do
    // not reach the owner.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_SELCHANGEDW)
            OnSelectionChanged();
        return LRESULT(0);
    });
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
        OnMessage(msg, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
            OnPick(static_cast<int>(wParam));
            return LRESULT(0);
        });
    }
}

CDlgDevTree::~CDlgDevTree()
{
    // Must happen while the tree window still exists; the base class destroys it after this body.
    DevTreeManager()->UnregisterTreeCtrl(m_tree);
}

void CDlgDevTree::GetCheckedVehicles(std::set<int>& out) const
{
    picker_tree::CollectCheckedVehicles(m_tree, out);
}

void CDlgDevTree::OnSize(wxSizeEvent& event)
{
    m_tree->SetSize(GetClientSize());
    event.Skip();
}

void CDlgDevTree::OnSelectionChanged()
{
    const HTREEITEM item = m_tree->GetSelectedItem();
    const dev_tree_rules::ItemKind kind = picker_tree::KindOf(m_tree, item);
    // The id is read only for a vehicle item, because a group's item data is a group handle and
    // not a vehicle's. The member is set before the owner is called, so GetSelectedVehicle already
    // gives the new id inside the callback.
    m_selectedVehicle = dev_tree_rules::SelectionNotice(
        kind, kind == dev_tree_rules::ItemKind::Vehicle ? picker_tree::VehicleIdOf(m_tree, item) : -1);
    if (m_owner)
        m_owner->OnVehicleSelected(m_selectedVehicle);
}

void CDlgDevTree::OnPick(int vehicleId)
{
    const HTREEITEM found = DevTreeManager()->FindVehicleItem(m_tree, vehicleId);
    const HTREEITEM selected = m_tree->GetSelectedItem();
    const HTREEITEM selectedParent = selected ? m_tree->GetParentItem(selected) : nullptr;
    // When the rule declines, the focus stays where it is too, so a picker in which the operator
    // is typing keeps the keyboard.
    if (!dev_tree_rules::PickMovesSelection(found, selected, selectedParent))
        return;
    m_tree->SelectItem(found);
    m_tree->SetFocus();
}
