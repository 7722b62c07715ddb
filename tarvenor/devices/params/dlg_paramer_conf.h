#pragma once
// The parameter configuration window: a modal popup that hosts the device's
// configuration plug-in and serves it through three callbacks. In exchange
// mode each read or write of a page is one transparent configuration command
// (2/46, or 2/83 for servers of text level 6 or more) waited for in a modal
// loading window for at most 20 s; in file mode the device's parameter file
// is fetched first, and the edited file is uploaded and applied by the
// server. Its decisions are in param_exchange_rules and dlg_paramer_conf_rules.
#include "base/config_plugin_records.h"
#include "base/command_records.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/params/param_exchange_rules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CCxTextButton;
class CDlgLoading;
class CLoadingEvent;
class CPluginDeviceConfigEntity;
class CPluginDeviceConfigMgr;
class wxStaticText;
class wxWindow;

class CDlgParamerConf : public CDlgPopupBase {
public:
    enum { kTemplateId = 214 };
    enum ControlId : int {
        IDC_SAVE_MANY = 1004,
        IDC_CONFIGURE = 1005,
        IDC_EXPORT = 1089,
        IDC_IMPORT = 1090,
        IDC_STATUS = 1170,
        IDC_PLACEHOLDER = 1198,
        IDC_HINT = 1201,
    };
    enum Message : uint32_t {
        UM_PARAM_FETCH = 0x1D03,
        UM_PARAM_UPLOAD = 0x1D04,
        UM_PARAM_APPLY = 0x1D05,
        UM_PARAM_REPLY = 0x1D06,
        UM_PARAM_DISPLAY = 0x1D08,
    };
    // The fetch's error when a piece reaches past the size limit (the
    // library's "unusable reply").
    static constexpr int kFetchTooLargeError = 102;
    // The window's template size in dialog units, and the placeholder's place.
    static constexpr int kTemplateWidth = 447, kTemplateHeight = 268;

    // plugins: null for the program's manager.
    explicit CDlgParamerConf(wxWindow* parent, CPluginDeviceConfigMgr* plugins = nullptr);
    ~CDlgParamerConf() override;

    void SetDeviceId(int deviceId) { m_deviceId = deviceId; }
    void SetPageKind(int kind) { m_pageKind = kind; }
    ModalResult DoModal() { return RunModal(*this); }

    // The callbacks handed to the plug-in; user is the window.
    static int OnConfigExchange(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response, void* user);
    static int OnConfigExchangeEx(int isSet, ConfigExchangeBufferEx* request, ConfigExchangeBufferEx* response,
                                  void* user);
    static int OnConfigFile(int toDevice, const char* path, void* user);

    // One exchange: the command, then the modal wait; 1 when response holds the answer.
    int ExchangeWithDevice(int isSet, ConfigExchangeBufferEx& request, ConfigExchangeBufferEx& response);
    // The file callback's work (toDevice 0: fetch into path; else upload and apply path).
    int TransferParamFile(int toDevice, const std::wstring& path);

    // What the save-to-several-devices button opens.
    using SaveManyOpener = std::function<void(CDlgParamerConf& window, CPluginDeviceConfigEntity* plugin,
                                              const std::wstring& fetchedFile, const std::wstring& savedFile)>;
    // Under edition bit 21 (offline device configuration) and otherwise
    // (device selection); empty restores the program's.
    static void SetOfflineOpener(SaveManyOpener opener);
    static void SetDeviceSelectionOpener(SaveManyOpener opener);

    CPluginDeviceConfigEntity* GetPlugin() const { return m_plugin; }
    bool IsFileMode() const { return m_fileMode; }
    wxWindow* GetPlaceholder() const { return m_placeholder; }
    void* GetPluginWindow() const { return m_pluginWindow; }
    CCxTextButton* GetButton(int id) const;
    wxStaticText* GetStatus() const { return m_status; }
    const std::wstring& GetFetchedFile() const { return m_fetchedFile; }
    const std::wstring& GetSavedFile() const { return m_savedFile; }
    int GetDeviceId() const { return m_deviceId; }
    int GetSuccess() const { return m_success; }
    int GetErrorCode() const { return m_errorCode; }
    bool IsFetching() const { return m_fetchSession != nullptr; }
    bool IsUploading() const { return m_uploadSession != nullptr; }
    bool IsApplying() const { return m_applySession != nullptr; }
    int GetServerFileNumber() const { return m_serverFileNumber; }
    const std::string& GetServerFileName() const { return m_serverFileName; }
    // Exchanges started by this window so far.
    uint32_t ExchangeCount() const;

    // The configure button (1005).
    void OnConfigure();

protected:
    int OnCreateHook() override;
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void BindMessages();
    void CreateControls();
    void LayoutForPlugin();
    void OnDisplay();
    void OnFetchMessage(int code, int value);
    void OnUploadMessage(int code, int value);
    void OnApplyMessage(int code, int value);
    void OnSaveMany();
    void OnDestroyWindow();

    int StartFetch();
    bool OpenFetchFile();
    // The fetched file goes where it was asked for; false when it cannot.
    bool PlaceFetchedFile();
    // false (and the window told and back to idle) when the upload could not start.
    bool StartUpload();
    void StartApply();
    void StopFetch();
    void StopUpload();
    void StopApply();
    void CloseFetchFile();
    // false when the operator chose Cancel.
    bool ConfirmStopAndCleanUp();
    void DeleteOwnFiles();
    // The modal wait of an exchange or of a file step, each on its own event.
    void WaitForExchange();
    void WaitForFileStep();
    void CloseLoading();
    void SetStatusText(const std::wstring& text);
    void SetStatusById(int id);
    void EnableEditButtons(bool enable);
    void EnablePluginWindow(bool enable);
    std::string DeviceIdno() const;
    void ShowMessage(const std::wstring& text);

    // Server link threads.
    static void OnTransparentReply(_tagMngCmdMsg* message, void* user);
    static void OnFetchData(const void* data, int length, uint32_t offset, void* user);
    static void OnFetchMsg(int kind, int code, void* user);
    static void OnUploadMsg(int kind, int code, void* user);
    static void OnApplyMsg(int kind, int code, void* user);

    CPluginDeviceConfigMgr* m_plugins;
    CCxTextButton* m_export = nullptr;
    CCxTextButton* m_import = nullptr;
    CCxTextButton* m_saveMany = nullptr;
    CCxTextButton* m_configure = nullptr;
    CCxTextButton* m_close = nullptr;
    wxStaticText* m_hint = nullptr;
    wxStaticText* m_status = nullptr;
    wxWindow* m_placeholder = nullptr;
    int m_deviceId = 0;
    int m_pageKind = 0;
    int m_serverFileNumber = 0;
    // The working files; only those the window made (owned) are deleted.
    std::wstring m_fetchedFile;
    std::wstring m_savedFile;
    bool m_fetchedOwned = false;
    bool m_savedOwned = false;
    // A fetch is written here and moved to the asked-for path once complete.
    std::wstring m_fetchTemp;
    std::string m_serverFileName;
    std::wstring m_requestedFile;
    void* m_fetchSession = nullptr;
    void* m_uploadSession = nullptr;
    void* m_applySession = nullptr;
    CDlgLoading* m_loading = nullptr;  // owned, modeless
    CDlgLoading* m_waiting = nullptr;  // the running modal wait, if any
    void* m_pluginWindow = nullptr;
    bool m_stoppedApplying = false;
    bool m_stoppedUploading = false;
    bool m_fileMode = false;
    bool m_destroyed = false;
    CPluginDeviceConfigEntity* m_plugin = nullptr;
    // The file steps' end and result (fetch, upload, apply): this thread only.
    std::shared_ptr<CLoadingEvent> m_completion;
    int m_success = 0;
    int m_errorCode = 0;

    // The exchange's end and result, written by the server link's threads under m_lock.
    std::shared_ptr<CLoadingEvent> m_exchangeDone;
    mutable std::mutex m_lock;
    void* m_command = nullptr;
    ConfigExchangeBufferEx m_reply{};
    int m_exchangeSuccess = 0;
    int m_exchangeError = 0;
    bool m_extended = false;
    param_exchange::CExchangeGuard m_guard;
    std::FILE* m_fetchFile = nullptr;
    std::unique_ptr<param_exchange::CFetchFileWriter> m_fetchWriter;
};
