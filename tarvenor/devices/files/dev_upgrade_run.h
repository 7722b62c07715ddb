#pragma once
// What the terminal upgrade window decides: its device rows and file rows,
// the upload of a chosen file (once per path), and the notice run that
// walks the device rows in order, skipping those already notified
// ("SUCCESS"), those without a vehicle and those offline. Port::Notify
// sends one notice and waits for its answer (the window waits in a local
// loop, so the program paints). Main thread only.
#include "tarvenor/devices/files/upgrade_notice.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class CDevUpgradeRun {
public:
    enum Text : int {
        kTextWaiting = 40045,
        kTextSending = 40051,
        kTextNotified = 40056, // also an uploaded file and the end of a run
        kTextNotNotified = 40057, // also a failed upload
        kTextOffline = 10544,
        kTextNoVehicle = 39931,
        kTextNoFile = 40047,
        kTextNoDevice = 40048,
        kTextStatusPrefix = 40052,
        kTextError2 = 40055,
        kTextIdleCaption = 40050,
        kTextBusyCaption = 39919,
        kTextResetCaption = 39908,
    };
    static constexpr const wchar_t* kSuccess = L"SUCCESS";
    enum Kind : int { kFailed = 1, kDone = 2, kProgress = 3 };
    enum class Vehicle { None, Offline, Online };

    class Port {
    public:
        virtual ~Port() = default;
        virtual bool OpenUpload(const std::wstring& path) = 0;
        virtual bool ServerFile(int& id, std::string& name) = 0;
        virtual void CloseUpload() = 0;
        virtual Vehicle VehicleOf(long device) = 0;
        // Sends the notice of the file to the device's vehicle and waits
        // for the answer; true when it was delivered.
        virtual bool Notify(long device, const std::wstring& fileName) = 0;
        virtual void Tip(int textId) = 0;
        virtual void Message(const std::wstring& text) = 0;
        virtual std::wstring Text(int textId) = 0;
        virtual std::wstring ErrorText(int code) = 0;
        virtual void RestoreWindows() = 0;
    };

    struct DeviceRow {
        long device = 0;
        std::wstring label;
        std::wstring state; // column 1
        std::wstring mark;  // column 2: "SUCCESS" or a state text
    };
    struct FileRow {
        std::wstring name;
        std::wstring version;
        int state = kTextSending;
        std::wstring path;
        bool uploaded = false; // item data 2
    };

    explicit CDevUpgradeRun(Port& port) : m_port(port) {}
    CDevUpgradeRun(const CDevUpgradeRun&) = delete;
    CDevUpgradeRun& operator=(const CDevUpgradeRun&) = delete;

    const std::vector<DeviceRow>& Devices() const { return m_devices; }
    const std::vector<FileRow>& Files() const { return m_files; }
    int FileRowIndex() const { return m_fileRow; }
    const std::wstring& Status() const { return m_status; }
    int OkCaption() const { return m_okCaption; }
    bool ButtonsEnabled() const { return m_buttons; }
    bool OkEnabled() const { return m_buttons && m_okEnabled; }
    bool UploadOpen() const { return m_uploadOpen; }
    bool Notifying() const { return m_notifying; }
    const std::wstring& Path() const { return m_path; }

    // False when listed already, or (while a file is chosen) not of the
    // filter's type; a filter of -1 takes every type.
    bool AddDevice(long device, const std::wstring& label, int deviceType)
    {
        if (!m_path.empty() && m_typeFilter != -1 && deviceType != m_typeFilter)
            return false;
        if (!m_listed.insert(device).second)
            return false;
        m_devices.push_back({device, label, m_port.Text(kTextWaiting), {}});
        return true;
    }
    // Deletes the rows, from the last to the first.
    void DeleteDevices(std::vector<size_t> rows)
    {
        std::sort(rows.rbegin(), rows.rend());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (size_t row : rows) {
            if (row >= m_devices.size())
                continue;
            m_listed.erase(m_devices[row].device);
            m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(row));
        }
    }
    void DeleteAllDevices()
    {
        m_devices.clear();
        m_listed.clear();
    }
    void ResetForShow()
    {
        m_path.clear();
        m_status.clear();
        m_typeFilter = -1;
        DeleteAllDevices();
        m_okCaption = kTextResetCaption;
        m_buttons = true;
    }

    // A chosen file: every device waits again; a path not yet uploaded
    // (new, or its upload failed) starts the upload.
    void ChooseFile(const std::wstring& path)
    {
        m_path = path;
        for (DeviceRow& row : m_devices) {
            row.state = m_port.Text(kTextWaiting);
            row.mark = m_port.Text(kTextWaiting);
        }
        if (AddFileRow(path))
            StartUpload();
    }

    void StartUpload()
    {
        if (m_path.empty()) {
            m_port.Tip(kTextNoFile);
            return;
        }
        if (m_devices.empty()) {
            m_port.Tip(kTextNoDevice);
            return;
        }
        m_uploadOpen = true;
        m_okCaption = kTextBusyCaption;
        m_buttons = false;
        if (!m_port.OpenUpload(m_path)) {
            // A refused start sends no message: end it as a failed upload.
            OnUploadMessage(kFailed, -1);
        }
    }

    void OnUploadMessage(int kind, int value)
    {
        if (!m_uploadOpen)
            return;
        switch (kind) {
        case kProgress:
            m_status = m_port.Text(kTextStatusPrefix) + std::to_wstring(value) + L"%";
            break;
        case kDone:
            m_status = m_port.Text(kTextStatusPrefix) + L"100%";
            m_okCaption = kTextBusyCaption;
            m_port.ServerFile(m_serverId, m_serverName);
            if (FileRow* row = CurrentFile()) {
                row->state = kTextNotified;
                row->uploaded = true;
            }
            m_buttons = true;
            CloseUpload();
            break;
        case kFailed:
            CloseUpload();
            if (value == 2) {
                m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
            } else {
                m_status = m_port.Text(kTextStatusPrefix) + m_port.ErrorText(value);
                m_okCaption = kTextIdleCaption;
            }
            if (FileRow* row = CurrentFile()) {
                row->state = kTextNotNotified;
                row->uploaded = false;
            }
            m_buttons = true;
            break;
        default:
            break;
        }
    }

    // A click on a file row selects it; OK is usable only for an uploaded file.
    void SelectFile(int row)
    {
        m_selected = row;
        m_okEnabled = row >= 0 && static_cast<size_t>(row) < m_files.size() && m_files[row].uploaded;
    }

    // OK: notifies every device row not yet notified, in order.
    void NotifyAll()
    {
        if (m_notifying)
            return; // the wait's local loop must not start a second run
        if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_files.size()) {
            m_port.Tip(kTextNoFile);
            return;
        }
        if (!m_files[m_selected].uploaded)
            return;
        m_notifying = true;
        const std::wstring fileName = m_files[m_selected].name;
        for (size_t i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i].mark == kSuccess)
                continue;
            const long device = m_devices[i].device;
            const Vehicle vehicle = m_port.VehicleOf(device);
            if (vehicle != Vehicle::Online) {
                m_devices[i].state = m_port.Text(vehicle == Vehicle::None ? kTextNoVehicle : kTextOffline);
                continue;
            }
            m_buttons = false;
            m_devices[i].state = m_port.Text(kTextSending);
            const bool delivered = m_port.Notify(device, fileName);
            // Rows may have been deleted while the answer was awaited.
            if (i >= m_devices.size() || m_devices[i].device != device)
                break;
            m_devices[i].state = m_port.Text(delivered ? kTextNotified : kTextNotNotified);
            if (delivered)
                m_devices[i].mark = kSuccess;
        }
        m_notifying = false;
        m_port.RestoreWindows();
        m_buttons = true;
        m_port.Tip(kTextNotified);
    }

    void CloseUpload()
    {
        if (!m_uploadOpen)
            return;
        m_uploadOpen = false;
        m_port.CloseUpload();
    }

private:
    FileRow* CurrentFile()
    {
        return m_fileRow >= 0 && static_cast<size_t>(m_fileRow) < m_files.size() ? &m_files[m_fileRow] : nullptr;
    }

    // 1 when the path's row needs an upload (new, or not uploaded yet).
    bool AddFileRow(const std::wstring& path)
    {
        for (size_t i = 0; i < m_files.size(); ++i) {
            if (m_files[i].path == path) {
                m_fileRow = static_cast<int>(i);
                return !m_files[i].uploaded;
            }
        }
        FileRow row;
        row.name = upgrade_notice::FileNameOf(path);
        row.version = upgrade_notice::VersionOf(row.name);
        row.path = path;
        m_files.push_back(std::move(row));
        m_fileRow = static_cast<int>(m_files.size()) - 1;
        return true;
    }

    Port& m_port;
    std::vector<DeviceRow> m_devices;
    std::unordered_set<long> m_listed;
    std::vector<FileRow> m_files;
    std::wstring m_path;
    std::wstring m_status;
    std::string m_serverName;
    int m_serverId = -1;
    int m_typeFilter = -1;
    int m_fileRow = -1;
    int m_selected = -1;
    int m_okCaption = kTextIdleCaption;
    bool m_buttons = true;
    bool m_okEnabled = false;
    bool m_uploadOpen = false;
    bool m_notifying = false;
};
