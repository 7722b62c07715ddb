#pragma once
// The device status page of the camera side pane (template 364): a
// two-column list of the selected vehicle's name, devices, company, group,
// state, last report, position, speed, fee state and the platform names,
// computed from the model whenever it is drawn and redrawn at the position
// update interval (setting 92). Only a vehicle (kind 3) changes what it shows.
#include "controls/dialogs/dlg_child_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/shell/work_area/camera_pages.h"

#include <cstdint>
#include <functional>
#include <string>

class CDlgDevStatus : public CDlgChildBase, public ICameraStatusPage {
public:
    enum { kTemplateId = 364, IDC_LIST = 1257, kRedrawTimer = 1 };

    // addressRequest asks the event pane to resolve a vehicle's address (the
    // position row asks it each time it is drawn).
    CDlgDevStatus(wxWindow* parent, std::function<void(int vehicleId)> addressRequest);
    ~CDlgDevStatus() override;

    // Kind 3 shows the vehicle; any other kind changes nothing.
    void ShowDevice(long id, int kind) override;
    // Rows for setting 144, then a redraw.
    void RefreshRowCount();
    // One redraw step of the timer (tests call it with a manual tick clock).
    void OnRedrawTick();

    // For tests.
    int VehicleId() const { return m_vehicleId; }
    int RowCount() const;
    wxString CellText(int row, int column) const;
    CXListCtrl* List() const { return m_list; }
    int Redraws() const { return m_redraws; }

private:
    std::wstring ItemValue(int item) const;
    void PlaceList();

    CXListCtrl* m_list = nullptr;
    int m_vehicleId = -1;
    int m_view = 3;
    uint32_t m_lastRedraw = 0;
    int m_redraws = 0;
    std::function<void(int)> m_addressRequest;
};
