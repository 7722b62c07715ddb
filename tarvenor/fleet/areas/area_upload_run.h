#pragma once
// What the area upload window decides: its device rows, the two stages of a
// run (the file to the server, then one device after the other), stop,
// cancel, the busy answer and the device drop. The window binds it to the
// lists and the server link through Port; main thread only.
#include "tarvenor/fleet/areas/dev_areas_xml.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAreaUploadRun {
public:
    // Language ids the run shows.
    enum Text : int {
        kTextWaiting = 40401,
        kTextIdleCaption = 40402,
        kTextRunningCaption = 40403, // also a row whose send was stopped
        kTextOpening = 40404,
        kTextUploading = 40405,
        kTextSendBusy = 40406,
        kTextNoDevice = 40407,
        kTextAskStopSend = 40408,
        kTextUploadStopped = 40409,
        kTextNoArea = 40410,
        kTextProgress = 39934, // also the busy text of an upload
        kTextFinished = 82509,
        kTextOffline = 10544,
        kTextUploadFailed = 39920,
        kTextError2 = 39923,
        kTextRunEnd = 39901,
        kTextAskStopUpload = 39922,
        kTextAskCancelSend = 39918,
    };
    static constexpr const wchar_t* kSuccess = L"SUCCESS";
    // Messages of the library callbacks: (kind, value).
    enum Kind : int { kFailed = 1, kDone = 2, kProgress = 3 };

    class Port {
    public:
        virtual ~Port() = default;
        // Writes dev_areas.xml from the checked area rows.
        virtual CDevAreasXml::WriteResult WriteAreas() = 0;
        // Opens the server upload of the written file, sets its callback and
        // starts it; false when any step refused (no message will follow).
        virtual bool OpenServerUpload() = 0;
        virtual bool ServerFile(int& value, std::string& name) = 0;
        virtual void CloseServerUpload() = 0; // stop and close
        // Opens, binds and starts the device send; false when refused.
        virtual bool OpenDeviceSend(long device, int value, const std::string& name) = 0;
        virtual void CloseDeviceSend() = 0;
        virtual bool IsOnline(long device) = 0;
        virtual bool Ask(int textId) = 0; // OK/Cancel question: true for OK
        virtual void Tip(int textId) = 0;
        virtual void Message(const std::wstring& text) = 0;
        virtual std::wstring Text(int textId) = 0;
        virtual std::wstring ErrorText(int code) = 0;
        virtual void RestoreWindows() = 0;
    };

    struct DeviceRow {
        long device = 0;
        std::wstring label;
        bool checked = false;
        std::wstring progress; // column 2
        std::wstring state;    // column 3
        std::wstring result;   // column 4: "SUCCESS" or empty
    };

    // The drag record of a device tree node.
    struct DragRecord {
        int32_t kind = 0;
        int32_t id = 0;
    };
    static constexpr size_t kDragRecordBytes = 8;

    explicit CAreaUploadRun(Port& port) : m_port(port) {}
    CAreaUploadRun(const CAreaUploadRun&) = delete;
    CAreaUploadRun& operator=(const CAreaUploadRun&) = delete;

    // Whether a device may be offered: it exists, speaks the area file
    // (protocol 1 with factory type 7) and is online.
    static bool Offerable(bool exists, int areaFileProperty, int online)
    {
        return exists && areaFileProperty != 0 && online != 0;
    }

    // Rows ---------------------------------------------------------------
    const std::vector<DeviceRow>& Rows() const { return m_rows; }
    // Appends an unchecked row; false when a row has this device already.
    bool AddDevice(long device, const std::wstring& label);
    void SetChecked(size_t row, bool checked);
    void InvertChecks();
    void DeleteRows(std::vector<size_t> rows); // any order
    void DeleteAllRows();

    // The run ---------------------------------------------------------------
    bool Running() const { return m_running; }
    bool ListsEnabled() const { return !m_running; }
    int OkCaption() const { return m_running ? kTextRunningCaption : kTextIdleCaption; }
    const std::wstring& Status() const { return m_status; }
    int CurrentRow() const { return m_current; }
    bool UploadOpen() const { return m_uploadOpen; }
    bool SendOpen() const { return m_sendOpen; }
    const std::string& ServerFileName() const { return m_serverName; }
    int ServerValue() const { return m_serverValue; }

    void OnOk();     // starts when idle, else stops the running stage
    bool OnCancel(); // true when the window is to hide
    void OnUploadMessage(int kind, int value);
    void OnDeviceSendMessage(int kind, int value);
    // 1 while a session exists; with show the busy text is shown.
    int IsBusy(bool show);
    // The drag record of a drop, or nothing when refused (busy, or too short).
    std::optional<DragRecord> AcceptDrop(const void* data, size_t size);
    // Stops and closes both sessions (the window is going).
    void CloseAll();

private:
    void Start();
    void Stop();
    void EndRun();
    void NextDevice();
    void CloseUpload();
    void CloseSend();
    void ShowPercent(int value);

    Port& m_port;
    std::vector<DeviceRow> m_rows;
    bool m_running = false;
    bool m_uploadOpen = false;
    bool m_sendOpen = false;
    int m_current = -1;
    int m_lastShownPercent = -1; // one value for the window's (the program's) life
    int m_serverValue = 0;
    std::string m_serverName;
    std::wstring m_status;
};
