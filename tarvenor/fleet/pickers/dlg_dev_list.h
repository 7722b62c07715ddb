#pragma once
// The modal vehicle picker: a tree of groups, vehicles and (optionally)
// channels with the vehicle picker drop-down above it and OK and Cancel.
// In check mode (the default) the operator ticks several vehicles; otherwise
// one vehicle, channel or, without vehicles, group is chosen. The opener sets
// the flags before running it and reads the results after OK.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/pickers/dev_tree_rules.h"

#include <memory>
#include <set>

class CCxTextButton;
class CDGTreeCtrl;
class CDlgDevCombobox;
class wxImageList;

class CDlgDevList : public CDlgPopupBase {
public:
    enum { kTemplateId = 190, IDC_TREE = 1001 };
    // The picker's place above the tree.
    static constexpr int kPickerAbove = 23;
    static constexpr int kPickerHeight = 21;
    static constexpr int kPickerRightGap = 4;

    explicit CDlgDevList(wxWindow* parent);
    ~CDlgDevList() override;

    void SetCheckMode(bool on) { m_options.checkMode = on; }
    void SetWithChannels(bool on) { m_options.withChannels = on; }
    void SetWithVehicles(bool on) { m_options.withVehicles = on; }
    void SetCheckRoot(bool on) { m_checkRoot = on; }

    // After OK.
    const std::set<int>& GetCheckedSet() const { return m_checked; }
    int GetResultId() const { return m_result.id; }
    int GetResultChannel() const { return m_result.channel; }
    // While the dialog is open in check mode.
    void GetCheckedVehicles(std::set<int>& out) const;

    CDGTreeCtrl* GetTree() const { return m_tree; }
    CDlgDevCombobox* GetPicker() const { return m_picker; }
    CCxTextButton* GetOkButton() const { return m_ok; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillGroupsOnly(const std::wstring& rootText);
    void OnPick(int vehicleId);
    LRESULT OnTreeDoubleClick();

    CDGTreeCtrl* m_tree = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    std::unique_ptr<wxImageList> m_images;
    std::set<int> m_checked;
    dev_tree_rules::ListOptions m_options;
    dev_tree_rules::ListResult m_result;
    bool m_checkRoot = false;
    CDlgDevCombobox* m_picker = nullptr; // child window
};
