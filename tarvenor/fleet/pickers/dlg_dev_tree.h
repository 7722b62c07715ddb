#pragma once
// A tree of the operator's groups and vehicles (no channels) that a window
// embeds, optionally with check boxes; it tells an owner which vehicle is
// selected and takes the picker's UM_PICK_VEHICLE messages, which the
// embedding window forwards. Its tree is registered with the device tree
// manager while it lives, so refills and vehicle updates reach it.
#include "controls/window/message_window.h"
#include "tarvenor/fleet/pickers/dev_tree_rules.h"

#include <memory>
#include <set>

#include <wx/panel.h>

class CDGTreeCtrl;
class wxImageList;

// Who hears of the tree dialog's selection.
class IVehicleSelectOwner {
public:
    virtual ~IVehicleSelectOwner() = default;
    // The selected vehicle's id, -1 when no vehicle item is selected.
    virtual void OnVehicleSelected(int vehicleId) = 0;
};

class CDlgDevTree : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 358, IDC_TREE = 1025 };

    // The owner (may be null) must outlive the dialog or be cleared first.
    CDlgDevTree(wxWindow* parent, IVehicleSelectOwner* owner, bool checkBoxes = false, bool checkRoot = true);
    ~CDlgDevTree() override;

    void SetOwner(IVehicleSelectOwner* owner) { m_owner = owner; }
    void GetCheckedVehicles(std::set<int>& out) const;
    int GetSelectedVehicle() const { return m_selectedVehicle; }
    CDGTreeCtrl* GetTree() const { return m_tree; }

private:
    void OnSize(wxSizeEvent& event);
    void OnSelectionChanged();
    void OnPick(int vehicleId);

    CDGTreeCtrl* m_tree = nullptr;
    IVehicleSelectOwner* m_owner;
    std::unique_ptr<wxImageList> m_images;
    bool m_checkBoxes;
    int m_selectedVehicle = -1;
    bool m_checkRoot;
};
