#pragma once
// Delivers a terminal configuration to many devices as an offline task
// (template 453): the configuration plug-in writes the file, the window
// uploads it and assigns it (kind 3) to the main devices of the checked
// vehicles. Four stage labels show the run, the current one blinking.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/offline_conf_rules.h"
#include "tarvenor/devices/files/offline_target_list.h"
#include "tarvenor/devices/files/x_offline_file_assigner.h"
#include "tarvenor/devices/files/x_offline_file_uploader.h"
#include "tarvenor/devices/files/x_putil_timer.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CCxButton;
class CPluginDeviceConfigEntity;
class wxGauge;
class wxRadioButton;
class wxStaticText;

class CDlgSendOfflineDevConf : public CDlgPopupBase {
public:
    enum { kTemplateId = 453 };
    enum {
        IDC_GROUP = 1204, IDC_CHANGED = 1202, IDC_ALL = 1203, IDC_TARGETS_LABEL = 1582, IDC_ADD = 1451,
        IDC_REMOVE = 1090, IDC_INVERT = 1014, IDC_LIST = 1579, IDC_PROGRESS = 1580, IDC_HISTORY = 1089,
    };
    static constexpr uint32_t kPrivilegeHistory = 44;

    // Runs the window modally without parent; true when it ended with IDOK
    // (never: OK starts a run and only Cancel closes).
    static bool RunModal(CPluginDeviceConfigEntity* plugin, const std::wstring& changedFile,
                         const std::wstring& allFile);

    CDlgSendOfflineDevConf(wxWindow* parent, CPluginDeviceConfigEntity* plugin, const std::wstring& changedFile,
                           const std::wstring& allFile);
    ~CDlgSendOfflineDevConf() override;

    // The vehicle selection of button 1451 (the vehicle picker by default): vehicle ids.
    using VehicleChooser = offline_targets::VehicleChooser;
    void SetVehicleChooser(VehicleChooser chooser) { m_chooseVehicles = std::move(chooser); }
    // Writes the configuration file (the plug-in by default): (path, all parameters).
    using ConfigWriter = std::function<void(const std::wstring& path, bool all)>;
    void SetConfigWriter(ConfigWriter writer) { m_writeConfig = std::move(writer); }

    // Adds a vehicle row unless one holds it; false when it was there or is unknown.
    bool AddVehicle(long vehicle);
    void ClickButton(int id);

    COfflineTargetList* List() const { return m_list; }
    wxGauge* Progress() const { return m_progress; }
    wxRadioButton* AllParameters() const { return m_all; }
    int CurrentStage() const { return m_stage; }
    bool IsRunning() const { return m_running; }
    wxWindow* StageLabel(int id) const;
    const std::wstring& LastFile() const { return m_lastFile; }
    const OflFileInfo& LastInfo() const { return m_info; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetStage(int label, bool blink);
    void SetRunning(bool running);
    void SetRowStates(int step);
    bool ConfirmStop();
    void StartRun();
    void OnUploaded();
    void OnAssignDone();
    void OnAddVehicles();
    void OnRemove();
    void OnInvert();
    void OnBlink();

    std::wstring m_changedFile;
    std::wstring m_allFile;
    CPluginDeviceConfigEntity* m_plugin = nullptr;
    wxWindow* m_blinking = nullptr;
    xPUtilTimer m_timer;
    xOffLineFileUploader m_uploader;
    xOffLineFileAssigner m_assigner;
    std::string m_version;
    OflFileInfo m_info{};
    std::wstring m_lastFile;
    CCxButton* m_buttons[6] = {};
    wxRadioButton* m_changed = nullptr;
    wxRadioButton* m_all = nullptr;
    COfflineTargetList* m_list = nullptr;
    wxGauge* m_progress = nullptr;
    int m_stage = offline_conf::kStageStart;
    bool m_running = false;
    VehicleChooser m_chooseVehicles;
    ConfigWriter m_writeConfig;
};
