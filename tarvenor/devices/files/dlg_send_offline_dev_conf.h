#pragma once
// Delivers a terminal configuration to many devices as an offline task
// (template 453): the configuration plug-in writes the file, the window
// uploads it and assigns it (kind 3) to the main devices of the checked
// vehicles. Four stage labels show the run, the current one blinking.
#include "tarvenor/devices/files/offline_run_dialog.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CCxButton;
class CPluginDeviceConfigEntity;
class wxGauge;
class wxRadioButton;
class wxStaticText;

class CDlgSendOfflineDevConf : public COfflineRunDialog {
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

    wxRadioButton* AllParameters() const { return m_all; }

protected:
    bool OnInitDialog() override;

private:
    void ShowRunning(bool running) override;
    void StartRun() override;
    void OnAddVehicles();
    void OnRemove();
    void OnInvert();

    std::wstring m_changedFile;
    std::wstring m_allFile;
    CPluginDeviceConfigEntity* m_plugin = nullptr;
    CCxButton* m_buttons[6] = {};
    wxRadioButton* m_changed = nullptr;
    wxRadioButton* m_all = nullptr;
    VehicleChooser m_chooseVehicles;
    ConfigWriter m_writeConfig;
};
