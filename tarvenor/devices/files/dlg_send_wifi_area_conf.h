#pragma once
// Delivers a choice of the operator's map areas to many devices as one
// offline task (template 33161): the checked areas are written into
// "wifi_areas.xml", uploaded and assigned (kind 4) to the main devices of
// the checked vehicles. Four stage labels show the run, the current one
// blinking.
#include "controls/dialogs/dlg_popup_base.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/devices/files/offline_conf_rules.h"
#include "tarvenor/devices/files/offline_target_list.h"
#include "tarvenor/devices/files/wifi_area_rules.h"
#include "tarvenor/devices/files/x_offline_file_assigner.h"
#include "tarvenor/devices/files/x_offline_file_uploader.h"
#include "tarvenor/devices/files/x_putil_timer.h"

#include <string>
#include <vector>

class CCxButton;
class wxGauge;

class CDlgSendWifiAreaConf : public CDlgPopupBase {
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
    COfflineTargetList* List() const { return m_list; }
    wxGauge* Progress() const { return m_progress; }
    int CurrentStage() const { return m_stage; }
    bool IsRunning() const { return m_running; }
    wxWindow* StageLabel(int id) const { return FindWindow(id); }
    const std::wstring& LastFile() const { return m_lastFile; }
    const OflFileInfo& LastInfo() const { return m_info; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void AddAreaRow(size_t copy);
    // The checked areas in row order, with their names as the list shows them.
    void CheckedAreas(std::vector<wifi_area::Area>& areas, std::vector<std::wstring>& names) const;
    void SetStage(int label, bool blink);
    void SetRunning(bool running);
    bool ConfirmStop();
    void StartRun();
    void OnUploaded();
    void OnAssignDone();
    void OnBlink();

    std::vector<_tagGPSMapMarker> m_areaCopies;
    wxWindow* m_blinking = nullptr;
    xPUtilTimer m_timer;
    std::wstring m_names;
    std::string m_version;
    OflFileInfo m_info{};
    xOffLineFileUploader m_uploader;
    xOffLineFileAssigner m_assigner;
    long m_firstVehicle = 0;
    std::wstring m_lastFile;
    // 1004, 1014, 1451, 1090, 1089, OK, Cancel.
    CCxButton* m_buttons[7] = {};
    COfflineTargetList* m_areas = nullptr;
    COfflineTargetList* m_list = nullptr;
    wxGauge* m_progress = nullptr;
    int m_stage = offline_conf::kStageStart;
    bool m_running = false;
    offline_targets::VehicleChooser m_chooseVehicles;
};
