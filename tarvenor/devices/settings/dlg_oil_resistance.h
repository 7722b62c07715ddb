#pragma once
// The oil-sensor calibration page: downloads every vehicle's table once,
// edits one vehicle's table at a time, copies it to other vehicles and
// uploads the whole store. A child page: the device configuration window
// hosts it beside its device tree, or the system settings window does
// (which starts the download when the page is first shown). The point
// list's right-click menu edits, deletes or clears points.
// Downloaded records reach the store on the main thread as posted copies;
// the upload handle is released after its answer.
#include "tarvenor/devices/settings/oil_resistance_link.h"
#include "tarvenor/devices/settings/oil_table_rules.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/config/dev_config_base.h"

#include <memory>
#include <string>

class wxStaticText;
class wxTextCtrl;
class CCxTextButton;
class CCxLongTextButton;
class CXListCtrl;
class CDlgAddResistance;

class CDlgOilResistance : public CDevConfigBase {
public:
    enum { kTemplateId = 357 };
    enum {
        IDC_COPY = 1014,
        IDC_STATUS = 1252,
        IDC_DELETE = 1004,
        IDC_ADD = 1451,
        IDC_LIST = 1257,
        IDC_STAT_TIME = 1196,
        IDC_THRESHOLD = 1001,
    };

    // startQuery false: the host starts the download later (StartQuery).
    explicit CDlgOilResistance(wxWindow* parent, bool startQuery = true);
    ~CDlgOilResistance() override;

    // Loads a vehicle (-1 or an unknown id: none).
    int SetVehicle(int vehicleId) override;
    // Uploads, as OK does.
    int Apply() override;
    // Stores the page's table for the current vehicle; 1, or 0 when the
    // table does not fit its record (nothing stored, the operator told).
    int SaveToStore(int vehicleId);

    // The add window's operations: false when the rule refuses the point.
    bool AddPoint(const std::string& scale, const std::string& quantity);
    bool ReplacePoint(int row, const std::string& scale, const std::string& quantity);
    void DeleteSelected();

    const oil_table::OilTable& GetTable() const { return m_table; }
    const oil_link::Store& GetStore() const { return m_store; }
    wxString GetStatusText() const;
    bool IsDownloaded() const { return m_downloaded; }
    bool IsUploading() const { return m_upload.IsPending(); }
    int GetVehicleId() const { return m_vehicleId; }
    CXListCtrl* GetList() const { return m_list; }
    void OpenAddWindow();
    // The list's commands: edit a row, delete the selected rows, clear.
    void EditRow(int row);
    void RunListCommand(int command, int row);
    // Starts the download of all tables unless one runs or has arrived (the
    // system settings window starts it when the page is first shown).
    void StartQuery();

private:
    void FillList();
    void EnableButtons(bool enable);
    void Upload();
    void PlaceControls(const wxSize& size);
    void OnUploadResult(int kind);
    void OnListMenu(const wxPoint& point);

    CCxLongTextButton* m_copy = nullptr;
    wxStaticText* m_status = nullptr;
    CCxTextButton* m_delete = nullptr;
    CCxTextButton* m_add = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    CXListCtrl* m_list = nullptr;
    wxTextCtrl* m_statTime = nullptr;
    wxTextCtrl* m_threshold = nullptr;
    oil_link::CDownload m_download;
    oil_link::CUpload m_upload;
    oil_link::Store m_store;
    oil_table::OilTable m_table;
    int m_vehicleId = -1;
    bool m_downloaded = false;
    bool m_downloadOk = false;
    bool m_queryStarted = false;
    CDlgAddResistance* m_addWindow = nullptr; // a child window
};

// One point entered or changed: scale and quantity (0 to 2621).
class CDlgAddResistance : public CDlgPopupBase {
public:
    enum { kTemplateId = 360 };
    enum { IDC_SCALE = 1000, IDC_QUANTITY = 1001 };

    // row -1: adding (the window stays for the next point), else editing.
    CDlgAddResistance(CDlgOilResistance* page, wxWindow* parent, int row);
    void SetTexts(const wxString& scale, const wxString& quantity);
    wxTextCtrl* GetScaleEdit() const { return m_scale; }
    wxTextCtrl* GetQuantityEdit() const { return m_quantity; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CDlgOilResistance* m_page;
    wxTextCtrl* m_scale = nullptr;
    wxTextCtrl* m_quantity = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    int m_row = -1;
};
