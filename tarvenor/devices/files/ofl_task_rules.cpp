// Offline-task window rules.
#include "tarvenor/devices/files/ofl_task_rules.h"

#include "platform/code_page.h"
#include "tarvenor/devices/files/ofl_file_rules.h"

#include <algorithm>
#include <cstring>

namespace ofl_task {

// Keeps the offline task of one device and the file it uses, and turns query records and request
// answers into state, button flags and text ids. A query feeds OnRecord and then OnQueryEnd; a
// request goes through a Check method, BeginRequest and OnRequestEnd, in that order, because the
// answer is read against the request remembered at the start.
void COflTaskState::SetDevice(const std::string& idno)
{
    std::memset(m_task.szDevIdno, 0, sizeof(m_task.szDevIdno));
    std::memcpy(m_task.szDevIdno, idno.data(), std::min(idno.size(), sizeof(m_task.szDevIdno) - 1));
}

std::string COflTaskState::DeviceIdno() const
{
    return OfflineFieldText(m_task.szDevIdno, sizeof(m_task.szDevIdno));
}

// Both halves are replaced only after the whole record has decoded, so a short one leaves the old
// task and file in place. The device id in m_task is overwritten too.
bool COflTaskState::OnRecord(const void* data, size_t length)
{
    auto record = DecodeOfflineRecord<OflTaskRecord>(data, length);
    if (!record)
        return false;
    m_task = record->task;
    m_file = record->file;
    m_bTaskLoaded = true;
    return true;
}

int32_t COflTaskState::OnQueryEnd(bool succeeded)
{
    if (!succeeded)
        return kTextQueryFailed;
    if (m_task.nTaskId != 0) {
        m_bTaskOnServer = true;
        return kTextHasTask;
    }
    return kTextNoTask;
}

ButtonStates COflTaskState::Buttons(bool enabled) const
{
    ButtonStates states;
    states.getFile = states.refresh = states.cancel = enabled;
    states.copy = enabled && m_bTaskLoaded;
    states.set = enabled && m_file.nFileId != 0;
    states.deleteTask = enabled && (m_task.nTaskId != 0 || m_bTaskLoaded);
    return states;
}

Texts COflTaskState::CurrentTexts() const
{
    Texts texts;
    if (m_task.stTime.wYear != 0)
        texts.taskTime = ofl_file::FormatTime(m_task.stTime);
    texts.fileName =
        platform::AnsiToWide(OfflineFieldText(m_file.info.szFileName, sizeof(m_file.info.szFileName)));
    const auto [number, name] = ofl_file::SplitDescription(m_file.info);
    texts.versionName = platform::AnsiToWide(name);
    texts.versionNumber = platform::AnsiToWide(number);
    return texts;
}

void COflTaskState::ChooseFile(const OflFileEntry& file)
{
    m_file = file;
    m_task.nFileId = file.nFileId;
    m_task.nFileKind = file.info.nFileKind;
}

int32_t COflTaskState::CheckSet() const
{
    return m_task.nFileId == 0 ? kTextNoFile : 0;
}

int32_t COflTaskState::CheckCopy() const
{
    return CheckSet();
}

// Goes by m_bTaskOnServer and not by the task id, since a successful set raises that flag without
// filling in nTaskId.
int32_t COflTaskState::CheckDelete() const
{
    return m_bTaskOnServer && m_task.nFileId != 0 ? 0 : kTextNoTaskToDelete;
}

void COflTaskState::BeginRequest(Request request, const SYSTEMTIME& now)
{
    m_request = request;
    if (request == Request::Set)
        m_timeSet = now;
}

int32_t COflTaskState::OnRequestEnd(bool succeeded)
{
    // The running request is taken and cleared before the result is looked at, so a failed one
    // also ends here.
    const Request request = m_request;
    m_request = Request::None;
    if (!succeeded)
        return kTextFailed;
    m_bTaskLoaded = true;
    if (request == Request::Delete) {
        // The fields are cleared one by one to keep szDevIdno: the window still shows the same
        // device.
        m_task.nTaskId = 0;
        m_task.nFileId = 0;
        m_task.nFileKind = 0;
        m_task.stTime = SYSTEMTIME{};
        m_file = OflFileEntry{};
        m_bTaskOnServer = false;
    } else if (request == Request::Set) {
        // The time shown is the one BeginRequest kept, not the moment of the answer.
        m_task.stTime = m_timeSet;
        m_bTaskOnServer = true;
    }
    return kTextSucceeded;
}

// Id i starts at byte i * 32, so two ids give 64 bytes with the second at 32. An id of 32 bytes or
// more fills its field and leaves no terminator.
std::vector<char> COflTaskState::IdnoFields(const std::vector<std::string>& ids)
{
    std::vector<char> fields(ids.size() * kIdnoBytes, 0);
    for (size_t i = 0; i < ids.size(); ++i)
        std::memcpy(fields.data() + i * kIdnoBytes, ids[i].data(), std::min(ids[i].size(), kIdnoBytes));
    return fields;
}

} // namespace ofl_task
