#pragma once
// What the offline-task window decides: the task and file it shows, which
// buttons are enabled, what set, copy and delete may do and how their
// answers change the task.
#include "base/offline_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ofl_task {

enum : int32_t {
    kTextWindow = 40100, kTextQuerying = 40110, kTextQueryFailed = 40111, kTextHasTask = 40112,
    kTextTaskTime = 40113, kTextCopy = 40114, kTextGetFile = 40115, kTextRefresh = 40116, kTextDeleteTask = 40122,
    kTextNoTask = 40123, kTextNoFile = 40125, kTextNoTaskToDelete = 40126, kTextSucceeded = 69514,
    kTextFailed = 69515, kTextSet = 37023, kTextFileName = 39772, kTextVersionName = 40107,
    kTextVersionNumber = 40108, kTextCancel = 10003,
};

constexpr size_t kTaskRecordBytes = sizeof(OflTaskRecord);
constexpr size_t kIdnoBytes = 32;

struct ButtonStates {
    bool copy = false, set = false, getFile = false, deleteTask = false, refresh = false, cancel = false;
};

struct Texts {
    std::wstring fileName, versionName, versionNumber, taskTime;
};

enum class Request { None, Set, Copy, Delete };

class COflTaskState {
public:
    // The device whose task is shown (at most 39 characters are kept).
    void SetDevice(const std::string& idno);
    std::string DeviceIdno() const;

    // A record of the task query; false (nothing changes) when fewer than
    // the 356 bytes of a task and its file arrived.
    bool OnRecord(const void* data, size_t length);
    // The query's end: the status text id.
    int32_t OnQueryEnd(bool succeeded);

    ButtonStates Buttons(bool enabled) const;
    Texts CurrentTexts() const;

    // The file chosen in the file list.
    void ChooseFile(const OflFileEntry& file);
    // 0 when the request may start, else the message text id.
    int32_t CheckSet() const;
    int32_t CheckCopy() const;
    int32_t CheckDelete() const;
    void BeginRequest(Request request, const SYSTEMTIME& now);
    // The request's answer: the message text id.
    int32_t OnRequestEnd(bool succeeded);

    const OflTaskInfo& Task() const { return m_task; }
    const OflFileEntry& File() const { return m_file; }
    bool TaskOnServer() const { return m_bTaskOnServer; }
    bool TaskLoaded() const { return m_bTaskLoaded; }
    Request Running() const { return m_request; }

    // IDNO fields of 32 bytes, zero-filled, one per id (copy and delete).
    static std::vector<char> IdnoFields(const std::vector<std::string>& ids);

private:
    OflTaskInfo m_task{};
    OflFileEntry m_file{};
    bool m_bTaskLoaded = false;
    bool m_bTaskOnServer = false;
    Request m_request = Request::None;
    SYSTEMTIME m_timeSet{};
};

} // namespace ofl_task
