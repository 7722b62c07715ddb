/*
 * Runs a search and then a download through the bound media library, turning its callbacks into
 * blocking waits. Each phase has its own RecordStepState, which the callbacks fill under a mutex
 * while the calling thread waits in Wait. Each phase opens a handle, sets callbacks, starts, waits
 * and closes; the results are read after closing.
 */
#include "tools/svrlink-cli/record_step.h"

#include "base/file_name_part.h"
#include "base/media_records.h"
#include "tools/svrlink-cli/record_frames.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

namespace {

constexpr auto kRecordWait = std::chrono::seconds(60);

// Handed to the library as the user pointer, so it has to outlive the handle it is registered
// with.
struct RecordStepState {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<_tagGPSFile> files;
    bool ended = false;
    int failure = 0;

    static void OnFile(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<RecordStepState*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->files.push_back(*file);
    }
    static void OnMsg(int kind, int code, void* user)
    {
        auto* self = static_cast<RecordStepState*>(user);
        {
            std::lock_guard<std::mutex> guard(self->mutex);
            // Kind 3 is the normal end; kind 1 ends the wait too but also keeps its code. Other
            // kinds only wake the waiter, which then goes on waiting.
            if (kind == 3) {
                self->ended = true;
            } else if (kind == 1) {
                self->ended = true;
                self->failure = code;
            }
        }
        self->changed.notify_all();
    }
    // Waits for the end (or a failure) while stop is clear; true when it came.
    bool Wait(const volatile std::sig_atomic_t& stop)
    {
        const auto deadline = std::chrono::steady_clock::now() + kRecordWait;
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes at least about every 100 ms, because setting the stop flag notifies nobody. The
        // loop also absorbs spurious wakeups.
        while (!ended && stop == 0 && std::chrono::steady_clock::now() < deadline)
            changed.wait_for(lock, std::chrono::milliseconds(100));
        // True covers failures as well, so callers must look at failure too.
        return ended;
    }
};

} // namespace

std::string LocalRecordName(const std::string& deviceName)
{
    // Both separator styles count: "a/b\c" leaves "c", and a name ending in a separator leaves
    // nothing.
    const size_t cut = deviceName.find_last_of("/\\");
    const std::string last = cut == std::string::npos ? deviceName : deviceName.substr(cut + 1);
    std::string part = FileNamePart(last.c_str());
    if (part.empty())
        part = "recording";
    return part;
}

RecordStepResult RunRecordStep(const MedialinkApi& api, const std::string& device, int year, int month, int day,
                               const std::string& outDir, const volatile std::sig_atomic_t& stop)
{
    RecordStepResult result;
    RecordStepState search;
    MEDIALINK_HANDLE handle = nullptr;
    if (api.SFOpenSrchFile(&handle, device.c_str(), 1, 0) != 0 || handle == nullptr)
        return result;
    // Both callbacks are set before the start, so no early file or message is missed.
    api.SFSetSearchFileCB(handle, &search, &RecordStepState::OnFile);
    api.SFSetSearchMsgCB(handle, &search, &RecordStepState::OnMsg);
    // The range 0 to 86399 spans the seconds of a whole day, 24 * 3600 - 1 being the last.
    if (api.SFStartSearchFile(handle, year, month, day, 0, 0, 0, 86399, 0) == 0)
        search.Wait(stop);
    api.SFCloseSearchFile(handle);
    {
        std::lock_guard<std::mutex> guard(search.mutex);
        result.searched = search.ended && search.failure == 0;
        result.failure = search.failure;
        result.found = static_cast<int>(search.files.size());
    }
    // A timeout or stop leaves ended false, so even files already reported are not downloaded
    // then.
    if (!result.searched || search.files.empty())
        return result;

    const _tagGPSFile first = search.files.front();
    RecordStepState down;
    // The name comes from the device, so only its cleaned last part is joined to the folder.
    const std::string path = outDir + "/" + LocalRecordName(first.szFile);
    if (api.DFOpenDownFile(&handle, 2) != 0 || handle == nullptr)
        return result;
    api.DFSetDFileMsgCB(handle, &down, &RecordStepState::OnMsg);
    if (api.DFStartDownFile(handle, &first, path.c_str()) == 0)
        down.Wait(stop);
    // Stop and close run whether the start failed, the wait timed out or the download ended.
    api.DFStopDownFile(handle);
    api.DFCloseDownFile(handle);
    {
        std::lock_guard<std::mutex> guard(down.mutex);
        // After a timeout or stop, failure is 0 and the empty path is what tells the caller that
        // nothing was downloaded.
        if (!down.ended || down.failure != 0) {
            result.failure = down.failure;
            return result;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return result;
    result.path = path;
    result.size = static_cast<int64_t>(st.st_size);
    result.frames = CountRecordFrames(path);
    return result;
}

} // namespace cli
