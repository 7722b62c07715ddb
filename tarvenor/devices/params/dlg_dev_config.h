#pragma once
// The device configuration container: a modal popup that puts a device
// configuration page beside a device tree and a vehicle picker above the
// tree. The tree's selection loads the vehicle into the page (-1 for any
// other item); the picker's choice selects the vehicle in the tree. Page
// type 1 is the oil-sensor calibration page, made by the page factory.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"

#include <functional>

class CDevConfigBase;
class CDlgDevCombobox;

class CDlgDevConfig : public CDlgPopupBase, private IVehicleSelectOwner {
public:
    enum { kTemplateId = 359, kTemplateWidth = 334, kTemplateHeight = 301 };
    enum { kPageOilResistance = 1, kTitleOilResistance = 27086 };

    // Makes the page of a type as a visible child of parent, null for none.
    using PageFactory = std::function<CDevConfigBase*(wxWindow* parent, int pageType)>;
    // The program's pages; empty restores them.
    static void SetPageFactory(PageFactory factory);

    explicit CDlgDevConfig(wxWindow* parent);
    ~CDlgDevConfig() override;

    void SetPageType(int type) { m_pageType = type; }
    int GetPageType() const { return m_pageType; }
    ModalResult DoModal() { return RunModal(*this); }

    CDlgDevTree* GetTree() const { return m_tree; }
    CDevConfigBase* GetPage() const { return m_page; }
    CDlgDevCombobox* GetPicker() const { return m_picker; }

protected:
    bool OnInitDialog() override;

private:
    void OnVehicleSelected(int vehicleId) override;

    CDlgDevTree* m_tree = nullptr;      // child window
    CDevConfigBase* m_page = nullptr;   // child window
    CDlgDevCombobox* m_picker = nullptr; // child window
    int m_pageType = kPageOilResistance;
};
