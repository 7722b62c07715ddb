#pragma once
// What the file sending window decides: its device rows, the upload of the
// chosen file to the server, then one device transfer after the other,
// stop and continue ("SUCCESS" rows are skipped), stop and restart of the
// upload. The window binds it to its controls and the server link through
// Port; main thread only.
#include "tarvenor/devices/files/device_id_set.h"

#include <optional>
#include <string>
#include <vector>

class CSendFileRun {
public:
    enum Text : int {
        kTextWaiting = 40045,
        kTextIdleCaption = 40050,
        kTextResetCaption = 39908,
        kTextRunningCaption = 25031,
        kTextStopped = 39919,
        kTextAskStop = 40049,
        kTextUploadPrefix = 40052,
        kTextUploadStopped = 40054,
        kTextError2 = 40055,
        kTextRunEnd = 40056,
        kTextNoFile = 40047,
        kTextNoDevice = 40048,
        kTextSending = 40051,
        kTextSent = 40058,
        kTextTransferring = 39934,
        kTextOffline = 10544,
        kTextNoType = 40059,
        kTextPictureUnreadable = 40060,
        kTextPictureSize = 40061,
    };
    static constexpr const wchar_t* kSuccess = L"SUCCESS";
    enum Kind : int { kFailed = 1, kDone = 2, kProgress = 3 };
    // Item data of the file types.
    enum FileKind : int { kKindOther = 0, kKindPicture = 1, kKindNone = -1 };
    static constexpr int kMaxPictureWidth = 352;
    static constexpr int kMaxPictureHeight = 288;

    class Port {
    public:
        virtual ~Port() = default;
        // Opens, binds and starts the upload of path; false when refused.
        virtual bool OpenUpload(const std::wstring& path) = 0;
        virtual bool ServerFile(int& id, std::string& name) = 0;
        virtual void CloseUpload() = 0;
        // Opens, binds and starts the transfer to a device; false when refused.
        virtual bool OpenDeviceSend(long device, int fileKind, int id, const std::string& name) = 0;
        virtual void CloseDeviceSend() = 0;
        virtual bool IsOnline(long device) = 0;
        virtual bool Ask(int textId) = 0;
        virtual void Tip(int textId) = 0;
        virtual void Message(const std::wstring& text) = 0;
        virtual std::wstring Text(int textId) = 0;
        virtual std::wstring ErrorText(int code) = 0;
        virtual void RestoreWindows() = 0;
    };

    struct DeviceRow {
        long device = 0;
        std::wstring label;
        std::wstring progress;
        std::wstring state;
        std::wstring result; // "SUCCESS" once the device has the file
    };

    // What a picture is, when the chosen type is a picture.
    struct Picture {
        bool loaded = false;
        int width = 0;
        int height = 0;
    };

    explicit CSendFileRun(Port& port) : m_port(port) {}
    CSendFileRun(const CSendFileRun&) = delete;
    CSendFileRun& operator=(const CSendFileRun&) = delete;

    // The type check before a start: 0 when it passes, else the text id to
    // show, or -1 to stop without a message.
    static int TypeRefusal(int fileKind, const Picture& picture);
    // The open-file dialog's filter for the chosen type.
    static std::wstring FileFilter(int fileKind);

    // Rows ---------------------------------------------------------------
    const std::vector<DeviceRow>& Rows() const { return m_rows; }
    // Appends a waiting row; false when listed already, or while a file is
    // chosen and the device's type is not the filter's (-1 takes every type).
    bool AddDevice(long device, const std::wstring& label, int deviceType);
    void DeleteRows(std::vector<size_t> rows);
    void DeleteAllRows();
    // Empty file, empty list, idle caption, browse enabled.
    void Reset();

    // The run ---------------------------------------------------------------
    const std::wstring& Path() const { return m_path; }
    void ClearPath() { m_path.clear(); }
    // A new file: every row waits again, its result reset.
    void ChooseFile(const std::wstring& path);
    void SetFileKind(int fileKind) { m_fileKind = fileKind; }
    int FileKind() const { return m_fileKind; }
    void SetTypeFilter(int type) { m_typeFilter = type; }

    int OkCaption() const { return m_okCaption; }
    bool BrowseEnabled() const { return m_browseEnabled; }
    const std::wstring& Status() const { return m_status; }
    int CurrentRow() const { return m_current; }
    bool UploadOpen() const { return m_uploadOpen; }
    bool SendOpen() const { return m_sendOpen; }
    bool ContinueFlag() const { return m_continue; }
    bool RestartFlag() const { return m_restart; }
    int ServerFileId() const { return m_serverId; }
    const std::string& ServerFileName() const { return m_serverName; }

    // OK after the type check passed.
    void OnOk();
    // True when the window is to hide.
    bool OnCancel();
    void OnUploadMessage(int kind, int value);
    void OnDeviceMessage(int kind, int value);
    // Closes both sessions (the window is going).
    void CloseAll();

private:
    void StartUpload();
    void NextDevice(bool continued);
    void StartDevice(DeviceRow& row);
    void CloseUpload();
    void CloseSend();

    Port& m_port;
    std::vector<DeviceRow> m_rows;
    CDeviceIdSet m_listed; // the rows' devices
    std::wstring m_path;
    std::wstring m_status;
    int m_fileKind = kKindPicture;
    int m_typeFilter = -1;
    int m_okCaption = kTextIdleCaption;
    bool m_browseEnabled = true;
    bool m_uploadOpen = false;
    bool m_sendOpen = false;
    bool m_continue = false;
    bool m_restart = false;
    int m_current = -1;
    int m_serverId = -1;
    std::string m_serverName;
};
