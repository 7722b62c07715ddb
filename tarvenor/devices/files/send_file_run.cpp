// The file sending run: rows, the upload, the device transfers, stop, continue and restart.
#include "tarvenor/devices/files/send_file_run.h"

#include <algorithm>
#include <cstddef>

namespace {

// Sends one file to the listed devices: it is uploaded first, then handed to one device after
// another. OnOk starts the upload, OnUploadMessage passes control to NextDevice when it is done,
// and OnDeviceMessage returns there after each device. m_uploadOpen and m_sendOpen mark the live
// transfer and filter late messages; m_continue and m_restart tell OnOk how to take up a stopped
// run. Rows whose result is kSuccess are skipped.
std::wstring SendFilePercent(int value) { return std::to_wstring(value) + L"%"; }

} // namespace

// Returns 0 when the file may be sent, a text id when there is a reason to show, and -1 for an
// unknown kind, which has no text. The picture is looked at for kKindPicture alone, and both
// limits are inclusive: a width of kMaxPictureWidth passes, a width of 0 does not.
int CSendFileRun::TypeRefusal(int fileKind, const Picture& picture)
{
    switch (fileKind) {
    case kKindNone:
        return kTextNoType;
    case kKindPicture:
        if (!picture.loaded)
            return kTextPictureUnreadable;
        if (picture.width < 1 || picture.width > kMaxPictureWidth || picture.height < 1 ||
            picture.height > kMaxPictureHeight)
            return kTextPictureSize;
        return 0;
    case kKindOther:
        return 0;
    default:
        return -1;
    }
}

// Each entry is a description and its patterns parted by '|', and "||" ends the list. A kind other
// than the two named gets both entries.
std::wstring CSendFileRun::FileFilter(int fileKind)
{
    switch (fileKind) {
    case kKindPicture:
        return L"file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp||";
    case kKindOther:
        return L"All file(*.*)|*.*||";
    default:
        return L"file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp|All file(*.*)|*.*||";
    }
}

bool CSendFileRun::AddDevice(long device, const std::wstring& label, int deviceType)
{
    // A filter of -1 names no type: it lets every device through.
    if (!m_path.empty() && m_typeFilter != -1 && deviceType != m_typeFilter)
        return false;
    // The set refuses a device that is listed already. It is asked after the type check, so a
    // device turned away by type is not recorded as listed.
    if (!m_listed.Insert(device))
        return false;
    DeviceRow row;
    row.device = device;
    row.label = label;
    row.state = m_port.Text(kTextWaiting);
    m_rows.push_back(std::move(row));
    return true;
}

void CSendFileRun::DeleteRows(std::vector<size_t> rows)
{
    // Sorted, unique and taken from the back, so that no erase shifts an index still to come: {0,
    // 2, 0} erases row 2 and then row 0. Indices past the end are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < m_rows.size()) {
            m_listed.Erase(m_rows[*it].device);
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

void CSendFileRun::DeleteAllRows()
{
    m_rows.clear();
    m_listed.Clear();
}

void CSendFileRun::Reset()
{
    m_path.clear();
    DeleteAllRows();
    m_okCaption = kTextResetCaption;
    m_browseEnabled = true;
}

// The result is overwritten even in rows that succeeded, so the new file goes to every listed
// device. OnOk, in contrast, leaves successful rows alone.
void CSendFileRun::ChooseFile(const std::wstring& path)
{
    m_path = path;
    for (DeviceRow& row : m_rows) {
        row.progress.clear();
        row.state = m_port.Text(kTextWaiting);
        row.result = m_port.Text(kTextWaiting);
    }
}

// The state tests are ordered: live transfers are stopped first, then a stopped run is continued
// or a stopped upload restarted, and only then are the file and the rows checked for a fresh
// start.
void CSendFileRun::OnOk()
{
    for (DeviceRow& row : m_rows) {
        if (row.result != kSuccess) {
            row.progress.clear();
            row.state = m_port.Text(kTextWaiting);
        }
    }
    if (m_sendOpen) {
        if (!m_port.Ask(kTextAskStop))
            return;
        CloseSend();
        m_okCaption = kTextIdleCaption;
        m_browseEnabled = true;
        // The interrupted row has no success result, so continuing sends to it again from the
        // beginning.
        m_continue = true;
        if (m_current >= 0 && static_cast<size_t>(m_current) < m_rows.size())
            m_rows[static_cast<size_t>(m_current)].state = m_port.Text(kTextStopped);
        return;
    }
    if (m_uploadOpen) {
        CloseUpload();
        m_okCaption = kTextIdleCaption;
        m_browseEnabled = true;
        m_status = m_port.Text(kTextUploadPrefix) + m_port.Text(kTextUploadStopped);
        m_restart = true;
        return;
    }
    if (m_continue) {
        // NextDevice increments first, so the walk begins at row 0 and passes the rows already
        // done. The file on the server is used again without an upload.
        m_current = -1;
        m_okCaption = kTextRunningCaption;
        NextDevice(true);
        return;
    }
    if (m_restart) {
        m_okCaption = kTextRunningCaption;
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
        m_port.Tip(kTextNoDevice);
        return;
    }
    if (m_okCaption == kTextStopped) {
        m_okCaption = kTextIdleCaption;
        m_browseEnabled = true;
        return;
    }
    m_okCaption = kTextRunningCaption;
    m_browseEnabled = false;
    StartUpload();
}

void CSendFileRun::StartUpload()
{
    // Raised before the port call, because both CloseUpload and OnUploadMessage do nothing while
    // it is false.
    m_uploadOpen = true;
    if (m_port.OpenUpload(m_path))
        return;
    // A refused start sends no message: end it as a failed upload.
    CloseUpload();
    m_status = m_port.Text(kTextUploadPrefix) + m_port.ErrorText(-1);
    m_okCaption = kTextIdleCaption;
    m_browseEnabled = true;
}

// Returns false when the user declines to stop, and the transfer then goes on untouched. Otherwise
// the continue and restart flags are dropped, so the next start is a fresh one.
bool CSendFileRun::OnCancel()
{
    if (m_uploadOpen) {
        if (!m_port.Ask(kTextAskStop))
            return false;
        CloseUpload();
    } else if (m_sendOpen) {
        if (!m_port.Ask(kTextAskStop))
            return false;
        CloseSend();
    }
    m_continue = false;
    m_restart = false;
    return true;
}

void CSendFileRun::OnUploadMessage(int kind, int value)
{
    if (!m_uploadOpen)
        return;
    switch (kind) {
    case kProgress:
        m_status = m_port.Text(kTextUploadPrefix) + SendFilePercent(value);
        break;
    case kDone: {
        m_status = m_port.Text(kTextUploadPrefix) + L"100%";
        m_okCaption = kTextRunningCaption;
        m_restart = false;
        m_serverId = -1;
        m_serverName.clear();
        // The id and name are fetched before CloseUpload ends the upload, and they serve all the
        // device transfers that follow. The name is cut to 259 bytes.
        m_port.ServerFile(m_serverId, m_serverName);
        if (m_serverName.size() > 259)
            m_serverName.resize(259);
        CloseUpload();
        m_current = -1;
        NextDevice(false);
        break;
    }
    case kFailed:
        CloseUpload();
        m_okCaption = kTextIdleCaption;
        if (value == 2) {
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        } else {
            m_status = m_port.Text(kTextUploadPrefix) + m_port.ErrorText(value);
            m_browseEnabled = true;
        }
        break;
    default:
        break;
    }
}

// Opens the next device that is neither done nor offline and returns; the device's final message
// brings control back. Past the last row it closes up, resets the button and reports the end. A
// refused device just lets the loop go on.
void CSendFileRun::NextDevice(bool continued)
{
    for (;;) {
        ++m_current;
        if (static_cast<size_t>(m_current) >= m_rows.size()) {
            m_port.RestoreWindows();
            m_browseEnabled = true;
            CloseSend();
            m_okCaption = kTextIdleCaption;
            m_port.Tip(kTextRunEnd);
            if (continued)
                m_continue = false;
            return;
        }
        DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
        if (row.result == kSuccess)
            continue;
        // An offline row keeps its result, so it is tried again when the list is next walked.
        if (!m_port.IsOnline(row.device)) {
            row.state = m_port.Text(kTextOffline);
            continue;
        }
        m_browseEnabled = false;
        row.state = m_port.Text(kTextSending);
        m_sendOpen = true;
        if (m_port.OpenDeviceSend(row.device, m_fileKind, m_serverId, m_serverName))
            return;
        // A refused start sends no message: count it as this device's failure.
        CloseSend();
        row.state = m_port.ErrorText(-1);
    }
}

// The message belongs to row m_current, as it carries no device of its own. The range check guards
// against a list that has become shorter meanwhile.
void CSendFileRun::OnDeviceMessage(int kind, int value)
{
    if (!m_sendOpen || m_current < 0 || static_cast<size_t>(m_current) >= m_rows.size())
        return;
    DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
    switch (kind) {
    case kProgress:
        row.progress = SendFilePercent(value);
        row.state = m_port.Text(kTextTransferring);
        break;
    case kDone:
        // The transfer is closed before NextDevice opens another, since m_sendOpen stands for a
        // single one.
        CloseSend();
        row.progress = L"100%";
        row.state = m_port.Text(kTextSent);
        row.result = kSuccess;
        NextDevice(m_continue);
        break;
    case kFailed:
        CloseSend();
        // Code 2 stops the whole run with a message; any other code is noted in the row and the
        // next device follows.
        if (value == 2) {
            m_browseEnabled = true;
            m_okCaption = kTextIdleCaption;
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        } else {
            row.state = m_port.ErrorText(value);
            NextDevice(false);
        }
        break;
    default:
        break;
    }
}

// Closes without asking, and either call does nothing if its transfer is not open.
void CSendFileRun::CloseAll()
{
    CloseUpload();
    CloseSend();
}

void CSendFileRun::CloseUpload()
{
    if (!m_uploadOpen)
        return;
    m_uploadOpen = false;
    m_port.CloseUpload();
}

void CSendFileRun::CloseSend()
{
    if (!m_sendOpen)
        return;
    // Cleared ahead of the port call, so a message raised during closing finds the transfer
    // already shut.
    m_sendOpen = false;
    m_port.CloseDeviceSend();
}
