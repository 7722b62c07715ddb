#pragma once
// What both offline configuration windows run: a file uploaded to the
// server, then assigned as an offline task to the main devices of the
// checked vehicles, four stage labels showing the run (the current one
// blinking), a progress bar, a stop on request and the end of the
// assignment. The windows build their controls and the file.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/offline_conf_rules.h"
#include "tarvenor/devices/files/offline_target_list.h"
#include "tarvenor/devices/files/x_offline_file_assigner.h"
#include "tarvenor/devices/files/x_offline_file_uploader.h"
#include "tarvenor/devices/files/x_putil_timer.h"

#include <cstdint>
#include <string>

class wxGauge;

class COfflineRunDialog : public CDlgPopupBase {
public:
    // fileKind: the kind the uploaded file is assigned as.
    explicit COfflineRunDialog(int32_t fileKind) : m_fileKind(fileKind) {}
    ~COfflineRunDialog() override;

    COfflineTargetList* List() const { return m_list; }
    wxGauge* Progress() const { return m_progress; }
    int CurrentStage() const { return m_stage; }
    bool IsRunning() const { return m_running; }
    wxWindow* StageLabel(int id) const { return FindWindow(id); }
    const std::wstring& LastFile() const { return m_lastFile; }
    const OflFileInfo& LastInfo() const { return m_info; }

protected:
    // From OnInitDialog, once m_list and m_progress exist.
    void BindRunWorkers();
    // Uploads file with m_info: the run's first stage.
    void StartUpload(const std::wstring& file);
    // False while a run goes on: stops it when the operator agrees.
    bool ConfirmStop();
    void SetRunning(bool running);
    // The window's buttons during a run and after it.
    virtual void ShowRunning(bool running) = 0;

    void OnOK() override;
    void OnCancel() override;
    virtual void StartRun() = 0;

    std::string m_version;
    OflFileInfo m_info{};
    COfflineTargetList* m_list = nullptr;
    wxGauge* m_progress = nullptr;

private:
    void SetStage(int label, bool blink);
    // Ends a run whose step the library refused, showing text.
    void FailRun(const std::wstring& text);
    void OnUploaded();
    void OnAssignDone();
    void OnBlink();

    int32_t m_fileKind;
    wxWindow* m_blinking = nullptr;
    xPUtilTimer m_timer;
    xOffLineFileUploader m_uploader;
    xOffLineFileAssigner m_assigner;
    std::wstring m_lastFile;
    int m_stage = offline_conf::kStageStart;
    bool m_running = false;
};
