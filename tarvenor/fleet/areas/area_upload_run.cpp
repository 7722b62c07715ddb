// The area upload's run: rows, the server stage, the device stage, stop and cancel.
#include "tarvenor/fleet/areas/area_upload_run.h"

#include <algorithm>
#include <cstring>

namespace {

std::wstring AreaUploadPercent(int value) { return std::to_wstring(value) + L"%"; }

} // namespace

bool CAreaUploadRun::AddDevice(long device, const std::wstring& label)
{
    for (const DeviceRow& row : m_rows) {
        if (row.device == device)
            return false;
    }
    DeviceRow row;
    row.device = device;
    row.label = label;
    m_rows.push_back(std::move(row));
    return true;
}

void CAreaUploadRun::SetChecked(size_t row, bool checked)
{
    if (row < m_rows.size())
        m_rows[row].checked = checked;
}

void CAreaUploadRun::InvertChecks()
{
    for (DeviceRow& row : m_rows)
        row.checked = !row.checked;
}

void CAreaUploadRun::DeleteRows(std::vector<size_t> rows)
{
    // From the last row to the first, so that the indexes stay valid.
    std::sort(rows.begin(), rows.end());
    // A repeated index would also erase the row that moved into the gap: 1 given twice for A, B, C
    // would remove B and then C.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < m_rows.size())
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

void CAreaUploadRun::DeleteAllRows() { m_rows.clear(); }

void CAreaUploadRun::OnOk()
{
    // The open sessions decide here, not m_running.
    if (m_uploadOpen || m_sendOpen)
        Stop();
    else
        Start();
}

void CAreaUploadRun::Start()
{
    if (std::none_of(m_rows.begin(), m_rows.end(), [](const DeviceRow& row) { return row.checked; })) {
        m_port.Tip(kTextNoDevice);
        return;
    }
    for (DeviceRow& row : m_rows) {
        if (row.checked) {
            row.progress.clear();
            row.state = m_port.Text(kTextWaiting);
            row.result.clear();
        } else {
            // NextDevice skips rows by their result alone, so marking the unchecked rows as
            // successful is what keeps them out of this run.
            row.result = kSuccess;
        }
    }
    // Only a file saved now is sent: a failed save must not upload the last run's file.
    if (m_port.WriteAreas() != CDevAreasXml::WriteResult::Written) {
        m_port.Tip(kTextNoArea);
        return;
    }
    // Set before the open, because CloseUpload does nothing while the flag is clear and could not
    // clean up after a refused start.
    m_uploadOpen = true;
    m_running = true;
    if (!m_port.OpenServerUpload()) {
        // No message follows a refused start: end the attempt as a failed upload.
        CloseUpload();
        m_running = false;
        m_status = m_port.Text(kTextUploadFailed);
    }
}

void CAreaUploadRun::Stop()
{
    if (m_sendOpen) {
        // Declining leaves the send and the run as they are. Stopping an upload, below, asks
        // nothing.
        if (!m_port.Ask(kTextAskStopSend))
            return;
        CloseSend();
        m_running = false;
        if (m_current >= 0 && static_cast<size_t>(m_current) < m_rows.size())
            m_rows[static_cast<size_t>(m_current)].state = m_port.Text(kTextRunningCaption);
    } else if (m_uploadOpen) {
        CloseUpload();
        m_running = false;
        m_status = m_port.Text(kTextUploading) + m_port.Text(kTextUploadStopped);
    }
}

bool CAreaUploadRun::OnCancel()
{
    if (m_uploadOpen) {
        if (!m_port.Ask(kTextAskStopUpload))
            return false;
        CloseUpload();
    } else if (m_sendOpen) {
        if (!m_port.Ask(kTextAskCancelSend))
            return false;
        CloseSend();
    }
    m_running = false;
    return true;
}

void CAreaUploadRun::ShowPercent(int value)
{
    // 100 is shown even when repeated, other values only when they differ from the last one shown:
    // after 40, a second 40 is skipped, 41 is shown and 120 is dropped.
    if (value == 100 || (value != m_lastShownPercent && value <= 100)) {
        m_status = m_port.Text(kTextUploading) + AreaUploadPercent(value);
        m_lastShownPercent = value;
    }
}

void CAreaUploadRun::OnUploadMessage(int kind, int value)
{
    // Messages are posted, so one may still arrive after its session was closed; it is ignored.
    if (!m_uploadOpen)
        return;
    switch (kind) {
    case kProgress:
        ShowPercent(value);
        break;
    case kDone:
        ShowPercent(100);
        m_serverValue = 0;
        m_serverName.clear();
        // The server's file name must be read before CloseUpload, since the link answers only
        // while the upload is open.
        m_port.ServerFile(m_serverValue, m_serverName);
        CloseUpload();
        // NextDevice increments first, so -1 makes it begin at row 0.
        m_current = -1;
        NextDevice();
        break;
    case kFailed:
        CloseUpload();
        m_running = false;
        // Code 2 is reported through Message, other codes in the status text. Either way no device
        // is tried.
        if (value == 2)
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        else
            m_status = m_port.Text(kTextUploadFailed) + m_port.ErrorText(value);
        break;
    default:
        break;
    }
}

void CAreaUploadRun::NextDevice()
{
    // Moves on until a send starts or the rows run out. With row 0 marked successful, row 1
    // offline and row 2 online, it returns with m_current at 2; the message that ends that send
    // continues from there.
    for (;;) {
        ++m_current;
        if (static_cast<size_t>(m_current) >= m_rows.size()) {
            EndRun();
            return;
        }
        DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
        if (row.result == kSuccess)
            continue;
        if (!m_port.IsOnline(row.device)) {
            row.state = m_port.Text(kTextOffline);
            continue;
        }
        m_running = true;
        row.state = m_port.Text(kTextOpening);
        // Set before the open for the same reason as m_uploadOpen in Start: CloseSend acts only
        // while it is set.
        m_sendOpen = true;
        if (m_port.OpenDeviceSend(row.device, m_serverValue, m_serverName))
            return;
        // A refused start sends no message: count it as this device's failure.
        CloseSend();
        row.state = m_port.Text(kTextUploadFailed);
    }
}

void CAreaUploadRun::EndRun()
{
    // Reached whenever the rows run out, also when devices were offline or failed; their rows keep
    // that state.
    m_port.RestoreWindows();
    CloseSend();
    m_running = false;
    m_port.Tip(kTextRunEnd);
}

void CAreaUploadRun::OnDeviceSendMessage(int kind, int value)
{
    // Besides late messages, this catches a current index that no longer fits, as the row list can
    // shrink.
    if (!m_sendOpen || m_current < 0 || static_cast<size_t>(m_current) >= m_rows.size())
        return;
    DeviceRow& row = m_rows[static_cast<size_t>(m_current)];
    switch (kind) {
    case kProgress:
        row.progress = AreaUploadPercent(value);
        row.state = m_port.Text(kTextProgress);
        break;
    case kDone:
        row.progress = L"100%";
        row.state = m_port.Text(kTextFinished);
        row.result = kSuccess;
        // Clearing the check leaves finished devices out of the next start, while failed and
        // offline ones stay checked for another try.
        row.checked = false;
        // Closing must come before NextDevice, which may open the next send; a later close would
        // end that one instead.
        CloseSend();
        NextDevice();
        break;
    case kFailed:
        CloseSend();
        // Code 2 ends the whole run and leaves the remaining rows unsent; any other code costs
        // only this row.
        if (value == 2) {
            m_running = false;
            m_port.Message(m_port.Text(kTextError2) + m_port.ErrorText(2));
        } else {
            row.state = m_port.ErrorText(value);
            NextDevice();
        }
        break;
    default:
        break;
    }
}

int CAreaUploadRun::IsBusy(bool show)
{
    int text = 0;
    if (m_sendOpen)
        text = kTextSendBusy;
    else if (m_uploadOpen)
        text = kTextProgress;
    // No busy text has the id 0, so 0 stands for no open session.
    if (!text)
        return 0;
    if (show)
        m_port.Tip(text);
    return 1;
}

std::optional<CAreaUploadRun::DragRecord> CAreaUploadRun::AcceptDrop(const void* data, size_t size)
{
    if (IsBusy(true))
        return std::nullopt;
    if (!data || size < kDragRecordBytes)
        return std::nullopt;
    DragRecord record;
    // Copied with memcpy because the drop data need not be aligned: bytes 0 to 3 are the kind, 4
    // to 7 the id, and further bytes are ignored.
    std::memcpy(&record.kind, data, 4);
    std::memcpy(&record.id, static_cast<const uint8_t*>(data) + 4, 4);
    return record;
}

void CAreaUploadRun::CloseAll()
{
    // Unlike OnCancel this asks no question, and each close does nothing when its session is not
    // open.
    CloseUpload();
    CloseSend();
    m_running = false;
}

void CAreaUploadRun::CloseUpload()
{
    if (!m_uploadOpen)
        return;
    // Cleared before the port call, so a message or second close arriving during it finds the
    // upload already closed.
    m_uploadOpen = false;
    m_port.CloseServerUpload();
}

void CAreaUploadRun::CloseSend()
{
    if (!m_sendOpen)
        return;
    // The flag goes first here too, as in CloseUpload.
    m_sendOpen = false;
    m_port.CloseDeviceSend();
}
