#pragma once
// The device statistics window (template 365): for a set of vehicles, those
// with an alarm, offline, idling, parked, without a valid position, with
// storage trouble, with video loss, lost, by fee state, in maintenance or
// out of service, one page per tab button on the left. The rows are read
// from the model whenever a page is shown; they can be exported to a
// spreadsheet, and a click on one selects its vehicle in the device tree.
// Made hidden by its opener and kept; Cancel, Enter or Space hide it.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/devices/status/dev_costs_pages.h"

#include <array>
#include <map>
#include <string>

class CCxButton;

class CDlgDevCostsTotal : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 365,
        IDC_LIST_A = 1257,
        IDC_LIST_B = 1258,
        IDC_LIST_C = 1259,
        IDC_EXPORT = 1089,
    };

    explicit CDlgDevCostsTotal(wxWindow* parent);
    ~CDlgDevCostsTotal() override;

    // The current page without a refresh; -1 is no page.
    void SetPage(int page);
    // "<20013> <10026> - caption(vehicles)".
    void UpdateTitle(const wxString& caption);
    // Shows a page (when it differs, or force is set): tab pressed, rows
    // refreshed, the export button's count.
    void SwitchPage(int page, int force);
    // Rows of the current page into its list; the number of rows.
    int RefreshPage();
    // Writes the current list to a spreadsheet; 1 when written.
    int ExportCurrentList();
    // A click on a row of a list: its vehicle is selected in the device tree.
    void OnRowClicked(int listId, int item);

    // The vehicles to examine, IDNO to vehicle id; the opener copies them in.
    std::map<std::string, long> m_mapVehicles;

    // For tests.
    int GetPage() const { return m_page; }
    CXListCtrl* CurrentList() const;
    CXListCtrl* GetList(int listId) const;
    CCxButton* TabButton(int page) const;
    CCxButton* ExportButton() const { return m_export; }

protected:
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void CreateControls();
    void SetupLists();
    void PlaceControls();
    void FillCurrentList(const std::vector<dev_costs::Row>& rows);
    wxString TabText(int page) const;

    std::array<CCxButton*, 11> m_tabs{};
    CCxButton* m_export = nullptr;
    CXListCtrl* m_listA = nullptr;
    CXListCtrl* m_listB = nullptr;
    CXListCtrl* m_listC = nullptr;
    int m_page = 0;
    std::map<int, CCxButton*> m_pageButtons;
};
