// The equipment upgrade run: rows, the chosen file, the upload, one upgrade
// session per device, stop and resume, stop and retry.
#include "tarvenor/devices/files/promote_run.h"

#include <algorithm>
#include <cstddef>

namespace {

// Drives an upgrade run from button presses and transfer messages, with effects going out through
// m_port. OnStartStop starts the upload, its done message leads to UpgradeNext, and
// OnDeviceMessage calls UpgradeNext again after each finished device. m_uploadOpen and
// m_deviceOpen say which transfer is live, and messages for a closed one are dropped. m_resume and
// m_retryUpload decide what the next press of the button does, while a row's success mark keeps it
// from being upgraded again.
std::wstring PromotePercent(int value) { return std::to_wstring(value) + L"%"; }

} // namespace

bool CPromoteRun::AddDevice(const Device& device)
{
    if (!device.exists || !device.online || device.excluded)
        return false;
    // A filter of -1 names no type: it lets every device through.
    if (!m_path.empty() && m_typeFilter != -1 && device.type != m_typeFilter)
        return false;
    // Inserting comes after the other checks, so a refused device never stays in m_listed and can
    // be added later.
    if (!m_listed.Insert(device.id))
        return false;
    DeviceRow row;
    row.device = device.id;
    row.label = device.label;
    row.binKind = device.binKind;
    m_rows.push_back(std::move(row));
    return true;
}

void CPromoteRun::DeleteRows(std::vector<size_t> rows)
{
    // Duplicates go first and erasing runs from the back, so the remaining indices stay right. For
    // {3, 1, 3} the list becomes {1, 3}; row 3 is erased, then row 1. A second 3 would take out
    // the row that had moved up into that place.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < m_rows.size()) {
            m_listed.Erase(m_rows[*it].device);
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

void CPromoteRun::DeleteAllRows()
{
    m_rows.clear();
    m_listed.Clear();
}

void CPromoteRun::ResetForShow()
{
    m_path.clear();
    m_version.clear();
    m_info.clear();
    m_status.clear();
    m_typeFilter = -1;
    DeleteAllRows();
    m_button = kTextStart;
    m_browseEnabled = true;
}

void CPromoteRun::ChooseFile(const std::wstring& path, const ParsedFile& parsed, int row0Type, bool row0Ufd)
{
    m_info.clear();
    m_info2.clear();
    m_path = path;
    m_fileInfo = parsed.info;
    if (!parsed.accepted) {
        m_port.Tip(kTextRefusedFile);
        m_path.clear();
        m_info.clear();
        m_info2.clear();
        return;
    }
    // A UFD package returns ahead of the type switch, so the type filter and the remembered
    // version keep their values.
    if (row0Ufd) {
        m_info = parsed.versionNumber;
        m_info2 = parsed.versionName;
        return;
    }
    m_version = parsed.versionNumber;
    switch (row0Type) {
    case 1: m_typeText = L"VORU"; break;
    case 3: m_typeText = L"DVR"; break;
    case 2: m_typeText = L"MOBILE"; break;
    default:
        m_info = m_port.Text(kTextDeviceType) + L":" + m_port.Text(kTextUnknownType);
        DeleteAllRows();
        m_version.clear();
        m_lastVersion.clear();
        m_typeFilter = -1;
        m_port.TipWithCaption(kTextBadType, kTextBadTypeCaption);
        return;
    }
    m_typeFilter = row0Type;
    m_info = m_port.Text(kTextVersion) + m_version + L"," + m_port.Text(kTextDeviceType) + L":" + m_typeText;
    // Compares the file with the last one accepted here. Another type is just remembered. The same
    // type with another version, say "1.1" after "1.0" for type 3, puts every row back to waiting,
    // finished ones included, so that they are upgraded again. The same type and version clears
    // the unfinished rows and keeps the successes.
    if (m_lastTypeText != m_typeText) {
        m_lastVersion = m_version;
        m_lastTypeText = m_typeText;
    } else if (m_lastVersion != m_version) {
        m_lastVersion = m_version;
        m_lastTypeText = m_typeText;
        for (DeviceRow& row : m_rows) {
            row.progress.clear();
            row.state = m_port.Text(kTextWaiting);
            row.mark = m_port.Text(kTextWaiting);
        }
    } else {
        for (DeviceRow& row : m_rows) {
            if (row.mark != kSuccess) {
                row.progress.clear();
                row.state.clear();
            }
        }
    }
}

// One button serves for start and stop, and the first matching state wins: a live session, a live
// upload, a stopped session to resume, a stopped upload to retry, and last a fresh start. The
// order matters, because the resume and retry flags can be set while a transfer is running again.
void CPromoteRun::OnStartStop()
{
    for (DeviceRow& row : m_rows) {
        if (row.mark != kSuccess) {
            row.progress.clear();
            row.state = m_port.Text(kTextWaiting);
        }
    }
    if (m_deviceOpen) {
        if (!m_port.Ask(kTextAskStopSession))
            return;
        StopDevice();
        m_button = kTextStart;
        m_browseEnabled = true;
        m_resume = true;
        if (m_current >= 0 && static_cast<size_t>(m_current) < m_rows.size())
            m_rows[static_cast<size_t>(m_current)].state = m_port.Text(kTextStop);
        return;
    }
    if (m_uploadOpen) {
        CloseUpload();
        m_button = kTextStart;
        m_browseEnabled = true;
        m_status = m_port.Text(kTextStatusPrefix) + m_port.Text(kTextUploadStopped);
        m_retryUpload = true;
        return;
    }
    if (m_resume) {
        // UpgradeNext steps forward before it looks, so -1 makes it begin at row 0. The file is
        // not uploaded again: m_serverId and m_serverName still name it.
        m_current = -1;
        m_button = kTextStop;
        UpgradeNext(true);
        return;
    }
    if (m_retryUpload) {
        m_button = kTextStop;
        m_browseEnabled = false;
        m_status.clear();
        StartUpload();
        return;
    }
    if (m_path.empty()) {
        m_port.Tip(kTextNoFile);
        return;
    }
    if (m_rows.empty()) {
        m_port.Tip(kTextNoRows);
        return;
    }
    // The button can still say stop with nothing running, as OnCancel and CloseAll close transfers
    // without changing it. This press only sets it back.
    if (m_button == kTextStop) {
        m_button = kTextStart;
        m_browseEnabled = true;
        return;
    }
    m_button = kTextStop;
    m_browseEnabled = false;
    StartUpload();
}

void CPromoteRun::StartUpload()
{
    // Set before the port is called: CloseUpload does nothing without it, and a message arriving
    // during the call would be dropped.
    m_uploadOpen = true;
    if (m_port.OpenUpload(m_path, m_fileInfo))
        return;
    // A refused start sends no message: end it as a failed upload.
    CloseUpload();
    m_status = m_port.Text(kTextStatusPrefix) + m_port.ErrorText(-1);
    m_button = kTextStart;
    m_browseEnabled = true;
}

// 100 is shown whenever it comes, lower values only when they change, and higher ones are ignored.
// Of 40, 40, 101, 100 the second 40 and the 101 leave the status alone.
void CPromoteRun::ShowProgress(int percent)
{
    if (percent == 100 || (percent != m_lastPercent && percent <= 100)) {
        m_lastPercent = percent;
        m_status = m_port.Text(kTextStatusPrefix) + PromotePercent(percent);
    }
}

void CPromoteRun::OnUploadMessage(int kind, int value)
{
    if (!m_uploadOpen)
        return;
    switch (kind) {
    case kProgress:
        ShowProgress(value);
        break;
    case kDone:
        ShowProgress(100);
        m_button = kTextStop;
        m_uploaded = true;
        m_retryUpload = false;
        m_serverId = -1;
        m_serverName.clear();
        m_port.ServerFile(m_serverId, m_serverName);
        if (m_serverName.size() > 259)
            m_serverName.resize(259);
        CloseUpload();
        m_current = -1;
        UpgradeNext(false);
        break;
    case kFailed:
        CloseUpload();
        m_button = kTextStart;
        if (value == 2) {
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        } else {
            m_status = m_port.Text(kTextStatusPrefix) + m_port.ErrorText(value);
            m_browseEnabled = true;
        }
        break;
    default:
        break;
    }
}

// Walks on from m_current until a session opens, then returns; the next step comes from
// OnDeviceMessage. With row 0 marked as success, row 1 offline and row 2 online, a start from -1
// opens row 2. Refused devices are passed in the same loop, so a long row of refusals does not
// nest calls.
void CPromoteRun::UpgradeNext(bool resumed)
{
    for (;;) {
        ++m_current;
        if (static_cast<size_t>(m_current) >= m_rows.size()) {
            m_port.RestoreWindows();
            StopDevice();
            m_button = kTextStart;
            m_browseEnabled = true;
            m_port.Tip(kTextRunEnd);
            if (resumed)
                m_resume = false;
            return;
        }
        DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
        if (row.mark == kSuccess)
            continue;
        // Only the state text changes here. The mark stays as it was, so a later run tries the
        // device again.
        if (!m_port.IsOnline(row.device)) {
            row.state = m_port.Text(kTextOffline);
            continue;
        }
        m_browseEnabled = false;
        row.state = m_port.Text(kTextOpened);
        m_deviceOpen = true;
        if (m_port.OpenDeviceUpgrade(row.device, m_fileInfo, m_serverId, m_serverName))
            return;
        // A refused start sends no message: count it as this device's failure.
        StopDevice();
        row.state = m_port.ErrorText(-1);
    }
}

// A message does not name its device and is booked on row m_current, which holds only because one
// session is open at a time.
void CPromoteRun::OnDeviceMessage(int kind, int value)
{
    if (!m_deviceOpen || m_current < 0 || static_cast<size_t>(m_current) >= m_rows.size())
        return;
    DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
    switch (kind) {
    case kProgress:
        row.progress = PromotePercent(value);
        row.state = m_port.Text(kTextTransferring);
        break;
    case kDone:
        // The finished session is closed before the next one is opened.
        StopDevice();
        row.progress = L"100%";
        row.state = m_port.Text(row.binKind ? kTextUpgradedBin : kTextUpgraded);
        // The row is completed before UpgradeNext is called, since that moves m_current and may
        // open the next session.
        row.mark = kSuccess;
        UpgradeNext(m_resume);
        break;
    case kFailed:
        StopDevice();
        // Code 2 ends the run with a message and opens no further device. Other codes are written
        // into the row and the run goes on with the next one.
        if (value == 2) {
            m_browseEnabled = true;
            m_button = kTextStart;
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        } else {
            row.state = m_port.ErrorText(value);
            UpgradeNext(false);
        }
        break;
    default:
        break;
    }
}

bool CPromoteRun::OnCancel()
{
    if (m_uploadOpen) {
        if (!m_port.Ask(kTextAskStopUpload))
            return false;
        CloseUpload();
    }
    if (m_deviceOpen) {
        if (!m_port.Ask(kTextAskStopSession))
            return false;
        StopDevice();
    }
    // Both flags are dropped so that a later start uploads afresh instead of picking up the
    // cancelled run.
    m_resume = false;
    m_retryUpload = false;
    return true;
}

int CPromoteRun::WarnIfBusy()
{
    if (m_deviceOpen) {
        m_port.Tip(kTextBusySession);
        return 1;
    }
    if (m_uploadOpen) {
        m_port.Tip(kTextTransferring);
        return 1;
    }
    return 0;
}

void CPromoteRun::CloseAll()
{
    CloseUpload();
    StopDevice();
}

void CPromoteRun::CloseUpload()
{
    if (!m_uploadOpen)
        return;
    // The flag falls before the port is called, so a message raised while closing is already
    // ignored. It also makes a second call harmless, which CloseAll relies on.
    m_uploadOpen = false;
    m_port.CloseUpload();
}

void CPromoteRun::StopDevice()
{
    if (!m_deviceOpen)
        return;
    m_deviceOpen = false;
    m_port.CloseDeviceUpgrade();
}
