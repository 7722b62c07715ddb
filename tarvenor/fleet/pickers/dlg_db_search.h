#pragma once
// The vehicle search popup of the picker: five texts (SIM number, driver,
// company, fleet, vehicle number), a search button and a virtual result
// list; a click on a result writes it into the picker and chooses it.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/pickers/db_search_rules.h"

#include <vector>

class CCxButton;
class CDlgDevCombobox;
class CXListCtrl;
class wxTextCtrl;

class CDlgDBSearch : public CDlgPopupBase {
public:
    enum { kTemplateId = 423 };
    enum {
        IDC_SEARCH = 1199,
        IDC_SIM = 1000,
        IDC_DRIVER = 1001,
        IDC_COMPANY = 1002,
        IDC_FLEET = 1003,
        IDC_VEHICLE_NUMBER = 1004,
        IDC_RESULTS = 1257,
        IDC_LABEL_SIM = 1563,
        IDC_LABEL_DRIVER = 1564,
        IDC_LABEL_COMPANY = 1565,
        IDC_LABEL_VEHICLE_NUMBER = 1566,
        IDC_LABEL_FLEET = 1567,
    };

    CDlgDBSearch(wxWindow* parent, CDlgDevCombobox* picker);
    ~CDlgDBSearch() override;

    // Empties results and texts; a hidden popup puts the focus into the
    // vehicle-number field.
    void Reset();
    // The search the button and Enter run.
    void Search();
    // The picker is going away: clicks no longer reach it.
    void DetachPicker() { m_picker = nullptr; }

    wxTextCtrl* GetField(int id) const;
    CXListCtrl* GetResultList() const { return m_results; }
    CCxButton* GetSearchButton() const { return m_search; }
    const std::vector<int>& GetResultIds() const { return m_ids; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void EnableInputs(bool enable);
    void OnRowClick(int row);
    void OnRowDoubleClick(int row);
    wxString RowText(int row, int column) const;

    CCxButton* m_search = nullptr;
    wxTextCtrl* m_fields[5] = {};
    CXListCtrl* m_results = nullptr;
    std::vector<int> m_ids;
    CDlgDevCombobox* m_picker;
    std::wstring m_noGroupText;
    bool m_initDone = false;
};
