#pragma once
// What the equipment upgrade window decides: its device rows, the chosen
// upgrade file (checked by the upgrade file rules) and the run: the file is
// uploaded once, then one upgrade session per device, one after another,
// with stop and resume ("SUCCESS" rows are skipped) and stop and retry of
// the upload. The window binds it to its controls and the server link
// through Port; main thread only.
#include "base/transfer_records.h"
#include "tarvenor/devices/files/device_id_set.h"

#include <string>
#include <vector>

class CPromoteRun {
public:
    enum Text : int {
        kTextStart = 39908,
        kTextStop = 39919, // also a row whose session was stopped
        kTextAskStopSession = 39918,
        kTextAskStopUpload = 39922,
        kTextStatusPrefix = 39920,
        kTextUploadStopped = 39924,
        kTextNoFile = 39916,
        kTextNoRows = 39917,
        kTextError2 = 39923,
        kTextRunEnd = 39901,
        kTextOffline = 10544,
        kTextOpened = 39936,
        kTextTransferring = 39934, // also the busy text of an upload
        kTextUpgradedBin = 39942,
        kTextUpgraded = 39935,
        kTextWaiting = 39906,
        kTextRefusedFile = 39905,
        kTextBadType = 39933,
        kTextBadTypeCaption = 39932,
        kTextVersion = 39903,
        kTextDeviceType = 39904,
        kTextUnknownType = 31001,
        kTextBusySession = 39925,
    };
    static constexpr const wchar_t* kSuccess = L"SUCCESS";
    enum Kind : int { kFailed = 1, kDone = 2, kProgress = 3 };

    class Port {
    public:
        virtual ~Port() = default;
        virtual bool OpenUpload(const std::wstring& path, const _tagUpgradeFileInfo& info) = 0;
        virtual bool ServerFile(int& id, std::string& name) = 0;
        virtual void CloseUpload() = 0;
        virtual bool OpenDeviceUpgrade(long device, const _tagUpgradeFileInfo& info, int id,
                                       const std::string& name) = 0;
        virtual void CloseDeviceUpgrade() = 0;
        virtual bool IsOnline(long device) = 0;
        virtual bool Ask(int textId) = 0;
        virtual void Tip(int textId) = 0;
        virtual void TipWithCaption(int textId, int captionId) = 0;
        virtual void Message(const std::wstring& text) = 0;
        virtual std::wstring Text(int textId) = 0;
        virtual std::wstring ErrorText(int code) = 0;
        virtual void RestoreWindows() = 0;
    };

    // What the window knows of a device it is asked to add.
    struct Device {
        long id = 0;
        std::wstring label;
        int type = 0;          // device type (1, 2, 3, ...)
        bool exists = true;
        bool online = true;
        bool excluded = false; // device property 50
        bool binKind = false;  // device property 36: its upgraded text differs
    };

    struct DeviceRow {
        long device = 0;
        std::wstring label;
        bool binKind = false;
        std::wstring progress; // column 2
        std::wstring state;    // column 3
        std::wstring mark;     // column 4: "SUCCESS", the waiting text or empty
    };

    // What the upgrade file rules said of the chosen file.
    struct ParsedFile {
        bool accepted = false;
        std::wstring versionName;
        std::wstring versionNumber;
        _tagUpgradeFileInfo info{};
    };

    explicit CPromoteRun(Port& port) : m_port(port) {}
    CPromoteRun(const CPromoteRun&) = delete;
    CPromoteRun& operator=(const CPromoteRun&) = delete;

    // Rows ---------------------------------------------------------------
    const std::vector<DeviceRow>& Rows() const { return m_rows; }
    // False when the device is missing, offline, excluded, listed already,
    // or (while a file is chosen) not of the filter's type; a filter of -1
    // takes every type.
    bool AddDevice(const Device& device);
    void DeleteRows(std::vector<size_t> rows);
    void DeleteAllRows();
    void ResetForShow();

    // The file ---------------------------------------------------------------
    // A file was picked for the device of row 0 (its type, and whether it
    // takes UFD packages); parsed by the upgrade file rules.
    void ChooseFile(const std::wstring& path, const ParsedFile& parsed, int row0Type, bool row0Ufd);
    const std::wstring& Path() const { return m_path; }
    const std::wstring& Info() const { return m_info; }
    const std::wstring& Info2() const { return m_info2; }
    const std::wstring& Version() const { return m_version; }
    int TypeFilter() const { return m_typeFilter; }

    // The run ---------------------------------------------------------------
    void OnStartStop();
    bool OnCancel(); // true when the window is to hide
    void OnUploadMessage(int kind, int value);
    void OnDeviceMessage(int kind, int value);
    // 1 (after showing why) while an upload or a session runs, else 0.
    int WarnIfBusy();
    void CloseAll();

    int ButtonText() const { return m_button; }
    bool BrowseEnabled() const { return m_browseEnabled; }
    const std::wstring& Status() const { return m_status; }
    bool UploadOpen() const { return m_uploadOpen; }
    bool DeviceOpen() const { return m_deviceOpen; }
    bool Resume() const { return m_resume; }
    bool RetryUpload() const { return m_retryUpload; }
    int ServerFileId() const { return m_serverId; }
    const std::string& ServerFileName() const { return m_serverName; }

private:
    void StartUpload();
    void ShowProgress(int percent);
    void UpgradeNext(bool resumed);
    void CloseUpload();
    void StopDevice();

    Port& m_port;
    std::vector<DeviceRow> m_rows;
    CDeviceIdSet m_listed; // the rows' devices
    std::wstring m_path;
    std::wstring m_info;
    std::wstring m_info2;
    std::wstring m_status;
    std::wstring m_version;
    std::wstring m_typeText;
    std::wstring m_lastVersion;
    std::wstring m_lastTypeText;
    _tagUpgradeFileInfo m_fileInfo{};
    int m_typeFilter = -1;
    int m_button = kTextStart;
    bool m_browseEnabled = true;
    bool m_uploadOpen = false;
    bool m_uploaded = false;
    bool m_deviceOpen = false;
    bool m_resume = false;
    bool m_retryUpload = false;
    int m_current = -1;
    int m_lastPercent = -1;
    int m_serverId = -1;
    std::string m_serverName;
};
