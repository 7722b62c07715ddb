#pragma once
// Delivers a choice of the operator's map areas to many devices as one
// offline task (template 33161): the checked areas are written into
// "wifi_areas.xml", uploaded and assigned (kind 4) to the main devices of
// the checked vehicles. Four stage labels show the run, the current one
// blinking.
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/devices/files/offline_run_dialog.h"
#include "tarvenor/devices/files/wifi_area_rules.h"

#include <string>
#include <vector>

class CCxButton;
class wxGauge;

class CDlgSendWifiAreaConf : public COfflineRunDialog {
public:
    enum { kTemplateId = 33161 };
    enum {
        IDC_AREAS_LABEL = 1581, IDC_AREAS_INVERT = 1004, IDC_AREAS = 1257, IDC_TARGETS_LABEL = 1582,
        IDC_ADD = 1451, IDC_REMOVE = 1090, IDC_INVERT = 1014, IDC_LIST = 1579, IDC_PROGRESS = 1580,
        IDC_HISTORY = 1089,
    };
    static constexpr uint32_t kPrivilegeHistory = 44;

    // Runs the window modally without parent; true when it ended with IDOK
    // (never: OK starts a run and only Cancel closes).
    static bool RunModal();

    explicit CDlgSendWifiAreaConf(wxWindow* parent);
    ~CDlgSendWifiAreaConf() override;

    // The vehicle selection of button 1451 (the vehicle picker by default).
    void SetVehicleChooser(offline_targets::VehicleChooser chooser) { m_chooseVehicles = std::move(chooser); }

    // Reads the operator's areas (every map object but points) anew.
    void LoadAreas();
    bool AddVehicle(long vehicle);
    void ClickButton(int id);

    COfflineTargetList* Areas() const { return m_areas; }

protected:
    bool OnInitDialog() override;

private:
    void AddAreaRow(size_t copy);
    // The checked areas in row order, with their names as the list shows them.
    void CheckedAreas(std::vector<wifi_area::Area>& areas, std::vector<std::wstring>& names) const;
    void ShowRunning(bool running) override;
    void StartRun() override;

    std::vector<_tagGPSMapMarker> m_areaCopies;
    std::wstring m_names;
    long m_firstVehicle = 0;
    // 1004, 1014, 1451, 1090, 1089, OK, Cancel.
    CCxButton* m_buttons[7] = {};
    COfflineTargetList* m_areas = nullptr;
    offline_targets::VehicleChooser m_chooseVehicles;
};
